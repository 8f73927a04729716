// What the map scene draws over the map: pictures, the screen's tone, flash and weather, the
// message window with its face, choices and number, and the test-play overlay of switches and
// variables.
#include "MapScene.h"

#include "BattleField.h"
#include "BattleView.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "LD_Animation.h"
#include "LD_Event.h"
#include "LD_Switch.h"
#include "LD_Variable.h"
#include "ScenePainter.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kFaceSize = 48;
// Message rows are 15 pixels apart, so four rows take 60 of the window's 72 pixels.
constexpr int kLineHeight = 15;
// The number of switch and variable rows the test-play overlay shows at once.
constexpr int kOverlayRows = 12;

// Truncates a computed colour component and clamps it to 0..255, so tones above 100 saturate
// instead of wrapping.
int channel(double v)
{
    return std::clamp(int(v), 0, 255);
}

// A copy whose every pixel is `opacity` (0..255) as opaque as before.
TCanvas faded(const TCanvas& source, int opacity)
{
    TCanvas c = source;
    for (TArgb& p : c.Pixels())
        p = (p & 0xFFFFFF) | TArgb(AlphaOf(p) * opacity / 255) << 24;
    return c;
}
} // namespace

void TMapScene::drawPictures()
{
    // Pictures are drawn in the session's order, each centred on its point; hidden pictures and
    // pictures without a name are skipped.
    for (const TPicture& p : FSession->Screen().Pictures) {
        if (!p.Shown || p.Name.empty())
            continue;
        auto it = FPictureCache.find(p.Name);
        // Images are cached by name, failures included, so a picture that cannot be found is
        // looked up only once.
        if (it == FPictureCache.end())
            it = FPictureCache
                     .emplace(p.Name, LoadGameMaterialImage("Picture", Cp1252ToUtf8(p.Name), true))
                     .first;
        const TCanvas& image = it->second;
        if (image.Null())
            continue;
        // Zoom is a percentage, so a 100 x 60 image at zoom 150 is drawn at 150 x 90.
        const int w = image.Width() * int(p.Zoom) / 100, h = image.Height() * int(p.Zoom) / 100;
        int cx = int(p.X), cy = int(p.Y);
        // Pictures that scroll with the map have the camera subtracted, turning map pixels into
        // screen pixels.
        if (p.ScrollsWithMap) {
            cx -= FCamX;
            cy -= FCamY;
        }
        // Transparency 0..100 becomes opacity, so 25 gives 255 * 75 / 100 = 191. A faded copy is
        // made only when the opacity is below 255.
        const int opacity = 255 * (100 - std::clamp(int(p.Transparency), 0, 100)) / 100;
        FFrame.DrawCanvas({cx - w / 2, cy - h / 2, w, h},
                          opacity < 255 ? faded(image, opacity) : image);
    }
}

void TMapScene::drawScreenEffects()
{
    const TScreenState& s = FSession->Screen();
    // A hidden screen is plain black, and tone, weather, timer and flash are not drawn on it.
    if (s.Hidden) {
        FFrame.Fill(Argb(0, 0, 0));
        return;
    }
    // Tone holds four percentages: red, green and blue, then saturation. When all four are 100,
    // the per-pixel loop is skipped.
    const bool toned =
        std::any_of(s.Tone.begin(), s.Tone.end(), [](double v) { return int(v) != 100; });
    if (toned)
        for (TArgb& px : FFrame.Pixels()) {
            double r = RedOf(px) * s.Tone[0] / 100, g = GreenOf(px) * s.Tone[1] / 100,
                   b = BlueOf(px) * s.Tone[2] / 100;
            const double grey = (r + g + b) / 3;
            // Saturation moves each channel relative to the grey average. At 0 the pixel turns
            // grey, at 100 it keeps its colour, and above 100 the channels spread further apart.
            r = grey + (r - grey) * s.Tone[3] / 100;
            g = grey + (g - grey) * s.Tone[3] / 100;
            b = grey + (b - grey) * s.Tone[3] / 100;
            px = Argb(channel(r), channel(g), channel(b));
        }
    if (s.Weather > 0) {
        // Streaks or flakes, more of them the stronger the weather.
        const int count = 40 * (s.WeatherStrength + 1);
        for (int i = 0; i < count; ++i) {
            // Positions come from the particle index and FCounter alone, so nothing is stored
            // between frames. Weather 1 draws streaks that fall 6 pixels and drift right by 2 per
            // count of FCounter; other weathers draw 2-pixel flakes falling 1 pixel per count.
            const int x = (i * 73 + FCounter * (s.Weather == 1 ? 2 : 0) + (i % 7) * FCounter / 8) %
                          ScreenWidth;
            const int y = (i * 151 + FCounter * (s.Weather == 1 ? 6 : 1)) % ScreenHeight;
            if (s.Weather == 1)
                FFrame.DrawLine(x, y, x - 2, y + 6, Argb(200, 210, 255, 160));
            else
                FFrame.FillRect({x, y, 2, 2}, Argb(255, 255, 255, 220));
        }
    }
    if (s.TimerShown && FSession->State().TimerRunning()) {
        const int seconds = FSession->State().TimerSeconds();
        char text[16];
        // Minutes and seconds with two digits, so 125 seconds shows as 2:05.
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        DrawShadowText(FFrame, {ScreenWidth - 70, 6, 64, 16}, taRight | taVCenter,
                       SceneFont(14, true), text);
    }
    if (s.FlashLeft > 0) {
        // Strength and colour are 0..31 values scaled to 0..255, and the alpha shrinks in
        // proportion to the frames left. Strength 31 with 15 of 30 frames left gives 255 * 15 / 30
        // = 127. The max(1, ...) keeps a zero frame count from dividing by zero.
        const int alpha =
            int(s.FlashStrength * 255 / 31 * s.FlashLeft / std::max(1, s.FlashFrames));
        FFrame.Fill(Argb(s.FlashColour[0] * 255 / 31, s.FlashColour[1] * 255 / 31,
                         s.FlashColour[2] * 255 / 31, std::clamp(alpha, 0, 255)));
    }
}

