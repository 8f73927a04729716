/*
 * Maps tile IDs onto the chip set image: it sorts an ID by range, converts between IDs and lower
 * tile indices, turns border masks into one of 47 shapes and shapes into four 8 × 8 source pieces,
 * and picks animation frames from a counter. The graphic keeps a plain and a dimmed copy of the
 * image and recomputes its transparency and merge tables whenever the pixels are replaced. Each
 * tile is drawn by stretching either one 16 × 16 square or four pieces onto a board. For 4- and
 * 8-pixel cells it caches, per tile and frame, the sheet index each board pixel receives, and
 * replays that through the sheet's colour table. Material names become files through one
 * process-wide resolver.
 */
#include "GR_ChipSet.h"

#include "Cp1252.h"
#include "LD_ChipSet.h"
#include "MaterialLookup.h"
#include "VudError.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

// Normalised masks in shape order; the position in this list is the shape index.
constexpr std::array<std::uint8_t, 47> kShapeMasks = {
    0,  1,   2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,
    25, 27,  29, 31, 35,  39,  43,  47,  70,  78,  71,  79,  140, 141, 142, 143,
    95, 175, 59, 63, 103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255};

// Shape of every normalised mask (-1 for masks normalisation never yields).
constexpr std::array<std::int8_t, 256> makeShapeOfMask()
{
    std::array<std::int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    // Inverts kShapeMasks; all other entries stay -1. The 47 listed masks are exactly those
    // NormaliseMask can produce (16 with no side bit, 16 with one side, 8 with two adjacent sides,
    // 2 with opposite sides, 4 with three, 1 with four), so ShapeOfMask never meets a -1.
    for (int s = 0; s < 47; ++s)
        table[kShapeMasks[s]] = std::int8_t(s);
    return table;
}
constexpr std::array<std::int8_t, 256> kShapeOfMask = makeShapeOfMask();

// Top-left pixel of each autotile block, 48 × 64 pixels since pieces reach column 5 and row 7 in
// 8-pixel units. The first four blocks sit at x 0 and 48, y 128 and 192; the other eight fill the
// columns at x 96 and 144 from the top.
constexpr std::array<TVireoPoint, kAutotileCount> kAutotileBlocks = {{{0, 128},
                                                                      {48, 128},
                                                                      {0, 192},
                                                                      {48, 192},
                                                                      {96, 0},
                                                                      {144, 0},
                                                                      {96, 64},
                                                                      {144, 64},
                                                                      {96, 128},
                                                                      {144, 128},
                                                                      {96, 192},
                                                                      {144, 192}}};

// Whether the side neighbour, the vertical neighbour and the diagonal neighbour of one quarter
// differ.
struct TQuarterSides {
    bool Horizontal, Vertical, Corner;
};

// What the shape says about the three neighbours that touch one quarter.
TQuarterSides quarterSides(int mask, int qx, int qy)
{
    // Left quarters (qx 0) look west and top quarters (qy 0) look north; corners is indexed
    // [qy][qx], so the bottom-right quarter reads bmSE.
    const int horizontal = qx == 0 ? bmW : bmE;
    const int vertical = qy == 0 ? bmN : bmS;
    static constexpr int corners[2][2] = {{bmNW, bmNE}, {bmSW, bmSE}};
    return {(mask & horizontal) != 0, (mask & vertical) != 0, (mask & corners[qy][qx]) != 0};
}

// Column (or row) 0, 1, 2 of the 3 × 3 border set for one axis of a quarter.
int borderSetIndex(int mask, bool ownIsLow, int lowBit, int highBit)
{
    // The quarter's own side wins: a left quarter bordered on the west takes column 0. If only the
    // far side differs, the piece comes from the far edge of the set (a left quarter with only bmE
    // set takes column 2); with neither it takes the middle, 1.
    const bool low = (mask & lowBit) != 0, high = (mask & highBit) != 0;
    const bool own = ownIsLow ? low : high;
    if (own)
        return ownIsLow ? 0 : 2;
    const bool opposite = ownIsLow ? high : low;
    if (opposite)
        return ownIsLow ? 2 : 0;
    return 1;
}

int normalisedShape(int tileID)
{
    // The shape of an autotile or water ID is its remainder by 50; remainders 47 and 48 draw as
    // shape 0, while 49 stays the icon.
    const int shape = tileID % 50;
    return shape == 47 || shape == 48 ? 0 : shape;
}

