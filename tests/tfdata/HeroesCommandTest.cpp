/*
 * Writes a database with two heroes and runs the real tfdata heroes command on it. The output is
 * one header row plus one row per hero and level 1 to 50, so 1 + 2 × 50 = 101 rows. The tests then
 * check --hero, which narrows the output to one hero, and the arguments and files the command
 * refuses with a single error message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "PlayerGrowth.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Splits text at newlines. A trailing newline does not add an empty last element.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Two heroes: one with the default experience curve, learning two skills at level 3 and a
// deleted one at level 5; one whose experience runs out before level 50.
fs::path makeDataBase(const fs::path& dir)
{
    TVudDataBase db;
    db.Reset();
    db.Skills().Obtain(1)->Name = "Fuego";
    db.Skills().Obtain(2)->Name = "Cura";
    TVudPlayerItem* alex = db.Players().Obtain(1);
    alex->Name = "\xC1lex\tR"; // a tab inside a name must not split the row
    // Six curves are set, each at 100 * curve + level. So a row at level L reads max_hp L, max_mp
    // 100 + L, and so on up to agility 500 + L.
    for (int level = 1; level <= 50; ++level)
        for (int c = 0; c < 6; ++c)
            alex->SetCurve(c, level, 100 * c + level);
    // Level 3 gets skills 2 and 1, and level 5 gets skill 9, which is not in the database.
    for (auto [level, skill] : {std::pair{3, 2}, std::pair{3, 1}, std::pair{5, 9}}) {
        TVudPlayerLearningItem* l = alex->Learning.Append();
        l->Level = level;
        l->SkillID = skill;
    }
    alex->Learning.SortByLevel();
    TVudPlayerItem* bea = db.Players().Obtain(2);
    bea->Name = "Bea";
    // Bea's experience values are changed from the default ones. The expected rows show her totals
    // growing past 999,999 before level 50.
    bea->ExpBase = 50;
    bea->ExpExtra = 50;
    bea->ExpCorrection = 40;
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(dir / TVudDataBase::FileName, w.Buf);
    return dir / TVudDataBase::FileName;
}

} // namespace

TEST(TfDataHeroes, OneRowPerHeroAndLevel)
{
    const fs::path dir = ToolTestDir("heroes_");
    const fs::path file = makeDataBase(dir);
    const TToolRun all = RunTfData(dir, "heroes '" + file.string() + "'");
    ASSERT_EQ(all.rc, 0) << all.err;
    const auto rows = lines(all.out);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0], "hero\tname\tlevel\texp_total\texp_next\tmax_hp\tmax_"
                       "mp\tattack\tdefense\tspirit\tagility\tlearns");
    // The tab in the name comes out as a space, and the Windows-1252 Á comes out as UTF-8. The
    // learns column is empty here, so the row ends in a tab.
    EXPECT_EQ(rows[1], "1\t\xC3\x81lex R\t1\t0\t30\t1\t101\t201\t301\t401\t501\t");
    // Level 3 lists both skills as "Fuego, Cura". exp_next is the next level's total minus this
    // level's: 88 here.
    EXPECT_EQ(rows[3], "1\t\xC3\x81lex R\t3\t84\t88\t3\t103\t203\t303\t403\t503\tFuego, Cura");
    // The deleted skill 9 is printed as "?" in the level 5 row.
    EXPECT_EQ(rows[5].substr(rows[5].rfind('\t')), "\t?");
    // Alex's next-level gap is worked out with the experience values 30, 30, 0. For example, level
    // 10's exp_next is the level 11 total minus 2082.
    const int next10 = ExperienceForLevel(30, 30, 0, 11) - 2082;
    EXPECT_EQ(rows[10], "1\t\xC3\x81lex R\t10\t2082\t" + std::to_string(next10) +
                            "\t10\t110\t210\t310\t410\t510\t");
    // rfind(prefix, 0) == 0 checks that the row starts with prefix. Level 50 has no next level, so
    // exp_next is empty.
    EXPECT_EQ(rows[50].rfind("1\t\xC3\x81lex R\t50\t614301\t\t", 0), 0u) << rows[50];
    // Bea passes 999,999 after level 41.
    EXPECT_EQ(rows[51 + 40].rfind("2\tBea\t41\t925954\t\t", 0), 0u) << rows[51 + 40];
    // From level 41 on, exp_next is left empty, and level 42's total shows as 1000000.
    EXPECT_EQ(rows[51 + 41].rfind("2\tBea\t42\t1000000\t\t", 0), 0u) << rows[51 + 41];

    // --hero 2 keeps the header plus Bea's 50 rows.
    const TToolRun one = RunTfData(dir, "heroes '" + file.string() + "' --hero 2");
    ASSERT_EQ(one.rc, 0) << one.err;
    const auto bea = lines(one.out);
    ASSERT_EQ(bea.size(), 51u);
    EXPECT_EQ(bea[1].rfind("2\tBea\t1\t0\t90\t", 0), 0u) << bea[1];
}

TEST(TfDataHeroes, RefusesWhatItCannotRead)
{
    const fs::path dir = ToolTestDir("heroes_");
    const fs::path file = makeDataBase(dir);
    // A two-byte file with the project extension that is not a project file.
    SaveFileAtomic(dir / "roto.ldb", std::vector<uint8_t>{'x', 'y'});
    const struct {
        std::string args, message;
    } cases[] = {
        {"heroes", "necesita un archivo"},
        {"heroes '" + file.string() + "' --hero 7", "no existe el héroe 7"},
        {"heroes '" + file.string() + "' --hero uno", "--hero necesita un número"},
        {"heroes '" + file.string() + "' --hero", "falta el valor de --hero"},
        {"heroes '" + file.string() + "' --nivel 3", "opción desconocida"},
        {"heroes '" + (dir / "roto.ldb").string() + "'", "no es un archivo de proyecto"},
        {"heroes '" + (dir / "nada.ldb").string() + "'", "nada.ldb"},
    };
    // Every refusal exits with 1, puts its message on standard error and writes nothing to
    // standard output.
    for (const auto& c : cases) {
        const TToolRun r = RunTfData(dir, c.args);
        EXPECT_EQ(r.rc, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}
