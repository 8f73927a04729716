/*
 * Paints a two-layer tile map and keeps its selection, working on the map through `TVudMap`, an
 * undo history (`FHistory`) and a backup of cells (`FBackup`). A stroke runs BeginStroke, then
 * MoveStroke for each move, then EndStroke or CancelStroke; the first takes the backup and opens a
 * history step that the last two commit or abort. On the lower layer, a tile whose lower index is
 * 0..17 gets its shape from its eight neighbours, and painting it reshapes those neighbours too.
 * Rectangles, ellipses and fills mark cells in `FMask`, then applyArea or applyOneKind paint the
 * marked cells in passes. A selection is lifted into `FLiftedLower`/`FLiftedUpper` and moves by
 * restoring cells from the backup; tile blocks encode both layers as little-endian words.
 */
#include "MapPaint.h"

#include "GR_ChipSet.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Lookups computed once at start-up: fills shape every cell of a layer.
struct TPaintTables {
    // Indexed by the ID cast to uint16, so every int maps into the table: -1 reads entry 65535.
    std::int16_t Lower[65536];    // lower tile index of every 16-bit ID
    std::uint8_t ShapeOf[256];    // shape of any mask
    std::uint8_t Normalised[256]; // normalised mask
    std::uint8_t MaskOf[50];      // normalised mask of a shape (47..49: none)
    // Fills every entry once, so the per-cell work later on is plain table reads.
    TPaintTables()
    {
        for (int id = 0; id < 65536; ++id)
            Lower[id] = std::int16_t(LowerTileIndex(id));
        for (int m = 0; m < 256; ++m) {
            ShapeOf[m] = std::uint8_t(ShapeOfMask(m));
            Normalised[m] = std::uint8_t(NormaliseMask(m));
        }
        for (int sh = 0; sh < 50; ++sh)
            MaskOf[sh] = std::uint8_t(MaskOfShape(sh));
    }
};
// Built during static initialisation and held on the heap, since the `Lower` table alone takes 128
// KiB.
const std::unique_ptr<const TPaintTables> gTables = std::make_unique<const TPaintTables>();

inline int lowerIndex(int tile)
{
    // The cast folds any int into 0..65535, so an out-of-range ID still reads a valid entry.
    return gTables->Lower[std::uint16_t(tile)];
}

// Neighbour order NW, N, NE, W, E, SW, S, SE.
constexpr int kDX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// Offsets and mask bits for neighbour i share one order; the enum below names the same indices.
constexpr int kDY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// `kBit[i]` is the bit that neighbour i sets in a shape mask when it differs from the painted
// cell.
constexpr int kBit[8] = {bmNW, bmN, bmNE, bmW, bmE, bmSW, bmS, bmSE};
enum { nNW, nN, nNE, nW, nE, nSW, nS, nSE };

// Deep corner quarters: the two sides and the corner neighbour of each, with its bit.
struct TQuarter {
    // SideA and SideB are the indices of the two side neighbours and Corner that of the diagonal;
    // CornerMask is the diagonal's mask bit and Bit is the quarter's bit (1, 2, 4 or 8) in the
    // result.
    int SideA, SideB, Corner, CornerMask, Bit;
};
constexpr TQuarter kQuarters[4] = {
    {nN, nW, nNW, bmNW, 1}, {nN, nE, nNE, bmNE, 2}, {nS, nW, nSW, bmSW, 4}, {nS, nE, nSE, bmSE, 8}};

// Returns 0..15, a bit per quarter. For kinds 0 and 1 a quarter is set when both of its sides have
// lower index 2 and the shape mask lacks the corner's bit. For kind 2 (shapedTile calls this only
// below 3) it is set when both sides and the corner are below 2, which includes -1 for cells off
// the map.
int deepCornerBits(int kind, const int (&idx)[8], int mask)
{
    int bits = 0;
    for (const TQuarter& q : kQuarters) {
        // Example, kind 2: N is 0, W is 1 and NW is -1, so all three are below 2 and quarter bit 1
        // is set.
        const bool set = kind < 2 ? idx[q.SideA] == 2 && idx[q.SideB] == 2 && !(mask & q.CornerMask)
                                  : idx[q.SideA] < 2 && idx[q.SideB] < 2 && idx[q.Corner] < 2;
        if (set)
            bits |= q.Bit;
    }
    return bits;
}

// Low byte first: 0x1234 is pushed as 0x34, 0x12.
void putWord(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t((value >> 8) & 0xFF));
}

int getWord(const std::uint8_t* p)
{
    // Reads back a little-endian word as 0..65535.
    return p[0] | (p[1] << 8);
}

} // namespace

void TVudCurrentChip::SetSize(int width, int height)
{
    // Sides are clamped to 1..MaxSide, so a zero or negative size gives a one-cell brush.
    Width = std::clamp(width, 1, MaxSide);
    Height = std::clamp(height, 1, MaxSide);
}

