/*
 * Decides which page of a map event shows and whether a common event runs, from the game state's
 * switches, variables, items, party and timer. PageConditionsHold fails on the first flagged
 * condition that does not hold; ActivePage keeps the passing page with the highest ID;
 * CommonEventActive only looks at the common event's switch.
 */
#include "EventPages.h"

#include "GameState.h"
#include "LD_CmnEvent.h"
#include "LD_Event.h"

bool PageConditionsHold(const TVudEventCondition& c, const TGameState& state)
{
    using C = TVudEventCondition;
    if ((c.Flags & C::cfSwitchA) && !state.Switch(c.SwitchAID))
        return false;
    if ((c.Flags & C::cfSwitchB) && !state.Switch(c.SwitchBID))
        return false;
    // The variable condition is "at least": with VariableValue 5, a variable of 5 passes and 4
    // fails.
    if ((c.Flags & C::cfVariable) && state.Variable(c.VariableID) < c.VariableValue)
        return false;
    if ((c.Flags & C::cfItem) && state.ItemCount(c.ItemID) <= 0)
        return false;
    if ((c.Flags & C::cfHero) && !state.InParty(c.HeroID))
        return false;
    // A timer that was never started is not "at or below" anything.
    if ((c.Flags & C::cfTimer) && !(state.TimerRunning() && state.TimerSeconds() <= c.TimerSeconds))
        return false;
    return true;
}

const TVudEventPageItem* ActivePage(const TVudEventItem& event, const TGameState& state)
{
    const TVudEventPageItem* best = nullptr;
    for (int i = 0; i < event.Pages.Count(); ++i) {
        const TVudEventPageItem* page = event.Pages.At(i);
        // Pages are compared by ID, not by their order in Pages, so a list stored in any order
        // picks the same page.
        if ((!best || page->ID > best->ID) && PageConditionsHold(page->Condition, state))
            best = page;
    }
    return best;
}

bool CommonEventActive(const TVudCommonEventItem& common, const TGameState& state)
{
    return !common.UseSwitch || state.Switch(common.SwitchID);
}
