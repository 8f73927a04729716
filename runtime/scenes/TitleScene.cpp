/*
 * Draws the title frame and runs its two-option menu. Every change of choice, title text or pulse
 * step redraws the whole frame through Render. Render paints the background, the window, the
 * pulsing cursor and then the labels. Keys and the pointer move the choice through SetChoice, and
 * Choose calls OnNewGame or OnQuit.
 */
#include "TitleScene.h"

#include <algorithm>

#include "ScenePainter.h"

namespace {
const char* const kOptions[] = {"Nueva partida", "Salir"};
constexpr int kOptionCount = 2;
constexpr int kLineHeight = 18;
constexpr int kWindowWidth = 120;
constexpr int kPulseSteps = 16;
constexpr int kPulseMs = 70;
// The window is centred at x (320 - 120) / 2 = 100, y 176, and is 2 * 18 + 12 = 48 pixels high.
constexpr TPRect kWindow{(TScene::FrameWidth - kWindowWidth) / 2, 176, kWindowWidth,
                         kOptionCount* kLineHeight + 12};
} // namespace

TTitleScene::TTitleScene(const TCanvas& title) : FTitle(title)
{
    Render();
}

void TTitleScene::Tick()
{
    // Converts ticks of 16 ms into 70 ms steps, modulo 16. For example, tick 5 gives 80 / 70 =
    // step 1. The frame is redrawn only when the step changes.
    const int pulse = ++FTicks * FrameMs / kPulseMs % kPulseSteps;
    if (pulse != FPulse) {
        FPulse = pulse;
        Render();
    }
}

void TTitleScene::SetTitleText(const std::string& text)
{
    FTitleText = text;
    Render();
}

void TTitleScene::SetChoice(int choice)
{
    // Wraps, so Up on the first line reaches the last.
    FChoice = ((choice % kOptionCount) + kOptionCount) % kOptionCount;
    Render();
}

TPRect TTitleScene::OptionRect(int choice) const
{
    return {kWindow.X + 6, kWindow.Y + 6 + choice * kLineHeight, kWindow.W - 12, kLineHeight};
}

void TTitleScene::Render()
{
    RenderBackground();
    DrawGameWindow(FFrame, kWindow);
    // Up and down again: a triangle wave over the pulse steps.
    const int half = kPulseSteps / 2;
    // The brightness rises and falls with the step: step 0 gives 0, 4 gives 50, 8 gives 100 and 12
    // gives 50.
    const int glow = (FPulse < half ? FPulse : kPulseSteps - FPulse) * 100 / half;
    DrawChoiceCursor(FFrame, OptionRect(FChoice), glow);
    for (int i = 0; i < kOptionCount; ++i)
        DrawShadowText(FFrame, OptionRect(i), taCenter, SceneFont(11), kOptions[i]);
}

void TTitleScene::RenderBackground()
{
    FFrame.Fill(Argb(8, 10, 24));
    if (!FTitle.Null()) {
        // A picture of another size keeps its proportions, centred.
        const double scale =
            std::min(double(FrameWidth) / FTitle.Width(), double(FrameHeight) / FTitle.Height());
        const int w = std::max(1, int(FTitle.Width() * scale)),
                  h = std::max(1, int(FTitle.Height() * scale));
        FFrame.DrawCanvas({(FrameWidth - w) / 2, (FrameHeight - h) / 2, w, h}, FTitle);
        return;
    }
    FFrame.FillRadialGradient(FFrame.Rect(), 160, 80, 190, Argb(40, 52, 110), Argb(6, 8, 22));
    const TFontSpec font = SceneFont(24, true);
    DrawShadowText(FFrame, {8, 60, FrameWidth - 16, 48}, taCenter, font,
                   FitText(font, FTitleText, FrameWidth - 16), Argb(255, 236, 170));
}

void TTitleScene::Choose()
{
    // Any choice other than chNewGame runs OnQuit.
    const auto& action = FChoice == chNewGame ? OnNewGame : OnQuit;
    if (action)
        action();
}

int TTitleScene::OptionAt(int x, int y) const
{
    for (int i = 0; i < kOptionCount; ++i)
        if (OptionRect(i).Contains(x, y))
            return i;
    return -1;
}

void TTitleScene::KeyDown(TKey key, bool repeat)
{
    switch (key) {
    case TKey::Up:
        SetChoice(FChoice - 1);
        break;
    case TKey::Down:
        SetChoice(FChoice + 1);
        break;
    case TKey::Enter:
    case TKey::Space:
        // A held Enter or Space picks only once, while Up and Down still repeat.
        if (!repeat)
            Choose();
        break;
    case TKey::Escape:
        if (OnQuit)
            OnQuit();
        break;
    default:
        break;
    }
}

void TTitleScene::MouseDown(int x, int y)
{
    const int option = OptionAt(x, y);
    if (option < 0)
        return;
    SetChoice(option);
    // A click on a line both selects it and takes it at once.
    Choose();
}

void TTitleScene::MouseMove(int x, int y)
{
    const int option = OptionAt(x, y);
    // Redraws only when the pointer reaches a different line.
    if (option >= 0 && option != FChoice)
        SetChoice(option);
}
