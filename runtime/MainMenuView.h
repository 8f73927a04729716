// The main menu's look: commands, party status with faces, money, item and skill lists, the
// equipment screen with parameters before and after, and the confirmation to quit.
#pragma once
#include "MenuView.h"

void DrawMainMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context);
