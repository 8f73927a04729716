/*
 * Text helpers for install names. They decode UTF-8 leniently into code points, test and clean
 * names for control, white-space and reserved characters, and turn a game title into a short
 * enough file name. Thin wrappers supply the folder locations.
 */
#include "InstallPlaces.h"

#include <algorithm>

#include "Cp1252.h"

namespace {
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isSpace(char32_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

// Characters no file name may hold on either system the games travel between.
bool isReserved(char32_t c)
{
    return std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
}

std::u32string trimmed(const std::u32string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

// Decodes UTF-8, e.g. C3 A9 gives (0x03 << 6) | 0x29 = U+00E9. A byte that does not start a
// complete sequence becomes the code point of its own value, so a lone 0xE9 also yields U+00E9.
std::u32string CodePoints(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = std::uint8_t(utf8[i]);
        const int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        // Also requires that every continuation byte of the sequence lies inside the string.
        bool good = b < 0x80 || (extra > 0 && b < 0xF8 && i + std::size_t(extra) < utf8.size());
        for (int k = 1; good && k <= extra; ++k) {
            const auto n = std::uint8_t(utf8[i + std::size_t(k)]);
            good = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        if (!good) {
            out += char32_t(b);
            ++i;
            continue;
        }
        out += c;
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

std::string ApplicationsFolder()
{
    return UserApplicationsFolder();
}

std::string UninstallerFolder()
{
    return UserProgramFolder();
}

bool HasControlCharacter(const std::string& text)
{
    const std::u32string points = CodePoints(text);
    return std::any_of(points.begin(), points.end(), isControl);
}

std::string Simplified(const std::string& text)
{
    std::u32string out;
    bool gap = false;
    for (char32_t c : CodePoints(text)) {
        if (isControl(c) || isSpace(c)) {
            // A gap is only recorded after output has begun, so leading and trailing white space
            // vanish and inner runs become one space: "  a \t b " gives "a b".
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += U' ';
        gap = false;
        out += c;
    }
    return Utf8(out);
}

bool IsSafeFolderName(const std::string& name)
{
    // "." and ".." would name existing directories rather than a new folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    // Room for ".lzh" or ".001" within the 255 bytes a file name may have.
    if (name.size() > 240)
        return false;
    const std::u32string points = CodePoints(name);
    return std::none_of(points.begin(), points.end(),
                        [](char32_t c) { return isControl(c) || isReserved(c); });
}

std::string TitleAsFileName(const std::string& title, const std::string& fallback)
{
    std::u32string name;
    for (char32_t c : CodePoints(title))
        name += (isControl(c) || isReserved(c)) ? U'_' : c;
    std::size_t start = 0;
    // Leading dots and spaces are dropped so the name cannot start with a dot.
    while (start < name.size() && (name[start] == '.' || isSpace(name[start])))
        ++start;
    name = trimmed(name.substr(start));
    // ".desktop" and the folder names must still fit the 255 bytes of one name.
    while (Utf8(name).size() > 200)
        name.pop_back();
    // Cutting can leave trailing spaces, so the name is trimmed again.
    name = trimmed(name);
    // A title with nothing usable left, such as "...", gives the fallback.
    return name.empty() ? fallback : Utf8(name);
}
