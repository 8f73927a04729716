/*
 * Decodes Windows bitmap data held in memory into a TVireoBitmap and encodes a bitmap back into a
 * BMP file image. Decoding runs in a fixed order. readHeader parses the headers, checkHeader
 * bounds them against the limits and the file size, and SetFormat shapes the bitmap. readPalette
 * then loads the colours of pictures of 8 bits or fewer, and readRle or readUncompressed fills the
 * scan lines from PixelOffset. Encoding converts the source to 8-bit paletted or 24-bit and writes
 * one fixed header layout with bottom-up padded rows. The file functions add whole-file reading
 * and atomic writing around these two.
 */
#include "VireoBmp.h"

#include <bit>
#include <cstring>

namespace {

// Values of the header's compression field. checkHeader accepts only these four and treats any
// other as unsupported.
constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;
constexpr std::int64_t MaxRlePixels = std::int64_t(1) << 24; // 4096 x 4096

[[noreturn]] void invalid()
{
    throw EInvalidGraphic(VireoMsg::BmpInvalid);
}

[[noreturn]] void unsupported()
{
    throw EInvalidGraphic(VireoMsg::BmpUnsupported);
}

// Header fields as readHeader leaves them for the later steps. Width and Height are widened to 64
// bits so their product cannot overflow. Height is made positive, with TopDown recording its sign,
// and PaletteOffset points just past the header and any separate masks.
struct TBmpHeader {
    std::uint32_t PixelOffset = 0;
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0, Height = 0;
    int BitCount = 0;
    std::uint32_t Compression = BiRgb;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t Masks[4] = {}; // red, green, blue, alpha
    bool TopDown = false;
    std::size_t PaletteOffset = 0;
    int PaletteEntrySize = 4;
};

// One channel of a bit-field pixel, widened or narrowed to 8 bits.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0, Bits = 0;
    // Shift is the position of the mask's lowest set bit and Bits its width, so 0x7C00 gives Shift
    // 10 and Bits 5. A zero mask leaves both at 0.
    explicit TChannel(std::uint32_t mask) : Mask(mask)
    {
        if (mask) {
            Shift = std::countr_zero(mask);
            Bits = std::popcount(mask);
        }
    }
    // Channels of 8 bits or more keep their top 8 bits. Narrower ones are stretched so their
    // maximum becomes 255: a 5-bit value of 16 gives 16 * 255 / 31 = 131. A channel without a mask
    // reads as 0.
    std::uint8_t Get(std::uint32_t pixel) const
    {
        if (!Mask)
            return 0;
        std::uint32_t v = (pixel & Mask) >> Shift;
        if (Bits >= 8)
            return std::uint8_t(v >> (Bits - 8));
        return std::uint8_t(v * 255 / ((1u << Bits) - 1));
    }
};

// Reads the 14-byte file header and then either the 12-byte core header or a 40 to 124-byte info
// header. It leaves the reader at the palette start. Only the signature and the header size are
// judged here; the rest is left to checkHeader.
TBmpHeader readHeader(TVireoByteReader& r)
{
    TBmpHeader h;
    const std::uint8_t* magic = r.Take(2);
    if (magic[0] != 'B' || magic[1] != 'M')
        invalid();
    r.Skip(8); // file size and reserved words: not trusted
    h.PixelOffset = r.U32LE();
    h.HeaderSize = r.U32LE();
    if (h.HeaderSize != 12 && (h.HeaderSize < 40 || h.HeaderSize > 124))
        invalid();
    // A header that claims more bytes than follow the 14-byte file header means the data is cut
    // short, so it is reported as a read error rather than as an invalid picture.
    if (h.HeaderSize > r.Size() - 14)
        throw EVireoReadError(VireoMsg::ReadError);
    if (h.HeaderSize == 12) {
        // The core header holds unsigned 16-bit sizes and 3-byte palette entries, so its pictures
        // are never top-down.
        h.Width = r.U16LE();
        h.Height = r.U16LE();
        r.Skip(2); // planes
        h.BitCount = r.U16LE();
        h.PaletteEntrySize = 3;
    } else {
        // The info header's sizes are signed. A negative height marks a top-down picture and is
        // made positive below.
        h.Width = std::int32_t(r.U32LE());
        h.Height = std::int32_t(r.U32LE());
        r.Skip(2);
        h.BitCount = r.U16LE();
        h.Compression = r.U32LE();
        r.Skip(12); // image size and resolution
        h.ColorsUsed = r.U32LE();
        r.Skip(4);
        // Headers of 52 bytes or more carry the red, green and blue masks inside them; headers of
        // 56 or more also carry an alpha mask.
        if (h.HeaderSize >= 52) {
            for (int i = 0; i < 3; ++i)
                h.Masks[i] = r.U32LE();
            if (h.HeaderSize >= 56)
                h.Masks[3] = r.U32LE();
        }
    }
    h.PaletteOffset = 14 + std::size_t(h.HeaderSize);
    // Seeking to the header's end skips whatever fields of a longer header were not read.
    r.Seek(h.PaletteOffset);
    // A 40-byte header with bit fields keeps its three masks after the header. They are read here,
    // and the palette start moves past them, from 14 + 40 = 54 to 66.
    if (h.Compression == BiBitfields && h.HeaderSize == 40) {
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = r.U32LE();
        h.PaletteOffset += 12;
    }
    if (h.Height < 0) {
        h.TopDown = true;
        h.Height = -h.Height;
    }
    return h;
}

