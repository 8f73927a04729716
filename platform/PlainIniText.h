// The "PlainIni.h" rules shared by its reader and writer.
#pragma once
#include <cstdint>
#include <string>

namespace plain_ini {
inline std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Letter case is ignored for ASCII and for the code page's accented letters alike.
inline bool sameName(const std::string& a, const std::string& b)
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
} // namespace plain_ini
