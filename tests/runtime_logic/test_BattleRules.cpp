// The battle formulas, each a table of cases with a fixed seed and the numbers it must give, and
// the rules of the battle engine that build on them: attribute ranks, conditions, escape,
// experience with level-ups and learned skills, the enemies' choice of action.
#include "BattleFixture.h"

#include "BattleRules.h"
#include "LD_Attrib.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "PlayerGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One row of the physical-attack table: a name for the failure trace, the input, the seed that
// drives the dice, and the flags and damage that input must produce with that seed.
struct TAttackCase {
    const char* Name;
    TAttackInput In;
    uint32_t Seed;
    bool Missed, Dodged, Critical;
    int Damage;
};

// HitRate 100, so a case misses only through the field it changes; every other input keeps its
// default.
TAttackInput attackOf(int attack, int defence)
{
    TAttackInput in;
    in.Attack = attack;
    in.Defence = defence;
    in.HitRate = 100;
    return in;
}

TEST(BattleRules, PhysicalDamageCriticalMissDodgeAndDefence)
{
    // Attack 100 against defence 40: 100/2 - 40/4 = 40 before the variance of up to 20 %.
    auto with = [](auto change) {
        // Each case starts from the plain 100-against-40 input and changes only the fields its
        // lambda touches, so any difference from 40 comes from that one field.
        TAttackInput in = attackOf(100, 40);
        change(in);
        return in;
    };
    // Worked numbers from the base of 40: a critical gives 40 × 3 = 120, guarding gives 40 / 2 =
    // 20, a strong guard gives 40 / 4 = 10, and gathered strength or a 200 % attribute gives 40 ×
    // 2 = 80. Attack 10 gives 5 - 10, below zero, which ends as 0 damage. Seed 2 lands at 44 and
    // seed 5 lands at 36, both inside the 32..48 band of the variance.
    const TAttackCase cases[] = {
        {"plain hit", attackOf(100, 40), 1, false, false, false, 40},
        {"another seed", attackOf(100, 40), 2, false, false, false, 44},
        {"defence above half the attack", attackOf(10, 40), 1, false, false, false, 0},
        {"never hits", with([](TAttackInput& i) { i.HitRate = 0; }), 1, true, false, false, 0},
        {"often misses at 70 %", with([](TAttackInput& i) { i.HitRate = 70; }), 3, true, false,
         false, 0},
        {"critical every time triples", with([](TAttackInput& i) { i.CriticalOneIn = 1; }), 1,
         false, false, true, 120},
        {"armour prevents the critical", with([](TAttackInput& i) {
             i.CriticalOneIn = 1;
             i.PreventCritical = true;
         }),
         1, false, false, false, 40},
        {"guard halves", with([](TAttackInput& i) { i.Defending = true; }), 1, false, false, false,
         20},
        {"strong guard quarters", with([](TAttackInput& i) {
             i.Defending = true;
             i.StrongDefence = true;
         }),
         1, false, false, false, 10},
        {"gathered strength doubles", with([](TAttackInput& i) { i.Charged = true; }), 1, false,
         false, false, 80},
        {"attribute at 200 %", with([](TAttackInput& i) { i.AttributeRate = 200; }), 1, false,
         false, false, 80},
        {"evasive armour dodges", with([](TAttackInput& i) { i.TargetEvades = true; }), 5, false,
         true, false, 0},
        {"a weapon that ignores evasion", with([](TAttackInput& i) {
             i.TargetEvades = true;
             i.IgnoreEvasion = true;
         }),
         5, false, false, false, 36},
    };
    for (const TAttackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new generator for each case means its draws depend only on its own seed, so cases can
        // be added or reordered without changing the expected numbers of the others.
        std::mt19937 g(c.Seed);
        TDice dice(g);
        const TAttackOutcome out = PhysicalAttack(c.In, dice);
        EXPECT_EQ(out.Missed, c.Missed);
        EXPECT_EQ(out.Dodged, c.Dodged);
        EXPECT_EQ(out.Critical, c.Critical);
        EXPECT_EQ(out.Damage, c.Damage);
    }
}

