/*
 * Draws the default runtime artwork by procedure and saves each picture to a file: system
 * graphics, title and game-over screens, monsters, backdrops, panoramas, pictures and battle
 * animation sheets. Each public Make function creates its own TPaletteBuilder seeded with black
 * and a fixed-size TCanvas. It paints layers back to front, so later calls cover earlier ones, and
 * calls Save once at the end. Colours come by RGB through Idx, or as shaded ramps through Ramp,
 * and the helpers blob, gradient, mountains, tree and sparkle paint by index from these. Scattered
 * placement uses Hash3 and SmoothNoise with fixed seed arguments instead of a random source. Paint
 * callbacks return a palette index, or -1 for pixels the shape does not cover.
 */
#include "Artwork.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
// Dark outline and pupil colour shared by the system graphics and the monsters.
constexpr TRgb kInk{26, 20, 28};

using TRamp = std::vector<std::uint8_t>;

// A ball lit from the top left.
void blob(TCanvas& c, double cx, double cy, double rx, double ry, const TRamp& r)
{
    // The paint box reaches one pixel past the ellipse on each side, plus rounding. With cx = 48
    // and rx = 14 it starts at x 33 and is 31 pixels wide.
    c.Paint(int(cx - rx - 1), int(cy - ry - 1), int(2 * rx + 3), int(2 * ry + 3),
            [&](int x, int y) {
                // Samples are taken at pixel centres (+0.5) and divided by the radii, so the
                // ellipse edge falls exactly at d2 = 1.
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                const double d2 = dx * dx + dy * dy;
                if (d2 > 1)
                    return -1;
                // Light falls off towards the lower right (positive dx and dy) and towards the rim
                // through d2, and the ±0.06 checkerboard term dithers the band edges. At the
                // centre on an even pixel, light = 0.59; with a 6-step ramp that gives int(3.54) =
                // step 3.
                const double light =
                    0.65 - 0.45 * dx - 0.45 * dy - 0.25 * d2 + (((x + y) & 1) ? 0.06 : -0.06);
                // The clamp is needed because light leaves the range 0 to 1. At dx = dy = -0.7 it
                // is about 1.04 ± 0.06, so int(light × 6) = 6, which is clamped to step 5.
                return int(r[std::size_t(std::clamp(int(light * r.size()), 0, int(r.size()) - 1))]);
            });
}

// Vertical gradient with a 2 × 2 ordered dither between the ramp's steps.
void gradient(TCanvas& c, int x, int y, int w, int h, const TRamp& r)
{
    // These are the 2 × 2 Bayer thresholds. The fraction of t is compared with the threshold for
    // the pixel's x and y parity.
    static constexpr double bayer[2][2] = {{0.125, 0.625}, {0.875, 0.375}};
    c.Paint(x, y, w, h, [&](int i, int j) {
        // t maps the first row to step 0 and the last row to step size - 1. max(1, h - 1) avoids a
        // division by zero when h = 1. For example, with h = 90 and 6 steps, row 45 gives t = 45 /
        // 89 × 5 ≈ 2.53, so the base is step 2.
        const double t = double(j - y) / std::max(1, h - 1) * (r.size() - 1);
        const int base = int(t);
        // Continuing that example, the fraction 0.53 beats the thresholds 0.125 and 0.375 but not
        // 0.625 or 0.875. So two of the four cells in each 2 × 2 block take step 3 and the other
        // two take step 2.
        const int pick = (t - base) > bayer[j & 1][i & 1] ? base + 1 : base;
        return int(r[std::size_t(std::min(pick, int(r.size()) - 1))]);
    });
}

// Draws one column per canvas x, filled from baseY - h down to baseY - 1. freq stretches the ridge
// line, and seed shifts both sines and the noise.
void mountains(TCanvas& c, int baseY, int height, double freq, int seed, std::uint8_t fill,
               std::uint8_t light)
{
    for (int x = 0; x < c.Width(); ++x) {
        // From the sines alone, h stays between 0.1 and 1.0 of height (0.55 ± 0.3 ± 0.15); the
        // noise term only nudges it.
        const double h = height * (0.55 + 0.3 * std::sin(x * freq + seed) +
                                   0.15 * std::sin(x * freq * 2.7 + seed * 3) +
                                   0.1 * (SmoothNoise(x, 0, 8, seed) - 0.5));
        for (int y = baseY - int(h); y < baseY; ++y) {
            // slope compares only the main sine at x and x + 1, ignoring the second sine and the
            // noise. Where it is falling, the top 6 rows of the column take the light colour, so
            // only one face of each ridge is lit.
            const double slope = std::sin(x * freq + seed) - std::sin((x + 1) * freq + seed);
            c.Set(x, y, slope > 0 && y < baseY - int(h) + 6 ? light : fill);
        }
    }
}

void tree(TCanvas& c, int x, int baseY, int h, std::uint8_t dark, std::uint8_t mid,
          std::uint8_t trunk)
{
    // The trunk is 3 pixels wide, centred on x, and covers the bottom third of h. It is drawn
    // first, so the crown covers its top.
    c.FillRect(x - 1, baseY - h / 3, 3, h / 3, trunk);
    // The crown spans three quarters of h from the top, and its half-width w grows by about 5/16
    // pixel per row. For h = 40, rows 0 to 29 widen from 1 pixel to 2 × 10 + 1 = 21 pixels. Every
    // fourth row uses mid, which gives the crown bands.
    for (int i = 0; i < h - h / 4; ++i) {
        const int w = (i * 5) / 8 / 2 + 1;
        c.FillRect(x - w, baseY - h + i, 2 * w + 1, 1, i % 4 == 0 ? mid : dark);
    }
}

