/*
 * Editing rules for battle animations that work directly on the animation, frame and cell objects.
 * Coordinates are snapped to a step and clamped to ±Reach. Within a frame, cells sit in slots
 * where a hidden cell counts as empty, and trailing empty slots are trimmed. The whole-animation
 * operations copy cell lists between frames, keep the 1-based timing frame numbers in step, and
 * set Dirty; the per-cell helpers do not. Playback times and timing list texts come from fixed
 * constants.
 */
#include "AnimationEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Cp1252.h"
#include "LD_Animation.h"

namespace AnimationEdit {

namespace {

// Division rounding toward minus infinity; C++ division truncates toward zero, so one is
// subtracted when there is a remainder and the signs differ: floorDiv(−18, 16) truncates to −1 and
// becomes −2.
int floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return int(q);
}

// Null for an out-of-range slot, so callers treat a bad index like an absent cell.
TVudAnimationCellItem* slotAt(TVudAnimationCell& cells, int slot)
{
    return slot >= 0 && slot < cells.Count() ? cells.At(slot) : nullptr;
}

void removeTrailingEmpty(TVudAnimationCell& cells)
{
    // Stops at the first visible slot from the end, so empty slots in the middle stay and later
    // slots keep their numbers.
    while (cells.Count() > 0 && !cells.At(cells.Count() - 1)->Visible)
        cells.Delete(cells.At(cells.Count() - 1)->ID);
}

// Only entries at or after fromFrame move; the numbers compared are the entries' own 1-based
// frames.
void renumberTimings(TVudAnimationItem& a, int fromFrame, int delta)
{
    for (int i = 0; i < a.Timings.Count(); ++i) {
        TVudAnimationTimingItem& t = *a.Timings.At(i);
        if (t.Frame >= fromFrame)
            t.Frame += delta;
    }
}

} // namespace

int SnapToStep(int value, int step)
{
    if (step <= 1)
        return value;
    // ceil((2v − step) / 2step): the nearest multiple, exact halves going down.
    const std::int64_t num = 2 * std::int64_t(value) - step, den = 2 * std::int64_t(step);
    // A ceiling computed as the negated floor of the negation. Step 8, value 5: num 2, den 16,
    // floorDiv(−2, 16) is −1, so 1 × 8 = 8; value 4 gives num 0 and so 0.
    return -floorDiv(-num, den) * step;
}

int SnapCoordinate(int value, int step)
{
    return std::clamp(SnapToStep(value, step), -Reach, Reach);
}

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

int ScopeShift(int oldScope, int oldPosition, int newScope, int newPosition, int h)
{
    // Example: with height 100, going from scope 1 to scope 0 at new position 0 shifts by 50, and
    // at new position 2 by −50.
    if (oldScope == 1 && newScope == 0)
        return (1 - newPosition) * h / 2;
    if (oldScope == 0 && newScope == 1)
        return (oldPosition - 1) * h / 2;
    if (oldScope == 0 && newScope == 0)
        return (oldPosition - newPosition) * h / 2;
    // Every other pair, including scope 1 to scope 1, leaves the cells in place.
    return 0;
}

void ShiftAllCells(TVudAnimationItem& animation, int dy)
{
    // A zero shift changes nothing and leaves Dirty as it was.
    if (dy == 0)
        return;
    for (int f = 0; f < animation.FrameCount(); ++f) {
        TVudAnimationCell& cells = animation.Frames.At(f)->Cells;
        for (int i = 0; i < cells.Count(); ++i)
            cells.At(i)->Y += dy;
    }
    animation.Dirty = true;
}

TCellRect CellRect(const TVudAnimationCellItem& cell)
{
    // Zoom is a percentage of 96 pixels: zoom 100 at X 10 gives left −38 and right 58; zoom 33
    // gives half 15.84, so X 10 spans −6 to 26.
    const double half = 48.0 * cell.Zoom / 100;
    return {RoundHalfEven(cell.X - half), RoundHalfEven(cell.Y - half),
            RoundHalfEven(cell.X + half), RoundHalfEven(cell.Y + half)};
}

int HitTestCell(const TVudAnimationCell& cells, int x, int y, bool second)
{
    int found = -1;
    // Later slots are searched first because they are drawn over earlier ones.
    for (int i = cells.Count() - 1; i >= 0; --i) {
        const TVudAnimationCellItem& c = *cells.At(i);
        if (!c.Visible)
            continue;
        const TCellRect r = CellRect(c);
        if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom)
            continue;
        // With slots 2 and 5 both under the point: without second the result is 5; with second, 5
        // is remembered and 2 is returned. If only 5 is hit, the loop ends and returns 5.
        if (found >= 0 || !second)
            return i;
        found = i;
    }
    return found;
}

