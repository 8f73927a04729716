// The undo history of map edits and the event position map with its cell drawing.
#include "EventMap.h"
#include "GR_CharSet.h"
#include "GR_ChipSet.h"
#include "LD_MapTree.h"
#include "MapEditTestKit.h"
#include "MapPaint.h"
#include "MapUndo.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// A map whose lower cell (x, y) holds 5000 + (x + 3y) % 144 and whose upper layer is empty.
void makePattern(TVudMap& map, int w, int h)
{
    map.Clear();
    map.Resize(w, h);
    std::vector<std::uint16_t> cells(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cells[std::size_t(x + y * w)] = std::uint16_t(5000 + (x + 3 * y) % 144);
    map.WriteCells(0, 0, 0, w, h, cells.data());
    map.Modified = false;
}

// One recorded edit: the cells of `rect` on `layer` take `value`.
void edit(TMapUndoHistory& history, TVudMap& map, TCellRect rect, int layer, int value)
{
    history.Begin(map, "Lápiz");
    for (int y = rect.Y; y < rect.Y + rect.H; ++y)
        for (int x = rect.X; x < rect.X + rect.W; ++x)
            map.SetCell(layer, x, y, std::uint16_t(value));
    history.Commit();
}

TEST(MapUndoHistory, UndoesAndRedoesEveryStepInOrder)
{
    TVudMap map;
    makePattern(map, 30, 20);
    TMapUndoHistory history;
    std::vector<std::vector<std::uint8_t>> states{map.SaveToFileBytes()};
    // 150 steps, more than the old three-level ring and more than the kept minimum.
    for (int i = 0; i < 150; ++i) {
        edit(history, map, {i % 27, i % 17, 1 + i % 4, 1 + i % 3}, i % 2,
             (i % 2 ? 10001 : 5001) + i % 100);
        states.push_back(map.SaveToFileBytes());
    }
    EXPECT_EQ(history.UndoCount(), 150);
    EXPECT_EQ(history.UndoText(), "Lápiz");
    for (int i = 149; i >= 0; --i) {
        ASSERT_TRUE(history.Undo());
        ASSERT_EQ(map.SaveToFileBytes(), states[std::size_t(i)]) << i;
    }
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(history.RedoCount(), 150);
    for (int i = 1; i <= 150; ++i) {
        ASSERT_TRUE(history.Redo());
        ASSERT_EQ(map.SaveToFileBytes(), states[std::size_t(i)]) << i;
    }
    EXPECT_FALSE(history.Redo());

    // A new edit after undoing drops what could have been redone.
    history.Undo(), history.Undo();
    edit(history, map, {0, 0, 2, 2}, 0, 5100);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoCount(), 149);
}

TEST(MapUndoHistory, EditsThatChangeNothingAreNoSteps)
{
    TVudMap map;
    makePattern(map, 10, 10);
    TMapUndoHistory history;
    edit(history, map, {0, 0, 3, 3}, 1, 10000); // the upper layer is empty already
    const auto old = std::uint16_t(map.LowerLayer().Get(4, 4));
    history.Begin(map, "Lápiz");
    map.SetCell(0, 4, 4, 5100);
    map.SetCell(0, 4, 4, old); // back to what it was
    history.Commit();
    EXPECT_EQ(history.UndoCount(), 0);
    // An aborted recording puts the cells back and keeps nothing.
    const auto before = map.SaveToFileBytes();
    history.Begin(map, "Rectángulo");
    map.SetCell(0, 1, 1, 5100);
    map.SetCell(1, 2, 2, 10005);
    history.Abort();
    EXPECT_EQ(map.SaveToFileBytes(), before);
    EXPECT_EQ(history.UndoCount(), 0);
}

TEST(MapUndoHistory, KeepsAtLeastTheMinimumAndDropsTheOldestBeyondTheLimit)
{
    TVudMap map;
    makePattern(map, 40, 40);
    TMapUndoHistory history;
    for (int i = 0; i < TMapUndoHistory::MaxSteps + 5; ++i)
        edit(history, map, {i % 40, 0, 1, 1}, 1, 10001 + i / 40 % 2);
    EXPECT_EQ(history.UndoCount(), TMapUndoHistory::MaxSteps);
    EXPECT_GE(TMapUndoHistory::MaxSteps, TMapUndoHistory::MinSteps);

    // Big steps: past the memory budget only the minimum stays.
    TVudMap big;
    makePattern(big, 999, 999);
    TMapUndoHistory bigHistory;
    for (int i = 0; i < TMapUndoHistory::MinSteps + 20; ++i)
        edit(bigHistory, big, {0, 0, 999, 120}, 1, 10001 + i % 2);
    EXPECT_EQ(bigHistory.UndoCount(), TMapUndoHistory::MinSteps);
}

