// Event scripts as text: every command line becomes exactly one line, which is what the script
// list shows and reads its structure from (the indent blanks, "<>" or ":" after them).
#pragma once
#include <cstdint>
#include <string>

class TVudDataBase;
class TVudEventItem;
class TVudMap;
class TVudMapTree;
class TVudMonGroupItem;
class TVudEventScriptLine;

// The text of a line whose rendering failed: the line is broken, not the script.
inline constexpr const char* kBrokenLineText = "<>Los datos se han roto";

// Texts are UTF-8; record names and the line's string are converted from Windows-1252.
class TEventScriptConverter {
public:
    // Where the names come from; any of them may be absent and then names read "?".
    const TVudDataBase* DataBase = nullptr;
    int32_t EventID = 0;                  // the map event being edited
    const TVudEventItem* Event = nullptr; // its working copy (its name may be newer than Map's)
    const TVudMapTree* MapTree = nullptr;
    const TVudMap* Map = nullptr;               // the map that holds the event
    const TVudMonGroupItem* MonGroup = nullptr; // the troop whose battle pages are edited

    // The text of one line; a line that cannot be rendered gives kBrokenLineText.
    std::string GetLineText(const TVudEventScriptLine& line) const;
    // The same without the guard: errors escape.
    std::string BuildLineText(const TVudEventScriptLine& line) const;
    // GetLineText into a reused buffer (replaces its content).
    void GetLineText(const TVudEventScriptLine& line, std::string& out) const;

    // Name look-ups; "?" when the record or its context is missing.
    std::string SwitchName(int32_t id) const; // "%.4d:%s", "%.4d" without a name
    std::string VariableName(int32_t id) const;
    std::string HeroName(int32_t id) const;
    std::string SkillName(int32_t id) const;
    std::string ItemName(int32_t id) const;
    std::string TroopName(int32_t id) const;
    std::string ConditionName(int32_t id) const;
    std::string AnimationName(int32_t id) const;
    std::string ChipSetName(int32_t id) const;
    std::string CommonEventName(int32_t id) const;
    std::string EnemyName(int32_t id) const;
    std::string MapName(int32_t id) const;
    std::string EventName(int32_t id) const;
    // "Todo el Grupo" below 0, else its 1-based number, ":" and the enemy's name.
    std::string TroopMemberName(int32_t index) const;

private:
    void build(const TVudEventScriptLine& line, std::string& out) const;
};
