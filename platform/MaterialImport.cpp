/*
 * Does the material manager's work on files with std::filesystem, and most failed steps raise
 * EMaterialError with text for the user. A picture is imported in two steps. PreparePictureImport
 * checks size and colours against the folder's rule and picks the target name, the caller may then
 * call SwapTransparentIndex, and SavePictureImport writes the result. Media files bypass the rule
 * table and are copied by extension only, through a temporary file and a rename. Look-ups search
 * the project before the run-time package, and fs::equivalent, not name comparison, decides
 * whether two paths are one file.
 */
#include "MaterialImport.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "Cp1252.h"
#include "MaterialLookup.h"
#include "PlainMaterials.h"
#include "VireoImageFile.h"
#include "VireoQuantize.h"

namespace fs = std::filesystem;

namespace {
// Each entry gives the folder, the minimum and maximum width, the minimum and maximum height (all
// bounds inclusive), and whether a transparent colour is asked for. For example, Monster takes 16
// to 320 wide and 16 to 160 high.
const TMaterialRule kRules[] = {
    {"Backdrop", 320, 320, 160, 160, false}, {"Battle", 1, 480, 1, 480, true},
    {"CharSet", 288, 288, 256, 256, true},   {"ChipSet", 480, 480, 256, 256, true},
    {"FaceSet", 192, 192, 192, 192, true},   {"GameOver", 320, 320, 240, 240, false},
    {"Monster", 16, 320, 16, 160, true},     {"Panorama", 80, 640, 80, 480, false},
    {"Picture", 1, 640, 1, 480, true},       {"System", 160, 160, 80, 80, true},
    {"Title", 320, 320, 240, 240, false},
};

std::vector<std::string> extensionsOf(std::string_view folder)
{
    return PlainMaterialExtensions(std::string(folder));
}

std::string lowerExtension(const fs::path& file)
{
    std::string ext = file.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// `folder/fileName`, in the spelling of a file there whose name differs only in letter case:
// the project's files come from a system where both are one file.
fs::path existingSpelling(const fs::path& folder, const std::string& fileName)
{
    std::error_code ec;
    // An exact match wins; otherwise the first regular file whose name differs only in case is
    // used, and with none the plain name is returned, so a new file is created.
    if (fs::exists(folder / fileName, ec))
        return folder / fileName;
    // A directory error ends the scan quietly and falls through to the plain name.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameFileNameNoCase(it->path().filename().string(), fileName) && it->is_regular_file(ec))
            return it->path();
    return folder / fileName;
}

// Copies beside the target under a save's temporary name, then renames it into place: a failed
// copy leaves the old file, and a killed one a leftover that the next open clears away.
void copyAtomic(const fs::path& source, const fs::path& target)
{
    // The counter tells apart two copies made in the same clock tick, and the stamp is made
    // non-negative so that no minus sign enters the name.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                  std::to_string(stamp < 0 ? -stamp : stamp) + "-" +
                                                  std::to_string(counter++));
    std::error_code ec;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        // The copy is the project's own: writable, whatever the source was.
        fs::permissions(temp,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        fs::perm_options::replace, ec);
    if (!ec)
        fs::rename(temp, target, ec);
    // If any step fails, the temporary file is removed before throwing, so the target keeps its
    // old contents.
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw EMaterialError("No se puede copiar el archivo " + source.filename().string() +
                             " en " + target.string() + ".");
    }
}
} // namespace

const TMaterialRule* MaterialRule(std::string_view folder)
{
    // Folder names are matched exactly, letter case included.
    for (const TMaterialRule& r : kRules)
        if (folder == r.Folder)
            return &r;
    return nullptr;
}

bool MaterialSizeFits(const TMaterialRule& rule, int width, int height)
{
    return width >= rule.MinWidth && width <= rule.MaxWidth && height >= rule.MinHeight &&
           height <= rule.MaxHeight;
}

std::string MaterialSizeNeeded(const TMaterialRule& rule)
{
    const auto size = [](int w, int h) { return std::to_string(w) + "×" + std::to_string(h); };
    // Examples: CharSet gives "288×256"; Picture, whose minimums are both 1, gives "como máximo
    // 640×480"; Monster gives "de 16×16 a 320×160".
    if (rule.MinWidth == rule.MaxWidth && rule.MinHeight == rule.MaxHeight)
        return size(rule.MaxWidth, rule.MaxHeight);
    if (rule.MinWidth == 1 && rule.MinHeight == 1)
        return "como máximo " + size(rule.MaxWidth, rule.MaxHeight);
    return "de " + size(rule.MinWidth, rule.MinHeight) + " a " +
           size(rule.MaxWidth, rule.MaxHeight);
}

