// The animation page's editing rules without widgets: snapping, shifts, hit tests, slots, frames,
// the frame tools and the playback schedule.
#include <gtest/gtest.h>

#include "AnimationEdit.h"
#include "LD_Animation.h"

namespace AE = AnimationEdit;

namespace {

// Appends a cell to the given frame, which must already exist, with the given position and zoom
// (100 by default). It returns the cell so a test can set further fields such as Visible.
TVudAnimationCellItem* addCell(TVudAnimationItem& a, int frame, int x, int y, int zoom = 100)
{
    TVudAnimationCellItem* c = a.Frames.At(frame)->Cells.Append();
    c->X = x, c->Y = y, c->Zoom = zoom;
    return c;
}

// Each frame's cells as "x,y" (empty slots as "-"), frames separated by "|".
std::string layout(const TVudAnimationItem& a)
{
    // Visible is tested rather than the count, so a slot with Visible 0 keeps its place as "-".
    // For example, a hidden cell in the first frame and a cell at (0, 30) in the second give
    // "-|0,30".
    std::string out;
    for (int f = 0; f < a.FrameCount(); ++f) {
        if (f)
            out += "|";
        const TVudAnimationCell& cells = a.Frames.At(f)->Cells;
        for (int i = 0; i < cells.Count(); ++i) {
            if (i)
                out += " ";
            const TVudAnimationCellItem& c = *cells.At(i);
            out += c.Visible ? std::to_string(c.X) + "," + std::to_string(c.Y) : "-";
        }
    }
    return out;
}

TEST(AnimationEdit, SnappingRoundsHalfStepsTowardMinusInfinity)
{
    struct Case {
        int value, step, snapped;
    };
    const Case cases[] = {{13, 8, 16}, {12, 8, 8},    {11, 8, 8},     {4, 8, 0},
                          {5, 8, 8},   {-13, 8, -16}, {-12, 8, -16},  {-11, 8, -8},
                          {-4, 8, -8}, {-3, 8, 0},    {0, 8, 0},      {7, 1, 7},
                          {-7, 1, -7}, {330, 8, 320}, {-325, 8, -320}};
    // Each value goes to the nearest multiple of step, and exact halves go down: 13 / 8 = 1.625 →
    // 2 → 16, 12 / 8 = 1.5 → 1 → 8, −12 / 8 = −1.5 → −2 → −16, and −4 / 8 = −0.5 → −1 → −8. With
    // step 1, values pass through unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(AE::SnapCoordinate(c.value, c.step), c.snapped) << c.value << " step " << c.step;
    // Exact halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and negatives behave the same
    // way.
    EXPECT_EQ(AE::RoundHalfEven(2.5), 2);
    EXPECT_EQ(AE::RoundHalfEven(3.5), 4);
    EXPECT_EQ(AE::RoundHalfEven(-2.5), -2);
}

TEST(AnimationEdit, ScopeAndReferenceShiftsKeepCellsByTheEnemy)
{
    struct Case {
        int scope, position, newScope, newPosition, h, shift;
    };
    const Case cases[] = {
        {0, 2, 1, 2, 100, 50},                         // "Pie" → "Total": down by half the enemy
        {1, 2, 0, 2, 100, -50},                        // and back
        {0, 0, 1, 0, 100, -50},                        // "Cabeza" → "Total"
        {0, 1, 1, 1, 100, 0},                          // "Centro" is the middle already
        {0, 0, 0, 2, 100, -100}, {0, 2, 0, 1, 75, 37}, // truncated toward zero
        {0, 0, 0, 1, 75, -37},
    };
    // The shift follows the move of the reference point as a share of the enemy height h. Head to
    // foot is the whole height, so 100 gives −100; a move to or from the centre is half, and 75 /
    // 2 = 37.5 truncates to 37.
    for (const Case& c : cases)
        EXPECT_EQ(AE::ScopeShift(c.scope, c.position, c.newScope, c.newPosition, c.h), c.shift)
            << c.scope << c.position << "→" << c.newScope << c.newPosition;
    TVudAnimationItem a;
    a.SetFrameCount(2);
    addCell(a, 0, 5, 10)->Visible = 0;
    addCell(a, 1, 0, -20);
    // Every slot of every frame moves by the shift, hidden or not: −20 + 50 = 30 and 10 + 50 = 60.
    AE::ShiftAllCells(a, 50);
    EXPECT_EQ(layout(a), "-|0,30");
    EXPECT_EQ(a.Frames.At(0)->Cells.At(0)->Y, 60) << "empty slots move too";
}

TEST(AnimationEdit, HitTestFindsTheTopmostUsedCellAndCtrlTheOneBelow)
{
    TVudAnimationItem a;
    addCell(a, 0, 0, 0);               // slot 1, 96 × 96 around the origin
    addCell(a, 0, 20, 0, 50);          // slot 2, 48 × 48: [-4, 44)
    addCell(a, 0, 10, 0)->Visible = 0; // slot 3, empty: never hit
    const TVudAnimationCell& cells = a.Frames.At(0)->Cells;
    // The later slot is on top, so (10, 0), inside slot 1's [−4, 44) and slot 0's [−48, 48), gives
    // 1, and with Ctrl (true) it gives the next hit below, 0.
    EXPECT_EQ(AE::HitTestCell(cells, 10, 0, false), 1);
    EXPECT_EQ(AE::HitTestCell(cells, 10, 0, true), 0);
    EXPECT_EQ(AE::HitTestCell(cells, -40, 0, false), 0);
    EXPECT_EQ(AE::HitTestCell(cells, -40, 0, true), 0) << "no second hit: the first";
    EXPECT_EQ(AE::HitTestCell(cells, 47, 0, false), 0);
    EXPECT_EQ(AE::HitTestCell(cells, 48, 0, false), -1) << "the right edge is outside";
    // The 96-pixel cell is scaled by the zoom: at 50 it is 48 wide, centred on x 20, from 20 − 24
    // to 20 + 24.
    const AE::TCellRect r = AE::CellRect(*cells.At(1));
    EXPECT_EQ(r.Left, -4);
    EXPECT_EQ(r.Right, 44);
}

TEST(AnimationEdit, SlotsFillGapsDeleteTrimAndPrioritiesSwap)
{
    TVudAnimationItem a;
    TVudAnimationCell& cells = a.Frames.At(0)->Cells;
    for (int i = 0; i < 3; ++i)
        addCell(a, 0, i, 0);
    // Deleting leaves an empty slot so later slots keep their index, and the returned index is the
    // next slot, here 2.
    EXPECT_EQ(AE::DeleteCell(cells, 1), 2) << "deleting cell 2 of 3 selects slot 3";
    EXPECT_EQ(layout(a).substr(0, 7), "0,0 - 2");
    EXPECT_EQ(AE::DeleteCell(cells, 2), 0) << "trailing empty slots go";
    EXPECT_EQ(cells.Count(), 1);
    EXPECT_EQ(AE::AddCell(cells), 1);
    cells.At(1)->X = 7;
    // Raising swaps with the slot above even when that slot is empty, which leaves slot 1 empty;
    // the returned index follows the cell.
    EXPECT_EQ(AE::RaisePriority(cells, 1), 2);
    EXPECT_EQ(layout(a).substr(0, 9), "0,0 - 7,0");
    EXPECT_EQ(AE::LowerPriority(cells, 2), 1);
    EXPECT_EQ(cells.Count(), 2) << "the trailing empty slot is dropped";
    // Lowering from slot 1 to slot 0 swaps the two cells, so the cell with X 7 now comes first.
    EXPECT_EQ(AE::LowerPriority(cells, 1), 0);
    EXPECT_EQ(cells.At(0)->X, 7);
    // Once the frame holds MaxCells slots, adding fails until one of them is emptied again.
    while (cells.Count() < AE::MaxCells)
        addCell(a, 0, 0, 0);
    EXPECT_FALSE(AE::CanAddCell(cells));
    EXPECT_EQ(AE::AddCell(cells), -1);
    cells.At(4)->Visible = 0;
    EXPECT_TRUE(AE::CanAddCell(cells));
    EXPECT_EQ(AE::AddCell(cells), 4) << "the empty slot is reused";
    EXPECT_EQ(AE::RaisePriority(cells, 7), 7) << "the eighth slot cannot rise";
}

TEST(AnimationEdit, PastedCellsStepAsideFromEqualOnes)
{
    TVudAnimationItem a;
    TVudAnimationCell& cells = a.Frames.At(0)->Cells;
    addCell(a, 0, 16, 8);
    addCell(a, 0, 24, 16);
    addCell(a, 0, 32, 24, 50); // another zoom: no clash
    int x = 15, y = 9;
    // (15, 9) snaps to (16, 8), where a zoom-100 cell already sits, so the place steps by 8 on
    // both axes to (24, 16), taken too. It then reaches (32, 24), where only a zoom-50 cell is.
    AE::PastePlace(cells, -1, 100, x, y, 8);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 24);
}

