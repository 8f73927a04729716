/*
 * Drives the script editor's command operations (insert, edit, cut, copy, paste, delete, select
 * all) and its undo history against one fixed map page. After each step it checks the script's
 * bytes, the list's cursor and selection, and the breakpoint marks. TEditorFixture ties a script,
 * a list model and a name converter to a TScriptEditing and fills the list. TFakeSource answers
 * the editor's requests for a new or edited command with its Result, and an empty Result acts as a
 * cancel. Clipboard blocks made by Copy or EncodeCommandClipboard go back in through Paste, and
 * TScriptHistory holds the TScriptEdit values the operations return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CommandCodes.h"
#include "ScriptEditing.h"
#include "ScriptHistory.h"

namespace {

using L = TVudEventScriptLine;

// Wraps a vector of lines as a script, so cases can be written as brace lists.
TVudEventScriptList lines(std::vector<L> v)
{
    TVudEventScriptList s;
    s.Lines = std::move(v);
    return s;
}

// Gives only the command order, ignoring indent, text and parameters, for checks that care which
// commands survived.
std::vector<int32_t> codes(const TVudEventScriptList& s)
{
    std::vector<int32_t> out;
    for (const L& l : s.Lines)
        out.push_back(l.Code);
    return out;
}

// Serializes with SaveToBlock, so two scripts compare byte for byte and any change to indent, text
// or parameters shows.
std::vector<uint8_t> bytes(const TVudEventScriptList& s)
{
    TWriter w;
    s.SaveToBlock(w);
    return w.Buf;
}

// A battle branch whose bodies hold a teleport and a wait.
const std::vector<L> kBattleBranch = {
    L(ccBattleIf, 0, "", {0, 1, 0, 0, 0, 1}),
    L(ccTeleport, 1, "", {1, 5, 5}),
    L(ccBlockEnd, 1),
    L(ccBattleElse, 0),
    L(ccWait, 1, "", {10}),
    L(ccBlockEnd, 1),
    L(ccBattleIfEnd, 0),
};

// A map page: a message with its continuation, the battle branch, an empty branch, the end.
TVudEventScriptList mapPage()
{
    // Row layout used throughout: 0 message, 1 its continuation, 2 battle branch, 3 teleport, 4
    // its placeholder, 5 else label, 6 wait, 7 its placeholder, 8 branch end, 9 if, 10 its
    // placeholder, 11 if end, 12 end, thirteen rows in all.
    std::vector<L> v = {L(ccMessage, 0, "Hola"), L(ccMessageMore, 0, "mundo")};
    v.insert(v.end(), kBattleBranch.begin(), kBattleBranch.end()); // rows 2..8
    v.push_back(L(ccIf, 0, "", {0, 5, 0, 0, 0, 0}));               // 9
    v.push_back(L(ccBlockEnd, 1));
    v.push_back(L(ccIfEnd, 0));
    v.push_back(L(ccEnd, 0)); // 12
    return lines(v);
}

// Both requests return Result. NewCommand serves Insert and EditCommand serves Edit.
class TFakeSource : public TScriptCommandSource {
public:
    std::optional<TVudEventScriptList> Result;
    TVudEventScriptList Shown;
    std::optional<TVudEventScriptList> NewCommand() override { return Result; }
    std::optional<TVudEventScriptList> EditCommand(const TVudEventScriptList& given) override
    {
        // Kept so a test can check which lines Edit offered for editing, such as a message
        // together with its continuation.
        Shown = given;
        return Result;
    }
};

struct TEditorFixture {
    TVudEventScriptList Script = mapPage();
    TScriptListModel List;
    TEventScriptConverter Names;
    // Declared after Script, List and Names, so those members are already constructed when its
    // constructor is handed them.
    TScriptEditing Editing;

    explicit TEditorFixture(TPasteFilter filter = TPasteFilter::MapEvent)
        : Editing(Script, List, Names, filter)
    {
        List.SetVisibleRows(20);
        // Fills the rows from the script, so every test starts with list and script in step.
        Editing.Refill();
    }
    // The second call, with true, extends the selection from the anchor to the cursor, and the
    // anchor stays where the first call put it.
    void Select(int anchor, int cursor)
    {
        List.SetItemIndex(anchor);
        List.SetItemIndex(cursor, true);
    }
    // The rows are the texts of the script's lines.
    void ExpectInStep() const
    {
        // A count mismatch stops here, before the loop could read rows the list does not have.
        ASSERT_EQ(List.Count(), Script.Count());
        for (int i = 0; i < Script.Count(); ++i)
            EXPECT_EQ(List.Text(i), Names.GetLineText(*Script.Line(i))) << "row " << i;
    }
};

// Rows picked to cover each case: 5 is the else label, 3..4 is the teleport with its placeholder,
// and 0..2 spans the message and the battle branch's head. Paste follows the clipboard flag where
// a command can go, and is off only where the selection also rules it out.
TEST(ScriptEditing, MenuEnablingFollowsTheSelection)
{
    struct {
        const char* What;
        int Anchor, Cursor;
        bool Clipboard;
        TScriptMenuState Expected; // insert edit cut copy paste delete selectAll
    } cases[] = {
        {"a label: only select all", 5, 5, true, {false, false, false, false, false, false, true}},
        {"one block", 2, 2, true, {true, true, true, true, true, true, true}},
        {"one command, empty clipboard", 0, 0, false, {true, true, true, true, false, true, true}},
        {"command and its body's placeholder",
         3,
         4,
         true,
         {false, false, false, false, true, false, true}},
        {"two commands", 0, 2, false, {false, false, true, true, false, true, true}},
        {"the end row alone", 12, 12, true, {true, false, false, false, true, false, true}},
    };
    // A fresh fixture per case, so no selection carries over from the case before.
    for (const auto& c : cases) {
        TEditorFixture f;
        f.Select(c.Anchor, c.Cursor);
        const TScriptMenuState s = f.Editing.MenuState(c.Clipboard);
        const TScriptMenuState& e = c.Expected;
        EXPECT_EQ(s.Insert, e.Insert) << c.What;
        EXPECT_EQ(s.Edit, e.Edit) << c.What;
        EXPECT_EQ(s.Cut, e.Cut) << c.What;
        EXPECT_EQ(s.Copy, e.Copy) << c.What;
        EXPECT_EQ(s.Paste, e.Paste) << c.What;
        EXPECT_EQ(s.Delete, e.Delete) << c.What;
        EXPECT_EQ(s.SelectAll, e.SelectAll) << c.What;
    }
    TEditorFixture f;
    f.List.SetItemIndex(7);
    // From row 7, select all reaches row 11 and leaves the end row out. As with two commands,
    // delete is on and insert is off.
    f.Editing.SelectAll();
    EXPECT_EQ(f.List.SelEnd(), 11);
    EXPECT_TRUE(f.Editing.MenuState(false).Delete);
    EXPECT_FALSE(f.Editing.MenuState(false).Insert);
}

// Running the operations the menu disables on the end row changes nothing: Delete, Cut and Edit
// return empty, Copy gives no bytes, and the cut target stays untouched.
TEST(ScriptEditing, DisabledCommandsDoNothingWhenRunAnyway)
{
    TEditorFixture f;
    f.List.SetItemIndex(12); // the end of the script
    const std::vector<uint8_t> before = bytes(f.Script);
    std::vector<uint8_t> clip;
    TFakeSource source;
    // The source has a reply, so a refused Edit cannot be put down to a cancelled dialog.
    source.Result = lines({L(ccWait, 0, "", {5})});
    EXPECT_FALSE(f.Editing.Delete());
    EXPECT_FALSE(f.Editing.Cut(clip));
    EXPECT_FALSE(f.Editing.Edit(source));
    EXPECT_TRUE(f.Editing.Copy().empty());
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(bytes(f.Script), before);
}

TEST(ScriptEditing, InsertGoesBeforeTheSelectionAtItsDepth)
{
    TEditorFixture f;
    f.List.SetItemIndex(3); // the teleport, depth 1
    TFakeSource source;
    source.Result = lines({L(ccIf, 0, "", {0, 5, 0, 0, 0, 0}), L(ccBlockEnd, 1), L(ccIfEnd, 0)});
    // Inserted at the teleport, which is at depth 1: the three-line block lands at rows 3..5 with
    // indents 1, 2, 1, and the teleport moves down to row 6.
    ASSERT_TRUE(f.Editing.Insert(source));
    EXPECT_EQ(f.Script.Line(3)->Code, ccIf);
    EXPECT_EQ(f.Script.Line(3)->Indent, 1);
    EXPECT_EQ(f.Script.Line(4)->Indent, 2);
    EXPECT_EQ(f.Script.Line(5)->Indent, 1);
    EXPECT_EQ(f.Script.Line(6)->Code, ccTeleport);
    f.ExpectInStep();
    // On into the new block's body, ready for its first command.
    EXPECT_EQ(f.List.ItemIndex(), 4);

    // Cancelled: nothing.
    source.Result.reset();
    // An empty Result acts as a cancel: Insert returns empty and the script keeps every byte.
    const std::vector<uint8_t> before = bytes(f.Script);
    EXPECT_FALSE(f.Editing.Insert(source));
    EXPECT_EQ(bytes(f.Script), before);
}

TEST(ScriptEditing, EditReplacesTheSelectedCommand)
{
    TEditorFixture f;
    f.List.SetItemIndex(0); // message and continuation
    TFakeSource source;
    source.Result = lines({L(ccMessage, 0, "Adios")});
    // The dialog is shown both lines of the message, and the one-line reply replaces both. The
    // count drops from 13 to 12, the battle branch moves from row 2 to row 1, and the selection
    // closes to row 0.
    ASSERT_TRUE(f.Editing.Edit(source));
    EXPECT_EQ(codes(source.Shown), (std::vector<int32_t>{ccMessage, ccMessageMore}));
    EXPECT_EQ(f.Script.Count(), 12);
    EXPECT_EQ(f.Script.Line(0)->Text, "Adios");
    EXPECT_EQ(f.Script.Line(1)->Code, ccBattleIf);
    EXPECT_EQ(f.List.ItemIndex(), 0);
    EXPECT_EQ(f.List.SelEnd(), 0);
    f.ExpectInStep();

    // A code without a dialog gives nothing back.
    source.Result.reset();
    EXPECT_FALSE(f.Editing.Edit(source));
}

TEST(ScriptEditing, CopyAndPasteReproduceABlockAtAnotherDepth)
{
    TEditorFixture f;
    f.List.SetItemIndex(9); // the empty branch, depth 0
    // Copying the if at row 9 takes its whole block, rows 9..11.
    const std::vector<uint8_t> clip = f.Editing.Copy();
    ASSERT_FALSE(clip.empty());
    f.List.SetItemIndex(6); // the wait in the else body, depth 1
    // The block goes in before the wait, at rows 6..8, and the cursor follows the wait from row 6
    // to row 9.
    ASSERT_TRUE(f.Editing.Paste(clip));
    EXPECT_EQ(f.List.ItemIndex(), 9); // still on the wait
    EXPECT_EQ(f.Script.Line(9)->Code, ccWait);
    // The pasted block is the copied one, one level deeper, line for line and byte for byte.
    TVudEventScriptList pasted = lines({f.Script.Lines.begin() + 6, f.Script.Lines.begin() + 9});
    for (L& l : pasted.Lines)
        l.Indent -= 1;
    EXPECT_EQ(bytes(pasted), std::vector<uint8_t>(clip.begin() + 4, clip.end()));
    f.ExpectInStep();
}

TEST(ScriptEditing, PasteFiltersWhatTheScriptCannotHold)
{
    TEditorFixture map;
    map.List.SetItemIndex(2);
    // Copying at row 2 takes the whole battle branch, rows 2..8.
    const std::vector<uint8_t> battle = map.Editing.Copy();
    map.List.SetItemIndex(12);
    const std::vector<uint8_t> before = bytes(map.Script);
    EXPECT_FALSE(map.Editing.Paste(battle)); // all of it is battle-only
    EXPECT_EQ(bytes(map.Script), before);

    // The same block goes into a troop page, which takes the battle branch.
    TEditorFixture troop(TPasteFilter::TroopPage);
    troop.List.SetItemIndex(12);
    ASSERT_TRUE(troop.Editing.Paste(battle));
    // The teleport goes; the branch, its labels, the wait and the placeholders stay.
    EXPECT_EQ(codes(lines({troop.Script.Lines.begin() + 12, troop.Script.Lines.end()})),
              (std::vector<int32_t>{ccBattleIf, ccBlockEnd, ccBattleElse, ccWait, ccBlockEnd,
                                    ccBattleIfEnd, ccEnd}));
    troop.ExpectInStep();
}

TEST(ScriptEditing, FilterTable)
{
    // A message with two continuations survives both filters whole.
    const std::vector<L> message = {L(ccMessage, 0, "a"), L(ccMessageMore, 0, "b"),
                                    L(ccMessageMore, 0, "c")};
    // A choice list with a teleport in one branch. In a troop only the teleport goes, and the
    // branches, labels and placeholders stay.
    const std::vector<L> choices = {L(ccChoices, 0, "S\xED/No", {1}),
                                    L(ccChoiceBranch, 0, "S\xED", {0}),
                                    L(ccTeleport, 1, "", {1, 5, 5}),
                                    L(ccBlockEnd, 1),
                                    L(ccChoiceBranch, 0, "No", {1}),
                                    L(ccBlockEnd, 1),
                                    L(ccChoicesEnd, 0)};
    // An if block at depth 2 goes whole in a troop, body and all, while the wait after it at the
    // same depth stays.
    const std::vector<L> branch = {L(ccIf, 2, "", {0, 5}), L(ccWait, 3, "", {5}), L(ccBlockEnd, 3),
                                   L(ccIfEnd, 2), L(ccWait, 2, "", {1})};
    // Not what a copy gives, but a teleport whose body has no placeholder must not take the
    // lines after its parent's body with it.
    const std::vector<L> unclosed = {L(ccBattleIf, 0), L(ccTeleport, 1), L(ccBattleIfEnd, 0),
                                     L(ccWait, 0)};
    struct {
        const char* What;
        std::vector<L> Lines;
        TPasteFilter Filter;
        std::vector<int32_t> Kept;
    } cases[] = {
        {"battle branch into a map", kBattleBranch, TPasteFilter::MapEvent, {}},
        {"battle branch into a common event", kBattleBranch, TPasteFilter::CommonEvent, {}},
        {"battle branch into a troop",
         kBattleBranch,
         TPasteFilter::TroopPage,
         {ccBattleIf, ccBlockEnd, ccBattleElse, ccWait, ccBlockEnd, ccBattleIfEnd}},
        {"teleport into a troop", {L(ccTeleport, 0, "", {1, 5, 5})}, TPasteFilter::TroopPage, {}},
        {"message into a troop",
         message,
         TPasteFilter::TroopPage,
         {ccMessage, ccMessageMore, ccMessageMore}},
        {"message into a map",
         message,
         TPasteFilter::MapEvent,
         {ccMessage, ccMessageMore, ccMessageMore}},
        {"choices with a teleport into a troop",
         choices,
         TPasteFilter::TroopPage,
         {ccChoices, ccChoiceBranch, ccBlockEnd, ccChoiceBranch, ccBlockEnd, ccChoicesEnd}},
        {"map branch into a troop", branch, TPasteFilter::TroopPage, {ccWait}},
        {"end line into a map", {L(ccWait, 0), L(ccEnd, 0)}, TPasteFilter::MapEvent, {ccWait}},
        {"unclosed body", unclosed, TPasteFilter::TroopPage, {ccBattleIf, ccBattleIfEnd, ccWait}},
    };
    // Each case filters its own copy in place, so no case sees another's result.
    for (const auto& c : cases) {
        TVudEventScriptList s = lines(c.Lines);
        FilterPastedLines(s, c.Filter);
        EXPECT_EQ(codes(s), c.Kept) << c.What;
    }
}

TEST(ScriptEditing, ReBasingFollowsTheTargetDepth)
{
    TEditorFixture f;
    // Rows 0..3 are taken inclusive: four lines at indents 4, 5, 5, 4.
    const std::vector<uint8_t> clip = EncodeCommandClipboard(
        lines({L(ccIf, 4, "", {0, 5}), L(ccWait, 5), L(ccBlockEnd, 5), L(ccIfEnd, 4)}), 0, 3);
    f.List.SetItemIndex(10); // the placeholder at depth 1
    ASSERT_TRUE(f.Editing.Paste(clip));
    std::vector<int32_t> indents;
    for (int i = 10; i < 14; ++i)
        indents.push_back(f.Script.Line(i)->Indent);
    // Rebased on the placeholder's depth: 4 becomes 1 and 5 becomes 2, each indent minus 4 plus 1.
    EXPECT_EQ(indents, (std::vector<int32_t>{1, 2, 2, 1}));
}

// Prefixes a little-endian 32-bit size to the body, the layout of a clipboard block, so tests can
// build blocks byte by byte.
std::vector<uint8_t> withSize(uint32_t size, std::vector<uint8_t> body)
{
    std::vector<uint8_t> b = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                              uint8_t(size >> 24)};
    for (uint8_t x : body)
        b.push_back(x);
    return b;
}

TEST(ScriptEditing, MalformedClipboardBlocksPasteNothing)
{
    // A valid block of rows 0..1, the message and its continuation.
    const std::vector<uint8_t> good = EncodeCommandClipboard(mapPage(), 0, 1);
    std::vector<uint8_t> truncated = good;
    truncated.pop_back();
    // One byte shorter with the size lowered to match, so only the last line's own data is
    // incomplete.
    std::vector<uint8_t> cutShort(good.begin(), good.end() - 1);
    cutShort[0] = uint8_t(cutShort[0] - 1); // size agrees, the last line is cut short
    std::vector<uint8_t> padded = good;     // zero fill past the size is fine
    padded.resize(good.size() + 16, 0);

    struct {
        const char* What;
        std::vector<uint8_t> Block;
        bool Pastes;
    } cases[] = {
        {"as copied", good, true},
        {"zero fill after the lines", padded, true},
        {"empty", {}, false},
        {"shorter than the size field", {1, 0, 0}, false},
        {"size past the block", truncated, false},
        {"size of 4 GB", withSize(0xFFFFFFFFu, {1, 2, 3}), false},
        {"line cut short", cutShort, false},
        {"no lines", withSize(0, {}), false},
        {"huge parameter count", withSize(5, {0x01, 0x00, 0x00, 0x8F, 0x7F}), false},
        {"garbage", withSize(6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), false},
        {"negative indent", withSize(8, {0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00}), false},
        {"indent below the first line's",
         withSize(8, {0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), false},
        {"absurd indent", withSize(6, {0x01, 0x84, 0xAD, 0x60, 0x00, 0x00}), false},
    };
    // Each block is checked twice: decoded directly, and pasted at row 0 of a fresh fixture. The
    // two must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCommandClipboard(c.Block).has_value(), c.Pastes) << c.What;
        TEditorFixture f;
        f.List.SetItemIndex(0);
        const std::vector<uint8_t> before = bytes(f.Script);
        EXPECT_EQ(f.Editing.Paste(c.Block).has_value(), c.Pastes) << c.What;
        // A refused paste must leave the script byte for byte as it was, and the list must stay in
        // step whether or not the paste took.
        if (!c.Pastes) {
            EXPECT_EQ(bytes(f.Script), before) << c.What;
        }
        f.ExpectInStep();
    }
}

TEST(ScriptEditing, UndoRestoresTheScriptAndRedoRepeatsTheEdit)
{
    TFakeSource source;
    // The block of rows 9..11, the empty if, pasted by the paste case.
    const std::vector<uint8_t> clip = EncodeCommandClipboard(mapPage(), 9, 11);
    std::vector<uint8_t> cutTo;
    struct {
        const char* What;
        int Cursor;
        std::function<std::optional<TScriptEdit>(TScriptEditing&)> Run;
    } cases[] = {
        {"insert", 3, [&](TScriptEditing& e) { return e.Insert(source); }},
        {"edit", 6, [&](TScriptEditing& e) { return e.Edit(source); }},
        {"cut", 2, [&](TScriptEditing& e) { return e.Cut(cutTo); }},
        {"paste", 4, [&](TScriptEditing& e) { return e.Paste(clip); }},
        {"delete", 0, [&](TScriptEditing& e) { return e.Delete(); }},
        {"delete all", 0,
         [&](TScriptEditing& e) {
             e.SelectAll();
             return e.Delete();
         }},
    };
    for (const auto& c : cases) {
        // The reply is set anew for each case, so every edit sees the same two lines: a wait and a
        // music command.
        source.Result = lines({L(ccWait, 0, "", {30}), L(ccMusic, 0, "Tema", {0, 100, 100, 50})});
        TEditorFixture f;
        f.List.SetItemIndex(c.Cursor);
        const std::vector<uint8_t> before = bytes(f.Script);
        const std::optional<TScriptEdit> edit = c.Run(f.Editing);
        ASSERT_TRUE(edit) << c.What;
        const std::vector<uint8_t> after = bytes(f.Script);
        const int cursorAfter = f.List.ItemIndex();
        // Each case must change the script, or the undo and redo checks below would prove nothing.
        ASSERT_NE(after, before) << c.What;

        // Undo must bring back the bytes and the cursor from before the edit. Redo must bring back
        // both values from after it.
        f.Editing.Undo(*edit);
        EXPECT_EQ(bytes(f.Script), before) << c.What;
        EXPECT_EQ(f.List.ItemIndex(), c.Cursor) << c.What;
        f.ExpectInStep();
        f.Editing.Redo(*edit);
        EXPECT_EQ(bytes(f.Script), after) << c.What;
        EXPECT_EQ(f.List.ItemIndex(), cursorAfter) << c.What;
        f.ExpectInStep();
    }
}

TEST(ScriptEditing, DeleteLeavesTheCursorOnTheNextCommand)
{
    TEditorFixture f;
    f.List.SetItemIndex(2);
    // Deleting at row 2 removes the battle branch, rows 2..8.
    ASSERT_TRUE(f.Editing.Delete());
    EXPECT_EQ(codes(f.Script),
              (std::vector<int32_t>{ccMessage, ccMessageMore, ccIf, ccBlockEnd, ccIfEnd, ccEnd}));
    // The cursor stays on row 2, now the if, and the selection grows to rows 2..4 to cover its
    // block.
    EXPECT_EQ(f.List.ItemIndex(), 2);
    EXPECT_EQ(f.List.SelStart(), 2);
    EXPECT_EQ(f.List.SelEnd(), 4);
    f.ExpectInStep();
}

TEST(ScriptEditing, UndoBringsBackTheSelectionOfSeveralCommands)
{
    TEditorFixture f;
    // The cursor on the if at row 9 stretches the selection to row 11, the end of its block.
    f.Select(0, 9); // message, battle branch, branch
    ASSERT_EQ(f.List.SelEnd(), 11);
    const std::optional<TScriptEdit> edit = f.Editing.Delete();
    ASSERT_TRUE(edit);
    // Undo restores the anchor, the cursor and the stretched selection end, not just one row.
    ASSERT_TRUE(f.Editing.Undo(*edit));
    EXPECT_EQ(f.List.ItemIndex(), 9);
    EXPECT_EQ(f.List.Anchor(), 0);
    EXPECT_EQ(f.List.SelStart(), 0);
    EXPECT_EQ(f.List.SelEnd(), 11);
}

TEST(ScriptHistory, KeepsTheLastHundredStepsAndUndoesThemInOrder)
{
    TFakeSource source;
    source.Result = lines({L(ccWait, 0, "", {1})});
    TEditorFixture f;
    TScriptHistory history;
    std::vector<std::vector<uint8_t>> states{bytes(f.Script)};
    // 101 inserts at row 0, each with its own parameter, so all states differ. Element i of states
    // holds the bytes after i inserts.
    for (int i = 0; i < 101; ++i) {
        f.List.SetItemIndex(0);
        source.Result->Lines[0].Params = {i};
        const std::optional<TScriptEdit> edit = f.Editing.Insert(source);
        ASSERT_TRUE(edit);
        history.Push(*edit);
        states.push_back(bytes(f.Script));
    }
    // The history keeps only the last 100 of the 101 steps.
    EXPECT_EQ(history.Size(), 100u);
    // Undoing from the last step walks back through the states recorded after 100 inserts down to
    // 1.
    for (int i = 100; i >= 1; --i) {
        ASSERT_TRUE(history.Undo(f.Editing)) << i;
        ASSERT_EQ(bytes(f.Script), states[size_t(i)]) << i;
    }
    EXPECT_FALSE(history.Undo(f.Editing)); // the first insert fell away
    EXPECT_EQ(bytes(f.Script), states[1]);
    // Redo walks forward again, from the state after 2 inserts to the state after 101.
    for (int i = 2; i <= 101; ++i) {
        ASSERT_TRUE(history.Redo(f.Editing)) << i;
        ASSERT_EQ(bytes(f.Script), states[size_t(i)]) << i;
    }
    EXPECT_FALSE(history.Redo(f.Editing));
    f.ExpectInStep();

    // A new edit after undoing drops the undone steps.
    ASSERT_TRUE(history.Undo(f.Editing));
    f.List.SetItemIndex(0);
    history.Push(*f.Editing.Delete());
    EXPECT_FALSE(history.CanRedo());
}

TEST(ScriptHistory, AScriptChangedBehindItsBackIsNeverUndoneInto)
{
    TEditorFixture f;
    TScriptHistory history;
    f.List.SetItemIndex(9);
    // Two deletes are pushed and one is undone, leaving one step on each side of the history.
    history.Push(*f.Editing.Delete()); // the empty branch
    f.List.SetItemIndex(0);
    history.Push(*f.Editing.Delete()); // the message
    history.Undo(f.Editing);
    // The editor swaps the lines without telling the history.
    f.Script.Lines[0].Params = {7};
    const std::vector<uint8_t> changed = bytes(f.Script);
    // Once the script no longer matches what the history recorded, both redo and undo refuse and
    // leave the script as it is. Both sides of the history end up empty.
    EXPECT_FALSE(history.Redo(f.Editing));
    EXPECT_FALSE(history.Undo(f.Editing));
    EXPECT_EQ(bytes(f.Script), changed);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

} // namespace

TEST(ScriptEditing, BreakpointMarksMoveWithTheirLines)
{
    TEditorFixture f;
    // Marks on the message, the teleport inside the battle branch, and the if.
    f.List.SetMarkedRows({0, 3, 9}); // the message, the teleport inside the branch, the if
    f.List.SetItemIndex(2);
    const auto deleted = f.Editing.Delete(); // the battle branch, rows 2..8
    ASSERT_TRUE(deleted);
    // Deleting the seven rows 2..8 moves the if's mark from 9 to 2 and drops the teleport's mark
    // with its row.
    EXPECT_EQ(f.List.MarkedRows(), (std::vector<int>{0, 2})) << "the teleport's mark went with it";
    ASSERT_TRUE(f.Editing.Undo(*deleted));
    // Undo puts the if's mark back at 9, but the teleport's mark does not return.
    EXPECT_EQ(f.List.MarkedRows(), (std::vector<int>{0, 9}));

    // A command edited in place keeps its mark; its continuation line is gone.
    f.List.SetMarkedRows({0, 1, 9});
    f.List.SetItemIndex(0);
    TFakeSource source;
    source.Result = lines({L(ccMessage, 0, "Adios")});
    ASSERT_TRUE(f.Editing.Edit(source));
    // The message keeps its mark at 0. The continuation's mark goes with its line, and the if's
    // mark moves from 9 to 8.
    EXPECT_EQ(f.List.MarkedRows(), (std::vector<int>{0, 8}));
    // New names for the same lines keep the marks.
    f.Editing.Refill();
    EXPECT_EQ(f.List.MarkedRows(), (std::vector<int>{0, 8}));

    // The script edited as text: a line put in at the top, the first line changed; the marks
    // stay on the lines still there, the changed line's goes.
    TVudEventScriptList text = f.Script;
    text.Lines[0].Text = "Hasta luego";
    text.Lines.insert(text.Lines.begin(), L(ccWait, 0, "", {5}));
    // The inserted wait moves the if from row 8 to row 9, which keeps its mark. Row 0's line
    // changed text, so its mark goes.
    ASSERT_TRUE(f.Editing.ReplaceAll(text));
    EXPECT_EQ(f.List.MarkedRows(), (std::vector<int>{9}));
}
