// The troop's battle event pages: which page is due now. A page is due when every condition it
// marks holds and it has not run yet this turn; a page that marks none never runs.
#pragma once
#include <set>

class TBattle;
class TVudBattleEventTrigger;
class TVudBattleEventPageItem;
class TVudMonGroupItem;

bool BattleTriggerHolds(const TBattle& battle, const TVudBattleEventTrigger& trigger);
// The first due page of the troop in page order, or null; `ran` holds the pages run this turn.
const TVudBattleEventPageItem* DueBattlePage(const TBattle& battle, const TVudMonGroupItem& troop,
                                             const std::set<int>& ran);
