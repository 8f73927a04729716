// What teleports and screen commands show: the system's transitions around a teleport, the erase
// and show screen commands' own, a character's flash and a battle animation on the map.
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "GameFixture.h"

namespace {
// Frames until the running transition is over (at most `limit`).
int framesOfTransition(TGameSession& s, int limit = 200)
{
    int n = 0;
    while (s.Transition().Active() && n < limit) {
        s.Frame({});
        ++n;
    }
    return n;
}
} // namespace

TEST(ScreenEffects, ATeleportErasesWithTheSystemsTransitionMovesAndShowsTheNewMap)
{
    TTestGame g;
    g.Maps.push_back(MakeMap(10, 8));
    g.Start(1, 1);
    TGameSession& s = *g.Session;
    s.RequestTeleport(2, 3, 3);
    s.Frame({});
    ASSERT_TRUE(s.Transition().Active());
    EXPECT_TRUE(s.Transition().Erasing);
    EXPECT_EQ(s.MapID(), 1) << "the old map is erased first";
    EXPECT_TRUE(s.TeleportPending()) << "the script waits until the party has arrived";
    while (s.Transition().Active() && s.Transition().Erasing)
        s.Frame({});
    EXPECT_EQ(s.MapID(), 2);
    EXPECT_EQ(s.World().Hero(), (TCellPos{3, 3}));
    EXPECT_FALSE(s.TeleportPending());
    ASSERT_TRUE(s.Transition().Active());
    EXPECT_DOUBLE_EQ(s.Transition().Covered(), 1.0) << "shown from black";
    EXPECT_GT(framesOfTransition(s), 0);
    EXPECT_DOUBLE_EQ(s.Transition().Covered(), 0.0);

    // Changed by command: an immediate erase and show move the party within the frame; the
    // erase that erases nothing shows nothing either.
    for (const auto& [erase, show] : {std::pair{19, 19}, std::pair{20, 0}}) {
        SCOPED_TRACE(erase);
        g.Run(Script({L(ccTransition, 0, {0, erase}), L(ccTransition, 0, {1, show})}));
        s.RequestTeleport(1, 2, 2);
        s.Frame({});
        EXPECT_EQ(s.MapID(), 1);
        EXPECT_FALSE(s.Transition().Active());
        EXPECT_DOUBLE_EQ(s.Transition().Covered(), 0.0);
        s.RequestTeleport(2, 1, 1);
        s.Frame({});
    }
}

TEST(ScreenEffects, TheEraseAndShowScreenCommandsPlayTheirTransitionsAndHideTheTeleport)
{
    TTestGame g;
    g.Maps.push_back(MakeMap(10, 8));
    g.Start(1, 1);
    TGameSession& s = *g.Session;
    const TVudEventScriptList erase =
        Script({L(ccEraseScreen, 0, {-1}), L(ccVariable, 0, {0, 1, 0, 0, 0, 1})});
    s.StartScript(erase);
    s.Frame({});
    EXPECT_TRUE(s.Transition().Active() && s.Transition().Erasing);
    EXPECT_EQ(s.State().Variable(1), 0) << "the script waits for the erase";
    for (int i = 0; i < 100 && s.MainRunning(); ++i)
        s.Frame({});
    EXPECT_TRUE(s.Screen().Hidden);
    EXPECT_EQ(s.State().Variable(1), 1);

    // Moved unseen: no transition while the screen is erased.
    s.RequestTeleport(2, 4, 4);
    s.Frame({});
    EXPECT_EQ(s.MapID(), 2);
    EXPECT_FALSE(s.Transition().Active());

    const TVudEventScriptList show = Script({L(ccShowScreen, 0, {5})});
    s.StartScript(show);
    s.Frame({});
    EXPECT_FALSE(s.Screen().Hidden);
    ASSERT_TRUE(s.Transition().Active());
    EXPECT_FALSE(s.Transition().Erasing);
    EXPECT_EQ(s.Transition().Style, 5);
    framesOfTransition(s);
    EXPECT_DOUBLE_EQ(s.Transition().Covered(), 0.0);
}

TEST(ScreenEffects, ACharacterFlashTintsItsTargetAndFadesOverItsFrames)
{
    TTestGame g;
    AddEvent(*g.Maps[0], 1, 5, 5, 0, {});
    g.Start(1, 1);
    TGameSession& s = *g.Session;
    // The event in red at full strength for one second, the hero in blue at half; no waiting.
    g.Run(Script({L(ccCharacterFlash, 0, {1, 31, 0, 0, 31, 10, 0}),
                  L(ccCharacterFlash, 0, {10001, 0, 0, 31, 15, 10, 0})}));
    const TCharacterFlash& e = s.World().Actors()[0].Flash;
    const TCharacterFlash& h = s.World().HeroFlash();
    EXPECT_EQ(e.Red, 31);
    EXPECT_EQ(h.Blue, 31);
    EXPECT_GE(e.Level(), 30);
    EXPECT_LE(h.Level(), 16);
    for (int i = 0; i < 30; ++i)
        s.Frame({});
    EXPECT_NEAR(e.Level(), 16, 2) << "half way faded";
    for (int i = 0; i < 40; ++i)
        s.Frame({});
    EXPECT_EQ(e.Level(), 0);
    EXPECT_EQ(h.Level(), 0);

    // Waiting: the script goes on once the flash is over.
    g.Run(Script({L(ccCharacterFlash, 0, {1, 31, 31, 31, 31, 5, 1}),
                  L(ccVariable, 0, {0, 1, 0, 0, 0, 1})}),
          10);
    EXPECT_EQ(s.State().Variable(1), 0);
}

TEST(ScreenEffects, ABattleAnimationPlaysOnTheMapForItsFramesWithItsSounds)
{
    TTestGame g;
    TVudAnimationItem& anim = *g.Db.Animations().Obtain(4);
    anim.Frames.Clear();
    for (int f = 1; f <= 5; ++f)
        anim.Frames.Obtain(f);
    TVudAnimationTimingItem& timing = *anim.Timings.Obtain(1);
    timing.Frame = 3;
    timing.Sound.Name = "Trueno";
    AddEvent(*g.Maps[0], 7, 4, 4, 0, {});
    g.Start(1, 1);
    TGameSession& s = *g.Session;
    std::vector<std::string> sounds;
    s.OnSound = [&](const std::string& name, int, int, int) { sounds.push_back(name); };
    int frames = 0;
    const TVudEventScriptList script = Script({L(ccAnimation, 0, {4, 7, 1, 0})});
    s.StartScript(script);
    std::vector<int> shown;
    for (; frames < 100 && s.MainRunning(); ++frames) {
        s.Frame({});
        if (s.Screen().AnimationShown)
            shown.push_back(s.Screen().AnimationFrame);
    }
    EXPECT_EQ(s.Screen().AnimationTarget, 7);
    EXPECT_FALSE(s.Screen().AnimationWhole);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_FALSE(s.Screen().AnimationShown);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Trueno"}));
    EXPECT_LE(frames, 12) << "the script waited for the animation and no longer";

    // A missing record plays nothing and holds nobody.
    g.Run(Script({L(ccAnimation, 0, {99, 10001, 1, 1})}), 3);
    EXPECT_FALSE(s.MainRunning());
}
