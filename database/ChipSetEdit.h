// The tile set page's editing rules without widgets: which tile each cell of the two grids
// shows, the passability cycle of "Bloqueo" and the direction a click inside a cell means.
#pragma once
#include <cstdint>

inline constexpr int cfStar = 0x10;
inline constexpr int cfSquare = 0x20;
inline constexpr int cfEncounter = 0x40; // upper layer only
inline constexpr int cfDirections = 0x0F;

enum class TPassMark { Circle, Cross, Star, Square };

inline constexpr int kChipCell = 32;
inline constexpr int kChipColumns = 6;
inline constexpr int kLowerRows = 27;
inline constexpr int kUpperRows = 24;

// Tile ID shown by cell k of the lower grid (0..161) and of the upper grid (0..143).
int LowerCellTile(int k);
int UpperCellTile(int k);
// Lower cells of rows 1 and 2 (the autotiles) also take the square state.
bool HasSquareState(bool lower, int k);

TPassMark PassMarkOf(int flags);
// The next and previous state of "Bloqueo"; bits above the marks (0x40) stay as they are.
int NextPassState(int flags, bool lower, int k);
int PreviousPassState(int flags, bool lower, int k);
// The direction bit for a point inside a 32 × 32 cell, by its triangle.
int DirectionAt(int x, int y);