TEST(AnimationEdit, DraggingStepsTowardThePointerAndSnaps)
{
    TVudAnimationCellItem cell;
    int lastX = 0, lastY = 0;
    // The pointer offset from the grab point is snapped, 13 → 16 and 3 → 0, and the cell moves by
    // the difference from lastX/lastY, which then hold the snapped offset. The next call's −13 →
    // −16 therefore moves the cell by −32.
    AE::TDragMove m = AE::DragCell(cell, lastX, lastY, 13, 3, 8);
    EXPECT_EQ(cell.X, 16);
    EXPECT_EQ(cell.Y, 0) << "three pixels are less than half a step";
    EXPECT_EQ(m.Dx, 16);
    EXPECT_EQ(lastX, 16);
    m = AE::DragCell(cell, lastX, lastY, -13, -13, 8);
    EXPECT_EQ(cell.X, -16);
    EXPECT_EQ(cell.Y, -16);
    TVudAnimationCellItem edge;
    edge.X = 318;
    lastX = 0;
    // With step 1 nothing snaps, so 318 + 50 = 368 is clamped to 320.
    AE::DragCell(edge, lastX, lastY, 50, 0, 1);
    EXPECT_EQ(edge.X, 320) << "kept within reach";
}

TEST(AnimationEdit, InsertingAndDeletingFramesMovesTheTimeline)
{
    TVudAnimationItem a;
    a.SetFrameCount(10);
    for (int f = 0; f < 10; ++f)
        addCell(a, f, f, 0);
    for (int frame : {3, 4, 5})
        a.Timings.Append()->Frame = frame;
    // Index 3 is copied into a new index 4. Timing entries on frame 4 or later, counted from 1,
    // move up by one, while the entry on frame 3 stays.
    ASSERT_TRUE(AE::InsertFrame(a, 3)); // at frame 4
    EXPECT_EQ(a.FrameCount(), 11);
    EXPECT_EQ(layout(a), "0,0|1,0|2,0|3,0|3,0|4,0|5,0|6,0|7,0|8,0|9,0");
    EXPECT_EQ(a.Timings.At(0)->Frame, 3);
    EXPECT_EQ(a.Timings.At(1)->Frame, 5);
    EXPECT_EQ(a.Timings.At(2)->Frame, 6);
    // Deleting frame 5 moves later entries down, 6 → 5, and leaves entries of the deleted frame on
    // 5.
    ASSERT_TRUE(AE::DeleteFrame(a, 4)); // frame 5 again
    EXPECT_EQ(layout(a), "0,0|1,0|2,0|3,0|4,0|5,0|6,0|7,0|8,0|9,0");
    EXPECT_EQ(a.Timings.At(1)->Frame, 5) << "an entry of the deleted frame stays on its number";
    EXPECT_EQ(a.Timings.At(2)->Frame, 5);
    // At 99 frames insertion is refused, and with a single frame deletion is refused; both return
    // false.
    a.SetFrameCount(99);
    EXPECT_FALSE(AE::InsertFrame(a, 0));
    a.SetFrameCount(1);
    EXPECT_FALSE(AE::DeleteFrame(a, 0));
}