bool CanAddCell(const TVudAnimationCell& cells)
{
    // Below eight slots a new one can always be appended; at eight, only a hidden slot can be
    // reused.
    if (cells.Count() < MaxCells)
        return true;
    for (int i = 0; i < cells.Count(); ++i)
        if (!cells.At(i)->Visible)
            return true;
    return false;
}

int AddCell(TVudAnimationCell& cells)
{
    // The lowest hidden slot is reused before the list grows.
    for (int i = 0; i < cells.Count(); ++i)
        if (!cells.At(i)->Visible) {
            cells.At(i)->Clear();
            return i;
        }
    if (cells.Count() >= MaxCells)
        return -1;
    cells.Append()->Clear();
    return cells.Count() - 1;
}

int DeleteCell(TVudAnimationCell& cells, int slot)
{
    // An out-of-range slot changes nothing, but trimming still runs.
    if (TVudAnimationCellItem* c = slotAt(cells, slot))
        c->Visible = 0;
    removeTrailingEmpty(cells);
    // Example: with slots 0–3 used, deleting 1 hides it and returns 3; deleting 3 when 0–2 are
    // hidden trims all four and returns −1.
    return cells.Count() - 1;
}

void SwapCells(TVudAnimationCellItem& a, TVudAnimationCellItem& b)
{
    // Contents are exchanged through a temporary, so the list items stay in their slots.
    TVudAnimationCellItem keep;
    keep.Assign(a);
    a.Assign(b);
    b.Assign(keep);
}

int RaisePriority(TVudAnimationCell& cells, int slot)
{
    // Slot 7 is already the highest of eight and stays.
    if (!slotAt(cells, slot) || slot >= MaxCells - 1)
        return slot;
    // The appended hidden slot gives the last cell a partner, so the cell moves to the new end and
    // leaves a hidden slot behind. Raising a lone cell in slot 0 yields hidden 0 and the cell in
    // 1; lowering it again swaps back and removes that hidden slot 1.
    if (slot == cells.Count() - 1)
        cells.Append()->Visible = 0;
    SwapCells(*cells.At(slot), *cells.At(slot + 1));
    return slot + 1;
}

int LowerPriority(TVudAnimationCell& cells, int slot)
{
    if (!slotAt(cells, slot) || slot < 1)
        return slot;
    SwapCells(*cells.At(slot), *cells.At(slot - 1));
    // Only one trailing hidden slot is removed, matching the one a raise may have added.
    if (!cells.At(cells.Count() - 1)->Visible)
        cells.Delete(cells.At(cells.Count() - 1)->ID);
    return slot - 1;
}

void PastePlace(const TVudAnimationCell& cells, int skipSlot, int zoom, int& x, int& y, int step)
{
    x = SnapCoordinate(x, step), y = SnapCoordinate(y, step);
    // Bounded: each round moves the point, and there are at most eight cells to meet.
    for (int round = 0; round <= MaxCells; ++round) {
        bool taken = false;
        // skipSlot lets a cell being placed ignore its own slot; a clash needs the same point and
        // the same zoom.
        for (int i = 0; i < cells.Count() && !taken; ++i) {
            const TVudAnimationCellItem& c = *cells.At(i);
            taken = i != skipSlot && c.Visible && c.X == x && c.Y == y && c.Zoom == zoom;
        }
        if (!taken)
            break;
        x = SnapCoordinate(x + 8, step), y = SnapCoordinate(y + 8, step);
    }
}

TDragMove DragCell(TVudAnimationCellItem& cell, int& lastX, int& lastY, int pointerX, int pointerY,
                   int step)
{
    const int oldX = cell.X, oldY = cell.Y;
    // More than half a step away: 2 × distance > step.
    while (2 * (std::int64_t(pointerX) - lastX) > step && cell.X < Reach)
        cell.X += step, lastX += step;
    // Upward stepping stops at Reach and downward stepping at −Reach; the snap that follows clamps
    // as well.
    while (2 * (std::int64_t(lastX) - pointerX) > step && cell.X >= -Reach + 1)
        cell.X -= step, lastX -= step;
    while (2 * (std::int64_t(pointerY) - lastY) > step && cell.Y < Reach)
        cell.Y += step, lastY += step;
    while (2 * (std::int64_t(lastY) - pointerY) > step && cell.Y >= -Reach + 1)
        cell.Y -= step, lastY -= step;
    cell.X = SnapCoordinate(cell.X, step);
    cell.Y = SnapCoordinate(cell.Y, step);
    // Measured after snapping, so the change is zero while the pointer stays within half a step.
    return {cell.X - oldX, cell.Y - oldY};
}

