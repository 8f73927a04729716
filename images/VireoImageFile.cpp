/*
 * Chooses a decoder from the leading bytes of the data and an encoder from the extension of the
 * file name, dispatching to the BMP, PNG and XYZ routines. Loading reads the whole file into
 * memory first. BMP is the fallback for any unrecognised data or extension, so unknown data fails
 * with BMP errors.
 */
#include "VireoImageFile.h"

#include "VireoBmp.h"
#include "VireoPng.h"
#include "VireoXyz.h"

#include <algorithm>
#include <cctype>
#include <cstring>

TVireoImageFormat VireoFormatOfData(const std::uint8_t* data, std::size_t size)
{
    // Only four bytes are checked for PNG: 0x89 followed by the letters PNG. Data shorter than
    // four bytes falls through to BMP.
    if (size >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0)
        return TVireoImageFormat::Png;
    if (size >= 4 && std::memcmp(data, "XYZ1", 4) == 0)
        return TVireoImageFormat::Xyz;
    return TVireoImageFormat::Bmp;
}

TVireoImageFormat VireoFormatOfName(const std::filesystem::path& fileName)
{
    std::string ext = fileName.extension().string();
    // The extension is lower-cased byte by byte, so ".PNG" and ".Png" also pick PNG.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png")
        return TVireoImageFormat::Png;
    if (ext == ".xyz")
        return TVireoImageFormat::Xyz;
    return TVireoImageFormat::Bmp;
}

const char* VireoFormatName(TVireoImageFormat format)
{
    switch (format) {
    case TVireoImageFormat::Png:
        return "PNG";
    case TVireoImageFormat::Xyz:
        return "XYZ";
    default:
        return "BMP";
    }
}

void VireoDecodeImage(TVireoBitmap& bitmap, const std::uint8_t* data, std::size_t size)
{
    switch (VireoFormatOfData(data, size)) {
    case TVireoImageFormat::Png:
        VireoDecodePng(bitmap, data, size);
        break;
    case TVireoImageFormat::Xyz:
        VireoDecodeXyz(bitmap, data, size);
        break;
    default:
        VireoDecodeBmp(bitmap, data, size);
        break;
    }
    // A decoder that succeeded but produced no pixels is still refused here, whatever the format.
    if (bitmap.Empty())
        throw EInvalidGraphic(VireoMsg::EmptyBitmap);
}

std::vector<std::uint8_t> VireoEncodeImage(const TVireoBitmap& bitmap, TVireoImageFormat format)
{
    switch (format) {
    case TVireoImageFormat::Png:
        return VireoEncodePng(bitmap);
    case TVireoImageFormat::Xyz:
        return VireoEncodeXyz(bitmap);
    default:
        return VireoEncodeBmp(bitmap);
    }
}

void LoadImageFile(TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    std::vector<std::uint8_t> data = VireoReadFile(fileName);
    VireoDecodeImage(bitmap, data.data(), data.size());
}

void LoadImportImageFile(TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    std::vector<std::uint8_t> data = VireoReadFile(fileName);
    // PNG goes through the alpha-accepting decoder, which bypasses VireoDecodeImage, so the empty
    // check is repeated here. Other formats load exactly as LoadImageFile loads them.
    if (VireoFormatOfData(data.data(), data.size()) == TVireoImageFormat::Png) {
        VireoDecodePngWithAlpha(bitmap, data.data(), data.size());
        if (bitmap.Empty())
            throw EInvalidGraphic(VireoMsg::EmptyBitmap);
    } else {
        VireoDecodeImage(bitmap, data.data(), data.size());
    }
}

void SaveImageFile(const TVireoBitmap& bitmap, const std::filesystem::path& fileName)
{
    VireoWriteFileAtomic(fileName, VireoEncodeImage(bitmap, VireoFormatOfName(fileName)));
}
