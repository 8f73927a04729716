/*
 * Decodes PNG data into a TVireoBitmap and encodes bitmaps as 8-bit palette or 8-bit truecolour
 * PNG, using zlib for deflate. TPngDecoder walks the chunks in order. IHDR sets the output format
 * and the pass geometry, and IDAT data is inflated one row at a time into FCurrent. Each finished
 * row is unfiltered against FPrevious and stored in the bitmap, and IEND is accepted only once
 * every row has arrived. The encoder writes IHDR and PLTE, then streams unfiltered rows through
 * TIdatWriter, which cuts the deflate output into IDAT chunks.
 */
#include "VireoPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The size of each IDAT chunk the encoder writes, except the last one.
constexpr std::size_t IdatSize = 65536;
// Deflate's largest expansion, about 1032:1.
constexpr std::uint64_t MaxInflateRatio = 1032;

// Packs a four-letter chunk name big-endian, so the result equals the type field as U32BE reads
// it, with the first letter in the top byte.
std::uint32_t chunkType(const char* name)
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

const std::uint32_t TypeIHDR = chunkType("IHDR");
const std::uint32_t TypePLTE = chunkType("PLTE");
const std::uint32_t TypeIDAT = chunkType("IDAT");
const std::uint32_t TypeIEND = chunkType("IEND");
const std::uint32_t TypeTRNS = chunkType("tRNS");

[[noreturn]] void invalid()
{
    throw EInvalidGraphic(VireoMsg::PngInvalid);
}

[[noreturn]] void zlibError()
{
    throw EVireoError(VireoMsg::ZlibError);
}

