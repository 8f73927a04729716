// A soak: 1,000 battles on random databases — random enemies with random action lists, skills,
// conditions, attributes and troop pages full of battle commands, IDs out of range included —
// fought with random keys. Each must end by itself within its frame budget, without a crash (the
// sanitized suite runs this too).
#include "BattleFixture.h"

#include "BattleFlow.h"
#include "CommandCodes.h"
#include "LD_Animation.h"
#include "LD_Attrib.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The random source for one battle's database; seeded once per battle, so a failing battle can be
// rebuilt from its seed.
struct TRandomData {
    std::mt19937 R;
    explicit TRandomData(uint32_t seed) : R(seed) {}
    // Inclusive on both ends: n(0, 4) takes the draw modulo 5 and gives 0 through 4.
    int n(int lo, int hi) { return lo + int(R() % uint32_t(hi - lo + 1)); }
    // True for draws 0 through percent - 1 of 0..99, so coin(20) is true 20 times in 100.
    bool coin(int percent = 50) { return n(0, 99) < percent; }

    // Fills IDs 1 to count. About one in five gets a random rank from 0 to 4, the rest stay
    // Neutral.
    void marks(TVudIdArray& a, int count)
    {
        a.SetCount(count);
        for (int id = 1; id <= count; ++id)
            a.Set(id, uint8_t(coin(20) ? n(0, 4) : a.Neutral));
    }

    // Switch IDs go up to 30 and animation IDs up to 3, although only animation 2 exists in the
    // soak's database.
    void skill(TVudSkillItem& s)
    {
        s.SkillType = uint8_t(n(0, 3));
        s.Scope = uint8_t(n(0, 5));
        s.MpCost = n(0, 20);
        s.BaseEffect = n(0, 200);
        s.AttackInfluence = n(0, 10);
        s.MagicInfluence = n(0, 10);
        s.Variance = n(0, 10);
        s.HitRate = n(0, 100);
        s.AffectHp = coin(70);
        s.AffectMp = coin(20);
        s.AffectAttack = coin(20);
        s.AffectAgility = coin(20);
        s.Absorb = coin(20);
        s.IgnoreDefense = coin(20);
        s.FailureMessage = n(0, 4);
        s.UsableInBattle = coin();
        s.SwitchID = n(0, 30);
        s.AnimationID = n(0, 3);
        marks(s.Conditions, n(0, 6));
        marks(s.Attributes, n(0, 4));
    }

    void condition(TVudStatusItem& c)
    {
        c.StatusType = uint8_t(n(0, 1));
        c.Restriction = uint8_t(n(0, 4));
        c.Priority = n(0, 100);
        c.RateA = n(0, 100);
        c.RateB = n(0, 100);
        c.RateC = n(0, 100);
        c.HoldTurns = n(0, 5);
        c.AutoRecovery = n(0, 100);
        c.HitRecovery = n(0, 100);
        c.HitRate = n(0, 100);
        c.LowerAttack = coin(30);
        c.LimitSkill = coin(20);
        c.LimitSkillValue = n(0, 10);
        c.LimitAttack = coin(10);
        c.LimitAttackValue = n(0, 50);
        c.HpTurnRate = n(0, 30);
        c.HpTurn = n(0, 50);
        c.MpTurn = n(0, 10);
        c.MsgContinue = coin(30) ? "sigue" : "";
    }

    // Action skill IDs reach two past the last skill and transform IDs two past the last enemy,
    // with 0 included, so actions name missing records. Actions are cleared first, so each enemy
    // has 0 to 6.
    void enemy(TVudMonsterItem& m, int enemies, int skills)
    {
        m.MaxHp = n(1, 400);
        m.MaxMp = n(0, 60);
        m.Attack = n(1, 300);
        m.Defense = n(1, 300);
        m.Spirit = n(1, 300);
        m.Agility = n(1, 300);
        m.Exp = n(0, 500);
        m.Gold = n(0, 500);
        m.DropItemID = n(0, 4);
        m.DropChance = n(0, 100);
        m.CriticalEnabled = coin();
        m.CriticalRate = n(0, 40);
        m.OftenMiss = coin(20);
        marks(m.ConditionRanks, n(0, 6));
        marks(m.AttributeRanks, n(0, 4));
        m.Actions.Clear();
        for (int i = 1, count = n(0, 6); i <= count; ++i) {
            TVudMonsterActItem& a = *m.Actions.Obtain(i);
            a.ActionKind = uint8_t(n(0, 3));
            a.BasicAction = uint8_t(n(0, 8));
            a.SkillID = n(0, skills + 2);
            a.TransformID = n(0, enemies + 2);
            a.ConditionType = uint8_t(n(0, 8));
            a.ConditionMin = n(0, 100);
            a.ConditionMax = n(0, 100);
            a.ConditionSwitchID = n(0, 30);
            a.SwitchOn = coin(10);
            a.SwitchOnID = n(0, 30);
            a.Rating = n(0, 100);
        }
    }

    // A page of 0 to 4 lines, each drawn from the nine battle and state commands in kCodes, with
    // the same random parameters whatever the code.
    TVudEventScriptList page()
    {
        TLines lines;
        static const int kCodes[] = {ccEnemyHp,        ccEnemyMp,         ccEnemyCondition,
                                     ccEnemyAppears,   ccBattleAnimation, ccEndBattle,
                                     ccBattleBackdrop, ccSwitch,          ccHeroHp};
        for (int i = 0, count = n(0, 4); i < count; ++i) {
            const int code = kCodes[n(0, 8)];
            // Only one drawn End Battle in five is kept, so most battles must end by fighting.
            if (code == ccEndBattle && !coin(20))
                continue;
            lines.push_back(L(code, 0,
                              {n(-1, 10), n(0, 1), n(0, 1), n(0, 300), n(0, 1), n(0, 6), n(0, 5)},
                              "Fondo"));
        }
        return Script(std::move(lines));
    }

