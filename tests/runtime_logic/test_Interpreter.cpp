// The interpreter, one small script per command family with the state it leaves behind.
#include "CommandCodes.h"
#include "EventPages.h"
#include "GameFixture.h"
#include "LD_CmnEvent.h"
#include "LD_Player.h"

#include <gtest/gtest.h>

namespace {

// Switch and variable commands: one, a range, the ID a variable holds; every operation.
TEST(Interpreter, SwitchesAndVariablesWorkOnOneARangeOrTheOneAVariableNames)
{
    // Trace: switches 2 to 4 go on, then 3 is toggled off. V5 = 12, so switch 12 goes on. V6 and
    // V7 both take 12, then V6 = 12 × -4 = -48 and V7 = 12 mod 5 = 2. V8 stays at 9999999 after
    // adding 5. V9 keeps 7 through both the division and the remainder by 0.
    TTestGame g;
    g.Run(Script({
        L(ccSwitch, 0, {1, 2, 4, 0}),          // 2..4 on
        L(ccSwitch, 0, {0, 3, 0, 2}),          // 3 toggled off
        L(ccVariable, 0, {0, 5, 0, 0, 0, 12}), // V5 = 12
        L(ccSwitch, 0, {2, 5, 0, 0}),          // the switch V5 names: 12 on
        L(ccVariable, 0, {1, 6, 7, 0, 1, 5}),  // V6..V7 = V5
        L(ccVariable, 0, {0, 6, 0, 3, 0, -4}), // V6 *= -4
        L(ccVariable, 0, {0, 7, 0, 5, 0, 5}),  // V7 %= 5
        L(ccVariable, 0, {0, 8, 0, 0, 0, 9999999}),
        L(ccVariable, 0, {0, 8, 0, 1, 0, 5}), // clamped at the top
        L(ccVariable, 0, {0, 9, 0, 0, 0, 7}),
        L(ccVariable, 0, {0, 9, 0, 4, 0, 0}),     // division by 0 leaves it
        L(ccVariable, 0, {0, 9, 0, 5, 0, 0}),     // so does the remainder
        L(ccVariable, 0, {2, 5, 0, 0, 2, 5}),     // V[V5] = V[V5]: V12 = V12 = 0
        L(ccVariable, 0, {0, 10, 0, 0, 3, 3, 6}), // random 3..6
        L(ccVariable, 0, {0, 11, 0, 0, 5, 1, 0}), // hero 1's level
        L(ccVariable, 0, {0, 13, 0, 0, 7, 2}),    // party size
    }));
    const TGameState& s = g.State();
    EXPECT_EQ(s.SwitchesOn(), (std::vector<int>{2, 4, 12}));
    EXPECT_EQ(s.Variable(5), 12);
    EXPECT_EQ(s.Variable(6), -48);
    EXPECT_EQ(s.Variable(7), 2);
    EXPECT_EQ(s.Variable(8), 9999999);
    EXPECT_EQ(s.Variable(9), 7);
    EXPECT_GE(s.Variable(10), 3);
    EXPECT_LE(s.Variable(10), 6);
    // The hero's level of 1 and the party size of 1 are read straight from the starting game.
    EXPECT_EQ(s.Variable(11), 1);
    EXPECT_EQ(s.Variable(13), 1);
}

TEST(Interpreter, MoneyItemsAndThePartyKeepTheirLimits)
{
    // V1 = 2, so the item line that reads V1 adds to item 2.
    TTestGame g;
    g.State().SetVariable(1, 2);
    g.Run(Script({
        L(ccMoney, 0, {0, 0, 999990}),
        L(ccMoney, 0, {0, 0, 50}), // held at 999,999
        L(ccItems, 0, {0, 0, 1, 0, 98}),
        L(ccItems, 0, {0, 0, 1, 0, 5}),  // held at 99
        L(ccItems, 0, {0, 1, 1, 0, 3}),  // the item V1 names: 2
        L(ccItems, 0, {1, 0, 2, 0, 9}),  // down to 0, not below
        L(ccItems, 0, {0, 0, 77, 0, 1}), // an item the database lacks
        L(ccParty, 0, {0, 0, 2}),
        L(ccParty, 0, {0, 0, 2}), // already in
        L(ccParty, 0, {0, 0, 9}), // no such hero
        L(ccParty, 0, {1, 0, 1}),
    }));
    // Trace: 999990 + 50 would be 1000040, held at 999999. Item 1 would reach 98 + 5 = 103, held
    // at 99. Item 2 gets 3, then loses 9, stops at 0 and drops out of the map. Item 77 and hero 9
    // change nothing. Hero 2 joins only once and hero 1 leaves, so the party is just hero 2.
    EXPECT_EQ(g.State().Money(), 999999);
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{1, 99}}));
    EXPECT_EQ(g.State().Party(), std::vector<int>{2});
}