// Owns a zlib inflate stream for the decoder's lifetime. Window bits of 15 expect the zlib wrapper
// that IDAT data carries. Copying is deleted because two owners would both call inflateEnd.
struct TInflater {
    z_stream Z{};
    TInflater()
    {
        if (inflateInit2(&Z, 15) != Z_OK)
            zlibError();
    }
    ~TInflater() { inflateEnd(&Z); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

// Picks whichever of left a, above b and upper-left c is closest to a + b - c, preferring a and
// then b on ties. For a = 10, b = 20 and c = 15, p is 15 and the distances are 5, 5 and 0, so c is
// returned.
std::uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// row[0] is the filter type; prior holds the previous unfiltered row (zeros for the first).
void unfilterRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, int bpp)
{
    // x is the row's data after the filter byte and b the same bytes of the prior row. bpp is the
    // distance back to the matching byte of the pixel to the left.
    std::uint8_t* x = row + 1;
    const std::uint8_t* b = prior + 1;
    switch (row[0]) {
    // Sub: each byte adds the byte bpp to its left. The first pixel has no left neighbour and
    // stays as it is.
    case 1:
        for (std::size_t i = bpp; i < length; ++i)
            x[i] = std::uint8_t(x[i] + x[i - bpp]);
        break;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            x[i] = std::uint8_t(x[i] + b[i]);
        break;
    // Average: the first pixel's left neighbour counts as 0, so only half of the byte above is
    // added.
    case 3:
        for (std::size_t i = 0; i < std::size_t(bpp) && i < length; ++i)
            x[i] = std::uint8_t(x[i] + (b[i] >> 1));
        for (std::size_t i = bpp; i < length; ++i)
            x[i] = std::uint8_t(x[i] + ((x[i - bpp] + b[i]) >> 1));
        break;
    case 4:
        // Paeth: later bytes use the bytes to the left, above and above-left.
        for (std::size_t i = 0; i < std::size_t(bpp) && i < length; ++i)
            x[i] = std::uint8_t(x[i] + b[i]); // a = c = 0: the predictor is b
        for (std::size_t i = bpp; i < length; ++i)
            x[i] = std::uint8_t(x[i] + paeth(x[i - bpp], b[i], b[i - bpp]));
        break;
    default: // 0, and unknown filter types are taken as they are
        break;
    }
}

// The seven passes of Adam7 interlacing: first column and row, then the steps between them.
struct TPass {
    int X0, Y0, DX, DY;
};
// Each pass's pixels start at (X0, Y0) and repeat every DX columns and DY rows. The last pass
// covers every odd row in full.
constexpr TPass Adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// A non-interlaced picture is handled as a single pass over every pixel.
constexpr TPass WholeImage = {0, 0, 1, 1};

// Counts the positions first, first + step, and so on below size. For a width of 10 in the pass
// starting at column 4 with step 8, that is (10 - 4 + 7) / 8 = 1. A start at or past the size
// gives 0.
int passCells(std::uint32_t size, int first, int step)
{
    return size > std::uint32_t(first) ? int((size - std::uint32_t(first) + step - 1) / step) : 0;
}

// Sample i of a packed row at 1, 2, 4, 8 or 16 bits, at its full depth.
unsigned sampleAt(const std::uint8_t* row, std::size_t i, int depth)
{
    switch (depth) {
    case 16:
        return unsigned(row[2 * i]) << 8 | row[2 * i + 1];
    case 8:
        return row[i];
    default: {
        // Sub-byte samples are packed from the high bits down. At 2 bits, sample 5 starts at bit
        // 10, which is byte 1 with a shift of 4.
        const std::size_t bit = i * std::size_t(depth);
        const int shift = 8 - depth - int(bit & 7);
        return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
    }
    }
}

// A sample scaled to 8 bits, rounding to the nearest value.
std::uint8_t to8Bits(unsigned sample, int depth)
{
    if (depth == 8)
        return std::uint8_t(sample);
    // The largest sample maps to 255. At 4 bits, sample 7 gives (7 * 255 + 7) / 15 = 119.
    const unsigned top = (1u << depth) - 1;
    return std::uint8_t((sample * 255 + top / 2) / top);
}

// Reads every colour type and bit depth of the standard, interlaced or not:
// - palette pictures (1, 2, 4, 8 bits) keep their indices in an 8-bit picture;
// - grey pictures become 8-bit pictures with a grey palette (index = level at 1 to 8 bits, the
//   level scaled to 8 bits at 16 bits);
// - truecolour becomes 24 bits, 16-bit samples scaled to 8;
// - grey or truecolour with alpha, and grey or truecolour with a transparent colour (tRNS),
//   become 32 bits, but only for the import (acceptAlpha); the plain reader refuses alpha
//   channels and ignores tRNS. A palette's tRNS is ignored: the import lets the user choose the
//   transparent colour among the palette's own. Gamma and colour-space chunks are ignored: the
//   samples are taken as stored.
class TPngDecoder {
public:
    // The decoder writes straight into bitmap, which SetFormat reshapes once IHDR is read.
    TPngDecoder(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size, bool acceptAlpha)
        : FBitmap(bitmap), FReader(data, size), FAcceptAlpha(acceptAlpha)
    {
    }

    // Reads chunks until IEND. A chunk whose declared length runs past the data is a read error.
    // Chunk types other than the five named ones are skipped, but only while no row is half
    // filled.
    void Run()
    {
        if (std::memcmp(FReader.Take(8), PngSignature, 8) != 0)
            invalid();
        bool first = true;
        for (;;) {
            std::uint32_t length = FReader.U32BE();
            std::uint32_t type = FReader.U32BE();
            if (length > FReader.Remaining())
                throw EVireoReadError(VireoMsg::ReadError);
            const std::uint8_t* body = FReader.Take(length);
            // The first chunk must be IHDR and no later one may be, so every other handler can
            // rely on the format it set.
            if (first != (type == TypeIHDR))
                invalid(); // IHDR first, and only once
            first = false;
            if (type == TypeIHDR)
                ReadHeader(body, length);
            else if (type == TypePLTE)
                ReadPalette(body, length);
            else if (type == TypeIDAT)
                ReadImageData(body, length);
            else if (type == TypeIEND) {
                // IEND must be empty and may come only after the last row of the last pass. Its
                // CRC is skipped before returning.
                if (length != 0 || !Done())
                    invalid();
                FReader.Skip(4);
                return;
            }
            // A row may not continue across any chunk other than IDAT.
            else if (FRowFill != 0)
                invalid();
            else if (type == TypeTRNS)
                ReadTransparency(body, length);
            FReader.Skip(4); // CRC, not verified
        }
    }

private:
    // Covers colour types 0 (grey), 3 (palette), 2 (truecolour), 4 (grey with alpha) and 6
    // (truecolour with alpha), each with the bit depths the PNG standard allows.
    static bool ValidDepth(int colourType, int depth)
    {
        switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
        }
    }

