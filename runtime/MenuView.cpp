/*
 * Draws whichever menu is open by dispatching on the string its Kind() returns to that kind's
 * drawing function. Each branch casts the menu to the subclass matching that kind. A kind that
 * matches no branch draws nothing, so the frame keeps only the map scene.
 */
#include "MenuView.h"

#include <cstring>

#include "GameMenu.h"
#include "InnMenu.h"
#include "MainMenuView.h"
#include "NameEntryMenu.h"
#include "NameEntryView.h"
#include "SaveMenu.h"
#include "SaveView.h"
#include "ShopMenu.h"
#include "ShopView.h"
#include "TitleMenu.h"

void DrawGameMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context)
{
    // Kinds are compared as exact, case-sensitive C strings. Both "save" and "load" go to the slot
    // list, which tells the two apart by its own mode.
    const char* kind = menu.Kind();
    if (!std::strcmp(kind, "menu"))
        DrawMainMenu(frame, menu, context);
    else if (!std::strcmp(kind, "shop"))
        DrawShopMenu(frame, static_cast<const TShopMenu&>(menu), context);
    else if (!std::strcmp(kind, "inn"))
        DrawInnMenu(frame, static_cast<const TInnMenu&>(menu), context);
    else if (!std::strcmp(kind, "name"))
        DrawNameEntryMenu(frame, static_cast<const TNameEntryMenu&>(menu), context);
    else if (!std::strcmp(kind, "save") || !std::strcmp(kind, "load"))
        DrawSlotMenu(frame, static_cast<const TSlotMenu&>(menu), context);
    else if (!std::strcmp(kind, "title"))
        DrawTitleMenu(frame, static_cast<const TTitleMenu&>(menu), context);
}
