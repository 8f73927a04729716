// Pages and triggers on a small game, and automated play of it: the state an input file leads
// to, the same state for the same seed, and a game of random scripts played to its end.
#include "CommandCodes.h"
#include "EventPages.h"
#include "FixtureGame.h"
#include "GameFixture.h"
#include "HeadlessPlay.h"
#include "LD_CmnEvent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

// Pages are tried from the highest ID down, and a page shows only when every flag in its condition
// holds. Trace: with switch 3 on and V4 at 4, page 2 fails its variable test because 4 is below 5,
// so page 1 shows. At V4 = 5 page 2 shows. One of item 1 lifts it to page 3. Page 4 needs the
// timer both set and running.
TEST(EventPages, TheHighestPageWhoseConditionsAllHoldShows)
{
    TVudDataBase db;
    MakeDataBase(db);
    TGameState s(db);
    TVudEventItem e;
    e.Pages.Insert(2)->Condition.Flags =
        TVudEventCondition::cfSwitchA | TVudEventCondition::cfVariable;
    e.Pages.Find(2)->Condition.SwitchAID = 3;
    e.Pages.Find(2)->Condition.VariableID = 4;
    e.Pages.Find(2)->Condition.VariableValue = 5;
    e.Pages.Insert(3)->Condition.Flags = TVudEventCondition::cfItem;
    e.Pages.Find(3)->Condition.ItemID = 1;
    TVudEventPageItem& timer = *e.Pages.Insert(4);
    timer.Condition.Flags = TVudEventCondition::cfTimer | TVudEventCondition::cfHero;
    timer.Condition.TimerSeconds = 10;
    timer.Condition.HeroID = 1;
    EXPECT_EQ(ActivePage(e, s)->ID, 1);
    s.SetSwitch(3, true);
    s.SetVariable(4, 4);
    EXPECT_EQ(ActivePage(e, s)->ID, 1) << "the variable is below the value";
    s.SetVariable(4, 5);
    EXPECT_EQ(ActivePage(e, s)->ID, 2);
    s.SetItemCount(1, 1);
    EXPECT_EQ(ActivePage(e, s)->ID, 3);
    s.SetTimer(10);
    EXPECT_EQ(ActivePage(e, s)->ID, 3) << "a timer that does not run";
    s.StartTimer(true);
    EXPECT_EQ(ActivePage(e, s)->ID, 4);
    // The first page now needs switch 9, which nothing sets. The next three lines take page 4's
    // running timer, page 3's item and page 2's switch away, so no page is left.
    e.Pages.At(0)->Condition.Flags = TVudEventCondition::cfSwitchB;
    e.Pages.At(0)->Condition.SwitchBID = 9;
    s.StartTimer(false);
    s.SetItemCount(1, 0);
    s.SetSwitch(3, false);
    EXPECT_EQ(ActivePage(e, s), nullptr) << "no page: the event is absent";
}

// The same seed goes to both the game start and the headless run. The end state comes back as JSON
// text. A parse failure is reported through the expectation, but the run still goes ahead.
std::string playFixture(uint32_t seed, const std::string& input = kFixtureInput)
{
    TTestGame g;
    MakeFixtureGame(g);
    g.Start(kFixtureStartX, kFixtureStartY, seed);
    THeadlessRun run;
    std::string error;
    EXPECT_TRUE(ParseKeyPresses(input, run.Presses, error)) << error;
    run.Seed = seed;
    return GameStateJson(*g.Session, RunHeadless(*g.Session, run));
}