    void ReadHeader(const std::uint8_t* p, std::uint32_t length)
    {
        if (length != 13)
            invalid();
        // Width and height are stored big-endian.
        FWidth = std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        FHeight = std::uint32_t(p[4]) << 24 | p[5] << 16 | p[6] << 8 | p[7];
        FDepth = p[8];
        FColourType = p[9];
        const int interlace = p[12];
        const bool alpha = FColourType == 4 || FColourType == 6;
        // Only interlace methods 0 and 1 are accepted, and the alpha colour types only when the
        // import asked for them.
        if (!ValidDepth(FColourType, FDepth) || interlace > 1 || (alpha && !FAcceptAlpha))
            throw EInvalidGraphic(VireoMsg::PngUnsupported);
        if (FWidth > std::uint32_t(VireoMaxSide) || FHeight > std::uint32_t(VireoMaxSide) ||
            std::uint64_t(FWidth) * FHeight > std::uint64_t(VireoMaxPixels))
            throw EInvalidGraphic(VireoTooLargeMessage("PNG", FWidth, FHeight));
        // Samples per pixel: 3 for truecolour, 2 for grey with alpha, 4 for truecolour with alpha,
        // and 1 for grey and palette.
        FChannels = FColourType == 2 ? 3 : FColourType == 4 ? 2 : FColourType == 6 ? 4 : 1;
        FPasses = interlace ? Adam7 : &WholeImage;
        FPassCount = interlace ? 7 : 1;
        // Deflate cannot expand data by more than about 1032:1, so a header that asks for more
        // than the file could possibly hold is refused before anything is allocated.
        std::uint64_t raw = 0;
        // raw counts every pass's rows together with their filter bytes. A 100 x 100 truecolour
        // picture at 8 bits needs 100 * (300 + 1) = 30,100 bytes, so it passes once the data is 29
        // bytes or more.
        for (int i = 0; i < FPassCount; ++i) {
            const TPass& s = FPasses[i];
            const int w = passCells(FWidth, s.X0, s.DX), h = passCells(FHeight, s.Y0, s.DY);
            if (w > 0 && h > 0)
                raw += std::uint64_t(h) * (RowBytes(w) + 1);
        }
        if (raw > MaxInflateRatio * FReader.Size() + 1024)
            invalid();
        // Alpha types become 32 bits, truecolour 24 and grey and palette 8. A later tRNS may still
        // switch grey and truecolour to 32.
        SetOutput(alpha ? 32 : FColourType == 2 ? 24 : 8);
        // The buffers are sized for a full-width row plus its filter byte. No pass is wider than
        // the picture, so this size serves every pass.
        FCurrent.assign(RowBytes(int(FWidth)) + 1, 0);
        FPrevious.assign(FCurrent.size(), 0);
        // Starting at -1 lets NextPass advance to the first pass that holds pixels.
        FPass = -1;
        NextPass();
    }

    // The bytes of one row of pixels, without the filter byte, rounded up; 3 grey pixels at 2 bits
    // take 1 byte.
    std::size_t RowBytes(int pixels) const
    {
        return (std::size_t(pixels) * FChannels * FDepth + 7) / 8;
    }

