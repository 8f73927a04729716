#pragma once
#include <memory>

class TGameMenu;
class TGameSession;

// The save menu over the map; null when it cannot open.
std::unique_ptr<TGameMenu> MakeSaveMenu(TGameSession& session);
