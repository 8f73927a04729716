// The screen (hide, show, tone, flash, shake, scroll, weather), pictures, animations on the map,
// the hero's transparency and event flashes, move routes and their waits, waiting, music and
// sounds, and key input.
#include "BattleFlow.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "Interpreter.h"
#include "LD_Animation.h"
#include "LD_MoveRoute.h"
#include "VudError.h"

#include <algorithm>

namespace {
// Durations come in tenths of a second; at 6 frames per tenth, one second is 60 frames.
constexpr int kFramesPerTenth = 6;

int framesOf(int32_t tenths)
{
    // Durations are capped at 1000 tenths (6000 frames), and negative durations give 0.
    return std::clamp<int32_t>(tenths, 0, 1000) * kFramesPerTenth;
}

// Showing a picture sets its position, zoom and transparency at once, with no frames left. Moving
// one sets only the targets, to be reached over Param(14) tenths. Colours and effect are set
// either way.
void pictureFrom(TPicture& p, const TVudEventScriptLine& l, const TGameState& s, bool show)
{
    // Param(1) 1 reads the coordinates from the variables named in Param(2) and Param(3).
    const double x = l.Param(1) == 1 ? s.Variable(l.Param(2)) : l.Param(2);
    const double y = l.Param(1) == 1 ? s.Variable(l.Param(3)) : l.Param(3);
    p.TargetX = x;
    p.TargetY = y;
    p.TargetZoom = std::clamp<int32_t>(l.Param(5), 0, 2000);
    p.TargetTransparency = std::clamp<int32_t>(l.Param(6), 0, 100);
    p.Red = std::clamp<int32_t>(l.Param(8), 0, 200);
    p.Green = std::clamp<int32_t>(l.Param(9), 0, 200);
    p.Blue = std::clamp<int32_t>(l.Param(10), 0, 200);
    p.Chroma = std::clamp<int32_t>(l.Param(11), 0, 200);
    p.Effect = l.Param(12);
    p.EffectStrength = l.Param(13);
    if (show) {
        p.Shown = true;
        p.Name = l.Text;
        p.ScrollsWithMap = l.Param(4) != 0;
        p.TransparentColour = l.Param(7) != 0;
        p.X = x;
        p.Y = y;
        p.Zoom = p.TargetZoom;
        p.Transparency = p.TargetTransparency;
        p.FramesLeft = 0;
    } else {
        p.FramesLeft = framesOf(l.Param(14));
    }
}
} // namespace

