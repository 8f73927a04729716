// Commands that open a menu over the map (shops, inns, name entry, saving) and the branches that
// follow its result; a script saved while it waited for the save menu goes on after it once
// loaded.
#include "CommandCodes.h"
#include "GameSession.h"
#include "InnMenu.h"
#include "Interpreter.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"
#include "NameEntryMenu.h"
#include "ShopMenu.h"

#include <algorithm>

namespace {
constexpr int kShopBranches = 2, kInnBranches = 2;
}

bool TInterpreter::waitForMenu(std::unique_ptr<TGameMenu> menu)
{
    // Menus open over the map only: a battle event asking for one would wait for ever.
    if (!menu || FSession.InBattle())
        return true;
    FMenuLine = top().Pc - 1;
    FWait = TWait::Menu;
    FSession.TakeMenuResult();
    FSession.OpenMenu(std::move(menu));
    return false;
}

bool TInterpreter::menuCommand(const TVudEventScriptLine& l)
{
    switch (l.Code) {
    case ccShop:
        return waitForMenu(MakeShopMenu(FSession, l));
    case ccInn:
        return waitForMenu(MakeInnMenu(FSession, l));
    case ccEnterName:
        return waitForMenu(MakeNameEntryMenu(FSession, l));
    default:
        return true;
    }
}

// A block's second branch label follows its first. Only a block whose first label follows its
// header is entered: a header that asks for branches its script lacks must not send the script
// past lines that are not its own.
void TInterpreter::jumpToMenuBranch(int header, int firstLabel, int branch, int endCode)
{
    const TVudEventScriptLine& first = line(header + 1);
    if (header + 1 < count() && first.Indent == line(header).Indent && first.Code == firstLabel)
        jumpToLabel(header, firstLabel + branch, endCode);
}

void TInterpreter::afterMenu()
{
    const int result = FSession.TakeMenuResult();
    const int at = std::exchange(FMenuLine, -1);
    if (FStack.empty() || at < 0 || at >= count())
        return;
    const TVudEventScriptLine& l = line(at);
    switch (l.Code) {
    case ccShop:
        if (l.Param(kShopBranches) != 0)
            jumpToMenuBranch(at, ccShopTrade, result == 0 ? 0 : 1, ccShopEnd);
        break;
    case ccInn:
        if (l.Param(kInnBranches) != 0)
            jumpToMenuBranch(at, ccInnStay, result == 0 ? 0 : 1, ccInnEnd);
        break;
    default:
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
