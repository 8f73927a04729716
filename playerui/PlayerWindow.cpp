/*
 * Wraps one SDL2 window behind an interface free of SDL types: the window is kept as void* and
 * cast back with sdl(). Open starts the video subsystem and creates the window. Present draws a
 * canvas into FShown at window size and blits that onto the window surface. Poll turns SDL events
 * into TInputEvent values and skips the kinds it does not report. Present records the canvas size
 * so Poll can map mouse positions back into canvas pixels through the same LayOutFrame layout.
 * Before the first Present that size is zero, and scaled mouse positions come out as -1.
 */
#include "PlayerWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace {
SDL_Window* sdl(void* w)
{
    return static_cast<SDL_Window*>(w);
}

// Full screen is asked of a window manager through the window's state; without one nothing would
// resize the window, so it is first made borderless and as large as its screen itself.
void enterFullScreen(SDL_Window* w)
{
    SDL_Rect screen;
    // A negative display index falls back to display 0. If the screen bounds cannot be read, the
    // window keeps its size, and only the full-screen state is requested.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) == 0) {
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void leaveFullScreen(SDL_Window* w, int width, int height)
{
    // Undoes enterFullScreen: the state goes first, then the border, the size the window was
    // opened with, and a centred position.
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

TKey keyOf(SDL_Keycode k)
{
    // Only keys the player reacts to get their own TKey. Left and right Control, and left and
    // right Shift, each share one value, and every other key becomes Other.
    switch (k) {
    case SDLK_UP:
        return TKey::Up;
    case SDLK_DOWN:
        return TKey::Down;
    case SDLK_LEFT:
        return TKey::Left;
    case SDLK_RIGHT:
        return TKey::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return TKey::Enter;
    case SDLK_SPACE:
        return TKey::Space;
    case SDLK_ESCAPE:
        return TKey::Escape;
    case SDLK_TAB:
        return TKey::Tab;
    case SDLK_BACKSPACE:
        return TKey::Backspace;
    case SDLK_DELETE:
        return TKey::Delete;
    case SDLK_HOME:
        return TKey::Home;
    case SDLK_END:
        return TKey::End;
    case SDLK_PAGEUP:
        return TKey::PageUp;
    case SDLK_PAGEDOWN:
        return TKey::PageDown;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return TKey::Control;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return TKey::Shift;
    case SDLK_a:
        return TKey::A;
    case SDLK_x:
        return TKey::X;
    case SDLK_z:
        return TKey::Z;
    case SDLK_p:
        return TKey::P;
    case SDLK_F4:
        return TKey::F4;
    case SDLK_F5:
        return TKey::F5;
    case SDLK_F6:
        return TKey::F6;
    case SDLK_F7:
        return TKey::F7;
    case SDLK_F8:
        return TKey::F8;
    case SDLK_F9:
        return TKey::F9;
    case SDLK_F10:
        return TKey::F10;
    case SDLK_F12:
        return TKey::F12;
    default:
        return TKey::Other;
    }
}
} // namespace

bool PlayerDisplayConfigured()
{
    // A variable that is set but empty counts as unset. Whether the display actually answers is
    // not checked here.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return true;
    }
    return false;
}

TPlayerWindow::~TPlayerWindow()
{
    if (FWindow)
        SDL_DestroyWindow(sdl(FWindow));
    FWindow = nullptr;
    // The window is destroyed before the video subsystem it belongs to is shut down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TPlayerWindow::Open(const std::string& title, int width, int height, bool fullScreen,
                         bool scaled, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    FTitle = title;
    FScaled = scaled;
    // The requested size is saved before width and height may be replaced by the screen's, so
    // ToggleFullScreen can return to it.
    FWindowedWidth = width, FWindowedHeight = height;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (fullScreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Already as large as the screen: see enterFullScreen.
        flags |= SDL_WINDOW_BORDERLESS;
        x = screen.x, y = screen.y, width = screen.w, height = screen.h;
    }
    // Full screen is requested even when the screen bounds are unknown; the window then starts at
    // the requested size.
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    FWindow = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!FWindow) {
        error = SDL_GetError();
        return false;
    }
    // Text events only when a text field asks (the game never does).
    SDL_StopTextInput();
    return true;
}

void TPlayerWindow::ToggleFullScreen()
{
    if (!FWindow)
        return;
    SDL_Window* w = static_cast<SDL_Window*>(FWindow);
    // All bits are compared because the desktop flag contains the plain full-screen bit. A bare &
    // would also match exclusive full screen.
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        leaveFullScreen(w, FWindowedWidth, FWindowedHeight);
    else
        enterFullScreen(w);
}

void TPlayerWindow::SetTitle(const std::string& title)
{
    // The title is kept even while no window is open, so Title() reports it.
    FTitle = title;
    if (FWindow)
        SDL_SetWindowTitle(sdl(FWindow), title.c_str());
}

