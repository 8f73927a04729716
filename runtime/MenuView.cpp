#include "MenuView.h"

#include <cstring>

#include "GameMenu.h"
#include "MainMenuView.h"

void DrawGameMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context)
{
    const char* kind = menu.Kind();
    if (std::strcmp(kind, "menu") == 0)
        DrawMainMenu(frame, menu, context);
}
