// Writing ini files and the registry stand-in without Qt (apart from the readers, so that a
// program that only reads does not carry the atomic saving).
#include "PlainIni.h"

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "PlainIniText.h"

#include <cctype>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

namespace {
namespace fs = std::filesystem;
using plain_ini::sameName;
using plain_ini::trimmed;

bool isSectionLine(const std::string& line)
{
    const std::string t = trimmed(line);
    return !t.empty() && t.front() == '[';
}

std::string sectionOf(const std::string& line)
{
    const std::string t = trimmed(line);
    const auto end = t.find(']');
    // A header without ']' names the rest of the line.
    return end == std::string::npos ? t.substr(1) : t.substr(1, end - 1);
}

// The whole file for rewriting: false when it exists but cannot be read (writing would lose it).
bool loadForWrite(const fs::path& file, std::vector<std::string>& lines, std::string& eol)
{
    std::error_code ec;
    // CRLF is used for new files and for any file containing a CRLF. LF is used only when the file
    // has line breaks but no CRLF.
    eol = "\r\n";
    // A missing file is treated as an empty one; an error while checking also counts as missing.
    if (!fs::exists(file, ec))
        return true;
    std::string text;
    // Files over 4 MiB or unreadable ones make the write fail, instead of being rewritten from
    // partial content.
    if (ReadTextBounded(file, std::uint64_t(4) << 20, text) != TReadFault::None)
        return false;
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
long keyLine(const std::vector<std::string>& lines, const std::string& section,
             const std::string& key, bool& found)
{
    found = false;
    long sectionAt = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first section with a matching name is searched; the next header ends it.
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
        if (!t.empty() && t.front() != ';' && eq != std::string::npos &&
            sameName(t.substr(0, eq), key)) {
            found = true;
            return long(i);
        }
    }
    if (sectionAt < 0)
        return -1;
    // A new key goes right after the section's last non-blank line, so trailing blank lines stay
    // between sections. With the header at 0, keys at 1 and 2 and a blank at 3, the result is 3.
    long insert = sectionAt + 1;
    for (std::size_t i = std::size_t(sectionAt) + 1; i < lines.size() && !isSectionLine(lines[i]);
         ++i)
        if (!trimmed(lines[i]).empty())
            insert = long(i) + 1;
    return insert;
}

void appendHex(std::string& out, std::uint8_t byte)
{
    // No leading zero is written: byte 0x05 becomes \x5 and 0x1B becomes \x1b.
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    if (byte >= 16)
        out += digits[byte >> 4];
    out += digits[byte & 15];
}

// Quoting of the editor's settings class: escapes, control characters as \xNN (and a hex digit
// right after one as well), quotes around values with separators or outer spaces, a leading
// '@' doubled.
std::string escapeStoreValue(const std::string& value)
{
    // A leading '@' gets an extra one here, and the loop then copies the original, giving "@@".
    std::string out = value.rfind('@', 0) == 0 ? "@" : "";
    bool quote = false, hexBefore = false;
    for (const char c : value) {
        const auto u = std::uint8_t(c);
        if (c == ';' || c == ',' || c == '=')
            quote = true;
        // A hex digit right after \0 or a \x escape is itself written as \xNN, so a reader cannot
        // take it as part of the previous escape. hexBefore stays true through a whole run of such
        // digits.
        if (hexBefore && std::isxdigit(u)) {
            appendHex(out, u);
            continue;
        }
        hexBefore = false;
        switch (c) {
        case '\0':
            out += "\\0";
            hexBefore = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (u <= 0x1F) {
                appendHex(out, u);
                hexBefore = true;
            } else {
                out += c;
            }
        }
    }
    // Quoting is decided after escaping, so the doubled '@' and all escapes end up inside the
    // quotes.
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
    // The key is trimmed, but the value keeps its spaces. Only line breaks become spaces, since
    // they would split the entry.
    const std::string line = oneLine(trimmed(key)) + '=' + oneLine(value);
    bool found = false;
    const long at = keyLine(lines, section, key, found);
    // Replacing keeps the entry's position, but the line is rebuilt with the caller's key spelling
    // and no spaces around '='.
    if (found)
        lines[std::size_t(at)] = line;
    else if (at >= 0)
        lines.insert(lines.begin() + at, line);
    else {
        // A missing section is appended at the end, header first.
        lines.push_back('[' + oneLine(trimmed(section)) + ']');
        lines.push_back(line);
    }
    std::string data;
    for (const std::string& l : lines)
        data += l + eol;
    try {
        // Any exception from the atomic save is reported as false.
        SaveFileAtomic(file, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    } catch (...) {
        return false;
    }
    return true;
}

bool WritePlainRegistryString(TPlainHive hive, const std::string& keyPath, const std::string& name,
                              const std::string& value)
{
    const fs::path file = PlainRegistryFile(hive, keyPath);
    std::error_code ec;
    // Errors here are ignored; only the result of the write is returned.
    fs::create_directories(file.parent_path(), ec);
    return WriteIniValue(file, "Values", name, escapeStoreValue(value));
}
