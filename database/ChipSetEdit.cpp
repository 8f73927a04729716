/*
 * Maps each cell of the two tile grids to the tile ID it shows, and steps a tile's passability
 * flags around a cycle. Going forward, the cycle runs Circle, Cross, Star, then Square for the
 * lower cells that allow it, then back to Circle; PreviousPassState walks the same cycle in
 * reverse. Only the direction, star and square bits change. DirectionAt picks a direction by which
 * of the four triangles, cut by the cell's diagonals, a point falls in.
 */
#include "ChipSetEdit.h"

#include "LD_ChipSet.h"

// Worked examples: k=4 gives 3000+50·1=3050, k=7 gives 4049+50·1=4099, and k=20 gives 5002.
int LowerCellTile(int k)
{
    if (k == 0)
        return 49;
    if (k == 1)
        return 1049;
    if (k == 2)
        return 2049;
    if (k < 6)
        return 3000 + 50 * (k - 3);
    if (k < 18)
        return 4049 + 50 * (k - 6);
    return 5000 + (k - 18);
}

int UpperCellTile(int k)
{
    return 10000 + k;
}

bool HasSquareState(bool lower, int k)
{
    return lower && k >= 6 && k < 18;
}

TPassMark PassMarkOf(int flags)
{
    // Square is tested before Star, because the square state carries both bits.
    if (flags & cfSquare)
        return TPassMark::Square;
    if (flags & cfStar)
        return TPassMark::Star;
    if ((flags & cfDirections) == 0)
        return TPassMark::Cross;
    return TPassMark::Circle;
}

namespace {
int withMarks(int flags, int marks)
{
    // Bits 0x3F are cleared and replaced, so cfEncounter and any higher bits pass through
    // unchanged.
    return (flags & ~(cfDirections | cfStar | cfSquare)) | marks;
}
} // namespace

int NextPassState(int flags, bool lower, int k)
{
    switch (PassMarkOf(flags)) {
    case TPassMark::Circle:
        return withMarks(flags, 0);
    case TPassMark::Cross:
        return withMarks(flags, cfStar | cfDirections);
    case TPassMark::Star:
        // Only lower cells 6..17 reach Square. Every other cell goes from Star straight to Circle,
        // with all four direction bits set.
        return withMarks(flags, HasSquareState(lower, k) ? cfSquare | cfStar : cfDirections);
    case TPassMark::Square:
        break;
    }
    return withMarks(flags, cfDirections);
}

int PreviousPassState(int flags, bool lower, int k)
{
    switch (PassMarkOf(flags)) {
    case TPassMark::Cross:
        return withMarks(flags, cfDirections);
    case TPassMark::Star:
        return withMarks(flags, 0);
    case TPassMark::Square:
        return withMarks(flags, cfStar | cfDirections);
    case TPassMark::Circle:
        break;
    }
    if (HasSquareState(lower, k))
        return withMarks(flags, cfSquare | cfStar);
    // Stepping back from Circle to Star keeps the directions that were already set.
    return withMarks(flags, cfStar | (flags & cfDirections));
}

int DirectionAt(int x, int y)
{
    // The two diagonals split the cell into four triangles. For (20,5), 5<20 and 5<32−20=12, so
    // the result is up. For (5,20), only y<32−x holds, so the result is left.
    if (y < x && y < kChipCell - x)
        return cpUp;
    if (y < x)
        return cpRight;
    if (y < kChipCell - x)
        return cpLeft;
    return cpDown;
}
