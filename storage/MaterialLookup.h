// Finding a material's file: a material is named by a bare file name without extension, never a
// path, and the name matches a file whatever the letter case (the data comes from a system whose
// file names ignore it; ours do not). The one lookup behind the editor, the pickers, the run time
// and the tools; callers say which folders to try.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// True for a name that can only mean a file inside its folder: not empty, not "." or "..", no
// path separator, no NUL.
bool MaterialNameIsBare(std::string_view name);
// Whether two UTF-8 file names are the same, ignoring letter case for every letter that
// Windows-1252 can hold (ASCII, the accented Latin letters, Œ Š Ž Ÿ).
bool SameFileNameNoCase(std::string_view a, std::string_view b);
// `<folder>/<name>.<ext>` for the first extension that exists as a regular file, an exact
// spelling first; empty when none does or the name is not bare. `name` is UTF-8.
std::filesystem::path FindMaterialFile(const std::filesystem::path& folder, std::string_view name,
                                       const std::vector<std::string>& extensions);
