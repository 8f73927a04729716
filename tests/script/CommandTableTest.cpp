/*
 * Checks the command table and the text the script converter makes from lines. The table gives
 * each code its parameter count, kind, owner, block layout and the meaning of each parameter,
 * which can depend on other values of the same line. TEventScriptConverter turns one line into one
 * text line, summarising move routes and showing a fixed broken-line text when a line's data
 * cannot be read. A random test holds that output to the shape the script list parses, and the
 * last test upgrades older key-input lines to the ten-value layout.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "CommandLayouts.h"
#include "CommandTable.h"
#include "ScriptFixture.h"

namespace {

// The parameter count every command writes (those with a tail: the count before it).
const std::map<int32_t, int> kParamCounts = {
    {0, 0},     {10, 0},    {10110, 0},  {20110, 0},  {10120, 4},  {10130, 3}, {10140, 1},
    {20140, 1}, {20141, 0}, {10150, 2},  {10210, 4},  {10220, 7},  {10230, 5}, {10310, 3},
    {10320, 5}, {10330, 3}, {10410, 6},  {10420, 6},  {10430, 6},  {10440, 5}, {10450, 5},
    {10460, 6}, {10470, 5}, {10480, 4},  {10490, 2},  {10500, 8},  {10610, 1}, {10620, 1},
    {10630, 3}, {10640, 2}, {10650, 2},  {10660, 5},  {10670, 4},  {10680, 2}, {10690, 2},
    {10710, 6}, {20710, 0}, {20711, 0},  {20712, 0},  {20713, 0},  {10720, 4}, {20720, 0},
    {20721, 0}, {20722, 0}, {10730, 3},  {20730, 0},  {20731, 0},  {20732, 0}, {10740, 3},
    {10810, 3}, {10820, 3}, {10830, 3},  {10840, 0},  {10850, 5},  {10860, 4}, {10870, 2},
    {10910, 4}, {10920, 4}, {11010, 1},  {11020, 1},  {11030, 6},  {11040, 6}, {11050, 4},
    {11060, 5}, {11070, 2}, {11110, 14}, {11120, 16}, {11130, 1},  {11210, 4}, {11310, 1},
    {11320, 7}, {11330, 4}, {11340, 0},  {11350, 0},  {11410, 1},  {11510, 4}, {11520, 1},
    {11530, 0}, {11540, 0}, {11550, 3},  {11560, 5},  {11610, 10}, {11710, 1}, {11720, 6},
    {11740, 1}, {11750, 3}, {11810, 6},  {11820, 1},  {11830, 5},  {11840, 1}, {11910, 0},
    {11930, 1}, {11950, 0}, {11960, 1},  {12010, 6},  {22010, 0},  {22011, 0}, {12110, 1},
    {12120, 1}, {12210, 0}, {22210, 0},  {12220, 0},  {12310, 0},  {12320, 0}, {12330, 3},
    {12410, 0}, {22410, 0}, {12420, 0},  {12510, 0},  {13110, 5},  {13120, 4}, {13130, 3},
    {13150, 1}, {13210, 0}, {13260, 3},  {13310, 6},  {23310, 0},  {23311, 0}, {13410, 0},
};

// Comparing whole maps fails on any code added, dropped or counted differently; Tail names what
// follows the counted parameters.
TEST(CommandTable, KnowsEveryCodeWithItsParameterCount)
{
    std::map<int32_t, int> found;
    for (const TCommandInfo& c : AllCommands())
        found[c.Code] = c.ParamCount();
    EXPECT_EQ(found, kParamCounts);
    EXPECT_EQ(FindCommand(10720)->Tail, TParamKind::Item);
    EXPECT_EQ(FindCommand(11330)->Tail, TParamKind::RouteByte);
    EXPECT_EQ(FindCommand(9999), nullptr);
    EXPECT_EQ(FindCommand(-1), nullptr);
    // 9999, -1 and INT32_MAX are not codes, so FindCommand gives null.
    EXPECT_EQ(FindCommand(INT32_MAX), nullptr);
}

// The script list tells lines apart by what follows the indent, so each kind must render so.
TEST(CommandTable, KindsMatchTheirTextsAndBlocksTheirLabels)
{
    // A converter without project data is enough: only the first characters are checked, for every
    // code at indent 0 with no parameters.
    const TEventScriptConverter c;
    for (const TCommandInfo& info : AllCommands()) {
        const std::string text = c.GetLineText({info.Code, 0});
        const bool label = info.Kind != TLineKind::Command;
        EXPECT_EQ(text.substr(0, label ? 1 : 2), label ? ":" : "<>") << info.Code;
        // Labels and continuations name an owner that must be a command; a Label must also be one
        // of its owner's branch labels or its end label.
        if (label) {
            const TCommandInfo* owner = FindCommand(info.Owner);
            ASSERT_NE(owner, nullptr) << info.Code;
            EXPECT_EQ(owner->Kind, TLineKind::Command) << info.Code;
            if (info.Kind == TLineKind::Label) {
                ASSERT_NE(owner->Block, nullptr) << info.Code;
                const auto& b = owner->Block->Branches;
                EXPECT_TRUE(std::find(b.begin(), b.end(), info.Code) != b.end() ||
                            owner->Block->EndLabel == info.Code)
                    << info.Code;
            }
        }
        // The reverse check: each branch label and the end label point back to their block; zero
        // entries in Branches are not codes and are skipped.
        if (info.Block) {
            for (int32_t l : info.Block->Branches) {
                if (l) {
                    EXPECT_EQ(FindCommand(l)->Owner, info.Code) << l;
                }
            }
            EXPECT_EQ(FindCommand(info.Block->EndLabel)->Owner, info.Code);
        }
    }
    // Exactly these seven codes have blocks; for 12010 the first body comes straight after the
    // header, while a 10710 block opens with a label.
    const std::set<int32_t> headers = {10140, 10710, 10720, 10730, 12010, 12210, 13310};
    std::set<int32_t> blocks;
    for (const TCommandInfo& info : AllCommands())
        if (info.Block)
            blocks.insert(info.Code);
    EXPECT_EQ(blocks, headers);
    EXPECT_TRUE(FindCommand(12010)->Block->BodyFollowsHeader);
    EXPECT_FALSE(FindCommand(10710)->Block->BodyFollowsHeader);
    EXPECT_EQ(FindCommand(20110)->Kind, TLineKind::Continuation);
    EXPECT_EQ(FindCommand(22410)->Owner, 12410);
}

// ParamKind reads the whole line because a mode value elsewhere decides what a parameter means. In
// 10210 a first value 0 makes value 1 a switch, and 2 makes it a variable with value 2 unused; in
// 10220 value 4 picks item (4), troop member (8) or nothing (9) for value 5. An 11610 line with 5
// values has a flag at index 2, one with 10 values does not.
TEST(CommandTable, ParameterMeaningsFollowTheirModes)
{
    const struct {
        TVudEventScriptLine Line;
        int Index;
        TParamKind Expected;
    } cases[] = {
        {{10210, 0, "", {0, 5, 5, 0}}, 1, TParamKind::Switch},
        {{10210, 0, "", {2, 5, 0, 0}}, 1, TParamKind::Variable},
        {{10210, 0, "", {2, 5, 0, 0}}, 2, TParamKind::Unused},
        {{10220, 0, "", {0, 1, 1, 0, 4, 3, 0}}, 5, TParamKind::Item},
        {{10220, 0, "", {0, 1, 1, 0, 8, 3, 0}}, 5, TParamKind::TroopMember},
        {{10220, 0, "", {0, 1, 1, 0, 9, 3, 0}}, 5, TParamKind::Unused},
        {{10810, 0, "", {1, 2, 3}}, 0, TParamKind::Map},
        {{10850, 0, "", {0, 1, 2, 3, 4}}, 2, TParamKind::Variable},
        {{10450, 0, "", {1, 1, 0, 0, 7}}, 4, TParamKind::Item},
        {{10450, 0, "", {1, 1, 1, 0, 0}}, 4, TParamKind::Unused},
        {{12010, 0, "", {5, 1, 4, 2, 0, 0}}, 3, TParamKind::Skill},
        {{12010, 0, "", {1, 3, 1, 7, 0, 0}}, 3, TParamKind::Variable},
        {{12010, 0, "", {0, 3, 1, 7, 0, 0}}, 1, TParamKind::Switch},
        {{11610, 0, "", {3, 1, 1, 1, 1}}, 2, TParamKind::Flag},
        {{11610, 0, "", {3, 1, 0, 1, 1, 0, 1, 1, 1, 1}}, 2, TParamKind::Unused},
        {{11330, 0, "", {10005, 3, 0, 0, 12}}, 4, TParamKind::RouteByte},
        {{12330, 0, "", {0, 4, 0}}, 1, TParamKind::CommonEvent},
        {{12330, 0, "", {1, 4, 0}}, 1, TParamKind::Event},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindCommand(k.Line.Code)->ParamKind(k.Line, k.Index), k.Expected)
            << k.Line.Code << " p" << k.Index;
    // MaterialFolder maps a command's text to its material folder, or to null for a command that
    // names none.
    EXPECT_STREQ(MaterialFolder(FindCommand(10130)->Text), "FaceSet");
    EXPECT_STREQ(MaterialFolder(FindCommand(11720)->Text), "Panorama");
    EXPECT_EQ(MaterialFolder(FindCommand(10110)->Text), nullptr);
}

// PutMoveRouteInLine packs the target and the encoded route into the line's parameters, where the
// converter reads them back.
TVudEventScriptLine routeLine(int32_t target, std::vector<TVudMoveRouteItem> commands)
{
    TVudMoveRoute route;
    route.Commands = std::move(commands);
    TVudEventScriptLine line;
    PutMoveRouteInLine(line, target, 3, route);
    return line;
}

TVudMoveRouteItem move(int32_t code)
{
    TVudMoveRouteItem m;
    m.Code = code;
    return m;
}

// Only command names appear, joined by "->"; the graphic's name and index, the sound's name and
// the two-byte value 300 are stepped over, so the commands after them still read right.
TEST(MoveRouteSummary, NamesEachCommandWithoutItsParameters)
{
    TVudMoveRouteItem graphic = move(34);
    graphic.CharSetName = "Gente";
    graphic.CharSetIndex = 2;
    TVudMoveRouteItem sound = move(35);
    sound.SoundName = "Paso";
    TVudMoveRouteItem on = move(32);
    on.Value = 300; // two BER bytes
    const TEventScriptConverter c;
    EXPECT_EQ(c.GetLineText(routeLine(10001, {move(0), on, graphic, sound, move(2), move(50)})),
              "<>Movimiento del Personaje:Héroe->Arriba ->Interrupt.0N->Cambiar Gráfico->Efecto "
              "Sonoro->Abajo->");
    // An empty route shows only the target.
    EXPECT_EQ(c.GetLineText(routeLine(10005, {})), "<>Movimiento del Personaje:Este Evento");
    // Only the low byte of each parameter counts.
    EXPECT_EQ(c.GetLineText({11330, 0, "", {10001, 3, 0, 0, 256 + 12, -256 + 14}}),
              "<>Movimiento del Personaje:Héroe->Mirar Arriba->Mirar Abajo");
}

// "Girar 180º" is 12 characters but 13 bytes: the stop counts characters of the body only.
TEST(MoveRouteSummary, StopsOnceTheBodyReaches120Characters)
{
    // The text before any turn is 32 characters and each "->Girar 180º" adds 12: seven turns reach
    // 116, still under 120, and the eighth reaches 128 and ends the list. Counted in bytes (33 +
    // 13 per turn), seven would already reach 124. The indent 5 run must show eight too, so blanks
    // are not counted.
    const TEventScriptConverter c;
    std::vector<TVudMoveRouteItem> turns(60, move(18));
    for (int indent : {0, 5}) {
        TVudEventScriptLine line = routeLine(10001, turns);
        line.Indent = indent;
        const std::string text = c.GetLineText(line);
        std::string expected(size_t(indent) * 2, ' ');
        expected += "<>Movimiento del Personaje:Héroe";
        for (int i = 0; i < 8; ++i)
            expected += "->Girar 180º";
        EXPECT_EQ(text, expected);
    }
    // A short route is shown whole; a single command always shows.
    EXPECT_EQ(c.GetLineText(routeLine(10001, {move(23)})),
              "<>Movimiento del Personaje:Héroe->Parar");
}

// The fixture's Full converter has project data. Each broken line runs out inside its route data,
// and only that line shows the broken-line text; the lines around it render as usual.
TEST(MoveRouteSummary, ABrokenRouteBreaksOnlyItsLine)
{
    TScriptFixture f;
    const TEventScriptConverter c = f.Full();
    const TVudEventScriptLine broken[] = {
        {11330, 3, "", {10001, 3, 0, 0, 34, 5, 'a'}},      // name longer than the bytes left
        {11330, 0, "", {10001, 3, 0, 0, 0, 32}},           // switch ID missing
        {11330, 0, "", {10001, 3, 0, 0, 0x81}},            // command code cut short
        {11330, 0, "", {10001, 3, 0, 0, 35, 0, 100, 100}}, // one sound value missing
    };
    for (const auto& line : broken)
        EXPECT_EQ(c.GetLineText(line), "<>Los datos se han roto") << line.Params.size();
    TVudEventScriptList script;
    script.Lines = {{10110, 0, "Antes"}, broken[0], {10110, 0, "Despu\xE9s"}};
    EXPECT_EQ(c.GetLineText(script.Lines[0]), "<>Mensaje:Antes");
    EXPECT_EQ(c.GetLineText(script.Lines[2]), "<>Mensaje:Después");
    // BuildLineText lets the read error out; GetLineText turns it into the broken-line text.
    EXPECT_THROW(c.BuildLineText(broken[0]), EReadError);
    const TVudEventScriptLine copy = broken[0];
    EXPECT_EQ(copy, broken[0]);
}

TEST(ScriptTextGuard, AnImpossibleIndentIsABrokenLine)
{
    const TEventScriptConverter c;
    // An indent of INT32_MAX gives a broken line, while 10000 gives 20000 blanks plus
    // "<>Mensaje:x", 11 characters.
    EXPECT_EQ(c.GetLineText({10110, INT32_MAX, "x"}), "<>Los datos se han roto");
    EXPECT_EQ(c.GetLineText({10110, 10000, "x"}).size(), 20000 + 11);
}

// Random codes, indents, texts and parameters: every line renders as one line that the script
// list can read (the indent blanks, then "<>" or ":"), or as the broken-line text.
TEST(ScriptTextGuard, RandomLinesAlwaysGiveOneReadableLine)
{
    // 60000 random lines go through one converter with project data and one without.
    TScriptFixture f;
    const TEventScriptConverter full = f.Full();
    const TEventScriptConverter bare;
    // A fixed seed makes a failing line repeat.
    std::mt19937 rng(20261213);
    std::vector<int32_t> codes;
    for (const TCommandInfo& c : AllCommands())
        codes.push_back(c.Code);
    const int32_t extremes[] = {0,     1,     -1,        2,         3,   4,   5,
                                10001, 10005, INT32_MIN, INT32_MAX, 255, 256, -129};
    auto value = [&]() -> int32_t {
        switch (rng() % 4) {
        case 0:
            return extremes[rng() % std::size(extremes)];
        case 1:
            return int32_t(rng());
        default:
            return int32_t(rng() % 12);
        }
    };
    for (int n = 0; n < 60000; ++n) {
        TVudEventScriptLine line;
        // One line in eight gets a random 32-bit code instead of a table code.
        line.Code = rng() % 8 ? codes[rng() % codes.size()] : int32_t(rng());
        // Mostly indents from -2 to 9; one line in sixteen takes a value that can be an extreme
        // such as INT32_MIN.
        line.Indent = rng() % 16 ? int32_t(rng() % 12) - 2 : value();
        line.Params.resize(rng() % 40);
        for (int32_t& p : line.Params)
            p = value();
        // 0 to 7 random bytes, CR and LF among the possible values.
        for (size_t i = rng() % 8; i > 0; --i)
            line.Text += char(rng() % 256);
        for (const TEventScriptConverter* c : {&full, &bare}) {
            const std::string text = c->GetLineText(line);
            // A CR or LF would split the text into two script list lines.
            ASSERT_EQ(text.find_first_of("\r\n"), std::string::npos) << line.Code;
            if (text == kBrokenLineText)
                continue;
            // Two blanks per level; an indent of 0 or below has none.
            const size_t blanks = line.Indent > 0 ? size_t(line.Indent) * 2 : 0;
            ASSERT_GE(text.size(), blanks + 1) << line.Code;
            // Exactly that many spaces, then "<>" for a command or ":" for a label.
            ASSERT_EQ(text.find_first_not_of(' '), blanks) << line.Code;
            const std::string head = text.substr(blanks, 2);
            ASSERT_TRUE(head == "<>" || head[0] == ':') << line.Code << " " << text;
        }
    }
}

} // namespace

namespace {

// CurrentKeyInputLayout widens an 11610 line with fewer than ten values: values 0, 1, 3 and 4 keep
// their places, indexes 2 and 5 become 0, the old value at index 2 fills the last four, and
// missing values read as 0, as {3, 0, 0} shows. A ten-value line and other codes come back
// unchanged.
TEST(CommandLayouts, OlderKeyInputLinesReadInTheCurrentLayout)
{
    // variable 3, wait, all arrows, decision, no cancel
    const TVudEventScriptLine old(11610, 1, "", {3, 1, 1, 1, 0});
    EXPECT_EQ(CurrentKeyInputLayout(old),
              TVudEventScriptLine(11610, 1, "", {3, 1, 0, 1, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(CurrentKeyInputLayout({11610, 0, "", {3, 0, 0}}),
              TVudEventScriptLine(11610, 0, "", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const TVudEventScriptLine current(11610, 0, "", {3, 1, 0, 1, 1, 1, 0, 1, 0, 1});
    EXPECT_EQ(CurrentKeyInputLayout(current), current);
    const TVudEventScriptLine other(10210, 0, "", {0, 5, 5, 0});
    EXPECT_EQ(CurrentKeyInputLayout(other), other);
}

} // namespace
