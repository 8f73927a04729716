/*
 * Parses the words of the game's command line into TPlayArgs, or into an error message for the
 * player. ParsePlayArgs reads the words in any order. Each word either sets one field and marks
 * its kind as seen, or is refused, so a second word of the same kind is an error. --break and
 * --watch are the exception: they collect a list instead. After the loop, checks across options
 * enforce which combinations are allowed. Helpers validate the numeric values: troop IDs, bounded
 * decimals and the --start triple.
 */
#include "PlayArgs.h"

#include <strings.h>

namespace {
bool is(const std::string& word, const char* token)
{
    // Case-insensitive comparison from POSIX strings.h, so "testplay" matches "TestPlay".
    return strcasecmp(word.c_str(), token) == 0;
}

// A troop ID as the editor writes it: plain decimal digits, 1..9999.
int troopIDOf(const std::string& word)
{
    // Up to four plain digits, so stoi gets no sign and cannot leave the 0..9999 range. "0" gives
    // 0, which the caller does not accept as a troop.
    if (word.empty() || word.size() > 4)
        return 0;
    for (const char c : word)
        if (c < '0' || c > '9')
            return 0;
    return std::stoi(word);
}

bool decimal(const std::string& word, long max, long& value)
{
    // Only unsigned digit strings of one to ten characters are accepted. A value above max still
    // sets `value` but returns false.
    if (word.empty() || word.size() > 10)
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    value = std::stol(word);
    return value <= max;
}

bool startPlace(const std::string& word, TPlayArgs& a)
{
    long v[3];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = word.find(',', from);
        // The first two parts must end at a comma and the last must not. "12,5" fails at the
        // second part, and "1,2,3,4" at the third.
        if ((i < 2) != (comma != std::string::npos))
            return false;
        if (!decimal(
                word.substr(from, comma == std::string::npos ? std::string::npos : comma - from),
                99999, v[i]))
            return false;
        from = comma + 1;
    }
    a.HasStart = true;
    a.StartMap = int(v[0]);
    a.StartX = int(v[1]);
    a.StartY = int(v[2]);
    // Fields are filled even when the map is 0; the caller refuses the whole line in that case.
    return v[0] > 0;
}

TPlayArgsResult refuse(const std::string& why)
{
    TPlayArgsResult r;
    r.Error = why;
    return r;
}
} // namespace

std::string PlayArgsUsage()
{
    return "uso: TFPLAY.exe TestPlay|BattleTest ShowTitle|HideTitle FullScreen|Window "
           "[ID de grupo de enemigos, sólo con BattleTest]\n"
           "     TFPLAY.exe TestPlay HideTitle Window --headless --input FILE|--random-input "
           "--state OUT.json "
           "[--seed N] [--frames N] [--start MAPID,X,Y] [--saves DIR] "
           "[--break MAPA:EVENTO:PÁGINA:LÍNEA|common:ID:LÍNEA|troop:ID:PÁGINA:LÍNEA]... "
           "[--watch switch:ID|variable:ID]...\n"
           "     (TestPlay, con o sin --headless) [--debug-link SOCKET]";
}