bool TInterpreter::screenCommand(const TVudEventScriptLine& l)
{
    TScreenState& sc = FSession.Screen();
    TGameState& s = FSession.State();
    // Returns true, so the script goes on, when there is nothing to wait for. Otherwise it sets a
    // frame wait and returns false.
    auto waitFrames = [&](int frames, bool wait) {
        if (!wait || frames <= 0)
            return true;
        FWait = TWait::Frames;
        FWaitFrames = frames;
        return false;
    };
    switch (l.Code) {
    case ccEraseScreen:
        // The script goes on once the transition (which holds the whole game) is over.
        FSession.EraseScreen(l.Param(0));
        return waitFrames(1, true);
    case ccShowScreen:
        FSession.ShowScreen(l.Param(0));
        return waitFrames(1, true);
    case ccTone:
        // The tone moves from the current value to the target over the given frames; a duration of
        // 0 sets the target at once.
        sc.ToneFrom = sc.Tone;
        for (int i = 0; i < 4; ++i)
            sc.ToneTo[size_t(i)] = std::clamp<int32_t>(l.Param(i), 0, 200);
        sc.ToneFrames = sc.ToneLeft = framesOf(l.Param(4));
        if (sc.ToneLeft == 0)
            sc.Tone = sc.ToneTo;
        return waitFrames(sc.ToneLeft, l.Param(5) != 0);
    case ccFlash:
        sc.FlashColour = {std::clamp<int32_t>(l.Param(0), 0, 31),
                          std::clamp<int32_t>(l.Param(1), 0, 31),
                          std::clamp<int32_t>(l.Param(2), 0, 31)};
        sc.FlashStrength = std::clamp<int32_t>(l.Param(3), 0, 31);
        // A flash lasts at least one frame, even with a duration of 0.
        sc.FlashFrames = sc.FlashLeft = std::max(1, framesOf(l.Param(4)));
        return waitFrames(sc.FlashLeft, l.Param(5) != 0);
    case ccShake:
        sc.ShakeStrength = std::clamp<int32_t>(l.Param(0), 1, 9);
        sc.ShakeSpeed = std::clamp<int32_t>(l.Param(1), 1, 9);
        // Shake strength and speed are kept within 1 to 9, and the shake runs for the given
        // duration.
        sc.ShakeLeft = framesOf(l.Param(2));
        return waitFrames(sc.ShakeLeft, l.Param(3) != 0);
    case ccPanScreen: {
        const int op = l.Param(0);
        if (op == 0 || op == 1) {
            // Ops 0 and 1 lock or unlock panning. Op 2 pans by cells in a direction, and any other
            // op sets the target to 0,0.
            sc.PanLocked = op == 0;
            return true;
        }
        const int cells = op == 2 ? std::clamp<int32_t>(l.Param(2), 0, 100) : 0;
        const TDir d = TDir(std::clamp<int32_t>(l.Param(1), 0, 3));
        sc.PanTargetX = op == 2 ? sc.PanX + DirDX(d) * cells * TGameWorld::CellPixels : 0;
        sc.PanTargetY = op == 2 ? sc.PanY + DirDY(d) * cells * TGameWorld::CellPixels : 0;
        // Speeds 1 to 6 become the steps 1, 2, 4, 8, 16, 32.
        sc.PanSpeed = 1 << (std::clamp<int32_t>(l.Param(3), 1, 6) - 1);
        const int distance =
            std::max(std::abs(sc.PanTargetX - sc.PanX), std::abs(sc.PanTargetY - sc.PanY));
        // For example, panning 3 cells at speed 3 (step 4) covers 3*CellPixels and waits
        // 3*CellPixels*8/4 + 1 frames. The +1 keeps a wait even when the screen is already at its
        // target.
        return waitFrames(distance * 8 / sc.PanSpeed + 1, l.Param(4) != 0);
    }
    case ccWeather:
        sc.Weather = std::clamp<int32_t>(l.Param(0), 0, 2);
        sc.WeatherStrength = std::clamp<int32_t>(l.Param(1), 0, 2);
        return true;
    case ccShowPicture:
    case ccMovePicture: {
        const int n = l.Param(0);
        // Picture numbers start at 1; numbers out of range do nothing.
        if (n < 1 || n > int(sc.Pictures.size()))
            return true;
        TPicture& p = sc.Pictures[size_t(n - 1)];
        // Moving a picture that is not shown does nothing.
        if (l.Code == ccMovePicture && !p.Shown)
            return true;
        pictureFrom(p, l, s, l.Code == ccShowPicture);
        // Showing never waits; moving waits only when Param(15) is set.
        return l.Code == ccShowPicture || waitFrames(p.FramesLeft, l.Param(15) != 0);
    }
    case ccErasePicture:
        if (l.Param(0) >= 1 && l.Param(0) <= int(sc.Pictures.size()))
            sc.Pictures[size_t(l.Param(0) - 1)] = {};
        return true;
    case ccAnimation:
        sc.Animation = l.Param(0);
        sc.AnimationTotal = sc.AnimationLeft =
            TBattleRun::AnimationLength(FSession.DataBase().Animations().Find(sc.Animation));
        sc.AnimationFrame = 0;
        sc.AnimationTarget = l.Param(1) == kEventThis ? thisEvent() : l.Param(1);
        sc.AnimationWhole = l.Param(3) != 0;
        // When Param(2) is set, the script waits for the animation's whole length.
        return waitFrames(sc.AnimationLeft, l.Param(2) != 0);
    case ccHeroTransparency:
        sc.HeroTransparent = l.Param(0) == 0;
        return true;
    case ccCharacterFlash: {
        TCharacterFlash flash;
        flash.Red = std::clamp<int32_t>(l.Param(1), 0, 31);
        flash.Green = std::clamp<int32_t>(l.Param(2), 0, 31);
        flash.Blue = std::clamp<int32_t>(l.Param(3), 0, 31);
        flash.Strength = std::clamp<int32_t>(l.Param(4), 0, 31);
        flash.Frames = flash.Left = framesOf(l.Param(5));
        const int target = l.Param(0) == kEventThis ? thisEvent() : l.Param(0);
        TGameWorld& world = FSession.World();
        // The value -1 stands for the hero here and in SetRoute; a target with no actor is
        // ignored.
        if (target == kEventHero)
            world.FlashCharacter(-1, flash);
        else if (const int index = world.ActorIndex(target); index >= 0)
            world.FlashCharacter(index, flash);
        return waitFrames(flash.Frames, l.Param(6) != 0);
    }
    case ccMoveRoute: {
        TVudMoveRoute route;
        try {
            GetMoveRouteFromLine(l, route);
        } catch (const EReadError&) {
            skip(l.Code, false); // a damaged route moves nobody
            return true;
        }
        TRouteRun run;
        run.Commands = route.Commands;
        run.Frequency = l.Param(1);
        run.Repeat = l.Param(2) != 0;
        run.Skippable = l.Param(3) != 0;
        const int target = l.Param(0) == kEventThis ? thisEvent() : l.Param(0);
        TGameWorld& world = FSession.World();
        if (target == kEventHero)
            world.SetRoute(-1, run);
        else if (const int index = world.ActorIndex(target); index >= 0)
            world.SetRoute(index, run);
        return true;
    }
    case ccRunRoutes:
        // Waits until every route that ends by itself has ended.
        if (!FSession.World().AnyEndingRouteRunning())
            return true;
        FWait = TWait::Routes;
        return false;
    case ccStopRoutes:
        FSession.World().StopRoutes();
        return true;
    case ccWait:
        // Even a wait of 0 gives the frame back.
        FWait = TWait::Frames;
        FWaitFrames = std::max(1, framesOf(l.Param(0)));
        return false;
    case ccMusic:
        FSession.PlayMusic(l.Text, l.Param(0), l.Param(1), l.Param(2), l.Param(3));
        return true;
    case ccFadeMusic:
        FSession.FadeMusic(std::clamp<int32_t>(l.Param(0), 0, 60000));
        return true;
    case ccMemorizeMusic:
        FSession.MemorizeMusic();
        return true;
    case ccPlayMemorized:
        FSession.PlayMemorizedMusic();
        return true;
    case ccSound:
        FSession.PlaySound(l.Text, l.Param(0), l.Param(1), l.Param(2));
        return true;
    case ccKeyInput: {
        FKeyAccepted.clear();
        // Lines with five or fewer params hold one flag in Param(2) for all four arrows. Longer
        // lines hold a flag for each arrow in Param(6) to Param(9), and a key 7 flag in Param(5).
        // Arrows become codes 1 to 4, Param(3) adds 5 and Param(4) adds 6.
        const bool old = l.ParamCount() <= 5;
        const bool arrows[4] = {
            old ? l.Param(2) != 0 : l.Param(6) != 0, old ? l.Param(2) != 0 : l.Param(7) != 0,
            old ? l.Param(2) != 0 : l.Param(8) != 0, old ? l.Param(2) != 0 : l.Param(9) != 0};
        for (int i = 0; i < 4; ++i)
            if (arrows[i])
                FKeyAccepted.push_back(i + 1);
        if (l.Param(3))
            FKeyAccepted.push_back(5);
        if (l.Param(4))
            FKeyAccepted.push_back(6);
        if (!old && l.Param(5))
            FKeyAccepted.push_back(7);
        // Param(1) 0 reads the key at once into variable Param(0) without waiting. Otherwise the
        // variable number is kept in FKeyVariable and the script waits for a key.
        if (l.Param(1) == 0) {
            s.SetVariable(l.Param(0), FSession.KeyCode(FKeyAccepted, false));
            return true;
        }
        FKeyVariable = l.Param(0);
        FWait = TWait::Key;
        return false;
    }
    default:
        skip(l.Code, false);
        return true;
    }
}