std::string MaterialSizeMessage(const TMaterialRule& rule, int width, int height)
{
    return std::string(MaterialMsg::BadSize) + " La imagen mide " + std::to_string(width) + "×" +
           std::to_string(height) + "; se necesita " + MaterialSizeNeeded(rule) + ".";
}

bool IsMediaFolder(std::string_view folder)
{
    return folder == "Movie" || folder == "Music" || folder == "Sound";
}

std::string MaterialNameOfFile(const fs::path& file)
{
    const std::string fileName = file.filename().string();
    const std::string name = file.stem().string();
    std::string stored;
    // The stem equals the file name when there is no extension, as in "hero" or ".png", and both
    // are refused.
    if (name.empty() || !MaterialNameIsBare(name) || name == fileName)
        throw EMaterialError("El archivo \"" + fileName + "\" no tiene nombre y extensión.");
    // The conversion serves only as a test; the name is returned in UTF-8.
    if (!Utf8ToCp1252(name, stored))
        throw EMaterialError(
            "El nombre \"" + name +
            "\" tiene caracteres que el proyecto no puede guardar (solo se admiten los de "
            "Windows-1252). Cambie el nombre del archivo y vuelva a importarlo.");
    return name;
}

TPictureImport PreparePictureImport(const fs::path& source, const fs::path& folderPath,
                                    std::string_view folder, TMaterialFormat format, bool reduce)
{
    const TMaterialRule* rule = MaterialRule(folder);
    if (!rule)
        throw EMaterialError("La carpeta " + std::string(folder) + " no es de gráficos.");
    const std::string name = MaterialNameOfFile(source);
    TPictureImport import;
    try {
        LoadImportImageFile(import.Picture, source);
    } catch (const EVireoFileError&) {
        throw EMaterialError("No se puede abrir el archivo " + source.string() + ".");
    }
    // Size first: a picture the folder refuses anyway is not worth offering a reduction for.
    if (!MaterialSizeFits(*rule, import.Picture.Width(), import.Picture.Height()))
        throw EMaterialError(
            MaterialSizeMessage(*rule, import.Picture.Width(), import.Picture.Height()));
    if (import.Picture.BitCount() != 8) {
        if (!reduce)
            throw EMaterialColours();
        import.Picture = VireoReduceTo256Colours(import.Picture);
    }
    import.Picture.Palette.resize(256);
    import.Target =
        existingSpelling(folderPath, name + (format == TMaterialFormat::Xyz ? ".xyz" : ".png"));
    import.AsksTransparent = rule->Transparent;
    return import;
}

void SwapTransparentIndex(TVireoBitmap& picture, int k)
{
    // Only indices 1 to 255 of an 8-bit picture do anything; any other call leaves the picture as
    // it is.
    if (k <= 0 || k > 255 || picture.BitCount() != 8)
        return;
    // The palette is padded to 256 entries so that entry k exists even when the palette is
    // shorter.
    picture.Palette.resize(256);
    std::swap(picture.Palette[0], picture.Palette[std::size_t(k)]);
    const auto index = std::uint8_t(k);
    // Example with k=5: pixels of value 0 become 5, pixels of value 5 become 0 and all others
    // stay, matching the swap of palette entries 0 and 5.
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            row[x] = row[x] == 0 ? index : row[x] == index ? 0 : row[x];
    }
}

void SavePictureImport(const TPictureImport& import)
{
    try {
        // A write failure is turned into an EMaterialError naming the target.
        SaveImageFile(import.Picture, import.Target);
    } catch (const EVireoFileError&) {
        throw EMaterialError("No se puede escribir el archivo " + import.Target.string() + ".");
    }
}