void sparkle(TCanvas& c, int x, int y, int r, std::uint8_t v)
{
    // Draws a plus sign with arms of length r; with r = 1 that is 5 pixels, and the centre is set
    // twice.
    for (int i = -r; i <= r; ++i)
        c.Set(x + i, y, v), c.Set(x, y + i, v);
}

} // namespace

// --- System graphics ---------------------------------------------------------------------------
// Layout: (0,0) 32 × 32 window background; (32,0) 32 × 32 window frame with 8-pixel corners;
// (64,0) 32 × 32 selection cursor; (96,0) 16 × 8 up and (96,8) 16 × 8 down arrows; (112,0)
// 16 × 16 text shadow colour; (128,0) 32 × 16 two frames of the "more text" mark; (0,32)
// 160 × 16 gauge bar pieces; (0,48) and (0,64) twenty 16 × 16 text colours (the colour of
// text colour i sits at (16 × (i mod 10), 56 + 16 × (i div 10))). 160 × 80 is the only size the
// material manager accepts for this folder.
namespace {

void systemGraphic(const std::filesystem::path& file, TRgb top, TRgb bottom, TRgb frame)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(160, 80, pal);
    // The window background is a 6-step gradient from top to bottom. The frame ramp f runs from
    // half to 1.3 times the frame colour.
    gradient(c, 0, 0, 32, 32, pal.Ramp(top, bottom, 6));
    const TRamp f = pal.Ramp(ShadeRgb(frame, 0.5), ShadeRgb(frame, 1.3), 4);
    const std::uint8_t ink = c.Idx(kInk);
    // Frame: a bevelled border with corner studs.
    c.FrameRect(32, 0, 32, 32, ink);
    // Three rings inside the ink edge step from f[3] on the outside to f[1] on the inside, giving
    // the bevel.
    c.FrameRect(33, 1, 30, 30, f[3]);
    c.FrameRect(34, 2, 28, 28, f[2]);
    c.FrameRect(35, 3, 26, 26, f[1]);
    // The studs sit at x 33 and 59 and y 1 and 27, so each 4 × 4 stud covers the inner rings at
    // one corner of the 32-pixel cell. Each stud gets one white highlight pixel at offset (1, 1).
    for (int cx : {33, 59})
        for (int cy : {1, 27})
            c.FillRect(cx, cy, 4, 4, f[3]), c.Set(cx + 1, cy + 1, c.Idx({255, 255, 255}));
    // Cursor: a bright rounded frame.
    const std::uint8_t cur = c.Idx({250, 250, 210}), curD = c.Idx({200, 180, 120});
    c.FrameRect(64, 0, 32, 32, curD);
    c.FrameRect(65, 1, 30, 30, cur);
    // The cursor interior is the window's top colour scaled by 1.8 through ShadeRgb.
    c.FillRect(66, 2, 28, 28, c.Idx(ShadeRgb(top, 1.8)));
    // Arrows.
    for (int i = 0; i < 4; ++i) {
        // Rows 2 to 5 widen from 1 to 13 pixels around x 104, so the first arrow points up. Rows
        // 13 down to 10 widen the same way, so the second arrow points down; for i = 3 both rows
        // span x 98 to 110.
        c.FillRect(104 - i * 2, 2 + i, 1 + i * 4, 1, f[3]);
        c.FillRect(104 - i * 2, 13 - i, 1 + i * 4, 1, f[3]);
    }
    c.FillRect(112, 0, 16, 16, c.Idx({16, 16, 24}));
    // Each frame holds a 4-row triangle pointing down, with widths 8, 6, 4 and 2. The second frame
    // is drawn 2 pixels lower, so the mark bobs when the frames alternate.
    for (int frameNo = 0; frameNo < 2; ++frameNo)
        for (int i = 0; i < 4; ++i)
            c.FillRect(128 + 16 * frameNo + 4 + i, 4 + i + frameNo * 2, 8 - 2 * i, 1, cur);
    // Gauges: empty, HP, MP, time.
    const TRgb gauges[4] = {{40, 40, 50}, {80, 220, 90}, {90, 150, 250}, {240, 200, 70}};
    // Each gauge is 40 pixels wide, so the four fill the 160-pixel width. Three shades are used:
    // r[2] for rows 0 to 4, r[1] for rows 5 to 10 and r[0] for rows 11 to 15.
    for (int g = 0; g < 4; ++g) {
        const TRamp r = pal.Ramp(ShadeRgb(gauges[g], 0.6), gauges[g], 3);
        for (int y = 0; y < 16; ++y)
            c.FillRect(40 * g, 32 + y, 40, 1, r[std::size_t(y < 5 ? 2 : (y < 11 ? 1 : 0))]);
    }
    // Text colours.
    const TRgb text[20] = {{255, 255, 255}, {140, 180, 255}, {255, 130, 110}, {140, 240, 140},
                           {255, 230, 110}, {200, 200, 200}, {255, 170, 220}, {150, 240, 240},
                           {255, 180, 90},  {190, 150, 255}, {120, 120, 120}, {90, 120, 220},
                           {200, 60, 60},   {60, 170, 80},   {210, 170, 40},  {160, 110, 70},
                           {220, 90, 160},  {60, 160, 170},  {220, 120, 30},  {120, 80, 200}};
    // Each cell is filled with the colour, and its bottom 4 rows are redrawn at 75% shade. For
    // example, i = 13 gives the cell at x 48, y 64.
    for (int i = 0; i < 20; ++i) {
        const int x = 16 * (i % 10), y = 48 + 16 * (i / 10);
        c.FillRect(x, y, 16, 16, c.Idx(text[i]));
        c.FillRect(x, y + 12, 16, 4, c.Idx(ShadeRgb(text[i], 0.75)));
    }
    c.Save(file);
}

} // namespace

