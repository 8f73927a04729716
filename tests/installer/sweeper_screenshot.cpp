// Saves the uninstaller's question as the window shows it. Run under Xvfb:
// sweeper_screenshot <output folder>.
#include "SweeperQuestion.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None // a name of ours below

#include <cstdio>

namespace {
// What the X server shows: the whole screen read back.
TCanvas grabScreen()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return TCanvas(1, 1);
    const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
    TCanvas shot(w, h);
    if (XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(w), unsigned(h),
                                  AllPlanes, ZPixmap)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shot.SetPixel(x, y, TArgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
    }
    XCloseDisplay(dpy);
    return shot;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : ".";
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
    for (int i = 0; i < 10; ++i) {
        window.Present(frame);
        window.Wait(20);
        TInputEvent e;
        while (window.Poll(e)) {
        }
    }
    const bool saved = SaveCanvasPng(grabScreen(), out + "/sweeper-question.png");
    // Then answered from the keyboard as a player would: Tab to "No", Enter.
    Display* dpy = XOpenDisplay(nullptr);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    for (KeySym sym : {XK_Tab, XK_Return}) {
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.display = dpy;
        ev.xkey.window = focus;
        ev.xkey.root = DefaultRootWindow(dpy);
        ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
        ev.xkey.same_screen = True;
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
