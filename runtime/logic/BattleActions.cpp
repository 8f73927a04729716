// What one battler does on its turn: plain attacks, skills, items and the enemies' own actions,
// with their messages.
#include "Battle.h"

#include "DataBase.h"
#include "GameState.h"
#include "LD_Attrib.h"
#include "LD_Item.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_Vocabulary.h"
#include "PartyEffects.h"

#include <algorithm>

namespace {
// Hit rates in percent: a hero without a weapon uses the first, and an enemy uses the second
// unless its record marks it as often missing, then the third.
constexpr int kUnarmedHitRate = 90, kEnemyHitRate = 90, kOftenMissHitRate = 70;
} // namespace

// Carries out one battler's chosen action against the battle it belongs to. It is built afresh for
// each action (see StepAction) and holds the battle, the acting battler U and the database's
// vocabulary, which supplies every message fragment.
class TBattleActions {
public:
    TBattleActions(TBattle& b, TBattler& user)
        : B(b), U(user), Db(b.DataBase()), V(b.DataBase().Vocabulary())
    {
    }
    void Run(const TBattleAction& a);

private:
    std::vector<TBattler*> targets(const TBattleAction& a, bool knockedOut = false);
    std::vector<const TVudItemItem*> weapons() const;
    std::vector<const TVudItemItem*> gear(const TBattler& b) const;
    int conditionRank(const TBattler& b, int id) const;
    int attributeRate(const TBattler& target, const TVudIdArray& marked) const;
    void attack(TBattler& target, const TVudItemItem* weapon, int attackBonus = 1);
    void hurt(TBattler& target, int damage);
    void inflict(TBattler& target, const TVudIdArray& marked, int chance);
    void skill(const TVudSkillItem& s, const TBattleAction& a, bool payMp);
    void skillOn(const TVudSkillItem& s, TBattler& target, bool offensive);
    void changeParam(TBattler& target, int param, int amount);
    void shiftRanks(TBattler& target, const TVudIdArray& marked, int step);
    void item(const TBattleAction& a);
    void medicine(const TVudItemItem& it, TBattler& target);
    void enemyBasic(const TBattleAction& a);

    TBattle& B;
    TBattler& U;
    const TVudDataBase& Db;
    const TVudVocabulary& V;
};

// Resolves an action's target into live battlers on the chosen side. With knockedOut set it
// collects battlers still on the field with 0 HP instead of standing ones, so revival medicine can
// reach the fallen; a Target of -1 yields every match, and an empty list means nothing fits.
std::vector<TBattler*> TBattleActions::targets(const TBattleAction& a, bool knockedOut)
{
    std::vector<TBattler>& side = a.TargetHeroes ? B.Heroes() : B.Enemies();
    auto fits = [&](const TBattler& t) {
        return knockedOut ? B.Present(t) && B.HpOf(t) == 0 : B.Alive(t);
    };
    std::vector<TBattler*> out;
    if (a.Target < 0) {
        for (TBattler& t : side)
            if (fits(t))
                out.push_back(&t);
        return out;
    }
    // An index past the side's end falls through to the first battler that fits, the same as a
    // fallen pick.
    if (a.Target < int(side.size()) && fits(side[size_t(a.Target)]))
        return {&side[size_t(a.Target)]};
    // The one chosen fell before its turn came: the next one standing takes its place.
    for (TBattler& t : side)
        if (fits(t))
            return {&t};
    return out;
}

// Enemies have no equipment, so for them the list is always empty; IDs the item table lacks are
// dropped.
std::vector<const TVudItemItem*> TBattleActions::gear(const TBattler& b) const
{
    std::vector<const TVudItemItem*> out;
    if (const TGameHero* h = B.HeroOf(b))
        for (int id : h->Equipment)
            if (const TVudItemItem* it = Db.Items().Find(id))
                out.push_back(it);
    return out;
}

std::vector<const TVudItemItem*> TBattleActions::weapons() const
{
    std::vector<const TVudItemItem*> out;
    const TGameHero* h = B.HeroOf(U);
    if (!h)
        return out;
    const TVudPlayerItem* p = Db.Players().Find(h->ID);
    // Only the first slot counts as a hand unless the hero's record allows two weapons; a
    // non-weapon in the second slot is skipped.
    const int hands = p && p->TwoWeapons ? 2 : 1;
    for (int slot = 0; slot < hands; ++slot)
        if (const TVudItemItem* it = Db.Items().Find(h->Equipment[size_t(slot)]))
            if (it->ItemType == kItemWeapon)
                out.push_back(it);
    return out;
}

