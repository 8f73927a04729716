// Battles as they are played: started by an event, fought with the same keys as the map, their
// branches, the troop's battle event pages, random encounters, and automated play's state.
#include "BattleFixture.h"

#include "BattleFlow.h"
#include "CommandCodes.h"
#include "HeadlessPlay.h"
#include "LD_Animation.h"
#include "LD_ChipSet.h"
#include "LD_Item.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "LD_Skill.h"
#include "LD_System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// An exact, whole-line match anywhere in the list.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(BattlePlay, PressingOnlyDecisionWinsAgainstTwoWeakEnemies)
{
    TBattleGame g;
    // The switch line after the battle turns switch 1 on, which shows the script resumes once the
    // battle is over.
    g.Play(Script({BattleLine(1), L(ccSwitch, 0, {0, 1, 1, 0})}));
    TGameSession& s = *g.Session;
    ASSERT_EQ(s.Battles().size(), 1u);
    EXPECT_EQ(s.Battles()[0].Troop, 1);
    EXPECT_EQ(s.Battles()[0].Result, TBattleResult::Victory);
    EXPECT_GE(s.Battles()[0].Turns, 1);
    EXPECT_TRUE(s.State().Switch(1)) << "the script goes on after the battle";
    // Troop 1 has two Limos, which is where the 14 experience points come from.
    EXPECT_EQ(s.State().Hero(1)->Exp, 14) << "7 for each Limo";
    EXPECT_EQ(s.State().Money(), 22);
    const std::vector<std::string>& m = s.BattleMessages();
    ASSERT_GE(m.size(), 6u);
    EXPECT_EQ(m[0], "Limo aparece.");
    EXPECT_EQ(m[1], "Limo aparece.");
    EXPECT_EQ(m[2], "Ana ataca.");
    EXPECT_TRUE(has(m, "Limo ha sido derrotado."));
    // The ASSERT_GE above keeps m.end() - 3 inside the list.
    const std::vector<std::string> tail(m.end() - 3, m.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"¡Victoria!", "14 puntos de experiencia.",
                                              "Obtenéis 22 G."}));
    EXPECT_FALSE(s.GameOver());
}

TEST(BattlePlay, DefeatEndsTheGameUnlessTheBattleHasADefeatBranch)
{
    TBattleGame lost;
    lost.Play(Script({BattleLine(2), L(ccSwitch, 0, {0, 1, 1, 0})}));
    ASSERT_EQ(lost.Session->Battles().size(), 1u);
    EXPECT_EQ(lost.Session->Battles()[0].Result, TBattleResult::Defeat);
    EXPECT_TRUE(lost.Session->GameOver());
    EXPECT_FALSE(lost.Session->State().Switch(1));
    EXPECT_EQ(lost.Session->BattleMessages().back(), "El grupo ha caído...");

    TBattleGame branch;
    // The defeat jumps to the ccBattleDefeat block, which turns switch 2 on, and then goes on past
    // ccBattleEnd to switch 3; switch 1, set only in the win block, stays off.
    branch.Play(Script({BattleLine(2, 1, true), L(ccBattleWin, 0), L(ccSwitch, 1, {0, 1, 1, 0}),
                        L(ccBlockEnd, 1), L(ccBattleDefeat, 0), L(ccSwitch, 1, {0, 2, 2, 0}),
                        L(ccBlockEnd, 1), L(ccBattleEnd, 0), L(ccSwitch, 0, {0, 3, 3, 0})}));
    EXPECT_EQ(branch.Session->Battles()[0].Result, TBattleResult::Defeat);
    EXPECT_FALSE(branch.Session->GameOver());
    EXPECT_FALSE(branch.Session->State().Switch(1));
    EXPECT_TRUE(branch.Session->State().Switch(2)) << "the defeat branch";
    EXPECT_TRUE(branch.Session->State().Switch(3)) << "and on after the block";
}

