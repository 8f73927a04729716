#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventCode.h"
#include "ScriptListModel.h"

namespace {

// A map page as the list shows it: a message with a continuation line, a branch with an else
// and a nested branch in its first body, a wait, the end.
const std::vector<std::string> kRows = {
    "<>Mensaje:Hola",                  // 0
    ":  :  mundo",                     // 1
    "<>Condición:Interruptor[0005]",   // 2
    "  <>Esperar:1.0seg",              // 3
    "  <>Condición:Interruptor[0006]", // 4
    "    <>Esperar:0.5seg",            // 5
    "    <>",                          // 6
    "  :FIN",                          // 7
    "  <>",                            // 8
    ":Excepcion:",                     // 9
    "  <>",                            // 10
    ":FIN",                            // 11
    "<>Esperar:2.0seg",                // 12
    "<>",                              // 13
};

TScriptListModel listOf(const std::vector<std::string>& rows, int visible = 30)
{
    TScriptListModel m;
    m.SetVisibleRows(visible);
    m.Refill(rows);
    return m;
}

TEST(ScriptListModel, RowStructureComesFromTheText)
{
    struct {
        const char* Text;
        int Indent;
        bool Command;
    } cases[] = {
        {"<>", 0, true},
        {"    <>Esperar", 2, true},
        {"  :FIN", 1, false},
        {":  :  texto", 0, false},
        {"   <>", 1, false},
        {"", 0, false},
        {kBrokenLineText, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TScriptListModel::RowIndent(c.Text), c.Indent) << c.Text;
        EXPECT_EQ(TScriptListModel::IsCommandRow(c.Text), c.Command) << c.Text;
    }
}

TEST(ScriptListModel, ClickWidensToWholeCommands)
{
    struct {
        int Row;
        int SelStart, SelEnd;
    } cases[] = {
        {0, 0, 1},                  // a message takes its continuation line
        {1, -1, -1},                // a continuation alone is no command
        {2, 2, 11},                 // a branch header takes bodies, labels and its end
        {4, 4, 7},                  // the nested branch
        {5, 5, 5},    {6, 6, 6},    // a body's placeholder alone
        {7, -1, -1},                // the nested ":FIN"
        {9, -1, -1},                // ":Excepcion:" carries the cursor but selects nothing
        {12, 12, 12}, {13, 13, 13}, // the end-of-script row alone
    };
    for (const auto& c : cases) {
        TScriptListModel m = listOf(kRows);
        m.SetItemIndex(c.Row);
        EXPECT_EQ(m.ItemIndex(), c.Row);
        EXPECT_EQ(m.SelStart(), c.SelStart) << "row " << c.Row;
        EXPECT_EQ(m.SelEnd(), c.SelEnd) << "row " << c.Row;
    }
}

TEST(ScriptListModel, ShiftRangesWidenAtTheShallowestDepth)
{
    struct {
        int Anchor, Cursor;
        int SelStart, SelEnd;
    } cases[] = {
        {0, 2, 0, 11},    // two commands, the second a whole block
        {3, 5, 3, 7},     // depth 1 is the shallowest: its commands, the second a whole block
        {12, 13, 12, 12}, // the end row never joins a selection
        {13, 12, 12, 12}, {9, 13, 12, 12},
        {5, 6, 5, 6}, // a command and the placeholder closing its body
        {0, 13, 0, 12},
    };
    for (const auto& c : cases) {
        TScriptListModel m = listOf(kRows);
        m.SetItemIndex(c.Anchor);
        m.SetItemIndex(c.Cursor, true);
        EXPECT_EQ(m.Anchor(), c.Anchor);
        EXPECT_EQ(m.SelStart(), c.SelStart) << c.Anchor << ".." << c.Cursor;
        EXPECT_EQ(m.SelEnd(), c.SelEnd) << c.Anchor << ".." << c.Cursor;
    }
}

TEST(ScriptListModel, BrokenRowsAreTopLevelCommands)
{
    const std::vector<std::string> rows = {"<>Condición:Interruptor[0005]",
                                           "  <>Esperar:1.0seg",
                                           kBrokenLineText,
                                           "  <>",
                                           ":FIN",
                                           "<>"};
    TScriptListModel m = listOf(rows);
    m.SetItemIndex(2);
    EXPECT_EQ(m.SelStart(), 2);
    EXPECT_EQ(m.SelEnd(), 4); // up to the next command at depth 0
    // The header's block ends at the broken row, a command at its depth.
    m.SetItemIndex(0);
    EXPECT_EQ(m.SelEnd(), 1);
}

TEST(ScriptListModel, ARangeWhoseOnlyCommandIsTheEndRowSelectsNothing)
{
    TScriptListModel m = listOf({"<>Condición:Interruptor[0005]", "  <>", ":FIN", "<>"});
    m.SetItemIndex(3);
    m.SetItemIndex(2, true);
    EXPECT_EQ(m.ItemIndex(), 2);
    EXPECT_EQ(m.SelStart(), -1);
    EXPECT_EQ(m.SelEnd(), -1);
}

TEST(ScriptListModel, KeysMoveBetweenCommandRows)
{
    struct {
        int From;
        TListKey Key;
        int To;
    } cases[] = {
        {0, TListKey::Down, 2},   {2, TListKey::Down, 3}, {6, TListKey::Down, 8},
        {9, TListKey::Down, 10},  {9, TListKey::Up, 8},   {0, TListKey::Up, 0},
        {13, TListKey::Down, 13}, {7, TListKey::Home, 0}, {2, TListKey::End, 13},
    };
    for (const auto& c : cases) {
        TScriptListModel m = listOf(kRows);
        m.SetItemIndex(c.From);
        m.Key(c.Key);
        EXPECT_EQ(m.ItemIndex(), c.To) << "from " << c.From << " key " << int(c.Key);
    }
}

TEST(ScriptListModel, ShiftKeysExtendFromTheAnchor)
{
    TScriptListModel m = listOf(kRows);
    m.SetItemIndex(5);
    m.Key(TListKey::Down, true); // onto the placeholder closing the body
    EXPECT_EQ(m.SelStart(), 5);
    EXPECT_EQ(m.SelEnd(), 6);
    // Out of the body: the range's shallowest depth is 1, and the only command of that depth
    // inside it is the placeholder of the outer body (the nested header lies above the range).
    m.Key(TListKey::Down, true);
    EXPECT_EQ(m.ItemIndex(), 8);
    EXPECT_EQ(m.SelStart(), 8);
    EXPECT_EQ(m.SelEnd(), 8);
    m.Key(TListKey::Up); // without Shift the anchor follows
    EXPECT_EQ(m.ItemIndex(), 6);
    EXPECT_EQ(m.SelStart(), 6);
    EXPECT_EQ(m.SelEnd(), 6);
}

// 60 rows: commands on even rows, labels on odd ones.
std::vector<std::string> alternating(int n)
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(i % 2 ? ":Etiqueta" : "<>Esperar:1.0seg");
    rows.back() = "<>";
    return rows;
}

