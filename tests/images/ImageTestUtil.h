// Helpers shared by the image tests.
#pragma once

#include "VireoBitmap.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// A private folder, like QTemporaryDir, removed with everything in it.
class TTestDir {
public:
    TTestDir()
    {
        std::random_device random;
        // Tries up to 100 random names under the system temporary folder. create_directory returns
        // false when a name already exists, so a clash just draws another name. A hundred clashes
        // end in an exception.
        for (int attempt = 0; attempt < 100; ++attempt) {
            FPath = std::filesystem::temp_directory_path() /
                    ("tf_images_test_" + std::to_string(random()));
            if (std::filesystem::create_directory(FPath))
                return;
        }
        throw std::runtime_error("no temporary folder");
    }
    ~TTestDir()
    {
        // The error_code overload keeps remove_all from throwing out of the destructor, and any
        // failure to remove is dropped.
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    TTestDir(const TTestDir&) = delete;
    TTestDir& operator=(const TTestDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// A picture of random pixels and a random palette (all 256 entries), reproducible by seed.
inline TVireoBitmap RandomBitmap(int width, int height, int bitCount, unsigned seed)
{
    std::mt19937 random(seed);
    TVireoBitmap bitmap(width, height, bitCount);
    // Each palette entry gets three random bytes and a zero. Then every byte of every row, padding
    // included, is drawn, so the same seed and size give the same picture.
    for (auto& e : bitmap.Palette)
        e = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 0};
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < bitmap.BytesPerLine(); ++i)
            bitmap.ScanLine(y)[i] = std::uint8_t(random());
    return bitmap;
}

// Pixels that the eye would compare: palette colours for paletted pictures, as 0xRRGGBB.
inline std::uint32_t PixelRgb(const TVireoBitmap& b, int x, int y)
{
    if (b.IsPaletted()) {
        std::size_t i = std::size_t(b.PixelIndex(x, y));
        // An index past the palette reads as a value-initialised entry instead of reading out of
        // range.
        TVireoPaletteEntry e = i < b.Palette.size() ? b.Palette[i] : TVireoPaletteEntry{};
        return std::uint32_t(e.Red) << 16 | e.Green << 8 | e.Blue;
    }
    // Truecolour bytes are blue, green, red, so bytes 2, 1, 0 give red, green, blue. A 32-bit
    // pixel's fourth byte is never read, so it compares equal to its 24-bit copy.
    const std::uint8_t* p = b.ScanLine(y) + x * (b.BitCount() / 8);
    return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}

inline bool SamePixels(const TVireoBitmap& a, const TVireoBitmap& b)
{
    // Sizes must match. Beyond that only colours are compared, so a paletted picture can equal a
    // truecolour one.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PixelRgb(a, x, y) != PixelRgb(b, x, y))
                return false;
    return true;
}

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name)
{
    // Reads from the images folder under the directory named by the TF_TEST_DATA macro.
    return VireoReadFile(std::filesystem::path(TF_TEST_DATA) / "images" / name);
}
