// What the run time's windows share: texts stored in Windows-1252 shown as UTF-8, a word of the
// vocabulary or its stand-in when the database leaves it empty, and the cursor's pulse.
#pragma once
#include <string>

#include "Cp1252.h"

namespace view {
inline std::string utf8(const std::string& cp1252)
{
    return Cp1252ToUtf8(cp1252);
}

inline std::string orWord(const std::string& cp1252, const char* fallback)
{
    const std::string s = utf8(cp1252);
    return s.empty() ? std::string(fallback) : s;
}

// The cursor pulses, as it does in the map's choices.
inline int glow(int tick)
{
    const int phase = tick % 40;
    return 30 + (phase < 20 ? phase : 40 - phase) * 3;
}
} // namespace view
