/*
 * Converts script places and watch targets to and from short colon-separated text. numbers reads a
 * fixed count of fields, and each one must be a whole decimal number from 1 to 99999.
 * ParseScriptPlace tries the common and troop prefixes first and the plain four-number map event
 * form last. ScriptPlaceText writes the same forms back.
 */
#include "ScriptPlace.h"

#include <charconv>

namespace {
// Fields separated by ':'; each number 1..99999.
bool numbers(const std::string& text, size_t from, int count, int* out)
{
    for (int i = 0; i < count; ++i) {
        // Every field except the last ends at the next ':'. The last field runs to the end of the
        // text, so extra fields make it fail. Example: "common:3:12" read from offset 7 gives 3,
        // then 12.
        const size_t end = i + 1 < count ? text.find(':', from) : text.size();
        if (end == std::string::npos)
            return false;
        const char* first = text.data() + from;
        const char* last = text.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, out[i]);
        // Empty fields, signs other than '-', and trailing characters all fail. Negative numbers
        // are read and then refused by the range test.
        if (ec != std::errc() || ptr != last || out[i] < 1 || out[i] > 99999)
            return false;
        from = end + 1;
    }
    return true;
}
} // namespace

std::optional<TScriptPlace> ParseScriptPlace(const std::string& text, std::string& error)
{
    TScriptPlace p;
    int v[4] = {};
    // When a prefix is present but its numbers are bad, the code falls through to the four-number
    // form, which then fails on the prefix.
    if (text.starts_with("common:") && numbers(text, 7, 2, v)) {
        p.Kind = TScriptPlace::TKind::Common;
        p.CommonID = v[0];
        p.Line = v[1];
        return p;
    }
    if (text.starts_with("troop:") && numbers(text, 6, 3, v)) {
        p.Kind = TScriptPlace::TKind::Troop;
        p.TroopID = v[0];
        p.PageID = v[1];
        p.Line = v[2];
        return p;
    }
    // Kind keeps its default, which is the map event.
    if (numbers(text, 0, 4, v)) {
        p.MapID = v[0];
        p.EventID = v[1];
        p.PageID = v[2];
        p.Line = v[3];
        return p;
    }
    error =
        "\"" + text + "\" no es MAPA:EVENTO:PÁGINA:LÍNEA, common:ID:LÍNEA ni troop:ID:PÁGINA:LÍNEA";
    return std::nullopt;
}

std::string ScriptPlaceText(const TScriptPlace& p)
{
    auto n = [](int v) { return std::to_string(v); };
    switch (p.Kind) {
    case TScriptPlace::TKind::Common:
        return "common:" + n(p.CommonID) + ":" + n(p.Line);
    case TScriptPlace::TKind::Troop:
        return "troop:" + n(p.TroopID) + ":" + n(p.PageID) + ":" + n(p.Line);
    default:
        return n(p.MapID) + ":" + n(p.EventID) + ":" + n(p.PageID) + ":" + n(p.Line);
    }
}

std::optional<TWatch> ParseWatch(const std::string& text, std::string& error)
{
    TWatch w;
    int id = 0;
    const bool isSwitch = text.starts_with("switch:");
    // at is 0 only when neither prefix is present, because both prefixes are longer than zero.
    const size_t at = isSwitch ? 7 : text.starts_with("variable:") ? 9 : 0;
    if (at == 0 || !numbers(text, at, 1, &id)) {
        error = "\"" + text + "\" no es switch:ID ni variable:ID";
        return std::nullopt;
    }
    w.Switch = isSwitch;
    w.ID = id;
    return w;
}