TEST(ScriptListModel, PageKeysMoveHalfAPageThenToTheNextCommandBeyond)
{
    struct {
        int Visible, From;
        TListKey Key;
        int To;
    } cases[] = {
        {20, 0, TListKey::PageDown, 12}, // 10 rows down is a command; on strictly beyond it
        {20, 2, TListKey::PageDown, 14},
        {21, 1, TListKey::PageDown, 12}, // half of 21 rounds down to 10: row 11, then 12
        {20, 40, TListKey::PageUp, 28},
        {20, 4, TListKey::PageUp, 0},     // clamped to row 0, no command above it
        {20, 55, TListKey::PageDown, 59}, // clamped to the last row
        {20, 50, TListKey::PageDown, 59}, // row 60 does not exist: onto the last row
    };
    for (const auto& c : cases) {
        TScriptListModel m = listOf(alternating(60), c.Visible);
        m.SetItemIndex(c.From);
        m.Key(c.Key);
        EXPECT_EQ(m.ItemIndex(), c.To) << "from " << c.From;
    }
}

TEST(ScriptListModel, SelectAllStopsBeforeTheEndRow)
{
    TScriptListModel m = listOf(kRows);
    m.SetItemIndex(9);
    m.SelectAll();
    EXPECT_EQ(m.SelStart(), 0);
    EXPECT_EQ(m.SelEnd(), 12);
    EXPECT_EQ(m.Anchor(), 0);
    EXPECT_EQ(m.ItemIndex(), 9);

    TScriptListModel single = listOf({"<>"});
    single.SelectAll();
    EXPECT_EQ(single.SelStart(), 0);
    EXPECT_EQ(single.SelEnd(), 0);
}