void MakeSystemGraphic(const std::filesystem::path& file)
{
    // Daytime set: a blue window with a gold frame.
    systemGraphic(file, {46, 70, 150}, {14, 20, 60}, {190, 170, 120});
}

void MakeNightSystemGraphic(const std::filesystem::path& file)
{
    // Night set: a purple window with a pale frame.
    systemGraphic(file, {60, 40, 80}, {12, 8, 20}, {170, 170, 190});
}

// --- Title and game over -----------------------------------------------------------------------

void MakeTitle(const std::filesystem::path& file)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(320, 240, pal);
    // The sky reaches the near hills: where they are low, nothing else covers the gap.
    gradient(c, 0, 0, 320, 165, pal.Ramp({30, 30, 90}, {250, 170, 110}, 8));
    // A low sun behind far mountains.
    c.FillEllipse(220, 128, 26, 26, c.Idx({255, 226, 150}));
    c.FillEllipse(220, 128, 20, 20, c.Idx({255, 244, 200}));
    mountains(c, 150, 60, 0.035, 2, c.Idx({110, 90, 140}), c.Idx({150, 120, 170}));
    // The near range sits 15 rows lower and is drawn after the far one, so it covers it. The
    // ground gradient then begins at y 165, where the sky gradient ends.
    mountains(c, 165, 45, 0.05, 7, c.Idx({70, 60, 100}), c.Idx({100, 80, 130}));
    gradient(c, 0, 165, 320, 75, pal.Ramp({50, 80, 60}, {20, 36, 30}, 4));
    // A castle on the hill.
    const std::uint8_t wall = c.Idx({40, 34, 60}), win = c.Idx({255, 210, 120});
    // The hill ellipse spans y 153 to 197 under the castle.
    c.FillEllipse(90, 175, 70, 22, c.Idx({36, 56, 44}));
    c.FillRect(60, 118, 60, 45, wall);
    // The middle tower (tx = 78) is raised by 14 pixels: its top is at 86 and its height is 77, so
    // it still ends at y 163 like the others (100 + 63). Each roof is 9 rows narrowing from 18 to
    // 2 pixels, one pixel wider than the tower on each side. The middle tower's window rises only
    // 8 pixels.
    for (int tx : {52, 78, 112}) {
        c.FillRect(tx, 100 + (tx == 78 ? -14 : 0), 16, 63 - (tx == 78 ? -14 : 0), wall);
        for (int i = 0; i < 9; ++i)
            c.FillRect(tx - 1 + i, 92 + (tx == 78 ? -14 : 0) + i, 18 - 2 * i, 1, wall);
        c.FillRect(tx + 6, 112 + (tx == 78 ? -8 : 0), 3, 5, win);
    }
    // Five 5 × 4 merlons sit along the wall top at y 114.
    for (int i = 0; i < 5; ++i)
        c.FillRect(66 + i * 10, 114, 5, 4, wall);
    c.FillRect(84, 142, 10, 21, c.Idx({20, 16, 30}));
    // Draws 14 trees spaced 12 pixels apart from x 150. Hash3 with seed 3 adds an x jitter of 0 to
    // 5, a base between 190 and 209 and a height between 20 and 31.
    for (int i = 0; i < 14; ++i)
        tree(c, 150 + i * 12 + int(Hash3(i, 0, 3) % 6), 190 + int(Hash3(i, 1, 3) % 20),
             20 + int(Hash3(i, 2, 3) % 12), c.Idx({20, 40, 30}), c.Idx({40, 70, 50}),
             c.Idx({30, 20, 20}));
    for (int i = 0; i < 40; ++i)
        c.Set(int(Hash3(i, 0, 9) % 320), int(Hash3(i, 1, 9) % 60), c.Idx({255, 255, 230}));
    // An emblem: a sword over a banner.
    const std::uint8_t banner = c.Idx({140, 30, 40}), bannerL = c.Idx({190, 60, 60}),
                       gold = c.Idx({240, 200, 80});
    c.FillRect(90, 24, 140, 26, banner);
    c.FillRect(90, 24, 140, 3, bannerL);
    // Tapered ends, 13 rows from y 26: the left end keeps its right edge at x 89 while its left
    // edge moves from 80 to 86. The right end starts at x 230 and its right edge shrinks from 239
    // to 233.
    for (int i = 0; i < 13; ++i)
        c.FillRect(80 + i / 2, 26 + i, 10 - i / 2, 1, banner),
            c.FillRect(230, 26 + i, 10 - i / 2, 1, banner);
    c.FrameRect(92, 28, 136, 18, gold);
    // The blade runs from y 14 to 65 across the banner; the guard sits at y 50 and the grip fills
    // y 53 to 62.
    c.FillRect(158, 14, 4, 52, c.Idx({220, 226, 240}));
    c.FillRect(150, 50, 20, 3, gold);
    c.FillRect(158, 53, 4, 10, c.Idx({110, 70, 40}));
    c.Save(file);
}

