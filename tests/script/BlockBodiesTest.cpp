/*
 * Tests how a block command is split and rebuilt when its header changes. TBlockBodies::Parse
 * splits a block into one body per branch, keyed by branch label code. RebuildBlock lays those
 * bodies under a header and writes the labels, placeholders and end label that header asks for.
 * The helper edit chains the two as a dialog does, so each test gives an old block and a new
 * header and compares the lines that come out, which start at indent 0 whatever the header's own
 * indent.
 */
#include <gtest/gtest.h>

#include <random>

#include "BlockBodies.h"
#include "CommandTable.h"

namespace {

using L = TVudEventScriptLine;

TVudEventScriptList lines(std::vector<L> v)
{
    TVudEventScriptList l;
    l.Lines = std::move(v);
    return l;
}

// Header change on a block as a dialog does it: split, new header, rebuild.
TVudEventScriptList edit(const TVudEventScriptList& block, const L& header)
{
    // Parse runs on the old block first, so bodies are keyed by the old header's branches;
    // RebuildBlock then keeps only those whose keys the new header still has.
    return RebuildBlock(header, TBlockBodies::Parse(block));
}

const std::string kYes = "S\xED"; // Windows-1252

// A choices block at indent 2 whose third choice holds a nested message.
const TVudEventScriptList kChoices = lines({
    {10140, 2, kYes + "/No/Tal vez", {3}},
    {20140, 2, kYes, {0}},
    {10110, 3, "uno"},
    {10, 3},
    {20140, 2, "No", {1}},
    {10, 3},
    {20140, 2, "Tal vez", {2}},
    {12010, 3, "", {0, 1, 0, 0, 0, 0}},
    {10110, 4, "tres"},
    {10, 4},
    {22011, 3},
    {10, 3},
    {20141, 2},
});

// Each case is one dialog edit. With an empty Given every branch gets just a placeholder {10, 1}.
// In the second case the header drops from three choices to two, so the "Tal vez" body and its
// nested block go, and the indent 2 input comes back with its header at 0. Raising the parameter
// to 5 adds a fourth 20140 label with empty text and parameter 4, holding a placeholder.
TEST(BlockBodies, RebuildsBlocksAsTheirDialogsGiveThemBack)
{
    // Labels follow the header's parameters: in the battle case 20711 and its body vanish when the
    // fourth value goes from 2 to 1, and with the fifth value 0 no label or end line is written at
    // all.
    const struct {
        const char* What;
        TVudEventScriptList Given;
        L Header;
        TVudEventScriptList Expected;
    } cases[] = {
        {"a new choices command: Sí/No, cancel as choice 2",
         {},
         {10140, 0, kYes + "/No", {2}},
         lines({{10140, 0, kYes + "/No", {2}},
                {20140, 0, kYes, {0}},
                {10, 1},
                {20140, 0, "No", {1}},
                {10, 1},
                {20141, 0}})},
        {"choices 3 and 4 cleared: 1 and 2 keep their bodies, the third body goes",
         kChoices,
         {10140, 2, kYes + "/No", {1}},
         lines({{10140, 0, kYes + "/No", {1}},
                {20140, 0, kYes, {0}},
                {10110, 1, "uno"},
                {10, 1},
                {20140, 0, "No", {1}},
                {10, 1},
                {20141, 0}})},
        {"cancel set to its own branch: a cancel label with a placeholder before the end",
         kChoices,
         {10140, 2, kYes + "/No/Tal vez", {5}},
         lines({{10140, 0, kYes + "/No/Tal vez", {5}},
                {20140, 0, kYes, {0}},
                {10110, 1, "uno"},
                {10, 1},
                {20140, 0, "No", {1}},
                {10, 1},
                {20140, 0, "Tal vez", {2}},
                {12010, 1, "", {0, 1, 0, 0, 0, 0}},
                {10110, 2, "tres"},
                {10, 2},
                {22011, 1},
                {10, 1},
                {20140, 0, "", {4}},
                {10, 1},
                {20141, 0}})},
        {"a battle whose escape is no longer a branch keeps its win and defeat bodies",
         lines({{10710, 1, "", {0, 1, 0, 2, 1, 0}},
                {20710, 1},
                {10110, 2, "ganaste"},
                {10, 2},
                {20711, 1},
                {10110, 2, "huiste"},
                {10, 2},
                {20712, 1},
                {12420, 2},
                {10, 2},
                {20713, 1}}),
         {10710, 1, "", {0, 1, 0, 1, 1, 0}},
         lines({{10710, 0, "", {0, 1, 0, 1, 1, 0}},
                {20710, 0},
                {10110, 1, "ganaste"},
                {10, 1},
                {20712, 0},
                {12420, 1},
                {10, 1},
                {20713, 0}})},
        {"a battle that asks for no branches is one line",
         lines({{10710, 0, "", {0, 1, 0, 2, 0, 0}},
                {20710, 0},
                {10, 1},
                {20711, 0},
                {10, 1},
                {20713, 0}}),
         {10710, 0, "", {0, 1, 0, 1, 0, 0}},
         lines({{10710, 0, "", {0, 1, 0, 1, 0, 0}}})},
        {"a conditional branch that gains an else branch",
         lines({{12010, 0, "", {0, 1, 0, 0, 0, 0}}, {10110, 1, "s\xED"}, {10, 1}, {22011, 0}}),
         {12010, 0, "", {0, 1, 0, 0, 0, 1}},
         lines({{12010, 0, "", {0, 1, 0, 0, 0, 1}},
                {10110, 1, "s\xED"},
                {10, 1},
                {22010, 0},
                {10, 1},
                {22011, 0}})},
        {"a shop that gains its trade branches",
         lines({{10720, 3, "", {0, 0, 0, 0, 1, 2}}}),
         {10720, 3, "", {0, 0, 1, 0, 1, 2}},
         lines({{10720, 0, "", {0, 0, 1, 0, 1, 2}},
                {20720, 0},
                {10, 1},
                {20721, 0},
                {10, 1},
                {20722, 0}})},
    };
    for (const auto& k : cases)
        EXPECT_EQ(edit(k.Given, k.Header).Lines, k.Expected.Lines) << k.What;
}

// A loop is only re-formed: its body comes back as it was, one level below the header.
TEST(BlockBodies, EditingALoopGivesBackTheSameBlock)
{
    // A loop whose body holds a nested conditional block; with the header already at 0, a rebuild
    // under the same header must reproduce every line, nested indents included.
    const TVudEventScriptList loop = lines({
        {12210, 0},
        {10110, 1, "otra vez"},
        {12010, 1, "", {0, 2, 0, 0, 0, 0}},
        {12220, 2},
        {10, 2},
        {22011, 1},
        {10, 1},
        {22210, 0},
    });
    // Giving the loop's own first line as the new header keeps its single branch, so nothing may
    // be added or lost.
    EXPECT_EQ(edit(loop, loop.Lines[0]).Lines, loop.Lines);
    // An empty loop gets its placeholder.
    EXPECT_EQ(edit(lines({{12210, 0}, {22210, 0}}), {12210, 0}).Lines,
              lines({{12210, 0}, {10, 1}, {22210, 0}}).Lines);
}

// Parsing reads only the block: what follows its closing label, and lines above its depth,
// belong to the script around it.
TEST(BlockBodies, ParseStopsAtTheBlocksEnd)
{
    // The block sits at indent 1 and is followed, after its end label 22011, by a line at indent 2
    // and a placeholder at indent 1; Parse must leave both out.
    const TVudEventScriptList script = lines({
        {12010, 1, "", {0, 1, 0, 0, 0, 0}},
        {10110, 2, "dentro"},
        {10, 2},
        {22011, 1},
        {10110, 2, "fuera"},
        {10, 1},
    });
    const TBlockBodies bodies = TBlockBodies::Parse(script);
    ASSERT_NE(bodies.Body(12010), nullptr);
    // Two lines, the message inside and its placeholder; the branch that follows the header is
    // keyed by the header code itself.
    EXPECT_EQ(bodies.Body(12010)->Count(), 2);
    // The header's last parameter is 0, so there is no 22010 branch and Body returns null.
    EXPECT_EQ(bodies.Body(22010), nullptr);
}

// Random blocks of every kind and random new headers: every branch the new header keeps has
// exactly the body it had (relative indents included); new branches hold one placeholder.
TEST(BlockBodies, EditingAHeaderNeverLosesABodyThatRemains)
{
    // A fixed seed makes a failing round repeat on every run.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Each header varies only the values that decide which branches exist; the same code gets a
    // second random header later, which can keep, drop or add branches.
    auto randomHeader = [&](int32_t code) {
        switch (code) {
        case 10140: {
            std::vector<std::string> texts;
            // pick(4) is 0 to 3 and the loop counts down to 0 inclusive, so a header gets 1 to 4
            // one-letter choices.
            for (int i = pick(4); i >= 0; --i)
                texts.push_back(std::string(1, char('a' + pick(26))));
            // The single parameter is 0 to 5, so it can fall below, at or past the number of
            // choices.
            return L(code, 0, JoinChoices(texts), {pick(6)});
        }
        case 10710:
            return L(code, 0, "", {0, 1, 0, pick(3), pick(2), 0});
        case 10720:
            return L(code, 0, "", {0, 0, pick(2), 0});
        case 10730:
            return L(code, 0, "", {0, 10, pick(2)});
        case 12010:
        case 13310:
            return L(code, 0, "", {0, 1, 0, 0, 0, pick(2)});
        default:
            return L(code, 0);
        }
    };
    // A body is 0 to 2 nested four-line conditional blocks, then a placeholder at depth, so it
    // holds 1, 5 or 9 lines with some indents deeper than its first.
    auto randomBody = [&](int depth) {
        TVudEventScriptList body;
        for (int i = pick(3); i > 0; --i) {
            // The second parameter is 1 to 9 and the last is 0, so no nested block has an else
            // branch of its own.
            body.Add({12010, depth, "", {0, pick(9) + 1, 0, 0, 0, 0}});
            body.Add({10110, depth + 1, std::string(1, char('A' + pick(26)))});
            body.Add({10, depth + 1});
            body.Add({22011, depth});
        }
        body.Add({10, depth});
        return body;
    };
    for (int round = 0; round < 400; ++round) {
        const int32_t codes[] = {10140, 10710, 10720, 10730, 12010, 12210, 13310};
        const int32_t code = codes[pick(7)];
        const int depth = pick(3);
        L header = randomHeader(code);
        header.Indent = depth;
        // The block as a script holds it, at its depth, with random bodies.
        TBlockBodies given;
        // Every branch of the first header gets its own body, made at depth + 1 as it would sit
        // under a header at depth.
        for (const TBlockBranch& b : BlockBranches(header)) {
            TVudEventScriptList body = randomBody(depth + 1);
            given.SetBody(b.Key, body);
        }
        TVudEventScriptList block = RebuildBlock(header, given);
        // RebuildBlock puts the header at 0; shifting every line by depth places the block as a
        // script at that depth holds it, which edit must undo.
        for (L& l : block.Lines)
            l.Indent += depth;

        L changed = randomHeader(code);
        changed.Indent = depth;
        // edit parses the shifted block and rebuilds it under the second header; parsing out again
        // gives the bodies to compare.
        const TVudEventScriptList out = edit(block, changed);
        const TBlockBodies after = TBlockBodies::Parse(out);
        for (const TBlockBranch& b : BlockBranches(changed)) {
            const TVudEventScriptList* before = given.Body(b.Key);
            const TVudEventScriptList* now = after.Body(b.Key);
            ASSERT_NE(now, nullptr) << code << " branch " << b.Key;
            // A branch the first header lacked has no given body and must come back as one
            // placeholder one level below the header.
            if (!before) {
                EXPECT_EQ(now->Lines, lines({{10, 1}}).Lines);
                continue;
            }
            ASSERT_EQ(now->Count(), before->Count()) << code << " branch " << b.Key;
            for (int i = 0; i < now->Count(); ++i) {
                EXPECT_EQ(now->Line(i)->Code, before->Line(i)->Code);
                EXPECT_EQ(now->Line(i)->Text, before->Line(i)->Text);
                // Bodies were made at depth + 1, so a line given at depth + 1 + k must come out at
                // 1 + k.
                EXPECT_EQ(now->Line(i)->Indent, before->Line(i)->Indent - depth)
                    << "indents out are relative";
            }
        }
        // The rebuilt block starts at 0 even though the changed header says depth.
        EXPECT_EQ(out.Lines.front().Indent, 0);
    }
}

} // namespace
