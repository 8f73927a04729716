// Draws the menu open over the map (main menu, shop, inn, name entry, saving and loading) by its
// kind, over the frame the map scene has drawn. Each kind's look lives in its own file.
#pragma once
#include "Canvas.h"

class TGameMenu;
class TGameSession;

struct TMenuDrawContext {
    const TGameSession& Session;
    int Counter = 0; // frames shown, for blinking cursors
};

void DrawGameMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context);
