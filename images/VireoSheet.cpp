/*
 * Renders 8-bit paletted sheets onto boards of 16-bit 5-6-5 pixels. Each sheet turns its 256-entry
 * palette into ColorTable through two colour controls and a brightness. The table is rebuilt by
 * UpdateColorTable, which SetBrightness, RotateHue and colour-control setters called with update
 * use. Board draws clip with clipCopy or scaledAxis, then prepareDraw takes the board's brightness
 * into the sheet and picks one of four drawRow loops, which skip index 0 for transparent sheets
 * and blend by opacity. TColorBar builds eight small hue-strip sheets and paints them side by
 * side.
 */
#include "VireoSheet.h"

#include "VireoImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int clampInt(int v, int low, int high)
{
    return v < low ? low : (v > high ? high : v);
}

// A channel level: above 100 moves towards the maximum, below 100 towards zero.
int applyLevel(int v, int level, int maximum)
{
    // At 100 a channel is unchanged, at 200 it reaches maximum, at 0 it is 0. Example with maximum
    // 31: v 20 at level 150 gives 20 + 50 × 11 / 100 = 25, and at level 50 gives 10.
    if (level > 100)
        return v + (level - 100) * (maximum - v) / 100;
    if (level < 100)
        return level * v / 100;
    return v;
}

// Works on 5-6-5 channels (red and blue 0..31, green 0..63), hence green is set against 2·y. Below
// 100 it mixes towards grey, above 100 it pushes away and clamps. Example: (31, 0, 0) at 0 gives y
// 9 and (9, 18, 9).
void applySaturation(int& r, int& g, int& b, int s)
{
    const int y = (3 * r + 3 * g + b) / 10;
    if (s < 100) {
        r = (y * (100 - s) + s * r) / 100;
        g = ((100 - s) * 2 * y + s * g) / 100;
        b = (y * (100 - s) + s * b) / 100;
    } else if (s > 100) {
        // k weighs the pushed-away colour; at 200 red becomes 3r − 2y.
        const int k = s - 100, j = 200 - s;
        r = clampInt((j * r + k * (3 * r - 2 * y)) / 100, 0, 31);
        g = clampInt((j * g + k * (3 * g - 4 * y)) / 100, 0, 63);
        b = clampInt((j * b + k * (3 * b - 2 * y)) / 100, 0, 31);
    }
}

// Mixes towards the tint colour by level/32: 0 leaves the colour, 32 replaces it; tint channels
// are 5-bit, so green is doubled to its 6-bit range.
void applyTint(int& r, int& g, int& b, const TVireoColorControl& c)
{
    const int t = c.TintLevel();
    if (t <= 0)
        return;
    r = (t * c.TintRed() + (32 - t) * r) / 32;
    g = (t * 2 * c.TintGreen() + (32 - t) * g) / 32;
    b = (t * c.TintBlue() + (32 - t) * b) / 32;
}

struct TRgb {
    int R, G, B;
};

// Converts to hue, saturation and value, turns the hue and converts back; grey comes back
// unchanged. Example: (255, 0, 0) turned 120 has h 0, sector 2 and f 0, so x is 0 and it returns
// (0, 255, 0).
TRgb rotateHue(TRgb in, int degrees)
{
    const int v = std::max({in.R, in.G, in.B});
    const int delta = v - std::min({in.R, in.G, in.B});
    const int s = v == 0 ? 0 : delta * 255 / v;
    double h = 0;
    if (s != 0) {
        if (in.R == v)
            h = 60.0 * (double(in.G - in.B) / delta);
        else if (in.G == v)
            h = 60.0 * (double(in.B - in.R) / delta + 2);
        else
            h = 60.0 * (double(in.R - in.G) / delta + 4);
        if (h < 0)
            h += 360;
    }
    if (s == 0)
        return {v, v, v};
    // Kept in 0..359 for negative turns too, so the sector below is always 0..5.
    std::int64_t turned = std::int64_t(std::nearbyint(h + degrees)) % 360;
    if (turned < 0)
        turned += 360;
    const double hue = double(turned) / 60;
    const int sector = int(hue);
    const double f = hue - sector;
    // c is the span between the largest and smallest channel, rebuilt from s, and m is the
    // smallest channel.
    const double c = double(s) * v / 255, m = v - c;
    const double x = std::nearbyint(f * c);
    auto near = [](double value) { return int(std::nearbyint(value)); };
    switch (sector) {
    case 0:
        return {v, near(m + x), near(m)};
    case 1:
        return {near(v - x), v, near(m)};
    case 2:
        return {near(m), v, near(m + x)};
    case 3:
        return {near(m), near(v - x), v};
    case 4:
        return {near(m + x), near(m), v};
    default:
        return {v, near(m), near(v - x)};
    }
}