// The inclusive span between two cells given in any order: (5,3) and (2,7) give {2, 3, 4, 5}.
TCellRect CellSpan(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

// Tells whether cell (i, j) of a w by h box lies in the inscribed ellipse. For w = h = 4, cell
// (0,0) has dx = dy = -3 and 9·16 + 9·16 = 288 > 256, so the corner is outside. For w = h = 3 the
// corner gives 72 <= 81, so it is inside.
bool EllipseCell(int w, int h, int i, int j)
{
    // Doubled coordinates keep everything integral: centre offsets 2i + 1 - w against radii w, h.
    const std::int64_t dx = 2 * i + 1 - w, dy = 2 * j + 1 - h;
    // 64-bit products keep w²h² from overflowing for large boxes.
    const std::int64_t w2 = std::int64_t(w) * w, h2 = std::int64_t(h) * h;
    return dx * dx * h2 + dy * dy * w2 <= w2 * h2;
}

// The block is a width word, a height word, then for each cell its lower word and its upper word,
// column by column (x outer): 4 + 4·w·h bytes. The upper layer is read with the lower layer's
// size.
std::vector<std::uint8_t> EncodeTileBlock(const TVudMapLayer& lower, const TVudMapLayer& upper)
{
    std::vector<std::uint8_t> out;
    out.reserve(4 + std::size_t(lower.Width) * std::size_t(lower.Height) * 4);
    putWord(out, lower.Width);
    putWord(out, lower.Height);
    for (int x = 0; x < lower.Width; ++x)
        for (int y = 0; y < lower.Height; ++y) {
            putWord(out, lower.Get(x, y));
            putWord(out, upper.Get(x, y));
        }
    return out;
}

bool DecodeTileBlock(const std::uint8_t* data, std::size_t size, TVudMapLayer& lower,
                     TVudMapLayer& upper)
{
    // Rejects a null pointer or anything shorter than the 4-byte header.
    if (!data || size < 4)
        return false;
    const int w = getWord(data), h = getWord(data + 2);
    // Either side outside 1..999 makes the block invalid, and a short payload is also rejected;
    // bytes past 4 + 4·w·h are ignored.
    if (w < 1 || h < 1 || w > 999 || h > 999)
        return false;
    if (size < 4 + std::size_t(w) * std::size_t(h) * 4)
        return false;
    lower.Resize(0, 0), upper.Resize(0, 0);
    lower.Resize(w, h), upper.Resize(w, h);
    const std::uint8_t* p = data + 4;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y, p += 4) {
            lower.Set(x, y, std::uint16_t(getWord(p)));
            upper.Set(x, y, std::uint16_t(getWord(p + 2)));
        }
    return true;
}

// Centres a block on the visible area. Example: visible 640×480, scroll (100, 0), cell size 32,
// block 5×3 gives left = 420/32 − 2 = 11 and top = 240/32 − 1 = 6.
void PasteOrigin(int visibleW, int visibleH, int scrollX, int scrollY, int cellSize, int blockW,
                 int blockH, int& left, int& top)
{
    // A cell size below 1 is taken as 1, so the division below never divides by zero.
    const int size = std::max(cellSize, 1);
    left = (visibleW / 2 + scrollX) / size - blockW / 2;
    top = (visibleH / 2 + scrollY) / size - blockH / 2;
}

// --- TMapPaintEngine ------------------------------------------------------------------------

TMapPaintEngine::TMapPaintEngine(TVudMap& map) : FMap(map)
{
    // -1 means "no merge target" for every lower index until the chip set's targets are installed.
    FMergeTargets.fill(-1);
    // All four brushes start as a single tile; the four modes below then get their own start
    // tiles.
    for (auto& b : Brushes)
        b.SetSingle(0);
    Brushes[emLower].SetSingle(5000);
    Brushes[emUpper].SetSingle(10000);
    Brushes[emEvents].SetSingle(10000);
    Brushes[emNone].SetSingle(5000);
}

void TMapPaintEngine::Reload()
{
    // A negative map size counts as zero, so the mask is then empty.
    const int w = std::max(FMap.Width, 0), h = std::max(FMap.Height, 0);
    FBackup.Reset();
    FMask.assign(std::size_t(w) * std::size_t(h), 0);
    // `FHistory` is dereferenced with no check, so a history must be installed before any reload,
    // stroke, undo or selection call. An open step is committed rather than lost.
    if (FHistory->Recording())
        FHistory->Commit();
    FTool = -1;
    DropSelection();
}

void TMapPaintEngine::SetMergeTargets(const TVudChipSetGraphic& chips)
{
    // Copies the chip set's targets for lower indices 0..17.
    for (int k = 0; k < 18; ++k)
        FMergeTargets[std::size_t(k)] = chips.MergeTarget(k);
}

void TMapPaintEngine::SetMergeTarget(int lowerIndex, int target)
{
    // Only indices 6..17 can be changed here; any other index is ignored.
    if (lowerIndex >= 6 && lowerIndex <= 17)
        FMergeTargets[std::size_t(lowerIndex)] = target;
}

int TMapPaintEngine::MergeTarget(int lowerIndex) const
{
    // Any index outside 0..17 has no target (-1).
    return lowerIndex >= 0 && lowerIndex < 18 ? FMergeTargets[std::size_t(lowerIndex)] : -1;
}

// Brings a cell into the map. An off-map coordinate on a looping axis wraps: with width 20, x = -1
// becomes 19. On a non-looping axis the call returns false, as it does for an empty map; the size
// comes from the lower layer.
bool TMapPaintEngine::wrapCell(int& x, int& y) const
{
    const int w = FMap.LowerLayer().Width, h = FMap.LowerLayer().Height;
    if (w <= 0 || h <= 0)
        return false;
    if (x < 0 || x >= w) {
        if (!loopX())
            return false;
        x = FloorMod(x, w);
    }
    if (y < 0 || y >= h) {
        if (!loopY())
            return false;
        y = FloorMod(y, h);
    }
    return true;
}

int TMapPaintEngine::LowerIndexAt(int x, int y) const
{
    // -1 for a cell that is off the map and cannot wrap.
    if (!wrapCell(x, y))
        return -1;
    return lowerIndex(
        FMap.LowerLayer()
            .Cells[std::size_t(x) + std::size_t(y) * std::size_t(FMap.LowerLayer().Width)]);
}

std::uint16_t TMapPaintEngine::patternTile(int x, int y) const
{
    // The brush is read at the cell's offset from the stroke origin, so a pattern brush stays
    // aligned to where the stroke began.
    return Brushes[std::size_t(Layer & 3)].At(x - FOriginX, y - FOriginY);
}