TEST(AnimationEdit, FrameCopiesReadOverlappingRangesBeforeWriting)
{
    auto numbered = [] {
        TVudAnimationItem a;
        a.SetFrameCount(10);
        for (int f = 0; f < 10; ++f)
            addCell(a, f, f + 1, 0);
        return a;
    };
    struct Case {
        int first, last, destination;
        const char* frames;
    };
    const Case cases[] = {
        {1, 3, 2, "1,0|1,0|2,0|3,0|5,0|6,0|7,0|8,0|9,0|10,0"},
        {3, 5, 1, "3,0|4,0|5,0|4,0|5,0|6,0|7,0|8,0|9,0|10,0"},
        {10, 8, 9,
         "1,0|2,0|3,0|4,0|5,0|6,0|7,0|8,0|8,0|9,0"}, // swapped range; 10 falls off the end
        {4, 4, 4, "1,0|2,0|3,0|4,0|5,0|6,0|7,0|8,0|9,0|10,0"},
    };
    // Frame numbers count from 1, and the whole source range is read first: copying frames 1–3
    // onto 2–4 gives 1, 1, 2, 3 rather than a run of 1s. A reversed range is reordered, and copies
    // that would land past frame 10 are dropped.
    for (const Case& c : cases) {
        TVudAnimationItem a = numbered();
        AE::CopyFrames(a, c.first, c.last, c.destination);
        EXPECT_EQ(layout(a), c.frames) << c.first << ".." << c.last << " → " << c.destination;
    }
    TVudAnimationItem a = numbered();
    // The range 9..2 is reordered to 2..9, and those frames lose all their slots, so they show as
    // empty text rather than "-".
    AE::ClearFrames(a, 9, 2);
    EXPECT_EQ(layout(a), "1,0|||||||||10,0");
}