TEST(BattleRules, SkillAmountsAndAttributeRates)
{
    // One row of the skill table: the input, the seed, and the exact amount SkillAmount must
    // return.
    struct TCase {
        const char* Name;
        TSkillInput In;
        uint32_t Seed;
        int Amount;
    };
    auto skill = [](auto change) {
        TSkillInput in;
        in.BaseEffect = 50;
        in.AttackInfluence = 10;
        in.MagicInfluence = 0;
        in.UserAttack = 40;
        in.TargetDefence = 20;
        change(in);
        return in;
    };
    // 50 + 40 * 10 / 20 = 70, less 20 * 10 / 40 = 5 of defence: 65.
    const TCase cases[] = {
        {"no variance", skill([](TSkillInput&) {}), 1, 65},
        {"ignores defence", skill([](TSkillInput& i) { i.IgnoreDefence = true; }), 1, 70},
        {"healing ignores defence", skill([](TSkillInput& i) { i.Offensive = false; }), 1, 70},
        {"magic influence", skill([](TSkillInput& i) {
             // The spirit terms work like the attack ones: 100 × 4 / 40 = 10 is added and 40 × 4 /
             // 80 = 2 is taken off, so the amount goes from 65 to 73.
             i.MagicInfluence = 4;
             i.UserSpirit = 100;
             i.TargetSpirit = 40;
         }),
         1, 65 + 10 - 2},
        {"weak to the attribute", skill([](TSkillInput& i) { i.AttributeRate = 300; }), 1, 195},
        {"immune to the attribute", skill([](TSkillInput& i) { i.AttributeRate = 0; }), 1, 0},
        {"guarded", skill([](TSkillInput& i) { i.Defending = true; }), 1, 32},
        {"variance 4: 20 % either way", skill([](TSkillInput& i) { i.Variance = 4; }), 1, 65},
        {"variance, another seed", skill([](TSkillInput& i) { i.Variance = 4; }), 2, 72},
    };
    // Worked rows: an attribute rate of 300 % gives 65 × 3 = 195, a rate of 0 % gives 0, and a
    // guard halves 65 to 32, rounding down. A variance of 4 means 20 %, so the amount can fall
    // anywhere from 52 to 78; seed 1 lands on 65 and seed 2 on 72.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 g(c.Seed);
        TDice dice(g);
        EXPECT_EQ(SkillAmount(c.In, dice), c.Amount);
    }
    const int none[] = {0};
    // With no attributes the rate is the neutral 100 %.
    EXPECT_EQ(CombinedAttributeRate(std::span<const int>(none, size_t(0))), 100);
    const int two[] = {50, 200};
    // Only the strongest attribute counts, so 50 % and 200 % together give 200. They are not
    // multiplied, which would have given 100.
    EXPECT_EQ(CombinedAttributeRate(two), 200) << "the strongest attribute counts";
}