std::uint8_t clampByte(int v)
{
    return std::uint8_t(clampInt(v, 0, 255));
}

// Clips one axis of an unscaled copy: a negative edge shrinks the size and moves the paired
// coordinate on the other surface; then the size is cut to what fits before the far edge.
void clipAxis(int& edge, int& other, int& size, int limit)
{
    // Example: edge −3, other 10, size 20 gives edge 0, other 13, size 17; with limit 15 the size
    // then drops to 15.
    if (edge < 0) {
        size += edge;
        other -= edge;
        edge = 0;
    }
    if (size > limit - edge)
        size = limit - edge;
}

// Source and destination of an unscaled copy after clipping on both surfaces.
struct TClip {
    int SrcX, SrcY, DstX, DstY, Width, Height;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

TClip clipCopy(int x, int y, TVireoRect src, int srcW, int srcH, int dstW, int dstH)
{
    TClip c{src.Left, src.Top, x, y, src.Width(), src.Height()};
    // An empty source rect returns unclipped; Empty() still reports it.
    if (c.Width <= 0 || c.Height <= 0)
        return c;
    // The source is clipped to the source surface first, then the destination to its own, each
    // shift carried over to the other side.
    clipAxis(c.SrcX, c.DstX, c.Width, srcW);
    clipAxis(c.SrcY, c.DstY, c.Height, srcH);
    clipAxis(c.DstX, c.SrcX, c.Width, dstW);
    clipAxis(c.DstY, c.SrcY, c.Height, dstH);
    return c;
}

// Blending works on the three channels at once, each in its own 16-bit lane of a 64-bit word
// (31 × 257 and 63 × 257 still fit a lane), with the same per-channel result as
// (s × source + d × board) >> 8.
inline std::uint64_t spread(std::uint32_t c)
{
    // Red (top 5 bits) goes to lane 0, green to lane 1, blue to lane 2.
    return (c >> 11) | std::uint64_t((c >> 5) & 63) << 16 | std::uint64_t(c & 31) << 32;
}

inline std::uint16_t blend(std::uint64_t weightedSource, std::uint32_t board, std::uint32_t d)
{
    // prepareDraw's weights (a + 1) and (256 − a) sum to 257. Example at opacity 127: source red
    // 31 over board red 0 gives 31 × 128 >> 8 = 15.
    const std::uint64_t sum = weightedSource + spread(board) * d;
    // Each lane's result after >> 8 returns to its 5-6-5 position.
    return std::uint16_t(((sum >> 8) & 0xFF) << 11 | ((sum >> 24) & 0xFF) << 5 |
                         ((sum >> 40) & 0xFF));
}

// The colour table for one draw: plain, or spread and weighted by the sheet's opacity.
struct TDrawTable {
    // Points into the sheet's ColorTable, so the table must not be rebuilt during a draw.
    const std::uint16_t* Plain;
    std::array<std::uint64_t, 256> Weighted;
    std::uint32_t BoardWeight;
};

// One row of a sheet onto one row of the board; colMap (when given) picks the source column.
template <bool Transparent, bool Blend>
void drawRow(std::uint16_t* out, const std::uint8_t* in, int count, const int* colMap,
             const TDrawTable& t)
{
    for (int i = 0; i < count; ++i) {
        const std::uint8_t p = colMap ? in[colMap[i]] : in[i];
        // Index 0 is skipped only when the sheet's Transparent is set.
        if (Transparent && p == 0)
            continue;
        if (Blend)
            out[i] = blend(t.Weighted[p], out[i], t.BoardWeight);
        else
            out[i] = t.Plain[p];
    }
}

using TDrawRow = void (*)(std::uint16_t*, const std::uint8_t*, int, const int*, const TDrawTable&);

// Takes the board's brightness into the sheet, then picks the loop for the sheet's mode.
TDrawRow prepareDraw(TVireoSheet& sheet, int brightness, TDrawTable& t)
{
    // Done first because it may rebuild ColorTable, which both tables read; the board's brightness
    // stays in the sheet afterwards.
    sheet.SetBrightness(brightness);
    const std::uint32_t a = std::uint32_t(clampInt(sheet.Opacity, 0, 255));
    t.Plain = sheet.ColorTable.data();
    t.BoardWeight = 256 - a;
    // Opacity 255 copies. Opacity 0 still blends, with weights 1 and 256, and (s + 256·d) >> 8 is
    // d, so the board stays as it was.
    const bool blended = a < 255;
    if (blended)
        for (int i = 0; i < 256; ++i)
            t.Weighted[i] = spread(sheet.ColorTable[i]) * (a + 1);
    if (sheet.Transparent)
        return blended ? drawRow<true, true> : drawRow<true, false>;
    return blended ? drawRow<false, true> : drawRow<false, false>;
}

// The visible run of destination positions [first, last) of a scaled axis, with their source
// positions; positions whose source falls outside the sheet or the source span are dropped.
std::vector<int> scaledAxis(int destStart, int destSize, int srcStart, int srcSize, int limit,
                            int sheetSize, int& first)
{
    std::vector<int> map;
    const int from = std::max(destStart, 0);
    const int to = std::min<std::int64_t>(std::int64_t(destStart) + destSize, limit);
    first = from;
    for (int i = from; i < to; ++i) {
        // Example: destStart −2, destSize 8, srcStart 0, srcSize 4 give positions 0 to 5 sources
        // 1, 1, 2, 2, 3, 3. The 64-bit product cannot overflow.
        const std::int64_t source = std::int64_t(i - destStart) * srcSize / destSize + srcStart;
        if (source < 0 || source >= sheetSize) {
            // Leading out-of-range positions move first on; after the run starts, the first
            // out-of-range one ends it, so map holds consecutive positions from first.
            if (map.empty())
                first = i + 1;
            else
                break;
            continue;
        }
        map.push_back(int(source));
    }
    return map;
}

} // namespace

