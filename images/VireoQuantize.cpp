/*
 * Turns a 24 or 32-bit picture into an 8-bit one with a palette of at most 256 colours.
 * VireoReduceTo256Colours counts the opaque colours through TTruecolourView. When they fit, each
 * colour keeps its own palette entry. Otherwise medianCut splits the count-weighted colour list
 * into boxes, using measure to rank them and bestSplit to cut them, and dither maps every pixel
 * through TNearest while diffusing the error. When the picture has fully clear pixels, index 0 is
 * reserved for them, so every palette index is shifted by `first`.
 */
#include "VireoQuantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

using TRgb = std::array<int, 3>;

// Packs three 0..255 channels into one 24-bit key, used both to count colours and to cache
// lookups; values outside 0..255 would spill into the next channel, which is why dither clamps
// before looking up.
std::uint32_t keyOf(int r, int g, int b)
{
    return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// Reads a 24 or 32-bit picture pixel by pixel, knowing which pixels are see-through.
class TTruecolourView {
public:
    // FStep is bytes per pixel, 3 or 4; a 24-bit picture returns here with FHasClear false, so it
    // never has clear pixels.
    explicit TTruecolourView(const TVireoBitmap& b) : FB(b), FStep(b.BitCount() / 8)
    {
        if (FStep != 4)
            return;
        bool anyVisible = false, anyClear = false;
        // Each pixel sets one of the two flags, so one pass tells whether alpha 0 is mixed with
        // nonzero alpha.
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                (b.ScanLine(y)[4 * x + 3] ? anyVisible : anyClear) = true;
        // Alpha 0 everywhere is a writer that left the channel unused, not an invisible picture.
        FHasClear = anyVisible && anyClear;
    }
    bool HasClear() const { return FHasClear; }
    // Only alpha exactly 0 counts as clear; partial alpha is treated as opaque and its colour
    // kept.
    bool Clear(int x, int y) const { return FHasClear && FB.ScanLine(y)[FStep * x + 3] == 0; }
    TRgb At(int x, int y) const
    {
        const std::uint8_t* p = FB.ScanLine(y) + FStep * x;
        // Pixels are stored blue, green, red; the result is in red, green, blue order.
        return {p[2], p[1], p[0]};
    }
    int Width() const { return FB.Width(); }
    int Height() const { return FB.Height(); }

private:
    const TVireoBitmap& FB;
    int FStep;
    bool FHasClear = false;
};

// One distinct opaque colour with its pixel count, which weights every sum below.
struct TEntry {
    TRgb Colour;
    std::uint32_t Count;
};

// A range [Begin, End) of the entry list; Score ranks boxes for splitting and Axis is the channel
// to sort and cut on.
struct TBox {
    std::size_t Begin, End;
    double Score = 0;
    int Axis = 0;
};

// A box's error is the sum over its pixels of the squared distance to its mean colour; the box
// with the largest error is split next, across its widest-spread channel.
void measure(const std::vector<TEntry>& entries, TBox& box)
{
    // Per channel, spread is Σn·v² − (Σn·v)²/Σn, the squared error of the box's pixels around that
    // channel's mean.
    double weight = 0, sum[3] = {}, squares[3] = {};
    for (std::size_t i = box.Begin; i < box.End; ++i) {
        const double n = entries[i].Count;
        weight += n;
        for (int c = 0; c < 3; ++c) {
            sum[c] += n * entries[i].Colour[c];
            squares[c] += n * entries[i].Colour[c] * entries[i].Colour[c];
        }
    }
    double spread[3];
    for (int c = 0; c < 3; ++c)
        spread[c] = squares[c] - sum[c] * sum[c] / weight;
    box.Axis = int(std::max_element(spread, spread + 3) - spread);
    // A one-entry box scores -1 so it is never chosen, and a box of one colour scores 0; medianCut
    // stops once no score is above 0.
    box.Score = box.End - box.Begin < 2 ? -1 : spread[0] + spread[1] + spread[2];
}

// Where the box splits along its axis so that the two halves' squared error is least.
std::size_t bestSplit(const std::vector<TEntry>& entries, const TBox& box)
{
    // The box's range must already be sorted on box.Axis. Example, values 0, 10, 20 with counts 1,
    // 1, 2: cutting after 0 costs 0 + 66.7, cutting after 10 costs 50 + 0, so the split is at the
    // entry holding 20.
    const int axis = box.Axis;
    double weight = 0, sum = 0, squares = 0;
    for (std::size_t i = box.Begin; i < box.End; ++i) {
        const double n = entries[i].Count, v = entries[i].Colour[axis];
        weight += n, sum += n * v, squares += n * v * v;
    }
    double leftWeight = 0, leftSum = 0, leftSquares = 0, best = -1;
    // The default keeps both halves non-empty if no boundary between distinct values is found.
    std::size_t split = box.Begin + 1;
    for (std::size_t i = box.Begin; i + 1 < box.End; ++i) {
        const double n = entries[i].Count, v = entries[i].Colour[axis];
        leftWeight += n, leftSum += n * v, leftSquares += n * v * v;
        // Cutting here would put one value on both sides.
        if (entries[i].Colour[axis] == entries[i + 1].Colour[axis])
            continue; // equal values stay together
        const double rightWeight = weight - leftWeight, rightSum = sum - leftSum;
        // Each half's error is its squares minus sum²/weight; the right half's squares are the
        // total less the left part.
        const double error = (leftSquares - leftSum * leftSum / leftWeight) +
                             (squares - leftSquares - rightSum * rightSum / rightWeight);
        if (best < 0 || error < best)
            best = error, split = i + 1;
    }
    return split;
}

// Takes the entries by value because it reorders them; returns at most `colours` colours, fewer
// when no box can be split further.
std::vector<TRgb> medianCut(std::vector<TEntry> entries, std::size_t colours)
{
    std::vector<TBox> boxes{{0, entries.size()}};
    measure(entries, boxes[0]);
    while (boxes.size() < colours) {
        auto widest =
            std::max_element(boxes.begin(), boxes.end(),
                             [](const TBox& a, const TBox& b) { return a.Score < b.Score; });
        // Every box left is a single entry or a single colour, so splitting cannot lower the
        // error.
        if (widest->Score <= 0)
            break;
        // Copied because *widest is overwritten below; boxes never overlap, so sorting only this
        // range leaves the other boxes intact.
        TBox box = *widest;
        const int axis = box.Axis;
        std::sort(
            entries.begin() + std::ptrdiff_t(box.Begin), entries.begin() + std::ptrdiff_t(box.End),
            [axis](const TEntry& a, const TEntry& b) { return a.Colour[axis] < b.Colour[axis]; });
        const std::size_t split = bestSplit(entries, box);
        TBox low{box.Begin, split}, high{split, box.End};
        measure(entries, low);
        measure(entries, high);
        *widest = low;
        boxes.push_back(high);
    }
    std::vector<TRgb> palette;
    for (const TBox& box : boxes) {
        double sum[3] = {}, weight = 0;
        for (std::size_t i = box.Begin; i < box.End; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += double(entries[i].Colour[c]) * entries[i].Count;
            weight += entries[i].Count;
        }
        // Each palette colour is the count-weighted mean of its box, rounded; splits always leave
        // both halves non-empty, so weight is never 0.
        palette.push_back({int(std::lround(sum[0] / weight)), int(std::lround(sum[1] / weight)),
                           int(std::lround(sum[2] / weight))});
    }
    return palette;
}

class TNearest {
public:
    // Keeps a reference to the palette, which must outlive this object; first is added to every
    // returned index.
    TNearest(const std::vector<TRgb>& palette, int first) : FPalette(palette), FFirst(first) {}
    int Find(const TRgb& c)
    {
        // Results are cached per colour, since dithering asks for the same adjusted colour many
        // times.
        const std::uint32_t key = keyOf(c[0], c[1], c[2]);
        if (auto hit = FCache.find(key); hit != FCache.end())
            return hit->second;
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < FPalette.size(); ++i) {
            long d = 0;
            for (int k = 0; k < 3; ++k)
                d += long(c[k] - FPalette[i][k]) * (c[k] - FPalette[i][k]);
            // Squared Euclidean distance; the strict < sends ties to the lowest palette index.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        return FCache[key] = FFirst + best;
    }

private:
    const std::vector<TRgb>& FPalette;
    int FFirst;
    std::unordered_map<std::uint32_t, int> FCache;
};

// Floyd-Steinberg over the opaque pixels, alternating direction row by row so the error does not
// streak; see-through pixels take index 0 and pass no error on.
void dither(const TTruecolourView& view, const std::vector<TRgb>& palette, int first,
            TVireoBitmap& out)
{
    TNearest nearest(palette, first);
    const int w = view.Width();
    // Indices shifted by one so that x - 1 and x + 1 stay inside at both ends.
    std::vector<std::array<float, 3>> here(std::size_t(w) + 2), below(std::size_t(w) + 2);
    for (int y = 0; y < view.Height(); ++y) {
        // After the swap below holds the row just finished, so it is zeroed before taking this
        // row's spill.
        std::fill(below.begin(), below.end(), std::array<float, 3>{});
        std::uint8_t* row = out.ScanLine(y);
        // Even rows run left to right, odd rows right to left; step points the way of travel, so
        // 7/16 goes to the next pixel visited and 3/16 to the one below and behind.
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            const std::size_t at = std::size_t(x) + 1;
            // Error that reached a clear pixel is dropped with it.
            if (view.Clear(x, y)) {
                row[x] = 0;
                continue;
            }
            const TRgb source = view.At(x, y);
            TRgb wanted;
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(int(std::lround(source[c] + here[at][c])), 0, 255);
            const int index = nearest.Find(wanted);
            row[x] = std::uint8_t(index);
            for (int c = 0; c < 3; ++c) {
                // Error is measured from the clamped colour, so whatever clamping cut off is not
                // passed on; index - first turns the output index back into a palette position.
                const float error = float(wanted[c] - palette[std::size_t(index - first)][c]);
                here[at + step][c] += error * 7 / 16;
                below[at - step][c] += error * 3 / 16;
                below[at][c] += error * 5 / 16;
                below[at + step][c] += error * 1 / 16;
            }
        }
        // The row below becomes the current row for the next line.
        here.swap(below);
    }
}