TEST(BattlePlay, EscapeWorksWhereAllowedAndIsRefusedWhereNot)
{
    // Down twice moves the party command cursor to its third entry, escape, and decision chooses
    // it.
    const std::vector<TGameKey> toEscape = {TGameKey::Down, TGameKey::Down, TGameKey::Decision};
    // With its own branch: the party (agility 20) flees the rat (agility 1) at once.
    TBattleGame allowed;
    allowed.Play(Script({BattleLine(3, 2), L(ccBattleWin, 0), L(ccSwitch, 1, {0, 1, 1, 0}),
                         L(ccBlockEnd, 1), L(ccBattleEscape, 0), L(ccSwitch, 1, {0, 2, 2, 0}),
                         L(ccBlockEnd, 1), L(ccBattleEnd, 0)}),
                 20000, toEscape);
    ASSERT_EQ(allowed.Session->Battles().size(), 1u);
    EXPECT_EQ(allowed.Session->Battles()[0].Result, TBattleResult::Escape);
    EXPECT_EQ(allowed.Session->Battles()[0].Turns, 1);
    EXPECT_TRUE(allowed.Session->State().Switch(2));
    EXPECT_FALSE(allowed.Session->State().Switch(1));
    EXPECT_EQ(allowed.Session->BattleMessages().back(), "Habéis escapado.");
    EXPECT_EQ(allowed.Session->State().Hero(1)->Exp, 0);

    // Escape impossible: the command does nothing; back up to "fight" and win.
    TBattleGame refused;
    std::vector<TGameKey> keys = toEscape;
    // After the refused escape, the two Ups bring the cursor back to the first command, from which
    // the fight is won.
    keys.insert(keys.end(), {TGameKey::Decision, TGameKey::Up, TGameKey::Up});
    refused.Play(Script({BattleLine(3, 0)}), 40000, keys);
    ASSERT_EQ(refused.Session->Battles().size(), 1u);
    EXPECT_EQ(refused.Session->Battles()[0].Result, TBattleResult::Victory);
    EXPECT_FALSE(has(refused.Session->BattleMessages(), "Habéis escapado."));
}

TEST(BattlePlay, FirstStrikeAndTroopFromAVariable)
{
    TBattleGame g;
    // The variable line stores 3 in variable 4, and the battle line takes its troop from that
    // variable, so troop 3 is fought.
    g.Play(Script({L(ccVariable, 0, {0, 4, 4, 0, 0, 3}), L(ccBattle, 0, {1, 4, 0, 1, 0, 1})}));
    ASSERT_EQ(g.Session->Battles().size(), 1u);
    EXPECT_EQ(g.Session->Battles()[0].Troop, 3);
    const auto& m = g.Session->BattleMessages();
    EXPECT_EQ(m[1], "¡Atacáis primero!");
    // On the first turn only the party acts: the rat (agility 1) strikes after Ana's second
    // attack.
    const auto rat = std::find(m.begin(), m.end(), "Rata ataca.");
    ASSERT_NE(rat, m.end());
    // Two of Ana's attacks before the rat's first one means the rat did not act on turn 1.
    EXPECT_EQ(std::count(m.begin(), rat, "Ana ataca."), 2);
}

// A troop whose first page shows its hidden second enemy at turn 2 and whose second page ends the
// battle once the first enemy's HP falls under half.
TEST(BattlePlay, TroopPagesShowAHiddenEnemyAndEndTheBattle)
{
    TBattleGame g;
    // Troop 5 is built here: member 1 is monster 3 and is seen, member 2 is monster 1 and starts
    // hidden.
    TVudMonGroupItem& t = *g.Db.MonGroups().Obtain(5);
    t.Members.Obtain(1)->MonsterID = 3;
    TVudMonGroupMonsterItem& hidden = *t.Members.Obtain(2);
    hidden.MonsterID = 1;
    hidden.Invisible = 1;
    TVudBattleEventPageItem& show = *t.Pages.At(0);
    show.Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    show.Trigger.TurnA = 0;
    show.Trigger.TurnB = 2;
    show.Script = Script({L(ccEnemyAppears, 0, {1})});
    // The second page fires while enemy 0's HP lies between 0 and 49, and the loop below checks
    // that its HP is under 50 when the fight is over.
    TVudBattleEventPageItem& end = *t.Pages.Insert(2);
    end.Trigger.Flags = TVudBattleEventTrigger::tfEnemyHp;
    end.Trigger.EnemyIndex = 0;
    end.Trigger.EnemyHpMin = 0;
    end.Trigger.EnemyHpMax = 49;
    end.Script = Script({L(ccEndBattle, 0)});
    g.Start();
    TGameSession& s = *g.Session;
    const TVudEventScriptList script = Script({BattleLine(5)});
    s.StartScript(script);
    // One entry for each of turns 0-9, holding whether enemy 1 was hidden when the party command
    // came up; entries start true, so a turn never reached reads as hidden.
    std::vector<bool> hiddenAtTurn(10, true);
    for (int f = 0; f < 40000 && (s.InBattle() || s.MainRunning()); ++f) {
        s.Frame(f % 4 == 0 ? Press(TGameKey::Decision) : TFrameInput{});
        const TBattleRun* run = s.Battle();
        if (!run)
            continue;
        // Turn() < 10 keeps the index inside hiddenAtTurn.
        if (run->Phase() == TBattleRun::TPhase::PartyCommand && run->Fight().Turn() < 10)
            hiddenAtTurn[size_t(run->Fight().Turn())] = run->Fight().Enemies()[1].Hidden;
        if (run->Fight().Over()) {
            EXPECT_LT(run->Fight().HpOf(run->Fight().Enemies()[0]), 50);
        }
    }
    EXPECT_TRUE(hiddenAtTurn[1]);
    EXPECT_FALSE(hiddenAtTurn[2]) << "shown as turn 2 begins";
    ASSERT_EQ(s.Battles().size(), 1u);
    EXPECT_EQ(s.Battles()[0].Result, TBattleResult::Victory) << "ended by the page";
    EXPECT_EQ(s.State().Hero(1)->Exp, 0) << "nothing gained";
    EXPECT_GE(s.Battles()[0].Turns, 4);
}

