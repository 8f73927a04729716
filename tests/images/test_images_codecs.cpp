// XYZ and BMP codecs, and loading by signature / saving by extension.
#include "ImageTestUtil.h"
#include "VireoBmp.h"
#include "VireoImageFile.h"
#include "VireoPng.h"
#include "VireoXyz.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Runs a decoder and returns the message of the EVireoError it throws, or an empty string when
// decoding succeeds. Any other exception type escapes and fails the test.
template <class Decode> std::string errorOf(Decode decode, const TBytes& data)
{
    try {
        TVireoBitmap b;
        decode(b, data.data(), data.size());
    } catch (const EVireoError& e) {
        return e.what();
    }
    return "";
}

// Inflates into a buffer of room bytes, then shrinks the buffer to the length uncompress reports.
// A stream that needs more than room bytes fails the expectation.
TBytes inflateAll(const std::uint8_t* data, std::size_t size, std::size_t room)
{
    TBytes out(room);
    uLongf length = uLongf(room);
    EXPECT_EQ(uncompress(out.data(), &length, data, uLong(size)), Z_OK);
    out.resize(length);
    return out;
}

// Builds an XYZ file by hand: the signature, then width and height as 16-bit little-endian values,
// then the raw bytes compressed. This lets tests store data that disagrees with the header.
TBytes xyzFile(int w, int h, const TBytes& raw)
{
    TBytes out = {'X', 'Y', 'Z', '1'};
    VireoPutU16LE(out, std::uint16_t(w));
    VireoPutU16LE(out, std::uint16_t(h));
    uLongf size = compressBound(uLong(raw.size()));
    TBytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    // compress rewrote size to the packed length, so only that part of the bound-sized buffer is
    // appended.
    out.insert(out.end(), packed.begin(), packed.begin() + size);
    return out;
}

TEST(VireoXyz, OneByOneIsHeaderAndSevenHundredSixtyNineBytes)
{
    TVireoBitmap picture(1, 1, 8);
    picture.Palette[0] = {10, 20, 30, 0};
    picture.Palette[255] = {1, 2, 3, 0};
    picture.ScanLine(0)[0] = 255;
    const TBytes xyz = VireoEncodeXyz(picture);
    // The signature, then width 1 and height 1, each as two little-endian bytes.
    const TBytes header = {0x58, 0x59, 0x5A, 0x31, 0x01, 0x00, 0x01, 0x00};
    ASSERT_GT(xyz.size(), 8u);
    EXPECT_EQ(TBytes(xyz.begin(), xyz.begin() + 8), header);
    // 769 bytes are 768 palette bytes (three each for 256 entries) plus one index per pixel. Entry
    // 255 fills bytes 765 to 767, and byte 768 holds the index 255.
    const TBytes raw = inflateAll(xyz.data() + 8, xyz.size() - 8, 4096);
    ASSERT_EQ(raw.size(), 769u);
    EXPECT_EQ(TBytes(raw.begin(), raw.begin() + 3), (TBytes{10, 20, 30}));
    EXPECT_EQ(TBytes(raw.begin() + 765, raw.end()), (TBytes{1, 2, 3, 255}));
}

TEST(VireoXyz, RoundTripAndLowerDepths)
{
    // 1- and 4-bit pictures come back as 8 bits, yet their colours still match through the
    // palettes.
    for (int bits : {1, 4, 8}) {
        const TVireoBitmap picture = RandomBitmap(31, 9, bits, 7);
        const TBytes xyz = VireoEncodeXyz(picture);
        TVireoBitmap back;
        VireoDecodeXyz(back, xyz.data(), xyz.size());
        EXPECT_EQ(back.BitCount(), 8);
        EXPECT_TRUE(SamePixels(picture, back)) << bits;
    }
}

TEST(VireoXyz, ShortDataLeavesTheRestZero)
{
    // 768 palette bytes plus four indices for a 3 x 3 picture. Index 0 lands at row 0, column 0,
    // while row 2, column 2 was never stored and reads 0.
    TBytes raw(768 + 4, 0);
    raw[0] = 99;
    raw[768] = 5;
    const TBytes xyz = xyzFile(3, 3, raw); // 9 indices promised, 4 stored
    TVireoBitmap back;
    VireoDecodeXyz(back, xyz.data(), xyz.size());
    EXPECT_EQ(back.Palette[0].Red, 99);
    EXPECT_EQ(back.ScanLine(0)[0], 5);
    EXPECT_EQ(back.ScanLine(2)[2], 0);
}