void TMapScene::drawFace(const TPRect& window)
{
    const TMessageLook& look = FSession->Look();
    auto it = FFaceCache.find(look.Face);
    // Like pictures, face sheets are cached by name, failures included.
    if (it == FFaceCache.end())
        it =
            FFaceCache
                .emplace(look.Face, LoadGameMaterialImage("FaceSet", Cp1252ToUtf8(look.Face), true))
                .first;
    const TCanvas& sheet = it->second;
    if (sheet.Null())
        return;
    // Faces are 48-pixel cells in a 4 x 4 sheet, and the index is clamped to 0..15.
    const int index = std::clamp(look.FaceIndex, 0, 15);
    TCanvas face = sheet.Copy({index % 4 * kFaceSize, index / 4 * kFaceSize, kFaceSize, kFaceSize});
    // Mirroring writes each pixel of the face into the opposite column of a copy.
    if (look.FaceMirrored) {
        TCanvas flipped = face;
        for (int y = 0; y < face.Height(); ++y)
            for (int x = 0; x < face.Width(); ++x)
                flipped.SetPixel(face.Width() - 1 - x, y, face.Pixel(x, y));
        face = flipped;
    }
    // The face sits 12 pixels in from the window's left or right edge, centred in its height.
    const int x = look.FaceRight ? window.Right() - 12 - kFaceSize : window.X + 12;
    FFrame.DrawCanvas(x, window.Y + (window.H - kFaceSize) / 2, face);
}