TEST(BattlePlay, RandomEncountersOnlyWhereTheMapHasThem)
{
    enum TPlace { Nowhere, OnTheMap, InAnArea, OnAForbiddenTerrain };
    struct TWalk {
        size_t Battles;
        std::set<int> Troops;
        int Farthest; // column the party reached
    };
    // Each place gets a fresh game on a 20 x 3 map, with an encounter check every 5 steps set on
    // map node 1.
    auto walk = [](TPlace place) {
        TBattleGame g;
        g.Maps[0] = MakeMap(20, 3);
        TVudMapTree tree;
        TVudMapTreeItem& map = *tree.Obtain(1);
        map.NodeType = ntMap;
        map.EncounterSteps = 5;
        if (place == OnTheMap || place == OnAForbiddenTerrain)
            map.Encounters.Obtain(1)->TroopID = 3;
        if (place == InAnArea) {
            TVudMapTreeItem& area = *tree.Obtain(2);
            area.NodeType = ntArea;
            area.ParentID = 1;
            // The area covers the whole 20 x 3 map, so every step is inside it and its list
            // replaces the map's.
            const int32_t rect[] = {0, 0, 20, 3};
            std::copy(std::begin(rect), std::end(rect), area.AreaRect);
            area.Encounters.Obtain(1)->TroopID = 1;
        }
        if (place == OnAForbiddenTerrain) {
            // A tile set whose every tile is terrain 1.
            g.Db.ChipSets().Obtain(1);
            g.Maps[0]->ChipSetID = 1;
            TVudIdArray& allowed = g.Db.MonGroups().Find(3)->TerrainAllowed;
            allowed.SetCount(1);
            allowed.Set(1, 0);
        }
        // Seed 5 makes the encounter rolls repeat from run to run.
        g.Start(1, 1, 5);
        g.Session->SetMapTree(&tree);
        int farthest = 0;
        // Right and left along the row, pressing decision every fourth frame of a battle.
        for (int f = 0; f < 6000 && !g.Session->GameOver(); ++f) {
            TFrameInput in;
            if (g.Session->InBattle())
                in = f % 4 == 0 ? Press(TGameKey::Decision) : TFrameInput{};
            else
                in = Press((f / 300) % 2 ? TGameKey::Left : TGameKey::Right);
            g.Session->Frame(in);
            // The farthest column shows the party really walked, so zero battles on a quiet map
            // cannot come from standing still.
            farthest = std::max(farthest, g.Session->World().Hero().X);
        }
        std::set<int> troops;
        for (const TBattleRecord& b : g.Session->Battles())
            troops.insert(b.Troop);
        return TWalk{g.Session->Battles().size(), troops, farthest};
    };
    const TWalk onMap = walk(OnTheMap);
    EXPECT_GE(onMap.Battles, 2u);
    EXPECT_EQ(onMap.Troops, std::set<int>{3});
    EXPECT_EQ(walk(InAnArea).Troops, std::set<int>{1}) << "the area's list";
    for (TPlace quiet : {Nowhere, OnAForbiddenTerrain}) {
        const auto w = walk(quiet);
        EXPECT_EQ(w.Battles, 0u) << "no list, or terrain 1 is not the troop's";
        EXPECT_GE(w.Farthest, 10) << "the party walked the row";
    }
}

