/*
 * Draws the save and load slot lists and the title screen's command window. DrawSlotMenu fills the
 * frame, writes the question or the menu's problem in a header, then draws up to three slot
 * windows around the cursor. Each slot is drawn by drawSlot, which fetches face pictures through a
 * per-name cache that lives for the whole run. The title window lists the title menu's entries,
 * greying disabled ones.
 */
#include "SaveView.h"

#include "ViewText.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "GameSession.h"
#include "LD_Vocabulary.h"
#include "SaveMenu.h"
#include "ScenePainter.h"
#include "TitleMenu.h"

#include <algorithm>
#include <map>

namespace {
using view::glow;
using view::orWord;
constexpr int kFaceSize = 48;
constexpr int kHeader = 32;
// A 32-pixel header plus three 69-pixel slots is 239 pixels, which fits a 240-pixel-high frame.
constexpr int kSlotHeight = 69;
constexpr int kSlotsShown = 3;
const TArgb kLabel = Argb(150, 190, 255);
const TArgb kGrey = Argb(130, 130, 140);
const TArgb kWarning = Argb(255, 140, 120);

// Face sheets are read once: the list redraws every frame.
const TCanvas& faceSheet(const std::string& name)
{
    // Failed loads are cached as well, so a missing face sheet is not re-read on every frame.
    static std::map<std::string, TCanvas> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, LoadGameMaterialImage("FaceSet", Cp1252ToUtf8(name), true)).first;
    return it->second;
}

void drawFace(TCanvas& frame, int x, int y, const TSlotSummary& slot)
{
    static const TCanvas none;
    // A slot without a face, or one whose sheet failed to load, gets a translucent black square in
    // its place.
    const TCanvas& sheet = slot.Face.empty() ? none : faceSheet(slot.Face);
    if (sheet.Null()) {
        frame.FillRect({x, y, kFaceSize, kFaceSize}, Argb(0, 0, 0, 90));
        return;
    }
    // The face grid is 4 by 4: index 5 takes column 1 and row 1, the square at (48, 48).
    const int index = std::clamp(slot.FaceIndex, 0, 15);
    frame.DrawCanvas(
        x, y, sheet.Copy({index % 4 * kFaceSize, index / 4 * kFaceSize, kFaceSize, kFaceSize}));
}

void drawSlot(TCanvas& frame, const TPRect& window, const TSlotSummary& slot, bool enabled,
              const TVudVocabulary& words)
{
    const TFontSpec font = SceneFont(11);
    const TArgb text = enabled ? Argb(255, 255, 255) : kGrey;
    const int left = window.X + 12 + kFaceSize + 10;
    const int width = window.Right() - 10 - left;
    DrawShadowText(frame, {left, window.Y + 6, width, 16}, taLeft | taVCenter, font,
                   orWord(words.FileLabel, "Archivo") + " " + std::to_string(slot.Slot),
                   enabled ? kLabel : kGrey);
    // A slot that could not be read shows only its label and the error, in the warning colour.
    if (!slot.Error.empty()) {
        DrawShadowText(frame, {left, window.Y + 26, width, 16}, taLeft | taVCenter, font,
                       FitText(font, slot.Error, width), kWarning);
        return;
    }
    // An empty slot shows just its "file N" label.
    if (!slot.Filled)
        return;
    drawFace(frame, window.X + 12, window.Y + (window.H - kFaceSize) / 2, slot);
    // Play time shares the top row with the label, right-aligned against it.
    DrawShadowText(frame, {left, window.Y + 6, width, 16}, taRight | taVCenter, font,
                   PlayTimeText(slot.PlayTime), text);
    DrawShadowText(frame, {left, window.Y + 26, width, 16}, taLeft | taVCenter, font,
                   FitText(font, Cp1252ToUtf8(slot.Name), width), text);
    // Level and HP split the bottom row in half.
    DrawShadowText(frame, {left, window.Y + 45, width / 2, 16}, taLeft | taVCenter, font,
                   orWord(words.LevelShort, "Nv") + " " + std::to_string(slot.Level), text);
    DrawShadowText(frame, {left + width / 2, window.Y + 45, width / 2, 16}, taLeft | taVCenter,
                   font, orWord(words.HPShort, "PV") + " " + std::to_string(slot.Hp), text);
}
} // namespace

void DrawSlotMenu(TCanvas& frame, const TSlotMenu& menu, const TMenuDrawContext& context)
{
    const TVudVocabulary& words = context.Session.DataBase().Vocabulary();
    const bool saving = menu.Mode() == TSlotMenu::TMode::Save;
    // The list covers the whole frame, so the map behind it is hidden.
    frame.Fill(Argb(4, 6, 16));
    const TPRect header{0, 0, frame.Width(), kHeader};
    DrawGameWindow(frame, header);
    const TFontSpec font = SceneFont(11);
    const std::string question = saving ? orWord(words.SaveWhichFile, "¿Dónde guardar la partida?")
                                        : orWord(words.LoadWhichFile, "¿Qué partida cargar?");
    // A problem reported by the menu replaces the question, in the warning colour.
    const bool problem = !menu.Problem().empty();
    DrawShadowText(frame, header.Adjusted(10, 0, -10, 0), taLeft | taVCenter, font,
                   FitText(font, problem ? menu.Problem() : question, header.W - 20),
                   problem ? kWarning : Argb(255, 255, 255));
    const int count = int(menu.Slots().size());
    // Scrolls so the cursor sits in the middle row where possible. With 15 slots: cursor 0 gives
    // top 0, cursor 5 gives top 4 (showing 4, 5, 6), and cursor 14 gives top clamp(13, 0, 12) = 12
    // (showing 12, 13, 14).
    const int top = std::clamp(menu.Cursor() - 1, 0, std::max(0, count - kSlotsShown));
    for (int i = 0; i < kSlotsShown && top + i < count; ++i) {
        const int index = top + i;
        const TPRect window{0, kHeader + i * kSlotHeight, header.W, kSlotHeight};
        DrawGameWindow(frame, window);
        if (index == menu.Cursor())
            DrawChoiceCursor(frame, window.Adjusted(4, 4, -4, -4), glow(context.Counter));
        // Loading always shows slots as enabled. Saving greys them when the menu reports saving is
        // forbidden.
        drawSlot(frame, window, menu.Slots()[size_t(index)], !saving || !menu.Forbidden(), words);
    }
}

void DrawTitleMenu(TCanvas& frame, const TTitleMenu& menu, const TMenuDrawContext& context)
{
    constexpr int kLine = 18, kWidth = 120;
    // The window is centred horizontally at y 168 and tall enough for every entry, plus 6 pixels
    // of padding above and below.
    const TPRect window{(frame.Width() - kWidth) / 2, 168, kWidth,
                        TTitleMenu::EntryCount * kLine + 12};
    DrawGameWindow(frame, window);
    const TFontSpec font = SceneFont(11);
    for (int i = 0; i < TTitleMenu::EntryCount; ++i) {
        const TPRect line{window.X + 6, window.Y + 6 + i * kLine, window.W - 12, kLine};
        if (i == menu.Cursor())
            DrawChoiceCursor(frame, line, glow(context.Counter));
        DrawShadowText(frame, line, taCenter, font,
                       FitText(font, Cp1252ToUtf8(menu.Text(i)), line.W),
                       menu.Enabled(i) ? Argb(255, 255, 255) : kGrey);
    }
}