void TMapScene::drawMessage()
{
    const TMessageWindow& w = FSession->Window();
    const TMessageLook& look = FSession->Look();
    // Position 0 puts the window 6 pixels below the top and 1 centres it. Any other position
    // places it at ScreenHeight - 78, leaving 6 pixels below its bottom.
    const int top = look.Position == 0   ? 6
                    : look.Position == 1 ? (ScreenHeight - 72) / 2
                                         : ScreenHeight - 78;
    const TPRect window{6, top, ScreenWidth - 12, 72};
    // Only window style 0 draws the window's frame; other styles put the text straight over the
    // map.
    if (look.Window == 0)
        DrawGameWindow(FFrame, window);
    // A face is drawn only while there are message lines; choices or a number without text leave
    // it out.
    const bool face = !look.Face.empty() && !w.Lines.empty();
    if (face)
        drawFace(window);
    // The face takes 64 pixels of the text width (48 plus 16) on whichever side it stands. The
    // text moves right only when the face is on the left.
    const int left = window.X + 10 + (face && !look.FaceRight ? kFaceSize + 16 : 0);
    const int width = window.W - 20 - (face ? kFaceSize + 16 : 0);
    int row = 0;
    const TArgb colour = messageColour();
    auto textRow = [&](const std::string& utf8) {
        DrawShadowText(FFrame, {left, window.Y + 6 + kLineHeight * row, width, kLineHeight},
                       taLeft | taVCenter, SceneFont(12), utf8, colour);
        ++row;
    };
    // Lines, choices and the number share four rows, and whatever would come after the fourth row
    // is not drawn.
    for (const std::string& line : w.Lines)
        if (row < 4)
            textRow(Cp1252ToUtf8(line));
    for (int i = 0; i < int(w.Choices.size()) && row < 4; ++i) {
        if (i == w.Cursor)
            DrawChoiceCursor(FFrame,
                             {left - 4, window.Y + 6 + kLineHeight * row, width + 8, kLineHeight},
                             40 + 30 * (FCounter / 8 % 2));
        textRow(Cp1252ToUtf8(w.Choices[size_t(i)]));
    }
    if (w.Digits > 0 && row < 4) {
        char digits[16];
        // The number is zero-padded to Digits places, so Digits 3 and Number 7 give 007. Each
        // digit gets its own 10-pixel cell, and the cursor frames the digit being edited.
        std::snprintf(digits, sizeof digits, "%0*d", w.Digits, w.Number);
        const int cell = 10;
        DrawChoiceCursor(
            FFrame,
            {left - 2 + cell * w.Cursor, window.Y + 6 + kLineHeight * row, cell, kLineHeight}, 60);
        for (int i = 0; i < w.Digits; ++i)
            DrawShadowText(FFrame,
                           {left + cell * i, window.Y + 6 + kLineHeight * row, cell, kLineHeight},
                           taLeft | taVCenter, SceneFont(12), std::string(1, digits[i]));
    }
}

// Rows of the overlay: every named or used switch, then every variable of the database.
void TMapScene::drawOverlay()
{
    const TVudDataBase& db = FSession->DataBase();
    const TGameState& s = FSession->State();
    // Rows are every switch record and then every variable record, in database order. A row at or
    // past the switch count indexes the variables at its index minus that count.
    const int switches = db.Switches().Count(), rows = switches + db.Variables().Count();
    const TPRect panel{10, 10, ScreenWidth - 20, ScreenHeight - 20};
    DrawGameWindow(FFrame, panel);
    FFrame.FillRect(panel.Adjusted(2, 2, -2, -2), Argb(0, 0, 0, 140));
    DrawShadowText(FFrame, {panel.X + 8, panel.Y + 4, panel.W - 16, 16}, taLeft | taVCenter,
                   SceneFont(12, true), "Interruptores y variables (F9 cierra)");
    // Lines the game cannot run yet (battles, shops ...), so an author knows what was passed over.
    int skipped = 0;
    // Skipped pairs codes with counts, and only their total is shown.
    for (const auto& [code, count] : FSession->Skipped())
        skipped += count;
    DrawShadowText(FFrame, {panel.X + 8, panel.Bottom() - 20, panel.W - 16, 16}, taLeft | taVCenter,
                   SceneFont(11), "Líneas omitidas: " + std::to_string(skipped));
    // The selection is clamped to the rows that exist, and the top row moves only as far as needed
    // to keep the selection among the 12 shown. Selecting row 20 with top 0 makes the top 9.
    FOverlayRow = std::clamp(FOverlayRow, 0, std::max(0, rows - 1));
    FOverlayTop = std::clamp(FOverlayTop, std::max(0, FOverlayRow - kOverlayRows + 1), FOverlayRow);
    for (int r = 0; r < kOverlayRows && FOverlayTop + r < rows; ++r) {
        const int i = FOverlayTop + r;
        char text[160];
        if (i < switches) {
            const TVudSwitchItem& item = *db.Switches().At(i);
            std::snprintf(text, sizeof text, "I[%04d] %s", item.ID,
                          Cp1252ToUtf8(item.Name).c_str());
        } else {
            const TVudVariableItem& item = *db.Variables().At(i - switches);
            std::snprintf(text, sizeof text, "V[%04d] %s", item.ID,
                          Cp1252ToUtf8(item.Name).c_str());
        }
        const TPRect line{panel.X + 8, panel.Y + 22 + 15 * r, panel.W - 16, 15};
        if (i == FOverlayRow)
            DrawChoiceCursor(FFrame, line, 60);
        DrawShadowText(FFrame, line.Adjusted(4, 0, -90, 0), taLeft | taVCenter, SceneFont(12),
                       text);
        const std::string value =
            i < switches ? (s.Switch(db.Switches().At(i)->ID) ? "ON" : "OFF")
                         : std::to_string(s.Variable(db.Variables().At(i - switches)->ID));
        DrawShadowText(FFrame, {line.Right() - 86, line.Y, 80, line.H}, taRight | taVCenter,
                       SceneFont(12), value);
    }
}