void MoveOtherCells(TVudAnimationCell& cells, int slot, int dx, int dy, int step)
{
    for (int i = 0; i < cells.Count(); ++i) {
        TVudAnimationCellItem& c = *cells.At(i);
        // The dragged slot and hidden slots stay put; each moved cell is clamped on its own, so
        // cells at the edge can stop while the others move.
        if (i == slot || !c.Visible)
            continue;
        c.X = SnapCoordinate(c.X + dx, step);
        c.Y = SnapCoordinate(c.Y + dy, step);
    }
}

void CopyFrame(TVudAnimationItem& animation, int from, int to)
{
    // A copy onto itself or with an out-of-range index does nothing.
    if (from == to || from < 0 || to < 0 || from >= animation.FrameCount() ||
        to >= animation.FrameCount())
        return;
    animation.Frames.At(to)->Cells.Assign(animation.Frames.At(from)->Cells);
}

bool InsertFrame(TVudAnimationItem& animation, int frame)
{
    const int n = animation.FrameCount();
    // frame must be an existing 0-based frame, and the count must be below 99.
    if (frame < 0 || frame >= n || n >= MaxFrames)
        return false;
    animation.SetFrameCount(n + 1);
    // Copying from the end backwards moves frames frame..n−1 up by one without overwriting; frame
    // keeps its cells, so it and frame + 1 end up equal.
    for (int f = n; f > frame; --f)
        CopyFrame(animation, f - 1, f);
    // Example: inserting at 0-based 2 moves entries numbered 3 and up to 4 and up.
    renumberTimings(animation, frame + 1, +1);
    animation.Dirty = true;
    return true;
}

bool DeleteFrame(TVudAnimationItem& animation, int frame)
{
    const int n = animation.FrameCount();
    // The last remaining frame cannot be deleted.
    if (frame < 0 || frame >= n || n <= 1)
        return false;
    for (int f = frame; f + 1 < n; ++f)
        CopyFrame(animation, f + 1, f);
    animation.SetFrameCount(n - 1);
    // Example: deleting 0-based 2 (number 3) moves entries numbered 4 and up down by one; entries
    // numbered 3 stay and now belong to the frame that moved into that place.
    renumberTimings(animation, frame + 2, -1);
    animation.Dirty = true;
    return true;
}

void CopyFrames(TVudAnimationItem& animation, int first, int last, int destination)
{
    if (last < first)
        std::swap(first, last);
    const int n = animation.FrameCount();
    // Clamped to 1..n; CopyFrame then gets 0-based indices.
    first = std::clamp(first, 1, n), last = std::clamp(last, 1, n);
    // When the destination lies before the block, frames are copied forwards; a destination equal
    // to first copies nothing. Target frames below 1 or above n are skipped one by one, so a block
    // hanging off the end copies only the part that fits.
    if (destination < first) {
        for (int k = 0; k <= last - first; ++k)
            if (destination + k >= 1)
                CopyFrame(animation, first + k - 1, destination + k - 1);
    } else if (destination > first) {
        // From the end backwards, so an overlapping range reads each frame before it is written.
        for (int k = last - first; k >= 0; --k)
            if (destination + k <= n)
                CopyFrame(animation, first + k - 1, destination + k - 1);
    }
    animation.Dirty = true;
}

void ClearFrames(TVudAnimationItem& animation, int first, int last)
{
    if (last < first)
        std::swap(first, last);
    // The range is clamped to the existing frames, and each of those frames loses all its cells.
    for (int f = std::max(first, 1); f <= std::min(last, animation.FrameCount()); ++f)
        animation.Frames.At(f - 1)->Cells.Clear();
    animation.Dirty = true;
}

int InterpolatedValue(int a, int b, int v, int d)
{
    // The product in integers, the division and the sum in floating point.
    const std::int64_t product = std::int64_t(v) * (std::int64_t(b) - a);
    // Example: a 0, b 10, d 4: v 1 gives 2.5, rounded to 2; v 3 gives 7.5, rounded to 8.
    return RoundHalfEven(double(product) / d + a);
}

