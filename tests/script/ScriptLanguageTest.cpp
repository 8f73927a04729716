/*
 * Tests the text form of event scripts. ScriptToText writes each line under its catalogue name
 * with named parameters, or as a raw line of code, indent, parameter list and text when the
 * catalogue cannot describe it. TextToScript reads that text back and reports each error with its
 * line and column. Round trips must be exact in both directions, over one example per command
 * family, over random scripts, and over every script in the .lmu and .ldb files of the test data
 * and sample folders. Record names from a TEventScriptConverter appear only as trailing comments,
 * which reading ignores.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "AtomicFile.h"
#include "CommandTable.h"
#include "ScriptFixture.h"
#include "ScriptText.h"

namespace fs = std::filesystem;

namespace {

TVudEventScriptList scriptOf(std::vector<TVudEventScriptLine> lines)
{
    TVudEventScriptList s;
    s.Lines = std::move(lines);
    return s;
}

// Joins the error descriptions, one per line, for failure messages.
std::string describe(const std::vector<TScriptTextError>& errors)
{
    std::string out;
    for (const auto& e : errors)
        out += DescribeScriptTextError(e) + "\n";
    return out;
}

// Text → script → text and script → text → script, both exact.
void expectRoundTrip(const TVudEventScriptList& script, const TEventScriptConverter* names,
                     const std::string& where)
{
    // First script to text to script, line by line, then the text is written again from the result
    // and must match the first text exactly.
    const std::string text = ScriptToText(script, names);
    TVudEventScriptList back;
    std::vector<TScriptTextError> errors;
    ASSERT_TRUE(TextToScript(text, back, errors)) << where << "\n" << describe(errors) << text;
    ASSERT_EQ(back.Lines.size(), script.Lines.size()) << where;
    for (size_t i = 0; i < script.Lines.size(); ++i)
        ASSERT_EQ(back.Lines[i], script.Lines[i]) << where << " line " << i + 1 << "\n" << text;
    ASSERT_EQ(ScriptToText(back, names), text) << where;
}

// Every word is an identifier an author can type, and a command's parameter words are distinct.
TEST(ScriptLanguage, CatalogueWordsAreIdentifiers)
{
    // A letter first, then letters and digits only, so an empty word fails.
    auto identifier = [](std::string_view w) {
        return !w.empty() && std::isalpha(static_cast<unsigned char>(w[0])) &&
               std::all_of(w.begin(), w.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    };
    for (const TCommandInfo& c : AllCommands()) {
        EXPECT_TRUE(identifier(c.Name)) << c.Code;
        // Looking a name up must return this same entry, so no two commands share a name.
        EXPECT_EQ(FindCommandByName(c.Name), &c) << c.Name;
        std::set<std::string_view> seen;
        for (const TParamDef& p : c.Params) {
            EXPECT_TRUE(identifier(p.Name)) << c.Name;
            EXPECT_TRUE(seen.insert(p.Name).second) << c.Name << " " << p.Name;
        }
        // A command has a tail exactly when its tail name is an identifier, and that name must not
        // clash with any parameter name.
        EXPECT_EQ(c.HasTail(), identifier(c.TailName)) << c.Name;
        if (c.HasTail()) {
            EXPECT_FALSE(seen.count(c.TailName)) << c.Name;
        }
    }
    EXPECT_EQ(FindCommandByName("nada"), nullptr);
}

// One example per command family, written and read.
TEST(ScriptLanguage, OneExamplePerFamily)
{
    // Texts are stored as Windows-1252 bytes and written as UTF-8 characters, so byte 0xED comes
    // out as í. Quotes, backslashes and tabs are escaped.
    const struct {
        TVudEventScriptLine Line;
        const char* Text;
    } cases[] = {
        {{ccMessage, 0, "\xBFVienes? \"s\xED\""}, "message \"¿Vienes? \\\"sí\\\"\"\n"},
        {{ccMessageMore, 0, "a\\b\tc"}, "messageMore \"a\\\\b\\tc\"\n"},
        {{ccFace, 0, "", {3, 1, 1}}, "face \"\" index=3 side=1 mirrored=1\n"},
        {{ccChoices, 0, "S\xED/No", {2}}, "choices \"Sí/No\" cancel=2\n"},
        {{ccChoiceBranch, 0, "S\xED", {0}}, "choiceBranch \"Sí\" branch=0\n"},
        {{ccSwitch, 0, "", {0, 5, 5, 1}}, "switch target=0 first=5 last=5 operation=1\n"},
        {{ccVariable, 0, "", {0, 3, 3, 1, 3, -10, 2147483647}},
         "variable target=0 first=3 last=3 operation=1 operand=3 value=-10 value2=2147483647\n"},
        {{ccItems, 0, "", {0, 0, 1, 0, 2}},
         "items operation=0 itemMode=0 item=1 countMode=0 count=2\n"},
        {{ccShop, 0, "", {0, 1, 1, 0, 1, 2}},
         "shop type=0 style=1 branches=1 reserved=0 goods=[1, 2]\n"},
        {{ccShop, 0, "", {2, 0, 0, 0}}, "shop type=2 style=0 branches=0 reserved=0\n"},
        {{ccMoveRoute, 0, "", {10005, 3, 0, 1, 0, 1, 2}},
         "moveRoute target=10005 frequency=3 repeat=0 skippable=1 route=[0, 1, 2]\n"},
        {{ccIf, 0, "", {0, 5, 0, 0, 0, 1}},
         "if \"\" kind=0 subject=5 test=0 value=0 comparison=0 hasElse=1\n"},
        {{ccBlockEnd, 1}, "  blockEnd\n"},
        {{ccComment, 0, "#no es comentario"}, "comment \"#no es comentario\"\n"},
        {{ccCallSave, 0}, "callSave\n"},
        {{ccWait, 0, "", {15}}, "wait tenths=15\n"},
        {{ccEnd, 0}, "end\n"},
        // Text where the command has none still goes through.
        {{ccWait, 0, "x", {1}}, "wait \"x\" tenths=1\n"},
        // What the catalogue cannot describe: an unknown code, a wrong parameter count, an
        // indent no block explains; bytes the code page leaves undefined and controls.
        {{30000, 0, "?", {4, -2}}, "@30000 0 [4, -2] \"?\"\n"},
        {{ccSwitch, 0, "", {0, 5}}, "@10210 0 [0, 5] \"\"\n"},
        {{ccEnd, 0, "", {7}}, "@0 0 [7] \"\"\n"},
        {{ccEnd, -3}, "@0 -3 [] \"\"\n"},
        {{ccEnd, 5}, "  @0 5 [] \"\"\n"},
        {{-1, 0, "\x81\x01\r\n\x7F\x80", {}}, "@-1 0 [] \"\\x81\\x01\\r\\n\\x7F€\"\n"},
    };
    for (const auto& k : cases) {
        const TVudEventScriptList one = scriptOf({k.Line});
        EXPECT_EQ(ScriptToText(one), k.Text);
        TVudEventScriptList back;
        std::vector<TScriptTextError> errors;
        ASSERT_TRUE(TextToScript(k.Text, back, errors)) << k.Text << describe(errors);
        ASSERT_EQ(back.Lines.size(), 1u) << k.Text;
        EXPECT_EQ(back.Lines[0], k.Line) << k.Text;
    }
}

// Blocks by indentation, labels and block ends written as they stand; record names in comments
// that reading ignores; blank lines, comments and other parameter orders read as well.
TEST(ScriptLanguage, BlocksNamesAndComments)
{
    // Record names come from the fixture: subject 5 is shown as "0005:Puerta", and item 1 as its
    // name, after a "#".
    const TScriptFixture f;
    const TEventScriptConverter names = f.Full();
    const TVudEventScriptList script = scriptOf({
        {ccIf, 0, "", {0, 5, 0, 0, 0, 1}},
        {ccItems, 1, "", {0, 0, 1, 0, 1}},
        {ccBlockEnd, 1},
        {ccElse, 0},
        {ccBlockEnd, 1},
        {ccIfEnd, 0},
        {ccEnd, 0},
    });
    const std::string text = ScriptToText(script, &names);
    EXPECT_EQ(text, "if \"\" kind=0 subject=5 test=0 value=0 comparison=0 hasElse=1  # subject: "
                    "0005:Puerta\n"
                    "  items operation=0 itemMode=0 item=1 countMode=0 count=1  # item: Poción\n"
                    "  blockEnd\n"
                    "else\n"
                    "  blockEnd\n"
                    "ifEnd\n"
                    "end\n");
    expectRoundTrip(script, &names, "names");

    // Hand-typed text reads to the same script despite a byte-order mark, CRLF line ends, blank
    // lines, comments (one of them indented deeper), reordered parameters, extra spaces and no
    // final newline.
    const char* typed = "\xEF\xBB\xBF# a comment\r\n"
                        "\n"
                        "if hasElse=1 comparison=0 value=0 test=0 subject=5 kind=0\r\n"
                        "  items   count=1 countMode=0 item=1 itemMode=0 operation=0 # any\n"
                        "  blockEnd\n"
                        "    # a deeper comment is no line\n"
                        "else\n"
                        "  blockEnd\n"
                        "ifEnd\n"
                        "end";
    TVudEventScriptList back;
    std::vector<TScriptTextError> errors;
    ASSERT_TRUE(TextToScript(typed, back, errors)) << describe(errors);
    EXPECT_EQ(back, script);
}

// Random lines over every code: parameter counts right and wrong, every byte in the strings,
// indents that blocks explain and ones they do not.
TEST(ScriptLanguage, RandomScriptsRoundTripExactly)
{
    // A fixed seed makes every run draw the same scripts.
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto commands = AllCommands();
    // One draw in six is a raw 32-bit value, one is an extreme, one is small and negative, and
    // three are between 0 and 5000.
    auto value = [&]() -> int32_t {
        switch (pick(0, 5)) {
        case 0:
            return int32_t(rng());
        case 1:
            return pick(0, 1) ? INT32_MIN : INT32_MAX;
        case 2:
            return pick(-10, -1);
        default:
            return pick(0, 5000);
        }
    };
    const TScriptFixture f;
    const TEventScriptConverter names = f.Full();
    constexpr int kScripts = 100, kLinesEach = 1000;
    for (int s = 0; s < kScripts; ++s) {
        TVudEventScriptList script;
        int32_t indent = 0;
        for (int i = 0; i < kLinesEach; ++i) {
            TVudEventScriptLine line;
            const int kind = pick(0, 19);
            // One line in twenty gets a code chosen outside the catalogue.
            const TCommandInfo* info =
                kind == 0 ? nullptr : &commands[size_t(pick(0, int(commands.size()) - 1))];
            line.Code = info ? info->Code : (pick(0, 1) ? value() : pick(0, 40000));
            // The catalogue's count, plus up to twelve tail values where the command has a tail.
            // One line in sixteen gets a random count instead.
            int count = info ? info->ParamCount() : pick(0, 8);
            if (info && info->HasTail())
                count += pick(0, 12);
            if (pick(0, 15) == 0)
                count = pick(0, 12);
            for (int p = 0; p < count; ++p)
                line.Params.push_back(value());
            // Two lines in three get up to twenty random bytes of text.
            if (pick(0, 2) != 0)
                for (int n = pick(0, 20); n > 0; --n)
                    line.Text += char(pick(0, 255));
            // A wild indent now and then; after one, the next steps from it without overflow.
            indent = pick(0, 30) == 0
                         ? value()
                         : int(std::clamp<int64_t>(int64_t(indent) + pick(-2, 1), 0, 20));
            line.Indent = indent;
            script.Lines.push_back(std::move(line));
        }
        // Odd scripts are written with record names and even ones without.
        expectRoundTrip(script, s % 2 ? &names : nullptr, "script " + std::to_string(s));
        // Most lines must take the named form, or the test would only exercise the raw one.
        const std::string text = ScriptToText(script);
        // Every "@" counts, even one inside a string, so the count can only overstate the raw
        // lines. It must stay under a third of the 1000 lines.
        size_t raw = 0;
        for (size_t at = 0; (at = text.find('@', at)) != std::string::npos; ++at)
            ++raw;
        EXPECT_LT(raw, size_t(kLinesEach / 3)) << "script " << s;
        // A failed ASSERT inside expectRoundTrip only leaves that function, so this check stops
        // the loop from running the remaining scripts.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// A .lmu file is read as a map, with each page of each event visited. Any other file is read as a
// database, and its common events and troop pages are visited.
void forEachScript(const fs::path& file,
                   const std::function<void(const TVudEventScriptList&, const std::string&)>& visit)
{
    const auto bytes = ReadWholeFile(file);
    TReader r(bytes);
    if (file.extension() == ".lmu") {
        TVudMap map;
        map.LoadFromFileBytes(r);
        for (int e = 0; e < map.Events.Count(); ++e)
            for (int p = 0; p < map.Events.At(e)->Pages.Count(); ++p)
                visit(map.Events.At(e)->Pages.At(p)->Script,
                      file.string() + " event " + std::to_string(map.Events.At(e)->ID));
        return;
    }
    TVudDataBase db;
    db.LoadFromStream(r);
    for (int i = 0; i < db.CommonEvents().Count(); ++i)
        visit(db.CommonEvents().At(i)->Script, file.string() + " common event");
    for (int t = 0; t < db.MonGroups().Count(); ++t)
        for (int p = 0; p < db.MonGroups().At(t)->Pages.Count(); ++p)
            visit(db.MonGroups().At(t)->Pages.At(p)->Script, file.string() + " troop page");
}

TEST(ScriptLanguage, EveryFixtureScriptRoundTrips)
{
    // The test fixtures and the sample game that ships with the editor.
    for (const char* folder : {TF_TEST_DATA, TF_SOURCE_DIR "/samples"}) {
        int scripts = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".lmu" && ext != ".ldb")
                continue;
            forEachScript(entry.path(),
                          [&](const TVudEventScriptList& s, const std::string& where) {
                              ++scripts;
                              expectRoundTrip(s, nullptr, where);
                          });
        }
        // Each folder must yield at least one script, so an empty or misplaced folder cannot pass
        // unnoticed.
        EXPECT_GT(scripts, 0) << folder;
    }
}

// Each error names its line and column; nothing is produced, and every bad line is reported.
TEST(ScriptLanguage, ErrorsNameLineAndColumn)
{
    // Each text has exactly one error, at a 1-based line and column.
    const struct {
        const char* Text;
        int Line, Column;
        const char* Message;
    } cases[] = {
        {"end\nmesage \"x\"\n", 2, 1, "orden desconocida \"mesage\""},
        {"wait\n", 1, 5, "falta el parámetro \"tenths\""},
        {"switch target=0 first=1 operation=0\n", 1, 36, "falta el parámetro \"last\""},
        {"wait tenths=1 seconds=2\n", 1, 15, "\"wait\" no tiene el parámetro \"seconds\""},
        {"wait tenths=1 tenths=2\n", 1, 15, "parámetro repetido \"tenths\""},
        {"wait tenths=uno\n", 1, 13, "se esperaba un número entero"},
        {"wait tenths=2147483648\n", 1, 13, "número fuera del intervalo de 32 bits"},
        {"end\n   end\n", 2, 1, "sangría de un número impar de espacios"},
        {"end\n    end\n", 2, 1, "sangría más de un nivel por debajo de la línea anterior"},
        {"\tend\n", 1, 1, "sangría con tabulador (use dos espacios por nivel)"},
        {"end\nmessage \"sin cerrar\n", 2, 9, "cadena sin cerrar"},
        {"message \"a\\q\"\n", 1, 11, "secuencia de escape desconocida"},
        {"message \"añ→\"\n", 1, 12,
         "el carácter \"→\" no cabe en la codificación de los textos (Windows-1252)"},
        {"message \"a\" \"b\"\n", 1, 13, "la orden ya tiene su texto"},
        {"wait tenths=1 x\n", 1, 16, "se esperaba \"=\" tras el nombre del parámetro"},
        {"@10 1 [1, 2\n", 1, 12, "se esperaba \",\" o \"]\""},
        {"@10\n", 1, 4, "se esperaba la sangría tras el código"},
        {"shop type=0 style=0 branches=0 reserved=0 goods=[1,,2]\n", 1, 52,
         "se esperaba un número entero"},
    };
    for (const auto& k : cases) {
        // The script starts with a line, so the check below shows that a failed read empties it.
        TVudEventScriptList script = scriptOf({{ccEnd, 0}});
        std::vector<TScriptTextError> errors;
        EXPECT_FALSE(TextToScript(k.Text, script, errors)) << k.Text;
        EXPECT_TRUE(script.Lines.empty()) << k.Text;
        ASSERT_EQ(errors.size(), 1u) << k.Text << describe(errors);
        EXPECT_EQ(errors[0].Line, k.Line) << k.Text;
        EXPECT_EQ(errors[0].Column, k.Column) << k.Text;
        EXPECT_EQ(errors[0].Message, k.Message) << k.Text;
    }
    TVudEventScriptList script;
    std::vector<TScriptTextError> errors;
    // Two bad lines give two errors, with the clean line between them skipped. A description reads
    // "línea N, columna M: " followed by the message.
    EXPECT_FALSE(TextToScript("nada\nend\nwait\n", script, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(DescribeScriptTextError(errors[0]), "línea 1, columna 1: orden desconocida \"nada\"");
    EXPECT_EQ(errors[1].Line, 3);
}

} // namespace
