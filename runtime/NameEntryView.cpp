// Name entry: the hero's face and the name so far over one box per character it may hold, the
// letter grid of the page below, and the row that switches pages, deletes and finishes.
#include "NameEntryView.h"

#include "ViewText.h"

#include "Cp1252.h"
#include "GameMaterials.h"
#include "GameSession.h"
#include "NameEntryMenu.h"
#include "ScenePainter.h"

#include <algorithm>
#include <map>

namespace {
using view::glow;
// The screen is 320 wide, faces are 48-pixel squares, and each letter cell of the grid is 28 by
// 22.
constexpr int kWidth = 320;
constexpr int kFaceSize = 48;
constexpr int kCellW = 28, kCellH = 22;
const TArgb kLabel = Argb(150, 190, 255);
using M = TNameEntryMenu;

// Face sheets read once per name.
const TCanvas& faceSheet(const std::string& cp1252)
{
    // Lives for the whole run and stores failed loads too. A missing face is read once and then
    // skipped by the Null check, not reloaded every frame.
    static std::map<std::string, TCanvas> sheets;
    auto it = sheets.find(cp1252);
    if (it == sheets.end())
        it = sheets.emplace(cp1252, LoadGameMaterialImage("FaceSet", Cp1252ToUtf8(cp1252), true))
                 .first;
    return it->second;
}

void drawFace(TCanvas& frame, int x, int y, const TGameHero& hero)
{
    if (hero.Face.empty())
        return;
    const TCanvas& sheet = faceSheet(hero.Face);
    // A usable face sheet holds 4 by 4 faces, so it must be at least 192 by 192 pixels.
    if (sheet.Null() || sheet.Width() < 4 * kFaceSize || sheet.Height() < 4 * kFaceSize)
        return;
    // Index 6, for example, gives column 6 % 4 = 2 and row 6 / 4 = 1, which copies the 48-pixel
    // square at (96, 48).
    const int index = std::clamp(hero.FaceIndex, 0, 15);
    frame.DrawCanvas(
        x, y, sheet.Copy({index % 4 * kFaceSize, index / 4 * kFaceSize, kFaceSize, kFaceSize}));
}

void nameBox(TCanvas& frame, const TPRect& r, const M& menu, const TGameSession& session)
{
    DrawGameWindow(frame, r);
    const TGameHero* hero = session.State().Hero(menu.HeroID());
    if (hero)
        drawFace(frame, r.X + 8, r.Y + (r.H - kFaceSize) / 2, *hero);
    // Letters start right of the face, with a 16-pixel gap. Each box is 14 pixels apart and 12
    // wide.
    const int left = r.X + 8 + kFaceSize + 16, cell = 14;
    const int y = r.Y + (r.H - 20) / 2;
    // One box per character, the next to fill marked.
    for (int i = 0; i < M::MaxLength; ++i) {
        const TPRect box{left + i * cell, y, cell - 2, 20};
        // Each box is only an underline. The one at index Length(), the next to fill, is white and
        // the others are blue; a full name leaves all of them blue.
        frame.FillRect({box.X, box.Bottom() - 2, box.W, 1},
                       i == menu.Length() ? Argb(255, 255, 255) : kLabel);
    }
    const std::vector<char32_t>& name = menu.Characters();
    // Letters beyond MaxLength are not drawn even if the menu holds more.
    for (size_t i = 0; i < name.size() && int(i) < M::MaxLength; ++i) {
        std::string letter;
        // Each character is encoded to UTF-8 on its own and centred in its box.
        AppendUtf8(letter, name[i]);
        DrawShadowText(frame, {left + int(i) * cell, y, cell - 2, 18}, taHCenter | taVCenter,
                       SceneFont(13), letter);
    }
}
} // namespace

void DrawNameEntryMenu(TCanvas& frame, const M& menu, const TMenuDrawContext& context)
{
    const TPRect top{0, 0, kWidth, 64}, grid{0, 64, kWidth, 176};
    nameBox(frame, top, menu, context.Session);
    DrawGameWindow(frame, grid);
    // Centres the grid horizontally: with Columns of 10, the grid is 280 wide and left is (320 -
    // 280) / 2 = 20.
    const int left = grid.X + (grid.W - M::Columns * kCellW) / 2, first = grid.Y + 12;
    const TFontSpec font = SceneFont(13);
    for (int row = 0; row < M::LetterRows; ++row)
        for (int column = 0; column < M::Columns; ++column) {
            const TPRect cell{left + column * kCellW, first + row * kCellH, kCellW, kCellH};
            if (menu.Row() == row && menu.Column() == column)
                DrawChoiceCursor(frame, cell, glow(context.Counter));
            const char32_t c = M::Letter(menu.Page(), row, column);
            std::string s;
            AppendUtf8(s, c);
            // A space has no visible glyph, so its cell gets a short underline instead.
            if (c == U' ')
                frame.FillRect({cell.X + 8, cell.Bottom() - 6, cell.W - 16, 1}, kLabel);
            else
                DrawShadowText(frame, cell, taHCenter | taVCenter, font, s);
        }
    // The control row spans the same width as the grid, split evenly. It counts as row LetterRows
    // for the cursor.
    const int width = M::Columns * kCellW / M::ControlCount;
    const int y = first + M::LetterRows * kCellH + 12;
    for (int i = 0; i < M::ControlCount; ++i) {
        const TPRect cell{left + i * width, y, width, kCellH};
        if (menu.Row() == M::LetterRows && menu.Column() == i)
            DrawChoiceCursor(frame, cell, glow(context.Counter));
        // The control whose index equals the current page is drawn in the label blue, the rest in
        // white.
        const bool current = i == menu.Page();
        DrawShadowText(frame, cell, taHCenter | taVCenter, SceneFont(12), M::ControlLabel(i),
                       current ? kLabel : Argb(255, 255, 255));
    }
}