void Interpolate(TVudAnimationItem& animation, const TInterpolation& how)
{
    int start = how.StartFrame, end = how.EndFrame, c0 = how.FirstCell, c1 = how.LastCell;
    if (end < start)
        std::swap(start, end);
    if (c1 < c0)
        std::swap(c0, c1);
    const int n = animation.FrameCount();
    // Start and end are 1-based; a range of a single frame does nothing.
    if (start < 1 || end > n || start == end)
        return;
    const int d = end - start;
    TVudAnimationCell& from = animation.Frames.At(start - 1)->Cells;
    TVudAnimationCell& to = animation.Frames.At(end - 1)->Cells;
    // Cell numbers are 1-based, clamped to 1..8 and turned into 0-based slots.
    for (int c = std::max(c0, 1) - 1; c < std::min(c1, MaxCells); ++c) {
        // A cell is interpolated only when it is used in both end frames.
        if (c >= from.Count() || c >= to.Count() || !from.At(c)->Visible || !to.At(c)->Visible)
            continue;
        const TVudAnimationCellItem& a = *from.At(c);
        const TVudAnimationCellItem& b = *to.At(c);
        // v runs 0..d−1 over frames start..end−1: v 0 rewrites the start frame with its own
        // values, and the end frame keeps b. With start 1 and end 5, frames 1–4 get steps 0–3.
        for (int v = 0; v < d; ++v) {
            TVudAnimationCell& cells = animation.Frames.At(start - 1 + v)->Cells;
            // Shorter frames are padded with hidden slots up to slot c.
            while (cells.Count() <= c)
                cells.Append()->Visible = 0;
            TVudAnimationCellItem& cell = *cells.At(c);
            cell.Visible = 1;
            // A pointer to member picks the field that the lambda blends.
            auto mix = [&](int32_t TVudAnimationCellItem::*field) {
                cell.*field = InterpolatedValue(a.*field, b.*field, v, d);
            };
            if (how.Pattern)
                mix(&TVudAnimationCellItem::PatternIndex);
            if (how.Placement)
                for (auto f : {&TVudAnimationCellItem::X, &TVudAnimationCellItem::Y,
                               &TVudAnimationCellItem::Zoom})
                    mix(f);
            if (how.Colours)
                for (auto f : {&TVudAnimationCellItem::Red, &TVudAnimationCellItem::Green,
                               &TVudAnimationCellItem::Blue, &TVudAnimationCellItem::Saturation,
                               &TVudAnimationCellItem::Transparency})
                    mix(f);
        }
    }
    animation.Dirty = true;
}

void SetManyCells(TVudAnimationItem& animation, const TManyCells& how)
{
    // Frames beyond the vector's length are left alone.
    for (int f = 0; f < animation.FrameCount() && f < int(how.Frames.size()); ++f) {
        if (!how.Frames[std::size_t(f)])
            continue;
        TVudAnimationCell& cells = animation.Frames.At(f)->Cells;
        for (int c = 0; c < MaxCells && c < cells.Count(); ++c) {
            TVudAnimationCellItem& cell = *cells.At(c);
            // Unticked slots and hidden cells are skipped.
            if (!how.Cells[c] || !cell.Visible)
                continue;
            if (how.SetPattern)
                cell.PatternIndex = how.Pattern;
            if (how.SetZoom)
                cell.Zoom = how.Zoom;
            if (how.SetTransparency)
                cell.Transparency = how.Transparency;
            if (how.SetColours) {
                cell.Red = how.Red, cell.Green = how.Green, cell.Blue = how.Blue;
                cell.Saturation = how.Saturation;
            }
        }
    }
    animation.Dirty = true;
}

int PlaybackSteps(int frameCount)
{
    // Example: 5 frames give 25 steps.
    return std::max(frameCount, 0) + 2 * LeadFrames;
}

std::int64_t PlaybackDue(int step)
{
    // Step −10 is due at 0 ms and step 0 at 330 ms; with 5 frames, the last step, 14, is due at
    // 792 ms.
    return std::int64_t(FrameMs) * (step + LeadFrames);
}

std::string TimingFrameText(int frame)
{
    char text[32];
    // %.2d pads to at least two digits: 5 gives " < 05 >", and 120 gives " < 120 >".
    std::snprintf(text, sizeof text, " < %.2d >", frame);
    return text;
}

std::string TimingSoundText(const TVudAnimationTimingItem& timing)
{
    // The name is compared in its stored encoding and converted to UTF-8 only for display.
    return timing.Sound.Name == kNoAudioName ? std::string() : Cp1252ToUtf8(timing.Sound.Name);
}

std::string TimingFlashText(const TVudAnimationTimingItem& timing)
{
    // Scopes other than 1 and 2 give an empty text; the values are padded to two digits, so 7
    // shows as 07.
    if (timing.FlashScope != 1 && timing.FlashScope != 2)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "%s (R%.2d,G%.2d,B%.2d,V%.2d)",
                  timing.FlashScope == 1 ? "Objeto" : "Pantalla", int(timing.FlashRed),
                  int(timing.FlashGreen), int(timing.FlashBlue), int(timing.FlashStrength));
    return text;
}

} // namespace AnimationEdit
