// Loading the archiver library UNLHA32.DLL that ships beside the programs. One loader for the
// editor, game disk creation and Setup; without Qt, so the player side can use it too.
#pragma once
#include <filesystem>

using TUnlhaFunction = int (*)(void* owner, const char* cmdLine, char* out, unsigned long outSize);

enum class TArchiverLoad { Loaded, Missing, Invalid };

// "Unlha" of <folder>/UNLHA32.DLL; null when the file cannot be loaded (`why` = Missing) or does
// not export it (Invalid). A loaded library stays for the whole run, one load per file, so the
// function stays valid wherever it was handed on.
TUnlhaFunction LoadUnlha(const std::filesystem::path& folder, TArchiverLoad* why = nullptr);