// Refuses bit depths, compressions and sizes the readers cannot handle, before SetFormat allocates
// anything. fileSize bounds where the pixels may start.
void checkHeader(const TBmpHeader& h, std::size_t fileSize)
{
    const int bits = h.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        unsupported();
    switch (h.Compression) {
    case BiRgb:
        break;
    // Run-length data is only read bottom-up, so a top-down RLE header is refused.
    case BiRle8:
        if (bits != 8 || h.TopDown)
            invalid();
        break;
    case BiRle4:
        if (bits != 4 || h.TopDown)
            invalid();
        break;
    case BiBitfields:
        if (bits != 16 && bits != 32)
            invalid();
        break;
    default:
        unsupported();
    }
    if (h.Width < 0)
        invalid();
    // The side checks come first, so the product is only formed once both sides are at most
    // VireoMaxSide, where it fits easily in 64 bits.
    if (h.Width > VireoMaxSide || h.Height > VireoMaxSide || h.Width * h.Height > VireoMaxPixels)
        throw EInvalidGraphic(VireoTooLargeMessage("BMP", h.Width, h.Height));
    // Run-length data can skip any number of pixels, so its size says nothing about the
    // picture's: a lower cap keeps a few bytes from claiming hundreds of megabytes.
    const bool rle = h.Compression == BiRle8 || h.Compression == BiRle4;
    if (rle && h.Width * h.Height > MaxRlePixels)
        unsupported();
    // A palette picture may not declare more colours than its indices can reach; at 4 bits, for
    // example, more than 16 is refused.
    if (bits <= 8 && h.ColorsUsed > (1u << bits))
        invalid();
    // The pixels must start no earlier than the palette and no later than the end of the file.
    if (h.PixelOffset > fileSize || h.PixelOffset < h.PaletteOffset)
        invalid();
}

void readPalette(TVireoBitmap& bitmap, const TBmpHeader& h, TVireoByteReader& r)
{
    // Zero colours used stands for the full 2^BitCount entries, which is 256 at 8 bits. The size
    // check that follows keeps every Take of the loop within the data.
    std::size_t count = h.ColorsUsed ? h.ColorsUsed : std::size_t(1) << h.BitCount;
    if (count * h.PaletteEntrySize > r.Size() - h.PaletteOffset)
        invalid();
    r.Seek(h.PaletteOffset);
    bitmap.Palette.assign(count, TVireoPaletteEntry{});
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = r.Take(h.PaletteEntrySize);
        // File entries are ordered blue, green, red; they are stored as red, green, blue with a
        // zero fourth byte.
        bitmap.Palette[i] = {e[2], e[1], e[0], 0};
    }
}

