/*
 * Packs a list of relative paths with their bytes into one buffer, and unpacks and checks such a
 * buffer. WriteGameBundle emits the magic, the count and length-prefixed entries with no checks of
 * its own. ReadGameBundle walks the same layout, refusing short data, oversized or unsafe paths,
 * and trailing bytes. Each entry's path goes through SafeBundlePath before its data is copied.
 */
#include "GameBundle.h"

#include <cstring>
#include <sstream>

namespace {
const char kMagic[] = "TFBUNDLE1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr uint32_t kMaxPath = 4096;

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t get32(const uint8_t* p)
{
    // Little-endian: p[0] is the lowest byte, matching put32.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

bool SafeBundlePath(const std::string& path)
{
    if (path.empty() || path.size() > kMaxPath || path.front() == '/' ||
        path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    std::istringstream parts(path);
    // Splitting on '/' turns "a//b" or a "." or ".." part into a rejection.
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..")
            return false;
    // getline yields no empty last part for "a/", so a trailing slash is caught here.
    return path.back() != '/';
}

std::vector<uint8_t> WriteGameBundle(const std::vector<TBundleFile>& files)
{
    std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
    put32(out, uint32_t(files.size()));
    for (const TBundleFile& f : files) {
        put32(out, uint32_t(f.Path.size()));
        put32(out, uint32_t(f.Data.size()));
        out.insert(out.end(), f.Path.begin(), f.Path.end());
        out.insert(out.end(), f.Data.begin(), f.Data.end());
    }
    return out;
}

bool ReadGameBundle(const uint8_t* data, size_t size, std::vector<TBundleFile>& files,
                    std::string& error)
{
    files.clear();
    if (size < kMagicSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        error = "no es un archivo de datos del juego";
        return false;
    }
    // Safe to subtract: the magic check above guarantees size >= kMagicSize.
    if (size - kMagicSize < 4) {
        error = "el archivo de datos está cortado";
        return false;
    }
    const uint32_t count = get32(data + kMagicSize);
    size_t at = kMagicSize + 4;
    for (uint32_t i = 0; i < count; ++i) {
        // Written as size - at because at never passes size, so the test cannot wrap.
        if (size - at < 8) {
            error = "el archivo de datos está cortado";
            return false;
        }
        const uint32_t pathSize = get32(data + at), dataSize = get32(data + at + 4);
        at += 8;
        // The sum is taken in 64 bits, so two large 32-bit sizes cannot wrap past the check.
        if (pathSize > kMaxPath || size - at < uint64_t(pathSize) + dataSize) {
            error = "el archivo de datos está cortado";
            return false;
        }
        TBundleFile f;
        f.Path.assign(reinterpret_cast<const char*>(data + at), pathSize);
        if (!SafeBundlePath(f.Path)) {
            error = "el archivo de datos nombra una ruta no válida: " + f.Path;
            return false;
        }
        at += pathSize;
        f.Data.assign(data + at, data + at + dataSize);
        at += dataSize;
        files.push_back(std::move(f));
    }
    // A valid count followed by extra data is still refused.
    if (at != size) {
        error = "el archivo de datos tiene bytes de más";
        return false;
    }
    return true;
}
