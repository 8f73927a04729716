/*
 * Looks a material up in the project folder first. Only when that finds nothing and a run-time
 * package is installed does it look in that package. UseMaterialsOf installs this lookup as the
 * drawing code's resolver.
 */
#include "ProjectMaterials.h"

#include "GR_ChipSet.h"
#include "PlainMaterials.h"

std::filesystem::path ResolveProjectMaterial(const std::filesystem::path& project,
                                             const std::string& name, const std::string& folder)
{
    std::filesystem::path found = ResolveMaterialIn(project, name, folder);
    if (found.empty())
        if (const std::string package = InstalledRuntimePackage(); !package.empty())
            found = ResolveMaterialIn(package, name, folder);
    return found;
}

void UseMaterialsOf(const std::filesystem::path& project)
{
    // The project path is copied into the resolver by value.
    SetMaterialResolver([project](const std::string& name, const std::string& folder) {
        return ResolveProjectMaterial(project, name, folder);
    });
}
