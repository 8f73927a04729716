// The player window straight on Xlib, for the programs that must fit beside a disk volume
// (Setup, the uninstaller): libX11 is on every player's desktop, SDL2 would not fit.
#include "PlayerWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>

namespace {
// Per-window state behind the opaque FWindow pointer. Open creates and owns it, and the destructor
// frees it together with every X resource it names. Queue holds translated input events that Poll
// hands out one at a time.
struct TX11 {
    Display* Dpy = nullptr;
    Window Win = 0;
    GC Gc = nullptr;
    Visual* Vis = nullptr;
    int Depth = 0;
    Atom DeleteWindow = 0;
    // Current window size in pixels. Open sets it, and each ConfigureNotify in Poll updates it, so
    // it follows resizes and full-screen changes made by the window manager.
    int W = 0, H = 0;
    // Full is the full-screen state last asked for, which ToggleFullScreen flips. Typing is set by
    // SetTextInput; Poll queues Text events only while it is on.
    bool Full = false, Typing = false;
    int OpenW = 0, OpenH = 0;
    // The watch cursor is created on the first SetBusy(true) and reused after that, so it is
    // created at most once per window.
    Cursor Busy = 0;
    std::deque<TInputEvent> Queue;
};

TX11* x11(void* w)
{
    return static_cast<TX11*>(w);
}

// Keypad keys map to the same TKey as their main-block twins. Letters are listed in both cases
// because XLookupString reports the shifted keysym while Shift is held. Any keysym not listed
// becomes TKey::Other.
TKey keyOf(KeySym k)
{
    switch (k) {
    case XK_Up:
    case XK_KP_Up:
        return TKey::Up;
    case XK_Down:
    case XK_KP_Down:
        return TKey::Down;
    case XK_Left:
    case XK_KP_Left:
        return TKey::Left;
    case XK_Right:
    case XK_KP_Right:
        return TKey::Right;
    case XK_Return:
    case XK_KP_Enter:
        return TKey::Enter;
    case XK_space:
        return TKey::Space;
    case XK_Escape:
        return TKey::Escape;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return TKey::Tab;
    case XK_BackSpace:
        return TKey::Backspace;
    case XK_Delete:
    case XK_KP_Delete:
        return TKey::Delete;
    case XK_Home:
    case XK_KP_Home:
        return TKey::Home;
    case XK_End:
    case XK_KP_End:
        return TKey::End;
    case XK_Page_Up:
    case XK_KP_Page_Up:
        return TKey::PageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down:
        return TKey::PageDown;
    case XK_Control_L:
    case XK_Control_R:
        return TKey::Control;
    case XK_Shift_L:
    case XK_Shift_R:
        return TKey::Shift;
    case XK_a:
    case XK_A:
        return TKey::A;
    case XK_x:
    case XK_X:
        return TKey::X;
    case XK_z:
    case XK_Z:
        return TKey::Z;
    case XK_p:
    case XK_P:
        return TKey::P;
    case XK_F4:
        return TKey::F4;
    case XK_F5:
        return TKey::F5;
    case XK_F6:
        return TKey::F6;
    case XK_F7:
        return TKey::F7;
    case XK_F8:
        return TKey::F8;
    case XK_F9:
        return TKey::F9;
    case XK_F10:
        return TKey::F10;
    case XK_F12:
        return TKey::F12;
    default:
        return TKey::Other;
    }
}

// XLookupString hands out Latin-1.
std::string latin1ToUtf8(const char* bytes, int n)
{
    // Control bytes (below 0x20, and 0x7F) are dropped, so keys like Return, Tab and Backspace
    // give no text. Bytes from 0x80 up become two UTF-8 bytes: for example 0xE9 gives 0xC0|3 =
    // 0xC3, then 0x80|0x29 = 0xA9.
    std::string out;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c == 0x7F)
            continue;
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A mapped window cannot change its own _NET_WM_STATE property. It must send a client message to
// the root window for the window manager, where data.l[0] is 1 to add the state and 0 to remove
// it.
void setFullScreenState(TX11& s, bool on)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = s.Win;
    ev.xclient.message_type = XInternAtom(s.Dpy, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = on ? 1 : 0;
    ev.xclient.data.l[1] = long(XInternAtom(s.Dpy, "_NET_WM_STATE_FULLSCREEN", False));
    XSendEvent(s.Dpy, DefaultRootWindow(s.Dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}
} // namespace

// Only checks that DISPLAY is set and not empty; no connection is opened here.
bool PlayerDisplayConfigured()
{
    const char* v = std::getenv("DISPLAY");
    return v && *v;
}

// The GC, the cursor and the window belong to the display connection, so they are released before
// XCloseDisplay. With FWindow null (Open never succeeded) nothing is touched.
TPlayerWindow::~TPlayerWindow()
{
    if (TX11* s = x11(FWindow)) {
        if (s->Gc)
            XFreeGC(s->Dpy, s->Gc);
        if (s->Busy)
            XFreeCursor(s->Dpy, s->Busy);
        if (s->Win)
            XDestroyWindow(s->Dpy, s->Win);
        XCloseDisplay(s->Dpy);
        delete s;
    }
    FWindow = nullptr;
}

bool TPlayerWindow::Open(const std::string& title, int width, int height, bool fullScreen,
                         bool scaled, std::string& error)
{
    // A null name makes Xlib connect to the display named by DISPLAY.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        error = "No se puede abrir la pantalla.";
        return false;
    }
    auto* s = new TX11;
    s->Dpy = dpy;
    const int screen = DefaultScreen(dpy);
    s->Vis = DefaultVisual(dpy, screen);
    s->Depth = DefaultDepth(dpy, screen);
    // putShown hands the canvas's 32-bit words to the server as pixels, which holds only for a
    // true-colour visual of depth 24 or more. On failure the connection and state are released and
    // FWindow is left as it was.
    if (s->Depth < 24 || s->Vis->c_class != TrueColor) {
        XCloseDisplay(dpy);
        delete s;
        error = "La pantalla no tiene color verdadero.";
        return false;
    }
    s->OpenW = width, s->OpenH = height;
    s->Full = fullScreen;
    s->W = fullScreen ? DisplayWidth(dpy, screen) : width;
    s->H = fullScreen ? DisplayHeight(dpy, screen) : height;
    // A windowed window is centred on the screen: 640 x 480 on a 1920 x 1080 screen gives x = 640,
    // y = 300. A full-screen window starts at 0,0 and covers the whole screen.
    const int x = fullScreen ? 0 : (DisplayWidth(dpy, screen) - width) / 2;
    const int y = fullScreen ? 0 : (DisplayHeight(dpy, screen) - height) / 2;
    s->Win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, unsigned(s->W), unsigned(s->H),
                                 0, 0, 0);
    // StructureNotifyMask delivers the ConfigureNotify events that keep W and H current, and
    // FocusChangeMask delivers the FocusOut that Poll reports.
    XSelectInput(dpy, s->Win,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask);
    // A window manager gives the keyboard only to a window that says it takes input.
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy, s->Win, &hints);
    // Registering WM_DELETE_WINDOW makes the close button send a ClientMessage, which Poll turns
    // into a Close event.
    s->DeleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, s->Win, &s->DeleteWindow, 1);
    // Before mapping, the full-screen state can be set directly as a property. After mapping,
    // setFullScreenState is needed instead.
    if (fullScreen) {
        Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(dpy, s->Win, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&full), 1);
    }
    s->Gc = XCreateGC(dpy, s->Win, 0, nullptr);
    // FWindow must be set before SetTitle, which returns early without a window.
    FWindow = s;
    FScaled = scaled;
    SetTitle(title);
    XMapRaised(dpy, s->Win);
    XFlush(dpy);
    return true;
}

