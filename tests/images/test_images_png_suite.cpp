// Every colour type, bit depth and interlace method of PNG, written in the test run by
// make_png_suite.py (Python's zlib and struct, no PNG library) together with the pixels each
// file holds; our reader must give exactly those pixels.
#include "ImageTestUtil.h"
#include "VireoPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// One generated case as read from its .txt file: the PNG header fields, the transparency flag, and
// one entry per pixel in row-major order; Index is only compared when the decoded bitmap is 8-bit.
struct TExpected {
    int Width = 0, Height = 0, ColourType = 0, Depth = 0, Interlace = 0;
    bool Trns = false;
    struct TPixel {
        int Red, Green, Blue, Alpha, Index;
    };
    std::vector<TPixel> Pixels;
};

// The header is six integers, the last a 0/1 transparency flag, then five per pixel. The loop
// stops at the first incomplete group, which is dropped. The size check below is non-fatal, so a
// short list is flagged but still returned; e.g. a 3 × 2 case needs exactly 6 groups.
TExpected readExpected(const fs::path& file)
{
    std::ifstream in(file);
    TExpected e;
    int trns = 0;
    in >> e.Width >> e.Height >> e.ColourType >> e.Depth >> e.Interlace >> trns;
    e.Trns = trns != 0;
    TExpected::TPixel p{};
    while (in >> p.Red >> p.Green >> p.Blue >> p.Alpha >> p.Index)
        e.Pixels.push_back(p);
    EXPECT_EQ(e.Pixels.size(), std::size_t(e.Width) * std::size_t(e.Height)) << file;
    return e;
}

class PngSuite : public testing::Test {
protected:
    // Runs once before the suite's tests: the generator writes each case's .png and .txt into a
    // fresh directory that Cases and Png later read. Both paths are single-quoted for the shell so
    // spaces survive, and the ASSERT leaves this function early on a non-zero exit status.
    static void SetUpTestSuite()
    {
        Dir = new TTestDir;
        const fs::path script =
            fs::path(TF_TEST_DATA).parent_path() / "images" / "make_png_suite.py";
        const std::string command =
            "python3 '" + script.string() + "' '" + Dir->Path().string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }

    // Each generated case: its name and what it holds.
    static std::vector<std::pair<std::string, TExpected>> Cases()
    {
        std::vector<std::pair<std::string, TExpected>> cases;
        for (const auto& entry : fs::directory_iterator(Dir->Path()))
            if (entry.path().extension() == ".txt")
                cases.push_back({entry.path().stem().string(), readExpected(entry.path())});
        // directory_iterator gives no fixed order, so sorting by stem makes the cases run, and
        // fail, in the same order each time; each call rereads and reparses every .txt file.
        std::sort(cases.begin(), cases.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return cases;
    }

    static std::vector<std::uint8_t> Png(const std::string& name)
    {
        return VireoReadFile(Dir->Path() / (name + ".png"));
    }

    static TTestDir* Dir;
};

TTestDir* PngSuite::Dir = nullptr;

bool hasAlpha(const TExpected& e)
{
    // PNG colour types 4 (grey with alpha) and 6 (truecolour with alpha) are the ones carrying an
    // alpha channel.
    return e.ColourType == 4 || e.ColourType == 6;
}

// Checks size first, then each pixel's colour packed as 0xRRGGBB, e.g. (200, 100, 40) gives
// 0xC86428. For 8-bit results the palette index must match too; for 32-bit results the fourth byte
// of each pixel is alpha, expected to be the file's value when withAlpha is set and 255 otherwise.
void expectPixels(const TVireoBitmap& b, const TExpected& e, bool withAlpha)
{
    ASSERT_EQ(b.Width(), e.Width);
    ASSERT_EQ(b.Height(), e.Height);
    for (int y = 0; y < e.Height; ++y)
        for (int x = 0; x < e.Width; ++x) {
            const TExpected::TPixel& p = e.Pixels[std::size_t(y) * e.Width + x];
            const std::uint32_t rgb = std::uint32_t(p.Red) << 16 | p.Green << 8 | p.Blue;
            ASSERT_EQ(PixelRgb(b, x, y), rgb) << x << "," << y;
            if (b.BitCount() == 8) {
                ASSERT_EQ(b.PixelIndex(x, y), p.Index) << x << "," << y;
            }
            if (b.BitCount() == 32) {
                ASSERT_EQ(b.ScanLine(y)[x * 4 + 3], withAlpha ? p.Alpha : 255) << x << "," << y;
            }
        }
}

} // namespace

