/*
 * Composes the battle field on a 16-bit board: first a backdrop sheet, or two gradients when there
 * is none, then each enemy's sheet in the order BattleDrawOrder gives. LoadPictureSheet makes the
 * 8-bit sheets used for both the backdrop and the enemies. TFieldEnemy::Rect turns an enemy's
 * centre into the rectangle the drawing loop places, and an empty rectangle makes the loop skip
 * that enemy. Enemies are drawn after the backdrop, so their transparent and see-through pixels
 * blend onto it.
 */
#include "BattleField.h"

#include <algorithm>

#include "VireoImageFile.h"

TPRect TFieldEnemy::Rect() const
{
    // An empty rectangle here is what lets DrawBattleEnemies skip an enemy before it dereferences
    // Sheet.
    if (!Sheet || Sheet->Width() <= 0 || Sheet->Height() <= 0)
        return {};
    const int w = Sheet->Width(), h = Sheet->Height();
    // Turns the centre into the top-left corner: a 64 x 48 sheet centred at (100, 80) gives {68,
    // 56, 64, 48}. With an odd size, the extra pixel falls to the right or the bottom.
    return {X - w / 2, Y - h / 2, w, h};
}

bool LoadPictureSheet(TVireoSheet& sheet, const std::string& path)
{
    // Set first, so that a successful load sizes the sheet to the bitmap. The failing paths force
    // 0 x 0, which Rect reads as nothing to draw.
    sheet.AutoSize = true;
    if (path.empty()) {
        sheet.SetSize(0, 0);
        return false;
    }
    try {
        TVireoBitmap bitmap;
        LoadImageFile(bitmap, std::filesystem::path(path));
        // Sheets are 8-bit: a truecolour file with few colours still loads.
        sheet.LoadFromBitmap(bitmap.BitCount() == 8 ? bitmap : bitmap.ConvertedTo8Bit());
        return true;
    } catch (const EVireoError&) {
        sheet.SetSize(0, 0);
        return false;
    }
}

// stable_sort on index order: the smaller bottom edge is drawn first. When bottoms tie, the higher
// MemberIndex is drawn first. For example, members 0 and 2 both ending at y 120 are drawn as 2 and
// then 0, so 0 stands in front.
std::vector<int> BattleDrawOrder(const std::vector<TFieldEnemy>& enemies)
{
    std::vector<int> order(enemies.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    auto bottom = [&](int i) {
        const TFieldEnemy& e = enemies[size_t(i)];
        // An enemy without a sheet counts its centre Y as its bottom.
        return e.Y + (e.Sheet ? e.Sheet->Height() / 2 : 0);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int ba = bottom(a), bb = bottom(b);
        if (ba != bb)
            return ba < bb;
        return enemies[size_t(a)].MemberIndex > enemies[size_t(b)].MemberIndex;
    });
    return order;
}

void DrawBattleBackdrop(TVireoBoard& board, TVireoSheet& backdrop)
{
    const int w = std::min(backdrop.Width(), board.Width());
    // Clipped to the backdrop, the 160-row field and the board, so a larger backdrop shows only
    // its top-left part.
    const int h = std::min({backdrop.Height(), BattleFieldHeight, board.Height()});
    // Forced opaque at full strength, so every backdrop pixel overwrites the board, including
    // pixels in the transparent colour.
    backdrop.Transparent = false;
    backdrop.Opacity = 255;
    board.DrawSheet(0, 0, {0, 0, w, h}, backdrop);
}

void DrawPlainBackdrop(TVireoBoard& board)
{
    // Drawn in 32 bits and brought back, so the gradients band as little as the board allows.
    TCanvas field(board.Width(), BattleFieldHeight);
    // The upper 112 rows hold one gradient, and the remaining 48 rows of the field hold the darker
    // one.
    field.FillVerticalGradient({0, 0, board.Width(), 112}, {0, 0, 1, 112}, Argb(22, 28, 64),
                               Argb(92, 84, 132));
    field.FillVerticalGradient({0, 112, board.Width(), BattleFieldHeight - 112},
                               {0, 112, 1, BattleFieldHeight - 112}, Argb(58, 52, 76),
                               Argb(26, 24, 36));
    // Packs each 32-bit pixel to RGB565. For example, (92, 84, 132) keeps 92>>3 = 11 for red,
    // 84>>2 = 21 for green and 132>>3 = 16 for blue.
    for (int y = 0; y < std::min(BattleFieldHeight, board.Height()); ++y) {
        std::uint16_t* line = board.ScanLine(y);
        for (int x = 0; x < board.Width(); ++x) {
            const TArgb c = field.Pixel(x, y);
            line[x] =
                std::uint16_t((RedOf(c) >> 3) << 11 | (GreenOf(c) >> 2) << 5 | (BlueOf(c) >> 3));
        }
    }
}

void DrawBattleEnemies(TVireoBoard& board, const std::vector<TFieldEnemy>& enemies)
{
    for (int i : BattleDrawOrder(enemies)) {
        const TFieldEnemy& e = enemies[size_t(i)];
        const TPRect r = e.Rect();
        if (r.Empty())
            continue;
        // A sheet may be shared by several enemies, so its flags are set again before each draw to
        // use that enemy's own opacity.
        e.Sheet->Transparent = true;
        e.Sheet->Opacity = e.Opacity;
        board.DrawSheet(r.X, r.Y, e.Sheet->BoundsRect(), *e.Sheet);
    }
}