// Falls back to rank 2 for a hero whose record is missing and to rank 1 for an enemy without a
// monster record.
int TBattleActions::conditionRank(const TBattler& b, int id) const
{
    if (b.Ref.Hero) {
        const TVudPlayerItem* p = Db.Players().Find(b.ID);
        return p ? p->ConditionRanks.Get(id) : 2;
    }
    return b.Monster ? b.Monster->ConditionRanks.Get(id) : 1;
}

// Gathers one rate per attribute marked in the list and present in the database, then combines
// them. For a target with no record the rank stays 2.
int TBattleActions::attributeRate(const TBattler& target, const TVudIdArray& marked) const
{
    std::vector<int> rates;
    for (int id = 1; id <= marked.Count(); ++id) {
        if (!marked.Get(id))
            continue;
        const TVudAttribItem* a = Db.Attribs().Find(id);
        if (!a)
            continue;
        int rank = 2;
        if (target.Ref.Hero) {
            if (const TVudPlayerItem* p = Db.Players().Find(target.ID))
                rank = p->AttributeRanks.Get(id);
        } else if (target.Monster) {
            rank = target.Monster->AttributeRanks.Get(id);
        }
        // Only an attribute the battle has already shifted is adjusted, and the result stays in
        // 0..4: base rank 1 with a shift of -2 gives 0, not -1.
        const auto shift = target.RankShift.find(id);
        if (shift != target.RankShift.end())
            rank = std::clamp(rank + shift->second, 0, 4);
        rates.push_back(a->Rate(rank));
    }
    return CombinedAttributeRate(rates);
}

// The damage message is said before HP changes, so it always appears even when the blow knocks the
// target out.
void TBattleActions::hurt(TBattler& target, int damage)
{
    B.Say(B.NameOf(target) + " " + std::to_string(damage) +
          (target.Ref.Hero ? V.HeroDamaged : V.EnemyDamaged));
    B.SetHp(target, B.HpOf(target) - damage);
    // Zero damage or a knock-out skips the recovery rolls: only a target that was really hit and
    // still stands may shake off conditions.
    if (damage <= 0 || !B.Alive(target))
        return;
    // The conditions are copied first because RemoveCondition changes the set while the loop walks
    // it.
    std::vector<int> held(B.ConditionsOf(target).begin(), B.ConditionsOf(target).end());
    for (int id : held)
        if (const TVudStatusItem* s = Db.Statuses().Find(id))
            if (B.Dice().Percent(s->HitRecovery))
                B.RemoveCondition(target, id, true);
}

// Rolls each condition marked in the list against the target. The target's standing is checked per
// condition, so once it falls the rest are skipped.
void TBattleActions::inflict(TBattler& target, const TVudIdArray& marked, int chance)
{
    for (int id = 1; id <= marked.Count(); ++id) {
        if (!marked.Get(id) || !B.Alive(target))
            continue;
        const TVudStatusItem* s = Db.Statuses().Find(id);
        if (!s) {
            B.Log("TFPLAY: battle: condition " + std::to_string(id) + " does not exist, skipped");
            continue;
        }
        // Gear that guards against the condition keeps it off.
        bool guarded = false;
        // Weapons never guard; any other piece whose condition list marks this ID blocks it
        // completely, before any roll.
        for (const TVudItemItem* g : gear(target))
            guarded |= g->ItemType != kItemWeapon && g->Conditions.Get(id) != 0;
        const int64_t rate = std::clamp(s->Rate(conditionRank(target, id)), 0, 100);
        // The chance and the target's rate are both clamped to 0..100 and multiplied: a chance of
        // 50 against a rate of 80 gives a 40 percent roll.
        if (!guarded && B.Dice().Percent(int(std::clamp(chance, 0, 100) * rate / 100)))
            B.AddCondition(target, id, true);
    }
}

