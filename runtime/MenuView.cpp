#include "MenuView.h"

#include <cstring>

#include "GameMenu.h"
#include "SaveMenu.h"
#include "SaveView.h"
#include "TitleMenu.h"

void DrawGameMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context)
{
    const char* kind = menu.Kind();
    if (!std::strcmp(kind, "save") || !std::strcmp(kind, "load"))
        DrawSlotMenu(frame, static_cast<const TSlotMenu&>(menu), context);
    else if (!std::strcmp(kind, "title"))
        DrawTitleMenu(frame, static_cast<const TTitleMenu&>(menu), context);
}
