/*
 * Holds the picture container and the helpers the codecs share: setting a format, reading palette
 * indices, converting to 8 or 24 bits, whole-file reading and atomic writing, and bounds-checked
 * byte reading and writing. SetFormat is where sizes are checked and zeroed pixels allocated; the
 * sized constructor and copy assignment go through it, so each conversion result starts as zero
 * pixels with a black palette and is then filled row by row through ScanLine. The byte reader
 * keeps a position that Take advances only after its length check.
 */
#include "VireoBitmap.h"

#include "BoundedRead.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <unordered_map>

namespace {

std::size_t packedBytesPerLine(int width, int bitCount)
{
    // Rounds the bits of a row up to whole bytes: width 5 at 4 bits is 20 bits, 3 bytes.
    return (std::size_t(width) * std::size_t(bitCount) + 7) / 8;
}

bool validBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

} // namespace

TVireoBitmap::TVireoBitmap(int width, int height, int bitCount)
{
    SetFormat(width, height, bitCount);
}

TVireoBitmap::TVireoBitmap(const TVireoBitmap& other)
{
    *this = other;
}

TVireoBitmap& TVireoBitmap::operator=(const TVireoBitmap& other)
{
    // SetFormat frees the pixels first, so copying from itself would read freed memory.
    if (this == &other)
        return *this;
    SetFormat(other.FWidth, other.FHeight, other.FBitCount);
    Palette = other.Palette;
    // Only a default-constructed source has null pixels; it and an empty picture skip the copy.
    if (other.FPixels && FBytesPerLine * FHeight > 0)
        std::memcpy(FPixels.get(), other.FPixels.get(), FBytesPerLine * FHeight);
    return *this;
}

void TVireoBitmap::SetFormat(int width, int height, int bitCount)
{
    // Pictures made in code may be wider than the decoders accept (the XYZ writer must see them
    // to refuse them); the pixel count cap still holds.
    if (!validBitCount(bitCount) || width < 0 || height < 0 ||
        std::int64_t(width) * height > VireoMaxPixels)
        throw EInvalidGraphic(VireoMsg::InvalidFormat);
    FPixels.reset();
    FWidth = width;
    FHeight = height;
    FBitCount = bitCount;
    FBytesPerLine = packedBytesPerLine(width, bitCount);
    // Palette formats get 2^bitCount entries, 256 at 8 bits; truecolour gets none.
    Palette.assign(bitCount <= 8 ? std::size_t(1) << bitCount : 0, TVireoPaletteEntry{});
    // Never null, even for an empty picture, so row copies of zero bytes stay well defined.
    const std::size_t bytes = std::max<std::size_t>(FBytesPerLine * std::size_t(height), 1);
    FPixels.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
    if (!FPixels)
        throw std::bad_alloc();
}

int TVireoBitmap::PixelIndex(int x, int y) const
{
    const std::uint8_t* row = ScanLine(y);
    switch (FBitCount) {
    case 1:
        // The most significant bit is the leftmost pixel: x = 10 reads byte 1, shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Even x uses the high nibble, odd x the low one.
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    default:
        return 0;
    }
}

// A truecolour picture of at most 256 colours gets an exact palette, in order of appearance.
TVireoBitmap TVireoBitmap::PalettedFromTruecolour() const
{
    TVireoBitmap result(FWidth, FHeight, 8);
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    // Called only for 24 or 32 bits, giving a step of 3 or 4 bytes per pixel.
    const int step = FBitCount / 8;
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* in = ScanLine(y);
        std::uint8_t* out = result.ScanLine(y);
        for (int x = 0; x < FWidth; ++x, in += step) {
            // Stored order is blue, green, red, so the key packs red high; alpha is ignored, so
            // pixels differing only in alpha share an index.
            const std::uint32_t key = std::uint32_t(in[2]) << 16 | in[1] << 8 | in[0];
            auto found = indexOf.find(key);
            if (found == indexOf.end()) {
                // The 257th distinct colour raises; the first 256 fill indices 0 to 255.
                if (indexOf.size() == 256)
                    throw EInvalidGraphic(VireoMsg::InvalidFormat);
                found = indexOf.emplace(key, std::uint8_t(indexOf.size())).first;
                result.Palette[found->second] = {in[2], in[1], in[0], 0};
            }
            out[x] = found->second;
        }
    }
    return result;
}