TEST(GamePlay, TheFixtureGamePlayedFromAnInputFileEndsInTheCommittedState)
{
    const std::string state = playFixture(42);
    // Binary mode keeps the bytes as stored, with no line-ending translation, so the comparison is
    // byte for byte.
    std::ifstream in(TF_TEST_DATA "/runtime/fixture-state.json", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(state, expected.str());
    // A second play from a fresh game must give identical bytes, so the end state may depend on
    // nothing but the seed and the input.
    EXPECT_EQ(playFixture(42), state) << "the same input and seed, the same bytes";
}

// Test play's debugging on the fixture game: a breakpoint on the door's second page stops the
// run before its money line; the watches log the villager's switch and the parallel common
// event's step counter with the lines that changed them.
TEST(GamePlay, ABreakpointStopsTheFixtureAndWatchesLogTheLinesThatChangedThem)
{
    TTestGame g;
    MakeFixtureGame(g);
    g.Start(5, 5, 42);
    TScriptDebug debug;
    std::string error;
    // Both places are set, but Hit() names only the one that stopped the run. Each text here must
    // parse, since the parse result is dereferenced directly.
    for (const char* place : {"1:1:2:2", "common:1:99"})
        debug.Breakpoints.push_back(*ParseScriptPlace(place, error));
    for (const char* watch : {"switch:1", "variable:1"})
        debug.Watches.push_back(*ParseWatch(watch, error));
    // The session gets the address of a local debug object, which must outlive the run below.
    g.Session->SetDebug(&debug);
    THeadlessRun run;
    ASSERT_TRUE(ParseKeyPresses(kFixtureInput, run.Presses, error)) << error;
    run.Seed = 42;
    // This state is compared with its own committed file, not the unbroken run's, because the run
    // stopped at the breakpoint.
    const std::string state = GameStateJson(*g.Session, RunHeadless(*g.Session, run));
    ASSERT_TRUE(debug.Stopped());
    EXPECT_EQ(ScriptPlaceText(*debug.Hit()), "1:1:2:2");
    EXPECT_EQ(g.State().Money(), 0) << "the line of the breakpoint has not run";
    std::ifstream in(TF_TEST_DATA "/runtime/fixture-break.json", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(state, expected.str());
}

// Each accepted place must print back to exactly its input text. The rejected ones are a map place
// with three numbers, a last number of 0, a common place with one number, a non-number in a troop
// place, empty text, and five numbers.
TEST(GamePlay, BreakpointAndWatchWordsAreReadOrNamedAsWrong)
{
    std::string error;
    const struct {
        const char* Text;
        bool Ok;
    } places[] = {{"3:12:2:7", true},     {"common:4:1", true}, {"troop:2:1:5", true},
                  {"3:12:2", false},      {"3:12:2:0", false},  {"common:4", false},
                  {"troop:x:1:5", false}, {"", false},          {"1:1:1:1:1", false}};
    for (const auto& p : places) {
        const auto place = ParseScriptPlace(p.Text, error);
        EXPECT_EQ(place.has_value(), p.Ok) << p.Text;
        if (place) {
            EXPECT_EQ(ScriptPlaceText(*place), p.Text);
        }
    }
    // A watch word takes switch or variable with a number that is not negative. A kind such as
    // item is refused.
    EXPECT_TRUE(ParseWatch("switch:3", error));
    EXPECT_TRUE(ParseWatch("variable:5000", error));
    EXPECT_FALSE(ParseWatch("variable:-1", error));
    EXPECT_FALSE(ParseWatch("item:2", error));
}

TEST(GamePlay, TriggersStartTheirEventsAndPagesFollowTheSwitches)
{
    TTestGame g;
    MakeFixtureGame(g);
    TGameSession& s = g.Start(5, 5);
    // Runs n frames and gives the input only to the first one, so a key counts as one press rather
    // than being held.
    auto frames = [&](int n, TFrameInput in = {}) {
        for (int i = 0; i < n; ++i)
            s.Frame(i == 0 ? in : TFrameInput{});
    };
    // The cut-scene starts by itself and holds the player.
    frames(2);
    ASSERT_TRUE(s.WindowOpen());
    // While the cut-scene's message is open, a direction key must not move the hero.
    frames(1, Press(TGameKey::Right));
    EXPECT_EQ(s.World().Hero(), (TCellPos{5, 5}));
    frames(1, Press(TGameKey::Decision));
    frames(40);
    EXPECT_TRUE(s.State().Switch(2));
    EXPECT_FALSE(s.MainRunning()) << "its second page has no autostart";
    // Decision key on the door with switch 1 off, then touch on nothing.
    frames(1, Press(TGameKey::Up));
    frames(20);
    frames(1, Press(TGameKey::Decision));
    frames(1);
    ASSERT_TRUE(s.WindowOpen());
    EXPECT_EQ(s.ShownMessages().back(), "La puerta está cerrada.");
    EXPECT_EQ(s.TalkingTo(), 1);
    frames(1, Press(TGameKey::Decision));
    frames(2);
    EXPECT_FALSE(s.MainRunning());
    EXPECT_EQ(s.State().Variable(1), 2) << "the two cells the hero stood on since the cut-scene";
    // Switch 1 is set straight on the state, not by a script, and an empty frame passes before the
    // decision key.
    s.State().SetSwitch(1, true);
    frames(1);
    frames(1, Press(TGameKey::Decision));
    frames(1);
    EXPECT_EQ(s.ShownMessages().back(), "La puerta se abre.");
}

// The first event needs switch 4, which is never set, so it has no page and the hero can step onto
// its cell. The second event runs a single erase line.
TEST(GamePlay, AnEventWithNoPageIsAbsentAndErasedOnesStayGoneOnThisVisit)
{
    TTestGame g;
    TVudEventItem& ghost = AddEvent(*g.Maps[0], 1, 2, 1, 0, {L(ccMessage, 0, {}, "Boo")});
    ghost.Pages.At(0)->Condition.Flags = TVudEventCondition::cfSwitchA;
    ghost.Pages.At(0)->Condition.SwitchAID = 4;
    AddEvent(*g.Maps[0], 2, 1, 2, 1, {L(ccEraseEvent, 0)});
    TGameSession& s = g.Start(1, 1);
    s.Frame(Press(TGameKey::Right));
    EXPECT_EQ(s.World().Hero(), (TCellPos{2, 1})) << "not in the way";
    for (int i = 0; i < 20; ++i)
        s.Frame({});
    s.Frame(Press(TGameKey::Left));
    for (int i = 0; i < 20; ++i)
        s.Frame({});
    s.Frame(Press(TGameKey::Down)); // walks into the touch event, which erases itself
    for (int i = 0; i < 5; ++i)
        s.Frame({});
    // The actor at index 1 holds no page once the erase line has run.
    EXPECT_EQ(s.World().Actors()[1].Page, nullptr);
    for (int i = 0; i < 20; ++i)
        s.Frame({});
    // A second press down moves onto the erased event's cell and ends at (1, 2).
    s.Frame(Press(TGameKey::Down));
    for (int i = 0; i < 20; ++i)
        s.Frame({});
    EXPECT_EQ(s.World().Hero(), (TCellPos{1, 2})) << "an erased event is walked through";
}

TEST(GamePlay, InputFilesAreReadStrictly)
{
    std::vector<TKeyPress> presses;
    std::string error;
    // The comment line and the blank line are skipped. The press on frame 2 comes first although
    // it is written second, so presses are ordered by frame.
    ASSERT_TRUE(ParseKeyPresses("# comment\n\n5 up hold 3\n2 decision\n", presses, error));
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].Frame, 2);
    EXPECT_EQ(presses[1].Hold, 3);
    for (const char* bad : {"x up\n", "5 jump\n", "5 up hold\n", "5 up hold 0\n", "5 up 3\n",
                            "-1 up\n", "99999999999 up\n"}) {
        presses.clear();
        EXPECT_FALSE(ParseKeyPresses(bad, presses, error)) << bad;
        EXPECT_EQ(error.rfind("line 1:", 0), 0u) << bad;
    }
}

