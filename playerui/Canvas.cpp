/*
 * Software drawing on the canvas. Fills, gradients, frames, lines and canvas-to-canvas drawing all
 * put their pixels through BlendPixel, which clips to the canvas and blends by alpha while writing
 * opaque results. Rectangles are first cut down with TPRect::Intersected, so the loops only visit
 * visible pixels. Free functions convert the 16-bit 5-6-5 board format to and from 8-bit channels
 * and write PNG files through a 24-bit bitmap. They also compute the whole-number scale and
 * centred placement used to show a frame in a window.
 */
#include "Canvas.h"

#include "VireoBitmap.h"
#include "VireoImageFile.h"
#include "VireoSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Integer step from a toward b by num/den, truncating toward zero; mix(0, 255, 128, 255) gives
// 128. A den of zero or less returns a unchanged.
int mix(int a, int b, int num, int den)
{
    return den <= 0 ? a : a + (b - a) * num / den;
}

TArgb lerp(TArgb a, TArgb b, int num, int den)
{
    return Argb(mix(RedOf(a), RedOf(b), num, den), mix(GreenOf(a), GreenOf(b), num, den),
                mix(BlueOf(a), BlueOf(b), num, den), mix(AlphaOf(a), AlphaOf(b), num, den));
}

// RGB 5-6-5 to 8 bits a channel, the low bits repeating the high ones.
TArgb from565(std::uint16_t p)
{
    // Full channels reach 255: r = 31 gives 248 | 7 = 255, and 0 stays 0.
    const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
    return Argb(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}
} // namespace

TPRect TPRect::Intersected(const TPRect& o) const
{
    const int l = std::max(X, o.X), t = std::max(Y, o.Y);
    const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    // Rectangles that do not overlap give a zero-sized rectangle instead of negative sizes, so
    // callers' loops run zero times.
    return r > l && b > t ? TPRect{l, t, r - l, b - t} : TPRect{l, t, 0, 0};
}

// Negative sizes become 0, and the fill colour is forced opaque.
TCanvas::TCanvas(int width, int height, TArgb fill)
    : FWidth(std::max(0, width)), FHeight(std::max(0, height)),
      FPixels(std::size_t(FWidth) * FHeight, fill | 0xFF000000u)
{
}

void TCanvas::BlendPixel(int x, int y, TArgb c, int coverage)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return;
    // The colour's alpha is scaled by coverage. Alpha 128 at coverage 255 stays 128; at coverage
    // 128 it becomes 64.
    const int a = AlphaOf(c) * std::clamp(coverage, 0, 255) / 255;
    if (a <= 0)
        return;
    TArgb& d = FPixels[std::size_t(y) * FWidth + x];
    // Full alpha copies the colour. The partial case below writes through Argb's default alpha of
    // 255, so the destination stays opaque.
    if (a >= 255) {
        d = c | 0xFF000000u;
        return;
    }
    d = Argb(mix(RedOf(d), RedOf(c), a, 255), mix(GreenOf(d), GreenOf(c), a, 255),
             mix(BlueOf(d), BlueOf(c), a, 255));
}

void TCanvas::Fill(TArgb c)
{
    FillRect(Rect(), c);
}

void TCanvas::FillRect(const TPRect& r, TArgb c)
{
    const TPRect clip = r.Intersected(Rect());
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x)
            BlendPixel(x, y, c);
}

void TCanvas::FillVerticalGradient(const TPRect& r, const TPRect& span, TArgb from, TArgb to)
{
    const TPRect clip = r.Intersected(Rect());
    for (int y = clip.Y; y < clip.Bottom(); ++y) {
        // Colours follow span, not r, so painting only part of a span keeps the gradient
        // continuous. Rows beyond the span take the end colours. With span.H = 1 the denominator
        // is held at 1, and every row gets from.
        const int pos = std::clamp(y - span.Y, 0, std::max(0, span.H - 1));
        const TArgb c = lerp(from, to, pos, std::max(1, span.H - 1));
        for (int x = clip.X; x < clip.Right(); ++x)
            BlendPixel(x, y, c);
    }
}

void TCanvas::FillRadialGradient(const TPRect& r, int cx, int cy, int radius, TArgb inner,
                                 TArgb outer)
{
    const TPRect clip = r.Intersected(Rect());
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x) {
            // Distance is measured from pixel centres. t runs from 0 to 1000 and saturates at
            // radius, so every pixel past it is outer. A radius below 1 counts as 1.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const int t = int(std::min(1.0, d / std::max(1, radius)) * 1000);
            BlendPixel(x, y, lerp(inner, outer, t, 1000));
        }
}

void TCanvas::DrawFrame(const TPRect& r, TArgb c)
{
    if (r.Empty())
        return;
    // The top and bottom rows include the corners, and the column loop below starts one row in, so
    // no corner is blended twice with a translucent colour. The H > 1 and W > 1 checks keep a
    // one-pixel-thin rectangle from blending its only line twice.
    for (int x = r.X; x < r.Right(); ++x) {
        BlendPixel(x, r.Y, c);
        if (r.H > 1)
            BlendPixel(x, r.Bottom() - 1, c);
    }
    for (int y = r.Y + 1; y < r.Bottom() - 1; ++y) {
        BlendPixel(r.X, y, c);
        if (r.W > 1)
            BlendPixel(r.Right() - 1, y, c);
    }
}

