// Draws a screen transition between the map and a battle over the frame.
#pragma once
#include "Canvas.h"

struct TScreenTransition;

// Blacks out the part of `frame` the transition has covered so far, in its style's pattern.
void DrawScreenTransition(TCanvas& frame, const TScreenTransition& transition);
