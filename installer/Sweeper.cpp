/*
 * Uninstalls a game from its install record. ReadSweepPlan reads the record's strings, converts
 * each from CP-1252 and checks every part against where it may point. ExecuteSweepPlan then
 * deletes the game folder, the menu shortcuts and the uninstall key's file, and removes the
 * folders they leave empty. SweeperRun ties the two together behind a Yes/No question. The plan is
 * all that passes from reading to deleting, so every check is made in ReadSweepPlan, and any
 * refused part refuses the whole plan.
 */
#include "Sweeper.h"

#include "Cp1252.h"
#include "PlainIni.h"
#include "UserPlaces.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
const char kSection[] = "Install Data";

// Compares only as much of text as exists, so a text shorter than prefix fails.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An ASCII case-insensitive compare; the lengths must match.
bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Example: "a//b" gives a, "", b with keepEmpty and a, b without it. An empty text gives one empty
// piece with keepEmpty, and none without.
std::vector<std::string> split(const std::string& text, char sep, bool keepEmpty)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(sep, start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keepEmpty || !part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string parentOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

// The added '/' keeps /home/ab from counting as inside /home/a; the root folder holds everything.
bool sameOrInside(const std::string& path, const std::string& folder)
{
    return path == folder || startsWith(path, folder == "/" ? folder : folder + '/');
}

// Folders whose whole tree belongs to the system.
bool isSystemTree(const std::string& folder)
{
    static const char* const trees[] = {"bin",    "boot", "dev", "etc",  "lib", "lib32", "lib64",
                                        "libx32", "proc", "run", "sbin", "sys", "usr",   "var"};
    // Fewer than two parts refuses the root and any top-level folder such as /opt. /usr/games/x
    // fails on its first part, while /opt/game passes.
    const std::vector<std::string> parts = split(folder, '/', false);
    return parts.size() < 2 ||
           std::find(std::begin(trees), std::end(trees), parts.front()) != std::end(trees);
}

// The user's own folders, and every folder that holds one of them.
bool isUserPlace(const std::string& folder)
{
    // Each place is resolved through links where it exists, to match the canonical game folder. A
    // folder equal to a place, or one that holds a place, is refused; a folder below a place
    // passes.
    for (const std::string& place : UserPlaces()) {
        std::error_code ec;
        std::string clean = place;
        if (fs::exists(place, ec)) {
            const fs::path canonical = fs::canonical(place, ec);
            if (!ec)
                clean = canonical.string();
        }
        if (!clean.empty() && sameOrInside(clean, folder))
            return true;
    }
    return false;
}

bool isLink(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself; on an error it reports not a link.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// The shortcut named by the record, or empty with `why` set when it leaves the applications folder.
std::string shortcutPath(const std::string& name, std::string& why)
{
    std::string relative = name;
    // Backslashes become slashes, so Games\Game.desktop names Games/Game.desktop.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::vector<std::string> parts = split(relative, '/', true);
    // Absolute names, empty pieces, . and .. could lead out of the applications folder.
    const bool bad = startsWith(relative, "/") ||
                     std::any_of(parts.begin(), parts.end(), [](const std::string& p) {
                         return p.empty() || p == "." || p == "..";
                     });
    const std::string suffix = ".desktop";
    // Only names ending in .desktop, in any case, are accepted.
    if (bad || relative.size() < suffix.size() ||
        !equalNoCase(relative.substr(relative.size() - suffix.size()), suffix)) {
        why = "shortcut outside the applications folder: " + name;
        return {};
    }
    // A linked folder on the way could lead anywhere.
    std::string path = UserApplicationsFolder();
    // Each folder on the way is tested, but not the file itself: a file that is a link is removed
    // as a link.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        path += '/' + parts[i];
        if (isLink(path)) {
            why = "shortcut folder is a link: " + path;
            return {};
        }
    }
    return path + '/' + parts.back();
}

bool validUninstallKey(const std::string& key)
{
    // What follows the root must be one non-blank key name with no separators and not . or ..;
    // e.g. the root plus "a\b" fails. An empty name counts as blank.
    const std::string prefix = kUninstallKeyRoot;
    if (key.size() < prefix.size() || !equalNoCase(key.substr(0, prefix.size()), prefix))
        return false;
    const std::string name = key.substr(prefix.size());
    const bool blank = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c));
    });
    return !blank && name.find('\\') == std::string::npos && name.find('/') == std::string::npos &&
           name != "." && name != "..";
}

std::optional<TSweepPlan> refuse(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

bool removeEmptyFolder(const std::string& folder)
{
    std::error_code ec;
    // symlink_status keeps a link to a folder from counting as a folder. Removal happens only when
    // the folder is empty and no error came up.
    return fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec) && !ec &&
           fs::remove(folder, ec);
}