    // Reformats the bitmap. At 8 bits it also sets a 256-entry palette: grey levels for grey
    // pictures, and all zeros for palette pictures until PLTE fills them.
    void SetOutput(int bitCount)
    {
        FBitmap.SetFormat(int(FWidth), int(FHeight), bitCount);
        if (bitCount != 8)
            return;
        FBitmap.Palette.assign(256, TVireoPaletteEntry{});
        if (FColourType == 0) {
            // At 1 to 4 bits, only the first 2^depth entries form a grey ramp; at 2 bits, indices
            // 0 to 3 get levels 0, 85, 170 and 255. At 8 and 16 bits, every entry's level equals
            // its index.
            const unsigned levels = FDepth >= 8 ? 256 : 1u << FDepth;
            for (unsigned i = 0; i < levels; ++i) {
                const std::uint8_t v = FDepth >= 8 ? std::uint8_t(i) : to8Bits(i, FDepth);
                FBitmap.Palette[i] = {v, v, v, 0};
            }
        }
    }

    // Moves to the next pass that holds pixels; passes of an empty width or height have no rows.
    void NextPass()
    {
        while (++FPass < FPassCount) {
            const TPass& s = FPasses[FPass];
            FPassWidth = passCells(FWidth, s.X0, s.DX);
            FPassHeight = passCells(FHeight, s.Y0, s.DY);
            if (FPassWidth > 0 && FPassHeight > 0)
                break;
        }
        FPassRow = 0;
        FRowBytes = Done() ? 0 : RowBytes(FPassWidth);
        // Each pass starts from an all-zero prior row, because its first row has nothing above it.
        std::fill(FPrevious.begin(), FPrevious.end(), 0);
    }

    bool Done() const { return FPass >= FPassCount; }

    void ReadPalette(const std::uint8_t* p, std::uint32_t length)
    {
        // At most 256 RGB entries are read. The table is zero-filled, so a shorter PLTE leaves the
        // remaining entries black. For colour types other than 3, the chunk is checked and then
        // dropped.
        if (length > 768)
            invalid();
        if (FRowFill != 0)
            invalid();
        if (FColourType != 3)
            return; // a suggested palette for truecolour: not needed
        std::uint8_t table[768] = {};
        std::memcpy(table, p, length);
        for (int i = 0; i < 256; ++i)
            FBitmap.Palette[i] = {table[3 * i], table[3 * i + 1], table[3 * i + 2], 0};
    }

    // One colour of a grey or truecolour picture marked transparent: taken by the import, before
    // the first pixel data, as a 32-bit picture. A chunk of the wrong size is ignored.
    void ReadTransparency(const std::uint8_t* p, std::uint32_t length)
    {
        // The key is taken only by the import, only for grey and truecolour, and only before any
        // IDAT data, because the switch to 32 bits reshapes the bitmap.
        if (!FAcceptAlpha || FStarted || (FColourType != 0 && FColourType != 2))
            return;
        if (length != (FColourType == 0 ? 2u : 6u))
            return;
        // The key is kept at full depth as 16-bit values: one for grey, or three for red, green
        // and blue. Alpha compares them with the unscaled samples.
        for (std::uint32_t i = 0; i < length / 2; ++i)
            FKey[i] = unsigned(p[2 * i]) << 8 | p[2 * i + 1];
        FHasKey = true;
        SetOutput(32);
    }

    void ReadImageData(const std::uint8_t* p, std::uint32_t length)
    {
        // Inflates straight into FCurrent, one row of the current pass at a time. FRowFill carries
        // a partly filled row from one IDAT chunk to the next, so rows may straddle chunks. Data
        // after the last row or after the end of the stream is ignored.
        FStarted = true;
        if (Done() || FStreamEnded)
            return; // data after the last row
        z_stream& z = FInflater.Z;
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = length;
        while (!Done()) {
            const std::size_t rowSize = FRowBytes + 1;
            z.next_out = FCurrent.data() + FRowFill;
            // avail_out is limited to what the row still lacks, so inflate never writes past the
            // row's end and FinishRow sees exactly one row plus its filter byte.
            z.avail_out = uInt(rowSize - FRowFill);
            int result = inflate(&z, Z_NO_FLUSH);
            std::size_t produced = rowSize - FRowFill - z.avail_out;
            FRowFill += produced;
            if (result == Z_STREAM_END)
                FStreamEnded = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                zlibError();
            if (FRowFill == rowSize) {
                FinishRow();
                continue;
            }
            if (FStreamEnded)
                invalid(); // the compressed data holds fewer rows than the header says
            // No output or no input left means this chunk is used up, and the row resumes with the
            // next IDAT.
            if (produced == 0 || z.avail_in == 0)
                break; // the next IDAT continues this row
        }
    }