TEST(Interpreter, ExperienceAndLevelsFollowTheHerosCurve)
{
    // The arguments are base, extra, correction and level, matching the record fields used below.
    // Level 1 needs 0. Level 2 needs 30, or 70 with a correction of 40. The result is not capped
    // at 999,999.
    EXPECT_EQ(ExperienceForLevel(30, 30, 0, 1), 0);
    EXPECT_EQ(ExperienceForLevel(30, 30, 0, 2), 30);
    EXPECT_EQ(ExperienceForLevel(30, 30, 40, 2), 70);
    EXPECT_EQ(ExperienceForLevel(50, 50, 40, 50), 1000000) << "past 999,999";

    TTestGame g;
    TVudPlayerItem& record = *g.Db.Players().Find(1);
    // The experience line gives exactly what level 3 needs, so the hero is at level 3 before the
    // level line adds two more.
    const int level3 = ExperienceForLevel(record.ExpBase, record.ExpExtra, record.ExpCorrection, 3);
    g.Run(Script({
        L(ccExperience, 0, {1, 1, 0, 0, level3, 0}), // hero 1 reaches level 3, learns skill 2
        L(ccLevel, 0, {0, 0, 0, 0, 2, 0}),           // the party: two more
        L(ccStatistic, 0, {1, 1, 0, 2, 0, 7}),       // attack +7
        L(ccHeroHp, 0, {1, 1, 1, 0, 9999, 0}),       // cannot knock out
        L(ccHeroMp, 0, {1, 1, 1, 0, 5}),
        L(ccHeroCondition, 0, {1, 1, 0, 2}),
        L(ccSkill, 0, {1, 1, 0, 0, 3}),
        L(ccSkill, 0, {1, 1, 1, 0, 2}),
        L(ccHeroName, 0, {1}, "Ada"),
        L(ccHeroGraphic, 0, {1, 3, 1}, "Other"),
    }));
    const TGameState& s = g.State();
    const TGameHero& h = *s.Hero(1);
    // 3 plus 2 gives level 5, and the experience is set to what level 5 needs, not kept at level
    // 3's.
    EXPECT_EQ(h.Level, 5);
    EXPECT_EQ(h.Exp, ExperienceForLevel(record.ExpBase, record.ExpExtra, record.ExpCorrection, 5));
    EXPECT_EQ(s.Stat(h, TGameHero::stAttack), record.Curve(2, 5) + 7);
    EXPECT_EQ(h.Hp, 1);
    EXPECT_EQ(h.Mp, record.Curve(1, 1) - 5) << "a level-up raises the maximum, not what is left";
    EXPECT_EQ(h.Conditions, std::set<int>{2});
    // Skill 2, learnt on reaching level 3, is removed by the second skill line. Skill 3 comes from
    // the first.
    EXPECT_EQ(h.Skills, std::set<int>{3});
    EXPECT_EQ(h.Name, "Ada");
    EXPECT_EQ(h.CharSet, "Other");
    EXPECT_EQ(h.CharIndex, 3);

    // The full heal clears the condition set above. The damage line then takes 50 HP and stores
    // the amount in V4.
    g.Run(Script({L(ccFullHeal, 0, {0}), L(ccDamage, 0, {1, 1, 50, 0, 0, 0, 1, 4})}));
    EXPECT_TRUE(h.Conditions.empty());
    EXPECT_EQ(h.Hp, s.MaxHp(h) - 50);
    EXPECT_EQ(s.Variable(4), 50);
}

