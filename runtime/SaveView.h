// The save and load lists and the title's command window, drawn over the frame.
#pragma once
#include "Canvas.h"
#include "MenuView.h"

class TSlotMenu;
class TTitleMenu;

void DrawSlotMenu(TCanvas& frame, const TSlotMenu& menu, const TMenuDrawContext& context);
void DrawTitleMenu(TCanvas& frame, const TTitleMenu& menu, const TMenuDrawContext& context);
