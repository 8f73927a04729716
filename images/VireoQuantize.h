// Reducing any picture to an 8-bit one with at most 256 palette colours, for pictures drawn in
// true colour that the game can only use with a palette.
#pragma once

#include "VireoBitmap.h"

// An 8-bit copy of `source`:
// - 1, 4 and 8-bit pictures keep their palette and indices;
// - a truecolour picture with few enough colours keeps them exactly, in order of appearance;
// - otherwise a median cut chooses the palette and Floyd-Steinberg dithering spreads the error.
// Fully transparent pixels of a 32-bit picture become index 0, whose colour no other pixel
// uses (a 32-bit picture whose alpha is 0 everywhere has no alpha, and stays opaque).
TVireoBitmap VireoReduceTo256Colours(const TVireoBitmap& source);