void TCanvas::DrawLine(int x0, int y0, int x1, int y1, TArgb c)
{
    // Integer Bresenham walk that covers every direction. Both end points are drawn, and points
    // off the canvas are dropped by BlendPixel.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        BlendPixel(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy)
            err += dy, x0 += sx;
        if (e2 <= dx)
            err += dx, y0 += sy;
    }
}

void TCanvas::DrawCanvas(const TPRect& target, const TCanvas& source)
{
    if (target.Empty() || source.Null())
        return;
    const TPRect clip = target.Intersected(Rect());
    for (int y = clip.Y; y < clip.Bottom(); ++y) {
        // Nearest neighbour: each target row and column maps back into the source by proportion,
        // in 64 bits so the products cannot overflow. The clip lies inside target, so sy stays
        // below source.Height().
        const int sy = int(std::int64_t(y - target.Y) * source.Height() / target.H);
        const TArgb* src = source.Line(sy);
        for (int x = clip.X; x < clip.Right(); ++x)
            BlendPixel(x, y, src[std::int64_t(x - target.X) * source.Width() / target.W]);
    }
}

TCanvas TCanvas::Copy(const TPRect& r) const
{
    // The copy always has r's full size. Any part of r outside this canvas keeps the constructor's
    // opaque black.
    TCanvas out(r.W, r.H);
    const TPRect clip = r.Intersected(Rect());
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x)
            out.SetPixel(x - r.X, y - r.Y, Pixel(x, y));
    return out;
}

TCanvas TCanvas::Scaled(int factor) const
{
    factor = std::max(1, factor);
    TCanvas out(FWidth * factor, FHeight * factor);
    // Drawing the source over the whole enlarged output repeats each source pixel in a
    // factor-by-factor block.
    out.DrawCanvas(out.Rect(), *this);
    return out;
}

TCanvas CanvasFromBoard(const TVireoBoard& board)
{
    TCanvas out(board.Width(), board.Height());
    for (int y = 0; y < board.Height(); ++y) {
        const std::uint16_t* src = board.ScanLine(y);
        TArgb* dst = out.Line(y);
        // Rows are written directly through Line, with no blending.
        for (int x = 0; x < board.Width(); ++x)
            dst[x] = from565(src[x]);
    }
    return out;
}

void ShadeBoard(TVireoBoard& board, TArgb colour)
{
    const int a = AlphaOf(colour);
    for (int y = 0; y < board.Height(); ++y) {
        std::uint16_t* line = board.ScanLine(y);
        for (int x = 0; x < board.Width(); ++x) {
            // Each pixel is widened to 8 bits, mixed toward colour by its alpha, then cut back to
            // 5-6-5. Widening and cutting back return the same bits, so alpha 0 leaves the board
            // unchanged.
            const TArgb p = from565(line[x]);
            const int r = mix(RedOf(p), RedOf(colour), a, 255),
                      g = mix(GreenOf(p), GreenOf(colour), a, 255),
                      b = mix(BlueOf(p), BlueOf(colour), a, 255);
            line[x] = std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        }
    }
}

bool SaveCanvasPng(const TCanvas& canvas, const std::filesystem::path& file)
{
    // Any std::exception from building or saving the bitmap becomes false.
    try {
        TVireoBitmap bitmap(canvas.Width(), canvas.Height(), 24);
        for (int y = 0; y < canvas.Height(); ++y) {
            std::uint8_t* dst = bitmap.ScanLine(y);
            for (int x = 0; x < canvas.Width(); ++x) {
                const TArgb p = canvas.Pixel(x, y);
                // Bytes go blue, green, red per pixel, and alpha is dropped.
                dst[3 * x] = std::uint8_t(BlueOf(p));
                dst[3 * x + 1] = std::uint8_t(GreenOf(p));
                dst[3 * x + 2] = std::uint8_t(RedOf(p));
            }
        }
        SaveImageFile(bitmap, file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TFrameLayout::ToFrame(int wx, int wy, int& fx, int& fy) const
{
    if (!Target.Contains(wx, wy))
        return false;
    // Integer division maps each Scale-by-Scale block of window pixels to one frame pixel; with
    // Scale 3 and Target.X 10, window x 16 becomes frame x 2.
    fx = (wx - Target.X) / Scale;
    fy = (wy - Target.Y) / Scale;
    return true;
}

TFrameLayout LayOutFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight)
{
    TFrameLayout l;
    // The smaller whole ratio of the two directions, at least 1. When the frame is larger than the
    // window, the centring offsets go negative. A 1000×700 window and a 320×200 frame give min(3,
    // 3) = 3 and a 960×600 target at (20, 50).
    l.Scale = std::max(1, std::min(windowWidth / std::max(1, frameWidth),
                                   windowHeight / std::max(1, frameHeight)));
    const int w = frameWidth * l.Scale, h = frameHeight * l.Scale;
    l.Target = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    return l;
}