// Scripts of random lines (every catalogue code and some that are none, random parameters and
// indents) on every trigger, played by random keys: the game runs to its frame limit.
TEST(GamePlay, AGameOfRandomScriptsRunsToItsFrameLimit)
{
    // A fixed seed builds the same scripts and event layout on every run.
    std::mt19937 random(2024);
    // 4242 is a code that is no command, so the skip path for unknown lines runs too.
    const std::vector<int> codes = {
        ccMessage,       ccChoices,       ccInputNumber, ccSwitch,     ccVariable,
        ccTimer,         ccMoney,         ccItems,       ccParty,      ccExperience,
        ccLevel,         ccStatistic,     ccSkill,       ccEquipment,  ccHeroHp,
        ccHeroMp,        ccHeroCondition, ccFullHeal,    ccDamage,     ccTeleport,
        ccMemorizePlace, ccGoToMemorized, ccEventPlace,  ccSwapEvents, ccTerrainID,
        ccEventIDAt,     ccTone,          ccFlash,       ccShake,      ccPanScreen,
        ccShowPicture,   ccMovePicture,   ccMoveRoute,   ccRunRoutes,  ccWait,
        ccKeyInput,      ccReplaceTile,   ccIf,          ccElse,       ccIfEnd,
        ccLabel,         ccGoToLabel,     ccLoop,        ccLoopEnd,    ccBreakLoop,
        ccStopEvent,     ccEraseEvent,    ccCallEvent,   ccBattle,     ccShop,
        ccChoiceBranch,  ccChoicesEnd,    4242,          ccBlockEnd};
    // Each script gets 0 to 11 lines. Each line gets 0 to 7 parameters, an indent of 0 to 2 and
    // the text "x/y". About a quarter of the parameters are any 32-bit value, negative ones
    // included, and the rest run from -1 to 10. Because indents are random, blocks need not match.
    auto randomScript = [&] {
        TLines lines;
        const int n = int(random() % 12);
        for (int i = 0; i < n; ++i) {
            std::vector<int32_t> params(random() % 8);
            for (int32_t& p : params)
                p = random() % 4 == 0 ? int32_t(random()) : int32_t(random() % 12) - 1;
            lines.push_back(L(codes[random() % codes.size()], int(random() % 3), params, "x/y"));
        }
        return lines;
    };
    TTestGame g;
    // A second 3 x 3 map is added. Events with odd IDs go on it and even IDs on the first map, at
    // x 0 to 7 and y 0 to 2, with a last number from 0 to 4.
    g.Maps.push_back(MakeMap(3, 3));
    for (int id = 1; id <= 12; ++id)
        AddEvent(*g.Maps[int(id % 2)], id, int(random() % 8), int(random() % 3), int(random() % 5),
                 randomScript());
    for (int id = 1; id <= 4; ++id) {
        TVudCommonEventItem& c = *g.Db.CommonEvents().Obtain(id);
        // Common event triggers are drawn from 3 to 5.
        c.Trigger = uint8_t(3 + random() % 3);
        c.Script = Script(randomScript());
    }
    g.Start(1, 1, 5);
    THeadlessRun run;
    run.RandomInput = true;
    run.Seed = 5;
    run.FrameLimit = 3000;
    g.Session->StopOnError = false; // errors only stop their script here
    const THeadlessResult result = RunHeadless(*g.Session, run);
    // A game over or a return to the title can end the run before the limit, so the frame count is
    // checked only when neither happened.
    if (!g.Session->GameOver() && !g.Session->ToTitle()) {
        EXPECT_EQ(result.Frames, 3000);
    }
    // Whatever the scripts did, the run must still produce a state.
    EXPECT_FALSE(GameStateJson(*g.Session, result).empty());
}

} // namespace
