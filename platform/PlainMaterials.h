// Material folders and file look-up without Qt, for the programs a player runs: materials are
// named by bare file name, matched without regard to letter case, never outside their folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The fourteen material folders, in the order a new project creates them.
const std::vector<std::string>& PlainMaterialFolders();
// Extensions of one folder, in the order they are tried; empty for an unknown folder.
std::vector<std::string> PlainMaterialExtensions(const std::string& folder);
// A name without path separators, "." or ".." (UTF-8 or code page bytes alike).
bool IsPlainBareName(const std::string& name);
// `<dir>/<fileName>`, matching letter case loosely; empty when there is no such file.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& dir,
                                           const std::string& fileName);
// Lower-cases ASCII and the UTF-8 two-byte Latin-1 letters, enough to compare material names.
std::string FoldNameCase(const std::string& utf8);
// The run-time package the editor uses (its stored path, else the RTP folder beside the editor
// that last ran), with a trailing '/'; empty when there is none.
std::string InstalledRuntimePackage();
// Whether material `name` (UTF-8) of `folder` exists under `root` (a project or a run-time
// package) with one of the folder's extensions; false for an empty root or a name that is not bare.
bool PlainMaterialExists(const std::filesystem::path& root, const std::string& folder,
                         const std::string& name);