TEST(Interpreter, EquipmentComesFromTheBagAndGoesBackToIt)
{
    TTestGame g;
    // Item 2 is not carried, so the first equipment line does nothing. Once one is added, the same
    // line takes it from the bag, leaving 0. V1 and V2 then read back the weapon and how many of
    // item 2 are worn.
    g.Run(Script({
        L(ccEquipment, 0, {1, 1, 0, 0, 2}), // not carried: nothing happens
        L(ccItems, 0, {0, 0, 2, 0, 1}), L(ccEquipment, 0, {1, 1, 0, 0, 2}),
        L(ccVariable, 0, {0, 1, 0, 0, 5, 1, 10}), // hero 1's weapon
        L(ccVariable, 0, {0, 2, 0, 0, 4, 2, 1}),  // swords worn
    }));
    EXPECT_EQ(g.State().Variable(1), 2);
    EXPECT_EQ(g.State().Variable(2), 1);
    EXPECT_EQ(g.State().ItemCount(2), 0);
    // Taking the equipment off puts item 2 back in the bag and leaves slot 0 empty.
    g.Run(Script({L(ccEquipment, 0, {0, 0, 1, 5})}));
    EXPECT_EQ(g.State().ItemCount(2), 1);
    EXPECT_EQ(g.State().Hero(1)->Equipment[0], 0);
}

// Branches, nested with their else parts; labels; loops left by a break from inside a branch.
TEST(Interpreter, BranchesLabelsAndLoopsSteerTheScript)
{
    TTestGame g;
    // Trace: switch 1 is on and V1 is still 0, so only the inner then-part runs, setting V2 = 1.
    // The loop adds 1 to V3 each pass and breaks at 5. The go-to skips the V4 line. The stop ends
    // the script before V5 would become 96. V4 is never set and so is absent.
    g.Run(Script({
        L(ccSwitch, 0, {0, 1, 1, 0}),
        L(ccIf, 0, {0, 1, 0, 0, 0, 1}),       // S1 on
        L(ccIf, 1, {1, 1, 0, 0, 0, 1}),       //   V1 == 0
        L(ccVariable, 2, {0, 2, 0, 0, 0, 1}), //     V2 = 1
        L(ccElse, 1),
        L(ccVariable, 2, {0, 2, 0, 0, 0, 99}),
        L(ccBlockEnd, 2),
        L(ccIfEnd, 1),
        L(ccElse, 0),
        L(ccVariable, 1, {0, 2, 0, 0, 0, 98}),
        L(ccBlockEnd, 1),
        L(ccIfEnd, 0),
        L(ccLoop, 0),
        L(ccVariable, 1, {0, 3, 0, 1, 0, 1}), //   V3 += 1
        L(ccIf, 1, {1, 3, 0, 5, 1, 0}),       //   V3 >= 5
        L(ccBreakLoop, 2),
        L(ccBlockEnd, 2),
        L(ccIfEnd, 1),
        L(ccBlockEnd, 1),
        L(ccLoopEnd, 0),
        L(ccGoToLabel, 0, {7}),
        L(ccVariable, 0, {0, 4, 0, 0, 0, 97}), // jumped over
        L(ccLabel, 0, {7}),
        L(ccVariable, 0, {0, 5, 0, 0, 0, 1}),
        L(ccStopEvent, 0),
        L(ccVariable, 0, {0, 5, 0, 0, 0, 96}), // never reached
    }));
    EXPECT_EQ(g.State().Variables(), (std::map<int, int32_t>{{2, 1}, {3, 5}, {5, 1}}));
}

