// The test-play keys of the game window (with TestPlay only; a player's game has none): F5
// restarts, Tab held plays four frames a tick, F6 mutes, F7 and F8 save and load the quick slot,
// P pauses, F10 plays one frame while paused. Each says what it did in a short notice over the
// game.
#pragma once
#include <functional>
#include <string>

#include "Canvas.h"
#include "PlayerWindow.h"

class TTestPlayControls {
public:
    static constexpr int FastFrames = 4;
    static constexpr int NoticeTicks = 90; // a second and a half

    // What the keys ask of the game window; the loads and saves say why they failed.
    std::function<void()> OnRestart;
    std::function<bool(std::string&error)> OnSaveState, OnLoadState;
    std::function<void(bool muted)> OnMute;

    // True when the key is one of these (taken from the game).
    bool KeyDown(TKey key, bool repeat);
    void KeyUp(TKey key);
    void FocusLost() { FFast = false; }
    // The logic frames to play at this tick: none while paused (one after F10), four with Tab
    // held. Counts the notice down.
    int Tick();
    bool Paused() const { return FPaused; }
    bool Muted() const { return FMuted; }
    // Shown for a while over the game.
    void Notice(const std::string& text);
    const std::string& NoticeText() const { return FNotice; }
    // The notice in the top-left corner of a frame, when there is one; "Pausa" while paused
    // (here or, `alsoPaused`, by the debugger).
    bool Shows(bool alsoPaused) const { return FNoticeLeft > 0 || FPaused || alsoPaused; }
    void Draw(TCanvas& frame, bool alsoPaused) const;

private:
    bool FPaused = false, FFast = false, FMuted = false;
    int FStepFrames = 0;
    std::string FNotice;
    int FNoticeLeft = 0;
};
