/*
 * Finds where a picture made of square cells appears on a screenshot, comparing colours reduced to
 * 16-bit depth. Both images are first turned into 16-bit keys. Cells of the picture are grouped by
 * content and indexed by the hash of their first row. Every screen position whose first row hashes
 * to a known value is then checked in full, and matches vote for a placement. The winning
 * placement is then checked cell by cell to count exact matches and to collect the differing cells
 * within the matched box.
 */
#include "ScreenMatch.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

namespace {
// Keeps the top 5 bits of red, 6 of green and 5 of blue: white (255, 255, 255) gives 0xFFFF, and
// reds 8 and 15 both give 1, so they compare equal.
std::uint16_t key16(TArgb c)
{
    return std::uint16_t((RedOf(c) >> 3) << 11 | (GreenOf(c) >> 2) << 5 | (BlueOf(c) >> 3));
}

// A picture's pixels in 16-bit depth.
struct TKeys {
    int Width = 0, Height = 0;
    std::vector<std::uint16_t> Pixels;
    // Converts every pixel once, so later comparisons read plain arrays.
    explicit TKeys(const TCanvas& c) : Width(c.Width()), Height(c.Height())
    {
        Pixels.resize(std::size_t(Width) * std::size_t(Height));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                Pixels[std::size_t(y) * Width + x] = key16(c.Pixel(x, y));
    }
    // Points at pixel (x, y); the caller keeps x plus the length it reads within the width.
    const std::uint16_t* Row(int x, int y) const
    {
        return Pixels.data() + std::size_t(y) * Width + x;
    }
};

// Each key is xored in and the result multiplied by the prime; passing the previous `h` chains
// rows, so a block's hash is the hash of its rows read one after another.
std::uint64_t hashRow(const std::uint16_t* p, int n, std::uint64_t h = 1469598103934665603ull)
{
    for (int i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashes the cell x cell square whose top left is (x, y), row by row.
std::uint64_t hashBlock(const TKeys& k, int x, int y, int cell)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int r = 0; r < cell; ++r)
        h = hashRow(k.Row(x, y + r), cell, h);
    return h;
}

// Exact comparison of two squares, used to rule out hash collisions.
bool sameBlock(const TKeys& a, int ax, int ay, const TKeys& b, int bx, int by, int cell)
{
    for (int r = 0; r < cell; ++r)
        if (!std::equal(a.Row(ax, ay + r), a.Row(ax, ay + r) + cell, b.Row(bx, by + r)))
            return false;
    return true;
}

// Cells of the picture with the same content share one group.
struct TGroup {
    // Hash of the compared square; Cells lists every picture cell (column, row) with that content,
    // in row-major order.
    std::uint64_t Hash = 0;
    std::vector<std::pair<int, int>> Cells;
};

// Cells that occur this often are no help in telling where the picture lies.
constexpr std::size_t kDistinctive = 16;
} // namespace

// Equal when both colours give the same 16-bit key, whatever differs in the dropped low bits.
bool SameIn16Bit(TArgb a, TArgb b)
{
    return key16(a) == key16(b);
}

// The area is clipped to the screen, and counting stops once `enough` colours are seen, so the
// result never exceeds `enough`; an area wholly off screen gives 0.
int ColourCount(const TCanvas& screen, const TPRect& area, int enough)
{
    std::set<std::uint16_t> seen;
    for (int y = std::max(area.Y, 0); y < std::min(area.Bottom(), screen.Height()); ++y)
        for (int x = std::max(area.X, 0); x < std::min(area.Right(), screen.Width()); ++x) {
            seen.insert(key16(screen.Pixel(x, y)));
            if (int(seen.size()) >= enough)
                return enough;
        }
    return int(seen.size());
}

// Lists at most the first 12 differing cells, so the text stays short.
std::string TCellMatch::Describe() const
{
    std::string text = std::to_string(Cells) + " cells shown exactly at screen box (" +
                       std::to_string(Box.X) + ", " + std::to_string(Box.Y) + ", " +
                       std::to_string(Box.W) + " x " + std::to_string(Box.H) + ")";
    if (!Wrong.empty()) {
        text += "; differing cells:";
        for (std::size_t i = 0; i < Wrong.size() && i < 12; ++i)
            text += " (" + std::to_string(Wrong[i].first) + "," + std::to_string(Wrong[i].second) +
                    ")";
    }
    return text;
}