    // Up to 8 members whose monster IDs run from 0 to one past the last enemy, and 1 to 3 event
    // pages. Flags from 0 to 127 mix all seven low bits, and the turn, enemy and hero fields stray
    // out of range as well.
    void troop(TVudMonGroupItem& t, int enemies)
    {
        for (int i = 1, count = n(0, 8); i <= count; ++i) {
            TVudMonGroupMonsterItem& m = *t.Members.Obtain(i);
            m.MonsterID = n(0, enemies + 1);
            m.Invisible = coin(20);
        }
        for (int p = 1, count = n(1, 3); p <= count; ++p) {
            TVudBattleEventPageItem& page = *t.Pages.Obtain(p);
            page.Trigger.Flags = uint8_t(n(0, 127));
            page.Trigger.TurnA = n(0, 3);
            page.Trigger.TurnB = n(0, 5);
            page.Trigger.EnemyIndex = n(-1, 9);
            page.Trigger.EnemyHpMax = n(0, 100);
            page.Trigger.HeroID = n(0, 3);
            page.Trigger.SwitchAID = n(0, 30);
            page.Script = this->page();
        }
    }
};

TEST(BattleSoak, ThousandRandomBattlesEachEndByThemselves)
{
    constexpr int kBattles = 1000;
    constexpr int kFrameBudget = 1500000; // past 1,000 turns of long messages
    // One slot per TBattleResult value, counted by the result each battle ended with.
    int ended = 0, results[5] = {};
    for (int b = 0; b < kBattles; ++b) {
        // A different, nonzero seed for each battle; b = 0 gives 1.
        TRandomData rd(uint32_t(b) * 7919u + 1);
        TBattleGame g;
        const int enemies = rd.n(1, 6), skills = rd.n(1, 6);
        for (int id = 1; id <= skills; ++id)
            rd.skill(*g.Db.Skills().Obtain(id));
        // Six conditions and three attributes, so the marks on skills and enemies (up to 6 and 4)
        // can also name missing ones.
        for (int id = 1; id <= 6; ++id)
            rd.condition(*g.Db.Statuses().Obtain(id));
        for (int id = 1; id <= 3; ++id)
            g.Db.Attribs().Obtain(id)->RateA = rd.n(0, 500);
        for (int id = 1; id <= enemies; ++id)
            rd.enemy(*g.Db.Monsters().Obtain(id), enemies, skills);
        // One short animation; the weapons' and bare hands' animation 1 is missing.
        g.Db.Animations().Clear();
        TVudAnimationItem& shortOne = *g.Db.Animations().Obtain(2);
        shortOne.Frames.Clear();
        for (int f = 1; f <= 3; ++f)
            shortOne.Frames.Obtain(f);
        g.Db.MonGroups().Clear();
        rd.troop(*g.Db.MonGroups().Obtain(1), enemies);
        // Heroes 1 and 2 start at a random level, sometimes under AI control or with two weapons,
        // and learn random skills that may not exist.
        for (int id : {1, 2}) {
            TVudPlayerItem& p = *g.Db.Players().Find(id);
            p.InitialLevel = rd.n(1, 20);
            p.AiControl = rd.coin(20);
            p.TwoWeapons = rd.coin(20);
            for (int l = 1; l <= 20; ++l)
                p.Learning.Obtain(l)->SkillID = rd.n(0, skills + 1);
        }
        g.Db.System().SetPartySize(2);
        g.Db.System().SetPartyMember(1, 2);
        g.Start(1, 1, uint32_t(b));
        g.State().SetItemCount(1, 5);
        g.Session->StartBattle({1, "", rd.n(0, 2), rd.coin(), rd.coin()});
        // Keys come from their own generator, seeded with b, so the key stream does not change
        // when the database draws do.
        std::mt19937 keys(static_cast<uint32_t>(b));
        int f = 0;
        for (; f < kFrameBudget && g.Session->InBattle(); ++f) {
            TFrameInput in;
            // About one frame in three presses one of six keys picked at random; the rest send no
            // input.
            if (keys() % 3 == 0)
                in = Press(TGameKey(keys() % 6));
            g.Session->Frame(in);
        }
        // A battle still running here means the budget ran out; the message gives its turn, phase
        // and message count.
        if (const TBattleRun* run = g.Session->Battle())
            FAIL() << "battle " << b << " still on after " << f << " frames: turn "
                   << run->Fight().Turn() << ", phase " << int(run->Phase()) << ", "
                   << run->Fight().Messages().size() << " lines";
        // The finished battle is recorded exactly once, and its result is tallied.
        ASSERT_EQ(g.Session->Battles().size(), 1u);
        ++ended;
        ++results[int(g.Session->Battles()[0].Result)];
    }
    EXPECT_EQ(ended, kBattles);
    // Random databases give every kind of end.
    EXPECT_GT(results[int(TBattleResult::Victory)], 0);
    EXPECT_GT(results[int(TBattleResult::Defeat)], 0);
    EXPECT_GT(results[int(TBattleResult::Escape)], 0);
}

} // namespace