TEST_F(PngSuite, TheImportReadsEveryKindWithItsExactPixels)
{
    // Records each (colour type, depth, interlace) seen so the end of the test can require all 30
    // standard combinations: 15 type/depth pairs, each plain and interlaced.
    std::set<std::tuple<int, int, int>> kinds;
    for (const auto& [name, e] : Cases()) {
        SCOPED_TRACE(name);
        kinds.insert({e.ColourType, e.Depth, e.Interlace});
        const std::vector<std::uint8_t> png = Png(name);
        TVireoBitmap b;
        ASSERT_NO_THROW(VireoDecodePngWithAlpha(b, png.data(), png.size()));
        // Palette and grey pictures stay 8-bit; alpha, and a transparent grey or truecolour
        // colour, give 32 bits for the import's reduction; plain truecolour 24.
        const bool keyed = e.Trns && e.ColourType != 3;
        // The flag keeps palette images (type 3) at 8 bits but forces 32 on grey or truecolour;
        // e.g. grey depth 4 with the flag gives 32, truecolour without it 24, grey without it 8.
        const int bits = hasAlpha(e) || keyed ? 32 : e.ColourType == 2 ? 24 : 8;
        EXPECT_EQ(b.BitCount(), bits);
        if (bits == 8) {
            // An 8-bit result carries a full 256-entry palette, even for a 1-bit file with two
            // colours.
            ASSERT_EQ(b.Palette.size(), 256u);
        }
        expectPixels(b, e, true);
    }
    // Every colour type with each of its depths, plain and interlaced.
    const std::pair<int, std::vector<int>> standard[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& [type, depths] : standard)
        for (int depth : depths)
            for (int interlace : {0, 1})
                EXPECT_TRUE(kinds.count({type, depth, interlace}))
                    << type << "/" << depth << "/" << interlace;
}

TEST_F(PngSuite, ThePlainReaderTakesAllButAlphaAndIgnoresTransparentColours)
{
    for (const auto& [name, e] : Cases()) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> png = Png(name);
        TVireoBitmap b;
        // Alpha images must be rejected with this exact message. Every other case must decode
        // without the transparent colour, so the result is 24 or 8 bits and expectPixels never
        // reaches its alpha check.
        if (hasAlpha(e)) {
            try {
                VireoDecodePng(b, png.data(), png.size());
                ADD_FAILURE() << "read";
            } catch (const EVireoError& error) {
                EXPECT_STREQ(error.what(), "Imagen PNG no soportada");
            }
            continue;
        }
        ASSERT_NO_THROW(VireoDecodePng(b, png.data(), png.size()));
        EXPECT_EQ(b.BitCount(), e.ColourType == 2 ? 24 : 8);
        expectPixels(b, e, false);
    }
}

TEST_F(PngSuite, EveryTruncationAndFlippedByteFailsCleanly)
{
    for (const auto& [name, e] : Cases()) {
        if (e.Width * e.Height < 100)
            continue;
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> png = Png(name);
        // Every seventh offset from 0 is tried, so the full file is never cut: the prefix of that
        // length, down to empty, must throw EVireoError; the file with that byte XORed by 0x5A may
        // decode or throw EVireoError, and any other exception escapes the catch and fails the
        // test.
        for (std::size_t n = 0; n < png.size(); n += 7) {
            TVireoBitmap b;
            const std::vector<std::uint8_t> cut(png.begin(), png.begin() + std::ptrdiff_t(n));
            EXPECT_THROW(VireoDecodePngWithAlpha(b, cut.data(), cut.size()), EVireoError) << n;
            std::vector<std::uint8_t> flipped = png;
            flipped[n] ^= 0x5A;
            try {
                VireoDecodePngWithAlpha(b, flipped.data(), flipped.size());
            } catch (const EVireoError&) {
            }
        }
    }
}