int TPlayerWindow::Width() const
{
    // Both sizes read 0 while no window is open.
    int w = 0, h = 0;
    if (FWindow)
        SDL_GetWindowSize(sdl(FWindow), &w, &h);
    return w;
}

int TPlayerWindow::Height() const
{
    int w = 0, h = 0;
    if (FWindow)
        SDL_GetWindowSize(sdl(FWindow), &w, &h);
    return h;
}

void TPlayerWindow::Present(const TCanvas& canvas)
{
    if (!FWindow)
        return;
    // The size is recorded before the surface check, so Poll's mouse mapping follows the latest
    // canvas even if this frame is not shown.
    FCanvasWidth = canvas.Width();
    FCanvasHeight = canvas.Height();
    SDL_Surface* surface = SDL_GetWindowSurface(sdl(FWindow));
    if (!surface)
        return;
    // The window surface follows the window size, so FShown is rebuilt whenever the sizes differ.
    // It is cleared each time, so the border around a scaled or smaller canvas shows no old
    // pixels.
    if (FShown.Width() != surface->w || FShown.Height() != surface->h)
        FShown = TCanvas(surface->w, surface->h);
    FShown.Fill(Argb(0, 0, 0));
    if (FScaled)
        FShown.DrawCanvas(
            LayOutFrame(surface->w, surface->h, canvas.Width(), canvas.Height()).Target, canvas);
    else
        FShown.DrawCanvas(0, 0, canvas);
    // Wraps FShown's pixels in a surface without copying them (ARGB8888, four bytes per pixel),
    // blits it onto the window surface, and frees only the wrapper.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<TArgb*>(FShown.Line(0)), FShown.Width(), FShown.Height(), 32, FShown.Width() * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (source) {
        SDL_BlitSurface(source, nullptr, surface, nullptr);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(sdl(FWindow));
}

bool TPlayerWindow::Poll(TInputEvent& e)
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Reset for each event, so no field from a skipped event carries into the one returned.
        e = TInputEvent();
        switch (ev.type) {
        case SDL_QUIT:
            e.Kind = TInputEvent::TKind::Close;
            return true;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                e.Kind = TInputEvent::TKind::Close;
                return true;
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                e.Kind = TInputEvent::TKind::FocusLost;
                return true;
            }
            // Other window events are skipped and the loop reads on, so false means the queue is
            // empty.
            continue;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.Kind =
                ev.type == SDL_KEYDOWN ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
            e.Key = keyOf(ev.key.keysym.sym);
            e.Repeat = ev.key.repeat != 0;
            e.Shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
            e.Control = (ev.key.keysym.mod & KMOD_CTRL) != 0;
            return true;
        case SDL_TEXTINPUT:
            e.Kind = TInputEvent::TKind::Text;
            e.Text = ev.text.text;
            return true;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool motion = ev.type == SDL_MOUSEMOTION;
            // Only the left button is reported. Motion is reported whatever buttons are held.
            if (!motion && ev.button.button != SDL_BUTTON_LEFT)
                continue;
            e.Kind = motion                           ? TInputEvent::TKind::MouseMove
                     : ev.type == SDL_MOUSEBUTTONDOWN ? TInputEvent::TKind::MouseDown
                                                      : TInputEvent::TKind::MouseUp;
            const int wx = motion ? ev.motion.x : ev.button.x,
                      wy = motion ? ev.motion.y : ev.button.y;
            e.X = wx, e.Y = wy;
            // Scaled positions go through the layout Present used: with Scale 3 and Target at (20,
            // 50), window (26, 53) becomes canvas (2, 1), and outside the frame both are -1.
            // Unscaled, window pixels are canvas pixels.
            if (FScaled && !LayOutFrame(Width(), Height(), FCanvasWidth, FCanvasHeight)
                                .ToFrame(wx, wy, e.X, e.Y))
                e.X = e.Y = -1;
            return true;
        }
        case SDL_MOUSEWHEEL:
            e.Kind = TInputEvent::TKind::MouseWheel;
            // Only vertical wheel movement is passed on.
            e.Wheel = ev.wheel.y;
            return true;
        default:
            continue;
        }
    }
    return false;
}

void TPlayerWindow::Wait(int ms)
{
    // With a null event pointer SDL only waits, so the event stays queued for Poll.
    SDL_WaitEventTimeout(nullptr, ms);
}

void TPlayerWindow::SetTextInput(bool on)
{
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void TPlayerWindow::SetBusy(bool on)
{
    // The wait cursor is created once and kept for the process. If it cannot be created, the
    // default cursor is shown.
    static SDL_Cursor* wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_SetCursor(on && wait ? wait : SDL_GetDefaultCursor());
}

std::uint64_t TPlayerWindow::Ticks()
{
    // Milliseconds since SDL started, in 64 bits so the count does not wrap.
    return SDL_GetTicks64();
}