void MakeGameOver(const std::filesystem::path& file)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(320, 240, pal);
    gradient(c, 0, 0, 320, 240, pal.Ramp({10, 4, 8}, {90, 20, 24}, 7));
    // A sword left in the ground on a barren hill.
    c.FillEllipse(160, 250, 190, 60, c.Idx({24, 14, 14}));
    const std::uint8_t steel = c.Idx({150, 150, 170}), steelL = c.Idx({210, 210, 230});
    // The blade, 6 pixels wide with a 2-pixel highlight on its left, runs from y 120 to 195, so
    // its tip sinks 6 rows into the hill.
    c.FillRect(157, 120, 6, 76, steel), c.FillRect(157, 120, 2, 76, steelL);
    c.FillRect(146, 114, 28, 5, c.Idx({120, 90, 50}));
    c.FillRect(158, 96, 4, 18, c.Idx({80, 50, 30}));
    c.FillEllipse(160, 94, 4, 4, c.Idx({200, 40, 50}));
    const std::string text = "FIN DEL JUEGO";
    // w is the text width at scale 3, used to centre it on x 160. The dark copy is drawn first, 2
    // pixels right and down, so the light text covers it and leaves it showing as a shadow.
    const int w = TextWidth5x7(text, 3);
    DrawText5x7(c, 160 - w / 2 + 2, 44, text, c.Idx({40, 0, 0}), 3);
    DrawText5x7(c, 160 - w / 2, 42, text, c.Idx({240, 220, 210}), 3);
    c.Save(file);
}

// --- Monsters --------------------------------------------------------------------------------

