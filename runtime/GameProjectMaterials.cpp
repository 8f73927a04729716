// Kept apart from the project loading so a build without the drawing layers (the browser's) can
// load projects.
#include "Cp1252.h"
#include "GR_ChipSet.h"
#include "GameMaterials.h"
#include "GameProject.h"

void InstallGameMaterials(const std::string& projectFolder)
{
    SetGameMaterialRoots(GameMaterialRootsOf(projectFolder));
    // Record text is code page bytes; file names are UTF-8.
    SetMaterialResolver(
        [](const std::string& name, const std::string& folder) -> std::filesystem::path {
            const std::string file = ResolveGameMaterial(folder, Cp1252ToUtf8(name));
            return file.empty() ? std::filesystem::path() : std::filesystem::path(file);
        });
}