    void FinishRow()
    {
        // bpp is the whole number of bytes per pixel, at least 1. It is 1 for grey at 1 to 8 bits
        // and 8 for truecolour with alpha at 16 bits.
        const int bpp = std::max(1, FChannels * FDepth / 8);
        unfilterRow(FCurrent.data(), FPrevious.data(), FRowBytes, bpp);
        const TPass& s = FPasses[FPass];
        // Row FPassRow of the pass is picture row Y0 + FPassRow * DY. After storing, the swap
        // makes this unfiltered row the prior row for the next one.
        StoreRow(FCurrent.data() + 1, s.Y0 + FPassRow * s.DY, s.X0, s.DX);
        FCurrent.swap(FPrevious);
        FRowFill = 0;
        if (++FPassRow == FPassHeight)
            NextPass();
    }

    void StoreRow(const std::uint8_t* in, int y, int x0, int dx)
    {
        std::uint8_t* out = FBitmap.ScanLine(y);
        const int count = FPassWidth;
        // Pass pixel i goes to column x0 + i * dx. The fast path takes only 8-bit, non-interlaced
        // rows without a key and without grey alpha; every other case goes sample by sample.
        if (FDepth == 8 && dx == 1 && !FHasKey && FChannels != 2) {
            StoreRow8(in, out, count);
            return;
        }
        const int bytes = FBitmap.BitCount() / 8;
        for (int i = 0; i < count; ++i) {
            std::uint8_t* px = out + std::size_t(x0 + i * dx) * std::size_t(bytes);
            const std::size_t at = std::size_t(i) * FChannels;
            if (bytes == 1) {
                const unsigned v = sampleAt(in, at, FDepth);
                *px = FDepth == 16 ? to8Bits(v, 16) : std::uint8_t(v);
                continue;
            }
            unsigned raw[4] = {};
            for (int c = 0; c < FChannels; ++c)
                raw[c] = sampleAt(in, at + std::size_t(c), FDepth);
            // Grey, with or without alpha, repeats its level in blue, green and red.
            const bool grey = FChannels <= 2;
            const std::uint8_t r = to8Bits(raw[0], FDepth);
            const std::uint8_t g = grey ? r : to8Bits(raw[1], FDepth);
            const std::uint8_t b = grey ? r : to8Bits(raw[2], FDepth);
            px[0] = b;
            px[1] = g;
            px[2] = r;
            if (bytes == 4)
                px[3] = Alpha(raw);
        }
    }

    std::uint8_t Alpha(const unsigned* raw) const
    {
        // With an alpha channel, its sample is scaled to 8 bits. Otherwise the pixel is
        // transparent only when all its samples equal the tRNS key at full depth, and opaque when
        // they do not.
        if (FChannels == 2 || FChannels == 4)
            return to8Bits(raw[FChannels - 1], FDepth);
        const bool keyed = FChannels == 1
                               ? raw[0] == FKey[0]
                               : raw[0] == FKey[0] && raw[1] == FKey[1] && raw[2] == FKey[2];
        return keyed ? 0 : 255;
    }

