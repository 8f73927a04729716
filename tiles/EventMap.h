// The per-cell index of events and start positions on a map, with the drawing of those cells;
// shared by the map views, the run time and the command-line rasteriser.
#pragma once

#include "StartPos.h"
#include "VireoSheet.h"

#include <cstdint>
#include <vector>

class TVudMap;
class TVudMapTree;
class TVudChipSetGraphic;
class TVudCharSetGraphic;

// Fills a rectangle of a board with one 5-6-5 colour, clipped.
void FillBoardRect(TVireoBoard& board, TVireoRect rect, std::uint16_t color);

class TVudEventMap {
public:
    // Grid values of the start positions.
    enum : int { spPartyCode = 60001, spBoatCode, spShipCode, spAirshipCode };

    void BuildEventMap(const TVudMapTree* mapTree, const TVudMap* map);
    // The grid value at a cell; -1 outside the map.
    int EventAt(int column, int row) const;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Where event pictures come from; both may be null (then only icons are drawn).
    void SetGraphics(TVudChipSetGraphic* chips, TVudCharSetGraphic* chars)
    {
        FChips = chips;
        FChars = chars;
    }
    void DrawEventCell(TVireoBoard& board, int x, int y, int value, bool marker, int cellSize);
    TStartPosMark& Marks() { return FMarks; }

private:
    void drawEventPicture(TVireoBoard& board, int x, int y, int eventID, int cellSize);

    const TVudMapTree* FMapTree = nullptr;
    const TVudMap* FMap = nullptr;
    int FWidth = 0, FHeight = 0;
    std::vector<std::uint16_t> FGrid;
    TStartPosMark FMarks;
    TVireoBoard FScratch;
    TVudChipSetGraphic* FChips = nullptr;
    TVudCharSetGraphic* FChars = nullptr;
};