// Collects every input the shared physical-attack rule needs from the attacker, the target and
// their gear, rolls it once, and reports a miss, a dodge or the damage.
void TBattleActions::attack(TBattler& target, const TVudItemItem* weapon, int attackBonus)
{
    TAttackInput in;
    in.Attack = B.Param(U, bpAttack) * attackBonus;
    in.Defence = B.Param(target, bpDefence);
    if (U.Ref.Hero) {
        in.HitRate = weapon ? std::clamp<int>(weapon->HitRate, 0, 100) : kUnarmedHitRate;
        const TVudPlayerItem* p = Db.Players().Find(U.ID);
        // Zero switches criticals off; a rate below 1 is raised to 1.
        in.CriticalOneIn = p && p->CriticalEnabled ? std::max(1, p->CriticalRate) : 0;
        in.CriticalPercent = weapon ? weapon->CriticalRate : 0;
        in.IgnoreEvasion = weapon && weapon->IgnoreEvasion;
        if (weapon)
            in.AttributeRate = attributeRate(target, weapon->Attributes);
    } else if (U.Monster) {
        in.HitRate = U.Monster->OftenMiss ? kOftenMissHitRate : kEnemyHitRate;
        in.CriticalOneIn = U.Monster->CriticalEnabled ? std::max(1, U.Monster->CriticalRate) : 0;
    }
    // Each of the attacker's conditions scales the hit rate in turn: 90 under one condition of 50
    // gives 45, and a second of 50 gives 22 (integer division).
    for (int id : B.ConditionsOf(U))
        if (const TVudStatusItem* s = Db.Statuses().Find(id))
            in.HitRate = in.HitRate * std::clamp<int>(s->HitRate, 0, 100) / 100;
    // Any single piece of the target's gear is enough to prevent criticals or raise evasion.
    for (const TVudItemItem* g : gear(target)) {
        in.PreventCritical |= g->PreventCritical != 0;
        in.TargetEvades |= g->RaiseEvasion != 0;
    }
    in.Defending = target.Defending;
    if (const TVudPlayerItem* p = target.Ref.Hero ? Db.Players().Find(target.ID) : nullptr)
        in.StrongDefence = p->StrongDefense != 0;
    in.Charged = U.Charged;
    const TAttackOutcome out = PhysicalAttack(in, B.Dice());
    if (out.Missed)
        B.Say(B.NameOf(target) + (U.Ref.Hero ? V.HeroAttackMisses : V.EnemyAttackMisses));
    else if (out.Dodged)
        B.Say(B.NameOf(target) + V.AttackDodged);
    else {
        hurt(target, out.Damage);
        // The weapon's conditions are only tried after a hit that was neither missed nor dodged.
        if (weapon)
            inflict(target, weapon->Conditions, weapon->ConditionChance);
    }
}

void TBattleActions::changeParam(TBattler& target, int param, int amount)
{
    // Indexed by TBattleParam, so the entry order must match bpAttack, bpDefence, bpSpirit,
    // bpAgility.
    static const std::string TVudVocabulary::*const kNames[] = {
        &TVudVocabulary::AttackPower, &TVudVocabulary::DefencePower, &TVudVocabulary::Spirit,
        &TVudVocabulary::Agility};
    int& change = target.Change[size_t(param)];
    const int base = B.BaseParam(target, param);
    const int before = change;
    // The battle's change is clamped against the base value, and `moved` counts only what the
    // clamp let through: a change already at its limit moves 0 and says nothing.
    change = ClampParameterChange(base, change + amount);
    const int moved = change - before;
    if (moved != 0)
        B.Say(B.NameOf(target) + " " + V.*kNames[param] +
              (moved > 0 ? V.ParamRaised : V.ParamLowered) + " " +
              std::to_string(moved > 0 ? moved : -moved));
}

// Steps the target's battle shift for each marked attribute; a step of -1 lowers the rank, +1
// raises it.
void TBattleActions::shiftRanks(TBattler& target, const TVudIdArray& marked, int step)
{
    // A lower rank takes more of the attribute; the battle moves it two ranks at most.
    for (int id = 1; id <= marked.Count(); ++id) {
        const TVudAttribItem* a = marked.Get(id) ? Db.Attribs().Find(id) : nullptr;
        if (!a || !B.Alive(target))
            continue;
        // operator[] creates a zero shift on first use, which attributeRate then finds and
        // applies.
        int& shift = target.RankShift[id];
        const int before = shift;
        shift = std::clamp(shift + step, -2, 2);
        if (shift != before)
            B.Say(B.NameOf(target) + " " + a->Name +
                  (step > 0 ? V.AttribDefenceRaised : V.AttribDefenceLowered));
    }
}

