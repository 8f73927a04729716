#include "MainMenu.h"

#include "GameMenu.h"

std::unique_ptr<TGameMenu> MakeMainMenu(TGameSession&)
{
    return nullptr;
}
