#pragma once
#include <memory>

class TGameMenu;
class TGameSession;

// The main menu over the map; null when it cannot open.
std::unique_ptr<TGameMenu> MakeMainMenu(TGameSession& session);
