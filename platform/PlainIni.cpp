#include "PlainIni.h"

#include "AtomicFile.h"
#include "Cp1252.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Letter case is ignored for ASCII and for the code page's accented letters alike.
bool sameName(const std::string& a, const std::string& b)
{
    const std::string x = trimmed(a), y = trimmed(b);
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const auto cx = std::uint8_t(x[i]), cy = std::uint8_t(y[i]);
        if (cx == cy)
            continue;
        if (cx < 0x80 && cy < 0x80) {
            if (lowerAscii(char(cx)) != lowerAscii(char(cy)))
                return false;
        } else if (cx < 0xC0 || cy < 0xC0 || (cx | 0x20) != (cy | 0x20)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> linesOf(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    // Ini files are small; a huge one is not ours and reads as empty.
    std::error_code ec;
    if (!in || fs::file_size(file, ec) > (std::uintmax_t(16) << 20))
        return lines;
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
    return trimmed(line.substr(line.find('=') + 1));
}

std::string valueOf(const std::string& line)
{
    std::string v = rawValueOf(line);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

fs::path& rootOverride()
{
    static fs::path root;
    return root;
}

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
    if (v.rfind("@@", 0) == 0 || at)
        v.erase(at, 1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"')
            continue;
        if (c != '\\' || i + 1 >= v.size()) {
            out += c;
            continue;
        }
        const char n = v[++i];
        if (n == 'x') {
            // \xNNNN: a UTF-16 unit beyond Latin-1.
            std::size_t j = i + 1;
            unsigned code = 0;
            while (j < v.size() && j < i + 5 && std::isxdigit(std::uint8_t(v[j])))
                code = code * 16 + unsigned(std::stoi(std::string(1, v[j++]), nullptr, 16));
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
std::optional<std::string> findLine(const fs::path& file, const std::string& section, const std::string& key)
{
    bool inSection = false, seenSection = false;
    for (const std::string& l : linesOf(file)) {
        const std::string t = trimmed(l);
        if (!t.empty() && t.front() == '[') {
            if (inSection)
                return std::nullopt; // only the first matching section counts
            const auto end = t.find(']');
            const std::string name = end == std::string::npos ? t.substr(1) : t.substr(1, end - 1);
            inSection = !seenSection && sameName(name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection || t.empty() || t.front() == ';' || t.front() == '#')
            continue;
        const auto eq = t.find('=');
        if (eq != std::string::npos && sameName(t.substr(0, eq), key))
            return t;
    }
    return std::nullopt;
}

bool isSectionLine(const std::string& line)
{
    const std::string t = trimmed(line);
    return !t.empty() && t.front() == '[';
}

std::string sectionOf(const std::string& line)
{
    const std::string t = trimmed(line);
    const auto end = t.find(']');
    return end == std::string::npos ? t.substr(1) : t.substr(1, end - 1);
}

// The whole file for rewriting: false when it exists but cannot be read (writing would lose it).
bool loadForWrite(const fs::path& file, std::vector<std::string>& lines, std::string& eol)
{
    std::error_code ec;
    eol = "\r\n";
    if (!fs::exists(file, ec))
        return true;
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::file_size(file, ec) > (std::uintmax_t(4) << 20) || ec)
        return false;
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
        eol = "\n";
    std::stringstream split(text);
    for (std::string line; std::getline(split, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Where `key` of the first `section` is, or where a new one goes; -1 when the section is missing.
long keyLine(const std::vector<std::string>& lines, const std::string& section, const std::string& key, bool& found)
{
    found = false;
    long sectionAt = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines[i])) {
            if (sectionAt >= 0)
                break;
            if (sameName(sectionOf(lines[i]), section))
                sectionAt = long(i);
            continue;
        }
        if (sectionAt < 0)
            continue;
        const std::string t = trimmed(lines[i]);
        const auto eq = t.find('=');
        if (!t.empty() && t.front() != ';' && eq != std::string::npos && sameName(t.substr(0, eq), key)) {
            found = true;
            return long(i);
        }
    }
    if (sectionAt < 0)
        return -1;
    long insert = sectionAt + 1;
    for (std::size_t i = std::size_t(sectionAt) + 1; i < lines.size() && !isSectionLine(lines[i]); ++i)
        if (!trimmed(lines[i]).empty())
            insert = long(i) + 1;
    return insert;
}

// Quoting of the editor's settings class: escapes, control characters as \xNN, quotes around
// values with separators or outer spaces, a leading '@' doubled.
std::string escapeStoreValue(const std::string& value)
{
    std::string out = value.rfind('@', 0) == 0 ? "@" : "";
    bool quote = false, hexBefore = false;
    for (const char c : value) {
        const auto u = std::uint8_t(c);
        if (c == ';' || c == ',' || c == '=')
            quote = true;
        if (hexBefore && std::isxdigit(u)) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            if (u >= 16)
                out += digits[u >> 4];
            out += digits[u & 15];
            continue;
        }
        hexBefore = false;
        switch (c) {
        case '\0': out += "\\0"; hexBefore = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (u <= 0x1F) {
                static const char digits[] = "0123456789abcdef";
                out += "\\x";
                if (u >= 16)
                    out += digits[u >> 4];
                out += digits[u & 15];
                hexBefore = true;
            } else {
                out += c;
            }
        }
    }
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}
} // namespace

bool WriteIniValue(const fs::path& file, const std::string& section, const std::string& key,
                   const std::string& value)
{
    std::vector<std::string> lines;
    std::string eol;
    if (!loadForWrite(file, lines, eol))
        return false;
    const std::string line = oneLine(trimmed(key)) + '=' + oneLine(value);
    bool found = false;
    const long at = keyLine(lines, section, key, found);
    if (found)
        lines[std::size_t(at)] = line;
    else if (at >= 0)
        lines.insert(lines.begin() + at, line);
    else {
        lines.push_back('[' + oneLine(trimmed(section)) + ']');
        lines.push_back(line);
    }
    std::string data;
    for (const std::string& l : lines)
        data += l + eol;
    try {
        SaveFileAtomic(file, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    } catch (...) {
        return false;
    }
    return true;
}

std::optional<std::string> ReadIniValue(const fs::path& file, const std::string& section, const std::string& key)
{
    const auto line = findLine(file, section, key);
    return line ? std::optional(valueOf(*line)) : std::nullopt;
}

std::string ReadIniString(const fs::path& file, const std::string& section, const std::string& key,
                          const std::string& fallback)
{
    return ReadIniValue(file, section, key).value_or(fallback);
}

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
    errno = 0;
    const long v = std::strtol(begin, &end, base);
    if (end == begin || *end || errno || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

int ReadIniInteger(const fs::path& file, const std::string& section, const std::string& key, int fallback)
{
    int n = 0;
    const auto v = ReadIniValue(file, section, key);
    return v && ParseIniInteger(*v, n) ? n : fallback;
}

bool ReadIniBool(const fs::path& file, const std::string& section, const std::string& key, bool fallback)
{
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
    while (std::getline(parts, part, '\\'))
        for (std::stringstream sub(part); std::getline(sub, part, '/');)
            if (!part.empty() && part != "." && part != "..")
                kept.push_back(part);
    for (std::size_t i = 0; i < kept.size(); ++i)
        file /= i + 1 == kept.size() ? kept[i] + ".ini" : kept[i];
    return file;
}

bool WritePlainRegistryString(TPlainHive hive, const std::string& keyPath, const std::string& name,
                              const std::string& value)
{
    const fs::path file = PlainRegistryFile(hive, keyPath);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return WriteIniValue(file, "Values", name, escapeStoreValue(value));
}

std::optional<std::string> ReadPlainRegistryString(TPlainHive hive, const std::string& keyPath,
                                                   const std::string& name)
{
    const auto line = findLine(PlainRegistryFile(hive, keyPath), "Values", name);
    if (!line)
        return std::nullopt;
    return unescapeStoreValue(rawValueOf(*line));
}

fs::path PlainProjectIniPath(const fs::path& projectFolder)
{
    return projectFolder / "TFPLAY.ini";
}

std::string PlainGameTitle(const fs::path& projectFolder)
{
    const auto title = ReadIniValue(PlainProjectIniPath(projectFolder), "TFPLAY", "GameTitle");
    return title ? Cp1252ToUtf8(*title) : std::string("Untitled");
}