// Every kind of condition outside battle, true and false.
TEST(Interpreter, ConditionsOfEveryKind)
{
    TTestGame g;
    // The cases are checked against this state: switch 1 on, V1 and V2 both 10, 500 money, one of
    // item 1 and a 30-second timer.
    TGameSession& s = g.Start(3, 3);
    s.State().SetSwitch(1, true);
    s.State().SetVariable(1, 10);
    s.State().SetVariable(2, 10);
    s.State().SetMoney(500);
    s.State().SetItemCount(1, 1);
    s.State().SetTimer(30);
    struct TCase {
        std::vector<int32_t> Params;
        std::string Text;
        bool Expected;
    } cases[] = {
        {{0, 1, 0}, "", true},        {{0, 1, 1}, "", false},        {{1, 1, 0, 10, 0}, "", true},
        {{1, 1, 1, 2, 5}, "", false}, // V1 != V2
        {{1, 1, 0, 11, 4}, "", true}, {{1, 1, 0, 10, 3}, "", false}, {{2, 30, 0}, "", true},
        {{2, 29, 1}, "", false},      {{3, 500, 0}, "", true},       {{3, 499, 1}, "", false},
        {{4, 1, 0}, "", true},        {{4, 2, 0}, "", false},        {{5, 1, 0}, "", true},
        {{5, 2, 0}, "", false},       {{5, 1, 1}, "Ana", true},      {{5, 1, 2, 2}, "", false},
        {{5, 1, 3, 1}, "", true},     {{5, 1, 4, 2}, "", false},     {{6, 10001, 2}, "", true},
        {{6, 10001, 0}, "", false},   {{7, 0}, "", false},           {{8}, "", false},
    };
    // Each case's parameters are padded with zeros to five, then given a sixth of 1, the same last
    // value as the if lines with an else part in the branch test. V20 reads 1 after the then-part
    // and 2 after the else-part.
    for (const TCase& c : cases) {
        std::vector<int32_t> p = c.Params;
        p.resize(5);
        p.push_back(1);
        // V20 is reset to 0 first, so a case where neither part ran would leave 0 and fail.
        g.Run(Script({L(ccVariable, 0, {0, 20, 0, 0, 0, 0}), L(ccIf, 0, p, c.Text),
                      L(ccVariable, 1, {0, 20, 0, 0, 0, 1}), L(ccBlockEnd, 1), L(ccElse, 0),
                      L(ccVariable, 1, {0, 20, 0, 0, 0, 2}), L(ccBlockEnd, 1), L(ccIfEnd, 0)}));
        EXPECT_EQ(g.State().Variable(20), c.Expected ? 1 : 2)
            << "condition " << ::testing::PrintToString(c.Params);
    }
}

TEST(Interpreter, MessagesWithContinuationsAndChoicesWithCancel)
{
    // The continuation line joins the greeting into one message with a newline. The choices line
    // offers three choices, and its parameter decides what the cancel key does.
    auto choices = [](int cancel) {
        return Script({
            L(ccMessage, 0, {}, "Hola,"),
            L(ccMessageMore, 0, {}, "viajero."),
            L(ccMessage, 0, {}, "¿Vienes?"),
            L(ccChoices, 0, {cancel}, "Sí/No/Quizá"),
            L(ccChoiceBranch, 0, {0}, "Sí"),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 1}),
            L(ccBlockEnd, 1),
            L(ccChoiceBranch, 0, {1}, "No"),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 2}),
            L(ccBlockEnd, 1),
            L(ccChoiceBranch, 0, {2}, "Quizá"),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 3}),
            L(ccBlockEnd, 1),
            L(ccChoiceBranch, 0, {4}),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 4}),
            L(ccBlockEnd, 1),
            L(ccChoicesEnd, 0),
            L(ccVariable, 0, {0, 2, 0, 1, 0, 1}),
        });
    };
    struct TCase {
        int Cancel;
        std::vector<TGameKey> Keys;
        int Branch; // V1 afterwards
    } cases[] = {
        {0, {TGameKey::Decision}, 1},
        {0, {TGameKey::Down, TGameKey::Down, TGameKey::Decision}, 3},
        {0, {TGameKey::Up, TGameKey::Decision}, 3},                     // the cursor wraps
        {0, {TGameKey::Cancel, TGameKey::Down, TGameKey::Decision}, 2}, // cancel not possible
        {2, {TGameKey::Cancel}, 2}, // cancel acts as the second choice
        {5, {TGameKey::Cancel}, 4}, // cancel has its own branch
    };
    // Traces: two Downs go from the first choice to the third. One Up from the first wraps to the
    // third. With cancel 0 the cancel key is ignored, and Down then Decision pick the second.
    // Cancel 2 picks the second. Cancel 5 runs the branch marked 4.
    for (const TCase& c : cases) {
        TTestGame g;
        g.Keys = c.Keys;
        // One Decision goes in front to close the greeting before the choice keys.
        g.Keys.insert(g.Keys.begin(), TGameKey::Decision); // the greeting
        const TVudEventScriptList script = choices(c.Cancel);
        g.Run(script);
        EXPECT_EQ(g.State().Variable(1), c.Branch) << "cancel " << c.Cancel;
        EXPECT_EQ(g.State().Variable(2), 1) << "on after the choices";
        EXPECT_EQ(g.Session->ShownMessages(),
                  (std::vector<std::string>{"Hola,\nviajero.", "¿Vienes?"}));
        ASSERT_EQ(g.Session->ChosenChoices().size(), 1u);
    }
}

