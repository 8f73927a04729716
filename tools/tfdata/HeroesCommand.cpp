/*
 * Prints a balance sheet for the heroes of a database file. The whole file is read up to a size
 * cap, its leading format name must be the database's, and the database is then loaded from those
 * same bytes. One tab-separated row per hero and level, taken from HeroBalanceSheet, follows a
 * fixed header, and --hero limits the rows to one hero that must exist. Every input problem is a
 * THeroesFailure, which GuardedCommand prints as one line with status 1.
 */
#include "HeroesCommand.h"

#include "AtomicFile.h"
#include "CommandGuard.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "FileKinds.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "PlayerGrowth.h"
#include "VudError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

const TCommandHelp kHeroesHelp = {
    "heroes TFPLAY.ldb [--hero ID]",
    "hoja de equilibrio: una línea por héroe y nivel, separada por\n"
    "tabuladores, con la experiencia, las capacidades y las habilidades\n"
    "que aprende (exp_total 1000000: nivel inalcanzable)"};

namespace {

// 512 << 20 = 536870912 bytes, the most that ReadWholeFile is asked to read.
constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;

struct THeroesFailure {
    std::string Message;
};

struct THeroesOptions {
    fs::path File;
    std::optional<int32_t> Hero;
};

THeroesOptions parseOptions(const std::vector<std::string>& args)
{
    THeroesOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--hero") {
            if (i + 1 >= args.size())
                throw THeroesFailure{"falta el valor de --hero"};
            const std::string& text = args[++i];
            // Nine digits at most keeps the value below 10^9, so it fits int32 through std::stol;
            // "0" passes this test.
            if (text.empty() || text.size() > 9 ||
                !std::all_of(text.begin(), text.end(),
                             [](unsigned char c) { return std::isdigit(c); }))
                throw THeroesFailure{"--hero necesita un número entero positivo y no \"" + text +
                                     "\""};
            o.Hero = int32_t(std::stol(text));
        } else if (a.size() > 1 && a[0] == '-') {
            throw THeroesFailure{"opción desconocida \"" + a + "\""};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1)
        throw THeroesFailure{"la orden heroes necesita un archivo TFPLAY.ldb"};
    o.File = positional[0];
    return o;
}

// A stored text as one cell: UTF-8, with no tab or line break to split the table.
std::string cell(const std::string& stored)
{
    std::string text = Cp1252ToUtf8(stored);
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

void printHero(std::ostream& out, const TVudPlayerItem& hero, const TVudSkill& skills)
{
    const std::string name = cell(hero.Name);
    for (const THeroLevelRow& row : HeroBalanceSheet(hero, skills)) {
        out << hero.ID << '\t' << name << '\t' << row.Level << '\t' << row.ExpTotal << '\t';
        // A negative ExpNext leaves the exp_next cell empty, but the tab before the next column is
        // still written.
        if (row.ExpNext >= 0)
            out << row.ExpNext;
        for (int value : row.Parameters)
            out << '\t' << value;
        // The learns cell may be empty; several skill names are joined with ", ".
        out << '\t';
        for (size_t n = 0; n < row.Learns.size(); ++n)
            out << (n ? ", " : "") << cell(row.Learns[n]);
        out << '\n';
    }
}

int run(const THeroesOptions& o, std::ostream& out)
{
    const auto bytes = ReadWholeFile(o.File, kMaxFileSize);
    std::string format;
    try {
        // The name is read before the full load, so a file of another kind gets a clear message
        // instead of a parse error.
        format = ReadFormatName(bytes);
    } catch (const EVudError&) {
        throw THeroesFailure{o.File.string() +
                             ": no es un archivo de proyecto (falta el nombre de formato)"};
    }
    if (format != TVudDataBase::FormatName)
        throw THeroesFailure{o.File.string() + ": el archivo " + format +
                             " no es una base de datos (use TFPLAY.ldb)"};
    TVudDataBase db;
    // The database is loaded from the bytes already read, so the file is read from disk only once.
    TReader r(bytes);
    try {
        db.LoadFromStream(r);
    } catch (const EVudError& e) {
        throw THeroesFailure{o.File.string() + ": archivo " + format + " dañado o truncado (" +
                             e.what() + ")"};
    }
    const TVudPlayer& heroes = db.Players();
    // Checked before the header is printed, so an unknown hero produces no partial table.
    if (o.Hero && !heroes.Find(*o.Hero))
        throw THeroesFailure{"no existe el héroe " + std::to_string(*o.Hero)};
    out << "hero\tname\tlevel\texp_total\texp_next\tmax_hp\tmax_"
           "mp\tattack\tdefense\tspirit\tagility\tlearns\n";
    // Heroes come in their stored order; with --hero the loop still walks every hero and prints
    // only the match.
    for (int i = 0; i < heroes.Count(); ++i)
        if (!o.Hero || heroes.At(i)->ID == *o.Hero)
            printHero(out, *heroes.At(i), db.Skills());
    out.flush();
    // The status comes from the stream state after flushing, so a failed write gives 1.
    return out ? 0 : 1;
}

} // namespace

int RunHeroesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return GuardedCommand<THeroesFailure>(err, [&] { return run(parseOptions(args), out); });
}
