// Saves the uninstaller's question as the window shows it. Run under Xvfb:
// sweeper_screenshot <output folder>.
#include "ScreenGrab.h"
#include "SweeperQuestion.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None // a name of ours below

#include <cstdio>

// Builds the uninstall question, shows it in a player window of its size and saves a grab of the
// whole screen as sweeper-question.png in the given folder, or in the current one. It then answers
// through X key events sent to the focused window and runs the dialog until the callback records
// an answer or three seconds pass. Exit code 0 needs both the saved image and a No answer.
int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : ".";
    // Set only by the question's callback; None means unanswered, which the closing loop waits on.
    TMessageResult answer = TMessageResult::None;
    TSweeperQuestion q =
        MakeSweeperQuestion("Are you sure you want to uninstall?",
                            "Are you sure you want to uninstall La Cueva del Dragón?",
                            [&](TMessageResult r) { answer = r; });
    TPlayerWindow window;
    std::string error;
    if (!window.Open("Are you sure you want to uninstall?", q.Width, q.Height, false, false,
                     error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TCanvas frame(q.Width, q.Height, kSweeperMargin);
    q.Box->Draw(frame);
    // Ten rounds of present, 20 ms wait and event draining give the window time to be mapped and
    // painted before the grab.
    for (int i = 0; i < 10; ++i) {
        window.Present(frame);
        window.Wait(20);
        TInputEvent e;
        while (window.Poll(e)) {
        }
    }
    const bool saved = SaveCanvasPng(GrabScreen(), out + "/sweeper-question.png");
    // Then answered from the keyboard as a player would: Tab to "No", Enter.
    Display* dpy = XOpenDisplay(nullptr);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    for (KeySym sym : {XK_Tab, XK_Return}) {
        XEvent ev = KeyPressEvent(dpy, focus, sym);
        XSendEvent(dpy, PointerRoot, True, KeyPressMask, &ev);
    }
    XFlush(dpy);
    XCloseDisplay(dpy);
    const TCanvas background(q.Width, q.Height, kSweeperMargin);
    const std::uint64_t until = TPlayerWindow::Ticks() + 3000;
    RunDialog(window, background, *q.Box,
              [&] { return answer != TMessageResult::None || TPlayerWindow::Ticks() > until; });
    std::printf("answer: %s\n", answer == TMessageResult::No    ? "No"
                                : answer == TMessageResult::Yes ? "Yes"
                                                                : "none");
    return saved && answer == TMessageResult::No ? 0 : 1;
}