// Applies one skill to one target: a hit roll, then the amount from the shared skill rule, then
// HP, MP, parameters, attribute ranks and conditions as the skill's flags say. `offensive` turns
// each effect into a loss instead of a gain.
void TBattleActions::skillOn(const TVudSkillItem& s, TBattler& target, bool offensive)
{
    if (!B.Dice().Percent(s.HitRate)) {
        const std::string* fails[] = {&V.SkillFailsA, &V.SkillFailsB, &V.SkillFailsC,
                                      &V.AttackDodged};
        // Message 0 is prefixed with the user's name, 3 with the target's, and 1 or 2 stand alone;
        // out-of-range values are clamped into 0..3.
        const int which = std::clamp<int>(s.FailureMessage, 0, 3);
        const bool named = which == 0 || which == 3;
        B.Say((named ? B.NameOf(which == 0 ? U : target) : std::string()) + *fails[which]);
        return;
    }
    TSkillInput in;
    in.BaseEffect = s.BaseEffect;
    in.AttackInfluence = s.AttackInfluence;
    in.MagicInfluence = s.MagicInfluence;
    in.Variance = s.Variance;
    in.UserAttack = B.Param(U, bpAttack);
    in.UserSpirit = B.Param(U, bpSpirit);
    in.TargetDefence = B.Param(target, bpDefence);
    in.TargetSpirit = B.Param(target, bpSpirit);
    in.Offensive = offensive;
    in.IgnoreDefence = s.IgnoreDefense != 0;
    in.Defending = target.Defending;
    if (const TVudPlayerItem* p = target.Ref.Hero ? Db.Players().Find(target.ID) : nullptr)
        in.StrongDefence = p->StrongDefense != 0;
    in.AttributeRate = attributeRate(target, s.Attributes);
    const int amount = SkillAmount(in, B.Dice());
    if (s.AffectHp) {
        if (offensive) {
            // Absorption is capped by the HP the target had before the blow: 50 damage on a target
            // with 20 HP drains 20.
            const int taken = std::min(amount, B.HpOf(target));
            hurt(target, amount);
            if (s.Absorb && taken > 0) {
                B.SetHp(U, B.HpOf(U) + taken);
                B.Say(B.NameOf(U) + (U.Ref.Hero ? V.ParamAbsorbedAlly : V.ParamAbsorbedEnemy) +
                      " " + std::to_string(taken) + " " + V.HP);
            }
        } else {
            B.SetHp(target, B.HpOf(target) + amount);
            B.Say(B.NameOf(target) + V.HPRestored + " " + std::to_string(amount) + " " + V.HP);
        }
    }
    if (s.AffectMp) {
        // An offensive drain takes at most what the target has, so absorbed MP never exceeds the
        // loss; the message reports that capped amount.
        const int moved = offensive ? std::min(amount, B.MpOf(target)) : amount;
        B.SetMp(target, B.MpOf(target) + (offensive ? -moved : moved));
        if (offensive && s.Absorb)
            B.SetMp(U, B.MpOf(U) + moved);
        B.Say(B.NameOf(target) + " " + V.MP + (offensive ? V.ParamLowered : V.ParamRaised) + " " +
              std::to_string(moved));
    }
    const uint8_t params[] = {s.AffectAttack, s.AffectDefense, s.AffectSpirit, s.AffectAgility};
    // The same amount goes to every flagged parameter, negated when offensive; a target that falls
    // partway stops taking changes.
    for (int p = 0; p < BattleParamCount; ++p)
        if (params[p] && B.Alive(target))
            changeParam(target, p, offensive ? -amount : amount);
    if (s.AffectAttrDefense)
        shiftRanks(target, s.Attributes, offensive ? -1 : 1);
    // Offensive skills try their conditions at full chance, still scaled by the target's rank and
    // gear, while support skills remove every condition they mark.
    if (offensive)
        inflict(target, s.Conditions, 100);
    else
        for (int id = 1; id <= s.Conditions.Count(); ++id)
            if (s.Conditions.Get(id))
                B.RemoveCondition(target, id, true);
}