TEST(BattlePlay, AutomatedPlayWritesTheBattlesTheirMessagesAndTheSameBytesEachTime)
{
    auto play = [](int troop) {
        TBattleGame g;
        // The event erases itself after the battle, so it does not start another one.
        AddEvent(*g.Maps[0], 1, 2, 2, 3, {BattleLine(troop), L(ccEraseEvent, 0)});
        g.Start();
        THeadlessRun run;
        // Decision is pressed every fourth frame up to frame 4000.
        for (long f = 0; f < 4000; f += 4)
            run.Presses.push_back({f, TGameKey::Decision, 1});
        const THeadlessResult r = RunHeadless(*g.Session, run);
        return GameStateJson(*g.Session, r);
    };
    const std::string won = play(1);
    EXPECT_NE(won.find("\"battles\": [{\"troop\": 1, \"result\": \"victory\", \"turns\": "),
              std::string::npos)
        << won;
    EXPECT_NE(won.find("\"battleMessages\": [\"Limo aparece.\", \"Limo aparece.\", "),
              std::string::npos);
    EXPECT_NE(won.find("\"gameOver\": false\n}"), std::string::npos);
    // Playing the same troop with the same presses must give byte-identical JSON.
    EXPECT_EQ(play(1), won);
    const std::string lost = play(2);
    EXPECT_NE(lost.find("\"result\": \"defeat\""), std::string::npos);
    EXPECT_NE(lost.find("\"gameOver\": true"), std::string::npos);
}

// The system record's transitions: the map is erased and the battle shown at the start, the
// battle erased and the map shown at the end, each taking its frames while nothing else moves.
TEST(BattlePlay, TransitionsTakeTheirFramesAndTheMapComesBackShown)
{
    struct TCase {
        int StartErase, StartShow, EndErase, EndShow;
        int Frames; // transition frames in all
    };
    // Each transition that takes time takes 30 frames, as the Frames column implies: case 0 has
    // four of them, 4 x 30 = 120; case 3 has only the end show, which gives 30.
    const TCase cases[] = {{0, 0, 0, 0, 120},    // dissolving everywhere
                           {1, 9, 12, 4, 120},   // blocks, scrolls, blinds
                           {19, 19, 19, 19, 0},  // all immediate
                           {20, 19, 20, 0, 30}}; // erasing nothing; one show that takes time
    std::vector<long> totals;
    for (const TCase& c : cases) {
        TBattleGame g;
        TVudSystem& system = g.Db.System();
        system.BattleStartErase = uint8_t(c.StartErase);
        system.BattleStartShow = uint8_t(c.StartShow);
        system.BattleEndErase = uint8_t(c.EndErase);
        system.BattleEndShow = uint8_t(c.EndShow);
        TGameSession& s = g.Start();
        const TVudEventScriptList script = Script({BattleLine(3), L(ccSwitch, 0, {0, 1, 1, 0})});
        s.StartScript(script);
        // The frame count when the script starts; totals measure from here.
        const long first = s.Frames();
        // At most five empty frames for the battle line to start the battle.
        for (int f = 0; f < 5 && !s.InBattle(); ++f)
            s.Frame({});
        ASSERT_TRUE(s.InBattle());
        const TBattleRun& run = *s.Battle();
        // When the start erase takes time, 29 more frames still leave the map almost fully covered
        // and the battle hidden; one more frame shows it.
        if (c.StartErase < 19) {
            // The map is still there, going; the battle waits.
            EXPECT_FALSE(s.BattleShown());
            EXPECT_TRUE(s.Transition().Erasing);
            for (int f = 0; f < 29; ++f)
                s.Frame(Press(TGameKey::Decision));
            EXPECT_FALSE(s.BattleShown());
            EXPECT_GT(s.Transition().Covered(), 0.9);
            EXPECT_EQ(run.Shown(), 0u) << "no battle line before the battle shows";
            s.Frame({});
        }
        EXPECT_TRUE(s.BattleShown());
        // Decision in every command window: the fight takes the same frames whatever came first.
        for (int f = 0; f < 40000 && s.InBattle(); ++f) {
            const TBattleRun* r = s.Battle();
            const bool commands = r && r->Phase() != TBattleRun::TPhase::Messages;
            s.Frame(commands ? Press(TGameKey::Decision) : TFrameInput{});
        }
        ASSERT_FALSE(s.InBattle());
        ASSERT_EQ(s.Battles().size(), 1u);
        EXPECT_EQ(s.Battles()[0].Result, TBattleResult::Victory);
        // When the end show takes time, it is running right after the battle and starts almost
        // fully covered.
        if (c.EndShow < 19) {
            EXPECT_TRUE(s.Transition().Active());
            EXPECT_FALSE(s.Transition().Erasing);
            EXPECT_GT(s.Transition().Covered(), 0.9);
            EXPECT_FALSE(s.State().Switch(1)) << "the script waits for the map to show";
        }
        for (int f = 0; f < 100 && !s.State().Switch(1); ++f)
            s.Frame({});
        EXPECT_TRUE(s.State().Switch(1));
        EXPECT_FALSE(s.Transition().Active());
        EXPECT_EQ(s.Transition().Covered(), 0.0) << "the map is shown, not left black";
        totals.push_back(s.Frames() - first);
    }
    // The same fight each time: what differs is the transitions' frames.
    for (size_t i = 0; i < totals.size(); ++i)
        EXPECT_EQ(totals[i] - totals[2], cases[i].Frames) << "case " << i;
}