TEST(MapUndoHistory, AResizeKeepsTheCellsThatFellOff)
{
    TVudMap map;
    makePattern(map, 12, 9);
    map.SetCell(1, 11, 8, 10007);
    const auto before = map.SaveToFileBytes();
    TMapUndoHistory history;
    history.Begin(map, "Propiedades del mapa");
    map.Resize(5, 4);
    history.Commit();
    EXPECT_EQ(map.Width, 5);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(map.SaveToFileBytes(), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(map.Height, 4);
    EXPECT_EQ(map.LowerLayer().Cells.size(), 20u);
    // Growing back makes empty cells; undoing that shrinks again.
    history.Begin(map, "Propiedades del mapa");
    map.Resize(8, 8);
    history.Commit();
    EXPECT_EQ(map.UpperLayer().Get(7, 7), 10000);
    history.Undo();
    EXPECT_EQ(map.Width, 5);
    history.Undo();
    EXPECT_EQ(map.SaveToFileBytes(), before);
}

TEST(MapUndoHistory, UndoReportsTheChangedRowsOnly)
{
    TVudMap map;
    makePattern(map, 20, 20);
    TMapUndoHistory history;
    history.Begin(map, "Lápiz");
    map.SetCell(0, 3, 4, 5100), map.SetCell(0, 4, 4, 5100), map.SetCell(0, 5, 4, 5100);
    map.SetCell(0, 9, 4, 5100), map.SetCell(1, 2, 15, 10003);
    history.Commit();
    std::vector<TCellRect> reported;
    map.OnCellsChanged = [&](int x, int y, int w, int h) { reported.push_back({x, y, w, h}); };
    history.Undo();
    const std::vector<TCellRect> expected{{3, 4, 3, 1}, {9, 4, 1, 1}, {2, 15, 1, 1}};
    EXPECT_EQ(reported, expected);
    reported.clear();
    history.Redo();
    EXPECT_EQ(reported, expected);
}

TEST(MapUndoHistory, AReloadedMapForgetsItsSteps)
{
    TVudMap map;
    makePattern(map, 10, 10);
    TMapUndoHistory history;
    int changes = 0;
    history.OnChanged = [&] { ++changes; };
    edit(history, map, {1, 1, 1, 1}, 0, 5100);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(history.CanUndo());
    // Saving is no reload: the steps stay.
    map.SaveToFileBytes();
    EXPECT_TRUE(history.CanUndo());
    makePattern(map, 10, 10);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(map.LowerLayer().Get(1, 1), 5004);
}

// Undo memory: a long session of pen strokes on the largest map stays small, and a fill of a
// whole layer of it comes back exactly.
TEST(MapUndoHistory, PenStrokesOnTheLargestMapUseLittleMemory)
{
    TVudMap map;
    makePattern(map, 999, 999);
    TMapPaintEngine e(map);
    e.Reload();
    e.Layer = emUpper;
    e.Brush().SetSingle(10005);
    for (int s = 0; s < 100; ++s) {
        // 200 cells per stroke: a line of 200 steps across the map.
        const int y = 3 + s * 9, x = 10 + s * 3;
        e.BeginStroke(mtPen, x, y, x, y);
        e.MoveStroke(x + 199, y, x + 199, y);
        e.EndStroke();
    }
    ASSERT_EQ(e.History().UndoCount(), 100);
    const std::size_t bytes = e.History().MemoryBytes();
    std::printf("undo history of 100 strokes of 200 cells on 999 x 999: %zu bytes\n", bytes);
    EXPECT_LT(bytes, std::size_t(10) << 20);
}

TEST(MapUndoHistory, AFillOfTheLargestLayerUndoesExactly)
{
    TVudMap map;
    makePattern(map, 999, 999);
    // The empty upper layer is one region: the fill changes every cell of it.
    const auto before = map.SaveToFileBytes();
    TMapPaintEngine e(map);
    e.Reload();
    e.Layer = emUpper;
    e.Brush().SetSingle(10020);
    e.BeginStroke(mtFill, 0, 0, 0, 0);
    e.EndStroke();
    EXPECT_EQ(map.UpperLayer().Get(998, 998), 10020);
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(map.SaveToFileBytes(), before);
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(map.UpperLayer().Get(0, 998), 10020);
    // The lower layer flooded with water from a corner of a one-kind layer.
    TVudMap sea;
    sea.Clear();
    sea.Resize(999, 999);
    sea.FillLayer(0, 5000);
    const auto dry = sea.SaveToFileBytes();
    TMapPaintEngine w(sea);
    w.Reload();
    w.Brush().SetSingle(49); // water A, shaped where it lies
    w.BeginStroke(mtFill, 0, 0, 0, 0);
    w.EndStroke();
    EXPECT_NE(sea.SaveToFileBytes(), dry);
    ASSERT_TRUE(w.Undo());
    EXPECT_EQ(sea.SaveToFileBytes(), dry);
}

class EventMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Map.Clear(); // 20 × 15
        Tree.ActiveMapID = 3;
    }
    TVudEventItem* addEvent(int id, int x, int y)
    {
        TVudEventItem* e = Map.Events.Obtain(id);
        e->X = x, e->Y = y;
        return e;
    }
    TVudMap Map;
    TVudMapTree Tree;
    TVudEventMap Events;
};

