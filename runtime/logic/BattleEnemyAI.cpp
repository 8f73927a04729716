// Who does what this turn: the enemies by their action lists, heroes under AI control (or the
// "auto" command) by a short rule, and anyone whom a condition drives to attack at random; then
// the turn's order by agility.
#include "Battle.h"

#include "DataBase.h"
#include "GameState.h"
#include "LD_Item.h"
#include "LD_Monster.h"
#include "LD_Skill.h"

#include <algorithm>

namespace {
// Matches the skill type of ordinary skills; only these are weighed by the hero rule.
constexpr int kSkillNormal = 0;
// The meanings of an action's ConditionType, in the order their numbers run.
enum { ctAlways, ctSwitch, ctTurns, ctMembers, ctOwnHp, ctOwnMp, ctPartyLevel, ctFatigue };

// Accepts bounds in either order: within(5, 10, 1) is true.
bool within(int64_t v, int lo, int hi)
{
    return v >= std::min(lo, hi) && v <= std::max(lo, hi);
}

// Truncates toward zero: 1 of 3 gives 33, and a full value of 0 gives 0.
int percentOf(int now, int full)
{
    return full > 0 ? int(int64_t(now) * 100 / full) : 0;
}
} // namespace

// Returns a standing battler's index on the chosen side, drawn evenly, or -1 when none stands.
int TBattle::randomAlive(bool heroes)
{
    std::vector<int> alive;
    const auto& side = heroes ? FHeroes : FEnemies;
    for (size_t i = 0; i < side.size(); ++i)
        if (Alive(side[i]))
            alive.push_back(int(i));
    return alive.empty() ? -1 : alive[size_t(FDice.Roll(0, int(alive.size()) - 1))];
}

bool TBattle::ActionValid(const TBattler& enemy, const TVudMonsterActItem& act) const
{
    const int lo = act.ConditionMin, hi = act.ConditionMax;
    bool ok = true;
    // A condition type outside the known range rules the action out.
    switch (act.ConditionType) {
    case ctAlways:
        break;
    case ctSwitch:
        ok = FState.Switch(act.ConditionSwitchID);
        break;
    case ctTurns:
        ok = TurnMatches(FTurn, lo, hi);
        break;
    case ctMembers:
        ok = within(AliveCount(false), lo, hi);
        break;
    case ctOwnHp:
        ok = within(percentOf(HpOf(enemy), MaxHpOf(enemy)), lo, hi);
        break;
    case ctOwnMp:
        ok = within(percentOf(MpOf(enemy), MaxMpOf(enemy)), lo, hi);
        break;
    case ctPartyLevel:
        ok = within(PartyLevel(), lo, hi);
        break;
    case ctFatigue:
        ok = within(PartyFatigue(), lo, hi);
        break;
    default:
        ok = false;
    }
    // A skill it cannot pay for, or one that does not exist, is no choice.
    if (ok && act.ActionKind == 1) {
        const TVudSkillItem* s = FDb.Skills().Find(act.SkillID);
        ok = s && MpOf(enemy) >= std::max(0, s->MpCost);
    }
    if (ok && act.ActionKind == 2)
        ok = FDb.Monsters().Find(act.TransformID) != nullptr;
    return ok;
}

// Turns a chosen enemy action into a battle action. Basic actions and unknown kinds aim at a
// random standing hero; skills aim by their scope.
TBattleAction TBattle::ActionOf(const TBattler& enemy, const TVudMonsterActItem& act)
{
    static constexpr TBattleAction::TKind kBasic[] = {
        TBattleAction::Attack,  TBattleAction::DoubleAttack, TBattleAction::Defend,
        TBattleAction::Observe, TBattleAction::Charge,       TBattleAction::SelfDestruct,
        TBattleAction::Flee,    TBattleAction::None};
    TBattleAction a;
    a.SwitchOn = act.SwitchOn ? act.SwitchOnID : 0;
    a.SwitchOff = act.SwitchOff ? act.SwitchOffID : 0;
    a.TargetHeroes = true;
    a.Target = randomAlive(true);
    if (act.ActionKind == 0) {
        // Basic action 7 and any number from 8 up give None, so the enemy does nothing.
        a.Kind = act.BasicAction < 8 ? kBasic[act.BasicAction] : TBattleAction::None;
    } else if (act.ActionKind == 1) {
        a.Kind = TBattleAction::Skill;
        a.SkillID = act.SkillID;
        const TVudSkillItem* s = FDb.Skills().Find(act.SkillID);
        const int scope = s ? s->Scope : 0;
        // Scopes 0 and 1 aim at the party (1 all of it); 2 is the enemy itself, 3 a random
        // standing enemy and 4 the whole troop.
        a.TargetHeroes = scope <= 1;
        a.Target = scope == 1 || scope == 4 ? -1
                   : scope == 2             ? enemy.Ref.Index
                   : scope == 3             ? randomAlive(false)
                                            : a.Target;
    } else if (act.ActionKind == 2) {
        a.Kind = TBattleAction::Transform;
        a.TransformID = act.TransformID;
    }
    return a;
}