// Works out the shaped tile of kind k from the lower indices of its neighbours. A neighbour
// differs when Ctrl is held and it is off the map, or when it is a known kind other than k, is not
// merged into k, and k and it are not both among 0..5. Each differing neighbour adds its bit. The
// result is the kind's base ID plus the shape of the normalised mask; kinds 0..2 also add 50 times
// their deep-corner bits.
int TMapPaintEngine::shapedTile(int t, int k, const int (&idx)[8], const bool (&inside)[8],
                                int filter) const
{
    // The shape the tile has now, found from its place in its group of 50.
    const int old = gTables->MaskOf[t % 50];
    int computed = 0;
    for (int i = 0; i < 8; ++i) {
        const int f = idx[i];
        const bool differs = (Ctrl && !inside[i]) ||
                             (f >= 0 && f != k && (f >= 18 || FMergeTargets[std::size_t(f)] != k) &&
                              !(k < 6 && f < 6));
        if (differs)
            computed |= kBit[i];
    }
    // Bits in `filter` come from the neighbours and the rest keep the old shape. With 255 the old
    // shape is ignored; ReshapeNeighbours passes a facing filter so each neighbour recomputes only
    // those bits.
    const int mask = gTables->Normalised[((computed & filter) | (old & ~filter)) & 0xFF];
    t = LowerTileBaseID(k) + gTables->ShapeOf[mask];
    if (k < 3)
        t += 50 * deepCornerBits(k, idx, mask);
    return t;
}

// The tile that kind k takes when all eight neighbours are on the map and of its own kind;
// applyOneKind uses it for every inner cell.
int TMapPaintEngine::surroundedTile(int t) const
{
    // A tile in its kind's kShapeIcon slot below kPlainFirst is moved back by kShapeIcon, so that
    // lowerIndex and the shape lookup see the kind's base tile.
    if (t < kPlainFirst && t % 50 == kShapeIcon)
        t -= kShapeIcon;
    const int k = lowerIndex(t);
    int idx[8];
    bool inside[8];
    std::fill(std::begin(idx), std::end(idx), k);
    std::fill(std::begin(inside), std::end(inside), true);
    return shapedTile(t, k, idx, inside, 255);
}

// Writes one cell after wrapping it. The upper layer takes the tile as given. On the lower layer,
// kinds 0..17 are shaped from the neighbours as the layer holds them now, unless Shift is held or
// autoShape is false. Neighbours must therefore hold their new kinds first, which is why applyArea
// writes kinds before shaping.
void TMapPaintEngine::PaintCell(int x, int y, int t, int filter, bool autoShape)
{
    if (!wrapCell(x, y))
        return;
    if (Layer == emUpper) {
        FMap.SetCell(1, x, y, std::uint16_t(t));
        return;
    }
    if (t < kPlainFirst && t % 50 == kShapeIcon)
        t -= kShapeIcon;
    const int k = lowerIndex(t);
    // Plain tiles have no shapes: only water, animated tiles and autotiles look around.
    if (autoShape && !Shift && k >= 0 && k < 18) {
        const TVudMapLayer& lower = FMap.LowerLayer();
        const int w = lower.Width;
        int idx[8];
        bool inside[8];
        // A cell off the border reads its neighbours by fixed pointer offsets; a cell on the
        // border wraps each neighbour, and one that cannot wrap counts as outside with index -1.
        if (x > 0 && y > 0 && x < w - 1 && y < lower.Height - 1) {
            // Away from the edges the neighbours are plain offsets.
            const std::uint16_t* c = &lower.Cells[std::size_t(x) + std::size_t(y) * std::size_t(w)];
            for (int i = 0; i < 8; ++i) {
                // The row offset is made signed so that the rows above give negative offsets.
                idx[i] = lowerIndex(c[kDX[i] + std::ptrdiff_t(kDY[i]) * w]);
                inside[i] = true;
            }
        } else {
            for (int i = 0; i < 8; ++i) {
                int nx = x + kDX[i], ny = y + kDY[i];
                inside[i] = wrapCell(nx, ny);
                idx[i] = inside[i]
                             ? lowerIndex(
                                   lower.Cells[std::size_t(nx) + std::size_t(ny) * std::size_t(w)])
                             : -1;
            }
        }
        t = shapedTile(t, k, idx, inside, filter);
    }
    FMap.SetCell(0, x, y, std::uint16_t(t));
}

// Repaints each neighbour that exists with its own current tile, through the filter that faces the
// painted cell, so only the side that touches it can change.
void TMapPaintEngine::ReshapeNeighbours(int x, int y)
{
    const TVudMapLayer& lower = FMap.LowerLayer();
    for (int i = 0; i < 8; ++i) {
        int nx = x + kDX[i], ny = y + kDY[i];
        if (!wrapCell(nx, ny))
            continue;
        PaintCell(nx, ny, lower.Cells[std::size_t(nx) + std::size_t(ny) * std::size_t(lower.Width)],
                  kFacingFilters[std::size_t(i)], true);
    }
}

// Paints a cell and, on the lower layer without Shift, reshapes its neighbours as well. Wrapping
// first keeps the neighbours around the wrapped cell.
void TMapPaintEngine::PaintBrushCell(int x, int y, int tile)
{
    if (!wrapCell(x, y))
        return;
    PaintCell(x, y, tile, 255, true);
    if (Layer == emLower && !Shift)
        ReshapeNeighbours(x, y);
}

void TMapPaintEngine::Stamp(int x, int y)
{
    // The rectangle's top-left corner is at (x, y); each cell takes its pattern tile through
    // patternTile.
    const TVudCurrentChip& b = Brushes[std::size_t(Layer & 3)];
    for (int j = 0; j < b.Height; ++j)
        for (int i = 0; i < b.Width; ++i)
            PaintBrushCell(x + i, y + j, patternTile(x + i, y + j));
}