// Runs a skill for the user: pays its MP (not for skills cast through items), says its messages,
// then handles escape and switch skills or hits each target.
void TBattleActions::skill(const TVudSkillItem& s, const TBattleAction& a, bool payMp)
{
    if (payMp) {
        const int cost = SkillMpCost(Db, B.HeroOf(U), s);
        // Without enough MP the skill does nothing at all, not even its message.
        if (B.MpOf(U) < cost)
            return;
        B.SetMp(U, B.MpOf(U) - cost);
    }
    B.Say(B.NameOf(U) + s.UseMessage1);
    if (!s.UseMessage2.empty())
        B.Say(s.UseMessage2);
    if (s.SkillType == kSkillEscape) {
        // A hero's escape skill ends the battle only when escape is allowed, without rewards;
        // otherwise only the messages appear. An enemy's simply removes it from the field.
        if (U.Ref.Hero) {
            if (B.EscapeAllowed()) {
                B.Say(V.EscapeSuccess);
                B.End(TBattleResult::Escape, false);
            }
        } else {
            U.Gone = true;
        }
        return;
    }
    if (s.SkillType == kSkillSwitch) {
        B.State().SetSwitch(s.SwitchID, true);
        return;
    }
    // Scopes 0 and 1 aim at the other side and count as offensive; higher scopes are support.
    const bool offensive = s.Scope <= 1;
    const std::vector<TBattler*> hit = targets(a);
    std::vector<int> places;
    for (const TBattler* t : hit)
        places.push_back(t->Ref.Index);
    // The animation is queued once for the whole cast, before any effect, with an empty list for a
    // whole-side cast.
    B.Animate(s.AnimationID, a.TargetHeroes, a.Target < 0 ? std::vector<int>{} : places);
    for (TBattler* t : hit)
        skillOn(s, *t, offensive);
}

// Applies a medicine item to one target, recovering HP and MP and clearing the conditions it
// marks.
void TBattleActions::medicine(const TVudItemItem& it, TBattler& target)
{
    const bool down = B.HpOf(target) == 0;
    // Revival items work only on knocked-out targets and all others only on standing ones; a
    // mismatch does nothing.
    if (bool(it.DeadOnly) != down)
        return;
    const auto [hp, mp] = MedicineRecovery(it, B.MaxHpOf(target), B.MaxMpOf(target));
    // A knocked-out target always gets at least 1 HP back, so a revival item that computes 0 still
    // raises it with 1.
    if (hp > 0 || down) {
        B.SetHp(target, B.HpOf(target) + std::max(1, hp));
        B.Say(B.NameOf(target) + V.HPRestored + " " + std::to_string(std::max(1, hp)) + " " + V.HP);
    }
    if (mp > 0)
        B.SetMp(target, B.MpOf(target) + mp);
    for (int id = 1; id <= it.Conditions.Count(); ++id)
        if (it.Conditions.Get(id))
            B.RemoveCondition(target, id, true);
}

// Uses one of the party's items: checks the stock, takes one, then acts by item type.
void TBattleActions::item(const TBattleAction& a)
{
    const TVudItemItem* it = Db.Items().Find(a.ItemID);
    if (!it) {
        B.Log("TFPLAY: battle: item " + std::to_string(a.ItemID) + " does not exist, skipped");
        return;
    }
    TGameState& s = B.State();
    // With none left the action is dropped silently, so an item chosen earlier in the turn and
    // used up since costs nothing.
    if (s.ItemCount(it->ID) <= 0)
        return;
    B.Say(B.NameOf(U) + " " + it->Name + V.ItemUsed);
    s.UseUpItem(it->ID);
    // Medicine and materials always aim at the party; item scope 1 means the whole party.
    TBattleAction onParty = a;
    onParty.TargetHeroes = true;
    onParty.Target = it->Scope == 1 ? -1 : a.Target;
    switch (it->ItemType) {
    case kItemMedicine:
        for (TBattler* t : targets(onParty, it->DeadOnly != 0))
            medicine(*it, *t);
        break;
    case kItemMaterial:
        for (TBattler* t : targets(onParty))
            if (TGameHero* h = B.HeroOf(*t))
                ApplyGains(*h, *it);
        break;
    case kItemUnique:
        if (const TVudSkillItem* sk = Db.Skills().Find(it->SkillID))
            skill(*sk, a, false);
        else
            B.Log("TFPLAY: battle: skill " + std::to_string(it->SkillID) +
                  " does not exist, skipped");
        break;
    case kItemSwitch:
        s.SetSwitch(it->SwitchID, true);
        break;
    default:
        break;
    }
}

