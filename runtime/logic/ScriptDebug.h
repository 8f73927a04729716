// Test play's debugging: breakpoints on script lines and watches on switches and variables.
// A session without one (every player's game) pays one null test per script line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ScriptPlace.h"

class TInterpreter;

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
    // Whether scripts must name each line they reach: a game without breakpoints or a step
    // under way does not pay for it.
    bool WantsPlaces() const
    {
        return FReason != TReason::None || FStepping || FPass || !Breakpoints.empty();
    }
    // The line about to run in script `who` (`depth` scripts deep); true when the game stops
    // before it (a breakpoint, a step done).
    bool Reached(const TScriptPlace& place, const TInterpreter* who = nullptr, int depth = 1);
    bool Stopped() const { return FReason != TReason::None; }
    TReason Reason() const { return FReason; }
    // Where the game stopped: the line about to run, or for a watch the line that made the
    // change (none when no script made it).
    const std::optional<TScriptPlace>& Hit() const { return FHit; }
    // The watched change that stopped the game.
    const TWatchEntry& WatchHit() const { return FWatchHit; }
    // A script runs its lines now; changes come from its line until it Left().
    void Enter(const TInterpreter* who) { FCurrentWho = who; }
    void Left() { FCurrentWho = nullptr; }
    // A script ended or was dropped: a step waiting for its next line stops at any script's.
    void Ended(const TInterpreter* who)
    {
        if (FStepping || FPass)
            ended(who);
    }
    // A switch or variable changed (the state tells of the watched ones).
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
    void ended(const TInterpreter* who);
    void stop(TReason reason, const std::optional<TScriptPlace>& place, const TInterpreter* who,
              int depth);

    const TInterpreter* FCurrentWho = nullptr;
    TReason FReason = TReason::None;
    std::optional<TScriptPlace> FHit;
    const TInterpreter* FHitWho = nullptr;
    int FHitDepth = 0;
    TWatchEntry FWatchHit;
    // The line a script stopped before, let through once when it goes on.
    std::optional<TScriptPlace> FPass;
    const TInterpreter* FPassWho = nullptr;
    // A step under way: the script (null: any) and the depth an `over` stops at.
    bool FStepping = false, FOver = false;
    const TInterpreter* FStepWho = nullptr;
    int FStepDepth = 0;
    std::vector<TWatchEntry> FLog;
};
