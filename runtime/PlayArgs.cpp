#include "PlayArgs.h"

#include <strings.h>

namespace {
bool is(const std::string& word, const char* token)
{
    return strcasecmp(word.c_str(), token) == 0;
}

// A troop ID as the editor writes it: plain decimal digits, 1..9999.
int troopIDOf(const std::string& word)
{
    if (word.empty() || word.size() > 4)
        return 0;
    for (const char c : word)
        if (c < '0' || c > '9')
            return 0;
    return std::stoi(word);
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
           "[ID de grupo de enemigos, sólo con BattleTest]";
}

TPlayArgsResult ParsePlayArgs(const std::vector<std::string>& words)
{
    TPlayArgsResult r;
    if (words.empty()) {
        r.Ok = true;
        return r;
    }
    bool haveMode = false, haveTitle = false, haveScreen = false, haveTroop = false;
    for (const std::string& w : words) {
        bool* seen = nullptr;
        if (is(w, "TestPlay") || is(w, "BattleTest")) {
            seen = &haveMode;
            r.Args.Mode = is(w, "TestPlay") ? TPlayArgs::TMode::TestPlay : TPlayArgs::TMode::BattleTest;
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
    r.Ok = true;
    return r;
}
