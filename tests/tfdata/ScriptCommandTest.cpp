/*
 * Runs the real tfdata script command on committed fixture files under TF_TEST_DATA/script, and
 * compares its output with committed text files. The tests cover whole and selected listings,
 * names taken from the project folder, one-line errors, and a --source/--build round trip. The
 * fixture files are written by the disabled test from the ScriptFixtures.h fill functions, and
 * FixturesAreWhatTheModelWrites checks they still match that code. Each test works in its own
 * folder from workDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "ScriptFixtures.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(TF_TEST_DATA) / "script";

// The folder is named after the running test. The static made makes sure it is emptied only on the
// first call in that test, so files made earlier in the same test stay.
fs::path workDir()
{
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path dir = fs::path(testing::TempDir()) / ("tfdata-script-" + test);
    static std::string made;
    if (made != test) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        made = test;
    }
    return dir;
}

std::string readText(const fs::path& f)
{
    return ReadTextFile(f);
}

// Runs the real program; the exit code comes back through the shell so a crash shows as 128+.
TToolRun tfdata(const std::string& args)
{
    return RunTfData(workDir(), args);
}

std::string q(const fs::path& p)
{
    return "'" + p.string() + "'";
}

// The DISABLED_ prefix keeps Google Test from running this unless disabled tests are asked for. It
// writes the fixtures into the source data folder.
TEST(TfDataScript, DISABLED_WriteScriptFixtures)
{
    fs::create_directories(kData);
    TVudDataBase db;
    FillScriptDataBase(db);
    TWriter w;
    db.SaveImage(w);
    SaveFileAtomic(kData / "TFPLAY.ldb", w.Buf);
    TVudMapTree tree;
    FillScriptTree(tree);
    TWriter t;
    tree.SaveTreeToStream(t);
    SaveFileAtomic(kData / "TFPLAY.lmt", t.Buf);
    TVudMap map;
    FillScriptMap(map);
    SaveFileAtomic(kData / "Map0001.lmu", map.SaveToFileBytes());
}

TEST(TfDataScript, FixturesAreWhatTheModelWrites)
{
    TVudDataBase db;
    FillScriptDataBase(db);
    TWriter w;
    db.SaveImage(w);
    // A byte-for-byte comparison of the committed files with what the fill functions save now.
    EXPECT_EQ(ReadWholeFile(kData / "TFPLAY.ldb"), w.Buf);
    TVudMap map;
    FillScriptMap(map);
    EXPECT_EQ(ReadWholeFile(kData / "Map0001.lmu"), map.SaveToFileBytes());
}

// The whole output is the product's: every page of every event, and every common event and
// troop page, with their headers.
TEST(TfDataScript, PrintsEveryScriptOfAMapAndOfTheDataBase)
{
    const TToolRun map = tfdata("script " + q(kData / "Map0001.lmu"));
    EXPECT_EQ(map.rc, 0) << map.err;
    EXPECT_EQ(map.out, readText(kData / "Map0001.txt"));
    EXPECT_EQ(map.err, "");
    const TToolRun db = tfdata("script " + q(kData / "TFPLAY.ldb"));
    EXPECT_EQ(db.rc, 0) << db.err;
    EXPECT_EQ(db.out, readText(kData / "TFPLAY.txt"));
}

// Page 2 of event 1 is empty, so it prints only the "<>" end line.
TEST(TfDataScript, PrintsOneSelectedScriptWithoutHeader)
{
    const struct {
        const char* Args;
        const char* Expected;
    } cases[] = {
        {"--event 1 --page 2", "<>\n"},
        {"--event 3 --page 1",
         "<>Movimiento del Personaje:Este Evento->Arriba ->Abajo->Mirar Arriba\n"
         "<>Los datos se han roto\n"
         "<>Posición de Evento:Cofre-> (002,003)\n"
         "<>\n"},
        {"--event 1", nullptr}, // both pages, each with its header, as in the whole map's output
    };
    // There is no event 2 (it is refused below), so the map's output before the "# event 3" header
    // is exactly event 1's.
    const std::string whole = readText(kData / "Map0001.txt");
    for (const auto& k : cases) {
        const TToolRun r = tfdata("script " + q(kData / "Map0001.lmu") + " " + k.Args);
        EXPECT_EQ(r.rc, 0) << k.Args << r.err;
        if (k.Expected)
            EXPECT_EQ(r.out, k.Expected) << k.Args;
        else
            EXPECT_EQ(r.out, whole.substr(0, whole.find("# event 3"))) << k.Args;
    }
    const TToolRun common = tfdata("script " + q(kData / "TFPLAY.ldb") + " --common 2");
    // The lines after the first of a multi-line note start with ":  :  ".
    EXPECT_EQ(common.out, "<>Anotación:nota\n:  :  más\n<>\n");
    const TToolRun troop = tfdata("script " + q(kData / "TFPLAY.ldb") + " --troop 1 --page 2");
    EXPECT_EQ(troop.out, "<>Fin de Batalla\n<>\n");
}

// Names come from the project folder; without its files they read "?".
TEST(TfDataScript, NamesComeFromTheProjectFolder)
{
    // With an empty folder as --project, the switch and item names print as "?".
    const fs::path empty = workDir() / "vacio";
    fs::create_directories(empty);
    const TToolRun r =
        tfdata("script " + q(kData / "Map0001.lmu") + " --event 1 --page 1 --project " + q(empty));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("<>Condiciones: Interuptor [?]ON\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  <>Cambiar Objetos:?  1 Aumenta\n"), std::string::npos) << r.out;
    // A copy of the map elsewhere finds no names beside it either.
    fs::copy_file(kData / "Map0001.lmu", empty / "Map0001.lmu");
    // Without --project, names are looked for beside the map file. A lone copy finds none, so the
    // output equals the empty-project one.
    const TToolRun copy = tfdata("script " + q(empty / "Map0001.lmu") + " --event 1 --page 1");
    EXPECT_EQ(copy.out, r.out);
}

TEST(TfDataScript, BadInputIsOneLineOnStandardError)
{
    const fs::path dir = workDir();
    // A short file that is not a complete map file.
    std::ofstream(dir / "roto.lmu", std::ios::binary) << "\x0aVudMapUnit\x01\x05\x7f";
    std::ofstream(dir / "nada.txt", std::ios::binary) << "hola";
    const std::string map = q(kData / "Map0001.lmu"), db = q(kData / "TFPLAY.ldb");
    // Selections the file lacks or cannot hold, --page with no event, a non-number, two
    // selections, an unknown option, a map tree file, a broken file, a text file, a missing file,
    // and no arguments.
    const std::string cases[] = {
        "script " + map + " --event 2",
        "script " + map + " --event 1 --page 3",
        "script " + map + " --common 1",
        "script " + db + " --common 9",
        "script " + db + " --troop 1 --page 5",
        "script " + db + " --event 1",
        "script " + map + " --page 1",
        "script " + map + " --event x",
        "script " + map + " --event 1 --troop 1",
        "script " + map + " --sin-sentido",
        "script " + q(kData / "TFPLAY.lmt"),
        "script " + q(dir / "roto.lmu"),
        "script " + q(dir / "nada.txt"),
        "script " + q(dir / "no-existe.lmu"),
        "script",
    };
    for (const std::string& args : cases) {
        const TToolRun r = tfdata(args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        // Exactly one newline on standard error, and the message starts with "tfdata: ".
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("tfdata: ", 0), 0u) << args << ": " << r.err;
    }
}

// --source then --build through the real program gives every file back byte for byte; an edit
// made in the text lands in the script; a bad text changes nothing and names line and column.
TEST(TfDataScript, SourceAndBuildRoundTrip)
{
    const fs::path dir = workDir();
    // Works on copies, so the committed fixtures are never changed.
    for (const char* f : {"Map0001.lmu", "TFPLAY.ldb", "TFPLAY.lmt"})
        fs::copy_file(kData / f, dir / f);
    const fs::path map = dir / "Map0001.lmu", db = dir / "TFPLAY.ldb";
    const auto mapBytes = ReadWholeFile(map), dbBytes = ReadWholeFile(db);
    const struct {
        fs::path File;
        const char* Selection;
    } cases[] = {
        {map, "--event 1 --page 1"}, {map, "--event 3 --page 1"}, {db, "--common 1"},
        {db, "--common 2"},          {db, "--troop 1 --page 1"},
    };
    // Each selection is turned into source text and built back into the same file. After all five,
    // both files must be byte-for-byte what they were.
    for (const auto& k : cases) {
        const TToolRun source = tfdata("script " + q(k.File) + " --source " + k.Selection);
        ASSERT_EQ(source.rc, 0) << k.Selection << source.err;
        std::ofstream(dir / "guion.txt", std::ios::binary) << source.out;
        const TToolRun build =
            tfdata("script " + q(k.File) + " --build " + q(dir / "guion.txt") + " " + k.Selection);
        ASSERT_EQ(build.rc, 0) << k.Selection << build.err;
    }
    EXPECT_EQ(ReadWholeFile(map), mapBytes);
    EXPECT_EQ(ReadWholeFile(db), dbBytes);

    const TToolRun source = tfdata("script " + q(map) + " --source --event 1 --page 1");
    EXPECT_NE(source.out.find("  message \"Está vacío.\"\n"), std::string::npos) << source.out;
    EXPECT_NE(source.out.find("# subject: 0005:Puerta"), std::string::npos) << source.out;
    std::string edited = source.out;
    const std::string old = "Está vacío.";
    // "Está vacío." is replaced by "¡Lleno!", the text is built into page 1, and the listing then
    // shows the new message.
    edited.replace(edited.find(old), old.size(), "¡Lleno!");
    std::ofstream(dir / "nuevo.txt", std::ios::binary) << edited;
    const TToolRun build =
        tfdata("script " + q(map) + " --build " + q(dir / "nuevo.txt") + " --event 1 --page 1");
    ASSERT_EQ(build.rc, 0) << build.err;
    const TToolRun shown = tfdata("script " + q(map) + " --event 1 --page 1");
    EXPECT_NE(shown.out.find("  <>Mensaje:¡Lleno!\n"), std::string::npos) << shown.out;

    const auto before = ReadWholeFile(map);
    // Both faults are reported, so reading goes on past the first error. Column 3 is where
    // "mesage" starts after two spaces, and "wait" lacks its "tenths" parameter. The map keeps its
    // bytes.
    std::ofstream(dir / "malo.txt", std::ios::binary) << "end\n  mesage \"x\"\nwait\n";
    const TToolRun bad =
        tfdata("script " + q(map) + " --build " + q(dir / "malo.txt") + " --event 1 --page 1");
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.err.find("malo.txt: línea 2, columna 3: orden desconocida \"mesage\""),
              std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("malo.txt: línea 3, columna 5: falta el parámetro \"tenths\""),
              std::string::npos)
        << bad.err;
    EXPECT_EQ(ReadWholeFile(map), before);

    // A build names exactly one script, of a kind the file holds.
    for (const std::string& args :
         {q(map) + " --build " + q(dir / "nuevo.txt") + " --event 1",
          q(map) + " --build " + q(dir / "nuevo.txt") + " --common 1",
          q(db) + " --build " + q(dir / "nuevo.txt") + " --troop 1",
          q(map) + " --build " + q(dir / "nuevo.txt"),
          q(map) + " --build " + q(dir / "no-existe.txt") + " --event 1 --page 1",
          q(map) + " --source --build " + q(dir / "nuevo.txt") + " --event 1 --page 1"}) {
        const TToolRun r = tfdata("script " + args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_EQ(r.err.rfind("tfdata: ", 0), 0u) << args << ": " << r.err;
    }
    // None of the refused builds changed the map.
    EXPECT_EQ(ReadWholeFile(map), before);
}

} // namespace