TEST(BattleRules, TurnsEscapeAndConditionArithmetic)
{
    // One escape row: the party's agility, the enemy's agility, how many escapes have already
    // failed, whether the party struck first, and the chance in percent.
    struct TEscape {
        int Party, Enemy, Failures;
        bool FirstStrike;
        int Chance;
    };
    // At equal agility the chance is 50 %; twice the enemy's agility gives 100 and half gives 25.
    // Two failures raise 25 to 45, which is 10 points each. Agility 1 against 999 still keeps 1 %,
    // striking first gives 100 however slow the party is, and an enemy agility of 0 gives 100.
    for (const TEscape& e : std::initializer_list<TEscape>{{50, 50, 0, false, 50},
                                                           {100, 50, 0, false, 100},
                                                           {25, 50, 0, false, 25},
                                                           {25, 50, 2, false, 45},
                                                           {1, 999, 0, false, 1},
                                                           {1, 999, 0, true, 100},
                                                           {50, 0, 0, false, 100}})
        EXPECT_EQ(EscapeChance(e.Party, e.Enemy, e.Failures, e.FirstStrike), e.Chance)
            << e.Party << " against " << e.Enemy << ", " << e.Failures << " failures";

    struct TTurn {
        int Turn, Every, From;
        bool Matches;
    };
    // With Every 0 only turn From matches. With Every 3 and From 1 the matching turns run 1, 4, 7
    // and so on, so 5 does not match. Turn 0 never matches.
    for (const TTurn& t : std::initializer_list<TTurn>{{2, 0, 2, true},
                                                       {3, 0, 2, false},
                                                       {1, 3, 1, true},
                                                       {4, 3, 1, true},
                                                       {5, 3, 1, false},
                                                       {0, 2, 1, false}})
        EXPECT_EQ(TurnMatches(t.Turn, t.Every, t.From), t.Matches)
            << "turn " << t.Turn << " of " << t.Every << "x+" << t.From;

    // HP lost per turn: percentage of the maximum plus the fixed part, never below the floor.
    EXPECT_EQ(ConditionTurnLoss(80, 100, 10, 0, 1), 10);
    // 10 % of 100 is 10; the fixed 5 on top makes 15.
    EXPECT_EQ(ConditionTurnLoss(80, 100, 10, 5, 1), 15);
    // A loss of 10 would take 8 HP below zero, so it is cut to 7, which leaves the battler at 1
    // HP.
    EXPECT_EQ(ConditionTurnLoss(8, 100, 10, 0, 1), 7) << "a condition alone never knocks out";
    // At 1 HP there is nothing left to take without knocking out, so the loss is 0.
    EXPECT_EQ(ConditionTurnLoss(1, 100, 50, 0, 1), 0);

    // One fixed seed serves the recovery draws and the speed draws in turn, so their order within
    // this test matters.
    std::mt19937 g(4);
    TDice dice(g);
    // Held 2 turns of 2, the condition stays even at 100 %. It can wear off only once the turns
    // held go past the hold count, as the next line shows with 3.
    EXPECT_FALSE(ConditionRecovers(2, 2, 100, dice)) << "held for its turns first";
    EXPECT_TRUE(ConditionRecovers(3, 2, 100, dice));
    // An automatic recovery of 0 % never clears the condition, however long it has been held.
    EXPECT_FALSE(ConditionRecovers(9, 0, 0, dice));
    int recovered = 0;
    for (int i = 0; i < 1000; ++i)
        recovered += ConditionRecovers(1, 0, 30, dice);
    // 30 % of 1000 draws is about 300; 50 either way leaves room for chance.
    EXPECT_NEAR(recovered, 300, 50);

    // Agility 100 gives 80..120; a first-strike weapon goes before everyone.
    for (int i = 0; i < 50; ++i) {
        const int s = TurnSpeed(100, false, dice);
        EXPECT_GE(s, 80);
        EXPECT_LE(s, 120);
    }
    // A first-strike weapon on the slowest agility still goes before agility 999 without one.
    EXPECT_GT(TurnSpeed(1, true, dice), TurnSpeed(999, false, dice));
}

// A battle on the fixture's database, begun, with hero 1 alone in the party.
struct TBattleRig {
    // The rig owns its database; the fixture's helpers fill it, and the game state is built on it.
    TVudDataBase Db;
    // Declared before Fight, so it is destroyed after the battle that is built on *State.
    std::unique_ptr<TGameState> State;
    std::unique_ptr<TBattle> Fight;
    // Every line the battle reports through OnLog, in order.
    std::vector<std::string> Log;

    // By default troop 3, the single rat, with seed 1 for the game's dice.
    explicit TBattleRig(int troop = 3, uint32_t seed = 1)
    {
        MakeDataBase(Db);
        AddBattleData(Db);
        begin(troop, seed);
    }
    // Builds a new game state on the database and seed, then a battle for the troop on that state,
    // and begins it. Log collects from this battle on.
    void begin(int troop, uint32_t seed)
    {
        State = std::make_unique<TGameState>(Db, seed);
        TBattleSetup setup;
        setup.TroopID = troop;
        Fight = std::make_unique<TBattle>(*State, setup);
        Fight->OnLog = [this](const std::string& l) { Log.push_back(l); };
        Fight->Begin();
    }
    TBattler& hero() { return Fight->Heroes()[0]; }
    // Index into the battle's enemies, from 0 in troop order.
    TBattler& enemy(int i = 0) { return Fight->Enemies()[size_t(i)]; }
    // The hero uses `skill` on enemy `target`; the enemies do nothing.
    void useSkill(int skill, int target = 0, bool onHeroes = false)
    {
        // Order matters: the turn starts first, the hero's action is set after that, then
        // PrepareActions readies the turn.
        Fight->StartTurn();
        TBattleAction a;
        a.Kind = TBattleAction::Skill;
        a.SkillID = skill;
        a.Target = target;
        a.TargetHeroes = onHeroes;
        Fight->SetHeroAction(0, a);
        Fight->PrepareActions(true, false);
        // StepAction returns true while actions remain, so this loop plays out the whole turn.
        while (Fight->StepAction()) {
        }
    }
};

