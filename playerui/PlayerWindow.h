// The one window of a player-side program, on SDL2: opened in a window or over the whole screen,
// it shows a canvas (enlarged by a whole factor and centred, or at its own size) and hands out
// the keyboard, text and mouse as plain events.
#pragma once
#include "Canvas.h"

#include <cstdint>
#include <string>

enum class TKey {
    None,
    Up,
    Down,
    Left,
    Right,
    Enter,
    Space,
    Escape,
    Tab,
    Backspace,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Control,
    Shift,
    A,
    X,
    Z,
    P,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F12,
    Other
};

struct TInputEvent {
    enum class TKind {
        KeyDown,
        KeyUp,
        Text,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        Close,
        FocusLost
    };
    TKind Kind = TKind::Close;
    TKey Key = TKey::None;
    bool Repeat = false;
    bool Shift = false;
    bool Control = false;
    std::string Text; // UTF-8, for Text
    int X = 0, Y = 0; // in canvas pixels for mouse events; -1 outside the canvas
    int Wheel = 0;    // rows, positive away from the user
};

// Whether a display can be reached at all (a variable naming one is set).
bool PlayerDisplayConfigured();

class TPlayerWindow {
public:
    TPlayerWindow() = default;
    ~TPlayerWindow();
    TPlayerWindow(const TPlayerWindow&) = delete;
    TPlayerWindow& operator=(const TPlayerWindow&) = delete;

    // `scaled`: the canvas is shown at the largest whole factor (games); otherwise 1:1.
    bool Open(const std::string& title, int width, int height, bool fullScreen, bool scaled,
              std::string& error);
    bool IsOpen() const { return FWindow != nullptr; }
    void SetTitle(const std::string& title);
    std::string Title() const { return FTitle; }
    // The window's inside, in screen pixels.
    int Width() const;
    int Height() const;

    void Present(const TCanvas& canvas);
    // What the window showed last, at window size.
    const TCanvas& Shown() const { return FShown; }
    // Next waiting event; false when there is none.
    bool Poll(TInputEvent& event);
    // Waits up to `ms` for an event.
    void Wait(int ms);
    // Between full screen and the window it was opened as.
    void ToggleFullScreen();
    // Typed text arrives as Text events only while a text field wants it.
    void SetTextInput(bool on);
    // The waiting cursor over the window while a long piece of work runs.
    void SetBusy(bool on);

    static std::uint64_t Ticks();

private:
    void* FWindow = nullptr; // SDL_Window
    std::string FTitle;
    bool FScaled = true;
    int FCanvasWidth = 0, FCanvasHeight = 0;
    int FWindowedWidth = 0, FWindowedHeight = 0; // the size it has out of full screen
    TCanvas FShown;
};