void readUncompressed(TVireoBitmap& bitmap, const TBmpHeader& h, TVireoByteReader& r)
{
    // Each file row is padded to a multiple of four bytes. A 3-pixel row at 24 bits holds 72 bits,
    // which rounds up to 96, giving 12 bytes.
    const std::size_t stride = ((std::size_t(h.Width) * h.BitCount + 31) / 32) * 4;
    if (stride * std::size_t(h.Height) > r.Size() - h.PixelOffset)
        invalid();
    // 16-bit pixels always go through masks; without bit fields they use the fixed 5-5-5 layout
    // set below. Palette indices, 24-bit rows and plain 32-bit rows are copied as they stand.
    const bool fields = h.BitCount == 16 || (h.BitCount == 32 && h.Compression == BiBitfields);
    std::uint32_t masks[4] = {h.Masks[0], h.Masks[1], h.Masks[2], h.Masks[3]};
    if (h.Compression != BiBitfields) { // the fixed layouts without masks
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
    }
    const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    for (std::int64_t i = 0; i < h.Height; ++i) {
        const std::uint8_t* in = r.Take(stride);
        // A bottom-up file stores the last scan line first, so file row i lands on line Height - 1
        // - i unless TopDown is set.
        std::uint8_t* out = bitmap.ScanLine(int(h.TopDown ? i : h.Height - 1 - i));
        if (!fields) {
            // Only BytesPerLine bytes are copied, so the file row's padding is dropped.
            std::memcpy(out, in, bitmap.BytesPerLine());
            continue;
        }
        const int step = h.BitCount / 8;
        for (std::int64_t x = 0; x < h.Width; ++x, in += step) {
            std::uint32_t p = step == 2
                                  ? std::uint32_t(in[0] | in[1] << 8)
                                  : std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                                        std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
            // The output pixel size comes from the bitmap. It is 3 bytes for 16-bit input, which
            // SetFormat made 24-bit, and 4 bytes for 32-bit input, the only case that writes
            // alpha.
            std::uint8_t* px = out + x * (bitmap.BitCount() / 8);
            px[0] = blue.Get(p);
            px[1] = green.Get(p);
            px[2] = red.Get(p);
            if (bitmap.BitCount() == 32)
                px[3] = alpha.Get(p);
        }
    }
}

// RLE4 and RLE8: runs and literal strings, with end-of-line, end-of-bitmap and delta escapes.
// Pixels that fall outside the picture are dropped; the data ending between two codes ends
// the picture as an end-of-bitmap would.
void readRle(TVireoBitmap& bitmap, const TBmpHeader& h, TVireoByteReader& r)
{
    r.Seek(h.PixelOffset);
    const bool four = h.Compression == BiRle4;
    const std::int64_t width = h.Width, height = h.Height;
    std::int64_t x = 0, y = 0;
    // Writes one pixel at the cursor and always advances x, so runs past the right edge or above
    // the top row only move the cursor. y counts up from the bottom, hence the flipped scan line.
    // In RLE4 an even x is the high nibble of byte x / 2 and an odd x the low one.
    auto put = [&](int value) {
        if (x < width && y < height) {
            std::uint8_t* row = bitmap.ScanLine(int(height - 1 - y));
            if (!four)
                row[x] = std::uint8_t(value);
            else if (x & 1)
                row[x >> 1] = std::uint8_t((row[x >> 1] & 0xF0) | (value & 0x0F));
            else
                row[x >> 1] = std::uint8_t((row[x >> 1] & 0x0F) | (value << 4));
        }
        ++x;
    };
    while (r.Remaining() > 0 && y < height) {
        const std::uint8_t* code = r.Take(2);
        // An encoded run of code[0] pixels. In RLE8 they all take the value code[1]; in RLE4 they
        // alternate between its high and low nibbles, starting with the high one.
        if (code[0] > 0) {
            for (int i = 0; i < code[0]; ++i)
                put(four ? ((i & 1) ? code[1] & 0x0F : code[1] >> 4) : code[1]);
        } else if (code[1] == 0) {
            // End of line: the cursor moves to the start of the next row up.
            x = 0;
            ++y;
        } else if (code[1] == 1) {
            break;
        } else if (code[1] == 2) {
            // Delta escape: the cursor moves right and up by the next two bytes, and the pixels
            // passed over are not written.
            const std::uint8_t* delta = r.Take(2);
            x += delta[0];
            y += delta[1];
        } else {
            // A literal string of code[1] pixels, 3 or more by this point. In RLE4 two pixels
            // share a byte, so 5 pixels take 3 bytes.
            const int count = code[1];
            const std::size_t bytes = four ? (count + 1) / 2 : count;
            const std::uint8_t* literal = r.Take(bytes);
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
            // Literal data is padded to a 2-byte boundary, so 3 bytes of data are followed by one
            // skipped byte.
            if (bytes & 1)
                r.Skip(1);
        }
    }
}