TCellMatch FindCells(const TCanvas& screenPicture, const TCanvas& picture, int cell,
                     const std::vector<bool>& ignore, int inset)
{
    // With cell 16 and inset 1, the top left 15 x 15 pixels of each cell are compared.
    const int n = cell - inset; // the part of each cell compared
    const TKeys screen(screenPicture), pic(picture);
    const int columns = pic.Width / cell, rows = pic.Height / cell;
    // Cells beyond the end of `ignore` are looked for, so an empty vector ignores nothing.
    const auto ignored = [&](int c, int r) {
        const std::size_t i = std::size_t(r) * columns + c;
        return i < ignore.size() && ignore[i];
    };

    std::vector<TGroup> groups;
    std::unordered_map<std::uint64_t, std::size_t> groupOfHash;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> groupsOfFirstRow;
    // Picture cells with the same compared content share one group; the first-row index may list
    // several groups whose first rows hash alike.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (ignored(c, r))
                continue;
            // Partial cells at the right and bottom edges are left out, since columns and rows
            // round down.
            const std::uint64_t h = hashBlock(pic, c * cell, r * cell, n);
            auto [it, added] = groupOfHash.try_emplace(h, groups.size());
            if (added) {
                groups.push_back({h, {}});
                groupsOfFirstRow[hashRow(pic.Row(c * cell, r * cell), n)].push_back(it->second);
            }
            groups[it->second].Cells.push_back({c, r});
        }

    // Each screen block equal to a distinctive picture cell votes for the placement it implies.
    // Blocks of common cells (a map of one tile) only vote for the grid's phase on the screen;
    // the first of them in the winning phase then stands for the picture's first such cell.
    std::map<std::pair<int, int>, int> votes, phases;
    std::map<std::pair<int, int>, std::pair<int, int>> firstOfPhase;
    for (int y = 0; y + n <= screen.Height; ++y)
        for (int x = 0; x + n <= screen.Width; ++x) {
            // The first-row hash filters out most screen positions before the whole block is
            // hashed.
            const auto found = groupsOfFirstRow.find(hashRow(screen.Row(x, y), n));
            if (found == groupsOfFirstRow.end())
                continue;
            const std::uint64_t h = hashBlock(screen, x, y, n);
            for (std::size_t g : found->second) {
                const TGroup& group = groups[g];
                const auto [c0, r0] = group.Cells.front();
                // Matched against the group's first cell; the full comparison catches blocks whose
                // hashes agree but whose pixels do not.
                if (group.Hash != h || !sameBlock(screen, x, y, pic, c0 * cell, r0 * cell, n))
                    continue;
                // Groups of at most kDistinctive cells vote for each placement they imply: picture
                // cell (2, 1) of 16 pixels seen at screen (40, 20) votes for offset (32 - 40, 16 -
                // 20) = (-8, -4).
                if (group.Cells.size() <= kDistinctive) {
                    for (const auto& [c, r] : group.Cells)
                        ++votes[{c * cell - x, r * cell - y}];
                    continue;
                }
                // A common cell only records the grid's phase on screen; the first screen block
                // seen in each phase becomes the offset for the group's first cell.
                const std::pair<int, int> phase{x % cell, y % cell};
                ++phases[phase];
                firstOfPhase.try_emplace(phase, std::pair<int, int>{c0 * cell - x, r0 * cell - y});
            }
        }
    TCellMatch m;
    // With no match at all, Cells stays 0.
    if (votes.empty() && phases.empty())
        return m;
    std::pair<int, int> best;
    int most = 0;
    // The offset with most votes wins, the first in map order on a tie; phases count only when no
    // distinctive cell voted.
    for (const auto& [offset, count] : votes)
        if (count > most)
            best = offset, most = count;
    for (const auto& [phase, count] : phases)
        if (votes.empty() && count > most)
            best = firstOfPhase[phase], most = count;
    m.Dx = best.first, m.Dy = best.second;

    // The whole cells on screen under that placement.
    int left = screen.Width, top = screen.Height, right = 0, bottom = 0;
    std::vector<std::pair<int, int>> differing;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Under offset (-8, -4), cell (2, 1) lies at screen (40, 20).
            const TPRect s = m.CellOnScreen(c, r, cell);
            // Cells whose compared part falls partly off screen, and ignored cells, are neither
            // counted nor listed as differing.
            if (s.X < 0 || s.Y < 0 || s.X + n > screen.Width || s.Y + n > screen.Height ||
                ignored(c, r))
                continue;
            if (sameBlock(screen, s.X, s.Y, pic, c * cell, r * cell, n)) {
                ++m.Cells;
                left = std::min(left, s.X), top = std::min(top, s.Y);
                right = std::max(right, s.Right()), bottom = std::max(bottom, s.Bottom());
            } else {
                differing.push_back({c, r});
            }
        }
    m.Box = {left, top, right - left, bottom - top};
    // Only differing cells lying wholly inside the box of matching cells are reported, so cells
    // just outside the shown part of the picture do not count as wrong.
    for (const auto& [c, r] : differing) {
        const TPRect s = m.CellOnScreen(c, r, cell);
        if (s.X >= m.Box.X && s.Y >= m.Box.Y && s.Right() <= m.Box.Right() &&
            s.Bottom() <= m.Box.Bottom())
            m.Wrong.push_back({c, r});
    }
    return m;
}
