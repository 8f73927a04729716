// The game's command line. The editor starts it with "TestPlay" or "BattleTest", then
// "ShowTitle" or "HideTitle", then "FullScreen" or "Window", and for a battle test the troop ID
// in decimal. A game installed from a disk is started by its shortcut without any word: that is
// the player's own start, with the title screen, full screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ScriptDebug.h"

struct TPlayArgs {
    enum class TMode { Play, TestPlay, BattleTest };
    TMode Mode = TMode::Play;
    bool ShowTitle = true;
    bool FullScreen = true;
    int TroopID = 0; // BattleTest only
    // Automated play (TestPlay only): no window, keys from a file or at random, the state
    // written as JSON at the end.
    bool Headless = false;
    std::string InputFile, StateFile;
    bool RandomInput = false;
    bool HasSeed = false;
    uint32_t Seed = 0;
    long Frames = -1;
    // --saves DIR: the save files go there instead of the game's own folder.
    std::string SavesFolder;
    // --break PLACE and --watch switch:ID|variable:ID (repeatable, headless only): the run stops
    // before the first breakpoint reached; every change of a watched value is logged.
    std::vector<TScriptPlace> Breakpoints;
    std::vector<TWatch> Watches;
    // --debug-link PATH (TestPlay only): the editor's debugger listens on this Unix socket.
    std::string DebugLink;
    // --start MAPID,X,Y: the party starts there instead of at the start position.
    bool HasStart = false;
    int StartMap = 0, StartX = 0, StartY = 0;
};

struct TPlayArgsResult {
    bool Ok = false;
    TPlayArgs Args;
    std::string Error; // why the line was refused, for stderr
};

// `words` without the program name. Words are matched without regard to letter case and may
// come in any order; each kind at most once.
TPlayArgsResult ParsePlayArgs(const std::vector<std::string>& words);
// How the program is used, printed with a refused line.
std::string PlayArgsUsage();
