#include "SaveMenu.h"

#include "GameMenu.h"

std::unique_ptr<TGameMenu> MakeSaveMenu(TGameSession&)
{
    return nullptr;
}
