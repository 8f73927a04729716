// Commands that open a menu over the map and the branches that follow its result; a script
// saved while it waited for the save menu goes on after it once loaded.
#include "GameSession.h"
#include "Interpreter.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"

#include <algorithm>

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

std::vector<TInterpreter::TPlace> TInterpreter::MenuWaitPlaces() const
{
    std::vector<TPlace> places;
    if (FWait == TWait::Menu)
        for (const TFrame& f : FStack)
            places.push_back({f.Origin, f.Pc});
    return places;
}

bool TInterpreter::Resume(const std::vector<TPlace>& places, bool byDecisionKey)
{
    Clear();
    for (const TPlace& p : places) {
        const TVudEventScriptList* script = nullptr;
        std::shared_ptr<const void> keep;
        if (p.Origin.CommonID) {
            if (const TVudCommonEventItem* c = FSession.CommonEvent(p.Origin.CommonID))
                script = &c->Script;
        } else if (const TVudEventItem* e = FSession.Map().Events.Find(p.Origin.EventID)) {
            if (const TVudEventPageItem* page = e->Pages.Find(p.Origin.PageID)) {
                script = &page->Script;
                keep = FSession.MapKeep();
            }
        }
        if (!script || int(FStack.size()) > CallDepthLimit) {
            Clear();
            return false;
        }
        FStack.push_back({script, std::move(keep), p.Origin, std::clamp(p.Pc, 0, script->Count())});
    }
    FByDecisionKey = byDecisionKey;
    return !FStack.empty();
}