// --- TVireoColorControl ---

void TVireoColorControl::SetAll(int red, int green, int blue, int saturation, int tintRed,
                                int tintGreen, int tintBlue, int tintLevel, bool update)
{
    // Levels 0..200 with 100 neutral, tint colours 0..31, tint level 0..32.
    red = clampInt(red, 0, 200), green = clampInt(green, 0, 200), blue = clampInt(blue, 0, 200);
    saturation = clampInt(saturation, 0, 200);
    tintRed = clampInt(tintRed, 0, 31), tintGreen = clampInt(tintGreen, 0, 31);
    tintBlue = clampInt(tintBlue, 0, 31), tintLevel = clampInt(tintLevel, 0, 32);
    // Nothing changed, so the table is not rebuilt.
    if (red == FRed && green == FGreen && blue == FBlue && saturation == FSaturation &&
        tintRed == FTintRed && tintGreen == FTintGreen && tintBlue == FTintBlue &&
        tintLevel == FTintLevel)
        return;
    FRed = red, FGreen = green, FBlue = blue, FSaturation = saturation;
    FTintRed = tintRed, FTintGreen = tintGreen, FTintBlue = tintBlue, FTintLevel = tintLevel;
    // With update false, or FSheet null, the table keeps its old colours until UpdateColorTable
    // runs.
    if (update && FSheet)
        FSheet->UpdateColorTable();
}

void TVireoColorControl::SetColor(int red, int green, int blue, int saturation, bool update)
{
    // Keeps the current tint, as SetTint keeps the current levels and saturation.
    SetAll(red, green, blue, saturation, FTintRed, FTintGreen, FTintBlue, FTintLevel, update);
}

void TVireoColorControl::SetTint(int tintRed, int tintGreen, int tintBlue, int tintLevel,
                                 bool update)
{
    SetAll(FRed, FGreen, FBlue, FSaturation, tintRed, tintGreen, tintBlue, tintLevel, update);
}

// --- TVireoSheet ---

TVireoSheet::TVireoSheet()
{
    // Builds the table from the initial palette so the sheet can be drawn before any setter runs.
    UpdateColorTable();
}

void TVireoSheet::SetSize(int width, int height)
{
    // Negative sizes count as 0.
    width = std::max(width, 0), height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    // A different size drops the old pixels; new ones start as index 0, and a zero dimension
    // leaves a 0 × 0 sheet.
    FPixels.reset();
    if (std::int64_t(width) * height > VireoMaxPixels)
        throw EInvalidGraphic(VireoMsg::InvalidFormat);
    if (width > 0 && height > 0) {
        FPixels.reset(new std::uint8_t[std::size_t(width) * height]());
        FWidth = width, FHeight = height;
    } else {
        FWidth = FHeight = 0;
    }
}