    // The common kinds at 8 bits, not interlaced: copied with red and blue swapped.
    void StoreRow8(const std::uint8_t* in, std::uint8_t* out, int count)
    {
        if (FChannels == 1) {
            // Palette indices and grey levels are copied as they are; at 8 bits, each grey level
            // equals its own palette index.
            std::memcpy(out, in, std::size_t(count));
            return;
        }
        const std::size_t n = std::size_t(count) * FChannels;
        for (std::size_t i = 0; i < n; i += FChannels) {
            out[i] = in[i + 2];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i];
            if (FChannels == 4)
                out[i + 3] = in[i + 3];
        }
    }

    TVireoBitmap& FBitmap;
    TVireoByteReader FReader;
    TInflater FInflater;
    // FCurrent receives the row being inflated, and FPrevious holds the last unfiltered row of the
    // same pass.
    std::vector<std::uint8_t> FCurrent, FPrevious;
    std::uint32_t FWidth = 0, FHeight = 0;
    int FDepth = 8, FColourType = 3, FChannels = 1;
    const TPass* FPasses = &WholeImage;
    int FPassCount = 1, FPass = 0, FPassWidth = 0, FPassHeight = 0, FPassRow = 0;
    // FRowBytes is the current pass's row size without the filter byte. FRowFill counts the bytes
    // inflated so far into FCurrent, filter byte included.
    std::size_t FRowBytes = 0, FRowFill = 0;
    unsigned FKey[3] = {};
    bool FHasKey = false;
    // FStarted is set by the first IDAT and stops a later tRNS from changing the format.
    bool FStarted = false;
    // FStreamEnded records that the deflate stream has ended; any later IDAT data is ignored.
    bool FStreamEnded = false;
    bool FAcceptAlpha = false;
};

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t length)
{
    VireoPutU32BE(out, std::uint32_t(length));
    // The CRC covers the type and the data but not the length, so start is taken after the length
    // has been written.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (length)
        out.insert(out.end(), data, data + length);
    uLong crc = crc32(0L, out.data() + start, uInt(4 + length));
    VireoPutU32BE(out, std::uint32_t(crc));
}