TEST(VireoXyz, MalformedFilesGiveTheirMessage)
{
    const TBytes good = VireoEncodeXyz(RandomBitmap(4, 4, 8, 8));
    TBytes corrupt = good;
    // Offset 10 is inside the compressed stream, past the 8-byte header.
    corrupt[10] ^= 0x55;
    TBytes bomb = good; // 16384 x 16384 promised by a file of a few hundred bytes
    // Bytes 4 to 7 hold width and height, and 0x4000 little-endian is 16384 for each.
    bomb[4] = 0x00, bomb[5] = 0x40, bomb[6] = 0x00, bomb[7] = 0x40;
    TBytes wide = good; // 65535 wide: beyond the side cap
    // Width 0xFFFF is 65535, and height is 1.
    wide[4] = 0xFF, wide[5] = 0xFF, wide[6] = 1, wide[7] = 0;
    const std::string invalid = "Imagen XYZ no válida";
    // Which stage rejects what: a wrong signature or a size the data cannot hold is invalid. A
    // header under eight bytes is a read error. Anything wrong in the zlib stream is a Zlib error,
    // including a stream longer than 768 plus width times height (here 768 + 5 against 768 + 4).
    struct {
        const char* Name;
        TBytes File;
        std::string Message;
    } cases[] = {
        {"magic", TBytes{'X', 'Y', 'Z', '2', 1, 0, 1, 0}, invalid},
        {"header cut", TBytes{'X', 'Y', 'Z', '1', 1, 0}, "Error leyendo flujo"},
        {"no data", TBytes{'X', 'Y', 'Z', '1', 1, 0, 1, 0}, "Error Zlib"},
        {"cut short", TBytes(good.begin(), good.end() - 6), "Error Zlib"},
        {"corrupt", corrupt, "Error Zlib"},
        {"more data than the size", xyzFile(2, 2, TBytes(768 + 5, 1)), "Error Zlib"},
        {"size the data cannot hold", bomb, invalid},
        {"beyond the cap", wide,
         "Imagen XYZ demasiado grande: 65535 x 1 píxeles (el máximo es 16384 x 16384)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(VireoDecodeXyz, c.File), c.Message) << c.Name;
}

TEST(VireoXyz, WriterRefusesSizesItsHeaderCannotHold)
{
    // Width is a 16-bit field, so 65536 is refused while 65535, the largest value that fits, is
    // written.
    const TVireoBitmap wide(65536, 1, 8);
    EXPECT_THROW(VireoEncodeXyz(wide), EInvalidGraphic);
    EXPECT_NO_THROW(VireoEncodeXyz(TVireoBitmap(65535, 1, 8)));
}

TEST(VireoXyz, TruecolourIsStoredWithAnExactPaletteOrRefused)
{
    TVireoBitmap few(20, 20, 24);
    // Only blue varies, as x * 10 + y % 3, which gives 20 * 3 = 60 distinct colours. That fits in
    // 256 entries, so the palette can hold every colour exactly.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            few.ScanLine(y)[x * 3] = std::uint8_t(x * 10 + y % 3);
    const TBytes xyz = VireoEncodeXyz(few);
    TVireoBitmap back;
    VireoDecodeXyz(back, xyz.data(), xyz.size());
    EXPECT_TRUE(SamePixels(few, back));
    // The encoder refuses with EInvalidGraphic rather than writing approximate colours.
    EXPECT_THROW(VireoEncodeXyz(RandomBitmap(40, 40, 24, 5)), EInvalidGraphic); // > 256 colours
}

// --- BMP ---

std::uint32_t u32At(const TBytes& b, std::size_t at)
{
    // Little-endian 32-bit read. The top byte is widened before the shift by 24 so the result
    // stays unsigned.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// A 40-byte-header bitmap around the given pixel data.
TBytes bmpFile(int w, int h, int bits, int compression, const TBytes& palette, const TBytes& pixels)
{
    TBytes out = {'B', 'M'};
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette. The
    // file size adds the pixel bytes to that.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size());
    // Fields in order: file size, reserved, pixel offset, header size, width, height (a negative
    // height wraps to its two's complement), planes, bits, compression, image size, two
    // resolutions, colours used as palette bytes / 4, and important colours.
    VireoPutU32LE(out, offset + std::uint32_t(pixels.size()));
    VireoPutU32LE(out, 0);
    VireoPutU32LE(out, offset);
    VireoPutU32LE(out, 40);
    VireoPutU32LE(out, std::uint32_t(w));
    VireoPutU32LE(out, std::uint32_t(h));
    VireoPutU16LE(out, 1);
    VireoPutU16LE(out, std::uint16_t(bits));
    VireoPutU32LE(out, std::uint32_t(compression));
    VireoPutU32LE(out, std::uint32_t(pixels.size()));
    VireoPutU32LE(out, 0);
    VireoPutU32LE(out, 0);
    VireoPutU32LE(out, std::uint32_t(palette.size() / 4));
    VireoPutU32LE(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Collects palette indices row by row, top row first, so raw indices can be compared apart from
// the palettes.
std::vector<std::vector<int>> indices(const TVireoBitmap& b)
{
    std::vector<std::vector<int>> rows(b.Height());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            rows[y].push_back(b.PixelIndex(x, y));
    return rows;
}

TEST(VireoBmp, EightBitFilesStayEightBit)
{
    const TVireoBitmap picture = RandomBitmap(5, 3, 8, 9);
    const TBytes bmp = VireoEncodeBmp(picture);
    // Five 8-bit pixels are 5 bytes, padded to a multiple of 4, which is 8. Three rows give 24
    // bytes after the 1024-byte palette of 256 four-byte entries.
    EXPECT_EQ(bmp.size(), 14u + 40 + 1024 + 3 * 8); // rows padded to 8 bytes
    EXPECT_EQ(u32At(bmp, 10), 14u + 40 + 1024);     // pixel offset
    EXPECT_EQ(bmp[28], 8);                          // bits per pixel
    EXPECT_EQ(u32At(bmp, 46), 256u);                // colours used
    // Each palette entry takes four bytes, blue first, so entry 7's blue sits at 54 + 28.
    EXPECT_EQ(bmp[54 + 4 * 7], picture.Palette[7].Blue);
    // The first stored row is row 2, the bottom of a 3-row picture.
    EXPECT_EQ(bmp[54 + 1024], picture.ScanLine(2)[0]); // bottom row first
    TVireoBitmap back;
    VireoDecodeBmp(back, bmp.data(), bmp.size());
    EXPECT_EQ(back.BitCount(), 8);
    EXPECT_EQ(indices(back), indices(picture));
    EXPECT_EQ(back.Palette, picture.Palette);
}

TEST(VireoBmp, RoundTripsOfEveryDepth)
{
    struct {
        int Bits, Written;
    } cases[] = {{1, 8}, {4, 8}, {8, 8}, {24, 24}, {32, 24}};
    for (const auto& c : cases) {
        const TVireoBitmap picture = RandomBitmap(13, 6, c.Bits, 10);
        const TBytes bmp = VireoEncodeBmp(picture);
        TVireoBitmap back;
        VireoDecodeBmp(back, bmp.data(), bmp.size());
        EXPECT_EQ(back.BitCount(), c.Written) << c.Bits;
        EXPECT_TRUE(SamePixels(picture, back)) << c.Bits;
    }
}

TEST(VireoBmp, RunLengthEncodings)
{
    TBytes palette(16 * 4, 0);
    // RLE4, bottom row first: a run of alternating 1/2; a literal 3,4,5; then a delta to
    // column 4 of the top row and a run of 7s.
    const TBytes rle4 = {6, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 4, 0, 2, 0x77, 0, 1};
    // Compression 2 is RLE4. Pixels skipped by the delta or never reached stay 0, as the expected
    // rows show.
    TBytes file = bmpFile(6, 3, 4, 2, palette, rle4);
    TVireoBitmap b;
    VireoDecodeBmp(b, file.data(), file.size());
    EXPECT_EQ(b.BitCount(), 4);
    EXPECT_EQ(indices(b), (std::vector<std::vector<int>>{
                              {0, 0, 0, 0, 7, 7}, {3, 4, 5, 0, 0, 0}, {1, 2, 1, 2, 1, 2}}));
    // RLE8: an odd literal (padded), a run reaching past the row (dropped), end of line,
    // a run, and the data ending without an end-of-bitmap code.
    const TBytes rle8 = {0, 3, 9, 8, 7, 0, 5, 1, 0, 0, 2, 6};
    palette.resize(256 * 4);
    // Compression 1 is RLE8, decoded into the same bitmap, which replaces the 4-bit picture.
    // Trace: the literal gives 9, 8, 7 on the bottom row, and the run of five 1s only has column 3
    // left. After end of line, the run of two 6s starts the top row.
    file = bmpFile(4, 2, 8, 1, palette, rle8);
    VireoDecodeBmp(b, file.data(), file.size());
    EXPECT_EQ(indices(b), (std::vector<std::vector<int>>{{6, 6, 0, 0}, {9, 8, 7, 1}}));
    // A few bytes claiming 8192 x 8192 run-length pixels are refused before allocating.
    file = bmpFile(8192, 8192, 8, 1, palette, {0, 1});
    EXPECT_EQ(errorOf(VireoDecodeBmp, file), "Imagen BMP no soportada");
}

TEST(VireoBmp, TopDownAndBitFieldFiles)
{
    TBytes pixels = {1, 2, 3, 0, 4, 5, 6, 0}; // two rows of one 24-bit pixel, padded
    // Height -2 marks top-down rows, and each 3-byte row is padded to 4.
    TBytes file = bmpFile(1, -2, 24, 0, {}, pixels);
    TVireoBitmap b;
    VireoDecodeBmp(b, file.data(), file.size());
    // Bytes 1, 2, 3 are blue, green, red, so the top pixel reads 0x030201.
    EXPECT_EQ(PixelRgb(b, 0, 0), 0x030201u); // the first stored row is the top one
    // 16-bit 5-6-5 through bit fields: masks follow the 40-byte header.
    TBytes masks;
    VireoPutU32LE(masks, 0xF800);
    VireoPutU32LE(masks, 0x07E0);
    VireoPutU32LE(masks, 0x001F);
    // Each pixel is two little-endian bytes: 0xF800 sets every red bit, 0x07E0 every green bit.
    TBytes rgb565 = {0x00, 0xF8, 0xE0, 0x07}; // pure red, pure green
    // Compression 3 means bit fields. The masks go in as the palette argument, so the pixel offset
    // already skips them.
    file = bmpFile(2, 1, 16, 3, masks, rgb565);
    // bmpFile set colours used (offset 46) to 12 / 4 = 3.
    file[46] = 0; // those 12 bytes are masks, not palette entries
    VireoDecodeBmp(b, file.data(), file.size());
    // 16-bit data comes back as 24 bits, where a full 5- or 6-bit field reads 0xFF.
    EXPECT_EQ(b.BitCount(), 24);
    EXPECT_EQ(PixelRgb(b, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelRgb(b, 1, 0), 0x00FF00u);
}

TEST(VireoBmp, HeaderFieldsAreCheckedAgainstTheFile)
{
    const TBytes good = VireoEncodeBmp(RandomBitmap(5, 3, 8, 12));
    // Each lambda returns a copy of the good file with one little-endian field overwritten: 4
    // bytes here, 2 in with16.
    auto with = [&](std::size_t at, std::uint32_t value) {
        TBytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(value >> (8 * i));
        return b;
    };
    auto with16 = [&](std::size_t at, std::uint16_t value) {
        TBytes b = good;
        b[at] = std::uint8_t(value), b[at + 1] = std::uint8_t(value >> 8);
        return b;
    };
    const std::string invalid = "Imagen BMP no válida", unsupported = "Imagen BMP no soportada";
    // Offsets into the good 5 x 3 8-bit file: 10 pixel offset, 14 header size, 18 width, 22
    // height, 28 bits, 30 compression, 46 colours used. Height 4 asks for a row the file lacks.
    // Compression 4 is refused as unsupported, but RLE4 on 8 bits is invalid.
    struct {
        const char* Name;
        TBytes File;
        std::string Message;
    } cases[] = {
        {"magic", with16(0, 0x4142), invalid},
        {"header size 7", with(14, 7), invalid},
        {"header beyond the file", with(14, 124), invalid},
        {"pixel offset beyond the file", with(10, 100000), invalid},
        {"rows beyond the file", with(22, 4), invalid},
        {"negative width", with(18, 0xFFFFFFFF), invalid},
        {"too wide", with(18, 70000),
         "Imagen BMP demasiado grande: 70000 x 3 píxeles (el máximo es 16384 x 16384)"},
        {"colours used above 256", with(46, 257), invalid},
        {"palette beyond the file", {}, invalid},
        {"two bits per pixel", with16(28, 2), unsupported},
        {"jpeg inside", with(30, 4), unsupported},
        {"rle4 on 8 bits", with(30, 2), invalid},
        {"cut header", TBytes(good.begin(), good.begin() + 20), "Error leyendo flujo"},
    };
    // 256 palette entries declared, the file ends after 100 bytes of them.
    cases[8].File = with(10, 14 + 40 + 4);
    // The pixel offset of 58 lies inside the 154-byte file, so only the 1024-byte palette runs
    // past the end.
    cases[8].File.resize(14 + 40 + 100);
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(VireoDecodeBmp, c.File), c.Message) << c.Name;
    // Every proper prefix, from empty up to one byte short, must fail with some EVireoError
    // message.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(errorOf(VireoDecodeBmp, TBytes(good.begin(), good.begin() + n)).empty()) << n;
}

// --- loading by signature, saving by extension ---

TEST(VireoImageFile, SaveChoosesByExtensionLoadBySignature)
{
    const TTestDir dir;
    const TVireoBitmap picture = RandomBitmap(6, 4, 8, 13);
    struct {
        const char* Name;
        std::uint8_t FirstByte;
    } cases[] = {{"a.png", 0x89}, {"b.PNG", 0x89}, {"c.Xyz", 'X'},
                 {"d.bmp", 'B'},  {"e.gif", 'B'},  {"f", 'B'}};
    for (const auto& c : cases) {
        SaveImageFile(picture, dir / c.Name);
        const TBytes bytes = VireoReadFile(dir / c.Name);
        EXPECT_EQ(bytes.at(0), c.FirstByte) << c.Name;
        TVireoBitmap back;
        LoadImageFile(back, dir / c.Name);
        EXPECT_TRUE(SamePixels(picture, back)) << c.Name;
    }
    // An XYZ file named .png is read as XYZ.
    std::filesystem::rename(dir / "c.Xyz", dir / "g.png");
    TVireoBitmap back;
    LoadImageFile(back, dir / "g.png");
    EXPECT_TRUE(SamePixels(picture, back));
    // Nothing but the saved files is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              6);
}

TEST(VireoImageFile, EmptyMissingAndUnwritable)
{
    const TTestDir dir;
    // Width 0 with a full palette gives a file whose picture has no pixels.
    const TBytes empty = xyzFile(0, 7, TBytes(768, 0));
    // Written with a plain stream, so this file never goes through SaveImageFile.
    std::ofstream(dir / "empty.xyz", std::ios::binary)
        .write(reinterpret_cast<const char*>(empty.data()), std::streamsize(empty.size()));
    TVireoBitmap b;
    try {
        LoadImageFile(b, dir / "empty.xyz");
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Mapa de bits vacío");
    }
    // A missing file and a missing folder are file errors, unlike the graphic errors raised for
    // bad content.
    EXPECT_THROW(LoadImageFile(b, dir / "missing.png"), EVireoFileError);
    EXPECT_THROW(SaveImageFile(RandomBitmap(2, 2, 8, 1), dir / "no" / "such.png"), EVireoFileError);
    // A failed save leaves the old file as it was.
    SaveImageFile(RandomBitmap(2, 2, 8, 1), dir / "keep.xyz");
    const TBytes before = VireoReadFile(dir / "keep.xyz");
    // Width 70000 does not fit the XYZ header, so the save throws. Comparing the bytes before and
    // after shows the file untouched.
    EXPECT_THROW(SaveImageFile(TVireoBitmap(70000, 1, 8), dir / "keep.xyz"), EInvalidGraphic);
    EXPECT_EQ(VireoReadFile(dir / "keep.xyz"), before);
}

} // namespace