// Removes the folder that held the shortcut, then its parent, while they are empty and below
// the applications folder.
void removeEmptyFolders(const std::string& shortcut)
{
    const std::string apps = UserApplicationsFolder();
    std::string folder = parentOf(shortcut);
    // At most two levels, and only strictly below the applications folder: for
    // apps/Games/Game.desktop it removes apps/Games if that is empty, then stops at apps itself.
    for (int i = 0; i < 2 && startsWith(folder, apps + '/'); ++i) {
        if (!removeEmptyFolder(folder))
            return;
        folder = parentOf(folder);
    }
}

// Removes the folders that held the key's file while they are empty, up to the hive's root.
void removeEmptyKeyFolders(const std::string& keyFile)
{
    const std::string root = PlainRegistryRoot(TPlainHive::Machine).lexically_normal().string();
    std::string folder = parentOf(keyFile);
    // Walks up while strictly below the normalised hive root and each folder comes out empty, so
    // the root itself stays.
    while (startsWith(folder, root + '/') && removeEmptyFolder(folder))
        folder = parentOf(folder);
}

std::string recordText(const std::string& ind, const char* key)
{
    // A missing key reads as empty.
    return Cp1252ToUtf8(ReadIniString(ind, kSection, key, std::string()));
}
} // namespace

std::optional<TSweepPlan> ReadSweepPlan(const std::string& indPath, std::string* why)
{
    // why is cleared first, so empty means a missing or untitled record rather than a leftover
    // reason.
    if (why)
        why->clear();
    std::error_code ec;
    if (!fs::is_regular_file(indPath, ec))
        return std::nullopt;
    TSweepPlan plan;
    plan.Title = recordText(indPath, "Title");
    if (plan.Title.empty())
        return std::nullopt;
    // Only Setup's record speaks for a game folder.
    const fs::path ind = fs::absolute(indPath, ec);
    // The record has to be named TFPLAY.ind, in any case, because the folder holding it is what
    // gets deleted.
    if (!equalNoCase(ind.filename().string(), "TFPLAY.ind"))
        return refuse(why, "not an install record: " + indPath);
    // canonical resolves links, so the system and user checks see the real folder. On failure
    // GameFolder is empty, and the plan is refused.
    const fs::path folder = fs::canonical(ind.parent_path(), ec);
    plan.GameFolder = ec ? std::string() : folder.string();
    if (plan.GameFolder.empty() || isSystemTree(plan.GameFolder) || isUserPlace(plan.GameFolder))
        return refuse(why, "refusing to delete the folder " + ind.parent_path().string());

    // Each shortcut key fills its own plan field through a pointer. An absent key leaves the field
    // empty, but a bad one refuses the whole plan.
    for (auto [key, target] : {std::pair{"ShortcutName", &plan.ShortcutFile},
                               std::pair{"UninstallShortcutName", &plan.UninstallShortcutFile}}) {
        const std::string name = recordText(indPath, key);
        if (name.empty())
            continue;
        std::string reason;
        *target = shortcutPath(name, reason);
        if (target->empty())
            return refuse(why, reason);
    }
    plan.UninstallKey = recordText(indPath, "UninstallKeyName");
    if (!plan.UninstallKey.empty() && !validUninstallKey(plan.UninstallKey))
        return refuse(why, "uninstall key outside the uninstall list: " + plan.UninstallKey);
    return plan;
}

void ExecuteSweepPlan(const TSweepPlan& plan)
{
    // Errors go to ec and are ignored, so each removal runs whatever happened to the one before.
    std::error_code ec;
    // remove_all takes links away without following them.
    if (!plan.GameFolder.empty())
        fs::remove_all(plan.GameFolder, ec);
    for (const std::string& entry : {plan.ShortcutFile, plan.UninstallShortcutFile}) {
        if (!entry.empty()) {
            fs::remove(entry, ec);
            removeEmptyFolders(entry);
        }
    }
    if (!plan.UninstallKey.empty()) {
        // The key is removed as the file that stands for it in the machine hive, and then its
        // empty parent folders go too.
        const fs::path file = PlainRegistryFile(TPlainHive::Machine, plan.UninstallKey);
        fs::remove(file, ec);
        removeEmptyKeyFolders(file.string());
    }
}

int SweeperRun(const std::vector<std::string>& args, const TSweepQuestion& ask)
{
    // Without the record's path, the usage line is printed and the status is 2.
    if (args.empty()) {
        std::fprintf(stderr, "%s\n", kSweeperUsage);
        return 2;
    }
    std::string why;
    const std::optional<TSweepPlan> plan = ReadSweepPlan(args.front(), &why);
    // An unreadable or untitled record ends silently; a refused one prints its reason. Both end
    // with status 0.
    if (!plan) {
        if (!why.empty())
            std::fprintf(stderr, "sweeper: %s\n", why.c_str());
        return 0;
    }
    // A No leaves everything in place.
    if (!ask("Are you sure you want to uninstall?",
             "Are you sure you want to uninstall " + plan->Title + "?"))
        return 0;
    ExecuteSweepPlan(*plan);
    return 0;
}