// Bresenham line. Example from (0,0) to (4,2): dx = 4, dy = 2, four steps, stamping (1,1), (2,1),
// (3,2), (4,2). Equal start and end give zero steps, and MoveStroke already returns early in that
// case.
void TMapPaintEngine::stampLine(int x0, int y0, int x1, int y1)
{
    // Bresenham: one stamp per step along the major axis, the start already stamped.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int steps = std::max(dx, dy);
    int err = 0;
    int x = x0, y = y0;
    for (int s = 0; s < steps; ++s) {
        if (dx >= dy) {
            x += sx;
            err += dy;
            if (2 * err >= dx && dy)
                y += sy, err -= dx;
        } else {
            y += sy;
            err += dx;
            if (2 * err >= dy && dx)
                x += sx, err -= dy;
        }
        Stamp(x, y);
    }
}

void TMapPaintEngine::TakeBackup()
{
    // Must run before a stroke writes: restores, moves and clears read the cells from this backup.
    FBackup.Take();
}

// --- Strokes --------------------------------------------------------------------------------

void TMapPaintEngine::BeginStroke(int tool, int brushX, int brushY, int cellX, int cellY)
{
    // Tools outside mtSelect..mtFill, and zoom, start nothing and leave the current tool as it
    // was.
    if (tool < mtSelect || tool > mtFill || tool == mtZoom)
        return;
    // The mask is resized through Reload when the map's size changed since the last reload.
    if (FMask.size() !=
        std::size_t(std::max(FMap.Width, 0)) * std::size_t(std::max(FMap.Height, 0)))
        Reload();
    TakeBackup();
    FTool = tool;
    FOriginX = brushX, FOriginY = brushY;
    FPrevX = brushX, FPrevY = brushY;
    FStartX = cellX, FStartY = cellY;
    FShape = {};
    // The history texts are indexed by tool; the entries before mtPen are never used.
    static const char* const kTexts[] = {"",        "", "Lápiz", "Rectángulo", "Circunferencia",
                                         "Rellenar"};
    // Select records no step of its own; the drawing tools open one that EndStroke commits or
    // CancelStroke aborts.
    if (tool >= mtPen)
        FHistory->Begin(FMap, kTexts[tool]);
    switch (tool) {
    case mtSelect:
        DropSelection();
        break;
    case mtPen:
        Stamp(brushX, brushY);
        break;
    case mtRectangle:
    case mtEllipse:
        // A rectangle or ellipse starts as the single pressed cell.
        shapeStep({cellX, cellY, 1, 1}, tool == mtEllipse);
        break;
    case mtFill:
        Fill(cellX, cellY);
        break;
    default:
        break;
    }
}

void TMapPaintEngine::MoveStroke(int brushX, int brushY, int cellX, int cellY)
{
    // Pen draws the line from the previous brush position, and rectangle or ellipse redraw only
    // when the span changed; select and fill do nothing on a move.
    switch (FTool) {
    case mtPen:
        if (brushX == FPrevX && brushY == FPrevY)
            return;
        stampLine(FPrevX, FPrevY, brushX, brushY);
        FPrevX = brushX, FPrevY = brushY;
        break;
    case mtRectangle:
    case mtEllipse: {
        const TCellRect shape = CellSpan(FStartX, FStartY, cellX, cellY);
        if (shape != FShape)
            shapeStep(shape, FTool == mtEllipse);
        break;
    }
    default:
        break;
    }
}

void TMapPaintEngine::EndStroke()
{
    const int tool = FTool;
    FTool = -1;
    // Drawing tools commit their step and mark the map modified; a finished select with a
    // selection lifts it.
    if (tool >= mtPen) {
        FHistory->Commit();
        FMap.Modified = true;
    } else if (tool == mtSelect && !FSelection.Empty()) {
        LiftSelection();
    }
}

void TMapPaintEngine::CancelStroke()
{
    // Nothing is running when no stroke is open (FTool < 0).
    if (FTool < 0)
        return;
    const bool selecting = FTool == mtSelect;
    FTool = -1;
    if (selecting) {
        DropSelection();
        return;
    }
    // The drawing tool's open history step is aborted.
    FHistory->Abort();
}

// --- Shapes and fills through the mask ------------------------------------------------------

void TMapPaintEngine::setMask(int x, int y)
{
    // A cell that cannot wrap onto the map is not marked.
    if (wrapCell(x, y))
        FMask[std::size_t(x) + std::size_t(y) * std::size_t(FMap.Width)] = 1;
}

// One step of a rectangle or ellipse drag. The area is the union of the old and new shapes grown
// by one cell. Only the new shape is marked, and applyArea restores the rest of the area from the
// backup. Example: old {2,2,3,3} and new {2,2,5,4} give the union {2,2,5,4}, and the grown area is
// {1,1,7,6}.
void TMapPaintEngine::shapeStep(const TCellRect& shape, bool ellipse)
{
    const int mw = FMap.Width, mh = FMap.Height;
    if (mw <= 0 || mh <= 0)
        return;
    // The old and the new shape grown by one cell, so that reshaped neighbours come back too.
    TCellRect area = shape;
    if (!FShape.Empty()) {
        const int l = std::min(area.X, FShape.X), t = std::min(area.Y, FShape.Y);
        const int r = std::max(area.X + area.W, FShape.X + FShape.W);
        const int b = std::max(area.Y + area.H, FShape.Y + FShape.H);
        area = {l, t, r - l, b - t};
    }
    area = {area.X - 1, area.Y - 1, area.W + 2, area.H + 2};
    // Looping axes wrap (the whole axis at most); others are clipped to the map.
    auto fit = [](int& pos, int& len, int size, bool loop) {
        if (loop && len >= size)
            pos = 0, len = size;
        if (!loop) {
            const int a = std::max(pos, 0), b = std::min(pos + len, size);
            pos = a, len = std::max(b - a, 0);
        }
    };
    fit(area.X, area.W, mw, loopX());
    fit(area.Y, area.H, mh, loopY());
    // Shapes two cells thin or less in either direction are drawn as rectangles.
    const bool round = ellipse && shape.W > 2 && shape.H > 2;
    for (int j = 0; j < shape.H; ++j)
        for (int i = 0; i < shape.W; ++i)
            if (!round || EllipseCell(shape.W, shape.H, i, j))
                setMask(shape.X + i, shape.Y + j);
    applyArea(area, true);
    // The mask is cleared through wrapped positions, so it is all zero again for the next step.
    for (int y = area.Y; y < area.Y + area.H; ++y)
        for (int x = area.X; x < area.X + area.W; ++x)
            FMask[std::size_t(FloorMod(x, mw)) + std::size_t(FloorMod(y, mh)) * std::size_t(mw)] =
                0;
    FShape = shape;
}

