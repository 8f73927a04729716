// Test play's debugging: breakpoints on script lines and watches on switches and variables.
// A session without one (every player's game) pays one null test per script line.
#pragma once
#include <cstdint>
#include <optional>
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
    // The debugging link stops the game at a watched change too (headless --watch only logs).
    bool StopOnWatch = false;

    enum class TReason { None, Break, Watch, Step };
    // The line about to run in script `who` (an interpreter, `depth` scripts deep); true when
    // the game stops before it (a breakpoint, a step done).
    bool Reached(const TScriptPlace& place, const void* who = nullptr, int depth = 1);
    bool Stopped() const { return FReason != TReason::None; }
    TReason Reason() const { return FReason; }
    // Where the game stopped: the line about to run, or for a watch the line that made the
    // change (none when no script made it).
    const std::optional<TScriptPlace>& Hit() const { return FHit; }
    // The watched change that stopped the game.
    const TWatchEntry& WatchHit() const { return FWatchHit; }
    // The script stopped running for this frame: changes made now come from no line.
    void Left()
    {
        FCurrent.reset();
        FCurrentWho = nullptr;
    }
    // A script ended or was dropped: a step waiting for its next line stops at any script's.
    void Ended(const void* who);
    // A switch or variable changed (the state tells every change).
    void Changed(long frame, bool isSwitch, int id, int32_t from, int32_t to);
    const std::vector<TWatchEntry>& Log() const { return FLog; }
    bool Watched(bool isSwitch, int id) const;

    // Going on from a stop. The line a script stopped before runs first (no second stop on it);
    // a step stops before the stopped script's next line (`over`: not inside a call it makes),
    // or with no script stopped, before the next line any script runs.
    void Continue();
    void Step(bool over);
    // A change the debugger itself makes: no stop, no log entry.
    bool Quiet = false;

private:
    void stop(TReason reason, const std::optional<TScriptPlace>& place);

    std::optional<TScriptPlace> FCurrent;
    const void* FCurrentWho = nullptr;
    int FCurrentDepth = 0;
    TReason FReason = TReason::None;
    std::optional<TScriptPlace> FHit;
    const void* FHitWho = nullptr;
    int FHitDepth = 0;
    TWatchEntry FWatchHit;
    // The line a script stopped before, let through once when it goes on.
    std::optional<TScriptPlace> FPass;
    const void* FPassWho = nullptr;
    // A step under way: the script (null: any) and the depth an `over` stops at.
    bool FStepping = false, FOver = false;
    const void* FStepWho = nullptr;
    int FStepDepth = 0;
    std::vector<TWatchEntry> FLog;
};
