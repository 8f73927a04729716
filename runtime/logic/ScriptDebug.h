// Test play's debugging: breakpoints on script lines and watches on switches and variables.
// A session without one (every player's game) pays one null test per script line.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ScriptPlace.h"

// One change of a watched switch or variable: the frame, the line that made it (empty outside
// any script) and the values before and after.
struct TWatchEntry {
    long Frame = 0;
    bool Switch = false;
    int ID = 0;
    int32_t From = 0, To = 0;
    std::string Line;
};

class TScriptDebug {
public:
    std::vector<TScriptPlace> Breakpoints;
    std::vector<TWatch> Watches;

    // The line about to run; true when it is a breakpoint: the game stops before it.
    bool Reached(const TScriptPlace& place);
    bool Stopped() const { return FHit.has_value(); }
    const std::optional<TScriptPlace>& Hit() const { return FHit; }
    // The script stopped running for this frame: changes made now come from no line.
    void Left() { FCurrent.reset(); }
    // A switch or variable changed (the state tells every change).
    void Changed(long frame, bool isSwitch, int id, int32_t from, int32_t to);
    const std::vector<TWatchEntry>& Log() const { return FLog; }

private:
    std::optional<TScriptPlace> FCurrent;
    std::optional<TScriptPlace> FHit;
    std::vector<TWatchEntry> FLog;
};