void TVireoSheet::FreeImage()
{
    FPixels.reset();
    FWidth = FHeight = 0;
}

void TVireoSheet::Clear()
{
    if (FPixels)
        std::memset(FPixels.get(), 0, std::size_t(FWidth) * FHeight);
    // The table is zeroed directly, not rebuilt, so every index draws as 0 until UpdateColorTable
    // runs.
    Palette.fill(TVireoPaletteEntry{});
    ColorTable.fill(0);
}

void TVireoSheet::SetBrightness(int brightness)
{
    // 100 is neutral, as for the levels.
    brightness = clampInt(brightness, 0, 200);
    if (brightness == FBrightness)
        return;
    FBrightness = brightness;
    UpdateColorTable();
}

void TVireoSheet::UpdateColorTable()
{
    const TVireoColorControl& c1 = ColorControl1;
    const TVireoColorControl& c2 = ColorControl2;
    // The two controls add their offsets from 100: red 150 and 120 give 170, clamped to 0..200.
    const int lr = clampInt(c1.Red() + c2.Red() - 100, 0, 200);
    const int lg = clampInt(c1.Green() + c2.Green() - 100, 0, 200);
    const int lb = clampInt(c1.Blue() + c2.Blue() - 100, 0, 200);
    const int ls = clampInt(c1.Saturation() + c2.Saturation() - 100, 0, 200);
    for (int i = 0; i < 256; ++i) {
        // Drops low bits to reach 5-6-5; then saturation, levels, the first tint, the second tint
        // and brightness last.
        int r = Palette[i].Red >> 3, g = Palette[i].Green >> 2, b = Palette[i].Blue >> 3;
        applySaturation(r, g, b, ls);
        r = applyLevel(r, lr, 31), g = applyLevel(g, lg, 63), b = applyLevel(b, lb, 31);
        applyTint(r, g, b, c1);
        applyTint(r, g, b, c2);
        r = applyLevel(r, FBrightness, 31);
        g = applyLevel(g, FBrightness, 63);
        b = applyLevel(b, FBrightness, 31);
        ColorTable[i] = std::uint16_t(r << 11 | g << 5 | b);
    }
}

void TVireoSheet::RotateHue(int degrees)
{
    if (degrees != 0) {
        // Index 0 is left alone.
        for (int i = 1; i < 256; ++i) {
            TVireoPaletteEntry& e = Palette[i];
            TRgb out = rotateHue({e.Red, e.Green, e.Blue}, degrees);
            e.Red = clampByte(out.R), e.Green = clampByte(out.G), e.Blue = clampByte(out.B);
        }
    }
    // Runs even for 0 degrees, so RotateHue(0) also refreshes the table.
    UpdateColorTable();
}

void TVireoSheet::LoadFromBitmap(const TVireoBitmap& bitmap, TVireoPoint origin)
{
    // Only 8-bit pictures hold indices that copy straight into the sheet.
    if (bitmap.BitCount() != 8)
        throw EInvalidGraphic(VireoMsg::InvalidFormat);
    // Without AutoSize the sheet keeps its size; the picture is cropped and uncovered pixels keep
    // their old indices.
    if (AutoSize)
        SetSize(bitmap.Width(), bitmap.Height());
    // Clipped like the other copies, so a negative origin moves the picture instead of
    // reading before the bitmap.
    TClip c = clipCopy(0, 0, {origin.X, origin.Y, origin.X + FWidth, origin.Y + FHeight},
                       bitmap.Width(), bitmap.Height(), FWidth, FHeight);
    if (!c.Empty()) {
        for (int i = 0; i < c.Height; ++i)
            std::memcpy(ScanLine(c.DstY + i) + c.DstX, bitmap.ScanLine(c.SrcY + i) + c.SrcX,
                        c.Width);
    }
    // The palette is replaced whole; entries the bitmap lacks become zero.
    Palette.fill(TVireoPaletteEntry{});
    for (std::size_t i = 0; i < bitmap.Palette.size() && i < 256; ++i)
        Palette[i] = bitmap.Palette[i];
    UpdateColorTable();
}

void TVireoSheet::LoadFromFileAt(const std::filesystem::path& fileName, TVireoPoint origin,
                                 bool raiseErrors)
{
    // Cleared first so an empty path leaves a blank sheet; only EVireoError is caught, and the
    // sheet is cleared again to drop whatever the failed load changed.
    Clear();
    if (fileName.empty())
        return;
    try {
        TVireoBitmap bitmap;
        LoadImageFile(bitmap, fileName);
        LoadFromBitmap(bitmap, origin);
    } catch (const EVireoError&) {
        Clear();
        if (raiseErrors)
            throw;
    }
}