TEST(BattleRules, SkillEffectsFollowTheTargetsAttributeRank)
{
    // A fire skill of 40 without variance against the rat at each rank of "Fuego".
    struct TCase {
        int Rank;
        int HpLost;
    };
    // The rat has 100 HP, so at rank 0 its 300 % (120) is cut to the 100 it has. Ranks 1 to 4 give
    // 200 %, 100 %, 50 % and 0 % of the 40.
    for (const TCase& c : {TCase{0, 100}, {1, 80}, {2, 40}, {3, 20}, {4, 0}}) {
        TBattleRig rig;
        TVudSkillItem& s = *rig.Db.Skills().Obtain(1);
        s.BaseEffect = 40;
        s.MagicInfluence = 0;
        s.Variance = 0;
        s.AffectHp = 1;
        // The skill's attribute list has one entry: attribute 1, "Fuego", is marked.
        s.Attributes.Set(0, 0);
        s.Attributes.SetCount(1);
        s.Attributes.Set(1, 1);
        TVudMonsterItem& rat = *rig.Db.Monsters().Find(3);
        // The rat's rank for attribute 1 is the only one that changes from row to row.
        rat.AttributeRanks.SetCount(1);
        rat.AttributeRanks.Set(1, uint8_t(c.Rank));
        rig.useSkill(1);
        // The HP lost is measured from the rat's full 100.
        EXPECT_EQ(100 - rig.Fight->HpOf(rig.enemy()), c.HpLost) << "rank " << c.Rank;
    }
}

TEST(BattleRules, ASkillCanLowerTheTargetsDefenceAgainstItsAttributes)
{
    // Fire of 40 against the rat at rank 2 (100 %); a skill that lowers the defence against fire
    // moves it to rank 1 (200 %), two ranks at most (rank 0, 300 %).
    TBattleRig rig;
    TVudSkillItem& fire = *rig.Db.Skills().Obtain(1);
    fire.BaseEffect = 40;
    fire.MagicInfluence = 0;
    fire.Variance = 0;
    fire.AffectHp = 1;
    fire.Attributes.SetCount(1);
    fire.Attributes.Set(1, 1);
    TVudSkillItem& weaken = *rig.Db.Skills().Obtain(2);
    weaken.Attributes.SetCount(1);
    weaken.Attributes.Set(1, 1);
    weaken.AffectAttrDefense = 1;
    rig.Db.Vocabulary().AttribDefenceLowered = ": defensa baja";
    // 500 HP, so the third fire of 120 is not cut short as it would be at the usual 100.
    rig.Db.Monsters().Find(3)->MaxHp = 500;
    rig.Fight->SetHp(rig.enemy(), 500);
    std::vector<int> lost;
    // Fire at rank 2 takes 40; a lowering moves the rank to 1, and the next fire takes 80. A
    // second lowering reaches rank 0, a third finds it already two ranks down and does nothing,
    // and the last fire takes 120.
    for (int skill : {1, 2, 1, 2, 2, 1}) {
        const int before = rig.Fight->HpOf(rig.enemy());
        rig.useSkill(skill);
        if (skill == 1)
            lost.push_back(before - rig.Fight->HpOf(rig.enemy()));
    }
    EXPECT_EQ(lost, (std::vector<int>{40, 80, 120}));
    // Only the two lowerings that moved the rank report a message.
    EXPECT_EQ(std::count(rig.Fight->Messages().begin(), rig.Fight->Messages().end(),
                         "Rata Fuego: defensa baja"),
              2)
        << "the third lowering changes nothing";
}