TEST(Interpreter, NumberInputGoesDigitByDigitIntoItsVariable)
{
    TTestGame g;
    // Three digits start at 000. Up makes the first digit 1, Right moves to the second, and two
    // Downs take it from 0 to 9 to 8, giving 180.
    g.Keys = {TGameKey::Up, TGameKey::Right, TGameKey::Down, TGameKey::Down, TGameKey::Decision};
    g.Run(Script({L(ccInputNumber, 0, {3, 6})}));
    EXPECT_EQ(g.State().Variable(6), 180);
}

TEST(Interpreter, CallsRunCommonAndMapEventsAndStopAtADepthOf100)
{
    // Common event 1 adds 1 to V1 and map event 1 adds 10 to V2. Two calls of the common event
    // give V1 = 2. One call of event 1's page gives V2 = 10. Calling common event 99, which does
    // not exist, changes nothing.
    TTestGame g;
    TVudCommonEventItem* common = g.Db.CommonEvents().Obtain(1);
    common->Script = Script({L(ccVariable, 0, {0, 1, 0, 1, 0, 1})});
    AddEvent(*g.Maps[0], 1, 5, 5, 0, {L(ccVariable, 0, {0, 2, 0, 1, 0, 10})});
    // Event 2 page 1 calls itself for ever: the 101st call is an error.
    AddEvent(*g.Maps[0], 2, 6, 5, 0,
             {L(ccVariable, 0, {0, 3, 0, 1, 0, 1}), L(ccCallEvent, 0, {1, 10005, 1}),
              L(ccVariable, 0, {0, 4, 0, 1, 0, 1})});
    g.Start();
    g.Run(Script({L(ccCallEvent, 0, {0, 1}), L(ccCallEvent, 0, {0, 1}),
                  L(ccCallEvent, 0, {1, 1, 1}), L(ccCallEvent, 0, {0, 99})}));
    EXPECT_EQ(g.State().Variable(1), 2);
    EXPECT_EQ(g.State().Variable(2), 10);
    g.Log.clear();
    // Each pass adds 1 to V3 and then calls the same page again, so V3 reaches 101. The call past
    // depth 100 fails and stops every level at once, so no pass ever gets to its V4 line.
    g.Session->StartScript(g.Maps[0]->Events.Find(2)->Pages.At(0)->Script, 2);
    g.Session->Frame({});
    EXPECT_FALSE(g.Session->MainRunning());
    EXPECT_EQ(g.State().Variable(3), 101);
    EXPECT_EQ(g.State().Variable(4), 0) << "the whole chain stops";
    ASSERT_EQ(g.Log.size(), 1u);
    // The log line names the map, event, page and line of the failing call.
    EXPECT_EQ(g.Log[0],
              "TFPLAY: script error: map 1, event 2, page 1, line 2: call depth over 100");
}