TVireoBitmap TVireoSheet::ToBitmap() const
{
    TVireoBitmap bitmap(FWidth, FHeight, 8);
    std::copy(Palette.begin(), Palette.end(), bitmap.Palette.begin());
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(bitmap.ScanLine(y), ScanLine(y), FWidth);
    return bitmap;
}

void TVireoSheet::MirrorHorizontally()
{
    // Reverses the indices of each row; the palette is unchanged.
    for (int y = 0; y < FHeight; ++y)
        std::reverse(ScanLine(y), ScanLine(y) + FWidth);
}

bool TVireoSheet::SameContent(TVireoRect a, TVireoRect b) const
{
    // Rects of different sizes never match; equal empty ones always do, wherever they lie, while a
    // non-empty one reaching outside the sheet gives false.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    if (a.Width() <= 0 || a.Height() <= 0)
        return true;
    auto inside = [this](TVireoRect r) {
        return r.Left >= 0 && r.Top >= 0 && r.Right <= FWidth && r.Bottom <= FHeight;
    };
    if (!inside(a) || !inside(b))
        return false;
    for (int i = 0; i < a.Height(); ++i)
        if (std::memcmp(ScanLine(a.Top + i) + a.Left, ScanLine(b.Top + i) + b.Left, a.Width()) != 0)
            return false;
    return true;
}

bool TVireoSheet::IsAllTransparent(TVireoRect rect) const
{
    // Parts outside the sheet are ignored, so an empty rect or one wholly outside gives true;
    // IsAllOpaque behaves the same.
    const int left = std::max(rect.Left, 0), right = std::min(rect.Right, FWidth);
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, FHeight); ++y)
        for (int x = left; x < right; ++x)
            if (ScanLine(y)[x] != 0)
                return false;
    return true;
}

bool TVireoSheet::IsAllOpaque(TVireoRect rect) const
{
    const int left = std::max(rect.Left, 0), right = std::min(rect.Right, FWidth);
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, FHeight); ++y)
        for (int x = left; x < right; ++x)
            if (ScanLine(y)[x] == 0)
                return false;
    return true;
}

// --- TVireoBoard ---

void TVireoBoard::Resize(int width, int height)
{
    width = std::max(width, 0), height = std::max(height, 0);
    // Checked before any field changes, so a throw leaves the board as it was.
    if (std::int64_t(width) * height > VireoMaxPixels)
        throw EInvalidGraphic(VireoMsg::InvalidFormat);
    FWidth = width, FHeight = height;
    // Pitch counts 16-bit pixels; width 5 gives pitch 6, 12 bytes per row.
    FPitch = (std::size_t(width) + 1) & ~std::size_t(1); // rows 4-byte aligned
    FPixels.assign(FPitch * height, 0);
}

void TVireoBoard::SetSize(int width, int height)
{
    // The same size keeps the buffer and only zeroes it.
    if (width == FWidth && height == FHeight)
        Clear();
    else
        Resize(width, height);
}

void TVireoBoard::Clear()
{
    std::fill(FPixels.begin(), FPixels.end(), 0);
}

void TVireoBoard::CopyRect(int x, int y, TVireoRect sourceRect, const TVireoBoard& source)
{
    TClip c = clipCopy(x, y, sourceRect, source.FWidth, source.FHeight, FWidth, FHeight);
    if (c.Empty())
        return;
    // memmove: the source may be this board, overlapping.
    if (&source == this && c.DstY > c.SrcY) {
        for (int i = c.Height - 1; i >= 0; --i)
            std::memmove(ScanLine(c.DstY + i) + c.DstX, source.ScanLine(c.SrcY + i) + c.SrcX,
                         std::size_t(c.Width) * 2);
    } else {
        for (int i = 0; i < c.Height; ++i)
            std::memmove(ScanLine(c.DstY + i) + c.DstX, source.ScanLine(c.SrcY + i) + c.SrcX,
                         std::size_t(c.Width) * 2);
    }
}

void TVireoBoard::DrawSheet(int x, int y, TVireoRect sourceRect, TVireoSheet& sheet)
{
    TClip c = clipCopy(x, y, sourceRect, sheet.Width(), sheet.Height(), FWidth, FHeight);
    if (c.Empty())
        return;
    TDrawTable table;
    const TDrawRow row = prepareDraw(sheet, Brightness, table);
    for (int i = 0; i < c.Height; ++i)
        row(ScanLine(c.DstY + i) + c.DstX, sheet.ScanLine(c.SrcY + i) + c.SrcX, c.Width, nullptr,
            table);
}

