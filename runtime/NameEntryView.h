// The name entry window over the map.
#pragma once
#include "MenuView.h"

class TNameEntryMenu;

void DrawNameEntryMenu(TCanvas& frame, const TNameEntryMenu& menu, const TMenuDrawContext& context);