// Battle-only commands on a page at turn 1: enemy HP and conditions, the battle conditional
// branch, a message shown over the battle; outside a battle they do nothing.
TEST(BattlePlay, BattleEventCommandsChangeTheEnemiesAndBranch)
{
    TBattleGame g;
    // Troop 3's first page runs at turn 1.
    TVudBattleEventPageItem& page = *g.Db.MonGroups().Find(3)->Pages.At(0);
    page.Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    page.Trigger.TurnB = 1;
    page.Script = Script({
        L(ccEnemyHp, 0, {0, 1, 0, 30, 0}),
        L(ccEnemyCondition, 0, {0, 0, 3}),
        L(ccEnemyMp, 0, {-1, 0, 0, 5}),
        L(ccBattleIf, 0, {3, 0, 0, 0, 0, 1}),
        L(ccSwitch, 1, {0, 5, 5, 0}),
        L(ccBlockEnd, 1),
        L(ccBattleElse, 0),
        L(ccSwitch, 1, {0, 6, 6, 0}),
        L(ccBlockEnd, 1),
        L(ccBattleIfEnd, 0),
        L(ccMessage, 0, {}, "¡Cuidado!"),
    });
    g.Start();
    TGameSession& s = *g.Session;
    const TVudEventScriptList script = Script({BattleLine(3)});
    s.StartScript(script);
    int hp = -1;
    // The loop stops at turn 1's party command, once the page has run and turned switch 5 on, and
    // the enemy's HP is recorded then.
    for (int f = 0; f < 400 && hp < 0; ++f) {
        s.Frame(s.WindowOpen() && f % 4 == 0 ? Press(TGameKey::Decision) : TFrameInput{});
        if (s.Battle() && s.Battle()->Phase() == TBattleRun::TPhase::PartyCommand &&
            s.Battle()->Fight().Turn() == 1 && s.State().Switch(5))
            hp = s.Battle()->Fight().HpOf(s.Battle()->Fight().Enemies()[0]);
    }
    ASSERT_TRUE(s.InBattle());
    EXPECT_EQ(hp, 70);
    EXPECT_TRUE(s.Battle()->Fight().Enemies()[0].Conditions.count(3));
    // The battle branch's condition held, so its else block, which turns switch 6 on, did not run.
    EXPECT_FALSE(s.State().Switch(6));
    EXPECT_EQ(s.ShownMessages(), (std::vector<std::string>{"¡Cuidado!"}));

    TBattleGame outside;
    // Outside a battle, the enemy and end-battle lines have no effect, and the battle branch skips
    // to after its end; Skipped() being empty shows they are handled rather than skipped.
    outside.Run(Script({L(ccEnemyHp, 0, {0, 1, 0, 30, 0}), L(ccEndBattle, 0),
                        L(ccBattleIf, 0, {0, 1, 0, 0, 0, 0}), L(ccSwitch, 1, {0, 5, 5, 0}),
                        L(ccBlockEnd, 1), L(ccBattleIfEnd, 0), L(ccSwitch, 0, {0, 6, 6, 0})}));
    EXPECT_FALSE(outside.State().Switch(5));
    EXPECT_TRUE(outside.State().Switch(6));
    EXPECT_TRUE(outside.Session->Skipped().empty());
}

