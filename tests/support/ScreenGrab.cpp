/*
 * Reads the default screen's root window back into a canvas pixel by pixel, either over the
 * caller's X connection or over one it opens and closes itself. It also builds a key press event
 * aimed at one window.
 */
#include "ScreenGrab.h"

#include <X11/Xutil.h>

TCanvas GrabScreen(Display* dpy)
{
    const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
    TCanvas shot(w, h);
    if (XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(w), unsigned(h),
                                  AllPlanes, ZPixmap)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shot.SetPixel(x, y, TArgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
    }
    return shot;
}

TCanvas GrabScreen()
{
    Display* dpy = XOpenDisplay(nullptr);
    // With no display to open, the caller gets a 1 × 1 canvas instead of a failure.
    if (!dpy)
        return TCanvas(1, 1);
    TCanvas shot = GrabScreen(dpy);
    XCloseDisplay(dpy);
    return shot;
}

XEvent KeyPressEvent(Display* dpy, Window window, KeySym sym, unsigned state)
{
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy;
    ev.xkey.window = window;
    ev.xkey.root = DefaultRootWindow(dpy);
    ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    return ev;
}
