// Commands that open a menu over the map and the branches that follow its result.
#include "GameSession.h"
#include "Interpreter.h"

bool TInterpreter::waitForMenu(std::unique_ptr<TGameMenu> menu)
{
    if (!menu)
        return true;
    FMenuLine = top().Pc - 1;
    FWait = TWait::Menu;
    FSession.TakeMenuResult();
    FSession.OpenMenu(std::move(menu));
    return false;
}

void TInterpreter::afterMenu()
{
    const int result = FSession.TakeMenuResult();
    const int at = std::exchange(FMenuLine, -1);
    if (FStack.empty() || at < 0 || at >= count())
        return;
    switch (line(at).Code) {
    default:
        (void)result;
        break;
    }
}