TEST(AnimationEdit, InterpolationRoundsHalfToEvenAndNeedsBothEnds)
{
    TVudAnimationItem a;
    a.SetFrameCount(6);
    addCell(a, 0, 0, 0)->PatternIndex = 0;
    TVudAnimationCellItem* end = addCell(a, 4, 100, -10);
    end->PatternIndex = 5;
    end->Zoom = 200;
    end->Transparency = 5;
    addCell(a, 0, 0, 0); // slot 2 only at the start: skipped
    addCell(a, 2, 50, 50);
    addCell(a, 2, 77, 77); // slot 2 in between: left alone
    // From frame 1 to 5 (the swapped ends are put back in order), slot 1 goes from (0, 0) to (100,
    // −10) in four steps. Frame 2 therefore gets 25 and −2.5 → −2, and zoom 100 + 100 / 4 = 125.
    // Frame 6 lies outside the range and stays empty.
    AE::TInterpolation how;
    how.StartFrame = 5, how.EndFrame = 1; // swapped
    how.Pattern = false, how.Colours = false;
    AE::Interpolate(a, how);
    EXPECT_EQ(layout(a), "0,0 0,0|25,-2|50,-5 77,77|75,-8|100,-10|");
    EXPECT_EQ(a.Frames.At(1)->Cells.At(0)->Zoom, 125);
    EXPECT_EQ(a.Frames.At(2)->Cells.At(0)->PatternIndex, 0) << "\"Número\" not checked";
    EXPECT_EQ(a.Frames.At(4)->Cells.At(0)->X, 100) << "the end frame keeps its values";
    // −10 × 1 / 4 = −2.5 → −2 and × 3 / 4 = −7.5 → −8: halves to even.
    EXPECT_EQ(AE::InterpolatedValue(0, 5, 1, 2), 2);
    EXPECT_EQ(AE::InterpolatedValue(0, 7, 1, 2), 4);
    EXPECT_EQ(AE::InterpolatedValue(0, -5, 1, 2), -2);
    how.Pattern = how.Colours = true;
    AE::Interpolate(a, how);
    EXPECT_EQ(a.Frames.At(2)->Cells.At(0)->PatternIndex, 2) << "2.5 → 2";
    EXPECT_EQ(a.Frames.At(3)->Cells.At(0)->Transparency, 4) << "3.75 → 4";
}

