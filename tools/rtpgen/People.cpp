/*
 * Draws people from a TPersonLook in two forms: 24 × 32 walking frames for a character set and 48
 * × 48 portraits for a face set. Both paths turn each look colour into dark, mid and light palette
 * indices. They then paint layers back to front on a scratch canvas that shares the target's
 * palette: cape or shoulders, legs or robe, torso, head, hair by style, then face details.
 * DrawPersonFrame draws the right-facing pose once, mirrors it for left and copies only nonzero
 * pixels. DrawFace fills every empty pixel with a dithered backdrop. Both outline the scratch
 * canvas before copying it out.
 */
#include "People.h"

#include <algorithm>
#include <cmath>

namespace {

// Dark rim colour passed to Outline on both scratch canvases; DrawFace also uses it for the upper
// eyelids.
constexpr TRgb kOutline{36, 26, 34};

// Three palette indices for one colour, used for the lit left side, the flat middle and the shaded
// right side of each part.
struct TShades {
    std::uint8_t Dark, Mid, Light;
};

// Resolves the base scaled by 0.72, the base itself and the base scaled by 1.18 through Idx on the
// given canvas, so the indices belong to that canvas's palette.
TShades shades(TCanvas& c, TRgb base)
{
    return {c.Idx(ShadeRgb(base, 0.72)), c.Idx(base), c.Idx(ShadeRgb(base, 1.18))};
}

// Vertical layout of a frame in pixels: head centre row and radii, first torso row, first leg row,
// and half the torso width around the centre column.
struct TBody {
    int HeadCy, HeadRx, HeadRy, BodyTop, LegTop, Half;
};

// A child's head sits lower (row 14) on a shorter, narrower body (half width 3). An elder's head
// drops one row. A broad build widens the torso by one pixel on each side. Adult, or any other
// value, takes the default row.
TBody bodyOf(const TPersonLook& l)
{
    switch (l.Build) {
    case TBuild::Child:
        return {14, 6, 6, 20, 26, 3};
    case TBuild::Elder:
        return {11, 6, 6, 17, 25, 4};
    case TBuild::Broad:
        return {10, 6, 6, 16, 25, 5};
    default:
        return {10, 6, 6, 16, 25, 4};
    }
}

// One frame facing down (2), up (0) or right (1); left frames are mirrored right ones.
void drawFrame(TCanvas& c, const TPersonLook& l, int dir, int pattern)
{
    const TBody b = bodyOf(l);
    const TShades skin = shades(c, l.Skin), hair = shades(c, l.Hair), top = shades(c, l.Top),
                  bottom = shades(c, l.Bottom), accent = shades(c, l.Accent);
    const std::uint8_t shoe = c.Idx(ShadeRgb(l.Bottom, 0.45)), eye = c.Idx(l.Eyes);
    // Maps the pattern to a stride offset: pattern 0 gives -1, 2 gives +1, and 1 (standing) or any
    // other value gives 0.
    const int step = pattern == 0 ? -1 : (pattern == 2 ? 1 : 0);
    // Centre column of the 24-pixel-wide frame; every part is placed relative to it.
    const int cx = 12;
    const bool side = dir == 1;
    // Cape behind the body.
    if (l.Cape) {
        const TShades cape = shades(c, l.Accent);
        if (dir == 0)
            c.FillRect(cx - b.Half - 1, b.BodyTop, 2 * b.Half + 2, 30 - b.BodyTop, cape.Mid);
        else if (dir == 2)
            c.FillRect(cx - b.Half - 1, b.BodyTop + 1, 2 * b.Half + 2, 27 - b.BodyTop, cape.Dark);
        else
            c.Paint(cx - b.Half - 2, b.BodyTop, 4, 30 - b.BodyTop, [&](int x, int y) {
                // Keeps a pixel when its column offset times 3 is below half its row offset plus
                // 4, so the wedge widens downward: on the top row offsets 0 and 1 pass (0 and 3 <
                // 4), and six rows lower offset 2 also passes (6 < 7). Returning -1 leaves the
                // pixel as it is.
                return (x - (cx - b.Half - 2)) * 3 < (y - b.BodyTop) / 2 + 4 ? cape.Dark : -1;
            });
    }
    // Legs or robe.
    if (l.Robe) {
        // The robe flares one pixel on each side every four rows. For an adult (half 4, torso top
        // 16) it reaches half 7 at row 30, spanning columns 5 to 18.
        for (int y = b.BodyTop + 2; y <= 30; ++y) {
            const int half = b.Half + (y - b.BodyTop) / 4;
            for (int x = cx - half; x < cx + half; ++x)
                c.Set(x, y,
                      x < cx - half + 2 ? top.Light : (x >= cx + half - 2 ? top.Dark : top.Mid));
        }
        // Only a stepping frame shows a shoe under the hem, on the side of the step.
        if (step != 0)
            c.FillRect(step < 0 ? cx - 3 : cx + 1, 30, 2, 1, shoe);
    } else if (!side) {
        // The lifted foot rises two pixels, so the step reads at map scale.
        const int lh = 30 - (step > 0 ? 2 : 0), rh = 30 - (step < 0 ? 2 : 0);
        // Left leg lit and right leg shaded. The lifted leg simply ends two rows higher, and each
        // shoe is a 2 × 2 block ending on its foot row.
        c.FillRect(cx - 3, b.LegTop, 2, lh - b.LegTop, bottom.Mid);
        c.FillRect(cx + 1, b.LegTop, 2, rh - b.LegTop, bottom.Dark);
        c.FillRect(cx - 3, lh - 1, 2, 2, shoe);
        c.FillRect(cx + 1, rh - 1, 2, 2, shoe);
    } else {
        // Sideways the legs scissor: a step of ±1 puts the front and back legs three columns
        // either side of the centre, while standing stacks both on column 12.
        const int front = cx + 3 * step, back = cx - 3 * step;
        c.FillRect(back - 1, b.LegTop, 2, 30 - b.LegTop, bottom.Dark);
        c.FillRect(front - 1, b.LegTop, 2, 30 - b.LegTop, bottom.Mid);
        // Shoes are three pixels wide and reach one column further right than the leg, toward the
        // facing side.
        c.FillRect(back - 1, 29, 3, 2, shoe);
        c.FillRect(front - 1, 29, 3, 2, shoe);
    }
    // Torso with a belt.
    const int half = side ? b.Half - 1 : b.Half;
    // Sideways the torso is one pixel narrower on each side. Its leftmost column is lit and its
    // rightmost column shaded.
    for (int y = b.BodyTop; y < b.LegTop; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            c.Set(x, y, x == cx - half ? top.Light : (x == cx + half - 1 ? top.Dark : top.Mid));
    // The belt takes the last torso row; a robe has none.
    if (!l.Robe)
        c.FillRect(cx - half, b.LegTop - 1, 2 * half, 1, accent.Mid);
    // Arms.
    if (!side) {
        // Facing up the swing is reversed relative to facing down. A positive swing lengthens the
        // screen-left sleeve by a pixel and drops its hand; a negative swing does the same on the
        // right.
        const int swing = dir == 2 ? step : -step;
        c.FillRect(cx - half - 2, b.BodyTop + 1, 2, 5 + std::max(0, swing), top.Mid);
        c.FillRect(cx - half - 2, b.BodyTop + 6 + std::max(0, swing), 2, 1, skin.Mid);
        c.FillRect(cx + half, b.BodyTop + 1, 2, 5 + std::max(0, -swing), top.Dark);
        c.FillRect(cx + half, b.BodyTop + 6 + std::max(0, -swing), 2, 1, skin.Dark);
    } else {
        // Sideways a single arm shifts with the step, and its hand moves one more pixel the same
        // way.
        const int ax = cx + step;
        c.FillRect(ax - 1, b.BodyTop + 1, 2, 5, top.Light);
        c.FillRect(ax - 1 + step, b.BodyTop + 6, 2, 1, skin.Mid);
    }
    // Staff in the leading hand.
    if (l.Staff) {
        // Sideways the staff stands in front of the body at column 16; otherwise it stands just
        // right of the right arm. It runs from four rows above the head centre down to row 30 and
        // is topped by an orb.
        const int sx = side ? cx + 4 : cx + half + 2;
        c.FillRect(sx, b.HeadCy - 4, 1, 30 - (b.HeadCy - 4), c.Idx({120, 80, 40}));
        c.FillEllipse(sx + 0.5, b.HeadCy - 5, 2, 2, accent.Light);
    }
    // Head.
    const double hx = cx + (side ? 1 : 0);
    // Sideways the head moves one column forward, so every later head and face offset follows hx.
    c.FillEllipse(hx, b.HeadCy, b.HeadRx, b.HeadRy, skin.Mid);
    // Scans a 14 × 14 box around the head and darkens only the head's own mid-skin pixels lying
    // beyond HeadRx - 2.5 right of centre; -1 keeps every other pixel.
    c.Paint(int(hx) - 7, b.HeadCy - 7, 14, 14, [&](int x, int y) {
        return c.Get(x, y) == skin.Mid && (x - hx) > b.HeadRx - 2.5 ? int(skin.Dark) : -1;
    });
    // Hair by style; the face shows only when facing down or sideways.
    const double hy = b.HeadCy;
    // Paints an ellipse 0.8 px larger than the head. 'below' is the lowest row offset from the
    // centre that hair reaches in front. From behind, a cutoff of 99 covers the whole ellipse.
    // Sideways, the back half is covered fully, the front stops two rows higher and a box before
    // the face stays open.
    auto hairCap = [&](double below) {
        c.Paint(int(hx) - 8, int(hy) - 8, 16, 16, [&](int x, int y) {
            const double dx = (x + 0.5 - hx) / (b.HeadRx + 0.8),
                         dy = (y + 0.5 - hy) / (b.HeadRy + 0.8);
            if (dx * dx + dy * dy > 1)
                return -1;
            const double fringe = dir == 0 ? 99 : (side ? (x + 0.5 < hx ? 99 : below - 2) : below);
            if (y + 0.5 - hy > fringe)
                return -1;
            if (side && x + 0.5 > hx + 2 && y + 0.5 - hy > -2)
                return -1;
            // Shades by horizontal position in the ellipse: lit left of -0.35, dark right of 0.45.
            return int(dx < -0.35 ? hair.Light : (dx > 0.45 ? hair.Dark : hair.Mid));
        });
    };
    // Bald, Hood, Helmet and HatWide have their own branches; Short, Long, Spiky and Tied share
    // the default.
    switch (l.Hair_) {
    case THair::Bald:
        // Bald shows only a strip of hair low on the back of the head, seen from behind and
        // sideways, and none from the front.
        if (dir != 2)
            c.FillRect(int(hx) - 5, int(hy) + 1, side ? 4 : 10, 2, hair.Mid);
        break;
    case THair::Hood: {
        const TShades hood = shades(c, l.Top);
        c.Paint(int(hx) - 8, int(hy) - 8, 16, 16, [&](int x, int y) {
            const double dx = (x + 0.5 - hx) / (b.HeadRx + 1.2),
                         dy = (y + 0.5 - hy) / (b.HeadRy + 1.2);
            if (dx * dx + dy * dy > 1)
                return -1;
            // The hood uses the Top colour on an ellipse 1.2 px larger than the head. From the
            // front it leaves a face hole within 4 columns of the centre below hy - 3. Sideways
            // the hole is the front half below that row. From behind it covers everything.
            const bool faceHole = dir == 2 ? (std::abs(x + 0.5 - hx) < 4 && y + 0.5 > hy - 3)
                                           : (side && x + 0.5 > hx && y + 0.5 > hy - 3);
            if (faceHole)
                return -1;
            return int(dx < -0.3 ? hood.Light : (dx > 0.4 ? hood.Dark : hood.Mid));
        });
        break;
    }
    case THair::Helmet: {
        const TShades metal = shades(c, {170, 176, 190});
        // Lays a hair cap, then recolours every pixel in the box that holds a hair shade to steel,
        // split at hx - 1 and hx + 3. An accent crest then goes on top.
        hairCap(-1);
        c.Paint(int(hx) - 8, int(hy) - 8, 16, 16, [&](int x, int y) {
            return c.Get(x, y) == hair.Mid || c.Get(x, y) == hair.Light || c.Get(x, y) == hair.Dark
                       ? int(x + 0.5 < hx - 1 ? metal.Light
                                              : (x + 0.5 > hx + 3 ? metal.Dark : metal.Mid))
                       : -1;
        });
        c.FillRect(int(hx) - 1, int(hy) - 7, 2, 2, accent.Mid);
        break;
    }
    case THair::HatWide: {
        // The hat sits over a cap cut at the head centre: a wide dark brim, a crown above it and a
        // light band across.
        hairCap(0);
        const TShades hat = shades(c, l.Accent);
        c.FillEllipse(hx, hy - 2, b.HeadRx + 3, 2, hat.Dark);
        c.FillEllipse(hx, hy - 4, b.HeadRx - 1, 3, hat.Mid);
        c.FillRect(int(hx) - 4, int(hy) - 3, 8, 1, hat.Light);
        break;
    }
    default: {
        // Spiky cuts the fringe one row higher, then adds five spikes three columns apart above
        // the head. The two left spikes lean left and the others lean right.
        hairCap(l.Hair_ == THair::Spiky ? -2 : -1);
        if (l.Hair_ == THair::Spiky)
            for (int i = -2; i <= 2; ++i) {
                const int sx = int(hx) + i * 3 - 1;
                c.Line(sx, int(hy) - 5, sx + (i < 0 ? -1 : 1), int(hy) - 7,
                       i < 0 ? hair.Light : hair.Mid);
                c.Set(sx + 1, int(hy) - 6, hair.Mid);
            }
        // From behind, long hair is a block over the neck; from the front, a strand on each side
        // of the face; sideways, a block behind the head.
        if (l.Hair_ == THair::Long) {
            if (dir == 0)
                c.FillRect(int(hx) - 5, int(hy), 10, 7, hair.Mid);
            else if (dir == 2)
                c.FillRect(int(hx) - 7, int(hy) - 1, 2, 7, hair.Mid),
                    c.FillRect(int(hx) + 5, int(hy) - 1, 2, 7, hair.Dark);
            else
                c.FillRect(int(hx) - 6, int(hy) - 1, 4, 7, hair.Mid);
        }
        // A tied tail shows below the head from behind and behind the head sideways, with nothing
        // extra from the front.
        if (l.Hair_ == THair::Tied) {
            if (dir == 0)
                c.FillRect(int(hx) - 1, int(hy) + 2, 3, 5, hair.Dark);
            else if (side)
                c.FillRect(int(hx) - 8, int(hy) - 1, 3, 5, hair.Dark);
        }
    }
    }
    // Face details.
    if (dir == 2) {
        // Only front and side frames get a face. Sideways there is one eye, and a skin pixel at hx
        // + 6 stands past the head radius of 6 as the nose.
        c.FillRect(int(hx) - 3, int(hy) + 1, 1, 2, eye);
        c.FillRect(int(hx) + 2, int(hy) + 1, 1, 2, eye);
        if (l.Beard)
            c.FillRect(int(hx) - 3, int(hy) + 3, 6, 3, hair.Light);
    } else if (side) {
        c.FillRect(int(hx) + 3, int(hy) + 1, 1, 2, eye);
        c.Set(int(hx) + 6, int(hy) + 2, skin.Mid);
        if (l.Beard)
            c.FillRect(int(hx) + 1, int(hy) + 3, 4, 3, hair.Light);
    }
    // A sword hilt over the shoulder.
    if (l.Weapon && !l.Staff) {
        // A staff takes precedence, so a look with both shows only the staff. Only from behind is
        // the steel blade drawn, slanting across the back with the hilt at its top. From the front
        // and side only the hilt shows above a shoulder.
        const std::uint8_t steel = c.Idx({200, 206, 220});
        if (dir == 0)
            c.Line(cx - 4, b.BodyTop + 7, cx + 4, b.BodyTop - 1, steel),
                c.FillRect(cx + 3, b.BodyTop - 2, 3, 2, accent.Dark);
        else if (dir == 2)
            c.FillRect(cx + half, b.BodyTop - 3, 2, 3, accent.Dark);
        else
            c.FillRect(cx - half - 2, b.BodyTop - 2, 2, 3, accent.Dark);
    }
}

} // namespace

void DrawPersonFrame(TCanvas& canvas, int x, int y, const TPersonLook& look, int direction,
                     int pattern)
{
    // The scratch canvas shares the target palette, so indices resolved on it stay valid when
    // copied over.
    TCanvas frame(24, 32, canvas.Pal());
    // Direction 3 (left) is drawn as the right-facing frame and mirrored while copying.
    drawFrame(frame, look, direction == 3 ? 1 : direction, pattern);
    frame.Outline(0, 0, 24, 32, frame.Idx(kOutline));
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 24; ++i) {
            // Mirrors by reading column 23 - i; pixels equal to 0 are skipped, so 0 works as
            // transparency and the target shows through.
            const std::uint8_t v = frame.Get(direction == 3 ? 23 - i : i, j);
            if (v)
                canvas.Set(x + i, y + j, v);
        }
}