// Up and down choose a row; Enter turns a switch over, left and right change a variable by one
// (page up and down by a hundred).
void TMapScene::overlayKey(TKey key)
{
    const TVudDataBase& db = FSession->DataBase();
    TGameState& s = FSession->State();
    const int switches = db.Switches().Count(), rows = switches + db.Variables().Count();
    switch (key) {
    case TKey::Up:
        FOverlayRow = std::max(0, FOverlayRow - 1);
        return;
    case TKey::Down:
        FOverlayRow = std::min(std::max(0, rows - 1), FOverlayRow + 1);
        return;
    default:
        break;
    }
    // Keys other than up and down act only on a valid row, which also covers a database with no
    // switches or variables.
    if (FOverlayRow < 0 || FOverlayRow >= rows)
        return;
    if (FOverlayRow < switches) {
        const int id = db.Switches().At(FOverlayRow)->ID;
        // A switch row flips on Enter or Space; other keys do nothing there.
        if (key == TKey::Enter || key == TKey::Space)
            s.SetSwitch(id, !s.Switch(id));
        return;
    }
    const int id = db.Variables().At(FOverlayRow - switches)->ID;
    const int step = key == TKey::Right      ? 1
                     : key == TKey::Left     ? -1
                     : key == TKey::PageUp   ? 100
                     : key == TKey::PageDown ? -100
                                             : 0;
    if (step)
        s.SetVariable(id, int64_t(s.Variable(id)) + step);
}

void TMapScene::drawMapAnimation()
{
    const TScreenState& s = FSession->Screen();
    if (!s.AnimationShown)
        return;
    const TVudAnimationItem* record = FSession->DataBase().Animations().Find(s.Animation);
    if (!record)
        return;
    // The graphic is loaded only when a different animation is asked for. A failed load leaves
    // FAnimationID at -1, so the next frame tries again.
    if (FAnimationID != s.Animation) {
        FAnimationID = LoadAnimationGraphic(FAnimation, *record) ? s.Animation : -1;
        if (FAnimationID < 0)
            return;
    }
    // Animations over the whole screen, and those whose record's scope is not 0, play centred on
    // the screen.
    if (s.AnimationWhole || record->Scope != 0) {
        FAnimation.DrawFrame(FBoard, ScreenWidth / 2, ScreenHeight / 2, s.AnimationFrame);
        return;
    }
    // Over the character: its picture stands a cell wide and two high, feet on its cell.
    int x = 0, y = 0;
    if (s.AnimationTarget == kEventHero) {
        x = World().HeroPixelX();
        y = World().HeroPixelY() - World().HeroJumpLift();
    } else if (const int i = World().ActorIndex(s.AnimationTarget); i >= 0) {
        const TActor& a = World().Actors()[size_t(i)];
        x = a.PixelX();
        y = a.PixelY() - a.JumpLift();
    } else {
        // A target that is neither the hero nor a known actor draws nothing.
        return;
    }
    constexpr int kCell = TGameWorld::CellPixels;
    // The box is a fixed 24 x 32, starting 4 pixels left of the character's x and one cell above
    // its y.
    const TPRect target{screenX(x) - 4, screenY(y) - kCell, 24, 32};
    DrawAnimationOver(FAnimation, FBoard, *record, target, s.AnimationFrame);
}

TArgb TMapScene::messageColour()
{
    const std::string& name = FSession->State().System().SystemGraphic;
    // The colour is worked out again only when the system graphic's name changes; otherwise the
    // last result is reused.
    if (name == FSystemGraphic)
        return FTextColour;
    FSystemGraphic = name;
    // White stays when there is no system graphic, when it cannot be loaded, or when it is smaller
    // than 160 x 80.
    FTextColour = Argb(255, 255, 255);
    // Text colours sit in rows of 16-pixel squares from y 56 of the 160 x 80 graphic.
    TVireoSheet sheet;
    if (!name.empty() &&
        LoadPictureSheet(sheet, ResolveGameMaterial("System", Cp1252ToUtf8(name))) &&
        sheet.Width() >= 160 && sheet.Height() >= 80) {
        // The pixel at (0, 56) holds the first text colour, looked up through the sheet's palette.
        const TVireoPaletteEntry& p = sheet.Palette[sheet.ScanLine(56)[0]];
        FTextColour = Argb(p.Red, p.Green, p.Blue);
    }
    return FTextColour;
}
