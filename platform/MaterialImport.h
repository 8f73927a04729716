// What the material manager does to files, without windows: the checks a picture must pass to
// become a material, the name it is stored under, the transparent colour, export with conversion
// and delete. The editor's dialog and "tfdata import/export" both run this code.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "VireoBitmap.h"

namespace MaterialMsg {
inline constexpr const char* BadColours = "El número de colores del mapa de bits no es válido.";
inline constexpr const char* BadSize = "El tamaño del mapa de bits no es válido.";
inline constexpr const char* DeleteFailed = "No se puede eliminar el archivo.";
inline constexpr const char* ReduceColours = "Reducir a 256 colores";
} // namespace MaterialMsg

// An import or export that cannot go on; what() is the message for the user.
class EMaterialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The picture is not 8 bits per pixel: the caller may offer to reduce it to 256 colours.
class EMaterialColours : public EMaterialError {
public:
    EMaterialColours() : EMaterialError(MaterialMsg::BadColours) {}
};

enum class TMaterialFormat { Png = 0, Xyz = 1 };

// The sizes a graphics folder accepts, and whether the user picks the transparent colour.
struct TMaterialRule {
    const char* Folder;
    int MinWidth, MaxWidth, MinHeight, MaxHeight;
    bool Transparent;
};
// Null for the folders copied as they are ("Movie", "Music", "Sound") and unknown ones.
const TMaterialRule* MaterialRule(std::string_view folder);
bool MaterialSizeFits(const TMaterialRule& rule, int width, int height);
// The sizes the rule accepts, as the user reads them: "288×256", "de 16×16 a 320×160" or
// "como máximo 640×480".
std::string MaterialSizeNeeded(const TMaterialRule& rule);
// BadSize followed by the picture's size and the sizes the folder accepts.
std::string MaterialSizeMessage(const TMaterialRule& rule, int width, int height);
bool IsMediaFolder(std::string_view folder);

// The material name a file is stored under (its name without extension, UTF-8). Throws when the
// records could not hold it: names are stored in Windows-1252, and never as a path.
std::string MaterialNameOfFile(const std::filesystem::path& file);

// A picture checked and converted for one folder, waiting for its transparent colour.
struct TPictureImport {
    TVireoBitmap Picture;
    std::filesystem::path Target;
    bool AsksTransparent = false;
};
// Loads `source` and checks it for `folder` (size first, then colours). A picture that is not
// 8 bits per pixel raises EMaterialColours unless `reduce`, which reduces it to 256 colours.
// The target in `folderPath` takes the format's extension, keeping the spelling of a file of
// that name already there, so a second import replaces the first.
TPictureImport PreparePictureImport(const std::filesystem::path& source,
                                    const std::filesystem::path& folderPath,
                                    std::string_view folder, TMaterialFormat format, bool reduce);
// Makes palette index k the transparent one: entries 0 and k swap, and so do the pixel values,
// so the picture looks the same. k = 0 changes nothing.
void SwapTransparentIndex(TVireoBitmap& picture, int k);
// Written beside the target and renamed over it.
void SavePictureImport(const TPictureImport& import);
// Copies a movie, music or sound file of one of `folder`'s extensions into `folderPath` under its
// own name (replacing one of that name, whatever its letter case) and returns the target. A file
// already in place is left alone.
std::filesystem::path ImportMediaFile(const std::filesystem::path& source,
                                      const std::filesystem::path& folderPath,
                                      std::string_view folder);

// The file the material look-up finds for `target`'s name in its folder when that is not
// `target` itself (hero.bmp is preferred to a newly imported hero.png); empty otherwise.
std::filesystem::path HidingMaterialFile(const std::filesystem::path& target,
                                         std::string_view folder);

// The material's file: the project's first, then the run-time package's; empty when none.
std::filesystem::path ResolveMaterialPath(const std::filesystem::path& project,
                                          const std::filesystem::path& package,
                                          std::string_view folder, std::string_view name);
// Writes the material's file to `out`: pictures converted to the format of out's extension,
// media copied. Exporting a file onto itself leaves it intact.
void ExportMaterial(const std::filesystem::path& file, std::string_view folder,
                    const std::filesystem::path& out);
// Whether `file` lies in the run-time package's folder of that kind (real paths compared).
bool IsRuntimePackageFile(const std::filesystem::path& file, const std::filesystem::path& package,
                          std::string_view folder);
// Whether both names lead to the same file on disk (links and letter case seen through).
bool SameRealFile(const std::filesystem::path& a, const std::filesystem::path& b);
// Deletes the material's file; false (and nothing deleted) for a run-time package file. A file
// the system will not delete raises "No se puede eliminar el archivo.".
bool DeleteMaterialFile(const std::filesystem::path& file, const std::filesystem::path& package,
                        std::string_view folder);
// What the user is told when HidingMaterialFile found a file that takes precedence.
std::string HiddenMaterialMessage(const std::filesystem::path& target,
                                  const std::filesystem::path& hiding);
// The folder of the fourteen that `name` means, letter case ignored; empty when none.
std::string MaterialFolderNamed(std::string_view name);
// Whether material `name` still has a file, in the project or the package, once `file` is gone.
bool MaterialRemainsWithout(const std::filesystem::path& file, const std::filesystem::path& project,
                            const std::filesystem::path& package, std::string_view folder,
                            std::string_view name);
