// The picture every player-side window draws into: 32-bit pixels (0xAARRGGBB, kept opaque), with
// the few operations the game's windows and the installer need. Colours with alpha blend over
// what is there.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

class TVireoBoard;

using TArgb = std::uint32_t;
constexpr TArgb Argb(int r, int g, int b, int a = 255)
{
    return TArgb(a & 255) << 24 | TArgb(r & 255) << 16 | TArgb(g & 255) << 8 | TArgb(b & 255);
}
constexpr int RedOf(TArgb c)
{
    return int(c >> 16 & 255);
}
constexpr int GreenOf(TArgb c)
{
    return int(c >> 8 & 255);
}
constexpr int BlueOf(TArgb c)
{
    return int(c & 255);
}
constexpr int AlphaOf(TArgb c)
{
    return int(c >> 24);
}

struct TPRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    int Right() const { return X + W; }  // one past the last column
    int Bottom() const { return Y + H; } // one past the last row
    bool Contains(int x, int y) const { return x >= X && y >= Y && x < Right() && y < Bottom(); }
    // Moves the edges: left and top by `l`, `t`, right and bottom by `r`, `b`.
    TPRect Adjusted(int l, int t, int r, int b) const
    {
        return {X + l, Y + t, W - l + r, H - t + b};
    }
    TPRect Translated(int dx, int dy) const { return {X + dx, Y + dy, W, H}; }
    TPRect Intersected(const TPRect& o) const;
    bool operator==(const TPRect&) const = default;
};

class TCanvas {
public:
    TCanvas() = default;
    TCanvas(int width, int height, TArgb fill = Argb(0, 0, 0));

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Null() const { return FWidth <= 0 || FHeight <= 0; }
    TPRect Rect() const { return {0, 0, FWidth, FHeight}; }
    TArgb Pixel(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    void SetPixel(int x, int y, TArgb c) { FPixels[std::size_t(y) * FWidth + x] = c; }
    TArgb* Line(int y) { return FPixels.data() + std::size_t(y) * FWidth; }
    const TArgb* Line(int y) const { return FPixels.data() + std::size_t(y) * FWidth; }
    bool operator==(const TCanvas& o) const = default;

    // Blends one pixel (clipped) with coverage 0..255 on top of the colour's own alpha.
    void BlendPixel(int x, int y, TArgb c, int coverage = 255);
    void Fill(TArgb c);
    void FillRect(const TPRect& r, TArgb c);
    // A vertical gradient over `span` (top row `from`, bottom row `to`), painted inside `r`.
    void FillVerticalGradient(const TPRect& r, const TPRect& span, TArgb from, TArgb to);
    // A round gradient around (cx, cy): `inner` at the centre, `outer` from `radius` on.
    void FillRadialGradient(const TPRect& r, int cx, int cy, int radius, TArgb inner, TArgb outer);
    // A one-pixel outline along the rectangle's own border pixels.
    void DrawFrame(const TPRect& r, TArgb c);
    void DrawLine(int x0, int y0, int x1, int y1, TArgb c);
    // Another canvas scaled into `target` (nearest neighbour), blending by its alpha.
    void DrawCanvas(const TPRect& target, const TCanvas& source);
    void DrawCanvas(int x, int y, const TCanvas& source)
    {
        DrawCanvas({x, y, source.Width(), source.Height()}, source);
    }
    TCanvas Copy(const TPRect& r) const;
    // The same picture `factor` times larger.
    TCanvas Scaled(int factor) const;

    std::vector<TArgb>& Pixels() { return FPixels; }

private:
    int FWidth = 0, FHeight = 0;
    std::vector<TArgb> FPixels;
};

// A 16-bit drawing board's pixels as 32-bit colours.
TCanvas CanvasFromBoard(const TVireoBoard& board);
// Blends a colour with alpha over every pixel of the board (a fade to black, say).
void ShadeBoard(TVireoBoard& board, TArgb colour);
// Saved as a 24-bit PNG; false when it cannot be written.
bool SaveCanvasPng(const TCanvas& canvas, const std::filesystem::path& file);

// How a frame is shown in a window: the largest whole factor that fits (at least 1), centred.
struct TFrameLayout {
    int Scale = 1;
    TPRect Target;
    // A window position in frame pixels; false outside the frame.
    bool ToFrame(int wx, int wy, int& fx, int& fy) const;
};
TFrameLayout LayOutFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