void TVireoBoard::StretchSheet(TVireoRect destRect, TVireoSheet& sheet, TVireoRect sourceRect)
{
    // Equal sizes take the unscaled path with its own clipping.
    if (destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height()) {
        DrawSheet(destRect.Left, destRect.Top, sourceRect, sheet);
        return;
    }
    if (destRect.Width() <= 0 || destRect.Height() <= 0 || sourceRect.Width() <= 0 ||
        sourceRect.Height() <= 0)
        return;
    int firstX = 0, firstY = 0;
    const std::vector<int> cols = scaledAxis(destRect.Left, destRect.Width(), sourceRect.Left,
                                             sourceRect.Width(), FWidth, sheet.Width(), firstX);
    const std::vector<int> rows = scaledAxis(destRect.Top, destRect.Height(), sourceRect.Top,
                                             sourceRect.Height(), FHeight, sheet.Height(), firstY);
    if (cols.empty() || rows.empty())
        return;
    TDrawTable table;
    const TDrawRow row = prepareDraw(sheet, Brightness, table);
    // rows[i] feeds board row firstY + i, since both runs are consecutive.
    for (std::size_t i = 0; i < rows.size(); ++i)
        row(ScanLine(firstY + int(i)) + firstX, sheet.ScanLine(rows[i]), int(cols.size()),
            cols.data(), table);
}

void TVireoBoard::DrawSheetZoomed(double centerX, double centerY, double zoom, int halfWidth,
                                  int halfHeight, TVireoRect sourceRect, TVireoSheet& sheet)
{
    auto round = [](double v) { return int(std::nearbyint(v)); };
    // Zoom 1 draws unscaled around the centre. Otherwise, centre 100, zoom 2 and half-width 10
    // give columns 80 to 120, stretched from sourceRect.
    if (zoom == 1.0) {
        DrawSheet(round(centerX - halfWidth), round(centerY - halfHeight), sourceRect, sheet);
        return;
    }
    StretchSheet({round(centerX - zoom * halfWidth), round(centerY - zoom * halfHeight),
                  round(centerX + zoom * halfWidth), round(centerY + zoom * halfHeight)},
                 sheet, sourceRect);
}

// --- TColorBar ---

namespace {

// The colour at one hue (degrees) and row of the strip: dark at the top, light at the bottom.
TVireoPaletteEntry colorBarColor(int hue, int row)
{
    TRgb pure = rotateHue({255, 0, 0}, hue);
    auto shade = [row](int c) {
        // Rows 0..7 scale the channel from 8/16 to 15/16; rows 8..15 move it 1/16 to 8/16 of the
        // way to 255. Example: 255 at row 0 gives 127.
        if (row < 8)
            return c * (row + 8) / 16;
        return c + (255 - c) * (row - 7) / 16;
    };
    return {clampByte(shade(pure.R)), clampByte(shade(pure.G)), clampByte(shade(pure.B)), 0};
}

} // namespace

TColorBar::TColorBar()
{
    // Fifteen hues of three columns by sixteen rows per piece: 240 colours of its own palette.
    for (int piece = 0; piece < 8; ++piece) {
        auto sheet = std::make_unique<TVireoSheet>();
        sheet->SetSize(45, 16);
        for (int step = 0; step < 15; ++step)
            for (int row = 0; row < 16; ++row)
                sheet->Palette[1 + step * 16 + row] = colorBarColor(piece * 45 + step * 3 + 1, row);
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 45; ++x)
                sheet->ScanLine(row)[x] = std::uint8_t(1 + (x / 3) * 16 + row);
        // The palette was written directly, which does not rebuild the table.
        sheet->UpdateColorTable();
        FSheets[piece] = std::move(sheet);
    }
}

void TColorBar::SetLevels(int red, int green, int blue, int saturation)
{
    for (auto& sheet : FSheets)
        sheet->ColorControl1.SetColor(red, green, blue, saturation, true);
}

void TColorBar::Paint(TVireoBoard& board)
{
    // SetSize clears or reallocates the board, so earlier contents are gone; the eight 45-wide
    // pieces sit side by side from the top edge.
    board.SetSize(360, 96);
    for (int piece = 0; piece < 8; ++piece)
        board.DrawSheet(piece * 45, 0, FSheets[piece]->BoundsRect(), *FSheets[piece]);
}