namespace {
// Walks a wrapped axis: `pos` runs over the area, `cell` is its place in the map, without a
// division per step.
struct TAxis {
    // Pos is the unwrapped position, used for pattern lookups; Cell is its place in the map.
    int Pos, Cell, Size;
    // The only division is the single FloorMod at the start.
    TAxis(int pos, int size) : Pos(pos), Cell(FloorMod(pos, size)), Size(size) {}
    void Next()
    {
        ++Pos;
        if (++Cell == Size)
            Cell = 0;
    }
};
} // namespace

// Paints the cells marked in the mask within the area, in three passes. With restore, unmarked
// cells go back to the backup.
void TMapPaintEngine::applyArea(const TCellRect& area, bool restore)
{
    const int mw = FMap.Width, mh = FMap.Height;
    {
        const TVudCurrentChip& brush = Brushes[std::size_t(Layer & 3)];
        const int kind =
            brush.Width == 1 && brush.Height == 1 ? lowerIndex(brush.At(0, 0)) : -1;
        // The single-kind shortcut is taken only without restore and only for an area wholly
        // inside the map.
        if (Layer == emLower && !Shift && kind >= 0 && kind <= 17 && !restore && area.X >= 0 &&
            area.Y >= 0 && area.X + area.W <= mw && area.Y + area.H <= mh) {
            applyOneKind(area, brush.At(0, 0), kind);
            return;
        }
    }
    auto at = [&](int x, int y) -> std::uint8_t& {
        return FMask[std::size_t(x) + std::size_t(y) * std::size_t(mw)];
    };
    const int right = area.X + area.W, bottom = area.Y + area.H;
    // a. Edge (1) or inner (2): inner cells have all eight neighbours set, across the edges.
    for (TAxis ay(area.Y, mh); ay.Pos < bottom; ay.Next()) {
        const int y = ay.Cell;
        // Inner rows and columns read their neighbours through pointer offsets; cells on the map's
        // border wrap each neighbour.
        const bool innerRow = y > 0 && y < mh - 1;
        for (TAxis ax(area.X, mw); ax.Pos < right; ax.Next()) {
            const int x = ax.Cell;
            std::uint8_t& m = at(x, y);
            if (!m)
                continue;
            bool all = true;
            if (innerRow && x > 0 && x < mw - 1) {
                const std::uint8_t* p = &m;
                const std::ptrdiff_t s = mw;
                all = p[-s - 1] && p[-s] && p[-s + 1] && p[-1] && p[1] && p[s - 1] && p[s] &&
                      p[s + 1];
            } else {
                for (int i = 0; i < 8 && all; ++i)
                    all = at(FloorMod(x + kDX[i], mw), FloorMod(y + kDY[i], mh)) != 0;
            }
            // Writing 1 or 2 in place does not disturb later cells, which test their neighbours
            // only for nonzero.
            m = all ? 2 : 1;
        }
    }
    // A one-tile brush of water or an autotile leaves every marked cell of its kind after b.
    const TVudCurrentChip& brush = Brushes[std::size_t(Layer & 3)];
    const bool oneTile = brush.Width == 1 && brush.Height == 1;
    const int brushKind = oneTile ? lowerIndex(brush.At(0, 0)) : -1;
    const bool oneKind = Layer == emLower && !Shift && brushKind >= 0 && brushKind <= 17;
    // b. New kinds go down first, so that shaping sees them on every marked cell; a dragged
    // shape's previous cells come back from the backup.
    const std::uint16_t* lower = FMap.LowerLayer().Cells.data();
    auto lowerAt = [&](int x, int y) {
        return lower[std::size_t(x) + std::size_t(y) * std::size_t(mw)];
    };
    for (TAxis ay(area.Y, mh); ay.Pos < bottom; ay.Next()) {
        const int y = ay.Cell;
        for (TAxis ax(area.X, mw); ax.Pos < right; ax.Next()) {
            const int x = ax.Cell;
            if (at(x, y)) {
                // Marked cells of the upper layer get nothing in this pass; the last pass paints
                // them.
                if (Layer != emLower)
                    continue;
                const int kb = oneTile ? brushKind : lowerIndex(patternTile(ax.Pos, ay.Pos));
                // A cell changing kind is first given a tile of the new kind, so that shaping in
                // the last pass reads the new kind for every marked neighbour.
                if (kb >= 0 && kb <= 17 && lowerIndex(lowerAt(x, y)) != kb)
                    FMap.SetCell(0, x, y, std::uint16_t(LowerTileBaseID(kb) + 48));
            } else if (restore) {
                FMap.SetCell(Layer, x, y, std::uint16_t(FBackup.Get(Layer, x, y)));
            }
        }
    }
    // c. Edge cells reshape their neighbours; inner cells have only marked neighbours. With one
    // kind everywhere, an inner cell off the map's border sees eight neighbours of its own kind
    // and so takes the same shaped tile as every other: it is worked out once.
    int innerTile = -1;
    for (TAxis ay(area.Y, mh); ay.Pos < bottom; ay.Next()) {
        const int y = ay.Cell;
        for (TAxis ax(area.X, mw); ax.Pos < right; ax.Next()) {
            const int x = ax.Cell;
            const std::uint8_t m = at(x, y);
            // Edge cells also reshape their neighbours, which may lie outside the mask; inner
            // cells shape only themselves.
            if (m == 1) {
                PaintBrushCell(x, y, patternTile(ax.Pos, ay.Pos));
            } else if (m == 2) {
                if (oneKind && innerTile >= 0 && x > 0 && y > 0 && x < mw - 1 && y < mh - 1) {
                    FMap.SetCell(0, x, y, std::uint16_t(innerTile));
                    continue;
                }
                PaintCell(x, y, patternTile(ax.Pos, ay.Pos), 255, true);
                if (oneKind && x > 0 && y > 0 && x < mw - 1 && y < mh - 1)
                    innerTile = lowerAt(x, y);
            }
        }
    }
}

