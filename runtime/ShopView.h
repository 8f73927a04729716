// The windows of a shop and of an inn over the map.
#pragma once
#include "MenuView.h"

class TShopMenu;
class TInnMenu;

void DrawShopMenu(TCanvas& frame, const TShopMenu& shop, const TMenuDrawContext& context);
void DrawInnMenu(TCanvas& frame, const TInnMenu& inn, const TMenuDrawContext& context);
