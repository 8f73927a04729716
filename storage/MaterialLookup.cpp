/*
 * Resolves a material's bare name to a file in a folder, matching letter case loosely.
 * nextCodePoint decodes UTF-8 one code point at a time, and folded maps upper-case letters to
 * lower case. SameFileNameNoCase compares two names through both. FindMaterialFile tries each
 * extension in turn: first the exact spelling, then a directory scan using SameFileNameNoCase.
 */
#include "MaterialLookup.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {
// Decodes one UTF-8 sequence at `i`; -1 for a malformed one.
long nextCodePoint(std::string_view s, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    // The lead byte sets the number of continuation bytes. A stray continuation byte (0x80–0xBF)
    // gives -1, as does a sequence cut short by the end of the string. Example: 0xC3 0x89 gives
    // extra = 1, cp = 0x03, then (0x03 << 6) | 0x09 = 0xC9.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + size_t(extra) > s.size())
        return -1;
    long cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i++]);
        if ((t & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (t & 0x3F);
    }
    return cp;
}

long folded(long cp)
{
    // Upper-case code points in these ranges sit 32 above their lower-case partners. The four
    // letters below are paired individually instead.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        return cp + 32;
    switch (cp) {
    case 0x152:
        return 0x153; // Œ
    case 0x160:
        return 0x161; // Š
    case 0x17D:
        return 0x17E; // Ž
    case 0x178:
        return 0xFF; // Ÿ
    default:
        return cp;
    }
}
} // namespace

bool MaterialNameIsBare(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool SameFileNameNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    // Stops when either name runs out. Names of different length then fail at the return unless
    // both ends were reached together.
    while (i < a.size() && j < b.size()) {
        const long x = nextCodePoint(a, i), y = nextCodePoint(b, j);
        if (x < 0 || y < 0)
            return a == b; // not UTF-8: only the same bytes are the same name
        if (folded(x) != folded(y))
            return false;
    }
    return i == a.size() && j == b.size();
}

fs::path FindMaterialFile(const fs::path& folder, std::string_view name,
                          const std::vector<std::string>& extensions)
{
    if (!MaterialNameIsBare(name))
        return {};
    std::error_code ec;
    // Extension order takes priority over case: an exact or case-folded match for the first
    // extension wins over any match for a later one.
    for (const std::string& ext : extensions) {
        const std::string wanted = std::string(name) + "." + ext;
        const fs::path exact = folder / wanted;
        if (fs::is_regular_file(exact, ec))
            return exact;
        // On a directory error the scan is skipped and the next extension is tried.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (SameFileNameNoCase(it->path().filename().string(), wanted) &&
                it->is_regular_file(ec))
                return it->path();
        }
    }
    return {};
}