TEST(Interpreter, ALoopWithoutAWaitIsStoppedAndReportedAWaitedOneRuns)
{
    TTestGame g;
    // With no wait, the loop runs inside one frame until the 100000-command limit stops it. The
    // last argument to Run is the number of frames, here 3.
    g.Run(Script({L(ccLoop, 0), L(ccVariable, 1, {0, 1, 0, 1, 0, 1}), L(ccBlockEnd, 1),
                  L(ccLoopEnd, 0)}),
          3);
    EXPECT_FALSE(g.Session->MainRunning());
    ASSERT_EQ(g.Log.size(), 1u);
    EXPECT_NE(g.Log[0].find("more than 100000 commands without a wait"), std::string::npos);
    // One pass a frame with a wait: runs as long as the game does.
    g.Log.clear();
    const TVudEventScriptList waiting =
        Script({L(ccLoop, 0), L(ccVariable, 1, {0, 2, 0, 1, 0, 1}), L(ccWait, 1, {0}),
                L(ccBlockEnd, 1), L(ccLoopEnd, 0)});
    // A wait of 0 ends each pass's frame, so 50 frames give V2 = 50 and nothing is logged.
    g.Run(waiting, 50);
    EXPECT_EQ(g.State().Variable(2), 50);
    EXPECT_TRUE(g.Log.empty());
}

TEST(Interpreter, UnknownAndShortLinesAreSkippedCountedAndLoggedOnce)
{
    TTestGame g;
    // Both 55555 lines are skipped and counted as 2, but logged once. The short variable line sets
    // V2 to 0, which leaves V2 out of Variables(). The empty switch line changes nothing.
    g.Run(Script({
        L(55555, 0, {1, 2}),
        L(55555, 1),
        L(ccVariable, 0, {0, 2}), // too short: V2 = 0
        L(ccSwitch, 0, {}),       // nothing at all: switch 0 does not exist
        L(ccVariable, 0, {0, 3, 0, 0, 0, 4}),
    }));
    EXPECT_EQ(g.State().Variables(), (std::map<int, int32_t>{{3, 4}}));
    EXPECT_EQ(g.Session->Skipped(), (std::map<int, int>{{55555, 2}}));
    EXPECT_EQ(g.Log, (std::vector<std::string>{"55555: unknown command, skipped"}));
}

TEST(Interpreter, WaitsTimerAndTeleportsTakeTheirTime)
{
    TTestGame g;
    // A second 6 x 6 map gives the teleport to map 2 a target.
    g.Maps.push_back(MakeMap(6, 6));
    g.Start(2, 2);
    // Trace: a 90-second timer starts and the wait of 10 takes one second off, leaving 89. V1 to
    // V3 memorize map 1 and the cell (2, 2). The teleport makes V4 = 2. Map 9 fails with one log
    // line. The memorized place returns the hero to map 1 at (2, 2).
    g.Run(Script({
        L(ccTimer, 0, {0, 0, 90}),
        L(ccTimer, 0, {1}),
        L(ccWait, 0, {10}), // one second
        L(ccMemorizePlace, 0, {1, 2, 3}),
        L(ccTeleport, 0, {2, 4, 5}),
        L(ccVariable, 0, {0, 4, 0, 0, 6, 10001, 0}), // the map the hero is on now
        L(ccTeleport, 0, {9, 0, 0}),                 // a map that cannot be read: the party stays
        L(ccGoToMemorized, 0, {1, 2, 3}),
    }));
    EXPECT_EQ(g.State().TimerSeconds(), 89);
    EXPECT_EQ(g.State().Variables(), (std::map<int, int32_t>{{1, 1}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(g.Session->MapID(), 1);
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{2, 2}));
    ASSERT_EQ(g.Log.size(), 1u);
    EXPECT_NE(g.Log[0].find("map 9"), std::string::npos);
}

TEST(Interpreter, EventsMoveSwapAndAreFoundOnTheirCells)
{
    TTestGame g;
    // Event 1 starts at (1, 1) and event 2 at (5, 5), both with empty scripts.
    AddEvent(*g.Maps[0], 1, 1, 1, 0, {});
    AddEvent(*g.Maps[0], 2, 5, 5, 0, {});
    g.Start(0, 0);
    // Trace: event 1 moves to (3, 4) and then swaps with event 2. Event 2 now sits at (3, 4), so
    // V1 = 2. (9, 9) holds no event, so V2 stays absent. V3 reads event 1's new x, 5. 10001 moves
    // the hero to (7, 7), and the off-map move leaves it there.
    g.Run(Script({
        L(ccEventPlace, 0, {1, 0, 3, 4}),
        L(ccSwapEvents, 0, {1, 2}),
        L(ccEventIDAt, 0, {0, 3, 4, 1}),
        L(ccEventIDAt, 0, {0, 9, 9, 2}),
        L(ccVariable, 0, {0, 3, 0, 0, 6, 1, 1}),
        L(ccEventPlace, 0, {10001, 0, 7, 7}),
        L(ccEventPlace, 0, {10001, 0, 70, 7}), // off the map: stays
        L(ccEraseEvent, 0),                    // from a script of no event: nothing
        // On the screen: the 10 x 8 map is centred on 320 x 240.
        L(ccVariable, 0, {0, 4, 0, 0, 6, 10001, 4}),
        L(ccVariable, 0, {0, 5, 0, 0, 6, 10001, 5}),
    }));
    // A 10 x 8 map of 16-pixel cells is 160 x 128. Centred on 320 x 240, it starts at (320 - 160)
    // / 2 = 80 and (240 - 128) / 2 = 56. So cell 7 lands at 7 × 16 + 80 = 192 across and 7 × 16 +
    // 56 = 168 down.
    EXPECT_EQ(g.State().Variables(),
              (std::map<int, int32_t>{{1, 2}, {3, 5}, {4, 7 * 16 + 80}, {5, 7 * 16 + 56}}));
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{7, 7}));
}