void MakeMonster(const std::filesystem::path& file, int kind)
{
    TPaletteBuilder pal({0, 0, 0});
    // kind indexes sizes before the switch, so it must be 0 to 5. Kind 5 reaches the default
    // branch and gets the 160 × 128 dragon canvas.
    static constexpr int sizes[6][2] = {{64, 56},  {96, 64}, {64, 80},
                                        {96, 112}, {80, 96}, {160, 128}};
    TCanvas c(sizes[kind][0], sizes[kind][1], pal);
    const std::uint8_t white = c.Idx({250, 250, 250}), ink = c.Idx(kInk),
                       red = c.Idx({230, 50, 40});
    // Each eye is a white disc of radius r with a pupil shifted 0.3r right and 0.2r down, so both
    // eyes look to the lower right.
    auto eyes = [&](double x1, double x2, double y, double r) {
        c.FillEllipse(x1, y, r, r, white), c.FillEllipse(x2, y, r, r, white);
        c.FillEllipse(x1 + r * 0.3, y + r * 0.2, r * 0.5, r * 0.6, ink),
            c.FillEllipse(x2 + r * 0.3, y + r * 0.2, r * 0.5, r * 0.6, ink);
    };
    switch (kind) {
    case 0: { // a slime
        const TRamp g = pal.Ramp({30, 100, 50}, {170, 250, 170}, 6);
        c.Paint(4, 8, 56, 46, [&](int x, int y) {
            const double dx = (x + 0.5 - 32) / 27.0, dy = (y + 0.5 - 40) / 16.0;
            // Above y 40 the dome uses a taller ellipse, with horizontal radius 27 (729 = 27²) and
            // vertical radius 30. Below y 40 it uses radius 16, which gives a squat base.
            const double top = (y + 0.5 - 40) < 0 ? (x + 0.5 - 32) * (x + 0.5 - 32) / 729.0 +
                                                        std::pow((y + 0.5 - 40) / 30.0, 2)
                                                  : dx * dx + dy * dy;
            if (top > 1)
                return -1;
            // Brightness drops from left to right and from y 10 down over 44 rows, and int(light ×
            // 6) is clamped to the 6 ramp steps.
            const double light = 0.7 - 0.4 * dx - 0.5 * (y - 10) / 44.0;
            return int(g[std::size_t(std::clamp(int(light * 6), 0, 5))]);
        });
        c.FillEllipse(22, 22, 4, 3, white);
        eyes(24, 40, 36, 4);
        c.FillRect(28, 46, 8, 2, ink);
        break;
    }
    case 1: { // a bat
        const TRamp p = pal.Ramp({50, 30, 70}, {170, 130, 200}, 5);
        for (int side : {-1, 1})
            c.Paint(0, 0, 96, 64, [&](int x, int y) {
                // side mirrors the wing lambda, so dx is the distance outward from the body centre
                // at x 48 on either side. Wings exist only 10 to 46 pixels out.
                const double dx = (x + 0.5 - 48) * side;
                if (dx < 10 || dx > 46)
                    return -1;
                // The top edge drops 0.3 pixel per pixel outward. The bottom edge, 40 - 6|sin|,
                // has three scallops across the 36-pixel span, and the top 3 rows of the wing use
                // the lighter p[3].
                const double top = 14 + (dx - 10) * 0.3,
                             bottom = 40 - 6 * std::abs(std::sin((dx - 10) / 36.0 * 3 * kPi));
                if (y < top || y > bottom)
                    return -1;
                return int(p[std::size_t(y < top + 3 ? 3 : 1)]);
            });
        blob(c, 48, 32, 14, 15, p);
        c.FillRect(38, 12, 5, 10, p[2]), c.FillRect(53, 12, 5, 10, p[2]);
        c.FillEllipse(42, 30, 3, 3, red), c.FillEllipse(54, 30, 3, 3, red);
        c.FillRect(44, 40, 2, 3, white), c.FillRect(50, 40, 2, 3, white);
        break;
    }
    case 2: { // a walking mushroom
        const TRamp cap = pal.Ramp({120, 20, 30}, {250, 110, 100}, 5),
                    stem = pal.Ramp({170, 150, 120}, {250, 240, 220}, 4);
        // The stem and its feet are drawn first, and the cap then covers the top of the stem.
        blob(c, 32, 56, 14, 18, stem);
        c.FillRect(20, 72, 10, 6, stem[1]), c.FillRect(36, 72, 10, 6, stem[1]);
        c.Paint(2, 6, 60, 40, [&](int x, int y) {
            // The cap is the ellipse centred at (32, 40) with radii 30 and 32, cut off below y 40,
            // so only its dome remains.
            const double dx = (x + 0.5 - 32) / 30.0, dy = (y + 0.5 - 40) / 32.0;
            if (dx * dx + dy * dy > 1 || y > 40)
                return -1;
            return int(cap[std::size_t(
                std::clamp(int((0.8 - 0.5 * dx - 0.4 * (y - 8) / 32.0) * 5), 0, 4))]);
        });
        for (auto [x, y] : {std::pair{18, 22}, {34, 14}, {46, 28}, {26, 34}})
            c.FillEllipse(x, y, 4, 3, white);
        eyes(26, 38, 54, 3.5);
        break;
    }
    case 3: { // a stone golem
        const TRamp r = pal.Ramp({50, 50, 60}, {200, 196, 186}, 6);
        // Torso, head, arms and legs are blobs from one ramp, and each later blob covers the
        // earlier ones where they overlap. The two lines use the darkest step, r[0], for cracks.
        blob(c, 48, 62, 30, 30, r);
        blob(c, 48, 26, 16, 14, r);
        blob(c, 16, 62, 12, 22, r), blob(c, 80, 62, 12, 22, r);
        blob(c, 34, 98, 12, 12, r), blob(c, 62, 98, 12, 12, r);
        c.FillEllipse(42, 26, 3, 2, c.Idx({120, 240, 255})),
            c.FillEllipse(55, 26, 3, 2, c.Idx({120, 240, 255}));
        c.Line(30, 50, 44, 70, r[0]), c.Line(60, 46, 54, 80, r[0]);
        break;
    }
    case 4: { // a spectre
        const TRamp g = pal.Ramp({70, 80, 130}, {230, 240, 255}, 6);
        c.Paint(0, 0, 80, 96, [&](int x, int y) {
            const double dx = (x + 0.5 - 40) / 30.0;
            // The hem waves between y 78 and 90, following a sine that repeats about every 12.6
            // pixels.
            const double hem = 84 + 6 * std::sin(x * 0.5);
            if (y > hem)
                return -1;
            // Above y 40 the head is an ellipse 30 wide and 34 tall (900 = 30²). Below it, dx² is
            // multiplied by a factor below 1, so the robe widens downwards: at y 84 the factor is
            // 0.686, allowing |dx| ≤ 1.21, or about 36 pixels each side.
            const double top =
                y < 40 ? ((x + 0.5 - 40) * (x + 0.5 - 40) / 900.0 + std::pow((y - 40) / 34.0, 2))
                       : dx * dx * (1.0 - (y - 40) / 140.0);
            if (top > 1)
                return -1;
            const double light = 0.8 - 0.4 * dx - (y / 96.0) * 0.5 + (((x ^ y) & 1) ? 0.05 : 0);
            return int(g[std::size_t(std::clamp(int(light * 6), 0, 5))]);
        });
        c.FillEllipse(30, 34, 5, 7, ink), c.FillEllipse(50, 34, 5, 7, ink);
        c.FillEllipse(40, 54, 6, 8, ink);
        break;
    }
    default: { // a dragon
        const TRamp s = pal.Ramp({30, 70, 40}, {160, 220, 110}, 6),
                    belly = pal.Ramp({180, 150, 80}, {250, 230, 160}, 4);
        const TRamp wing = pal.Ramp({60, 40, 60}, {170, 110, 140}, 4);
        // The wings are five vanes fanning around (96, 60), each 0.18 rad wide, starting at -0.2 +
        // 0.22i, so 0.04 rad gaps separate them. dy is flipped, so the angles grow upwards on
        // screen. Vane radii run from 10 out to 70 - 4i, and the colours cycle through wing[1] to
        // wing[3].
        for (int i = 0; i < 5; ++i) {
            const double a = -0.2 + i * 0.22;
            c.Paint(0, 0, 160, 128, [&](int x, int y) {
                const double dx = x - 96.0, dy = 60.0 - y;
                const double ang = std::atan2(dy, dx), r = std::hypot(dx, dy);
                return (ang > a && ang < a + 0.18 && r < 70 - i * 4 && r > 10)
                           ? int(wing[std::size_t(1 + (i % 3))])
                           : -1;
            });
        }
        c.Paint(100, 80, 60, 40, [&](int x, int y) { // tail
            // The tail's half-thickness narrows from 9 at its root (t = 0) to 1 at its tip. Its
            // centre line follows one sine hump, reaching y 114 halfway along.
            const double t = (x - 100) / 60.0, cy = 100 + 14 * std::sin(t * kPi);
            return std::abs(y - cy) < 8 * (1 - t) + 1 ? int(s[2]) : -1;
        });
        blob(c, 90, 84, 36, 30, s);
        blob(c, 86, 94, 20, 16, belly);
        // The neck is a 17-pixel diagonal band from x 52 at y 30 to x 82 at y 80. It is drawn
        // after the body and before the head, so the head covers its upper end.
        c.Paint(40, 30, 50, 50, [&](int x, int y) { // neck
            const double t = (y - 30) / 50.0, cx = 52 + t * 30;
            return std::abs(x - cx) < 9 ? int(s[3]) : -1;
        });
        blob(c, 46, 30, 20, 14, s);
        c.FillRect(22, 30, 14, 4, s[1]);
        c.Line(40, 18, 32, 4, belly[2]), c.Line(52, 17, 50, 2, belly[2]);
        c.FillEllipse(42, 26, 3, 3, c.Idx({255, 220, 60}));
        blob(c, 66, 110, 10, 10, s), blob(c, 110, 110, 10, 10, s);
    }
    }
    // This runs last, over the whole canvas, so it acts on the finished monster and not on single
    // parts.
    c.Outline(0, 0, c.Width(), c.Height(), ink);
    c.Save(file);
}

