// Where an installed game leaves its traces, as Setup names them: the per-user folder that holds
// the uninstaller, the applications folder that holds the menu shortcuts, the uninstall keys, and
// the checks that keep names from the game disk inside them. Text is UTF-8.
#pragma once
#include "UserPlaces.h"

#include <string>

inline const std::string kUninstallKeyPrefix = kUninstallKeyRoot;
// The shortcut folder under the applications folder, "Taleforge Studio/Juegos".
inline const std::string kShortcutFolder = "Taleforge Studio/Juegos";

// The freedesktop applications folder of the user ("~/.local/share/applications"), no trailing '/'.
std::string ApplicationsFolder();
// The per-user program folder that receives "sweeper.exe" ("~/.local/bin"), no trailing '/'.
std::string UninstallerFolder();

// A single folder name: not empty, not "." or "..", no separator, drive colon, quote, wildcard
// or control character. ProjectName from a game disk must pass before it names anything.
bool IsSafeFolderName(const std::string& name);
// A title as a file name: separators, reserved and control characters become '_', leading dots
// and spaces go; `fallback` when nothing is left.
std::string TitleAsFileName(const std::string& title, const std::string& fallback);
// True when `text` holds a control character (C0, DEL or C1).
bool HasControlCharacter(const std::string& text);
// Control characters as spaces, runs of white space as one space, none at either end.
std::string Simplified(const std::string& text);

// The code points of UTF-8 text (a broken byte stands for itself) and back.
std::u32string CodePoints(const std::string& utf8);
std::string Utf8(const std::u32string& text);