std::filesystem::path& noPath()
{
    static std::filesystem::path empty;
    return empty;
}

TMaterialResolver& resolverSlot()
{
    // A function-local static, built on first call; an empty std::function until
    // SetMaterialResolver installs one.
    static TMaterialResolver resolver;
    return resolver;
}

} // namespace

// --- Tile ID ranges -------------------------------------------------------------------------

TTileKind TileKindOf(int tileID)
{
    // Bounds are tested in ascending order, so each test needs only the upper end of its range;
    // every gap between the ranges falls to None.
    if (tileID < 0)
        return TTileKind::None;
    if (tileID < kAnimatedFirst)
        return TTileKind::Water;
    if (tileID < kAnimatedEnd)
        return TTileKind::Animated;
    if (tileID < kAutotileFirst)
        return TTileKind::None;
    if (tileID < kAutotileEnd)
        return TTileKind::Autotile;
    if (tileID < kPlainFirst)
        return TTileKind::None;
    if (tileID < kPlainEnd)
        return TTileKind::Plain;
    if (tileID < kUpperFirst)
        return TTileKind::None;
    if (tileID < kUpperEnd)
        return TTileKind::Upper;
    return TTileKind::None;
}

int LowerTileIndex(int tileID)
{
    switch (TileKindOf(tileID)) {
    case TTileKind::Water:
        // Water 0..2999 gives 0..2; animated 3000..3149 gives 3..5 (3100 → 5); autotiles
        // 4000..4599 give 6..17; plain 5000..5143 give 18..161, since 5000 − 4982 = 18.
        return tileID / 1000;
    case TTileKind::Animated:
        return (tileID - kAnimatedFirst) / 50 + 3;
    case TTileKind::Autotile:
        return (tileID - kAutotileFirst) / 50 + 6;
    case TTileKind::Plain:
        return tileID - 4982;
    default:
        return -1;
    }
}

int LowerTileBaseID(int lowerIndex)
{
    // Inverse of LowerTileIndex onto the first ID of each range: index 4 → 2850 + 200 = 3050,
    // index 6 → 3700 + 300 = 4000, index 18 → 5000.
    if (lowerIndex < 0 || lowerIndex >= kLowerTileCount)
        return -1;
    if (lowerIndex < 3)
        return lowerIndex * 1000;
    if (lowerIndex < 6)
        return 2850 + 50 * lowerIndex;
    if (lowerIndex <= 17)
        return 3700 + 50 * lowerIndex;
    return lowerIndex + 4982;
}

// --- Shapes ---------------------------------------------------------------------------------

int NormaliseMask(int mask)
{
    // A corner counts as different whenever either side next to it does, so only corners between
    // two matching sides stay free. Example: bmN alone (32) becomes 32 | bmNW | bmNE = 35, which
    // is shape 20.
    mask &= 0xFF;
    if (mask & (bmN | bmW))
        mask |= bmNW;
    if (mask & (bmN | bmE))
        mask |= bmNE;
    if (mask & (bmS | bmE))
        mask |= bmSE;
    if (mask & (bmS | bmW))
        mask |= bmSW;
    return mask;
}

int ShapeOfMask(int mask)
{
    // Bits above the lowest eight are dropped by the normalisation before the lookup.
    return kShapeOfMask[std::size_t(NormaliseMask(mask))];
}

int MaskOfShape(int shape)
{
    return shape >= 0 && shape < 47 ? kShapeMasks[std::size_t(shape)] : 0;
}

