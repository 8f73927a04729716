/*
 * Decides whether a troop battle page's trigger holds in the current battle, and picks the first
 * page that is due. BattleTriggerHolds checks each condition bit set in the trigger's Flags in
 * turn and fails on the first one that does not hold. DueBattlePage walks the troop's pages in
 * order, skips IDs already in the caller's set, and returns the first page whose trigger holds.
 */
#include "BattleEvents.h"

#include "Battle.h"
#include "GameState.h"
#include "LD_MonGroup.h"

#include <algorithm>

namespace {
bool within(int64_t v, int lo, int hi)
{
    // The bounds may come in either order, so within(5, 10, 0) is true just as within(5, 0, 10)
    // is.
    return v >= std::min(lo, hi) && v <= std::max(lo, hi);
}

int hpPercent(const TBattle& b, const TBattler& who)
{
    const int full = b.MaxHpOf(who);
    // Computed in 64 bits so HP times 100 cannot overflow. Division truncates, so 49 of 50 HP
    // gives 98. A maximum of zero or less reads as 0 %.
    return full > 0 ? int(int64_t(b.HpOf(who)) * 100 / full) : 0;
}

bool enemyHpHolds(const TBattle& b, const TVudBattleEventTrigger& t)
{
    const auto& enemies = b.Enemies();
    // An index outside the enemy list fails the condition instead of reading out of range.
    if (t.EnemyIndex < 0 || t.EnemyIndex >= int(enemies.size()))
        return false;
    const TBattler& e = enemies[size_t(t.EnemyIndex)];
    // An enemy that is not present fails even when its percentage lies in range.
    return b.Present(e) && within(hpPercent(b, e), t.EnemyHpMin, t.EnemyHpMax);
}

bool heroHpHolds(const TBattle& b, const TVudBattleEventTrigger& t)
{
    // The first hero with the trigger's HeroID decides; with no such hero in the party the
    // condition fails.
    for (const TBattler& h : b.Heroes())
        if (h.ID == t.HeroID)
            return within(hpPercent(b, h), t.HeroHpMin, t.HeroHpMax);
    return false;
}
} // namespace

bool BattleTriggerHolds(const TBattle& b, const TVudBattleEventTrigger& t)
{
    using T = TVudBattleEventTrigger;
    // A trigger that marks no condition never holds, so its page never runs.
    if (t.Flags == 0)
        return false;
    const TGameState& s = b.State();
    if ((t.Flags & T::tfSwitchA) && !s.Switch(t.SwitchAID))
        return false;
    if ((t.Flags & T::tfSwitchB) && !s.Switch(t.SwitchBID))
        return false;
    // The variable condition is met at or above the value, not only at equality.
    if ((t.Flags & T::tfVariable) && s.Variable(t.VariableID) < t.VariableValue)
        return false;
    if ((t.Flags & T::tfTurn) && !TurnMatches(b.Turn(), t.TurnA, t.TurnB))
        return false;
    if ((t.Flags & T::tfFatigue) && !within(b.PartyFatigue(), t.FatigueMin, t.FatigueMax))
        return false;
    if ((t.Flags & T::tfEnemyHp) && !enemyHpHolds(b, t))
        return false;
    if ((t.Flags & T::tfHeroHp) && !heroHpHolds(b, t))
        return false;
    return true;
}

const TVudBattleEventPageItem* DueBattlePage(const TBattle& battle, const TVudMonGroupItem& troop,
                                             const std::set<int>& ran)
{
    for (int i = 0; i < troop.Pages.Count(); ++i) {
        const TVudBattleEventPageItem& p = *troop.Pages.At(i);
        if (!ran.count(p.ID) && BattleTriggerHolds(battle, p.Trigger))
            return &p;
    }
    return nullptr;
}
