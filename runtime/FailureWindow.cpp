/*
 * Shows a start-up failure as a message box on a small window of its own. It redraws the box in a
 * loop that waits up to 50 ms for input each turn, until the box's button is pressed, the window
 * is closed or the test hook's time runs out, saving at most one screenshot along the way.
 */
#include "FailureWindow.h"

#include "PlayerWindow.h"
#include "Widgets.h"

#include <cstdint>
#include <cstdio>

namespace {
constexpr int kWidth = 640, kHeight = 480;
}

std::string FailureWindowText(const std::string& reason)
{
    return reason + "\n\nEl juego no puede empezar y se cerrará.";
}

bool ShowFailureWindow(const std::string& title, const std::string& reason,
                       const TWindowHooks& hooks)
{
    TPlayerWindow window;
    std::string error;
    // Never full screen: the message is all there is to see.
    if (!window.Open(title, kWidth, kHeight, false, false, error))
        return false;
    bool answered = false;
    const auto box = MakeMessageBox(title, FailureWindowText(reason), TMessageButtons::Ok, kWidth,
                                    kHeight, [&answered](TMessageResult) { answered = true; });
    const TCanvas background(kWidth, kHeight);
    const std::uint64_t start = TPlayerWindow::Ticks();
    // With no shot path there is nothing to save, so the shot counts as already taken.
    bool shotTaken = hooks.Shot.empty();
    while (!answered) {
        TCanvas frame = background;
        box->Draw(frame);
        window.Present(frame);
        const std::uint64_t now = TPlayerWindow::Ticks();
        const bool timeUp =
            hooks.ExitAfterMs >= 0 && now - start >= std::uint64_t(hooks.ExitAfterMs);
        // The shot is also taken when time is up, so with ExitAfterMs 100 and ShotAfterMs 300 it
        // is saved at about 100 ms, just before the loop ends.
        if (!shotTaken && (now - start >= std::uint64_t(hooks.ShotAfterMs) || timeUp)) {
            shotTaken = true;
            if (!SaveCanvasPng(window.Shown(), hooks.Shot))
                std::fprintf(stderr, "TFPLAY: no se pudo guardar la captura %s\n",
                             hooks.Shot.c_str());
        }
        if (timeUp)
            break;
        window.Wait(50);
        TInputEvent e;
        while (!answered && window.Poll(e)) {
            // Closing the window counts as an answer: the window could be shown, so the result is
            // still true.
            if (e.Kind == TInputEvent::TKind::Close)
                return true;
            box->Handle(e);
        }
    }
    return true;
}
