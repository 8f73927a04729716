#include "ScriptDebug.h"

#include <algorithm>

bool TScriptDebug::Reached(const TScriptPlace& place)
{
    FCurrent = place;
    if (FHit || std::find(Breakpoints.begin(), Breakpoints.end(), place) == Breakpoints.end())
        return false;
    FHit = place;
    return true;
}

void TScriptDebug::Changed(long frame, bool isSwitch, int id, int32_t from, int32_t to)
{
    const bool watched = std::any_of(Watches.begin(), Watches.end(), [&](const TWatch& w) {
        return w.Switch == isSwitch && w.ID == id;
    });
    if (watched)
        FLog.push_back({frame, isSwitch, id, from, to, FCurrent ? ScriptPlaceText(*FCurrent) : ""});
}
