#include "PlainIni.h"

#include "BoundedRead.h"
#include "Cp1252.h"
#include "PlainIniText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
namespace fs = std::filesystem;

using plain_ini::sameName;
using plain_ini::trimmed;

// Splits on '\n' and drops one trailing '\r', so CRLF and LF files give the same lines. A read
// fault gives no lines at all, which makes every lookup miss.
std::vector<std::string> linesOf(const fs::path& file)
{
    std::vector<std::string> lines;
    // Ini files are small; a huge one is not ours and reads as empty, and so does anything that
    // is not a regular file.
    std::string text;
    if (ReadTextBounded(file, std::uint64_t(16) << 20, text) != TReadFault::None)
        return lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string rawValueOf(const std::string& line)
{
    // Everything after the first '=', trimmed; findLine only hands on lines that contain '='.
    return trimmed(line.substr(line.find('=') + 1));
}

std::string valueOf(const std::string& line)
{
    std::string v = rawValueOf(line);
    // Only a matching pair is removed: 'abc' gives abc, while "abc' is kept with both quotes.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

fs::path& rootOverride()
{
    static fs::path root;
    return root;
}

// XDG_CONFIG_HOME counts only when it is set, non-empty and absolute. Otherwise the folder is
// $HOME/.config, or /.config when HOME is missing or empty.
fs::path configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config";
}

// The stand-in's files are written by the editor's settings class: backslashes and quotes are
// escaped, and a value with special characters is quoted as a whole.
std::string unescapeStoreValue(const std::string& raw)
{
    std::string v = trimmed(raw), out;
    // A value of its own that starts with '@' is stored with the '@' doubled.
    const std::size_t at = v.rfind("\"@@", 0) == 0 ? 1 : 0;
    // For "@@x" in quotes, at is 1 and the erase removes the second character, leaving "@x". The
    // surrounding quotes are then dropped by the loop below.
    if (v.rfind("@@", 0) == 0 || at)
        v.erase(at, 1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        // Unescaped quotes are removed wherever they stand, since the writer only puts them around
        // the whole value.
        if (c == '"')
            continue;
        if (c != '\\' || i + 1 >= v.size()) {
            out += c;
            continue;
        }
        // A backslash at the very end never gets here; the branch above copies it as it is.
        const char n = v[++i];
        if (n == 'x') {
            // \xNNNN: a UTF-16 unit beyond Latin-1.
            std::size_t j = i + 1;
            unsigned code = 0;
            // Reads up to four hex digits. For example, \x20ac gives code 0x20AC, which is written
            // as the three UTF-8 bytes E2 82 AC.
            while (j < v.size() && j < i + 5 && std::isxdigit(std::uint8_t(v[j])))
                code = code * 16 + unsigned(std::stoi(std::string(1, v[j++]), nullptr, 16));
            // Leaves i on the last digit read, so the loop's ++i resumes after it. With no digits,
            // code stays 0 and a NUL byte is written.
            i = j - 1;
            if (code < 0x80)
                out += char(code);
            else if (code < 0x800) {
                out += char(0xC0 | (code >> 6));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xE0 | (code >> 12));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
        } else if (n == 'n')
            out += '\n';
        else if (n == 't')
            out += '\t';
        else if (n == 'r')
            out += '\r';
        else if (n == '0')
            out += '\0';
        else
            out += n;
    }
    return out;
}
// The value line of `key` in the first `section`, as it stands.
std::optional<std::string> findLine(const fs::path& file, const std::string& section,
                                    const std::string& key)
{
    bool inSection = false, seenSection = false;
    for (const std::string& l : linesOf(file)) {
        const std::string t = trimmed(l);
        // A second header after the matching section ends the search, so a later section of the
        // same name is never looked at.
        if (!t.empty() && t.front() == '[') {
            if (inSection)
                return std::nullopt; // only the first matching section counts
            const auto end = t.find(']');
            // A header without ']' takes the rest of the line as its name.
            const std::string name = end == std::string::npos ? t.substr(1) : t.substr(1, end - 1);
            inSection = !seenSection && sameName(name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        // Lines starting with ';' or '#' are comments.
        if (!inSection || t.empty() || t.front() == ';' || t.front() == '#')
            continue;
        const auto eq = t.find('=');
        if (eq != std::string::npos && sameName(t.substr(0, eq), key))
            return t;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadIniValue(const fs::path& file, const std::string& section,
                                        const std::string& key)
{
    const auto line = findLine(file, section, key);
    return line ? std::optional(valueOf(*line)) : std::nullopt;
}

std::string ReadIniString(const fs::path& file, const std::string& section, const std::string& key,
                          const std::string& fallback)
{
    return ReadIniValue(file, section, key).value_or(fallback);
}

// For "0x1F", base 16 starts after the prefix and gives 31. A lone "0x" or "$" fails, because it
// is then parsed in base 10 and the letter or sign is left over.
bool ParseIniInteger(const std::string& text, int& out)
{
    const std::string t = trimmed(text);
    int base = 10;
    std::size_t start = 0;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        base = 16, start = 2;
    else if (t.size() > 1 && t[0] == '$')
        base = 16, start = 1;
    if (start >= t.size())
        return false;
    const char* begin = t.c_str() + start;
    char* end = nullptr;
    // errno is cleared so that an ERANGE from strtol is not mistaken for a stale value. Trailing
    // characters, missing digits and values outside 32 bits all return false and leave out
    // untouched.
    errno = 0;
    const long v = std::strtol(begin, &end, base);
    if (end == begin || *end || errno || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

int ReadIniInteger(const fs::path& file, const std::string& section, const std::string& key,
                   int fallback)
{
    int n = 0;
    const auto v = ReadIniValue(file, section, key);
    return v && ParseIniInteger(*v, n) ? n : fallback;
}

bool ReadIniBool(const fs::path& file, const std::string& section, const std::string& key,
                 bool fallback)
{
    // Any non-zero integer is true; a value that is no integer gives the fallback.
    return ReadIniInteger(file, section, key, fallback ? 1 : 0) != 0;
}

void SetPlainRegistryRoot(const fs::path& folder)
{
    rootOverride() = folder;
}

fs::path PlainRegistryRoot(TPlainHive hive)
{
    fs::path base = rootOverride();
    if (base.empty())
        base = configHome() / "Taleforge" / "registry";
    return base / (hive == TPlainHive::User ? "user" : "machine");
}

fs::path PlainRegistryFile(TPlainHive hive, const std::string& keyPath)
{
    // Key paths become folders; anything that could climb out of the root is dropped.
    fs::path file = PlainRegistryRoot(hive);
    std::stringstream parts(keyPath);
    std::string part;
    std::vector<std::string> kept;
    // Both backslashes and slashes separate parts. Software\A/../B keeps Software, A and B, giving
    // root/Software/A/B.ini. An empty key path gives the root folder itself.
    while (std::getline(parts, part, '\\'))
        for (std::stringstream sub(part); std::getline(sub, part, '/');)
            if (!part.empty() && part != "." && part != "..")
                kept.push_back(part);
    for (std::size_t i = 0; i < kept.size(); ++i)
        file /= i + 1 == kept.size() ? kept[i] + ".ini" : kept[i];
    return file;
}

std::optional<std::string> ReadPlainRegistryString(TPlainHive hive, const std::string& keyPath,
                                                   const std::string& name)
{
    const auto line = findLine(PlainRegistryFile(hive, keyPath), "Values", name);
    if (!line)
        return std::nullopt;
    // Takes the raw value, not valueOf, because unescapeStoreValue does its own quote handling.
    return unescapeStoreValue(rawValueOf(*line));
}

fs::path PlainProjectIniPath(const fs::path& projectFolder)
{
    return projectFolder / "TFPLAY.ini";
}

std::string PlainGameTitle(const fs::path& projectFolder)
{
    const auto title = ReadIniValue(PlainProjectIniPath(projectFolder), "TFPLAY", "GameTitle");
    // The stored title is converted from Windows-1252. A missing key gives "Untitled", while an
    // empty value gives an empty title.
    return title ? Cp1252ToUtf8(*title) : std::string("Untitled");
}