void TBattle::chooseForEnemy(int enemy)
{
    TBattler& e = FEnemies[size_t(enemy)];
    if (!CanAct(e) || !e.Monster)
        return;
    // Restriction 2 turns the battler on its foes and 3 on its own side, always as a plain attack
    // at a random standing target.
    if (const int r = Restriction(e); r == 2 || r == 3) {
        e.Next.Kind = TBattleAction::Attack;
        e.Next.TargetHeroes = r == 2;
        e.Next.Target = randomAlive(r == 2);
        return;
    }
    const TVudMonsterAct& acts = e.Monster->Actions;
    std::vector<int> ratings;
    std::vector<bool> valid;
    for (int i = 0; i < acts.Count(); ++i) {
        ratings.push_back(acts.At(i)->Rating);
        valid.push_back(ActionValid(e, *acts.At(i)));
    }
    // The enemy's Next keeps what PrepareActions cleared it to when no action is valid, so it
    // idles this turn.
    const int pick = ChooseRated(ratings, valid, FDice);
    if (pick >= 0)
        e.Next = ActionOf(e, *acts.At(pick));
}

// Picks a hero's action by rule: forced attack under restriction 2 or 3, else healing, a skill
// strike or a plain attack.
void TBattle::chooseForHero(int hero)
{
    TBattler& h = FHeroes[size_t(hero)];
    if (!CanAct(h))
        return;
    h.Next = {};
    if (const int r = Restriction(h); r == 2 || r == 3) {
        h.Next.Kind = TBattleAction::Attack;
        h.Next.TargetHeroes = r == 3;
        h.Next.Target = randomAlive(r == 3);
        return;
    }
    // A wounded ally is healed first, then the weakest enemy is struck with the strongest
    // skill the hero can pay for, or with a plain attack.
    int wounded = -1;
    // Below a third of max HP counts as wounded: 30 of 100 qualifies, since 90 is less than 100.
    // The last such hero in party order is chosen.
    for (size_t i = 0; i < FHeroes.size(); ++i)
        if (Alive(FHeroes[i]) && HpOf(FHeroes[i]) * 3 < MaxHpOf(FHeroes[i]))
            wounded = int(i);
    int heal = 0, strike = 0, best = -1;
    for (int id : BattleSkills(h)) {
        const TVudSkillItem* s = FDb.Skills().Find(id);
        if (!s || s->SkillType != kSkillNormal || !s->AffectHp || !SkillUsable(h, id))
            continue;
        // Skills come in ID order, so the healer is the lowest-ID support skill that affects HP;
        // the strike is the one with the highest base effect, and a tie keeps the lower ID.
        if (s->Scope >= 3 && !heal)
            heal = id;
        if (s->Scope <= 1 && s->BaseEffect > best) {
            strike = id;
            best = s->BaseEffect;
        }
    }
    int weakest = -1;
    for (size_t i = 0; i < FEnemies.size(); ++i)
        if (Alive(FEnemies[i]) &&
            (weakest < 0 || HpOf(FEnemies[i]) < HpOf(FEnemies[size_t(weakest)])))
            weakest = int(i);
    if (wounded >= 0 && heal) {
        // Fields in order: kind, skill, item, transform, target side, target place.
        h.Next = {TBattleAction::Skill, heal, 0, 0, true, wounded};
        if (FDb.Skills().Find(heal)->Scope == 4)
            h.Next.Target = -1;
    } else if (strike) {
        h.Next = {TBattleAction::Skill, strike, 0, 0, false, weakest};
        if (FDb.Skills().Find(strike)->Scope == 1)
            h.Next.Target = -1;
    } else {
        h.Next = {TBattleAction::Attack, 0, 0, 0, false, weakest};
    }
}

void TBattle::AutoChoose(int hero)
{
    if (hero >= 0 && hero < int(FHeroes.size()))
        chooseForHero(hero);
}

// Fills every battler's Next for the turn, then draws speeds and sorts the order.
void TBattle::PrepareActions(bool partyActs, bool enemiesAct)
{
    for (size_t i = 0; i < FHeroes.size(); ++i) {
        // Heroes who take a command keep what SetHeroAction gave them; enemies are always cleared
        // and chosen anew.
        if (!partyActs)
            FHeroes[i].Next = {};
        else if (!TakesCommand(int(i)))
            chooseForHero(int(i));
    }
    for (size_t i = 0; i < FEnemies.size(); ++i) {
        FEnemies[i].Next = {};
        if (enemiesAct)
            chooseForEnemy(int(i));
    }
    FOrder.clear();
    for (auto* side : {&FHeroes, &FEnemies})
        for (TBattler& b : *side) {
            if (!Alive(b) || b.Next.Kind == TBattleAction::None)
                continue;
            // A guard holds from the start of the turn.
            b.Defending = b.Next.Kind == TBattleAction::Defend;
            bool first = false;
            if (const TGameHero* hero = HeroOf(b))
                first = std::any_of(hero->Equipment.begin(), hero->Equipment.begin() + 2,
                                    [this](int id) {
                                        const auto* it = FDb.Items().Find(id);
                                        return it && it->FirstStrike;
                                    });
            b.Speed = TurnSpeed(Param(b, bpAgility), first, FDice);
            FOrder.push_back(b.Ref);
        }
    // The order runs fastest first; the stable sort leaves ties with heroes ahead of enemies and
    // in party or troop order.
    std::stable_sort(FOrder.begin(), FOrder.end(),
                     [this](TBattlerRef a, TBattlerRef b) { return At(a).Speed > At(b).Speed; });
    FNext = 0;
}