void TPlayerWindow::ToggleFullScreen()
{
    if (TX11* s = x11(FWindow)) {
        s->Full = !s->Full;
        setFullScreenState(*s, s->Full);
        XFlush(s->Dpy);
    }
}

void TPlayerWindow::SetTitle(const std::string& title)
{
    // FTitle is kept even without a window. The name is set twice: the legacy WM_NAME through
    // XStoreName, and _NET_WM_NAME as raw UTF-8 bytes.
    FTitle = title;
    TX11* s = x11(FWindow);
    if (!s)
        return;
    XStoreName(s->Dpy, s->Win, title.c_str());
    XChangeProperty(s->Dpy, s->Win, XInternAtom(s->Dpy, "_NET_WM_NAME", False),
                    XInternAtom(s->Dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

int TPlayerWindow::Width() const
{
    // Returns 0 until Open succeeds. After that it gives the size from the last ConfigureNotify,
    // not the canvas size.
    return FWindow ? x11(FWindow)->W : 0;
}

int TPlayerWindow::Height() const
{
    return FWindow ? x11(FWindow)->H : 0;
}

namespace {
void putShown(TX11& s, const TCanvas& shown)
{
    if (shown.Width() <= 0 || shown.Height() <= 0)
        return;
    // A 24-bit true-colour pixel in 32 bits is our 0xAARRGGBB word; the image only borrows it.
    XImage* image =
        XCreateImage(s.Dpy, s.Vis, unsigned(s.Depth), ZPixmap, 0,
                     reinterpret_cast<char*>(const_cast<TArgb*>(shown.Line(0))),
                     unsigned(shown.Width()), unsigned(shown.Height()), 32, shown.Width() * 4);
    if (!image)
        return;
    XPutImage(s.Dpy, s.Win, s.Gc, image, 0, 0, 0, 0, unsigned(shown.Width()),
              unsigned(shown.Height()));
    // XDestroyImage frees the image's data. Clearing the pointer leaves the pixel buffer to the
    // canvas that owns it.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(s.Dpy);
}
} // namespace

void TPlayerWindow::Present(const TCanvas& canvas)
{
    TX11* s = x11(FWindow);
    if (!s)
        return;
    // The canvas size is kept so that Poll can map mouse positions back to canvas coordinates.
    FCanvasWidth = canvas.Width();
    FCanvasHeight = canvas.Height();
    // FShown always matches the window size and is rebuilt only when that size changes. It is kept
    // between frames so that Expose can repaint without a new frame.
    if (FShown.Width() != s->W || FShown.Height() != s->H)
        FShown = TCanvas(s->W, s->H);
    // Black fill gives the bars around a scaled frame, or the border around an unscaled one, a set
    // colour.
    FShown.Fill(Argb(0, 0, 0));
    if (FScaled)
        FShown.DrawCanvas(LayOutFrame(s->W, s->H, canvas.Width(), canvas.Height()).Target, canvas);
    else
        FShown.DrawCanvas(0, 0, canvas);
    putShown(*s, FShown);
}

bool TPlayerWindow::Poll(TInputEvent& e)
{
    TX11* s = x11(FWindow);
    if (!s)
        return false;
    using K = TInputEvent::TKind;
    // X events are read only while the queue is empty. One key press can queue a KeyDown and a
    // Text event, and these are returned on later calls before any new X event is read.
    while (s->Queue.empty() && XPending(s->Dpy) > 0) {
        XEvent ev;
        XNextEvent(s->Dpy, &ev);
        TInputEvent in;
        switch (ev.type) {
        case ClientMessage:
            // Client messages other than WM_DELETE_WINDOW are ignored.
            if (Atom(ev.xclient.data.l[0]) == s->DeleteWindow) {
                in.Kind = K::Close;
                s->Queue.push_back(in);
            }
            break;
        case Expose:
            // Only the last Expose of a series repaints, and it repaints the whole FShown once.
            if (ev.xexpose.count == 0)
                putShown(*s, FShown);
            break;
        case ConfigureNotify:
            s->W = ev.xconfigure.width, s->H = ev.xconfigure.height;
            break;
        case FocusOut:
            in.Kind = K::FocusLost;
            s->Queue.push_back(in);
            break;
        case KeyPress:
        case KeyRelease: {
            char text[16];
            KeySym sym = NoSymbol;
            // The text buffer is not null-terminated, so n bytes are used. n is 0 when the key
            // gives no characters.
            const int n = XLookupString(&ev.xkey, text, sizeof text, &sym, nullptr);
            // QueuedAfterReading checks for events without waiting, so the peek below never
            // blocks.
            if (ev.type == KeyRelease && XEventsQueued(s->Dpy, QueuedAfterReading) > 0) {
                // The server's auto-repeat: a release and a press of the same key at once.
                XEvent next;
                XPeekEvent(s->Dpy, &next);
                // A release followed by a press of the same keycode with the same timestamp
                // becomes one KeyDown with Repeat set, and no KeyUp. Modifiers come from the
                // press, and the text from the release's lookup.
                if (next.type == KeyPress && next.xkey.keycode == ev.xkey.keycode &&
                    next.xkey.time == ev.xkey.time) {
                    XNextEvent(s->Dpy, &next);
                    in.Kind = K::KeyDown;
                    in.Key = keyOf(sym);
                    in.Repeat = true;
                    in.Shift = (next.xkey.state & ShiftMask) != 0;
                    in.Control = (next.xkey.state & ControlMask) != 0;
                    s->Queue.push_back(in);
                    // Text is queued only while typing is on and Control is not held, so Control
                    // shortcuts never insert characters.
                    if (s->Typing && n > 0 && !(next.xkey.state & ControlMask)) {
                        TInputEvent t;
                        t.Kind = K::Text;
                        t.Text = latin1ToUtf8(text, n);
                        if (!t.Text.empty())
                            s->Queue.push_back(t);
                    }
                    break;
                }
            }
            in.Kind = ev.type == KeyPress ? K::KeyDown : K::KeyUp;
            in.Key = keyOf(sym);
            in.Shift = (ev.xkey.state & ShiftMask) != 0;
            in.Control = (ev.xkey.state & ControlMask) != 0;
            s->Queue.push_back(in);
            // Releases never produce text; only presses do.
            if (ev.type == KeyPress && s->Typing && n > 0 && !(ev.xkey.state & ControlMask)) {
                TInputEvent t;
                t.Kind = K::Text;
                t.Text = latin1ToUtf8(text, n);
                if (!t.Text.empty())
                    s->Queue.push_back(t);
            }
            break;
        }
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify: {
            int wx = 0, wy = 0;
            if (ev.type == MotionNotify) {
                in.Kind = K::MouseMove;
                wx = ev.xmotion.x, wy = ev.xmotion.y;
            } else if (ev.xbutton.button == Button4 || ev.xbutton.button == Button5) {
                if (ev.type == ButtonPress) {
                    in.Kind = K::MouseWheel;
                    in.Wheel = ev.xbutton.button == Button4 ? 1 : -1;
                    s->Queue.push_back(in);
                }
                break;
            } else if (ev.xbutton.button == Button1) {
                in.Kind = ev.type == ButtonPress ? K::MouseDown : K::MouseUp;
                // Without a window manager nobody else hands the keyboard to a clicked window.
                if (ev.type == ButtonPress)
                    XSetInputFocus(s->Dpy, s->Win, RevertToParent, ev.xbutton.time);
                wx = ev.xbutton.x, wy = ev.xbutton.y;
            } else {
                break;
            }
            in.X = wx, in.Y = wy;
            // When scaled, window coordinates are mapped into the canvas, and points outside the
            // drawn frame become -1,-1. When unscaled, the canvas is drawn at 0,0, so window
            // coordinates already match canvas coordinates.
            if (FScaled &&
                !LayOutFrame(s->W, s->H, FCanvasWidth, FCanvasHeight).ToFrame(wx, wy, in.X, in.Y))
                in.X = in.Y = -1;
            s->Queue.push_back(in);
            break;
        }
        default:
            break;
        }
    }
    if (s->Queue.empty())
        return false;
    e = s->Queue.front();
    s->Queue.pop_front();
    return true;
}

void TPlayerWindow::Wait(int ms)
{
    TX11* s = x11(FWindow);
    // Returns at once when events are already waiting, so a caller looping Poll then Wait never
    // sleeps on unread input.
    if (!s || !s->Queue.empty() || XPending(s->Dpy) > 0)
        return;
    pollfd fd{ConnectionNumber(s->Dpy), POLLIN, 0};
    // Sleeps until the connection has data or ms milliseconds pass. A negative ms waits with no
    // limit, as poll does.
    poll(&fd, 1, ms);
}

void TPlayerWindow::SetTextInput(bool on)
{
    // Only controls whether Poll produces Text events; key events are unaffected.
    if (TX11* s = x11(FWindow))
        s->Typing = on;
}

void TPlayerWindow::SetBusy(bool on)
{
    TX11* s = x11(FWindow);
    if (!s)
        return;
    if (on) {
        if (!s->Busy)
            s->Busy = XCreateFontCursor(s->Dpy, XC_watch);
        XDefineCursor(s->Dpy, s->Win, s->Busy);
    } else {
        // Undefining the cursor makes the window show its parent's cursor again.
        XUndefineCursor(s->Dpy, s->Win);
    }
    // The flush makes the cursor change show at once, before any long work that follows.
    XFlush(s->Dpy);
}

std::uint64_t TPlayerWindow::Ticks()
{
    using namespace std::chrono;
    // The start point is fixed on the first call, so that call returns 0. steady_clock never goes
    // backwards.
    static const steady_clock::time_point start = steady_clock::now();
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count());
}
