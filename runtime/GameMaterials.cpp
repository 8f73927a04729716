/*
 * Keeps one process-wide pair of material roots, resolves a material folder and bare name to a
 * file by trying the project root and then the run-time package, and decodes picture files into
 * 32-bit canvases. GameMaterialRootsOf builds the roots and SetGameMaterialRoots stores them.
 * ResolveGameMaterial and LoadGameMaterialImage read the stored pair, so they only see roots set
 * before they are called.
 */
#include "GameMaterials.h"

#include "PlainIni.h"
#include "PlainMaterials.h"
#include "VireoImageFile.h"

#include <algorithm>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

// A function-local static, so the value exists on first use and every setter and look-up shares
// it.
TGameMaterialRoots& roots()
{
    static TGameMaterialRoots value;
    return value;
}

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string resolveUnder(const std::string& base, const std::string& folder,
                         const std::string& name)
{
    // An empty root, such as an unused RuntimePackage, matches nothing.
    if (base.empty())
        return {};
    // The first extension that yields a file wins, so the extension order is the preference order.
    for (const std::string& ext : PlainMaterialExtensions(folder)) {
        const fs::path found = FindFileIgnoringCase(fs::path(base) / folder, name + '.' + ext);
        if (!found.empty())
            return found.string();
    }
    return {};
}

// 16,777,216 pixels, the area of a 4096 x 4096 picture.
constexpr long long kMaxGamePixels = 4096 * 4096;
} // namespace

TGameMaterialRoots GameMaterialRootsOf(const std::string& projectFolder)
{
    TGameMaterialRoots result;
    std::error_code ec;
    fs::path absolute = fs::absolute(projectFolder, ec).lexically_normal();
    std::string project = absolute.string();
    // Trailing slashes are trimmed but a lone "/" stays, so withSlash turns "demo//" into "demo/"
    // and leaves the root as "/".
    while (project.size() > 1 && project.back() == '/')
        project.pop_back();
    result.Project = withSlash(project);
    // A missing key reads as false, so only a project that sets the flag skips the installed
    // package.
    if (!ReadIniBool(PlainProjectIniPath(project), "TFPLAY", "FullPackageFlag", false))
        result.RuntimePackage = InstalledRuntimePackage();
    return result;
}

void SetGameMaterialRoots(const TGameMaterialRoots& value)
{
    roots() = value;
}

const TGameMaterialRoots& GameMaterialRoots()
{
    return roots();
}

std::string ResolveGameMaterialIn(const TGameMaterialRoots& where, const std::string& folder,
                                  const std::string& name)
{
    const auto& folders = PlainMaterialFolders();
    // A name that is not bare, or a folder not in PlainMaterialFolders, yields empty before the
    // disk is searched.
    if (!IsPlainBareName(name) ||
        std::find(folders.begin(), folders.end(), folder) == folders.end())
        return {};
    std::string found = resolveUnder(where.Project, folder, name);
    if (found.empty())
        found = resolveUnder(where.RuntimePackage, folder, name);
    return found;
}

std::string ResolveGameMaterial(const std::string& folder, const std::string& name)
{
    return ResolveGameMaterialIn(roots(), folder, name);
}

TCanvas LoadGameImage(const std::string& file, bool transparent, std::string* error)
{
    TVireoBitmap bitmap;
    try {
        LoadImageFile(bitmap, fs::path(file));
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return {};
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    // The game's pictures are screen-sized; a larger one is refused before a 32-bit copy is made.
    if (w <= 0 || h <= 0 || (long long)w * h > kMaxGamePixels) {
        if (error)
            *error = "Imagen demasiado grande";
        return {};
    }
    TCanvas image(w, h);
    if (bitmap.IsPaletted()) {
        // Entries past the end of the file's palette stay opaque black.
        std::vector<TArgb> colours(256, Argb(0, 0, 0));
        for (std::size_t i = 0; i < bitmap.Palette.size() && i < 256; ++i)
            colours[i] =
                Argb(bitmap.Palette[i].Red, bitmap.Palette[i].Green, bitmap.Palette[i].Blue);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int index = bitmap.PixelIndex(x, y);
                // When `transparent` is set, index 0 becomes 0, black with alpha 0.
                image.SetPixel(x, y, transparent && index == 0 ? 0u : colours[std::size_t(index)]);
            }
        return image;
    }
    // Bytes per pixel; each pixel is read as blue, green, red, then alpha when there are four
    // bytes, and other pixels get alpha 255.
    const int step = bitmap.BitCount() / 8;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x, src += step)
            image.SetPixel(x, y, Argb(src[2], src[1], src[0], step == 4 ? src[3] : 255));
    }
    return image;
}

TCanvas LoadGameMaterialImage(const std::string& folder, const std::string& name, bool transparent)
{
    const std::string file = ResolveGameMaterial(folder, name);
    return file.empty() ? TCanvas() : LoadGameImage(file, transparent);
}