// Handles the remaining action kinds, which only enemies choose.
void TBattleActions::enemyBasic(const TBattleAction& a)
{
    const std::string name = B.NameOf(U);
    switch (a.Kind) {
    case TBattleAction::Defend:
        B.Say(name + V.Defend);
        break;
    case TBattleAction::Observe:
        B.Say(name + V.EnemyChecks);
        break;
    case TBattleAction::Charge:
        B.Say(name + V.EnemyGathers);
        U.Charged = true;
        break;
    case TBattleAction::SelfDestruct: {
        B.Say(name + V.EnemySelfDestructs);
        TBattleAction all;
        // The blast hits every standing battler on the side opposite the user.
        all.TargetHeroes = !U.Ref.Hero;
        for (TBattler* t : targets(all))
            hurt(*t, std::max(1, B.Param(U, bpAttack) - B.Param(*t, bpDefence) / 2));
        U.Gone = true;
        break;
    }
    case TBattleAction::Flee:
        B.Say(name + V.EnemyEscapes);
        U.Gone = true;
        break;
    case TBattleAction::Transform:
        if (const TVudMonsterItem* m = Db.Monsters().Find(a.TransformID)) {
            B.Say(name + V.EnemyTransforms);
            // HP is carried over as a share in thousandths: 30 of 120 is 250, and a new form with
            // 200 max HP gets 50, never less than 1.
            const int64_t ratio = int64_t(B.HpOf(U)) * 1000 / std::max(1, B.MaxHpOf(U));
            U.Monster = m;
            U.ID = m->ID;
            // MaxHpOf here already reads the new monster record set above.
            U.Hp = int(std::max<int64_t>(1, B.MaxHpOf(U) * ratio / 1000));
            U.Mp = std::min(U.Mp, B.MaxMpOf(U));
        } else {
            B.Log("TFPLAY: battle: enemy " + std::to_string(a.TransformID) +
                  " does not exist, skipped");
        }
        break;
    default:
        break;
    }
}

// Dispatches the action by kind, then sets its switches whatever the kind, even when the action
// did nothing.
void TBattleActions::Run(const TBattleAction& a)
{
    switch (a.Kind) {
    case TBattleAction::Attack:
    case TBattleAction::DoubleAttack: {
        B.Say(B.NameOf(U) + V.NormalAttack);
        std::vector<const TVudItemItem*> arms = weapons();
        // A null weapon stands for the bare hand, so an unarmed hero still makes one attack.
        if (arms.empty())
            arms.push_back(nullptr);
        for (const TVudItemItem* w : arms) {
            // A weapon's MP cost is paid only when the user has enough; the attack goes ahead
            // either way.
            if (w && w->MpCost > 0 && B.MpOf(U) >= w->MpCost)
                B.SetMp(U, B.MpOf(U) - w->MpCost);
            TBattleAction aim = a;
            if (w && w->AttackAll)
                aim.Target = -1;
            const int strikes =
                (w && w->DoubleAttack) || a.Kind == TBattleAction::DoubleAttack ? 2 : 1;
            // The party's blows show their weapon's animation (or the bare hand's) on the foe.
            if (U.Ref.Hero && !aim.TargetHeroes) {
                const TVudPlayerItem* p = Db.Players().Find(U.ID);
                std::vector<int> places;
                for (const TBattler* t : targets(aim))
                    places.push_back(t->Ref.Index);
                B.Animate(w   ? w->AnimationID
                          : p ? p->UnarmedAnimation
                              : 0,
                          false, aim.Target < 0 ? std::vector<int>{} : places);
            }
            // Targets are resolved again for every strike, so a second blow moves on to another
            // foe if the first knocked its target out.
            for (int i = 0; i < strikes; ++i)
                for (TBattler* t : targets(aim))
                    attack(*t, w);
        }
        // A charge is used up by the whole attack, all weapons and strikes, not by the first blow.
        U.Charged = false;
        break;
    }
    case TBattleAction::Skill:
        if (const TVudSkillItem* s = Db.Skills().Find(a.SkillID))
            skill(*s, a, true);
        else
            B.Log("TFPLAY: battle: skill " + std::to_string(a.SkillID) +
                  " does not exist, skipped");
        break;
    case TBattleAction::Item:
        item(a);
        break;
    default:
        enemyBasic(a);
        break;
    }
    if (a.SwitchOn > 0)
        B.State().SetSwitch(a.SwitchOn, true);
    if (a.SwitchOff > 0)
        B.State().SetSwitch(a.SwitchOff, false);
}

// Pops entries from the turn's order until one can act; the index advances before the check, so a
// skipped battler is never revisited this turn.
bool TBattle::StepAction()
{
    // Once the battle is over, no further action runs even if the order has entries left.
    while (FNext < FOrder.size() && !Over()) {
        TBattler& user = At(FOrder[FNext++]);
        if (!CanAct(user) || user.Next.Kind == TBattleAction::None)
            continue;
        TBattleActions(*this, user).Run(user.Next);
        return true;
    }
    return false;
}
