// Finding a picture of cells (a map as `tfdata render` draws it, a palette as the tile set's
// sheet gives it) on a screenshot. The editor's boards keep 16-bit colours, so pixels are
// compared in that depth.
#pragma once
#include "Canvas.h"

#include <string>
#include <vector>

struct TCellMatch {
    // Screen pixel (x, y) shows picture pixel (x + Dx, y + Dy).
    int Dx = 0, Dy = 0;
    // Whole cells on screen equal to the picture's, and the screen box around them.
    int Cells = 0;
    TPRect Box{0, 0, 0, 0};
    // Whole cells inside that box that differ from the picture (picture cell column, row).
    std::vector<std::pair<int, int>> Wrong;

    // Screen rectangle of picture cell (column, row).
    TPRect CellOnScreen(int column, int row, int cell) const
    {
        return {column * cell - Dx, row * cell - Dy, cell, cell};
    }
    std::string Describe() const;
};

// Where the screen shows whole `cell`-sized cells of `picture` (cells whose `ignore` entry is
// true, row by row, are not looked for and may differ): the placement most matching cells agree
// on. Cells == 0 when no cell of the picture is on the screen. With an `inset`, only the top left
// (cell - inset) pixels of each cell are compared (a grid drawn over the cells' last row and
// column).
TCellMatch FindCells(const TCanvas& screen, const TCanvas& picture, int cell,
                     const std::vector<bool>& ignore = {}, int inset = 0);

// Whether two colours are the same in 16-bit depth (5 bits red, 6 green, 5 blue).
bool SameIn16Bit(TArgb a, TArgb b);

// How many different 16-bit colours a screen rectangle holds (stops counting at `enough`).
int ColourCount(const TCanvas& screen, const TPRect& area, int enough = 64);