namespace {
std::uint64_t word(const std::uint8_t* p)
{
    // memcpy reads eight bytes at any alignment.
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// full[x] = 1 where the cell and its eight neighbours are all set, for x0 <= x < x1 (0 < x0,
// x1 < the row's width); the rows hold 0 or 1 per cell, so eight cells go at a time.
void fullCells(const std::uint8_t* u, const std::uint8_t* r, const std::uint8_t* d, int x0,
               int x1, std::uint8_t* full)
{
    // With cells of 0 or 1, ANDing 64-bit words ANDs eight cells at once and each byte stays 0 or
    // 1. x0 >= 1 and x1 <= width − 1 keep every read within the row.
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        const std::uint64_t all = word(u + x - 1) & word(u + x) & word(u + x + 1) &
                                  word(r + x - 1) & word(r + x) & word(r + x + 1) &
                                  word(d + x - 1) & word(d + x) & word(d + x + 1);
        std::memcpy(full + x, &all, sizeof all);
    }
    for (; x < x1; ++x)
        full[x] = u[x - 1] & u[x] & u[x + 1] & r[x - 1] & r[x] & r[x + 1] & d[x - 1] & d[x] & d[x + 1];
}
} // namespace

// One water or autotile kind over an area inside the map (a fill, a shape's last step): the
// mask holds 1 on the area's cells. Inner cells off the map's border end with their own kind all
// around, so they take their final tile at once, a run per row; only the rest (the area's edge
// and its cells on the map's border) go through the kind and shaping passes.
void TMapPaintEngine::applyOneKind(const TCellRect& area, std::uint16_t tile, int kind)
{
    const int mw = FMap.Width, mh = FMap.Height;
    const int right = area.X + area.W, bottom = area.Y + area.H;
    // The inner tile is worked out once for the whole area.
    const std::uint16_t inner = std::uint16_t(surroundedTile(tile));
    const std::vector<std::uint16_t> run(std::size_t(area.W), inner);
    struct TMarked {
        int X, Y;
        bool Edge;
    };
    std::vector<TMarked> rest;
    auto row = [&](int y) { return FMask.data() + std::size_t(y) * std::size_t(mw); };
    // Across the map's edges the neighbours wrap, as in the general passes.
    auto allAround = [&](int x, int y) {
        for (int i = 0; i < 8; ++i)
            if (!row(FloorMod(y + kDY[i], mh))[FloorMod(x + kDX[i], mw)])
                return false;
        return true;
    };
    // Reused for every row; only the entries from x0 to x1 are written.
    std::vector<std::uint8_t> full(std::size_t(mw), 0);
    for (int y = area.Y; y < bottom; ++y) {
        std::uint8_t* r = row(y);
        // Cells on the top or bottom row all go to `rest`, and are edges unless they are marked
        // all around.
        const bool borderRow = y == 0 || y == mh - 1;
        const int x0 = std::max(area.X, 1), x1 = std::min(right, mw - 1);
        if (borderRow) {
            for (int x = area.X; x < right; ++x)
                if (r[x])
                    rest.push_back({x, y, !allAround(x, y)});
            continue;
        }
        // Safe for the rows above and below, since the border rows were handled before this point.
        fullCells(row(y - 1), r, row(y + 1), x0, x1, full.data());
        // Column 0 lies outside fullCells' range, so it is checked on its own with wrapping.
        if (area.X == 0 && r[0])
            rest.push_back({0, y, !allAround(0, y)});
        for (int x = x0; x < x1; ++x) {
            // Eight cells at a time while none of them is an edge.
            if (x + 8 <= x1 && !(word(r + x) & ~word(full.data() + x))) {
                x += 7;
                continue;
            }
            if (r[x] && !full[std::size_t(x)])
                rest.push_back({x, y, true});
        }
        // The last column is checked on its own as well, when the area reaches it.
        if (right == mw && mw > 1 && r[mw - 1])
            rest.push_back({mw - 1, y, !allAround(mw - 1, y)});
        // Each run of full cells is written as one row of the inner tile. A full cell is always
        // marked, since it needs its own byte set.
        for (int x = x0; x < x1;) {
            if (!full[std::size_t(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < x1 && full[std::size_t(end)])
                ++end;
            FMap.WriteCells(0, x, y, end - x, 1, run.data());
            x = end;
        }
    }
    // The other cells take the kind first, so that shaping sees it on every cell of the area.
    const TVudMapLayer& lower = FMap.LowerLayer();
    // Cells not yet of the kind get one of it first, so that shaping sees the kind on every cell
    // of the area.
    for (const TMarked& m : rest)
        if (lowerIndex(lower.Get(m.X, m.Y)) != kind)
            FMap.SetCell(0, m.X, m.Y, std::uint16_t(LowerTileBaseID(kind) + 48));
    // Edge cells reshape their neighbours, including cells outside the area; the remaining border
    // cells shape only themselves.
    for (const TMarked& m : rest) {
        if (m.Edge)
            PaintBrushCell(m.X, m.Y, tile);
        else
            PaintCell(m.X, m.Y, tile, 255, true);
    }
}

void TMapPaintEngine::Fill(int x, int y)
{
    // A press off the map that cannot wrap fills nothing.
    if (!wrapCell(x, y))
        return;
    const int mw = FMap.Width, mh = FMap.Height;
    // The map as the press found it: nothing is written before the flood is complete.
    const TVudMapLayer& from = FMap.Layer(Layer);
    const bool lowerMode = Layer == emLower;
    auto classOf = [&](std::size_t c) {
        const int t = from.Cells[c];
        return lowerMode ? lowerIndex(t) : t;
    };
    const int cls = classOf(std::size_t(x) + std::size_t(y) * std::size_t(mw));
    // A cell joins when it is not yet marked and has the start cell's class.
    auto joins = [&](std::size_t c) { return !FMask[c] && classOf(c) == cls; };
    // 4-connected scanline flood: a seed grows into its whole run of the row at once, and the
    // rows above and below get one seed per run of matching cells. The mask is the visited mark.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    int left = x, right = x, top = y, bottom = y;
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        const std::size_t row = std::size_t(sy) * std::size_t(mw);
        // A seed can already lie inside a run filled after it was pushed.
        if (FMask[row + std::size_t(sx)])
            continue;
        int l = sx, r = sx;
        while (l > 0 && joins(row + std::size_t(l - 1)))
            --l;
        while (r < mw - 1 && joins(row + std::size_t(r + 1)))
            ++r;
        std::fill(FMask.begin() + std::ptrdiff_t(row) + l,
                  FMask.begin() + std::ptrdiff_t(row) + r + 1, std::uint8_t(1));
        left = std::min(left, l), right = std::max(right, r);
        top = std::min(top, sy), bottom = std::max(bottom, sy);
        // One seed per run of joining cells in each neighbouring row; the flood does not wrap
        // across looping edges.
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= mh)
                continue;
            const std::size_t nrow = std::size_t(ny) * std::size_t(mw);
            bool inRun = false;
            for (int cx = l; cx <= r; ++cx) {
                const bool j = joins(nrow + std::size_t(cx));
                if (j && !inRun)
                    seeds.emplace_back(cx, ny);
                inRun = j;
            }
        }
    }
    // The bounding box of the flood; the mask holds 1 only on flooded cells, and applyArea runs
    // without restore so unmarked cells are kept.
    const TCellRect area{left, top, right - left + 1, bottom - top + 1};
    // Example: on a 100×100 map a 40×40 box (1600 > 1250) makes the backup suspend.
    if (std::int64_t(area.W) * area.H > std::int64_t(mw) * mh / 8)
        FBackup.Suspend();
    applyArea(area, false);
    // Clears the box's rows, the only place the flood marked.
    for (int yy = area.Y; yy < area.Y + area.H; ++yy)
        std::fill_n(FMask.begin() + std::ptrdiff_t(yy) * mw + area.X, area.W, std::uint8_t(0));
}

