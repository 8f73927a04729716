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