TPlayArgsResult ParsePlayArgs(const std::vector<std::string>& words)
{
    TPlayArgsResult r;
    // No words is the player's own start: the defaults of TPlayArgs, accepted as they are.
    if (words.empty()) {
        r.Ok = true;
        return r;
    }
    bool haveMode = false, haveTitle = false, haveScreen = false, haveTroop = false;
    bool haveInput = false, haveState = false, haveSeed = false, haveFrames = false,
         haveStart = false, haveHeadless = false, haveRandom = false, haveSaves = false,
         haveLink = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        bool* seen = nullptr;
        // Options with a value take the next word.
        const bool valued = w == "--input" || w == "--state" || w == "--seed" || w == "--frames" ||
                            w == "--start" || w == "--saves" || w == "--break" || w == "--watch" ||
                            w == "--debug-link";
        if (valued && i + 1 >= words.size())
            return refuse("\"" + w + "\" necesita un valor");
        // Consumes the next word as the value, so that word is never read as an option itself.
        const std::string value = valued ? words[++i] : std::string();
        long n = 0;
        std::string why;
        if (w == "--break") {
            const auto place = ParseScriptPlace(value, why);
            if (!place)
                return refuse("--break: " + why);
            r.Args.Breakpoints.push_back(*place);
            // Repeatable, so each of these skips the duplicate check below.
            continue;
        }
        if (w == "--watch") {
            const auto watch = ParseWatch(value, why);
            if (!watch)
                return refuse("--watch: " + why);
            r.Args.Watches.push_back(*watch);
            continue;
        }
        if (w == "--headless") {
            seen = &haveHeadless;
            r.Args.Headless = true;
        } else if (w == "--random-input") {
            seen = &haveRandom;
            r.Args.RandomInput = true;
        } else if (w == "--input") {
            seen = &haveInput;
            r.Args.InputFile = value;
        } else if (w == "--state") {
            seen = &haveState;
            r.Args.StateFile = value;
        } else if (w == "--seed") {
            if (!decimal(value, 4294967295L, n))
                return refuse("--seed necesita un número de 0 a 4294967295");
            seen = &haveSeed;
            r.Args.HasSeed = true;
            r.Args.Seed = uint32_t(n);
        } else if (w == "--frames") {
            if (!decimal(value, 100000000L, n))
                return refuse("--frames necesita un número de 0 a 100000000");
            seen = &haveFrames;
            r.Args.Frames = n;
        } else if (w == "--saves") {
            if (value.empty())
                return refuse("--saves necesita una carpeta");
            seen = &haveSaves;
            r.Args.SavesFolder = value;
        } else if (w == "--debug-link") {
            if (value.empty())
                return refuse("--debug-link necesita la ruta de un socket");
            seen = &haveLink;
            r.Args.DebugLink = value;
        } else if (w == "--start") {
            if (!startPlace(value, r.Args))
                return refuse("--start necesita MAPA,X,Y (números, el mapa desde 1)");
            seen = &haveStart;
        } else if (is(w, "TestPlay") || is(w, "BattleTest")) {
            seen = &haveMode;
            r.Args.Mode =
                is(w, "TestPlay") ? TPlayArgs::TMode::TestPlay : TPlayArgs::TMode::BattleTest;
        } else if (is(w, "ShowTitle") || is(w, "HideTitle")) {
            seen = &haveTitle;
            r.Args.ShowTitle = is(w, "ShowTitle");
        } else if (is(w, "FullScreen") || is(w, "Window")) {
            seen = &haveScreen;
            r.Args.FullScreen = is(w, "FullScreen");
        } else if (const int id = troopIDOf(w); id > 0) {
            seen = &haveTroop;
            r.Args.TroopID = id;
        } else {
            return refuse("palabra desconocida \"" + w + "\"");
        }
        // Every branch that reaches here set `seen`. A kind already seen, such as "TestPlay ...
        // BattleTest", refuses the line.
        if (*seen)
            return refuse("\"" + w + "\" repite una opción ya dada");
        *seen = true;
    }
    if (!haveMode)
        return refuse(std::string("falta TestPlay o BattleTest"));
    if (!haveTitle)
        return refuse(std::string("falta ShowTitle o HideTitle"));
    if (!haveScreen)
        return refuse(std::string("falta FullScreen o Window"));
    const bool battle = r.Args.Mode == TPlayArgs::TMode::BattleTest;
    if (battle && !haveTroop)
        return refuse(std::string("BattleTest necesita el ID del grupo de enemigos"));
    if (!battle && haveTroop)
        return refuse(std::string("un ID de grupo de enemigos sólo va con BattleTest"));
    if (r.Args.Headless) {
        if (battle)
            return refuse(std::string("--headless sólo va con TestPlay"));
        // Headless play needs exactly one key source: both or neither is refused.
        if (haveInput == haveRandom)
            return refuse(std::string("--headless necesita --input FICHERO o --random-input"));
        if (!haveState)
            return refuse(std::string("--headless necesita --state FICHERO"));
    } else if (haveInput || haveState || haveRandom || haveFrames || !r.Args.Breakpoints.empty() ||
               !r.Args.Watches.empty()) {
        return refuse(std::string("--input, --state, --random-input, --frames, --break y --watch "
                                  "sólo van con --headless"));
    }
    if (haveStart && battle)
        return refuse(std::string("--start sólo va con TestPlay"));
    // Mode cannot be Play here, because a mode word was required above.
    if (haveLink && r.Args.Mode != TPlayArgs::TMode::TestPlay)
        return refuse(std::string("--debug-link sólo va con TestPlay"));
    // The link's breakpoints pause the game; the command line's end it.
    if (haveLink && (!r.Args.Breakpoints.empty() || !r.Args.Watches.empty()))
        return refuse(std::string("--debug-link no va con --break ni --watch"));
    r.Ok = true;
    return r;
}
