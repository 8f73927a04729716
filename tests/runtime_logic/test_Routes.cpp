// Move routes set by scripts: speed and frequency changes, jumps, diagonals and sounds, and what a
// save keeps of them.
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "GameFixture.h"
#include "SaveFile.h"

namespace {
TVudEventScriptLine RouteLine(int target, std::vector<int> codes, bool skippable = false)
{
    TVudMoveRoute route;
    route.Repeat = 0;
    route.Skippable = skippable;
    for (int code : codes) {
        TVudMoveRouteItem& c = route.AddCommand();
        c.Code = code;
        if (code == mrPlaySound)
            c.SoundName = route.Count() == 1 ? "(OFF)" : "Salto";
    }
    TVudEventScriptLine line = L(ccMoveRoute);
    PutMoveRouteInLine(line, target, 8, route);
    return line;
}
} // namespace

TEST(Routes, TheHerosSpeedFrequencyJumpDiagonalAndSoundTakeEffectAndAreSaved)
{
    TTestGame g;
    g.Start(1, 1);
    std::vector<std::string> sounds;
    g.Session->OnSound = [&](const std::string& name, int, int, int) { sounds.push_back(name); };
    // No sound ("(OFF)"), faster, a jump two right and one down, a step down-right, less often,
    // a sound.
    g.Run(Script({RouteLine(10001, {mrPlaySound, 28, 24, 1, 1, 2, 25, 5, 31, mrPlaySound}),
                  L(ccRunRoutes)}));
    const TGameWorld& w = g.Session->World();
    EXPECT_EQ(w.Hero(), (TCellPos{4, 3}));
    EXPECT_EQ(w.HeroLook().Speed, 5);
    EXPECT_EQ(w.HeroLook().Frequency, 7);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Salto"}));

    const TSaveGame saved = g.Session->Snapshot();
    TSaveGame loaded;
    std::string error;
    ASSERT_TRUE(DecodeSaveGame(EncodeSaveGame(saved), saved.GameID, loaded, error)) << error;
    EXPECT_EQ(loaded.HeroLook.Speed, 5);
    EXPECT_EQ(loaded.HeroLook.Frequency, 7);
}

TEST(Routes, AnEventStepsAtItsPagesSpeedUntilARouteChangesIt)
{
    TTestGame g;
    TVudEventItem& e = AddEvent(*g.Maps[0], 1, 5, 5, 0, {});
    e.Pages.At(0)->MoveSpeed = 6;
    g.Start(1, 1);
    g.Run(Script({RouteLine(1, {1}), L(ccRunRoutes)}));
    const TActor& a = g.Session->World().Actors()[0];
    EXPECT_EQ(a.Cell, (TCellPos{6, 5}));
    EXPECT_EQ(a.Motion.Total, StepTicksOf(6));
    // Two slower: a step now takes four times the frames.
    g.Run(Script({RouteLine(1, {29, 29, 3}), L(ccRunRoutes)}));
    EXPECT_EQ(a.Look.Speed, 4);
    EXPECT_EQ(a.Motion.Total, 4 * StepTicksOf(6));
    EXPECT_EQ(a.Cell, (TCellPos{5, 5}));
}

TEST(Routes, AJumpOntoAnotherCharacterWaitsOrIsSkippedWhole)
{
    TTestGame g;
    AddEvent(*g.Maps[0], 1, 3, 1, 0, {});
    g.Start(1, 1);
    // Not skippable: the route keeps trying and the hero stays.
    g.Run(Script({RouteLine(10001, {24, 1, 1, 25, 2})}), 200);
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{1, 1}));
    g.Session->World().StopRoutes();
    // Skippable: the moves inside the jump are not walked; the route goes on after it.
    g.Run(Script({RouteLine(10001, {24, 1, 1, 25, 2}, true), L(ccRunRoutes)}));
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{1, 2}));
}
