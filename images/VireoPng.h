// PNG reading and writing. The reader takes every colour type and bit depth of the standard,
// interlaced or not; written files are 8-bit palette (colour type 3) or 8-bit truecolour
// (colour type 2), not interlaced, and hold IHDR, PLTE (256 entries, palette pictures only),
// IDAT chunks of 65,536 bytes (the last one shorter) and IEND, nothing else.
#pragma once

#include "VireoBitmap.h"

#include <iosfwd>

namespace VireoMsg {
inline constexpr const char* PngInvalid = "Imagen PNG no válida";
inline constexpr const char* PngUnsupported = "Imagen PNG no soportada";
} // namespace VireoMsg

// Decodes a whole PNG file held in memory into an 8-bit palette picture (palette and grey
// pictures, grey with a grey palette) or a 24-bit one (truecolour, 16-bit samples scaled to 8).
// Pictures with an alpha channel raise "Imagen PNG no soportada"; a tRNS chunk is ignored.
void VireoDecodePng(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size);
// The same, but grey or truecolour with alpha, or with a transparent colour (tRNS), give a
// 32-bit picture: only the material import takes such pictures, and reduces them to 256
// colours itself.
void VireoDecodePngWithAlpha(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size);
// Encodes a copy at 8 bits with palette (from 1, 4, 8 bits) or at 24 bits (from 24, 32).
std::vector<std::uint8_t> VireoEncodePng(const TVireoBitmap& bitmap);

class TVireoPng : public TVireoBitmap {
public:
    using TVireoBitmap::TVireoBitmap;
    // Reads the rest of the stream.
    void LoadFromStream(std::istream& stream);
    void SaveToStream(std::ostream& stream) const;
};

void LoadPngFile(TVireoBitmap& bitmap, const std::filesystem::path& fileName);
void SavePngFile(const TVireoBitmap& bitmap, const std::filesystem::path& fileName);

// Reads what is left of a stream into memory (shared by the stream front ends).
std::vector<std::uint8_t> VireoReadStream(std::istream& stream);
void VireoWriteStream(std::ostream& stream, const std::vector<std::uint8_t>& data);
