// The user's folders that Setup and the uninstaller agree on, found the freedesktop way from the
// environment (no Qt, so the uninstaller can ask too). Paths are UTF-8, cleaned, without a
// trailing '/'.
#pragma once
#include <string>
#include <vector>

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" — every uninstall key lies below it.
inline constexpr char kUninstallKeyRoot[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// $HOME (or "/").
std::string HomeFolder();
// The applications folder ($XDG_DATA_HOME/applications, by default ~/.local/share/applications).
std::string UserApplicationsFolder();
// Where "sweeper.exe" goes (~/.local/bin).
std::string UserProgramFolder();
// Home, the applications and program folders, the desktop and the other user folders
// (user-dirs.dirs), the temporary, configuration, data and cache folders.
std::vector<std::string> UserPlaces();