TEST_F(EventMapTest, EventsAndStartPositionsOnTheGrid)
{
    addEvent(1, 2, 2);
    addEvent(2, 2, 2); // later in the event order wins the cell
    addEvent(3, 5, 5);
    addEvent(4, 20, 3); // outside: ignored
    addEvent(5, -1, 0);
    Tree.StartPosition.Set(TVudMapStartPosition::spParty, 3, 5, 5); // over event 3
    Tree.StartPosition.Set(TVudMapStartPosition::spShip, 3, 0, 14);
    Tree.StartPosition.Set(TVudMapStartPosition::spBoat, 7, 1, 1);     // another map
    Tree.StartPosition.Set(TVudMapStartPosition::spAirship, 3, 20, 0); // outside
    Events.BuildEventMap(&Tree, &Map);
    EXPECT_EQ(Events.EventAt(2, 2), 2);
    EXPECT_EQ(Events.EventAt(5, 5), 60001);
    EXPECT_EQ(Events.EventAt(0, 14), 60003);
    EXPECT_EQ(Events.EventAt(1, 1), 0);
    EXPECT_EQ(Events.EventAt(19, 0), 0);
    EXPECT_EQ(Events.EventAt(-1, 0), -1);
    EXPECT_EQ(Events.EventAt(20, 0), -1);
    EXPECT_EQ(Events.EventAt(0, 15), -1);
    Events.BuildEventMap(&Tree, nullptr);
    EXPECT_EQ(Events.EventAt(0, 0), -1);
}

// Whether any pixel of the cell changed from black.
bool drewSomething(const TVireoBoard& board, int x, int y, int size)
{
    for (int j = y; j < y + size; ++j)
        for (int i = x; i < x + size; ++i)
            if (board.ScanLine(j)[i] != 0)
                return true;
    return false;
}

TEST_F(EventMapTest, DrawingEventCells)
{
    TVudChipSetGraphic chips;
    chips.Sheet().LoadFromBitmap(MakeTestChipSet());
    chips.ComputeProperties();
    TVudCharSetGraphic chars;
    TVudEventItem* withTile = addEvent(1, 0, 0);
    withTile->Pages.At(0)->CharSetIndex = 1; // upper tile 1: a tree on transparent ground
    addEvent(2, 1, 0)->Pages.At(0)->CharSetName = "NoCargado";
    Events.BuildEventMap(&Tree, &Map);
    Events.SetGraphics(&chips, &chars);
    TVireoBoard board;
    board.SetSize(64, 64);
    // At cell size 8 events are icons even without the marker flag; 60001..60004 always are.
    Events.DrawEventCell(board, 0, 0, 1, false, 8);
    EXPECT_TRUE(drewSomething(board, 0, 0, 8));
    Events.DrawEventCell(board, 8, 0, 60004, false, 4);
    EXPECT_TRUE(drewSomething(board, 8, 0, 4));
    Events.DrawEventCell(board, 16, 0, 1, false, 12); // no strip for other sizes
    EXPECT_FALSE(drewSomething(board, 16, 0, 12));
    // Marker icons are half transparent: over black they come out darker than opaque ones.
    board.Clear();
    Events.DrawEventCell(board, 0, 0, 1, true, 16);
    Events.DrawEventCell(board, 16, 0, 1, false, 8);
    Events.DrawEventCell(board, 32, 0, 1, true, 8);
    EXPECT_LT(board.ScanLine(4)[36] >> 11, board.ScanLine(4)[20] >> 11);
    // A picture: white box, then the tile over the tile set's colour 0 at 16 pixels.
    board.Clear();
    Events.DrawEventCell(board, 0, 16, 1, false, 16);
    EXPECT_EQ(board.ScanLine(17)[1], 0xFFFF); // the box's corner
    EXPECT_EQ(board.ScanLine(16)[0], 0);      // outside the box
    EXPECT_EQ(board.ScanLine(18)[2],
              chips.Sheet().ColorTable[0]); // tile set colour 0 around the tree
    // A character not in the cache: only the box.
    Events.DrawEventCell(board, 32, 32, 2, false, 32);
    EXPECT_EQ(board.ScanLine(36)[36], 0xFFFF);
    EXPECT_EQ(board.ScanLine(45)[45], 0xFFFF);
    EXPECT_EQ(board.ScanLine(35)[35], 0);
}

} // namespace
