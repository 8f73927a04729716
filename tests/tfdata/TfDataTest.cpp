/*
 * Checks the tfdata program end to end against committed map and map-tree fixtures: each test runs
 * the built program through the shell in a folder of its own and inspects its exit code, output
 * and files. The fixtures come from the model's own fill functions, and one test checks that they
 * still match what the model writes. Dumping and then building must give back the same bytes,
 * while damaged files, bad JSON and bad arguments must exit 1 with one pointed message and no
 * output file. A few checks load or build in process instead, for exact byte runs and for every
 * prefix of each fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "FileKinds.h"
#include "Fixtures.h"
#include "RecordJson.h"
#include "ToolRun.h"

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

namespace {

// The committed fixtures; only DISABLED_WriteFixtures writes here, every other test reads.
const fs::path kData = fs::path(TF_TEST_DATA) / "storage" / "maps";
// The files looped over by the round-trip and prefix tests, the cleared Map0002.lmu included.
const char* const kFixtures[] = {"Map0001.lmu", "Map0002.lmu", "TFPLAY.lmt"};

// One folder per test: ctest runs the tests of this file in parallel processes.
fs::path workDir()
{
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path dir = fs::path(testing::TempDir()) / ("tfdata-" + test);
    // made remembers the last test whose folder was emptied, so only the first call in a test
    // clears it and later calls keep what earlier steps wrote, such as the JSON that build then
    // reads.
    static std::string made;
    if (made != test) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        made = test;
    }
    return dir;
}

void writeBytes(const fs::path& f, const ByteVec& bytes)
{
    SaveFileAtomic(f, bytes);
}

void writeText(const fs::path& f, const std::string& text)
{
    // The text goes out byte for byte, so the program's output reaches build unchanged.
    writeBytes(f, ByteVec(text.begin(), text.end()));
}

// Runs the real program; the exit code comes back through the shell so a crash shows as 128+.
TToolRun tfdata(const std::string& args)
{
    return RunTfData(workDir(), args);
}

std::string q(const fs::path& p)
{
    // Single quotes keep a path with spaces as one shell argument.
    return "'" + p.string() + "'";
}

std::unique_ptr<TFileDoc> loadBytes(const ByteVec& bytes)
{
    // The format name read from the bytes picks the file kind; with no kind for that name
    // EReadError is thrown, so an unreadable name fails like any other load.
    const TFileKind* kind = FindFileKind(ReadFormatName(bytes));
    if (!kind)
        throw EReadError();
    auto doc = kind->Make();
    TReader r(bytes);
    doc->Load(r);
    return doc;
}

ByteVec buildFrom(const std::string& json)
{
    // In-process counterpart of the build command: the Format string picks the kind, whose new
    // document is filled from the JSON and saved to bytes.
    const Json j = Json::Parse(json);
    auto doc = FindFileKind(j.Find("Format")->AsString())->Make();
    doc->FromJson(j);
    return doc->Save();
}

bool contains(const ByteVec& hay, const ByteVec& needle)
{
    // True when needle occurs as one contiguous run anywhere in hay; an empty needle counts as
    // found in any non-empty hay.
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

} // namespace

// Makes the fixture files again (run by hand with --gtest_also_run_disabled_tests).
TEST(TfData, DISABLED_WriteFixtures)
{
    // Map0001 comes from the fixture fill, Map0002 from a cleared map and the tree from the
    // fixture tree fill; maps serialise through SaveToFileBytes, the tree into a TWriter buffer.
    TVudMap map;
    FillFixtureMap(map);
    writeBytes(kData / "Map0001.lmu", map.SaveToFileBytes());
    TVudMap cleared;
    cleared.Clear();
    writeBytes(kData / "Map0002.lmu", cleared.SaveToFileBytes());
    TVudMapTree tree;
    FillFixtureTree(tree);
    TWriter w;
    tree.SaveTreeToStream(w);
    writeBytes(kData / "TFPLAY.lmt", w.Buf);
}

TEST(TfData, FixturesAreWhatTheModelWrites)
{
    TVudMap map;
    FillFixtureMap(map);
    // Fails when the model's writer or the fill functions change without the committed files being
    // made again; Map0002 is compared in BuildWritesTheByteExamples instead.
    EXPECT_EQ(ReadWholeFile(kData / "Map0001.lmu"), map.SaveToFileBytes());
    TVudMapTree tree;
    FillFixtureTree(tree);
    TWriter w;
    tree.SaveTreeToStream(w);
    EXPECT_EQ(ReadWholeFile(kData / "TFPLAY.lmt"), w.Buf);
}

TEST(TfData, DumpThenBuildIsByteIdentical)
{
    // For each fixture: dump it, keep the JSON, build that into a new file, then require the
    // fixture's exact bytes and a passing validate.
    for (const char* name : kFixtures) {
        const fs::path json = workDir() / (std::string(name) + ".json");
        const fs::path out = workDir() / (std::string(name) + ".out");
        const TToolRun d = tfdata("dump " + q(kData / name));
        ASSERT_EQ(d.rc, 0) << name << ": " << d.err;
        // The dump is saved to a file because build takes its JSON from a path.
        writeText(json, d.out);
        const TToolRun b = tfdata("build " + q(json) + " " + q(out));
        ASSERT_EQ(b.rc, 0) << name << ": " << b.err;
        EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(kData / name)) << name;
        EXPECT_EQ(tfdata("validate " + q(out)).rc, 0) << name;
    }
}

TEST(TfData, DumpShowsFieldsScriptsRoutesAndUnicode)
{
    const TToolRun d = tfdata("dump " + q(kData / "Map0001.lmu"));
    ASSERT_EQ(d.rc, 0);
    // Each wanted substring must appear in the dump: field names, a script line with non-ASCII
    // text, signed params, a move-route command and a sound name.
    for (const char* want :
         {"\"Format\": \"VudMapUnit\"", "\"ChipSetID\": 2", "\"PanoramaName\": \"Cielo\xC3\xA1\"",
          "\"LowerLayer\": [", "\"Events\": [", "\"Pages\": [", "\"Condition\": {",
          "{\"Code\": 10110, \"Indent\": 0, \"Text\": \"\xC2\xA1Hola! \xC2\xBFQu\xC3\xA9 tal?\", "
          "\"Params\": []}",
          "\"Params\": [1, 0, 5, -8]", "{\"Code\": 32, \"Value\": 5}", "\"SoundName\": \"Paso\""})
        EXPECT_NE(d.out.find(want), std::string::npos) << want;
    // Parsing proves the whole output is valid JSON; a layer is a list of rows of Width cells
    // each, so UpperLayer here must hold 16 rows of 21 cells.
    const Json j = Json::Parse(d.out);
    const Json& rows = *j.Find("UpperLayer");
    ASSERT_EQ(rows.AsArray().size(), 16u);
    EXPECT_EQ(rows.AsArray()[0].AsArray().size(), 21u);
    EXPECT_EQ(rows.AsArray()[0].AsArray()[0].AsInt(), 10000);

    // The tree dump must show its node list, the order list, the active and party map fields and a
    // node's area rectangle.
    const TToolRun t = tfdata("dump " + q(kData / "TFPLAY.lmt"));
    ASSERT_EQ(t.rc, 0);
    for (const char* want :
         {"\"Nodes\": [", "\"Order\": [0, 1, 2, 4, 3]", "\"ActiveMapID\": 2",
          "\"AreaRect\": [2, 3, 9, 8]", "\"Name\": \"Bosque\xC3\xA9\"", "\"PartyMapID\": 1"})
        EXPECT_NE(t.out.find(want), std::string::npos) << want;
}

TEST(TfData, ResaveCountsOneSave)
{
    const fs::path out = workDir() / "resaved.lmu";
    // The resaved map must load back with SaveCount 7, while a resaved tree has to come back
    // byte-identical to its fixture.
    ASSERT_EQ(tfdata("resave " + q(kData / "Map0001.lmu") + " " + q(out)).rc, 0);
    TVudMap map;
    map.LoadFromFile(out);
    EXPECT_EQ(map.SaveCount, 7);
    const fs::path tree = workDir() / "resaved.lmt";
    ASSERT_EQ(tfdata("resave " + q(kData / "TFPLAY.lmt") + " " + q(tree)).rc, 0);
    EXPECT_EQ(ReadWholeFile(tree), ReadWholeFile(kData / "TFPLAY.lmt"));
}

TEST(TfData, BuildWritesTheByteExamples)
{
    // One event with one page: a single indented script line plus the end line, and a move route
    // of three commands.
    const ByteVec map =
        buildFrom(R"({"Format": "VudMapUnit", "Events": [{"ID": 1, "Pages": [{"ID": 1,
        "Script": [{"Code": 10110, "Indent": 1, "Text": "Hola"}, {"Code": 0, "Indent": 0}],
        "MoveRoute": {"Commands": [{"Code": 0}, {"Code": 32, "Value": 5}, {"Code": 2}]}}]}]})");
    // Each byte run only has to occur somewhere in the saved map; together they pin how the script
    // line and the move route are laid out.
    EXPECT_TRUE(contains(map, {0xCE, 0x7E, 0x01, 0x04, 0x48, 0x6F, 0x6C, 0x61, 0x00}));
    EXPECT_TRUE(contains(map, {0x0B, 0x01, 0x04, 0x0C, 0x04, 0x00, 0x20, 0x05, 0x02}));
    // A JSON that names nothing but the format is the cleared map, without a counted save.
    const ByteVec cleared = buildFrom(R"({"Format": "VudMapUnit"})");
    // 1224 bytes is the exact size of the cleared map, which must equal Map0002.lmu as
    // DISABLED_WriteFixtures writes it from a cleared TVudMap.
    EXPECT_EQ(cleared.size(), 1224u);
    EXPECT_EQ(ReadWholeFile(kData / "Map0002.lmu"), cleared);
}

TEST(TfData, BadJsonIsRefusedWithItsPlace)
{
    // Each case pairs bad JSON with a substring its error must contain; several messages name the
    // JSON path of the offending value, such as Events[1].ID.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"Format\": \"VudMapUnit\", \"Width\": 20,}", "JSON no válido"},
        {"[1, 2", "JSON no válido"},
        {"{\"Width\": 20}", "falta \"Format\""},
        {"{\"Format\": \"VudOtro\"}", "formato desconocido"},
        {"{\"Format\": \"VudMapUnit\", \"Anchura\": 20}", "Anchura: campo desconocido"},
        {"{\"Format\": \"VudMapUnit\", \"Width\": 10000}", "Width: tamaño de mapa fuera de rango"},
        {"{\"Format\": \"VudMapUnit\", \"ScrollType\": 256}", "ScrollType: fuera de rango"},
        {"{\"Format\": \"VudMapUnit\", \"ChipSetID\": 4294967296}", "ChipSetID: fuera de rango"},
        {"{\"Format\": \"VudMapUnit\", \"ChipSetID\": 1.5}",
         "ChipSetID: se esperaba un número entero"},
        {"{\"Format\": \"VudMapUnit\", \"PanoramaName\": \"\xE2\x82\xAC\xE4\xB8\xAD\"}",
         "PanoramaName: texto que Windows-1252"},
        {"{\"Format\": \"VudMapUnit\", \"Width\": 2, \"Height\": 1, \"LowerLayer\": [[1, 2, 3]]}",
         "LowerLayer[0]: se esperaban 2"},
        {"{\"Format\": \"VudMapUnit\", \"Events\": [{\"ID\": 1}, {\"ID\": 1}]}",
         "Events[1].ID: ID repetido"},
        {"{\"Format\": \"VudMapUnit\", \"Events\": [{\"ID\": 1, \"Pages\": [{\"ID\": 1, "
         "\"Script\": [{\"Code\": \"x\"}]}]}]}",
         "Events[0].Pages[0].Script[0].Code"},
        {"{\"Format\": \"VudMapTree\", \"Nodes\": [{\"ID\": 0, \"AreaRect\": [1, 2]}]}",
         "Nodes[0].AreaRect: se esperaban 4"},
        {"{\"Format\": \"VudMapUnit\", \"Width\": 9999, \"Height\": 9999}",
         "necesita sus dos capas"},
    };
    const fs::path json = workDir() / "bad.json", out = workDir() / "bad.out";
    for (const auto& c : cases) {
        writeText(json, c.json);
        // The old output is removed first, so the existence check can only see a file written by
        // this run.
        fs::remove(out);
        const TToolRun r = tfdata("build " + q(json) + " " + q(out));
        // Every refusal exits 1, names the problem and leaves no output file.
        EXPECT_EQ(r.rc, 1) << c.json;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.json << " -> " << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.json;
    }
    // Nesting and the number of values are bounded, whatever the text.
    std::string deep(100000, '[');
    writeText(json, deep);
    EXPECT_NE(tfdata("build " + q(json) + " " + q(out)).err.find("anidamiento"), std::string::npos);
    std::string many = "[";
    // i runs from 0 to kMaxValues inclusive, giving kMaxValues + 1 values, and the closing 0
    // brings it to kMaxValues + 2 numbers plus the array itself.
    for (size_t i = 0; i <= Json::kMaxValues; ++i)
        many += "0,";
    many += "0]";
    writeText(json, many);
    EXPECT_NE(tfdata("build " + q(json) + " " + q(out)).err.find("demasiados valores"),
              std::string::npos);
}

TEST(TfData, MalformedFilesExitOneWithAMessage)
{
    const ByteVec map = ReadWholeFile(kData / "Map0001.lmu");
    ByteVec wrongName = map;
    // Index 4 lies inside the format name, turning it into the unknown name the expected message
    // quotes.
    wrongName[4] = 'X'; // VudXapUnit
    ByteVec lengthBomb = {10,  'V', 'u',  'd',  'M',  'a',  'p',  'U',  'n',
                          'i', 't', 0x51, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00};
    ByteVec sizeBomb = {
        10,  'V',  'u',  'd',  'M',  'a',  'p',  'U',  'n',  'i',
        't', 0x02, 0x02, 0xCE, 0x0F, 0x03, 0x02, 0xCE, 0x0F, 0x00}; // 9999 x 9999 with no cells
    ByteVec nameBomb = {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'V'};
    // A single zero byte after a complete map must be refused, with the extra count in the
    // message.
    ByteVec trailing = map;
    trailing.push_back(0);
    const struct {
        const char* what;
        ByteVec bytes;
        const char* message;
    } cases[] = {
        {"wrong format name", wrongName, "formato desconocido \"VudXapUnit\""},
        {"truncated", ByteVec(map.begin(), map.begin() + 700), "dañado o truncado"},
        {"length bomb", lengthBomb, "dañado o truncado"},
        {"size bomb", sizeBomb, "dañado o truncado"},
        {"format name bomb", nameBomb, "no es un archivo de proyecto"},
        {"empty file", {}, "no es un archivo de proyecto"},
        {"trailing bytes", trailing, "1 bytes de más al final"},
    };
    const fs::path f = workDir() / "bad.lmu";
    for (const auto& c : cases) {
        writeBytes(f, c.bytes);
        // Both validate and dump must exit 1 with exactly one newline on stderr, that is one
        // single message.
        for (const char* cmd : {"validate ", "dump "}) {
            const TToolRun r = tfdata(cmd + q(f));
            EXPECT_EQ(r.rc, 1) << c.what;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << " -> " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what;
        }
    }
    EXPECT_EQ(tfdata("validate " + q(workDir() / "absent.lmu")).rc, 1);
    // No arguments, an unknown command, and commands with too few or too many arguments each exit
    // 1 with something on stderr.
    for (const char* args : {"", "frobnicate x", "dump", "build a", "resave a b c"}) {
        const TToolRun r = tfdata(args);
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST(TfData, HelpListsEveryCommandInOneLayout)
{
    const TToolRun help = tfdata("--help");
    EXPECT_EQ(help.rc, 0);
    const std::string& out = help.out;
    // The command list is the text between the Órdenes: heading and the line that opens the
    // Archivos: section.
    const size_t list = out.find("Órdenes:\n"), foot = out.find("\nArchivos:");
    ASSERT_NE(list, std::string::npos);
    ASSERT_NE(foot, std::string::npos);
    // The commands form one block before what applies to all of them.
    std::istringstream block(
        out.substr(list + std::strlen("Órdenes:\n"), foot - list - std::strlen("Órdenes:\n")));
    std::vector<std::string> commands;
    for (std::string line; std::getline(block, line);) {
        // The column of the first non-space character; a blank line has none and fails the test.
        const size_t text = line.find_first_not_of(' ');
        ASSERT_NE(text, std::string::npos) << "a blank line inside the list";
        // A command at 2, a continued usage at 8, a description at 26.
        EXPECT_TRUE(text == 2 || text == 8 || text == 26) << line;
        if (text == 2)
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        // A description beside its usage starts at the same column.
        const size_t gap = line.find("  ", text);
        // On a command line, a run of two spaces ends the usage, and the description after it must
        // begin at column 26.
        if (text == 2 && gap != std::string::npos) {
            EXPECT_EQ(line.find_first_not_of(' ', gap), 26u) << line;
        }
    }
    for (const char* cmd : {"dump", "build", "resave", "validate", "--help"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), cmd), commands.end()) << cmd;
    // Commands built in on request (paint, render, pack) join the list too, never the text after
    // it.
    std::istringstream rest(out.substr(foot));
    for (std::string line; std::getline(rest, line);)
        EXPECT_NE(line.rfind("  ", 0), 0u) << "after the list: " << line;
}

TEST(TfData, EveryPrefixOfEveryFixtureIsRefused)
{
    for (const char* name : kFixtures) {
        const ByteVec full = ReadWholeFile(kData / name);
        // n stops one short of the full size, so every cut from the empty file up to all but the
        // last byte must throw.
        for (size_t n = 0; n < full.size(); ++n) {
            const ByteVec cut(full.begin(), full.begin() + std::ptrdiff_t(n));
            EXPECT_THROW(loadBytes(cut), EVudError) << name << " prefix " << n;
        }
    }
}
