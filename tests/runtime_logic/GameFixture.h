// Games built in code for the rules' tests: a database with two heroes, items and common events,
// maps without a tile set (every cell open), and script lines written as data.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataBase.h"
#include "GameSession.h"
#include "LD_Event.h"
#include "LD_Map.h"

using TLines = std::vector<TVudEventScriptLine>;

// A line of a script; the script's final end line is added by Script().
TVudEventScriptLine L(int code, int indent = 0, std::vector<int32_t> params = {},
                      std::string text = {});
TVudEventScriptList Script(TLines lines);

// Heroes 1 and 2 (hero 1 in the party), items 1 (common), 2 (a weapon, attack +10), skills 1-3,
// conditions 1-2, switches and variables 1-20 named, common events as added by tests.
void MakeDataBase(TVudDataBase& db);
// A map of w x h open cells.
std::shared_ptr<TVudMap> MakeMap(int w, int h);
TVudEventItem& AddEvent(TVudMap& map, int id, int x, int y, int trigger, TLines script,
                        int priority = 1);

// A session over a database and a set of maps (map ID - 1 is the index).
struct TTestGame {
    TVudDataBase Db;
    std::vector<std::shared_ptr<TVudMap>> Maps;
    std::unique_ptr<TGameSession> Session;
    std::vector<std::string> Log;

    TTestGame();
    // Starts on map 1 at (x, y) with the random numbers of `seed`.
    TGameSession& Start(int x = 1, int y = 1, uint32_t seed = 7);
    // Runs a script in the main interpreter until it ends (at most `frames`), pressing the keys
    // `keys` gives for each frame (by default: decision whenever a window is open).
    void Run(const TVudEventScriptList& script, int frames = 2000);
    // The session's state (the game starts at (1, 1) when it has not yet).
    TGameState& State();
    std::vector<TGameKey> Keys; // pressed one per window, in turn; then decision
};

TFrameInput Press(TGameKey key);

class TNameEntryMenu;
// Presses the keys that move the name grid's cursor to the cell holding `c` (changing pages
// through the last row) and decision; '\b' presses cancel, '\n' finishes. `press` sends one key.
void TypeLetter(const TNameEntryMenu& menu, char32_t c, const std::function<void(TGameKey)>& press);

// A folder of its own under /tmp, removed with everything in it.
struct TTempFolder {
    std::filesystem::path Path;
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
};