fs::path ImportMediaFile(const fs::path& source, const fs::path& folderPath,
                         std::string_view folder)
{
    // Called only for its checks, so a file with no usable name throws before anything is copied.
    MaterialNameOfFile(source);
    const std::vector<std::string> exts = extensionsOf(folder);
    if (std::find(exts.begin(), exts.end(), lowerExtension(source)) == exts.end()) {
        // The message lists the folder's extensions separated by ", ".
        std::string list;
        for (const std::string& e : exts)
            list += (list.empty() ? "" : ", ") + e;
        throw EMaterialError("El archivo " + source.filename().string() + " no es de la carpeta " +
                             std::string(folder) + " (" + list + ").");
    }
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        throw EMaterialError("No se puede abrir el archivo " + source.string() + ".");
    const fs::path target = existingSpelling(folderPath, source.filename().string());
    // A source that already is the target would be copied onto itself, so the copy is skipped.
    if (!SameRealFile(source, target))
        copyAtomic(source, target);
    return target;
}

fs::path HidingMaterialFile(const fs::path& target, std::string_view folder)
{
    const fs::path found =
        FindMaterialFile(target.parent_path(), target.stem().string(), extensionsOf(folder));
    // FindMaterialFile decides the precedence among extensions. Its result counts as hiding only
    // when it is a different file on disk, so a case or link variant of the target is not
    // reported.
    return found.empty() || SameRealFile(found, target) ? fs::path() : found;
}

fs::path ResolveMaterialPath(const fs::path& project, const fs::path& package,
                             std::string_view folder, std::string_view name)
{
    const std::vector<std::string> exts = extensionsOf(folder);
    // The project is searched first, so its file wins over the package's; an empty root is
    // skipped.
    for (const fs::path& root : {project, package}) {
        if (root.empty())
            continue;
        const fs::path found = FindMaterialFile(root / std::string(folder), name, exts);
        if (!found.empty())
            return found;
    }
    return {};
}

void ExportMaterial(const fs::path& file, std::string_view folder, const fs::path& out)
{
    if (IsMediaFolder(folder)) {
        // Media are copied unchanged, through the temporary-file rename.
        if (!SameRealFile(file, out))
            copyAtomic(file, out);
        return;
    }
    // The whole picture is in memory before the atomic save, so writing over the source is safe.
    TVireoBitmap picture;
    // The picture is loaded whole before SaveImageFile writes it to `out`; only a write failure is
    // reworded here.
    LoadImageFile(picture, file);
    try {
        SaveImageFile(picture, out);
    } catch (const EVireoFileError&) {
        throw EMaterialError("No se puede escribir el archivo " + out.string() + ".");
    }
}

bool IsRuntimePackageFile(const fs::path& file, const fs::path& package, std::string_view folder)
{
    // The file's parent folder is compared with the package's folder of this kind through
    // fs::equivalent, so letter case and links do not matter; with no package the answer is false.
    return !package.empty() && SameRealFile(file.parent_path(), package / std::string(folder));
}

bool SameRealFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // If either path is missing, fs::equivalent reports an error, and that counts as different
    // files.
    return fs::equivalent(a, b, ec) && !ec;
}

bool DeleteMaterialFile(const fs::path& file, const fs::path& package, std::string_view folder)
{
    if (IsRuntimePackageFile(file, package, folder))
        return false;
    std::error_code ec;
    // fs::remove returns false for a file that is already gone, and that case also throws
    // DeleteFailed.
    if (!fs::remove(file, ec) || ec)
        throw EMaterialError(MaterialMsg::DeleteFailed);
    return true;
}

std::string HiddenMaterialMessage(const fs::path& target, const fs::path& hiding)
{
    return "Se ha importado \"" + target.filename().string() + "\", pero el material \"" +
           target.stem().string() + "\" seguirá usando \"" + hiding.filename().string() +
           "\", que tiene preferencia. Borre \"" + hiding.filename().string() +
           "\" si quiere usar el nuevo.";
}

std::string MaterialFolderNamed(std::string_view name)
{
    // Returns the list's own spelling of the folder, not the caller's.
    for (const std::string& f : PlainMaterialFolders())
        if (SameFileNameNoCase(f, name))
            return f;
    return {};
}

bool MaterialRemainsWithout(const fs::path& file, const fs::path& project, const fs::path& package,
                            std::string_view folder, std::string_view name)
{
    for (const fs::path& root : {project, package}) {
        if (root.empty())
            continue;
        // Each extension is looked up on its own. A file of another extension still counts, even
        // when `file` is the one the look-up prefers, and so does the same name in the other root.
        for (const std::string& ext : extensionsOf(folder)) {
            const fs::path found = FindMaterialFile(root / std::string(folder), name, {ext});
            if (!found.empty() && !SameRealFile(found, file))
                return true;
        }
    }
    return false;
}