// --- Picking --------------------------------------------------------------------------------

TVudCurrentChip TMapPaintEngine::PickBrush(const TCellRect& rect) const
{
    TVudCurrentChip brush;
    // SetSize clamps the size, so a wider rectangle is cut to MaxSide.
    brush.SetSize(rect.W, rect.H);
    const TVudMapLayer& from = Layer == emUpper ? FMap.UpperLayer() : FMap.LowerLayer();
    for (int i = 0; i < brush.Width; ++i)
        for (int j = 0; j < brush.Height; ++j) {
            int t = from.Get(rect.X + i, rect.Y + j);
            if (t < 0)
                t = from.FillValue;
            // Picked water and autotiles shape themselves again where they are painted.
            if (Layer == emLower && !Shift) {
                const int k = lowerIndex(t);
                if (k >= 0 && k <= 17)
                    t = LowerTileBaseID(k) + kShapeIcon;
            }
            brush.Set(i, j, std::uint16_t(t));
        }
    return brush;
}

// --- Undo -----------------------------------------------------------------------------------

bool TMapPaintEngine::Undo()
{
    // A drag recording still open is dropped without a commit, so the next move opens a new step.
    FDragRecording = false;
    if (!FHistory->Undo())
        return false;
    // The lifted cells and backup no longer match the map after a history step, so the selection
    // is dropped.
    DropSelection();
    return true;
}

bool TMapPaintEngine::Redo()
{
    FDragRecording = false;
    if (!FHistory->Redo())
        return false;
    DropSelection();
    return true;
}

// --- Selection ------------------------------------------------------------------------------

void TMapPaintEngine::DropSelection()
{
    // A drag step still open is committed before the selection goes.
    EndSelectionDrag();
    FSelection = {};
    FLiftedNotMoved = false;
    FMovedSinceLift = false;
}

void TMapPaintEngine::SetSelection(const TCellRect& rect)
{
    // Clamped to the map: {-2,3,5,4} on a 10×10 map gives {0,3,3,4}; no overlap gives an empty
    // selection.
    const int l = std::clamp(rect.X, 0, FMap.Width), t = std::clamp(rect.Y, 0, FMap.Height);
    const int r = std::clamp(rect.X + rect.W, 0, FMap.Width);
    const int b = std::clamp(rect.Y + rect.H, 0, FMap.Height);
    FSelection = r > l && b > t ? TCellRect{l, t, r - l, b - t} : TCellRect{};
}

// The tile a lifted cell leaves behind. The upper layer always gets 10000; the lower layer gets
// the lower brush's first tile, moved to its kind's base for kinds 0..17.
std::uint16_t TMapPaintEngine::vacatingTile(int l) const
{
    if (l == emUpper)
        return 10000;
    int t = Brushes[emLower].At(0, 0);
    const int k = lowerIndex(t);
    if (k >= 0 && k <= 17)
        t = LowerTileBaseID(k);
    return std::uint16_t(t);
}