// --- Backdrops and panoramas -------------------------------------------------------------------

void MakeBackdrop(const std::filesystem::path& file, int kind)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(320, 160, pal);
    // Kinds 0 to 3 choose a scene; any other value draws the snowfield.
    switch (kind) {
    case 0: // grassland
        gradient(c, 0, 0, 320, 90, pal.Ramp({80, 140, 230}, {200, 230, 250}, 6));
        mountains(c, 90, 40, 0.03, 1, c.Idx({120, 150, 180}), c.Idx({170, 190, 210}));
        gradient(c, 0, 90, 320, 70, pal.Ramp({110, 180, 80}, {50, 120, 50}, 5));
        // Draws 80 grass marks, each 1 × 2, at any x and at y 92 to 157.
        for (int i = 0; i < 80; ++i)
            c.FillRect(int(Hash3(i, 0, 4) % 320), 92 + int(Hash3(i, 1, 4) % 66), 1, 2,
                       c.Idx({40, 100, 40}));
        break;
    case 1: // forest
        gradient(c, 0, 0, 320, 110, pal.Ramp({70, 120, 110}, {160, 200, 170}, 5));
        // A back row of 30 trees about 11 pixels apart stands on y 108. A front row of 14 larger,
        // darker trees stands on y 126. The ground band from y 120 is painted after both rows, so
        // it covers the bottom 6 rows of the front trees.
        for (int i = 0; i < 30; ++i)
            tree(c, i * 11 + int(Hash3(i, 0, 5) % 8), 108, 50 + int(Hash3(i, 1, 5) % 30),
                 c.Idx({40, 80, 60}), c.Idx({60, 110, 80}), c.Idx({50, 40, 30}));
        for (int i = 0; i < 14; ++i)
            tree(c, i * 24 + int(Hash3(i, 2, 5) % 10), 126, 80 + int(Hash3(i, 3, 5) % 30),
                 c.Idx({16, 44, 28}), c.Idx({30, 70, 40}), c.Idx({40, 28, 20}));
        gradient(c, 0, 120, 320, 40, pal.Ramp({60, 100, 40}, {30, 60, 26}, 4));
        break;
    case 2: // cave
        gradient(c, 0, 0, 320, 160, pal.Ramp({20, 16, 24}, {70, 60, 66}, 6));
        for (int x = 0; x < 320; ++x) {
            // Each column gets a ceiling depth from a sine plus noise. Every 37 columns, a
            // 6-column stalactite hangs below the ceiling with lengths 6, 14, 22, 30, 22 and 14,
            // pointed at the fourth column.
            const int top = int(20 + 14 * std::sin(x * 0.07) + 10 * SmoothNoise(x, 0, 6, 3));
            c.FillRect(x, 0, 1, top, c.Idx({14, 10, 16}));
            const int stal = (x % 37 < 6) ? int(30 - std::abs(x % 37 - 3) * 8) : 0;
            if (stal > 0)
                c.FillRect(x, top, 1, stal, c.Idx({40, 34, 44}));
        }
        gradient(c, 0, 118, 320, 42, pal.Ramp({60, 52, 50}, {34, 28, 30}, 4));
        // Crystal glints are 1-radius sparkles kept between x 10 and 309.
        for (int i = 0; i < 6; ++i)
            sparkle(c, int(Hash3(i, 0, 6) % 300) + 10, 40 + int(Hash3(i, 1, 6) % 60), 1,
                    c.Idx({120, 220, 255}));
        break;
    case 3: // beach
        gradient(c, 0, 0, 320, 70, pal.Ramp({60, 140, 230}, {190, 230, 250}, 6));
        gradient(c, 0, 70, 320, 40, pal.Ramp({40, 120, 200}, {90, 180, 220}, 4));
        // Surf streaks are 8 pixels long with x at most 309, so they end at x 316, inside the
        // 320-pixel canvas. They lie on the sea band, y 70 to 109, and the sand begins at y 110.
        for (int i = 0; i < 40; ++i)
            c.FillRect(int(Hash3(i, 0, 7) % 310), 72 + int(Hash3(i, 1, 7) % 36), 8, 1,
                       c.Idx({200, 240, 255}));
        gradient(c, 0, 110, 320, 50, pal.Ramp({240, 220, 160}, {200, 170, 110}, 4));
        break;
    default: // snowfield
        gradient(c, 0, 0, 320, 100, pal.Ramp({150, 170, 210}, {230, 236, 250}, 6));
        mountains(c, 100, 50, 0.04, 5, c.Idx({200, 210, 235}), c.Idx({250, 252, 255}));
        gradient(c, 0, 100, 320, 60, pal.Ramp({245, 248, 255}, {190, 200, 225}, 4));
        // Snowflakes are drawn last, so they can land anywhere, including on the mountains.
        for (int i = 0; i < 60; ++i)
            c.Set(int(Hash3(i, 0, 8) % 320), int(Hash3(i, 1, 8) % 160), c.Idx({255, 255, 255}));
    }
    c.Save(file);
}

