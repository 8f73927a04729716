/*
 * Answers questions about the drive under a path using the kernel's mount table and /sys/block:
 * its mount root, whether it is ready, and whether it looks like a floppy or a CD. Paths that do
 * not exist yet are resolved through their nearest existing ancestor, so a game folder not yet
 * made still finds its mount.
 */
#include "SetupPorts.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <mntent.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {
struct TMount {
    std::string Root, Device, Type;
};

// "/media/cd/sub/new" with only "/media/cd/sub" present yields that folder, with links resolved
// when possible.
std::string existingAncestor(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec).lexically_normal();
    while (!fs::exists(p, ec) && p != p.root_path() && !p.empty())
        p = p.parent_path();
    const fs::path canonical = fs::canonical(p, ec);
    return ec ? p.string() : canonical.string();
}

bool inside(const std::string& path, const std::string& root)
{
    // The check on root + '/' keeps "/mnt/ab" from counting as inside "/mnt/a".
    return root == "/" || path == root || path.rfind(root + '/', 0) == 0;
}

// The mount holding `path`: the longest mount point above it (the last one mounted wins a tie).
TMount mountOf(const std::string& path)
{
    TMount best{"/", "", ""};
    std::size_t bestLength = 0;
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (!table)
        return best;
    const std::string p = existingAncestor(path);
    while (const mntent* m = getmntent(table)) {
        const std::string root = m->mnt_dir;
        if (inside(p, root) && root.size() >= bestLength) {
            best = {root, m->mnt_fsname, m->mnt_type};
            bestLength = root.size();
        }
    }
    endmntent(table);
    return best;
}

// "sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0", "fd0" -> "fd0".
std::string blockDevice(const TMount& mount)
{
    std::string dev = fs::path(mount.Device).filename().string();
    std::error_code ec;
    if (fs::exists("/sys/block/" + dev, ec))
        return dev;
    while (!dev.empty() && std::isdigit(static_cast<unsigned char>(dev.back())))
        dev.pop_back();
    if (dev.size() > 1 && dev.back() == 'p' &&
        fs::exists("/sys/block/" + dev.substr(0, dev.size() - 1), ec))
        dev.pop_back();
    return dev;
}

bool removable(const std::string& dev)
{
    // The first byte of the sysfs flag decides. An empty device name or an unreadable flag counts
    // as not removable.
    std::ifstream in("/sys/block/" + dev + "/removable");
    char c = 0;
    return !dev.empty() && in.get(c) && c == '1';
}
} // namespace

std::string TSystemDrives::DriveRoot(const std::string& path) const
{
    return mountOf(path).Root;
}

bool TSystemDrives::IsReady(const std::string& path) const
{
    struct statvfs info {};
    return statvfs(existingAncestor(path).c_str(), &info) == 0;
}

bool TSystemDrives::IsFloppy(const std::string& path) const
{
    const TMount mount = mountOf(path);
    const std::string dev = blockDevice(mount);
    if (dev.rfind("fd", 0) == 0)
        return true;
    struct statvfs info {};
    if (!removable(dev) || statvfs(mount.Root.c_str(), &info) != 0)
        return false;
    // A removable device holding 1440 KiB counts as a floppy, while an 8 GiB stick does not.
    const std::uint64_t total = std::uint64_t(info.f_blocks) * info.f_frsize;
    return total > 0 && total <= 2880 * 1024;
}

bool TSystemDrives::IsCdRom(const std::string& path) const
{
    const TMount mount = mountOf(path);
    // A CD is recognised by its file system type or by an "sr" device name.
    return mount.Type == "iso9660" || mount.Type == "udf" || blockDevice(mount).rfind("sr", 0) == 0;
}
