/*
 * Builds a fixed background once in the constructor. Each tick feeds the buffered keys to the
 * session, and each frame copies the background and draws the session's top menu over it, passing
 * the tick counter along.
 */
#include "TitleScreen.h"

#include "MapScene.h"
#include "MenuView.h"
#include "ScenePainter.h"

#include <algorithm>

TTitleScreen::TTitleScreen(TGameSession& session, const TCanvas& picture,
                           const std::string& titleText)
    : FSession(session), FBackground(FrameWidth, FrameHeight, Argb(8, 10, 24))
{
    if (!picture.Null()) {
        // A picture of another size keeps its proportions, centred.
        const double scale =
            std::min(double(FrameWidth) / picture.Width(), double(FrameHeight) / picture.Height());
        const int w = std::max(1, int(picture.Width() * scale)),
                  h = std::max(1, int(picture.Height() * scale));
        FBackground.DrawCanvas({(FrameWidth - w) / 2, (FrameHeight - h) / 2, w, h}, picture);
        return;
    }
    FBackground.FillRadialGradient(FBackground.Rect(), 160, 80, 190, Argb(40, 52, 110),
                                   Argb(6, 8, 22));
    const TFontSpec font = SceneFont(24, true);
    DrawShadowText(FBackground, {8, 60, FrameWidth - 16, 48}, taCenter, font,
                   FitText(font, titleText, FrameWidth - 16), Argb(255, 236, 170));
}

const TCanvas& TTitleScreen::Frame()
{
    FFrame = FBackground;
    if (const TGameMenu* menu = FSession.TopMenu())
        DrawGameMenu(FFrame, *menu, {FSession, FCounter});
    return FFrame;
}

void TTitleScreen::KeyDown(TKey key, bool repeat)
{
    TGameKey k;
    if (repeat || !GameKeyOf(key, k))
        return;
    FKeys.Pressed[size_t(k)] = true;
    FKeys.Held[size_t(k)] = true;
}

void TTitleScreen::KeyUp(TKey key)
{
    TGameKey k;
    if (GameKeyOf(key, k))
        FKeys.Held[size_t(k)] = false;
}

void TTitleScreen::FocusLost()
{
    FKeys = {};
}

void TTitleScreen::Tick()
{
    ++FCounter;
    FSession.Frame(FKeys);
    // Pressed is cleared after the session frame so a press counts for exactly one logic frame,
    // while Held lasts until KeyUp or loss of focus.
    FKeys.Pressed = {};
}
