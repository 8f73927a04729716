// The title screen: the game's title picture with a small window offering "Nueva partida" and
// "Salir". Up and Down move the choice, Enter or Space take it, Esc quits; a click takes the
// line under the pointer.
#pragma once
#include <functional>
#include <string>

#include "Scene.h"

class TTitleScene : public TScene {
public:
    enum TChoice { chNewGame = 0, chQuit = 1 };

    // A null picture gives a plain dark screen with the title text.
    explicit TTitleScene(const TCanvas& title);

    const char* Name() const override { return "TitleScene"; }

    // Drawn only over the plain screen that stands in for a missing picture (UTF-8).
    void SetTitleText(const std::string& text);
    const std::string& TitleText() const { return FTitleText; }
    int Choice() const { return FChoice; }
    void SetChoice(int choice);
    // The two lines' rectangles in frame pixels.
    TPRect OptionRect(int choice) const;

    std::function<void()> OnNewGame, OnQuit;

    void KeyDown(TKey key, bool repeat) override;
    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void Tick() override;

private:
    void Render();
    void RenderBackground();
    void Choose();
    int OptionAt(int x, int y) const;

    TCanvas FTitle;
    std::string FTitleText;
    int FChoice = chNewGame;
    // The cursor pulses while the screen is shown.
    int FTicks = 0;
    int FPulse = 0;
};