// Appends the rows last scan line first, as a bottom-up file stores them, each followed by zeros
// up to stride.
void putPaddedRows(std::vector<std::uint8_t>& out, const TVireoBitmap& b, std::size_t stride)
{
    for (int y = b.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = b.ScanLine(y);
        out.insert(out.end(), row, row + b.BytesPerLine());
        out.insert(out.end(), stride - b.BytesPerLine(), 0);
    }
}

} // namespace

void VireoDecodeBmp(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size)
{
    TVireoByteReader r(data, size);
    TBmpHeader h = readHeader(r);
    checkHeader(h, size);
    // 16-bit input is widened to 24 bits; every other depth is kept. SetFormat runs only after
    // checkHeader has bounded the sizes.
    const int outBits = h.BitCount == 16 ? 24 : h.BitCount;
    bitmap.SetFormat(int(h.Width), int(h.Height), outBits);
    if (h.BitCount <= 8)
        readPalette(bitmap, h, r);
    // readPalette leaves the reader at the end of the palette, which may lie before PixelOffset,
    // so the reader must seek before the pixels are read.
    r.Seek(h.PixelOffset);
    if (h.Compression == BiRle8 || h.Compression == BiRle4)
        readRle(bitmap, h, r);
    else
        readUncompressed(bitmap, h, r);
}

std::vector<std::uint8_t> VireoEncodeBmp(const TVireoBitmap& source)
{
    // Paletted sources become 8-bit pictures with a palette, all others 24-bit, so only two
    // layouts are ever written.
    const TVireoBitmap copy =
        source.IsPaletted() ? source.ConvertedTo8Bit() : source.ConvertedTo24Bit();
    const bool palette = copy.BitCount() == 8;
    // Rows are padded to four bytes; a BytesPerLine of 9 gives a stride of 12.
    const std::size_t stride = ((copy.BytesPerLine() + 3) / 4) * 4;
    const std::size_t imageSize = stride * copy.Height();
    // The pixels start after the 14-byte file header, the 40-byte info header and, at 8 bits, 256
    // four-byte palette entries, which makes 1078 bytes in the palette case.
    const std::uint32_t offset = 14 + 40 + (palette ? 1024 : 0);
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    // The file size comes first, then both reserved words as one zero value, then the pixel
    // offset.
    VireoPutU32LE(out, std::uint32_t(offset + imageSize));
    VireoPutU32LE(out, 0);
    VireoPutU32LE(out, offset);
    VireoPutU32LE(out, 40);
    VireoPutU32LE(out, std::uint32_t(copy.Width()));
    // The height is written positive, which declares the rows bottom-up, matching the order
    // putPaddedRows uses.
    VireoPutU32LE(out, std::uint32_t(copy.Height()));
    VireoPutU16LE(out, 1);
    VireoPutU16LE(out, std::uint16_t(copy.BitCount()));
    VireoPutU32LE(out, BiRgb);
    VireoPutU32LE(out, std::uint32_t(imageSize));
    VireoPutU32LE(out, 2835); // 72 dots per inch
    VireoPutU32LE(out, 2835);
    // Colours used and colours important. A palette always has all 256 entries written.
    VireoPutU32LE(out, palette ? 256 : 0);
    VireoPutU32LE(out, 0);
    if (palette) {
        for (int i = 0; i < 256; ++i) {
            TVireoPaletteEntry e =
                std::size_t(i) < copy.Palette.size() ? copy.Palette[i] : TVireoPaletteEntry{};
            out.insert(out.end(), {e.Blue, e.Green, e.Red, 0});
        }
    }
    putPaddedRows(out, copy, stride);
    return out;
}

void LoadBmpFile(TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    std::vector<std::uint8_t> data = VireoReadFile(fileName);
    VireoDecodeBmp(bitmap, data.data(), data.size());
}

void SaveBmpFile(const TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    VireoWriteFileAtomic(fileName, VireoEncodeBmp(bitmap));
}
