/*
 * Builds the start-position and event icons once, at construction. Each of the five icons is
 * painted with rectangles and ellipses into a 32 × 32 grid of palette indices. The grids are then
 * sampled down into four palette sheets of 32, 16, 8 and 4 pixels per icon, with the icons side by
 * side in one row. SheetFor maps a cell size to one of those sheets, and DrawIcon copies one
 * icon's square out of it onto a board.
 */
#include "StartPos.h"

#include <cstdint>

namespace {

// Palette of the icon strips; index 0 is never drawn.
enum : std::uint8_t { cClear, cInk, cWhite, cRed, cBlue, cNavy, cGreen, cGold, cGrey, cBrown };
// Entries follow the order of the colour enum above, so each enum value is its own palette index.
constexpr TVireoPaletteEntry kPalette[] = {
    {255, 0, 255, 0}, {24, 24, 32, 0},  {255, 255, 255, 0}, {214, 48, 40, 0},   {56, 120, 224, 0},
    {24, 40, 112, 0}, {48, 168, 72, 0}, {248, 200, 48, 0},  {150, 150, 160, 0}, {132, 84, 36, 0}};

// One 32 × 32 master icon that the smaller strips are sampled from.
class TIcon {
public:
    std::uint8_t Px[32][32] = {};
    // Fills the half-open area [l, r) × [t, b) without clipping, so callers keep every coordinate
    // within 0..32.
    void Rect(int l, int t, int r, int b, std::uint8_t c)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                Px[y][x] = c;
    }
    void Ellipse(int l, int t, int r, int b, std::uint8_t c)
    {
        // Example, Ellipse(12, 5, 20, 13): the centre is (15.5, 8.5) and both radii are 4. Pixel
        // (12, 8) gives 0.766 + 0.016 ≤ 1, so it is filled.
        const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
        const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    Px[y][x] = c;
            }
    }
    // A rounded badge with an outline, the background of every icon.
    void Badge(std::uint8_t fill)
    {
        // The two crossed ink rectangles leave the corners cut off. The fill rectangles sit one
        // pixel inside each, which leaves a one-pixel ink outline.
        Rect(3, 1, 29, 31, cInk);
        Rect(1, 3, 31, 29, cInk);
        Rect(4, 2, 28, 30, fill);
        Rect(2, 4, 30, 28, fill);
    }
};

TIcon makeIcon(int icon)
{
    TIcon m;
    switch (icon) {
    case TStartPosMark::iconParty: // a walking figure
        m.Badge(cRed);
        m.Ellipse(12, 5, 20, 13, cWhite);
        m.Rect(11, 13, 21, 22, cWhite);
        m.Rect(11, 22, 15, 28, cWhite);
        m.Rect(17, 22, 21, 28, cWhite);
        break;
    case TStartPosMark::iconBoat: // a small rowing boat
        m.Badge(cBlue);
        m.Rect(6, 17, 26, 21, cBrown);
        m.Rect(9, 21, 23, 24, cBrown);
        m.Rect(15, 8, 17, 17, cWhite);
        break;
    case TStartPosMark::iconShip: // a hull with two sails
        m.Badge(cNavy);
        m.Rect(5, 20, 27, 24, cBrown);
        m.Rect(8, 24, 24, 26, cBrown);
        m.Rect(9, 7, 15, 19, cWhite);
        m.Rect(17, 10, 23, 19, cWhite);
        break;
    case TStartPosMark::iconAirship: // a balloon with its gondola
        m.Badge(cGreen);
        m.Ellipse(5, 5, 27, 18, cGold);
        m.Rect(12, 18, 13, 22, cInk);
        m.Rect(19, 18, 20, 22, cInk);
        m.Rect(11, 22, 21, 26, cBrown);
        break;
    // Reached for iconEvent and for any other value; this case draws no badge.
    default: // an event: a white card
        m.Rect(2, 2, 30, 30, cInk);
        m.Rect(4, 4, 28, 28, cWhite);
        m.Rect(8, 9, 24, 11, cGrey);
        m.Rect(8, 15, 24, 17, cGrey);
        m.Rect(8, 21, 19, 23, cGrey);
        break;
    }
    return m;
}

} // namespace

TStartPosMark::TStartPosMark()
{
    TIcon icons[IconCount];
    // Master icons are indexed by icon number, so icons[i] pairs with the iconParty..iconEvent
    // values.
    for (int i = 0; i < IconCount; ++i)
        icons[i] = makeIcon(i);
    for (int s = 0; s < 4; ++s) {
        // Gives sizes 32, 16, 8 and 4, in the same order that SheetFor indexes FSheets.
        const int size = 32 >> s;
        auto sheet = std::make_unique<TVireoSheet>();
        sheet->SetSize(size * IconCount, size);
        for (std::size_t c = 0; c < std::size(kPalette); ++c)
            sheet->Palette[c] = kPalette[c];
        sheet->UpdateColorTable();
        sheet->Transparent = true;
        // Sample each pixel at the centre of the master area it covers.
        const int step = 32 / size;
        for (int i = 0; i < IconCount; ++i)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    sheet->ScanLine(y)[i * size + x] =
                        icons[i].Px[y * step + step / 2][x * step + step / 2];
        FSheets[std::size_t(s)] = std::move(sheet);
    }
}

TVireoSheet* TStartPosMark::SheetFor(int cellSize)
{
    switch (cellSize) {
    case 32:
        return FSheets[0].get();
    case 16:
        return FSheets[1].get();
    case 8:
        return FSheets[2].get();
    case 4:
        return FSheets[3].get();
    default:
        return nullptr;
    }
}

void TStartPosMark::DrawIcon(TVireoBoard& board, int x, int y, int icon, bool marker, int cellSize)
{
    TVireoSheet* sheet = SheetFor(cellSize);
    if (!sheet || icon < 0 || icon >= IconCount)
        return;
    // Opacity lives on the shared sheet, so it is set on every call rather than kept from the
    // previous draw.
    sheet->Opacity = marker ? 128 : 255;
    // Icon 2 at cell size 16 copies source rectangle {32, 0, 48, 16}.
    board.DrawSheet(x, y, {icon * cellSize, 0, (icon + 1) * cellSize, cellSize}, *sheet);
}