// A colour for index 0 that no visible pixel has, so the see-through pixels stay apart.
TVireoPaletteEntry unusedColour(const std::vector<TVireoPaletteEntry>& used)
{
    // Candidates have red and blue at 255, green 0..255 and 0 in the fourth field.
    for (int g = 0; g < 256; ++g) {
        const TVireoPaletteEntry candidate{255, std::uint8_t(g), 255, 0};
        // Starts after index 0 so the slot being chosen is not compared with itself.
        if (std::find(used.begin() + 1, used.end(), candidate) == used.end())
            return candidate;
    }
    return {0, 0, 0, 0}; // unreachable: 255 colours cannot hold all 256 candidates
}

} // namespace

TVireoBitmap VireoReduceTo256Colours(const TVireoBitmap& source)
{
    if (source.IsPaletted())
        return source.ConvertedTo8Bit();
    const TTruecolourView view(source);
    // With clear pixels index 0 is reserved and 255 entries remain for colours.
    const int first = view.HasClear() ? 1 : 0;
    TVireoBitmap result(source.Width(), source.Height(), 8);

    // Opaque colours in order of appearance, with how many pixels have each.
    std::unordered_map<std::uint32_t, std::size_t> slot;
    std::vector<TEntry> entries;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            if (view.Clear(x, y))
                continue;
            const TRgb c = view.At(x, y);
            // emplace keeps a colour's first number, so colours are numbered in order of
            // appearance.
            auto [it, added] = slot.emplace(keyOf(c[0], c[1], c[2]), entries.size());
            if (added)
                entries.push_back({c, 0});
            ++entries[it->second].Count;
        }

    const std::size_t room = std::size_t(256 - first);
    std::vector<TRgb> palette;
    // Exact path: colour number k gets index first + k, e.g. with clear pixels the third colour
    // seen (number 2) gets index 3.
    if (entries.size() <= room) {
        for (const TEntry& e : entries)
            palette.push_back(e.Colour);
        for (int y = 0; y < view.Height(); ++y)
            for (int x = 0; x < view.Width(); ++x) {
                const TRgb c = view.At(x, y);
                // slot[...] runs only for opaque pixels, whose colours are all present, so the
                // lookup adds nothing.
                result.ScanLine(y)[x] =
                    view.Clear(x, y) ? 0 : std::uint8_t(first + int(slot[keyOf(c[0], c[1], c[2])]));
            }
    } else {
        palette = medianCut(entries, room);
        dither(view, palette, first, result);
    }
    for (std::size_t i = 0; i < palette.size(); ++i)
        result.Palette[first + i] = {std::uint8_t(palette[i][0]), std::uint8_t(palette[i][1]),
                                     std::uint8_t(palette[i][2]), 0};
    if (first == 1) {
        // Shrinking to the used entries keeps trailing entries out of unusedColour's search;
        // growing back gives 256 entries, the new ones value-initialized.
        result.Palette.resize(1 + palette.size());
        result.Palette[0] = unusedColour(result.Palette);
        result.Palette.resize(256);
    }
    return result;
}
