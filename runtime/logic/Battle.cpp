/*
 * Runs one battle against a troop over a game state. Begin builds a battler for each party hero
 * and each troop member. StartTurn opens each round by clearing defence and queued actions, and
 * EndTurn closes it by ticking conditions and checking for the end. Heroes keep HP, MP and
 * conditions in the game state, reached through HeroOf; enemies keep them in their battler. End
 * records the result once and grants rewards on a won fight. Messages collect as UTF-8 in
 * FMessages, and each distinct fault goes once to OnLog or stderr.
 */
#include "Battle.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "GameState.h"
#include "LD_Animation.h"
#include "LD_Item.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_Vocabulary.h"
#include "PartyEffects.h"
#include "PlayerGrowth.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kConditionBattleOnly = 0;
} // namespace

const char* BattleResultName(TBattleResult r)
{
    switch (r) {
    case TBattleResult::Victory:
        return "victory";
    case TBattleResult::Defeat:
        return "defeat";
    case TBattleResult::Escape:
        return "escape";
    case TBattleResult::Aborted:
        return "aborted";
    default:
        return "none";
    }
}

TBattle::TBattle(TGameState& state, const TBattleSetup& setup)
    : FState(state), FDb(state.DataBase()), FSetup(setup), FDice(state.Generator())
{
}