TEST(BattlePlay, TheBattleTestFightsWithTheTestParty)
{
    TBattleGame g;
    TVudTestPlayerItem& member = *g.Db.System().BattleTestParty.Obtain(1);
    // Hero 2 enters at level 5 with item 2, the sword, in equipment slot 0.
    member.HeroID = 2;
    member.Level = 5;
    member.SetEquipment(0, 2);
    g.Start();
    // HP is dropped to 1 first, to show that the test party comes in at full HP.
    g.State().SetHp(*g.State().Hero(2), 1);
    g.Session->UseBattleTestParty();
    EXPECT_EQ(g.State().Party(), (std::vector<int>{2}));
    const TGameHero& h = *g.State().Hero(2);
    EXPECT_EQ(h.Level, 5);
    EXPECT_EQ(h.Equipment[0], 2);
    EXPECT_EQ(h.Hp, g.State().MaxHp(h));
}

// The command windows beyond plain attacks: an item from the list on the hero herself, then a
// skill from the list on the enemy the target cursor shows.
TEST(BattlePlay, ItemsAndSkillsAreChosenFromTheirListsAndTargets)
{
    TBattleGame g;
    TVudItemItem& potion = *g.Db.Items().Find(1);
    potion.ItemType = 6;
    potion.HpRecovery = 20;
    TVudSkillItem& fire = *g.Db.Skills().Find(1);
    fire.Name = "Fuego";
    fire.UseMessage1 = " lanza Fuego.";
    fire.AffectHp = 1;
    fire.BaseEffect = 30;
    fire.MpCost = 3;
    g.Start();
    TGameHero& ana = *g.State().Hero(1);
    ana.Skills.insert(1);
    // Ana starts at 10 HP, so the potion's full 20 points of recovery show in the message.
    g.State().SetHp(ana, 10);
    g.State().SetItemCount(1, 2);
    using K = TGameKey;
    g.Play(Script({BattleLine(3)}), 40000,
           {K::Decision, K::Down, K::Down, K::Down, K::Decision, K::Decision, K::Decision,
            K::Decision, K::Down, K::Decision, K::Decision, K::Decision});
    const std::vector<std::string>& m = g.Session->BattleMessages();
    EXPECT_EQ(g.State().ItemCount(1), 1);
    EXPECT_TRUE(has(m, "Ana Poción usado."));
    EXPECT_TRUE(has(m, "Ana recupera 20 PV"));
    EXPECT_TRUE(has(m, "Ana lanza Fuego."));
    // One cast of Fuego costs exactly its 3 MP.
    EXPECT_EQ(ana.Mp, g.State().MaxMp(ana) - 3);
    EXPECT_EQ(g.Session->Battles()[0].Result, TBattleResult::Victory);
}

// A hero's bare-handed blow plays animation 1 over the enemy before the battle goes on: each of
// its three frames for two logic frames, the sound of its second frame as that frame starts.
TEST(BattlePlay, BlowsPlayTheirAnimationWithItsSounds)
{
    TBattleGame g;
    TVudAnimationItem& blow = *g.Db.Animations().Obtain(1);
    // The animation is cut down to exactly three frames.
    blow.Frames.Clear();
    for (int f = 1; f <= 3; ++f)
        blow.Frames.Obtain(f);
    TVudAnimationTimingItem& timing = *blow.Timings.Obtain(1);
    timing.Frame = 2;
    timing.Sound.Name = "Golpe";
    g.Start();
    std::vector<std::string> sounds;
    g.Session->OnSound = [&](const std::string& name, int, int, int) { sounds.push_back(name); };
    std::vector<int> frames;
    const TVudEventScriptList script = Script({BattleLine(3)});
    g.Session->StartScript(script);
    // Six recorded frames are the whole first blow's animation: three frames of two logic frames
    // each.
    for (int f = 0; f < 4000 && frames.size() < 6; ++f) {
        const TBattleRun* run = g.Session->Battle();
        const bool commands = run && run->Phase() != TBattleRun::TPhase::Messages;
        g.Session->Frame(commands && f % 4 == 0 ? Press(TGameKey::Decision) : TFrameInput{});
        // Battle() is read again after the frame, which may have started or ended the battle.
        if ((run = g.Session->Battle()) && run->Animation()) {
            EXPECT_EQ(run->Animation()->ID, 1);
            EXPECT_EQ(run->Animation()->Targets, std::vector<int>{0});
            frames.push_back(run->AnimationFrame());
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(sounds.back(), "Golpe");
    // The sound plays once, when the animation reaches its second frame, not on each logic frame
    // of it.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Golpe"), 1);
}

} // namespace
