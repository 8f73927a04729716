// Materials as the editor and the game find them: the project's own first, then those of the
// run-time package the editor uses (its stored folder, else the one beside the editor).
#pragma once
#include <filesystem>
#include <string>

// The file of material `name` (Windows-1252) in `folder`; empty when neither place has it.
std::filesystem::path ResolveProjectMaterial(const std::filesystem::path& project,
                                             const std::string& name, const std::string& folder);
// Makes the drawing code find its materials that way until the next call.
void UseMaterialsOf(const std::filesystem::path& project);