TEST(Interpreter, ScreenPicturesAndRoutesChangeWhatTheMapShows)
{
    TTestGame g;
    g.Start(1, 1);
    TVudMoveRoute route;
    route.Repeat = 0;
    // With repeat 0, the route runs once on the hero: two steps right from (1, 1) end at (3, 1),
    // facing down.
    for (int code : {1, 1, 14}) // right, right, face down
        route.AddCommand().Code = code;
    TVudEventScriptLine move = L(ccMoveRoute);
    PutMoveRouteInLine(move, 10001, 8, route);
    // Picture 1 is shown at (160, 120), then moved to x 100 with zoom 200. Erasing picture 2
    // leaves picture 1, at index 0, still shown.
    g.Run(Script({
        L(ccTone, 0, {200, 50, 50, 100, 10, 1}),
        L(ccShake, 0, {5, 5, 20, 0}),
        L(ccShowPicture, 0, {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0}, "Sol"),
        L(ccMovePicture, 0, {1, 0, 100, 80, 0, 200, 50, 0, 100, 100, 100, 100, 0, 0, 5, 1}),
        L(ccWeather, 0, {2, 1}),
        move,
        L(ccRunRoutes, 0),
        L(ccErasePicture, 0, {2}),
    }));
    const TScreenState& sc = g.Session->Screen();
    // The tone ends at the first four parameters of the tone line.
    EXPECT_EQ(sc.Tone, (std::array<double, 4>{200, 50, 50, 100}));
    EXPECT_TRUE(sc.Pictures[0].Shown);
    EXPECT_EQ(sc.Pictures[0].X, 100);
    EXPECT_EQ(sc.Pictures[0].Zoom, 200);
    EXPECT_EQ(sc.Weather, 2);
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{3, 1}));
    EXPECT_EQ(g.Session->World().Facing(), TDir::Down);
}

TEST(Interpreter, AParallelProcessRunsBesideAMessage)
{
    TTestGame g;
    // Event 1's page loops forever, adding 1 to V1 and waiting 0 each pass, so it makes one pass
    // per frame.
    AddEvent(*g.Maps[0], 1, 8, 6, 4,
             {L(ccLoop, 0), L(ccVariable, 1, {0, 1, 0, 1, 0, 1}), L(ccWait, 1, {0}),
              L(ccBlockEnd, 1), L(ccLoopEnd, 0)});
    g.Start();
    const TVudEventScriptList talk = Script({L(ccMessage, 0, {}, "Hola")});
    g.Session->StartScript(talk);
    // No key is ever pressed, so the message stays open for all 30 frames while the parallel loop
    // still reaches 30.
    for (int f = 0; f < 30; ++f)
        g.Session->Frame({});
    EXPECT_TRUE(g.Session->WindowOpen());
    EXPECT_EQ(g.State().Variable(1), 30);
}

} // namespace