TEST(BattleRules, SkillsChangeParametersAndInflictAndCureConditionsByRank)
{
    TBattleRig rig;
    TVudSkillItem& s = *rig.Db.Skills().Obtain(1);
    // A base of 4 aimed at attack and defence, with no influence or variance to change it.
    s.BaseEffect = 4;
    s.MagicInfluence = 0;
    s.Variance = 0;
    s.AffectAttack = 1;
    s.AffectDefense = 1;
    s.Conditions.SetCount(3);
    // The skill also inflicts condition 3, poison.
    s.Conditions.Set(3, 1);
    rig.useSkill(1);
    TBattler& rat = rig.enemy();
    // Rate B is 80 %, so poison could miss; seed 1 lands it, which the last check of this block
    // needs.
    EXPECT_EQ(rig.Fight->Param(rat, bpAttack), 1) << "never below 1";
    EXPECT_EQ(rat.Change[bpDefence], 0) << "held within half the base: defence 1 cannot drop";
    // Enemies resist conditions at rank 1 by default: poison's rate B is 80 %.
    EXPECT_TRUE(rat.Conditions.count(3));

    TBattleRig immune;
    TVudSkillItem& p = *immune.Db.Skills().Obtain(1);
    p.Conditions.SetCount(3);
    p.Conditions.Set(3, 1);
    immune.Db.Monsters().Find(3)->ConditionRanks.SetCount(3);
    immune.Db.Monsters().Find(3)->ConditionRanks.Set(3, 4); // rate E: 0 %
    immune.useSkill(1);
    EXPECT_FALSE(immune.enemy().Conditions.count(3));

    // A healing skill on the party's side cures the conditions it marks.
    TBattleRig cure;
    TVudSkillItem& c = *cure.Db.Skills().Obtain(2);
    // This rig uses skill 2 with the same condition mark, cast on the heroes' side (last argument
    // of useSkill).
    c.Scope = 2;
    c.Conditions.SetCount(3);
    c.Conditions.Set(3, 1);
    // The hero is poisoned in the game state before the battle turn, so the skill has something to
    // cure.
    cure.State->Hero(1)->Conditions.insert(3);
    cure.useSkill(2, 0, true);
    EXPECT_FALSE(cure.State->Hero(1)->Conditions.count(3));
}

TEST(BattleRules, ConditionsLastTheirTurnsHurtEachTurnAndWearOff)
{
    TBattleRig rig;
    TVudStatusItem& poison = *rig.Db.Statuses().Find(3);
    // Poison is held at least 2 turns, then a 100 % automatic recovery clears it at the first
    // chance.
    poison.HoldTurns = 2;
    poison.AutoRecovery = 100;
    TBattler& rat = rig.enemy();
    // The first add succeeds; a second add of the same condition is refused and returns false.
    ASSERT_TRUE(rig.Fight->AddCondition(rat, 3, true));
    EXPECT_FALSE(rig.Fight->AddCondition(rat, 3, true)) << "already there";
    std::vector<int> hp;
    // Each turn is played with no actions chosen, so the only HP change comes from the condition.
    for (int turn = 1; turn <= 4; ++turn) {
        rig.Fight->StartTurn();
        rig.Fight->PrepareActions(false, false);
        rig.Fight->EndTurn();
        hp.push_back(rig.Fight->HpOf(rat));
    }
    // 10 % of 100 each turn while it lasts; it can wear off once it has lasted two turns.
    EXPECT_EQ(hp, (std::vector<int>{90, 80, 70, 70}));
    EXPECT_FALSE(rat.Conditions.count(3));
    const auto& m = rig.Fight->Messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "Rata está envenenado."), m.end());
    EXPECT_EQ(m.back(), "Rata ya no está envenenado.");

    // Asleep: no command and no action.
    TBattleRig sleepy;
    // Condition 4 is put on the hero in the game state before any turn starts.
    sleepy.State->Hero(1)->Conditions.insert(4);
    EXPECT_FALSE(sleepy.Fight->TakesCommand(0));
    EXPECT_FALSE(sleepy.Fight->CanAct(sleepy.hero()));
}

