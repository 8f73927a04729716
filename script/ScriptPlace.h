// Where a script line is, as the command line, the debugging link and the editor's breakpoint
// file write it.
#pragma once
#include <compare>
#include <optional>
#include <string>

// A line of a script: of a map event's page, a common event or a troop's battle page; lines
// count from 1 in the order the script list shows them.
struct TScriptPlace {
    enum class TKind { MapEvent, Common, Troop };
    TKind Kind = TKind::MapEvent;
    int MapID = 0, EventID = 0, PageID = 0; // map event
    int CommonID = 0;                       // common event
    int TroopID = 0;                        // troop page (PageID)
    int Line = 0;
    friend auto operator<=>(const TScriptPlace&, const TScriptPlace&) = default;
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
