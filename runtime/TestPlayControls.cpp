/*
 * Turns raw key events into the test-play state that the game window reads. KeyDown and KeyUp
 * change the pause, mute, fast and step flags, or call the On callbacks. Tick turns that state
 * into a count of logic frames for the current tick. Draw paints the latest notice. Notice is the
 * one place a message and its countdown are set, and only Tick lowers that countdown.
 */
#include "TestPlayControls.h"

#include "ScenePainter.h"

#include <algorithm>

bool TTestPlayControls::KeyDown(TKey key, bool repeat)
{
    // Tab counts even when the key repeats, but the notice appears only on the first press of a
    // hold.
    if (key == TKey::Tab) {
        if (!FFast && !repeat)
            Notice("×4");
        FFast = true;
        return true;
    }
    // Held keys are still claimed so the game does not see them, yet they do nothing here, so
    // auto-repeat never toggles P or F6 again.
    if (repeat)
        return key == TKey::F5 || key == TKey::F6 || key == TKey::F7 || key == TKey::F8 ||
               key == TKey::P || key == TKey::F10;
    std::string error;
    switch (key) {
    case TKey::F5:
        FPaused = false;
        Notice("Reinicio");
        if (OnRestart)
            OnRestart();
        return true;
    case TKey::F6:
        FMuted = !FMuted;
        Notice(FMuted ? "Silencio" : "Sonido");
        if (OnMute)
            OnMute(FMuted);
        return true;
    case TKey::F7:
        // With no callback set, the failure message is shown with an empty reason.
        Notice(OnSaveState && OnSaveState(error) ? "Estado guardado"
                                                 : "No se guardó el estado: " + error);
        return true;
    case TKey::F8:
        Notice(OnLoadState && OnLoadState(error) ? "Estado cargado"
                                                 : "No se cargó el estado: " + error);
        return true;
    case TKey::P:
        FPaused = !FPaused;
        Notice(FPaused ? "Pausa" : "Sigue");
        return true;
    case TKey::F10:
        if (FPaused) {
            ++FStepFrames;
            Notice("Pausa: un fotograma");
        }
        return true;
    default:
        return false;
    }
}

void TTestPlayControls::KeyUp(TKey key)
{
    if (key == TKey::Tab)
        FFast = false;
}

int TTestPlayControls::Tick()
{
    // Paused, the notice stays up.
    if (FNoticeLeft > 0 && !FPaused)
        --FNoticeLeft;
    // Each F10 queues one frame, and a tick uses at most one, so three presses give three ticks of
    // one frame each.
    if (FPaused) {
        const int frames = FStepFrames > 0 ? 1 : 0;
        FStepFrames -= frames;
        return frames;
    }
    return FFast ? FastFrames : 1;
}

void TTestPlayControls::Notice(const std::string& text)
{
    FNotice = text;
    FNoticeLeft = NoticeTicks;
}

void TTestPlayControls::Draw(TCanvas& frame, bool alsoPaused) const
{
    if (!Shows(alsoPaused))
        return;
    const std::string& text = FNoticeLeft > 0 ? FNotice : std::string("Pausa");
    const TFontSpec font = SceneFont(12, true);
    const int width = std::min(frame.Width() - 8, TextWidth(font, text) + 12);
    const TPRect box{4, 4, width, 18};
    frame.FillRect(box, Argb(0, 0, 0, 160));
    DrawShadowText(frame, box.Adjusted(6, 0, -6, 0), taLeft | taVCenter, font,
                   FitText(font, text, box.W - 12));
}