TEST(BattleRules, VictoryGivesExperienceLevelsAndSkillsByTheDatabaseFormula)
{
    // Hero 1 learns skill 2 at level 3; one rat worth 500 takes the hero from level 1 past
    // level 3 by the editor's own experience table.
    TBattleRig rig;
    // One rat is worth 500 experience and 25 G, and drops item 1.
    rig.Db.Monsters().Find(3)->Exp = 500;
    rig.Db.Monsters().Find(3)->Gold = 25;
    rig.Db.Monsters().Find(3)->DropItemID = 1;
    rig.Db.Skills().Find(2)->Name = "Fuego";
    rig.Db.Players().Find(1)->Name = "Ana";
    // The rig's battle began before these edits, so a fresh state and battle are built after them
    // on the same database and seed.
    rig.State = std::make_unique<TGameState>(rig.Db, 1);
    TBattleSetup setup;
    setup.TroopID = 3;
    rig.Fight = std::make_unique<TBattle>(*rig.State, setup);
    rig.Fight->Begin();
    const TVudPlayerItem& ana = *rig.Db.Players().Find(1);
    // The highest level whose threshold is at most 500 by the database's own formula, capped at
    // 50. This is the level the hero must end on.
    int expected = 1;
    while (expected < 50 &&
           ExperienceForLevel(ana.ExpBase, ana.ExpExtra, ana.ExpCorrection, expected + 1) <= 500)
        ++expected;
    ASSERT_GE(expected, 3) << "the fixture's numbers must reach the skill's level";
    // The rat at 0 HP is enough for CheckEnd to call the battle won and hand out the rewards.
    rig.Fight->SetHp(rig.enemy(), 0);
    EXPECT_EQ(rig.Fight->CheckEnd(), TBattleResult::Victory);
    const TGameHero& h = *rig.State->Hero(1);
    EXPECT_EQ(h.Exp, 500);
    EXPECT_EQ(h.Level, expected);
    EXPECT_TRUE(h.Skills.count(2));
    EXPECT_EQ(rig.State->Money(), 25);
    EXPECT_EQ(rig.State->ItemCount(1), 1) << "drop chance 100 %";
    // The last six messages: the victory, experience, money, drop, level and learned skill, in
    // that order.
    const std::vector<std::string> tail(rig.Fight->Messages().end() - 6,
                                        rig.Fight->Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"¡Victoria!", "500 puntos de experiencia.",
                                              "Obtenéis 25 G.", "Poción obtenido.",
                                              "Ana sube al Nivel " + std::to_string(expected),
                                              "Fuego aprendido."}));
}

TEST(BattleRules, EscapeAndTheEmptyTroop)
{
    // Troop 4 has no members, so the battle is won the moment it begins and gives no money.
    TBattleRig empty(4);
    EXPECT_EQ(empty.Fight->Result(), TBattleResult::Victory) << "an empty troop at once";
    EXPECT_EQ(empty.State->Money(), 0);

    // Troop 99 is not in the database: the battle also ends as a victory, with exactly one log
    // line naming it.
    TBattleRig bad(99);
    EXPECT_EQ(bad.Fight->Result(), TBattleResult::Victory);
    ASSERT_EQ(bad.Log.size(), 1u);
    EXPECT_EQ(bad.Log[0], "TFPLAY: battle: troop 99 does not exist");

    // The party (agility 20) against a rat of agility 1 gets away at once.
    TBattleRig rig;
    // A turn must be started before an escape is tried.
    rig.Fight->StartTurn();
    EXPECT_TRUE(rig.Fight->TryEscape());
    EXPECT_EQ(rig.Fight->Result(), TBattleResult::Escape);

    TBattleRig slow;
    slow.Db.Monsters().Find(3)->Agility = 999;
    slow.Fight->StartTurn();
    // At 1 % the try fails with seed 1, and the battle goes on with the failure counted.
    EXPECT_FALSE(slow.Fight->TryEscape()) << "1 % at 20 against 999... and it fails";
    EXPECT_EQ(slow.Fight->EscapeFailures(), 1);
}

TEST(BattleRules, ABattleEndsAsAbortedAfterItsThousandthTurn)
{
    TBattleRig rig;
    int turns = 0;
    // StartTurn returns false once the turn limit is reached, so the loop counts exactly the turns
    // that were played.
    while (rig.Fight->StartTurn()) {
        rig.Fight->PrepareActions(false, false);
        rig.Fight->EndTurn();
        ++turns;
    }
    EXPECT_EQ(turns, kBattleTurnLimit);
    EXPECT_EQ(rig.Fight->Result(), TBattleResult::Aborted);
    EXPECT_EQ(rig.Fight->Turn(), kBattleTurnLimit);
    EXPECT_EQ(rig.Log, (std::vector<std::string>{
                           "TFPLAY: battle against troop 3 aborted after 1000 turns"}));
}

