// The battle animation page's editing rules without widgets: snapping, cell shifts, hit tests,
// cell slots, frame insertion and deletion, the frame tools and the playback schedule. The page
// and its dialogs are thin layers over these.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TVudAnimationItem;
class TVudAnimationCell;
class TVudAnimationCellItem;
class TVudAnimationTimingItem;

namespace AnimationEdit {

constexpr int MaxCells = 8;
constexpr int MaxFrames = 99;
constexpr int MaxTimings = 500;
constexpr int Reach = 320; // cells stay within ±320 of the origin
constexpr int FrameMs = 33;
constexpr int LeadFrames = 10; // empty frames played before the first and after the last

// Nearest multiple of step; a remainder of exactly half a step rounds toward minus infinity, for
// both signs (step 8: 12 → 8, 13 → 16, −12 → −16, −13 → −16).
int SnapToStep(int value, int step);
// Snapped, then kept within ±Reach.
int SnapCoordinate(int value, int step);
// Round half to even, as the interpolation and the cell rectangles round.
int RoundHalfEven(double value);

// How far every cell moves down when scope or reference change, so cells keep their place by
// the preview enemy of height h. Divisions truncate toward zero.
int ScopeShift(int oldScope, int oldPosition, int newScope, int newPosition, int enemyHeight);
// Every cell of every frame, used or not.
void ShiftAllCells(TVudAnimationItem& animation, int dy);

struct TCellRect {
    int Left, Top, Right, Bottom;
};
// The zoomed rectangle of a cell around its position.
TCellRect CellRect(const TVudAnimationCellItem& cell);
// The slot index of the used cell under the origin-relative point, searching from the top; with
// `second` the search goes on once, so the hit below the topmost one is taken (the topmost when
// there is no second). −1 for none.
int HitTestCell(const TVudAnimationCell& cells, int x, int y, bool second);

// Fewer than 8 slots, or an empty one.
bool CanAddCell(const TVudAnimationCell& cells);
// The first empty slot, else a new slot at the end; reset to the defaults. −1 when full.
int AddCell(TVudAnimationCell& cells);
// Clears the slot and removes trailing empty slots; returns the slot to select (the last one
// left, −1 when none is).
int DeleteCell(TVudAnimationCell& cells, int slot);
// Swap with the next slot (appending an empty one when it is the last); returns the new slot.
int RaisePriority(TVudAnimationCell& cells, int slot);
// Swap with the previous slot, then drop a trailing empty slot; returns the new slot.
int LowerPriority(TVudAnimationCell& cells, int slot);
void SwapCells(TVudAnimationCellItem& a, TVudAnimationCellItem& b);

// The paste position moved by (8, 8) while another used cell has that point and zoom.
void PastePlace(const TVudAnimationCell& cells, int skipSlot, int zoom, int& x, int& y, int step);

// One move of a left-button drag: steps the cell toward the pointer (both origin-relative),
// then snaps it; `last` follows the steps. Returns the change of x and y.
struct TDragMove {
    int Dx = 0, Dy = 0;
};
TDragMove DragCell(TVudAnimationCellItem& cell, int& lastX, int& lastY, int pointerX, int pointerY,
                   int step);
// Moves and snaps every used cell but `slot` by the change (Shift during a drag, arrow keys).
void MoveOtherCells(TVudAnimationCell& cells, int slot, int dx, int dy, int step);

// Frames are counted from 0 here; timing entries keep their 1-based numbers.
// The current frame is duplicated; entries of it and later move one frame later.
bool InsertFrame(TVudAnimationItem& animation, int frame);
// Later frames move one place earlier; entries of later frames move one frame earlier.
bool DeleteFrame(TVudAnimationItem& animation, int frame);
void CopyFrame(TVudAnimationItem& animation, int from, int to);

// --- Frame tools (1-based frame numbers, as their dialogs show them) ---
void CopyFrames(TVudAnimationItem& animation, int first, int last, int destination);
void ClearFrames(TVudAnimationItem& animation, int first, int last);
struct TInterpolation {
    int StartFrame = 1, EndFrame = 1, FirstCell = 1, LastCell = 8;
    bool Pattern = true, Placement = true, Colours = true;
};
void Interpolate(TVudAnimationItem& animation, const TInterpolation& how);
// One value between a and b at step v of d.
int InterpolatedValue(int a, int b, int v, int d);
struct TManyCells {
    std::vector<bool> Frames; // by 0-based frame
    bool Cells[MaxCells] = {};
    bool SetPattern = false, SetZoom = false, SetTransparency = false, SetColours = false;
    int Pattern = 0, Zoom = 100, Transparency = 0, Red = 100, Green = 100, Blue = 100,
        Saturation = 100;
};
void SetManyCells(TVudAnimationItem& animation, const TManyCells& how);

// --- Playback ---
// Steps run from −LeadFrames to frame count + LeadFrames − 1; step i is shown at
// t0 + 33 × (i + LeadFrames).
int PlaybackSteps(int frameCount);
std::int64_t PlaybackDue(int step);

// --- Timing list texts (UTF-8) ---
std::string TimingFrameText(int frame);
std::string TimingSoundText(const TVudAnimationTimingItem& timing);
std::string TimingFlashText(const TVudAnimationTimingItem& timing);

} // namespace AnimationEdit
