// What the X server shows and a key sent to a window: the programs that check real windows on a
// display of their own (Setup, the uninstaller, the editor).
#pragma once
#include "Canvas.h"

#include <X11/Xlib.h>
#undef None // a name of the player controls

// The whole screen read back.
TCanvas GrabScreen(Display* dpy);
// The same on a connection of its own; a single pixel without a display.
TCanvas GrabScreen();
// A key press for `window`, as the keyboard would make it (`state`: the modifier mask).
XEvent KeyPressEvent(Display* dpy, Window window, KeySym sym, unsigned state = 0);