// mood selects brows and mouth: 1 a curved mouth, 2 brows lower at the inner ends and a shorter
// mouth line, 3 brows raised at the inner ends and a line with drooping corners. Any other value
// gives a neutral straight mouth.
void DrawFace(TCanvas& c, int x0, int y0, const TPersonLook& l, TRgb backdrop, int mood)
{
    const TShades skin = shades(c, l.Skin), hair = shades(c, l.Hair), top = shades(c, l.Top),
                  accent = shades(c, l.Accent);
    const std::uint8_t bgA = c.Idx(backdrop), bgB = c.Idx(ShadeRgb(backdrop, 0.85)),
                       outline = c.Idx(kOutline);
    const std::uint8_t white = c.Idx({246, 246, 240}), iris = c.Idx(l.Eyes),
                       mouth = c.Idx(ShadeRgb(l.Skin, 0.55));
    TCanvas f(48, 48, c.Pal());
    const bool child = l.Build == TBuild::Child;
    // A child's face sits lower (centre row 27) and is rounder (13 × 13.5, against 12.5 × 15).
    const double cx = 24, cy = child ? 27 : 24, rx = child ? 13 : 12.5, ry = child ? 13.5 : 15;
    // Shoulders.
    f.Paint(0, 36, 48, 12, [&](int x, int y) {
        // Shoulders widen 1.3 px per row below row 36; by row 47 the half width is 26.3, wider
        // than the canvas.
        const double w = 12 + (y - 36) * 1.3;
        if (std::abs(x + 0.5 - 24) > w)
            return -1;
        return int(x < 24 - w + 3 ? top.Light : (x > 24 + w - 4 ? top.Dark : top.Mid));
    });
    if (l.Cape)
        f.FillRect(8, 40, 6, 8, accent.Mid), f.FillRect(34, 40, 6, 8, accent.Mid);
    // The neck is drawn in shaded skin before the head so the face ellipse covers its top.
    f.FillRect(20, 34, 8, 5, skin.Dark);
    // Long hair falls behind the head.
    if (l.Hair_ == THair::Long)
        f.FillEllipse(cx, cy + 6, rx + 3, ry + 4, hair.Dark);
    // Long hair and the hood are drawn before the face ellipse, so it covers their middle and only
    // their rim shows around the head.
    if (l.Hair_ == THair::Hood)
        f.FillEllipse(cx, cy, rx + 5, ry + 4, top.Dark);
    f.FillEllipse(cx, cy, rx, ry, skin.Mid);
    // Darkens face pixels more than 0.45 rx right of centre, about 5.6 px for an adult.
    f.Paint(0, 0, 48, 48, [&](int x, int y) {
        return f.Get(x, y) == skin.Mid && (x + 0.5 - cx) > rx * 0.45 ? int(skin.Dark) : -1;
    });
    // Ears sit on the face edge two rows below centre, the right one shaded.
    f.FillEllipse(cx - rx + 1, cy + 2, 2, 3, skin.Mid);
    f.FillEllipse(cx + rx - 1, cy + 2, 2, 3, skin.Dark);
    // Eyes, brows, nose, mouth.
    const int ey = int(cy) + 1;
    for (int side : {-1, 1}) {
        // Eyes sit at columns 18 and 28. Each white spans ex - 1 to ex + 3 and the irises land at
        // 19–20 and 28–29, so both lean toward the nose.
        const int ex = int(cx) + side * 6 - (side > 0 ? 2 : 0);
        f.FillRect(ex - 1, ey - 2, 5, 4, white);
        f.FillRect(ex + (side > 0 ? 0 : 1), ey - 2, 2, 4, iris);
        f.FillRect(ex - 1, ey - 3, 5, 1, outline);
        // Mood 2 traces to a left brow from (17, ey-7) to (21, ey-4) and a right one from (27,
        // ey-6) to (31, ey-7), so both inner ends sit lower. Mood 3 gives (17, ey-6)–(21, ey-7)
        // and (27, ey-7)–(31, ey-6), raising the inner ends.
        const int tilt = mood == 2 ? side : (mood == 3 ? -side : 0);
        f.Line(ex - 1, ey - 6 - (tilt < 0 ? 1 : 0), ex + 3,
               ey - 6 - (tilt > 0 ? 1 : 0) + (mood == 2 ? 2 * (side > 0 ? 0 : 1) : 0), hair.Dark);
    }
    // Nose: a 2 × 2 shaded block four rows below the eye line.
    f.FillRect(int(cx), ey + 4, 2, 2, skin.Dark);
    if (mood == 1)
        f.Line(int(cx) - 4, ey + 8, int(cx) - 2, ey + 10, mouth),
            f.Line(int(cx) - 2, ey + 10, int(cx) + 3, ey + 10, mouth),
            f.Line(int(cx) + 3, ey + 10, int(cx) + 5, ey + 8, mouth);
    else if (mood == 3)
        f.Line(int(cx) - 3, ey + 10, int(cx) + 4, ey + 10, mouth),
            f.Set(int(cx) - 4, ey + 11, mouth), f.Set(int(cx) + 5, ey + 11, mouth);
    else
        f.FillRect(int(cx) - 3, ey + 9, 7 - (mood == 2 ? 2 : 0), 1, mouth);
    if (l.Beard)
        f.Paint(0, 0, 48, 48, [&](int x, int y) {
            // The beard ellipse is shifted four rows down and kept only below ey + 6. It skips row
            // ey + 9 within 4 columns of centre so the straight mouth stays visible, and it is
            // dithered along diagonals every third pixel.
            const double dx = (x + 0.5 - cx) / (rx + 1), dy = (y + 0.5 - cy - 4) / (ry - 2);
            return (y > ey + 6 && dx * dx + dy * dy < 1 && !(y == ey + 9 && std::abs(x - cx) < 4))
                       ? int((x + y) % 3 ? hair.Light : hair.Mid)
                       : -1;
        });
    // Hair on top.
    auto cap = [&](double fringeY, bool spikes) {
        f.Paint(0, 0, 48, 48, [&](int x, int y) {
            const double dx = (x + 0.5 - cx) / (rx + 2), dy = (y + 0.5 - cy + 1) / (ry + 2);
            if (dx * dx + dy * dy > 1)
                return -1;
            // The cut line wobbles ±3 rows with sin(x · 0.9) and drops 8 rows further within 3 px
            // of the face edge, so hair hangs at the temples. fringeY is a negative share of ry:
            // the default adult gives -0.4 × 15 = -6 rows above centre.
            const double edge =
                fringeY + 3 * std::sin(x * 0.9) + (std::abs(x + 0.5 - cx) > rx - 3 ? 8 : 0);
            if (y + 0.5 > cy + edge)
                return -1;
            return int(dx < -0.3
                           ? hair.Light
                           : (dx > 0.4 ? hair.Dark : ((x + y) % 7 == 0 ? hair.Light : hair.Mid)));
        });
        // Six tufts, five columns apart from column 10, each six rows tall and starting five rows
        // above the head top. They narrow from 4 to 2 pixels and shift right as they descend, lit
        // on their first two rows.
        if (spikes)
            for (int i = 0; i < 6; ++i) {
                const int sx = 10 + i * 5;
                for (int t = 0; t < 6; ++t)
                    f.FillRect(sx + t / 2 - 1, int(cy - ry) - 5 + t, 4 - t / 2, 1,
                               t < 2 ? hair.Light : hair.Mid);
            }
    };
    switch (l.Hair_) {
    case THair::Bald:
        f.FillEllipse(cx - rx + 1, cy - 2, 2, 5, hair.Mid);
        f.FillEllipse(cx + rx - 1, cy - 2, 2, 5, hair.Dark);
        break;
    case THair::Hood:
        // A hood is a low cap recoloured to the Top colour, lit left of centre.
        cap(-ry * 0.55, false);
        f.Paint(0, 0, 48, 48, [&](int x, int y) {
            const std::uint8_t v = f.Get(x, y);
            return v == hair.Mid || v == hair.Light || v == hair.Dark
                       ? int(x < cx ? top.Light : top.Mid)
                       : -1;
        });
        break;
    case THair::Helmet: {
        const TShades metal = shades(c, {170, 176, 190});
        // A helmet is a cap recoloured to steel, with an accent crest down the middle reaching
        // above the head.
        cap(-ry * 0.35, false);
        f.Paint(0, 0, 48, 48, [&](int x, int y) {
            const std::uint8_t v = f.Get(x, y);
            return v == hair.Mid || v == hair.Light || v == hair.Dark
                       ? int(x < cx - 4 ? metal.Light : (x > cx + 5 ? metal.Dark : metal.Mid))
                       : -1;
        });
        f.FillRect(int(cx) - 1, int(cy - ry) - 1, 3, 10, accent.Mid);
        break;
    }
    case THair::HatWide:
        // A hat covers a short cap with a wide dark brim, a crown and a light band.
        cap(-ry * 0.3, false);
        f.FillEllipse(cx, cy - ry * 0.45, rx + 9, 3.5, accent.Dark);
        f.FillEllipse(cx, cy - ry * 0.75, rx - 2, 6, accent.Mid);
        f.FillRect(int(cx - rx + 3), int(cy - ry * 0.6), int(2 * rx - 6), 2, accent.Light);
        break;
    case THair::Spiky:
        cap(-ry * 0.45, true);
        break;
    case THair::Tied:
        cap(-ry * 0.5, false);
        // Tied hair adds a bun beside the right of the head.
        f.FillEllipse(cx + rx + 1, cy - ry * 0.6, 3, 4, hair.Dark);
        break;
    default:
        // Short and Long take the plain cap; Long's back part was drawn before the face.
        cap(-ry * 0.4, false);
    }
    f.Outline(0, 0, 48, 48, outline);
    // Backdrop: a soft vertical dither.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            std::uint8_t v = f.Get(x, y);
            if (!v)
                v = ((y * 2 + (x + y) % 4 / 2) > 52) ? bgB : bgA;
            // Every pixel of the 48 × 48 area is written, so the portrait replaces whatever was
            // there.
            c.Set(x0 + x, y0 + y, v);
        }
}