TVireoBitmap TVireoBitmap::ConvertedTo8Bit() const
{
    if (!IsPaletted())
        return PalettedFromTruecolour();
    TVireoBitmap result(FWidth, FHeight, 8);
    // Copies at most 256 entries; a shorter palette leaves the remaining entries black.
    for (std::size_t i = 0; i < Palette.size() && i < 256; ++i)
        result.Palette[i] = Palette[i];
    for (int y = 0; y < FHeight; ++y) {
        std::uint8_t* out = result.ScanLine(y);
        // At 8 bits a packed row is exactly FWidth bytes, so it copies whole.
        if (FBitCount == 8)
            std::memcpy(out, ScanLine(y), FWidth);
        else
            for (int x = 0; x < FWidth; ++x)
                out[x] = std::uint8_t(PixelIndex(x, y));
    }
    return result;
}

TVireoBitmap TVireoBitmap::ConvertedTo24Bit() const
{
    TVireoBitmap result(FWidth, FHeight, 24);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* in = ScanLine(y);
        std::uint8_t* out = result.ScanLine(y);
        for (int x = 0; x < FWidth; ++x, out += 3) {
            if (FBitCount == 24) {
                std::memcpy(out, in + 3 * x, 3);
            } else if (FBitCount == 32) {
                // At 32 bits only blue, green and red are copied; alpha is dropped.
                std::memcpy(out, in + 4 * x, 3);
            } else {
                std::size_t index = std::size_t(PixelIndex(x, y));
                TVireoPaletteEntry e =
                    index < Palette.size() ? Palette[index] : TVireoPaletteEntry{};
                out[0] = e.Blue;
                out[1] = e.Green;
                out[2] = e.Red;
            }
        }
    }
    return result;
}

std::vector<std::uint8_t> VireoReadFile(const std::filesystem::path& fileName)
{
    std::vector<std::uint8_t> data;
    const TReadFault fault = ReadFileBounded(fileName, VireoMaxFileSize, data);
    if (fault != TReadFault::None)
        throw EVireoFileError("No se puede abrir el archivo " + fileName.string() + ": " +
                              ReadFaultReason(fault, VireoMaxFileSize) + ".");
    return data;
}

std::string VireoTooLargeMessage(const char* format, std::int64_t width, std::int64_t height)
{
    const std::string side = std::to_string(VireoMaxSide);
    return std::string("Imagen ") + format + " demasiado grande: " + std::to_string(width) + " x " +
           std::to_string(height) + " píxeles (el máximo es " + side + " x " + side + ")";
}

void VireoWriteFileAtomic(const std::filesystem::path& fileName,
                          const std::vector<std::uint8_t>& data)
{
    std::random_device random;
    std::filesystem::path temp = fileName;
    // The temporary name sits beside the target, so the final rename stays within one directory.
    temp += ".tmp" + std::to_string(random() % 1000000);
    const std::string failed = "No se puede crear el archivo " + fileName.string() + ".";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw EVireoFileError(failed);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Flushing before the state check makes buffered write failures show up here.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw EVireoFileError(failed);
        }
    }
    std::error_code error;
    // The target is replaced only after the whole file is written; on failure the temporary is
    // removed and the target is left untouched.
    std::filesystem::rename(temp, fileName, error);
    if (error) {
        std::filesystem::remove(temp, error);
        throw EVireoFileError(failed);
    }
}

void TVireoByteReader::Seek(std::size_t pos)
{
    if (pos > FSize)
        throw EVireoReadError(VireoMsg::ReadError);
    FPos = pos;
}

void TVireoByteReader::Skip(std::size_t count)
{
    Take(count);
}

const std::uint8_t* TVireoByteReader::Take(std::size_t count)
{
    // FPos never exceeds FSize, so FSize - FPos cannot wrap, and comparing this way avoids
    // overflow in FPos + count.
    if (count > FSize - FPos)
        throw EVireoReadError(VireoMsg::ReadError);
    const std::uint8_t* p = FData + FPos;
    FPos += count;
    return p;
}

std::uint16_t TVireoByteReader::U16LE()
{
    const std::uint8_t* p = Take(2);
    // Least significant byte first: 0x34 0x12 reads as 0x1234.
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t TVireoByteReader::U32LE()
{
    const std::uint8_t* p = Take(4);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint32_t TVireoByteReader::U32BE()
{
    const std::uint8_t* p = Take(4);
    // Most significant byte first: 0x00 0x00 0x01 0x02 reads as 0x0102.
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}

void VireoPutU16LE(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void VireoPutU32LE(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void VireoPutU32BE(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Writes the most significant byte first, matching U32BE.
    for (int i = 3; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