void MakePanorama(const std::filesystem::path& file, int kind)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(320, 240, pal);
    // Kind 0 is a day sky with clouds; any other value gives a starry night with a crescent moon.
    if (kind == 0) {
        gradient(c, 0, 0, 320, 240, pal.Ramp({70, 130, 220}, {200, 230, 255}, 8));
        const std::uint8_t cloud = c.Idx({250, 250, 255}), shade = c.Idx({210, 220, 240});
        for (int i = 0; i < 9; ++i) {
            const double x = Hash3(i, 0, 1) % 320, y = 20 + Hash3(i, 1, 1) % 180;
            // Each cloud is five puffs 9 pixels apart, with every other puff 3 pixels lower. The
            // shade layer is drawn first, 2 pixels lower and 1 pixel larger, so it shows only as
            // an underside.
            for (int j = 0; j < 5; ++j)
                c.FillEllipse(x + j * 9 - 18, y + (j % 2) * 3 + 2, 10, 6, shade);
            for (int j = 0; j < 5; ++j)
                c.FillEllipse(x + j * 9 - 18, y + (j % 2) * 3, 9, 5, cloud);
        }
    } else {
        gradient(c, 0, 0, 320, 240, pal.Ramp({4, 6, 24}, {30, 30, 80}, 6));
        // Draws 160 stars; when Hash3(i, 2, 2) % 3 is nonzero a star is dim, and when it is 0 the
        // star is white.
        for (int i = 0; i < 160; ++i)
            c.Set(int(Hash3(i, 0, 2) % 320), int(Hash3(i, 1, 2) % 240),
                  c.Idx(Hash3(i, 2, 2) % 3 ? TRgb{200, 200, 230} : TRgb{255, 255, 255}));
        c.FillEllipse(250, 50, 18, 18, c.Idx({250, 246, 220}));
        // A dark disc, offset by (7, -5), covers most of the bright disc and leaves a crescent.
        c.FillEllipse(257, 45, 15, 15, c.Idx({10, 12, 40}));
    }
    c.Save(file);
}

void MakePicture(const std::filesystem::path& file, int kind)
{
    TPaletteBuilder pal({0, 0, 0});
    if (kind == 0) {
        TCanvas c(240, 160, pal);
        const TRamp paper = pal.Ramp({190, 160, 110}, {240, 220, 170}, 4);
        c.Paint(0, 0, 240, 160, [&](int x, int y) {
            return int(paper[std::size_t(1 + int(SmoothNoise(x, y, 16, 3) * 3))]);
        });
        const std::uint8_t ink = c.Idx({90, 60, 40}), sea = c.Idx({150, 170, 170});
        // Low noise becomes sea; the narrow band from 0.45 to 0.47 becomes the ink coastline;
        // anything higher returns -1 and keeps the paper as land.
        c.Paint(8, 8, 224, 144, [&](int x, int y) {
            const double land = SmoothNoise(x, y, 28, 9) * 0.7 + SmoothNoise(x, y, 9, 10) * 0.3;
            if (land < 0.45)
                return int(sea);
            if (land < 0.47)
                return int(ink);
            return -1;
        });
        c.FrameRect(4, 4, 232, 152, ink);
        c.FrameRect(6, 6, 228, 148, ink);
        for (int i = 0; i < 4; ++i)
            c.FillEllipse(60 + i * 40, 60 + (i % 2) * 30, 2, 2, c.Idx({180, 40, 40}));
        c.Line(200, 120, 220, 140, ink), c.Line(220, 120, 200, 140, ink);
        c.Save(file);
    } else {
        TCanvas c(160, 120, pal);
        c.FillRect(0, 0, 160, 120, c.Idx({245, 238, 214}));
        // Ruled lines are drawn every 10 pixels from y 20 to 90. The last one is 60 pixels shorter
        // and ends at x 84, like the final line of a letter.
        for (int y = 20; y < 100; y += 10)
            c.Line(16, y, 144 - (y == 90 ? 60 : 0), y, c.Idx({150, 140, 130}));
        c.FillEllipse(130, 104, 8, 8, c.Idx({180, 30, 40}));
        c.FrameRect(0, 0, 160, 120, c.Idx({170, 150, 110}));
        c.Save(file);
    }
}