TEST(ScriptListModel, ScrollingFollowsTheCursorAndStaysInRange)
{
    TScriptListModel m = listOf(alternating(60), 10);
    EXPECT_TRUE(m.Scrollable());
    m.SetItemIndex(30);
    EXPECT_EQ(m.TopIndex(), 21); // the cursor becomes the last whole row
    m.SetItemIndex(4);
    EXPECT_EQ(m.TopIndex(), 4); // ... or the top row
    m.SetTopIndex(500);
    EXPECT_EQ(m.TopIndex(), 50);
    m.SetTopIndex(-3);
    EXPECT_EQ(m.TopIndex(), 0);
    EXPECT_EQ(m.ItemIndex(), 4); // scrolling leaves the cursor alone
    EXPECT_EQ(m.RowAt(35, 16), 2);
    EXPECT_EQ(m.RowAt(-1, 16), -1);

    TScriptListModel fits = listOf(kRows, 20);
    EXPECT_FALSE(fits.Scrollable());
    fits.SetTopIndex(5);
    EXPECT_EQ(fits.TopIndex(), 0);
    EXPECT_EQ(fits.RowAt(20 * 16, 16), -1); // below the last row
}

TEST(ScriptListModel, AutoScrollTakesTheCursorAlong)
{
    const int h = 16;
    TScriptListModel m = listOf(alternating(60), 10);
    m.SetTopIndex(20);
    m.SetItemIndex(24);
    m.AutoScroll(-5, h, false);
    EXPECT_EQ(m.TopIndex(), 19);
    EXPECT_EQ(m.ItemIndex(), 19);
    m.AutoScroll(-40, h, false);
    EXPECT_EQ(m.TopIndex(), 17);
    m.AutoScroll(9 * h + 3, h, false); // on the last whole row
    EXPECT_EQ(m.TopIndex(), 18);
    EXPECT_EQ(m.ItemIndex(), 27);
    m.AutoScroll(12 * h, h, false); // well below it
    EXPECT_EQ(m.TopIndex(), 20);
    EXPECT_EQ(m.ItemIndex(), 29);
    m.AutoScroll(4 * h, h, false); // inside: nothing
    EXPECT_EQ(m.TopIndex(), 20);

    // Dragging with Shift keeps the anchor and extends the selection.
    m.SetItemIndex(28);
    m.AutoScroll(12 * h, h, true);
    EXPECT_EQ(m.Anchor(), 28);
    EXPECT_EQ(m.SelStart(), 28);
    EXPECT_EQ(m.SelEnd(), 31);
}

TEST(ScriptListModel, RowChangesRecomputeTheSelection)
{
    TScriptListModel m = listOf(kRows);
    m.SetItemIndex(12);
    m.DeleteRows(12, 1);
    EXPECT_EQ(m.ItemIndex(), 12); // now the end row
    EXPECT_EQ(m.SelStart(), 12);
    EXPECT_EQ(m.SelEnd(), 12);
    m.DeleteRows(0, 20);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.ItemIndex(), -1);
    EXPECT_FALSE(m.HasSelection());
    m.Key(TListKey::Down);
    m.AutoScroll(-50, 16, false);
    EXPECT_EQ(m.ItemIndex(), -1);
}

TEST(ScriptListModel, RefillKeepsThePlaceOnlyForTheSameLineCount)
{
    TScriptListModel m = listOf(alternating(60), 10);
    m.SetItemIndex(40);
    const int top = m.TopIndex();
    // Same count, another structure: the old selection must not survive as half a block.
    std::vector<std::string> other = alternating(60);
    other[40] = ":Etiqueta";
    other[41] = "<>Esperar:1.0seg";
    m.Refill(other);
    EXPECT_EQ(m.ItemIndex(), 40);
    EXPECT_EQ(m.TopIndex(), top);
    EXPECT_FALSE(m.HasSelection());
    EXPECT_EQ(m.Text(41), "<>Esperar:1.0seg");

    m.Refill(kRows);
    EXPECT_EQ(m.ItemIndex(), 0);
    EXPECT_EQ(m.TopIndex(), 0);
    EXPECT_EQ(m.SelEnd(), 1);
}

} // namespace
