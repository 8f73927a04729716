/*
 * Works out the user's folders from environment variables and from user-dirs.dirs, and passes each
 * result through clean so it is normalised and has no trailing slash. When the environment or the
 * file gives nothing absolute, xdg and userDir fall back to folders under HomeFolder. UserPlaces
 * gathers all of them into one list.
 */
#include "UserPlaces.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Normalises the path lexically and drops trailing slashes, but keeps a lone root. "/home/u/./x/"
// becomes "/home/u/x", and "/" stays "/".
std::string clean(const fs::path& path)
{
    std::string s = path.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// An absolute folder from the environment, else `fallback` under home.
std::string xdg(const char* name, const char* fallback)
{
    // An unset, empty or relative value is ignored. For example, XDG_CONFIG_HOME=cfg gives
    // ~/.config.
    const char* v = std::getenv(name);
    if (v && *v && fs::path(v).is_absolute())
        return clean(v);
    return clean(fs::path(HomeFolder()) / fallback);
}

// XDG_<NAME>_DIR from user-dirs.dirs ("$HOME/..." or absolute), else ~/<fallback>.
std::string userDir(const std::string& name, const char* fallback)
{
    const std::string home = HomeFolder();
    std::ifstream in(fs::path(xdg("XDG_CONFIG_HOME", ".config")) / "user-dirs.dirs");
    const std::string prefix = "XDG_" + name + "_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // Only lines that start with the prefix and end in a quote count. The first one whose
        // value is absolute wins. A missing file ends the loop at once and gives the fallback.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // "$HOME/Escritorio" becomes home + "/Escritorio". A value that is still relative after
        // this is skipped.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (fs::path(value).is_absolute())
            return clean(value);
    }
    return clean(fs::path(home) / fallback);
}
} // namespace

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return clean(home && *home ? home : "/");
}

std::string UserApplicationsFolder()
{
    return clean(fs::path(xdg("XDG_DATA_HOME", ".local/share")) / "applications");
}

std::string UserProgramFolder()
{
    // The XDG place for a user's own programs.
    return clean(fs::path(HomeFolder()) / ".local/bin");
}

std::vector<std::string> UserPlaces()
{
    const char* tmp = std::getenv("TMPDIR");
    return {HomeFolder(),
            UserApplicationsFolder(),
            UserProgramFolder(),
            userDir("DESKTOP", "Desktop"),
            userDir("DOCUMENTS", "Documents"),
            userDir("DOWNLOAD", "Downloads"),
            userDir("MUSIC", "Music"),
            userDir("PICTURES", "Pictures"),
            userDir("VIDEOS", "Videos"),
            clean(tmp && *tmp ? tmp : "/tmp"),
            xdg("XDG_CONFIG_HOME", ".config"),
            xdg("XDG_DATA_HOME", ".local/share"),
            xdg("XDG_CACHE_HOME", ".cache")};
}