// --- Battle animation sheets: 25 patterns of 96 × 96, five to a row ---------------------------

void MakeBattleSheet(const std::filesystem::path& file, int kind)
{
    TPaletteBuilder pal({0, 0, 0});
    TCanvas c(480, 480, pal);
    // kind indexes hues, so it must be 0 to 3, and only kind 3 reaches the default branch of the
    // switch below.
    static const TRgb hues[4][2] = {{{200, 200, 220}, {255, 255, 255}},
                                    {{200, 40, 20}, {255, 240, 120}},
                                    {{40, 110, 220}, {230, 250, 255}},
                                    {{230, 190, 60}, {255, 255, 230}}};
    const TRamp r = pal.Ramp(hues[kind][0], hues[kind][1], 6);
    for (int n = 0; n < 25; ++n) {
        // Pattern n fills cell (n mod 5, n div 5), so n = 7 starts at (192, 96). t runs from 0 at
        // the first cell to 1 at the last.
        const int ox = 96 * (n % 5), oy = 96 * (n / 5);
        const double t = n / 24.0;
        c.Paint(ox, oy, 96, 96, [&](int x, int y) {
            const double dx = x - ox - 48 + 0.5, dy = y - oy - 48 + 0.5;
            const double d = std::hypot(dx, dy), a = std::atan2(dy, dx);
            double v = -1;
            switch (kind) {
            case 0: { // slashes: an arc sweeping across, then sparks
                // The arc is a ring of radius 34 whose half-width grows from 3 to 6 by
                // mid-animation. sweep maps the angle to 0 to 1, and a window 0.4 wide trails the
                // head at t × 1.6, fading from 1 at the head. From t ≥ 0.875 (patterns 21 to 24)
                // the window lies beyond 1, so those cells are empty.
                const double arc = std::abs(d - 34) < 3 + 3 * std::sin(t * kPi) ? 1 : 0;
                const double sweep = (a + kPi) / (2 * kPi);
                if (arc && sweep < t * 1.6 && sweep > t * 1.6 - 0.4)
                    v = 1 - (t * 1.6 - sweep) * 2.5;
                break;
            }
            case 1: { // fire: tongues of flame rising from the target, swelling then dying down
                const double strength = std::sin(t * kPi);
                // h is the height fraction measured upwards from row 84 of the cell. The flame
                // height runs from 24 in the first and last patterns to 80 at n = 12.
                const double height = 24 + 56 * strength, h = (84 - (y - oy)) / height;
                if (h < 0 || h > 1)
                    break;
                // Offsetting the noise by n × 7 moves the sway on each pattern. The flame's
                // half-width narrows upwards with (1 - h)^0.6 and ripples along x, and brightness
                // falls with distance from the axis and with height.
                const double sway = (SmoothNoise(x, y - oy + n * 7, 7, 31) - 0.5) * 14 * h;
                const double half = (8 + 26 * strength) * std::pow(1 - h, 0.6) *
                                    (0.75 + 0.25 * std::sin((x - ox) * 0.35 + n));
                const double off = std::abs(dx - sway);
                if (off < half)
                    v = 1.0 - off / half * 0.55 - h * 0.5;
                break;
            }
            case 2: { // ice: crystal spikes growing outwards
                // Spikes grow along the six directions where |sin 3a| < 0.35, that is near
                // multiples of π/3. Their length reaches 44 at t = 0.5 and then holds. The core
                // disc, of radius 8 + 10t, is set after the spikes, so its 0.9 overrides them.
                const double spikes = std::abs(std::cos(a * 3)) * (10 + 34 * std::min(1.0, t * 2));
                if (d < spikes && std::abs(std::sin(a * 3)) < 0.35)
                    v = 1 - d / (spikes + 1) + 0.2;
                if (d < 8 + 10 * t)
                    v = 0.9;
                break;
            }
            default: { // light: a widening ring with twinkling crosses on it
                // The ring widens from radius 8 to 48 and dims from 0.9 to 0.5. Six crosses ride
                // on it, turning 2 rad over the animation, with arms of 3 to 6 pixels that twinkle
                // through sin(t × 9 + k). The crosses are set after the ring, so their v = 1
                // overrides it.
                const double ring = 8 + 40 * t;
                if (std::abs(d - ring) < 2.0)
                    v = 0.9 - t * 0.4;
                for (int k = 0; k < 6; ++k) {
                    const double ang = k * kPi / 3 + t * 2;
                    const double sx = std::cos(ang) * ring, sy = std::sin(ang) * ring;
                    const double ax = std::abs(dx - sx), ay = std::abs(dy - sy);
                    const double arm = 3 + 3 * std::abs(std::sin(t * 9 + k));
                    if ((ax < 0.8 && ay < arm) || (ay < 0.8 && ax < arm))
                        v = 1;
                }
                break;
            }
            }
            // v ≤ 0 leaves the pixel unpainted. Otherwise int(v × 6) is clamped to the 6 ramp
            // steps, so v = 0.55 picks step 3.
            if (v <= 0)
                return -1;
            return int(r[std::size_t(std::clamp(int(v * 6), 0, 5))]);
        });
    }
    c.Save(file);
}
