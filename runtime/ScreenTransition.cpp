#include "ScreenTransition.h"

#include "GameSession.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
const TArgb kBlack = Argb(0, 0, 0);
constexpr int kBlock = 8;

// A fixed scatter of 0..255 per cell: the same pattern every time, so play stays repeatable.
int scatter(int x, int y)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h & 255);
}

// Where the black has reached, per pixel: covered once `level` (0..256) passes its rank.
template <typename Rank> void blackOut(TCanvas& frame, int level, Rank rank)
{
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            if (rank(x, y) < level)
                frame.SetPixel(x, y, kBlack);
}
} // namespace

void DrawScreenTransition(TCanvas& frame, const TScreenTransition& t)
{
    const double covered = t.Covered();
    if (covered <= 0)
        return;
    if (covered >= 1) {
        frame.Fill(kBlack);
        return;
    }
    const int level = int(covered * 256);
    const int w = frame.Width(), h = frame.Height();
    // The erase and show lists share most patterns at the same places; a show uncovers what
    // the erase of the same style would have covered.
    switch (t.Style) {
    case 1: // blocks at random
    case 4:
        blackOut(frame, level, [](int x, int y) { return scatter(x / kBlock, y / kBlock); });
        break;
    case 2: // blocks, from the top down or the bottom up
    case 3: {
        const bool down = (t.Style == 2) == t.Erasing;
        blackOut(frame, level, [h, down](int x, int y) {
            const int row = down ? y : h - 1 - y;
            return (row * 192 / h + scatter(x / kBlock, y / kBlock) / 4);
        });
        break;
    }
    case 5: // lines across
        blackOut(frame, level, [](int, int y) { return (y % 8) * 32 + 16; });
        break;
    case 6: // lines down
        blackOut(frame, level, [](int x, int) { return (x % 8) * 32 + 16; });
        break;
    case 7: // from the edges in
    case 8: {
        const bool in = t.Style == 7;
        blackOut(frame, level, [w, h, in](int x, int y) {
            const int dx = std::abs(2 * x - w) * 256 / w, dy = std::abs(2 * y - h) * 256 / h;
            const int r = std::max(dx, dy);
            return in ? 255 - r : r;
        });
        break;
    }
    case 9: // a sliding black from one side
        blackOut(frame, level, [h](int, int y) { return y * 256 / h; });
        break;
    case 10:
        blackOut(frame, level, [h](int, int y) { return (h - 1 - y) * 256 / h; });
        break;
    case 11:
        blackOut(frame, level, [w](int x, int) { return x * 256 / w; });
        break;
    case 12:
        blackOut(frame, level, [w](int x, int) { return (w - 1 - x) * 256 / w; });
        break;
    default: // dissolving pixel by pixel
        blackOut(frame, level, [](int x, int y) { return scatter(x, y); });
        break;
    }
}
