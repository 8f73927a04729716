// Test play's debugging: breakpoints on script lines and watches on switches and variables.
// A session without one (every player's game) pays one null test per script line.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A line of a script: of a map event's page, a common event or a troop's battle page; lines
// count from 1 in the order the script list shows them.
struct TScriptPlace {
    enum class TKind { MapEvent, Common, Troop };
    TKind Kind = TKind::MapEvent;
    int MapID = 0, EventID = 0, PageID = 0; // map event
    int CommonID = 0;                       // common event
    int TroopID = 0;                        // troop page (PageID)
    int Line = 0;
    friend bool operator==(const TScriptPlace&, const TScriptPlace&) = default;
};

// "MAP:EVENT:PAGE:LINE", "common:ID:LINE" or "troop:ID:PAGE:LINE"; nullopt with the reason.
std::optional<TScriptPlace> ParseScriptPlace(const std::string& text, std::string& error);
std::string ScriptPlaceText(const TScriptPlace& place);

// "switch:ID" or "variable:ID".
struct TWatch {
    bool Switch = false;
    int ID = 0;
};
std::optional<TWatch> ParseWatch(const std::string& text, std::string& error);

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