// Owns a zlib deflate stream with the default level, a 15-bit window and memory level 8, producing
// the zlib-wrapped data that IDAT holds. Copying is deleted for the same reason as in TInflater.
struct TDeflater {
    z_stream Z{};
    TDeflater()
    {
        if (deflateInit2(&Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            zlibError();
    }
    ~TDeflater() { deflateEnd(&Z); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
};

// Deflates into a 65,536-byte buffer and writes it as one IDAT each time it fills.
class TIdatWriter {
public:
    explicit TIdatWriter(std::vector<std::uint8_t>& out) : FOut(out), FBuffer(IdatSize)
    {
        FDeflater.Z.next_out = FBuffer.data();
        FDeflater.Z.avail_out = uInt(IdatSize);
    }

    void Write(const std::uint8_t* data, std::size_t length)
    {
        // Feeds all of data to deflate, emptying the buffer into an IDAT chunk whenever deflate
        // fills it, until no input is left.
        z_stream& z = FDeflater.Z;
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(length);
        while (z.avail_in > 0) {
            if (deflate(&z, Z_NO_FLUSH) < 0)
                zlibError();
            FlushIfFull();
        }
    }

    void Finish()
    {
        // Repeats Z_FINISH, flushing full buffers, until deflate reports the end of the stream.
        // The partly filled buffer then becomes the last IDAT, and nothing is written if it is
        // empty.
        z_stream& z = FDeflater.Z;
        z.avail_in = 0;
        for (;;) {
            int result = deflate(&z, Z_FINISH);
            if (result < 0)
                zlibError();
            FlushIfFull();
            if (result == Z_STREAM_END)
                break;
        }
        std::size_t rest = IdatSize - z.avail_out;
        if (rest > 0)
            putChunk(FOut, "IDAT", FBuffer.data(), rest);
    }

private:
    void FlushIfFull()
    {
        z_stream& z = FDeflater.Z;
        if (z.avail_out != 0)
            return;
        // A full buffer becomes one IDAT chunk of exactly IdatSize bytes, and output restarts at
        // the buffer's beginning.
        putChunk(FOut, "IDAT", FBuffer.data(), IdatSize);
        z.next_out = FBuffer.data();
        z.avail_out = uInt(IdatSize);
    }

    std::vector<std::uint8_t>& FOut;
    std::vector<std::uint8_t> FBuffer;
    TDeflater FDeflater;
};

} // namespace

void VireoDecodePng(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size)
{
    TPngDecoder(bitmap, data, size, false).Run();
}

void VireoDecodePngWithAlpha(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size)
{
    TPngDecoder(bitmap, data, size, true).Run();
}

std::vector<std::uint8_t> VireoEncodePng(const TVireoBitmap& source)
{
    const TVireoBitmap copy =
        source.IsPaletted() ? source.ConvertedTo8Bit() : source.ConvertedTo24Bit();
    // Paletted sources are written as 8-bit palette PNG with a 256-entry PLTE, and all others as
    // 8-bit truecolour. The last three header bytes stay zero, selecting the standard compression
    // and filter methods and no interlacing.
    const bool palette = copy.BitCount() == 8;
    std::vector<std::uint8_t> out(PngSignature, PngSignature + 8);
    std::uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        // Width and height are written big-endian, top byte first.
        header[i] = std::uint8_t(std::uint32_t(copy.Width()) >> (24 - 8 * i));
        header[4 + i] = std::uint8_t(std::uint32_t(copy.Height()) >> (24 - 8 * i));
    }
    header[8] = 8;
    header[9] = palette ? 3 : 2;
    TIdatWriter idat(out); // starts deflate before anything is written, as a failure stops all
    putChunk(out, "IHDR", header, sizeof header);
    if (palette) {
        std::uint8_t table[768] = {};
        for (std::size_t i = 0; i < copy.Palette.size() && i < 256; ++i) {
            table[3 * i] = copy.Palette[i].Red;
            table[3 * i + 1] = copy.Palette[i].Green;
            table[3 * i + 2] = copy.Palette[i].Blue;
        }
        putChunk(out, "PLTE", table, sizeof table);
    }
    // row[0] stays 0, the filter type None, so every row is stored unfiltered.
    std::vector<std::uint8_t> row(copy.BytesPerLine() + 1, 0);
    for (int y = 0; y < copy.Height(); ++y) {
        const std::uint8_t* in = copy.ScanLine(y);
        if (palette) {
            std::memcpy(row.data() + 1, in, copy.BytesPerLine());
        } else {
            // The bitmap holds each pixel as blue, green, red, while PNG wants red, green, blue.
            for (std::size_t i = 0; i < copy.BytesPerLine(); i += 3) {
                row[1 + i] = in[i + 2];
                row[2 + i] = in[i + 1];
                row[3 + i] = in[i];
            }
        }
        idat.Write(row.data(), row.size());
    }
    idat.Finish();
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<std::uint8_t> VireoReadStream(std::istream& stream)
{
    std::vector<std::uint8_t> data;
    char buffer[65536];
    // Reads 64 KiB blocks until the stream fails; gcount adds the short last block read at the end
    // of the data. Only bad() counts as an error, since reaching the end sets failbit as well.
    while (stream) {
        stream.read(buffer, sizeof buffer);
        data.insert(data.end(), buffer, buffer + stream.gcount());
    }
    if (stream.bad())
        throw EVireoReadError(VireoMsg::ReadError);
    return data;
}

void VireoWriteStream(std::ostream& stream, const std::vector<std::uint8_t>& data)
{
    stream.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // A stream left failed or bad after the write is reported as a file error.
    if (!stream)
        throw EVireoFileError("Error escribiendo flujo");
}

void TVireoPng::LoadFromStream(std::istream& stream)
{
    std::vector<std::uint8_t> data = VireoReadStream(stream);
    // Decodes into this object itself, which VireoDecodePng takes as its TVireoBitmap. Alpha
    // colour types are refused, as they are in LoadPngFile.
    VireoDecodePng(*this, data.data(), data.size());
}

void TVireoPng::SaveToStream(std::ostream& stream) const
{
    VireoWriteStream(stream, VireoEncodePng(*this));
}

void LoadPngFile(TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    std::vector<std::uint8_t> data = VireoReadFile(fileName);
    VireoDecodePng(bitmap, data.data(), data.size());
}

void SavePngFile(const TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    VireoWriteFileAtomic(fileName, VireoEncodePng(bitmap));
}
