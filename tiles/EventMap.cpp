/*
 * Builds a flat row-major grid of 16-bit values for one map and draws single cells from it.
 * BuildEventMap stores each event's ID at its cell, then overlays the start positions that lie on
 * the tree's active map as spPartyCode plus the slot. EventAt reads the grid, and DrawEventCell
 * picks an icon or a picture from a value and a cell size. BuildEventMap must run before EventAt,
 * and SetGraphics before pictures can be drawn; drawEventPicture looks events up in the map stored
 * by the last BuildEventMap.
 */
#include "EventMap.h"

#include "GR_CharSet.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kWhite = 0xFFFF;

} // namespace

void FillBoardRect(TVireoBoard& board, TVireoRect r, std::uint16_t color)
{
    // Clips to the board. A rectangle wholly outside leaves Width negative, which max turns into a
    // zero-length fill: {-5, 2, 3, 4} on a 10-wide board becomes Left 0 and fills 3 pixels a row.
    r.Left = std::max(r.Left, 0), r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, board.Width()), r.Bottom = std::min(r.Bottom, board.Height());
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill_n(board.ScanLine(y) + r.Left, std::max(r.Width(), 0), color);
}

// --- TVudEventMap ---------------------------------------------------------------------------

void TVudEventMap::BuildEventMap(const TVudMapTree* mapTree, const TVudMap* map)
{
    FMapTree = mapTree;
    FMap = map;
    // Negative sizes count as 0, so the grid size never wraps. A null map leaves an empty grid,
    // and EventAt then gives -1 everywhere.
    FWidth = map ? std::max(map->Width, 0) : 0;
    FHeight = map ? std::max(map->Height, 0) : 0;
    FGrid.assign(std::size_t(FWidth) * std::size_t(FHeight), 0);
    if (!map)
        return;
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; };
    for (int i = 0; i < map->Events.Count(); ++i) {
        const TVudEventItem* e = map->Events.At(i);
        // 0 marks an empty cell, and IDs too large for 16 bits are left out. A later event on the
        // same cell overwrites an earlier one.
        if (e && inside(e->X, e->Y) && e->ID > 0 && e->ID <= 0xFFFF)
            FGrid[std::size_t(e->Y) * std::size_t(FWidth) + std::size_t(e->X)] =
                std::uint16_t(e->ID);
    }
    if (!mapTree)
        return;
    const TVudMapStartPosition& start = mapTree->StartPosition;
    // Start positions are written after the events, so they replace an event on the same cell.
    // Slots 0 to 3 become 60001 to 60004.
    for (int slot = 0; slot < 4; ++slot) {
        // An unset position has map 0: it belongs to no map, not to one without an ID.
        if (start.MapID(slot) <= 0 || start.MapID(slot) != mapTree->ActiveMapID ||
            !inside(start.X(slot), start.Y(slot)))
            continue;
        FGrid[std::size_t(start.Y(slot)) * std::size_t(FWidth) + std::size_t(start.X(slot))] =
            std::uint16_t(spPartyCode + slot);
    }
}

int TVudEventMap::EventAt(int column, int row) const
{
    if (column < 0 || row < 0 || column >= FWidth || row >= FHeight)
        return -1;
    return FGrid[std::size_t(row) * std::size_t(FWidth) + std::size_t(column)];
}

void TVudEventMap::DrawEventCell(TVireoBoard& board, int x, int y, int value, bool marker,
                                 int cellSize)
{
    // Start codes pass their slot, 0 to 3, as the icon index.
    if (value >= spPartyCode && value <= spAirshipCode) {
        FMarks.DrawIcon(board, x, y, value - spPartyCode, marker, cellSize);
        return;
    }
    if (value <= 0)
        return;
    // Cells smaller than 16 pixels, or drawn as markers, get the generic event icon. At 16 or 32 a
    // picture is drawn, and at other sizes nothing is drawn.
    if (cellSize < 16 || marker) {
        FMarks.DrawIcon(board, x, y, TStartPosMark::iconEvent, marker, cellSize);
        return;
    }
    if (cellSize == 16 || cellSize == 32)
        drawEventPicture(board, x, y, value, cellSize);
}

void TVudEventMap::drawEventPicture(TVireoBoard& board, int x, int y, int eventID, int cellSize)
{
    const bool small = cellSize == 16;
    if (small)
        FillBoardRect(board, {x + 1, y + 1, x + 14, y + 14}, kWhite);
    else
        FillBoardRect(board, {x + 4, y + 4, x + 27, y + 27}, kWhite);
    const TVudEventItem* event = FMap ? FMap->Events.Find(eventID) : nullptr;
    const TVudEventPageItem* page = nullptr;
    // Page 1 is preferred, otherwise the first page is used.
    if (event)
        page = event->Pages.Find(1) ? event->Pages.Find(1) : event->Pages.At(0);
    if (!page)
        return;
    // With no character set name, the picture is a chipset tile. The chipset's transparency and
    // opacity are saved here and put back below, so the change does not outlast this call.
    if (page->CharSetName.empty()) {
        if (!FChips)
            return;
        TVireoSheet& sheet = FChips->Sheet();
        const bool oldTransparent = sheet.Transparent;
        const int oldOpacity = sheet.Opacity;
        FChips->SetTransparentMode(true);
        sheet.Opacity = 255;
        const std::uint16_t back = sheet.ColorTable[0];
        // Out-of-range indices are clamped into the plain tiles that follow kUpperFirst.
        const int tile = kUpperFirst + std::clamp(page->CharSetIndex, 0, kPlainTileCount - 1);
        if (small) {
            // At 16 pixels the tile is drawn into the scratch board and only its 11x11 middle is
            // copied. At 32 the whole 16-pixel tile sits in a 21x21 background.
            if (FScratch.Width() != 16)
                FScratch.SetSize(16, 16);
            FillBoardRect(FScratch, {0, 0, 16, 16}, back);
            FChips->DrawTile(FScratch, 0, 0, tile, 0, false, 16);
            board.CopyRect(x + 2, y + 2, {2, 2, 13, 13}, FScratch);
        } else {
            FillBoardRect(board, {x + 5, y + 5, x + 26, y + 26}, back);
            FChips->DrawTile(board, x + 8, y + 8, tile, 0, false, 16);
        }
        FChips->SetTransparentMode(oldTransparent);
        sheet.Opacity = oldOpacity;
        return;
    }
    const int index = FChars ? FChars->IndexOfCharSet(page->CharSetName) : -1;
    if (index < 0)
        return;
    TVireoSheet& sheet = FChars->CharSetSheet(index);
    const TVireoPoint o = TVudCharSetGraphic::CharacterOrigin(page->CharSetIndex);
    // Pattern columns are 24 pixels wide and direction rows 32 high. Pattern 1, direction 2 gives
    // sx = o.X + 24 and sy = o.Y + 64. An 11x11 or 21x21 crop is then taken from that frame.
    const int sx = o.X + 24 * std::clamp(page->Pattern, 0, 2);
    const int sy = o.Y + 32 * std::clamp(int(page->Direction), 0, 3);
    sheet.Transparent = false;
    sheet.Opacity = 255;
    if (small)
        board.DrawSheet(x + 2, y + 2, {sx + 6, sy + 9, sx + 17, sy + 20}, sheet);
    else
        board.DrawSheet(x + 5, y + 5, {sx + 1, sy + 6, sx + 22, sy + 27}, sheet);
}
