#include "MenuView.h"

#include <cstring>

#include "GameMenu.h"

void DrawGameMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context)
{
    const char* kind = menu.Kind();
    (void)frame;
    (void)context;
    (void)kind;
}