TEST(AnimationEdit, SettingManyCellsTouchesOnlyMarkedUsedSlots)
{
    TVudAnimationItem a;
    a.SetFrameCount(3);
    addCell(a, 0, 0, 0);
    addCell(a, 0, 0, 0)->Visible = 0;
    addCell(a, 1, 0, 0);
    AE::TManyCells how;
    // Frames marks frames by index, here 0 and 2, and Cells marks slots. Frame 0 has a used slot 0
    // and an empty slot 1, frame 1 is unmarked and frame 2 has no slots, so only frame 0's slot 0
    // can change.
    how.Frames = {true, false, true};
    how.Cells[0] = how.Cells[1] = how.Cells[2] = true;
    AE::SetManyCells(a, how);
    EXPECT_EQ(a.Frames.At(0)->Cells.At(0)->Zoom, 100) << "no property checked: nothing changes";
    how.SetZoom = how.SetColours = true;
    how.Zoom = 300;
    how.Red = 0;
    AE::SetManyCells(a, how);
    EXPECT_EQ(a.Frames.At(0)->Cells.At(0)->Zoom, 300);
    EXPECT_EQ(a.Frames.At(0)->Cells.At(0)->Red, 0);
    EXPECT_EQ(a.Frames.At(0)->Cells.At(1)->Zoom, 100) << "empty slot";
    EXPECT_EQ(a.Frames.At(1)->Cells.At(0)->Zoom, 100) << "frame not marked";
    EXPECT_EQ(a.Frames.At(2)->Cells.Count(), 0) << "slots are not created";
}

TEST(AnimationEdit, PlaybackScheduleAndTimingTexts)
{
    // The three due times fit (n + 10) × 33: −10 → 0, 0 → 330 and 14 → 792. Five frames make 25
    // steps.
    EXPECT_EQ(AE::PlaybackSteps(5), 25);
    EXPECT_EQ(AE::PlaybackDue(-10), 0);
    EXPECT_EQ(AE::PlaybackDue(0), 330) << "frame 1 at the eleventh step";
    EXPECT_EQ(AE::PlaybackDue(14), 33 * 24);
    TVudAnimationTimingItem t;
    t.Frame = 7;
    t.Sound.Name = "(OFF)";
    t.FlashScope = 1;
    t.FlashRed = 3, t.FlashGreen = 14, t.FlashBlue = 31, t.FlashStrength = 9;
    // The frame number is padded to two digits, and a sound named "(OFF)" shows as no text. Flash
    // scopes 1 and 2 choose the two labels, and scope 0 shows nothing; each level is padded to two
    // digits.
    EXPECT_EQ(AE::TimingFrameText(t.Frame), " < 07 >");
    EXPECT_EQ(AE::TimingSoundText(t), "");
    EXPECT_EQ(AE::TimingFlashText(t), "Objeto (R03,G14,B31,V09)");
    t.FlashScope = 2;
    t.Sound.Name = "Explosi\xf3n";
    EXPECT_EQ(AE::TimingFlashText(t), "Pantalla (R03,G14,B31,V09)");
    EXPECT_EQ(AE::TimingSoundText(t), "Explosión");
    t.FlashScope = 0;
    EXPECT_EQ(AE::TimingFlashText(t), "");
}

} // namespace