// The enemies' choice: which actions are valid in which situation, and how ratings decide.
TEST(BattleRules, EnemyActionConditionsAndRatings)
{
    TBattleRig rig;
    TBattler& rat = rig.enemy();
    rig.Fight->StartTurn(); // turn 1
    // Every case names switch 5; the type-1 case is the one that turns invalid while switch 5 is
    // off.
    auto act = [](int type, int lo, int hi) {
        TVudMonsterActItem a;
        a.ConditionType = uint8_t(type);
        a.ConditionMin = lo;
        a.ConditionMax = hi;
        a.ConditionSwitchID = 5;
        return a;
    };
    // 40 of the rat's 100 HP, which is 40 %.
    rig.Fight->SetHp(rat, 40);
    struct TCase {
        const char* Name;
        TVudMonsterActItem Act;
        bool Valid;
    };
    // Troop 3 holds one enemy and the hero is at level 1, which decides the enemy-count and
    // party-level rows.
    const TCase cases[] = {
        {"always", act(0, 0, 0), true},
        {"switch 5 off", act(1, 0, 0), false},
        {"turn 1 (0x+1)", act(2, 0, 1), true},
        {"every 2 turns from 2", act(2, 2, 2), false},
        {"one or two enemies", act(3, 1, 2), true},
        {"three or more enemies", act(3, 3, 10), false},
        {"own HP 0-50 % (at 40 %)", act(4, 0, 50), true},
        {"own HP 60-100 %", act(4, 60, 100), false},
        {"own MP 0-100 % (no MP)", act(5, 0, 100), true},
        {"party level 1-5", act(6, 1, 5), true},
        {"party level 10-50", act(6, 10, 50), false},
        {"fatigue 0-10 %", act(7, 0, 10), true},
        {"fatigue 50-100 %", act(7, 50, 100), false},
        {"unknown condition", act(9, 0, 0), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(rig.Fight->ActionValid(rat, c.Act), c.Valid) << c.Name;
    rig.State->SetSwitch(5, true);
    EXPECT_TRUE(rig.Fight->ActionValid(rat, act(1, 0, 0)));
    // An otherwise valid skill action costing 5 MP, while the rat has no MP.
    TVudMonsterActItem costly = act(0, 0, 0);
    costly.ActionKind = 1;
    costly.SkillID = 3;
    rig.Db.Skills().Find(3)->MpCost = 5;
    EXPECT_FALSE(rig.Fight->ActionValid(rat, costly)) << "a skill it cannot pay for";

    // Ratings: only those within 9 of the best valid one, weighted by how close they come.
    struct TRating {
        std::vector<int> Ratings;
        std::vector<bool> Valid;
        std::vector<int> Counts; // of 1000 draws, seed 11
    };
    // In the third row 30 is 20 below the best, so it is never picked, and 50 and 45 split about
    // two to one. In the fourth row 90 is invalid, so the best valid rating is 50, and 49 sits
    // within 9 of it. With nothing valid every draw returns a negative pick and nothing is
    // counted.
    const TRating ratings[] = {
        {{50}, {true}, {1000}},
        {{50, 50}, {true, true}, {506, 494}},
        {{50, 45, 30}, {true, true, true}, {670, 330, 0}},
        {{90, 50, 49}, {false, true, true}, {0, 523, 477}},
        {{10, 20}, {false, false}, {0, 0}},
    };
    for (const TRating& r : ratings) {
        // Reseeded to 11 for each row, so each row's counts do not depend on the rows before it.
        std::mt19937 g(11);
        TDice dice(g);
        std::vector<int> counts(r.Ratings.size(), 0);
        for (int i = 0; i < 1000; ++i)
            if (const int pick = ChooseRated(r.Ratings, r.Valid, dice); pick >= 0)
                ++counts[size_t(pick)];
        EXPECT_EQ(counts, r.Counts);
    }
}

} // namespace