// Copies the selection's cells into the lifted layers and writes the vacating tiles into the
// backup, not the map; the map changes only when the selection moves.
void TMapPaintEngine::LiftSelection()
{
    if (FSelection.Empty())
        return;
    const TCellRect& s = FSelection;
    FLiftedLower.Resize(0, 0), FLiftedUpper.Resize(0, 0);
    FLiftedLower.Resize(s.W, s.H), FLiftedUpper.Resize(s.W, s.H);
    for (int j = 0; j < s.H; ++j)
        for (int i = 0; i < s.W; ++i) {
            FLiftedLower.Set(i, j, std::uint16_t(FMap.LowerLayer().Get(s.X + i, s.Y + j)));
            FLiftedUpper.Set(i, j, std::uint16_t(FMap.UpperLayer().Get(s.X + i, s.Y + j)));
            FBackup.Set(0, s.X + i, s.Y + j, vacatingTile(emLower));
            FBackup.Set(1, s.X + i, s.Y + j, vacatingTile(emUpper));
        }
    FLiftedNotMoved = true;
    FMovedSinceLift = false;
}

// Cells of the old rectangle outside the new one come back from the backup, and the new rectangle
// takes the lifted cells. Example: a 2×2 at (0,0) moved to (1,0) restores column 0 and writes
// columns 1 and 2.
void TMapPaintEngine::MoveSelectionTo(int x, int y)
{
    if (FSelection.Empty() || (x == FSelection.X && y == FSelection.Y))
        return;
    if (!FDragRecording) {
        // The first drag of a lifted selection is a step of its own; later drags of the same
        // selection, and the drags of a pasted block, join the step before.
        FHistory->Begin(FMap, "Mover", !FLiftedNotMoved);
        FDragRecording = true;
    }
    FMap.Modified = true;
    FLiftedNotMoved = false;
    FMovedSinceLift = true;
    const TCellRect old = FSelection;
    const TCellRect now{x, y, old.W, old.H};
    for (int j = 0; j < old.H; ++j)
        for (int i = 0; i < old.W; ++i) {
            const int cx = old.X + i, cy = old.Y + j;
            if (now.Contains(cx, cy))
                continue;
            FMap.SetCell(0, cx, cy, std::uint16_t(FBackup.Get(0, cx, cy)));
            FMap.SetCell(1, cx, cy, std::uint16_t(FBackup.Get(1, cx, cy)));
        }
    for (int j = 0; j < now.H; ++j)
        for (int i = 0; i < now.W; ++i) {
            FMap.SetCell(0, now.X + i, now.Y + j, std::uint16_t(FLiftedLower.Get(i, j)));
            FMap.SetCell(1, now.X + i, now.Y + j, std::uint16_t(FLiftedUpper.Get(i, j)));
        }
    FSelection = now;
}

void TMapPaintEngine::EndSelectionDrag()
{
    // Commits the drag's step, if a move opened one.
    if (FDragRecording)
        FHistory->Commit();
    FDragRecording = false;
}

void TMapPaintEngine::CancelSelectionDrag()
{
    // Only a drag that changed the map has anything to take back.
    if (FDragRecording)
        FHistory->Abort();
    // Cleared even when no step was open, so the next move starts a step of its own.
    FDragRecording = false;
    DropSelection();
}

// Writes the backup's cells over the selection in a step of its own: after a lift these are the
// vacating tiles. Cells off the map are skipped.
void TMapPaintEngine::ClearSelection(const char* text)
{
    if (FSelection.Empty())
        return;
    EndSelectionDrag();
    FHistory->Begin(FMap, text);
    FMap.Modified = true;
    const TCellRect s = FSelection;
    for (int j = 0; j < s.H; ++j)
        for (int i = 0; i < s.W; ++i) {
            const int cx = s.X + i, cy = s.Y + j;
            if (cx < 0 || cy < 0 || cx >= FMap.Width || cy >= FMap.Height)
                continue;
            FMap.SetCell(0, cx, cy, std::uint16_t(FBackup.Get(0, cx, cy)));
            FMap.SetCell(1, cx, cy, std::uint16_t(FBackup.Get(1, cx, cy)));
        }
    FHistory->Commit();
    DropSelection();
}

std::vector<std::uint8_t> TMapPaintEngine::CopySelection() const
{
    // Encodes the lifted cells, not the map; an empty vector means no selection.
    if (FSelection.Empty())
        return {};
    return EncodeTileBlock(FLiftedLower, FLiftedUpper);
}

void TMapPaintEngine::CutSelection(std::vector<std::uint8_t>& block)
{
    // Copies before clearing, since ClearSelection drops the selection and the lifted cells go
    // with it.
    block = CopySelection();
    ClearSelection("Cortar");
}

bool TMapPaintEngine::Paste(const std::uint8_t* data, std::size_t size, int left, int top)
{
    // A block that fails to decode leaves the map, the selection and the history untouched.
    TVudMapLayer lower{0}, upper{10000};
    if (!DecodeTileBlock(data, size, lower, upper))
        return false;
    EndSelectionDrag();
    // The backup holds the cells under the paste, so a later move brings them back.
    TakeBackup();
    FHistory->Begin(FMap, "Pegar");
    FMap.Modified = true;
    for (int j = 0; j < lower.Height; ++j)
        for (int i = 0; i < lower.Width; ++i) {
            FMap.SetCell(0, left + i, top + j, std::uint16_t(lower.Get(i, j)));
            FMap.SetCell(1, left + i, top + j, std::uint16_t(upper.Get(i, j)));
        }
    FHistory->Commit();
    // The selection is not clamped to the map here.
    FSelection = {left, top, lower.Width, lower.Height};
    FLiftedLower = std::move(lower);
    FLiftedUpper = std::move(upper);
    // The pasted block counts as moved, so its first drag joins the step before rather than
    // opening a new one.
    FLiftedNotMoved = false;
    FMovedSinceLift = true;
    return true;
}

void TMapPaintEngine::SelectAll()
{
    // Drops any earlier selection, committing an open drag step first.
    DropSelection();
    // The backup must be the map as it is now, whatever happened since the last press.
    TakeBackup();
    SetSelection({0, 0, FMap.Width, FMap.Height});
    LiftSelection();
}