TQuarterPieces AutotilePieces(int shape)
{
    // The icon is the block's top-left 16 × 16 cell, pieces (0, 0) to (1, 1).
    if (shape == kShapeIcon)
        return {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    const int mask = MaskOfShape(shape);
    TQuarterPieces pieces;
    for (int q = 0; q < 4; ++q) {
        const int qx = q & 1, qy = q >> 1;
        const TQuarterSides s = quarterSides(mask, qx, qy);
        // An inner corner (both sides match, the diagonal differs) takes its piece from the 16 ×
        // 16 cell at block columns 4 and 5, rows 0 and 1.
        if (!s.Horizontal && !s.Vertical && s.Corner) {
            pieces[q] = {4 + qx, qy};
            continue;
        }
        // Otherwise the piece comes from a 3 × 3 set of 16-pixel cells starting at piece row 2.
        // Example: mask 35 (bmN) gives the top-left quarter column 1 and row 0, piece (2, 2); mask
        // 0 gives (2 + qx, 4 + qy), the centre of the set.
        const int column = borderSetIndex(mask, qx == 0, bmW, bmE);
        const int row = borderSetIndex(mask, qy == 0, bmN, bmS);
        pieces[q] = {2 * column + qx, 2 + 2 * row + qy};
    }
    return pieces;
}

TQuarterPieces WaterPieces(int kind, int shape, int deepCorners)
{
    // Out-of-range kinds clamp to 0..2. Icons sit at pieces (0, 0) for A, column 6 for B and row
    // 12 for C.
    kind = std::clamp(kind, 0, 2);
    TQuarterPieces pieces;
    if (shape == kShapeIcon) {
        static constexpr int iconColumn[3] = {0, 6, 0}, iconRow[3] = {0, 0, 12};
        for (int q = 0; q < 4; ++q)
            pieces[q] = {iconColumn[kind] + (q & 1), iconRow[kind] + (q >> 1)};
    } else {
        const int mask = MaskOfShape(shape);
        for (int q = 0; q < 4; ++q) {
            const int qx = q & 1, qy = q >> 1;
            const TQuarterSides s = quarterSides(mask, qx, qy);
            // Codes 0..4 select piece rows 0..9 in pairs: 0 both sides differ, 1 only the
            // horizontal side, 2 only the vertical side, 3 only the corner, 4 open water. Example:
            // kind 0, shape 0 gives code 4 in every quarter, pieces (qx, 8 + qy).
            const int code = s.Horizontal && s.Vertical ? 0
                             : s.Horizontal             ? 1
                             : s.Vertical               ? 2
                             : s.Corner                 ? 3
                                                        : 4;
            TPiece p{qx, 2 * code + qy};
            // B moves its border pieces 48 pixels right but shares A's open-water pieces; C keeps
            // A's border pieces and takes its open water from rows 14 and 15.
            if (kind == 1 && code < 4)
                p.X += 6;
            if (kind == 2 && code == 4)
                p.Y = 14 + qy;
            pieces[q] = p;
        }
    }
    // Bit q of deepCorners replaces quarter q (0 top-left .. 3 bottom-right) with the deep-corner
    // piece at rows 10–11, or 12–13 for C, whatever the shape, the icon included.
    for (int q = 0; q < 4; ++q)
        if (deepCorners & (1 << q))
            pieces[q] = {q & 1, (kind == 2 ? 12 : 10) + (q >> 1)};
    return pieces;
}

int WaterFrame(int counter, int waterSpeed, int waterSequence)
{
    // Negative counters count as 0. A step lasts 12 counts with a non-zero speed, else 24.
    // Example: counter 72 at speed 0 is step 3, which the default order 0, 1, 2, 1 turns into
    // frame 1 and the cyclic order into 3 % 3 = 0.
    const int steps = std::max(counter, 0) / (waterSpeed != 0 ? 12 : 24);
    if (waterSequence != 0)
        return steps % 3;
    static constexpr int pingPong[4] = {0, 1, 2, 1};
    return pingPong[steps % 4];
}

int AnimatedFrame(int counter)
{
    // Every 6 counts advance one of 4 frames: counter 25 → 4 % 4 = 0.
    return std::max(counter, 0) / 6 % 4;
}

TVireoPoint AutotileBlockOrigin(int block)
{
    // Out-of-range blocks clamp to 0..11.
    return kAutotileBlocks[std::size_t(std::clamp(block, 0, kAutotileCount - 1))];
}

TVireoPoint PlainTileOrigin(int k)
{
    // Plain tiles run in columns 96 pixels wide, six tiles per row and 96 tiles per column,
    // starting at x 192. Example: tile 95 → (272, 240), tile 100 → (352, 0).
    k = std::clamp(k, 0, kPlainTileCount - 1);
    return {192 + 96 * (k / 96) + 16 * (k % 6), 16 * ((k % 96) / 6)};
}

TVireoPoint UpperTileOrigin(int k)
{
    // Upper tiles continue the same layout 48 tiles further on from x 288, so upper tile 0 lands
    // at (288, 128) and tile 143 at (464, 240). The clamp uses the plain count, as both sets hold
    // 144 tiles.
    const int j = std::clamp(k, 0, kPlainTileCount - 1) + 48;
    return {288 + 96 * (j / 96) + 16 * (j % 6), 16 * ((j % 96) / 6)};
}

// --- Materials ------------------------------------------------------------------------------

void SetMaterialResolver(TMaterialResolver resolver)
{
    resolverSlot() = std::move(resolver);
}

std::filesystem::path ResolveMaterial(const std::string& name, const std::string& folder)
{
    // An empty name and a missing resolver both give an empty path without calling anything.
    if (name.empty() || !resolverSlot())
        return noPath();
    return resolverSlot()(name, folder);
}

std::filesystem::path UnresolvedMaterialPath(const std::string& name)
{
    // Only a bare material name passes through; anything else becomes an empty path, which
    // loadInto treats as no file.
    if (!MaterialNameIsBare(name))
        return {};
    return name;
}

std::filesystem::path ResolveMaterialIn(const std::filesystem::path& project,
                                        const std::string& name, const std::string& folder)
{
    // Stored names are Windows-1252; the file names on the disk are UTF-8.
    return FindMaterialFile(project / folder, Cp1252ToUtf8(name), {"bmp", "png", "xyz"});
}

// --- TVudChipSetGraphic ---------------------------------------------------------------------

// For cells of 4 and 8 pixels and each sheet (plain, dimmed): per tile slot, the sheet index
// every pixel of the cell shows, or kSkip where the scaled draw leaves the board alone. A slot
// is one tile ID and animation frame; its first entry is kUnset until it is first drawn.
struct TVudChipSetGraphic::TSmallTiles {
    // Both markers lie above 255, so they never clash with a recorded sheet index, which the
    // identity colour table keeps within 0..255.
    static constexpr std::uint16_t kSkip = 0xFFFF, kUnset = 0xFFFE;
    // Water IDs × 3 frames, animated IDs × 4 frames, autotiles, plain and upper tiles.
    static constexpr int kWaterSlots = 3000 * 3, kAnimatedSlots = 150 * 4;
    // Slots follow in this order: water at tileID × 3 + frame, animated at 9000 + offset × 4 +
    // frame, autotiles by offset, then plain and upper tiles; 9000 + 600 + 600 + 288 = 10 488
    // slots, so an 8-pixel table holds 64 × 10 488 entries.
    static constexpr int kSlotCount =
        kWaterSlots + kAnimatedSlots + (kAutotileEnd - kAutotileFirst) + 2 * kPlainTileCount;
    std::vector<std::uint16_t> Cells[2][2]; // [cell 8][dimmed]
    TVireoBoard Scratch;
};

TVudChipSetGraphic::~TVudChipSetGraphic() = default;

TVudChipSetGraphic::TVudChipSetGraphic()
{
    // Both sheets start at the full image size, and ComputeProperties fills the tables for the
    // freshly sized sheets.
    FSheet.SetSize(ImageWidth, ImageHeight);
    FDimmed.SetSize(ImageWidth, ImageHeight);
    FDimmed.ColorControl1.SetColor(90, 90, 90, 60, true);
    ComputeProperties();
}

void TVudChipSetGraphic::SetChipSet(const TVudChipSetItem* chipSet)
{
    FChipSet = chipSet;
    // A null record loads the empty name: if a named image was loaded, both sheets are cleared; if
    // none was, nothing changes.
    LoadChipSetImage(chipSet ? chipSet->ChipSetName : std::string());
}

void TVudChipSetGraphic::LoadChipSetImage(const std::string& name)
{
    // Same name, no reload. Clear empties FImageName, so the next call reads the file again.
    if (name == FImageName)
        return;
    std::filesystem::path file = ResolveMaterial(name, "ChipSet");
    if (file.empty())
        file = UnresolvedMaterialPath(name);
    LoadChipSetFile(file, name);
}

void TVudChipSetGraphic::LoadChipSetFile(const std::filesystem::path& fileName,
                                         const std::string& name)
{
    // The name is stored before loading, so it stays even if the load raises, and a repeat call
    // with that name then returns early.
    FImageName = name;
    loadInto(fileName);
}

void TVudChipSetGraphic::loadInto(const std::filesystem::path& file)
{
    // Both sheets are emptied first, so an empty path leaves them cleared. The dimmed copy loads
    // without raising; only the plain sheet raises, and only outside lenient mode. On a raise the
    // tables are still recomputed for whatever the sheets hold before rethrowing.
    FSheet.Clear();
    FDimmed.Clear();
    try {
        if (!file.empty()) {
            FDimmed.LoadFromFile(file, false);
            FSheet.LoadFromFile(file, !LenientMode());
        }
    } catch (...) {
        ComputeProperties();
        throw;
    }
    ComputeProperties();
}

void TVudChipSetGraphic::Clear()
{
    FChipSet = nullptr;
    FImageName.clear();
    FSheet.Clear();
    FDimmed.Clear();
    ComputeProperties();
}

void TVudChipSetGraphic::SetTransparentMode(bool on)
{
    FSheet.Transparent = on;
    FDimmed.Transparent = on;
}

void TVudChipSetGraphic::SetOpacityLevel(int level)
{
    // Each level removes 30 from 255: level 2 → 195, level 9 and above → 0, and negative levels
    // clamp to 255.
    const int opacity = std::clamp(255 - 30 * level, 0, 255);
    FSheet.Opacity = opacity;
    FDimmed.Opacity = opacity;
}

void TVudChipSetGraphic::ComputeProperties()
{
    // Cached small tiles hold sheet indices, so any pixel change drops the whole cache.
    // Transparency is judged on the plain sheet only and serves both sheets.
    FSmall.reset();
    for (int k = 0; k < kPlainTileCount; ++k) {
        const TVireoPoint p = PlainTileOrigin(k), u = UpperTileOrigin(k);
        FPlainTransparent[k] = FSheet.IsAllTransparent({p.X, p.Y, p.X + 16, p.Y + 16});
        FUpperTransparent[k] = FSheet.IsAllTransparent({u.X, u.Y, u.X + 16, u.Y + 16});
    }
    for (int i = 0; i < kAutotileCount; ++i) {
        const TVireoPoint b = kAutotileBlocks[i];
        FMergeTarget[i] = -1;
        for (int j = 0; j < kAutotileCount; ++j) {
            const TVireoPoint t = kAutotileBlocks[j];
            // Block i merges with the first block j, i itself included, whose icon cell matches
            // the 16 × 16 cell at (16, 0) of block i.
            if (FSheet.SameContent({b.X + 16, b.Y, b.X + 32, b.Y + 16},
                                   {t.X, t.Y, t.X + 16, t.Y + 16})) {
                FMergeTarget[i] = j;
                break;
            }
        }
    }
}

int TVudChipSetGraphic::MergeTarget(int lowerIndex) const
{
    // Lower indices 6..17 are the autotiles; their block is index − 6, and the result is turned
    // back into a lower index.
    if (lowerIndex < 6 || lowerIndex > 17)
        return -1;
    const int target = FMergeTarget[std::size_t(lowerIndex - 6)];
    return target < 0 ? -1 : target + 6;
}

bool TVudChipSetGraphic::PlainTransparent(int tile) const
{
    return tile >= 0 && tile < kPlainTileCount && FPlainTransparent[std::size_t(tile)];
}

bool TVudChipSetGraphic::UpperTransparent(int tile) const
{
    return tile >= 0 && tile < kPlainTileCount && FUpperTransparent[std::size_t(tile)];
}

bool TVudChipSetGraphic::SkipsTile(int tileID) const
{
    switch (TileKindOf(tileID)) {
    case TTileKind::None:
        return true;
    case TTileKind::Upper:
        // Upper IDs past the 144th clamp to tile 143, as the drawing does.
        return FSheet.Transparent && UpperTransparent(std::min(tileID - kUpperFirst, 143));
    case TTileKind::Plain:
        return FSheet.Transparent && PlainTransparent(tileID - kPlainFirst);
    default:
        return false;
    }
}

void TVudChipSetGraphic::drawPieces(TVireoBoard& board, int x, int y, const TQuarterPieces& p,
                                    int originX, int originY, TVireoSheet& sheet, int cellSize)
{
    // A cell under 2 pixels draws nothing; an odd cell loses its last row and column, so a cell of
    // 5 draws 4 × 4.
    const int half = cellSize / 2;
    if (half <= 0)
        return;
    // Four pieces that form one contiguous 2 × 2 square in the sheet, such as the icon, are
    // stretched in a single 16 × 16 draw instead of four 8 × 8 ones.
    const bool aligned = p[1] == TPiece{p[0].X + 1, p[0].Y} && p[2] == TPiece{p[0].X, p[0].Y + 1} &&
                         p[3] == TPiece{p[0].X + 1, p[0].Y + 1};
    if (aligned) {
        const int sx = originX + 8 * p[0].X, sy = originY + 8 * p[0].Y;
        board.StretchSheet({x, y, x + 2 * half, y + 2 * half}, sheet, {sx, sy, sx + 16, sy + 16});
        return;
    }
    for (int q = 0; q < 4; ++q) {
        const int dx = x + half * (q & 1), dy = y + half * (q >> 1);
        const int sx = originX + 8 * p[q].X, sy = originY + 8 * p[q].Y;
        board.StretchSheet({dx, dy, dx + half, dy + half}, sheet, {sx, sy, sx + 8, sy + 8});
    }
}

void TVudChipSetGraphic::DrawTile(TVireoBoard& board, int x, int y, int tileID, int counter,
                                  bool dimmed, int cellSize)
{
    // The table path is tried only for 4- and 8-pixel cells; when it declines, the scaled draw
    // runs.
    if (SmallTileCache && (cellSize == 4 || cellSize == 8) &&
        drawSmallTile(board, x, y, tileID, counter, dimmed, cellSize))
        return;
    drawTileScaled(board, x, y, tileID, counter, dimmed, cellSize);
}

// The table's path: whole cells of opaque sheets only (clipping and blending stay with the
// scaled draw). False when it does not apply.
bool TVudChipSetGraphic::drawSmallTile(TVireoBoard& board, int x, int y, int tileID, int counter,
                                       bool dimmed, int cellSize)
{
    TVireoSheet& sheet = dimmed ? FDimmed : FSheet;
    if (sheet.Opacity < 255 || x < 0 || y < 0 || x + cellSize > board.Width() ||
        y + cellSize > board.Height())
        return false;
    using S = TSmallTiles;
    int slot = 0;
    switch (TileKindOf(tileID)) {
    case TTileKind::None:
        // Returning true for None and for skipped transparent tiles draws nothing, as the scaled
        // draw would.
        return true;
    case TTileKind::Water: {
        const int speed = FChipSet ? FChipSet->WaterSpeed : 0;
        const int sequence = FChipSet ? FChipSet->WaterSequence : 0;
        // The water frame is part of the slot, so each of the three frames caches its own picture.
        slot = tileID * 3 + WaterFrame(counter, speed, sequence);
        break;
    }
    case TTileKind::Animated:
        slot = S::kWaterSlots + (tileID - kAnimatedFirst) * 4 + AnimatedFrame(counter);
        break;
    case TTileKind::Autotile:
        slot = S::kWaterSlots + S::kAnimatedSlots + tileID - kAutotileFirst;
        break;
    case TTileKind::Plain: {
        const int tile = tileID - kPlainFirst;
        if (sheet.Transparent && PlainTransparent(tile))
            return true;
        slot = S::kSlotCount - 2 * kPlainTileCount + tile;
        break;
    }
    case TTileKind::Upper: {
        const int tile = std::min(tileID - kUpperFirst, kPlainTileCount - 1);
        if (sheet.Transparent && UpperTransparent(tile))
            return true;
        slot = S::kSlotCount - kPlainTileCount + tile;
        break;
    }
    }
    const std::uint16_t* cell = smallTile(slot, tileID, counter, dimmed, cellSize);
    // The table stores sheet indices, not colours, so a brightness change only rebuilds the colour
    // table and leaves the cache valid.
    sheet.SetBrightness(board.Brightness); // as every draw does
    const std::uint16_t* colors = sheet.ColorTable.data();
    const bool transparent = sheet.Transparent;
    for (int row = 0; row < cellSize; ++row) {
        std::uint16_t* out = board.ScanLine(y + row) + x;
        for (int i = 0; i < cellSize; ++i, ++cell) {
            const std::uint16_t p = *cell;
            // The cache was built with transparency off, so index 0 is recorded and dropped here
            // only when the sheet is transparent; one slot serves both modes.
            if (p == S::kSkip || (transparent && p == 0))
                continue;
            out[i] = colors[p];
        }
    }
    return true;
}

// Fills a slot on first use: the scaled draw onto a scratch cell through an identity colour
// table, so the table holds exactly what that draw would show.
const std::uint16_t* TVudChipSetGraphic::smallTile(int slot, int tileID, int counter, bool dimmed,
                                                   int cellSize)
{
    using S = TSmallTiles;
    // Allocated on first use; each of the four tables is filled with kUnset when first needed.
    if (!FSmall)
        FSmall = std::make_unique<S>();
    std::vector<std::uint16_t>& cells = FSmall->Cells[cellSize == 8][dimmed];
    const std::size_t area = std::size_t(cellSize) * cellSize;
    if (cells.empty())
        cells.assign(area * S::kSlotCount, S::kUnset);
    std::uint16_t* cell = cells.data() + area * std::size_t(slot);
    // A drawn cell starts with an index 0..255 or kSkip, never kUnset.
    if (*cell != S::kUnset)
        return cell;
    TVireoSheet& sheet = dimmed ? FDimmed : FSheet;
    const auto colors = sheet.ColorTable;
    const bool transparent = sheet.Transparent;
    // With an identity colour table every written board pixel equals the sheet index it came from.
    // Transparency is switched off so that index 0 is recorded too.
    for (int i = 0; i < 256; ++i)
        sheet.ColorTable[std::size_t(i)] = std::uint16_t(i);
    sheet.Transparent = false;
    TVireoBoard& scratch = FSmall->Scratch;
    if (scratch.Width() != cellSize)
        scratch.SetSize(cellSize, cellSize);
    scratch.Brightness = sheet.Brightness(); // no rebuild of the identity table
    // Pixels the draw leaves alone keep kSkip.
    for (int row = 0; row < cellSize; ++row)
        std::fill_n(scratch.ScanLine(row), cellSize, S::kSkip);
    drawTileScaled(scratch, 0, 0, tileID, counter, dimmed, cellSize);
    // The saved table and transparency go back before returning, so later draws see the sheet
    // unchanged.
    sheet.ColorTable = colors;
    sheet.Transparent = transparent;
    for (int row = 0; row < cellSize; ++row)
        std::copy_n(scratch.ScanLine(row), cellSize, cell + std::size_t(row) * cellSize);
    return cell;
}

void TVudChipSetGraphic::drawTileScaled(TVireoBoard& board, int x, int y, int tileID, int counter,
                                        bool dimmed, int cellSize)
{
    TVireoSheet& sheet = dimmed ? FDimmed : FSheet;
    const TTileKind kind = TileKindOf(tileID);
    auto drawSquare = [&](TVireoPoint o) {
        board.StretchSheet({x, y, x + cellSize, y + cellSize}, sheet,
                           {o.X, o.Y, o.X + 16, o.Y + 16});
    };
    switch (kind) {
    case TTileKind::None:
        return;
    case TTileKind::Upper: {
        const int tile = std::min(tileID - kUpperFirst, kPlainTileCount - 1);
        if (!(sheet.Transparent && UpperTransparent(tile)))
            drawSquare(UpperTileOrigin(tile));
        return;
    }
    case TTileKind::Plain: {
        const int tile = tileID - kPlainFirst;
        if (!(sheet.Transparent && PlainTransparent(tile)))
            drawSquare(PlainTileOrigin(tile));
        return;
    }
    case TTileKind::Autotile: {
        // Autotile IDs hold 50 per block: ID 4123 is block 2, shape 23.
        const TVireoPoint o = AutotileBlockOrigin((tileID - kAutotileFirst) / 50);
        drawPieces(board, x, y, AutotilePieces(normalisedShape(tileID)), o.X, o.Y, sheet, cellSize);
        return;
    }
    case TTileKind::Animated: {
        // Animated tiles are three vertical strips of four 16-pixel frames at x 48..95, y 64..127:
        // strip 1 at frame 2 reads (64, 96).
        const int strip = (tileID - kAnimatedFirst) / 50;
        drawSquare({48 + 16 * strip, 64 + 16 * AnimatedFrame(counter)});
        return;
    }
    case TTileKind::Water: {
        const int speed = FChipSet ? FChipSet->WaterSpeed : 0;
        const int sequence = FChipSet ? FChipSet->WaterSequence : 0;
        // A water ID packs kind, deep corners and shape: 1234 is kind 1 (B), corner bits 234 / 50
        // = 4 (the bottom-left quarter) and shape 34.
        const int corners = (tileID % 1000) / 50 & 15;
        TQuarterPieces pieces = WaterPieces(tileID / 1000, normalisedShape(tileID), corners);
        // Each frame moves every piece 2 columns, 16 pixels, to the right; water pieces count from
        // the image origin.
        const int shift = 2 * WaterFrame(counter, speed, sequence);
        for (TPiece& p : pieces)
            p.X += shift;
        drawPieces(board, x, y, pieces, 0, 0, sheet, cellSize);
        return;
    }
    }
}