void TBattle::Log(const std::string& line)
{
    // One line per distinct fault: a bad ID met every turn is named once.
    if (!FLogged.insert(line).second)
        return;
    if (OnLog)
        OnLog(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void TBattle::Say(const std::string& cp1252)
{
    FMessages.push_back(Cp1252ToUtf8(cp1252));
}

void TBattle::addHero(int heroID)
{
    // Heroes unknown to the game state are left out, so a hero's Ref index is its position in
    // FHeroes.
    if (!FState.Hero(heroID))
        return;
    TBattler b;
    b.Ref = {true, int(FHeroes.size())};
    b.ID = heroID;
    FHeroes.push_back(b);
}

void TBattle::addEnemy(int member, int monsterID, bool hidden)
{
    // A missing monster still takes a slot, marked Gone, so each FEnemies index equals the troop
    // member index that Ref and ShowEnemy use.
    TBattler b;
    b.Ref = {false, member};
    b.ID = monsterID;
    b.Monster = FDb.Monsters().Find(monsterID);
    b.Hidden = hidden;
    if (!b.Monster) {
        Log("TFPLAY: battle: troop " + std::to_string(FSetup.TroopID) + ", member " +
            std::to_string(member + 1) + ": enemy " + std::to_string(monsterID) +
            " does not exist, skipped");
        b.Gone = true;
    } else {
        b.Hp = std::clamp<int>(b.Monster->MaxHp, 1, 99999);
        b.Mp = std::clamp<int>(b.Monster->MaxMp, 0, 9999);
    }
    FEnemies.push_back(b);
}

void TBattle::Begin()
{
    for (int id : FState.Party())
        addHero(id);
    const TVudMonGroupItem* troop = FDb.MonGroups().Find(FSetup.TroopID);
    if (!troop)
        Log("TFPLAY: battle: troop " + std::to_string(FSetup.TroopID) + " does not exist");
    else
        for (int i = 0; i < troop->Members.Count(); ++i) {
            const TVudMonGroupMonsterItem& m = *troop->Members.At(i);
            addEnemy(i, m.MonsterID, m.Invisible != 0);
        }
    // Hidden enemies count here, so a troop of only hidden members still fights. Only a troop
    // whose every member is missing ends at once, as a victory without rewards or messages.
    const bool anyEnemy =
        std::any_of(FEnemies.begin(), FEnemies.end(), [](const TBattler& b) { return !b.Gone; });
    if (!anyEnemy) {
        End(TBattleResult::Victory, false);
        return;
    }
    // This is checked after the enemies, so an empty troop wins even when there is no party.
    if (FHeroes.empty()) {
        Log("TFPLAY: battle: the party is empty");
        End(TBattleResult::Aborted, false);
        return;
    }
    const TVudVocabulary& v = FDb.Vocabulary();
    for (const TBattler& e : FEnemies)
        if (Present(e))
            Say(NameOf(e) + v.BattleStart);
    if (FSetup.FirstStrike)
        Say(v.FirstStrike);
}

bool TBattle::StartTurn()
{
    if (Over())
        return false;
    // Past the limit the battle ends as Aborted, and FTurn is held at the limit so it never reads
    // above it.
    if (++FTurn > kBattleTurnLimit) {
        Log("TFPLAY: battle against troop " + std::to_string(FSetup.TroopID) + " aborted after " +
            std::to_string(kBattleTurnLimit) + " turns");
        FTurn = kBattleTurnLimit;
        End(TBattleResult::Aborted, false);
        return false;
    }
    for (auto* side : {&FHeroes, &FEnemies})
        for (TBattler& b : *side) {
            // Defending and the queued action last one round, so SetHeroAction must come after
            // StartTurn or the action is cleared.
            b.Defending = false;
            b.Next = {};
        }
    return true;
}

TGameHero* TBattle::HeroOf(const TBattler& b) const
{
    return b.Ref.Hero ? FState.Hero(b.ID) : nullptr;
}

std::string TBattle::NameOf(const TBattler& b) const
{
    if (const TGameHero* h = HeroOf(b))
        return h->Name;
    return b.Monster ? b.Monster->Name : std::string("?");
}

int TBattle::HpOf(const TBattler& b) const
{
    const TGameHero* h = HeroOf(b);
    return h ? h->Hp : b.Hp;
}

int TBattle::MpOf(const TBattler& b) const
{
    const TGameHero* h = HeroOf(b);
    return h ? h->Mp : b.Mp;
}

int TBattle::MaxHpOf(const TBattler& b) const
{
    if (const TGameHero* h = HeroOf(b))
        return FState.MaxHp(*h);
    return b.Monster ? std::clamp<int>(b.Monster->MaxHp, 1, 99999) : 1;
}

int TBattle::MaxMpOf(const TBattler& b) const
{
    if (const TGameHero* h = HeroOf(b))
        return FState.MaxMp(*h);
    return b.Monster ? std::clamp<int>(b.Monster->MaxMp, 0, 9999) : 0;
}

int TBattle::Param(const TBattler& b, int param) const
{
    return BattleParameter(BaseParam(b, param), b.Change[size_t(param)]);
}

int TBattle::BaseParam(const TBattler& b, int param) const
{
    int base = 1;
    if (const TGameHero* h = HeroOf(b))
        base = FState.Stat(*h, TGameHero::stAttack + param);
    else if (b.Monster) {
        // Indexed by param in the order attack, defense, spirit, agility, matching the hero stats
        // counted from stAttack.
        const int32_t v[] = {b.Monster->Attack, b.Monster->Defense, b.Monster->Spirit,
                             b.Monster->Agility};
        base = std::clamp<int>(v[param], 1, 999);
    }
    for (int id : ConditionsOf(b))
        if (const TVudStatusItem* s = FDb.Statuses().Find(id)) {
            const uint8_t lowers[] = {s->LowerAttack, s->LowerDefense, s->LowerSpirit,
                                      s->LowerAgility};
            // Each lowering condition halves the value again, down to a floor of 1: attack 120
            // under two such conditions gives 60, then 30.
            if (lowers[param])
                base = std::max(1, base / 2);
            // The limit can only lower the value: with base 120, a limit of 50 gives 50, while a
            // limit of 200 leaves 120 because the upper bound is base.
            if (param == bpAttack && s->LimitAttack)
                base = std::clamp<int>(s->LimitAttackValue, 1, base);
        }
    return base;
}

bool TBattle::Present(const TBattler& b) const
{
    return !b.Hidden && !b.Gone;
}

bool TBattle::Alive(const TBattler& b) const
{
    return Present(b) && HpOf(b) > 0;
}

int TBattle::Restriction(const TBattler& b) const
{
    int best = -1, restriction = 0;
    // Only restrictions 1 to 3 count. When several conditions restrict, the highest Priority
    // decides, and on a tie the first in ascending ID order is kept.
    for (int id : ConditionsOf(b))
        if (const TVudStatusItem* s = FDb.Statuses().Find(id))
            if (s->Restriction > 0 && s->Restriction <= 3 && s->Priority > best) {
                best = s->Priority;
                restriction = s->Restriction;
            }
    return restriction;
}

bool TBattle::CanAct(const TBattler& b) const
{
    // A restriction of 1 stops every action. Other restrictions still let the battler act, but
    // TakesCommand then refuses the player's command.
    return Alive(b) && Restriction(b) != 1;
}

std::set<int>& TBattle::ConditionsOf(TBattler& b)
{
    TGameHero* h = HeroOf(b);
    // A hero's conditions live on the game-state hero and outlast the battle; an enemy's live on
    // its battler.
    return h ? h->Conditions : b.Conditions;
}

const std::set<int>& TBattle::ConditionsOf(const TBattler& b) const
{
    const TGameHero* h = HeroOf(b);
    return h ? h->Conditions : b.Conditions;
}

int TBattle::FirstAlive(bool heroes) const
{
    const auto& side = heroes ? FHeroes : FEnemies;
    for (size_t i = 0; i < side.size(); ++i)
        if (Alive(side[i]))
            return int(i);
    return -1;
}

int TBattle::AliveCount(bool heroes) const
{
    const auto& side = heroes ? FHeroes : FEnemies;
    return int(
        std::count_if(side.begin(), side.end(), [this](const TBattler& b) { return Alive(b); }));
}

bool TBattle::TakesCommand(int hero) const
{
    if (hero < 0 || hero >= int(FHeroes.size()))
        return false;
    const TBattler& b = FHeroes[size_t(hero)];
    const TVudPlayerItem* p = FDb.Players().Find(b.ID);
    // The hero must be able to act, be under no restriction and not be set to AI control. A hero
    // missing from the player database counts as not AI-controlled.
    return CanAct(b) && Restriction(b) == 0 && !(p && p->AiControl);
}

void TBattle::SetHeroAction(int hero, const TBattleAction& action)
{
    if (hero >= 0 && hero < int(FHeroes.size()))
        FHeroes[size_t(hero)].Next = action;
}

std::vector<int> TBattle::BattleSkills(const TBattler& hero) const
{
    std::vector<int> out;
    if (const TGameHero* h = HeroOf(hero))
        for (int id : h->Skills)
            if (const TVudSkillItem* s = FDb.Skills().Find(id))
                if (s->SkillType != kSkillTeleport &&
                    (s->SkillType != kSkillSwitch || s->UsableInBattle))
                    out.push_back(id);
    return out;
}

bool TBattle::SkillUsable(const TBattler& user, int skillID) const
{
    const TVudSkillItem* s = FDb.Skills().Find(skillID);
    if (!s || !CanAct(user))
        return false;
    if (s->SkillType == kSkillEscape && !EscapeAllowed())
        return false;
    // A condition with a skill limit forbids any skill whose listed MpCost exceeds the limit
    // value, even if the cost from SkillMpCost is lower.
    for (int id : ConditionsOf(user))
        if (const TVudStatusItem* c = FDb.Statuses().Find(id))
            if (c->LimitSkill && s->MpCost > c->LimitSkillValue)
                return false;
    return MpOf(user) >= SkillMpCost(FDb, HeroOf(user), *s);
}

std::vector<int> TBattle::BattleItems(const TBattler& hero) const
{
    std::vector<int> out;
    for (const auto& [id, count] : FState.Items()) {
        const TVudItemItem* it = FDb.Items().Find(id);
        // Items with no stock, no database entry or no use by this hero are skipped before the
        // type check.
        if (!it || count <= 0 || !it->HeroUsable.Get(hero.ID))
            continue;
        const bool usable = (it->ItemType == kItemMedicine && !it->NotInBattle) ||
                            it->ItemType == kItemMaterial || it->ItemType == kItemUnique ||
                            (it->ItemType == kItemSwitch && it->UsableInBattle);
        if (usable)
            out.push_back(id);
    }
    return out;
}

int TBattle::PartyFatigue() const
{
    int64_t now = 0, full = 0;
    for (const TBattler& b : FHeroes) {
        now += HpOf(b) + MpOf(b);
        full += MaxHpOf(b) + MaxMpOf(b);
    }
    // The share of HP and MP the party has lost, in percent: 150 left out of 200 gives 100 - 75 =
    // 25. With no maximum at all it is 0.
    return full > 0 ? int(100 - now * 100 / full) : 0;
}

int TBattle::PartyLevel() const
{
    int sum = 0, n = 0;
    for (const TBattler& b : FHeroes)
        if (const TGameHero* h = HeroOf(b)) {
            sum += h->Level;
            ++n;
        }
    return n ? sum / n : 0;
}

void TBattle::knockOut(TBattler& b)
{
    const TVudVocabulary& v = FDb.Vocabulary();
    Say(NameOf(b) + (b.Ref.Hero ? v.HeroDies : v.EnemyDies));
    // Only enemies are marked Defeated, which is what rewards counts; a knocked-out hero is known
    // by its HP alone.
    if (!b.Ref.Hero)
        b.Defeated = true;
    // Conditions, their turn counts, parameter changes and rank shifts are wiped, so nothing from
    // before the knockout carries over.
    ConditionsOf(b).clear();
    b.Turns.clear();
    b.Change = {};
    b.RankShift.clear();
    b.Charged = b.Defending = false;
}

void TBattle::SetHp(TBattler& b, int64_t hp, bool mayKnockOut)
{
    // The knockout message and reset happen only when HP goes from above 0 to 0, so setting an
    // already fallen battler to 0 repeats nothing.
    const bool wasUp = HpOf(b) > 0;
    if (TGameHero* h = HeroOf(b))
        FState.SetHp(*h, hp, mayKnockOut);
    else
        b.Hp = int(std::clamp<int64_t>(hp, mayKnockOut ? 0 : std::min(1, b.Hp), MaxHpOf(b)));
    if (wasUp && HpOf(b) == 0)
        knockOut(b);
}

void TBattle::SetMp(TBattler& b, int64_t mp)
{
    if (TGameHero* h = HeroOf(b))
        FState.SetMp(*h, mp);
    else
        b.Mp = int(std::clamp<int64_t>(mp, 0, MaxMpOf(b)));
}

bool TBattle::AddCondition(TBattler& b, int conditionID, bool withMessage)
{
    const TVudStatusItem* s = FDb.Statuses().Find(conditionID);
    if (!s) {
        Log("TFPLAY: battle: condition " + std::to_string(conditionID) +
            " does not exist, skipped");
        return false;
    }
    if (!Alive(b))
        return false;
    std::set<int>& c = ConditionsOf(b);
    if (c.count(conditionID)) {
        if (withMessage && !s->MsgAlready.empty())
            Say(NameOf(b) + s->MsgAlready);
        return false;
    }
    c.insert(conditionID);
    // The turn count starts at 0, and conditionTick adds one before checking recovery.
    b.Turns[conditionID] = 0;
    const std::string& text = b.Ref.Hero ? s->MsgHero : s->MsgEnemy;
    if (withMessage && !text.empty())
        Say(NameOf(b) + text);
    return true;
}

void TBattle::RemoveCondition(TBattler& b, int conditionID, bool withMessage)
{
    if (!ConditionsOf(b).erase(conditionID))
        return;
    b.Turns.erase(conditionID);
    const TVudStatusItem* s = FDb.Statuses().Find(conditionID);
    if (withMessage && s && !s->MsgRecovery.empty())
        Say(NameOf(b) + s->MsgRecovery);
}

void TBattle::ShowEnemy(int member)
{
    if (member >= 0 && member < int(FEnemies.size()))
        FEnemies[size_t(member)].Hidden = false;
}

void TBattle::Animate(int id, bool onHeroes, std::vector<int> targets)
{
    // IDs of 0 or less mean no animation and are ignored without a log, unlike unknown positive
    // IDs.
    if (id <= 0)
        return;
    if (!FDb.Animations().Find(id)) {
        Log("TFPLAY: battle: animation " + std::to_string(id) + " does not exist, skipped");
        return;
    }
    FAnimations.push_back({id, onHeroes, std::move(targets)});
}

void TBattle::conditionTick(TBattler& b)
{
    if (!Alive(b))
        return;
    // A copy is needed because RemoveCondition erases from the set while the loop runs.
    std::vector<int> held(ConditionsOf(b).begin(), ConditionsOf(b).end());
    for (int id : held) {
        const TVudStatusItem* s = FDb.Statuses().Find(id);
        if (!s)
            continue;
        const int turns = ++b.Turns[id];
        if (!s->MsgContinue.empty())
            Say(NameOf(b) + s->MsgContinue);
        // What a condition takes each turn never knocks out by itself.
        SetHp(b, HpOf(b) - ConditionTurnLoss(HpOf(b), MaxHpOf(b), s->HpTurnRate, s->HpTurn, 1));
        SetMp(b, MpOf(b) - ConditionTurnLoss(MpOf(b), MaxMpOf(b), s->MpTurnRate, s->MpTurn, 0));
        // Recovery is checked after this turn's losses, so the turn on which a condition wears off
        // still takes its HP and MP.
        if (ConditionRecovers(turns, s->HoldTurns, s->AutoRecovery, FDice))
            RemoveCondition(b, id, true);
    }
}

void TBattle::EndTurn()
{
    if (Over())
        return;
    for (auto* side : {&FHeroes, &FEnemies})
        for (TBattler& b : *side)
            conditionTick(b);
    CheckEnd();
}

bool TBattle::TryEscape()
{
    int party = 0, enemies = 0, np = 0, ne = 0;
    for (const TBattler& b : FHeroes)
        if (Alive(b))
            party += Param(b, bpAgility), ++np;
    for (const TBattler& b : FEnemies)
        if (Alive(b))
            enemies += Param(b, bpAgility), ++ne;
    // Agility is averaged over standing battlers, and with no standing enemy the enemy average is
    // taken as 1. Turn 1 of a first-strike battle is passed as a flag.
    const int chance = EscapeChance(np ? party / np : 0, ne ? enemies / ne : 1, FEscapeFailures,
                                    FSetup.FirstStrike && FTurn == 1);
    const TVudVocabulary& v = FDb.Vocabulary();
    // When escape is not allowed, no roll is made, but the attempt still counts as a failure.
    if (EscapeAllowed() && FDice.Percent(chance)) {
        Say(v.EscapeSuccess);
        End(TBattleResult::Escape, false);
        return true;
    }
    ++FEscapeFailures;
    Say(v.EscapeFailure);
    return false;
}

TBattleResult TBattle::CheckEnd()
{
    if (Over())
        return FResult;
    // Enemies are checked first, so if both sides fall in the same turn the result is Victory with
    // rewards.
    if (AliveCount(false) == 0)
        End(TBattleResult::Victory, true);
    else if (AliveCount(true) == 0)
        End(TBattleResult::Defeat, false);
    return FResult;
}

void TBattle::End(TBattleResult result, bool withRewards)
{
    // The first result stands; later calls, including those from CheckEnd, change nothing.
    if (Over())
        return;
    FResult = result;
    const TVudVocabulary& v = FDb.Vocabulary();
    if (result == TBattleResult::Victory && withRewards) {
        Say(v.Victory);
        rewards();
    } else if (result == TBattleResult::Defeat) {
        Say(v.Defeat);
    }
    // What lasts only in battle wears off with it.
    for (TBattler& b : FHeroes) {
        std::set<int>& c = ConditionsOf(b);
        for (auto it = c.begin(); it != c.end();) {
            const TVudStatusItem* s = FDb.Statuses().Find(*it);
            // Conditions with no database entry are dropped as well. Enemies are left as they are.
            it = (!s || s->StatusType == kConditionBattleOnly) ? c.erase(it) : std::next(it);
        }
        b.Change = {};
    }
}

void TBattle::rewards()
{
    const TVudVocabulary& v = FDb.Vocabulary();
    int64_t exp = 0, money = 0;
    std::vector<int> found;
    for (const TBattler& e : FEnemies) {
        // Only enemies marked Defeated by a knockout pay; a member missing from the database gives
        // nothing.
        if (!e.Defeated || !e.Monster)
            continue;
        exp += std::max(0, e.Monster->Exp);
        money += std::max(0, e.Monster->Gold);
        const int drop = e.Monster->DropItemID;
        // Each defeated enemy rolls its own drop once, so three enemies with the same drop can
        // yield up to three of that item.
        if (drop > 0 && FDice.Percent(e.Monster->DropChance)) {
            if (FDb.Items().Find(drop))
                found.push_back(drop);
            else
                Log("TFPLAY: battle: item " + std::to_string(drop) + " does not exist, skipped");
        }
    }
    if (exp > 0)
        Say(std::to_string(exp) + v.ExpGained);
    if (money > 0) {
        Say(v.MoneyGainedBefore + std::to_string(money) + " " + v.Currency + v.MoneyGainedAfter);
        FState.SetMoney(FState.Money() + money);
    }
    for (int id : found) {
        Say(FDb.Items().Find(id)->Name + v.ItemObtained);
        FState.SetItemCount(id, FState.ItemCount(id) + 1);
    }
    for (const TBattler& b : FHeroes) {
        TGameHero* h = HeroOf(b);
        // Heroes at 0 HP gain no experience, and each standing hero gains the full total, not a
        // share.
        if (!h || h->Hp <= 0 || exp <= 0)
            continue;
        const int level = h->Level;
        // The level and skill list are copied before SetExperience so the gain can be reported as
        // a level-up and as each newly learned skill.
        const std::set<int> skills = h->Skills;
        FState.SetExperience(*h, int64_t(h->Exp) + exp);
        if (h->Level > level)
            Say(h->Name + v.LevelUp + " " + v.Level + " " + std::to_string(h->Level));
        for (int id : h->Skills)
            if (!skills.count(id))
                if (const TVudSkillItem* s = FDb.Skills().Find(id))
                    Say(s->Name + v.SkillLearned);
    }
}
