// The catalogue of event commands: for every command code its line kind, the parameters it
// stores and what each of them names, what its string holds, its block shape and the body of
// its one line of text. The text renderer reads it now; the command dialogs, the run time's
// interpreter and the reference index hang their data on the same entries.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "CommandCodes.h"

class TVudEventScriptLine;
class TLineRender;

// Command lines start "<>", label lines ":"; continuations extend the command above them.
enum class TLineKind : uint8_t { Command, Label, Continuation };

// What one integer parameter means. References (switch ... troop member) are what a search for
// uses of a record looks for; Mode decides what the parameters after it mean.
enum class TParamKind : uint8_t {
    Unused, // written as 0
    Number, // a count, amount, coordinate on screen, time, percentage ...
    Flag,   // 0/1
    Choice, // one value of a fixed list (operation, direction, slot ...)
    Mode,   // picks the meaning of other parameters
    Switch,
    Variable,
    Item,
    Hero,
    Skill,
    Troop,
    Condition,
    Animation,
    ChipSet,
    CommonEvent,
    Map,
    MapX, // a cell of the map named before it (or of the current map)
    MapY,
    Event,       // a map event ID, or 10001-10005
    TroopMember, // member index, -1 the whole troop
    RouteByte,   // one byte of an encoded move route
};

// What the line's string holds.
enum class TTextKind : uint8_t {
    None,
    Message, // a line of a message
    Choices, // the choice texts joined by "/"
    ChoiceText,
    Comment,
    Name,    // a hero name or title, or the name a condition compares with
    FaceSet, // material file names, by folder
    CharSet,
    Music,
    Sound,
    Picture,
    Movie,
    Panorama,
    Backdrop,
    System,
};

// The material folder a string of that kind names; null for plain text.
const char* MaterialFolder(TTextKind kind);

// One parameter position. The kind is fixed, or picked by the value of another parameter
// (Selector) from Variants, or worked out by Resolve for layouts that depend on two others.
struct TParamDef {
    const char* Name = "";
    TParamKind Kind = TParamKind::Number;
    int8_t Selector = -1;
    uint8_t VariantCount = 0;
    std::array<TParamKind, 10> Variants{};
    TParamKind (*Resolve)(const TVudEventScriptLine&) = nullptr;
    // This position ends a range that the one before it starts (both of the same kind): every
    // ID from that one to this one is named.
    bool EndsRange = false;
    // Bit v: with selector value v (bit 0 for a fixed kind) the line changes the switch or
    // variable this position names.
    uint16_t WritesVariants = 0;
    // Bit v: with selector value v (bit 0 for a fixed kind) the position holds a variable whose
    // value is the ID of an IndirectKind (a switch or variable the line changes, a map it goes to).
    uint16_t IndirectVariants = 0;
    TParamKind IndirectKind = TParamKind::Unused;

    // The meaning of this position in that line; Unused for a selector value with no meaning.
    TParamKind KindIn(const TVudEventScriptLine& line) const;
    // Whether that line changes what this position names; whether the position names an
    // IndirectKind through a variable's value.
    bool WritesIn(const TVudEventScriptLine& line) const
    {
        return variantBit(WritesVariants, line);
    }
    bool IndirectIn(const TVudEventScriptLine& line) const
    {
        return variantBit(IndirectVariants, line);
    }

private:
    bool variantBit(uint16_t bits, const TVudEventScriptLine& line) const;
};

constexpr TParamDef Param(const char* name, TParamKind kind)
{
    TParamDef d;
    d.Name = name;
    d.Kind = kind;
    return d;
}

constexpr TParamDef ParamBy(const char* name, int selector, std::initializer_list<TParamKind> kinds)
{
    TParamDef d;
    d.Name = name;
    d.Kind = TParamKind::Unused;
    d.Selector = int8_t(selector);
    for (TParamKind k : kinds)
        d.Variants[d.VariantCount++] = k;
    return d;
}

constexpr TParamDef ParamResolved(const char* name,
                                  TParamKind (*resolve)(const TVudEventScriptLine&))
{
    TParamDef d;
    d.Name = name;
    d.Kind = TParamKind::Unused;
    d.Resolve = resolve;
    return d;
}

// A position whose switch or variable the line changes (see WritesVariants).
constexpr TParamDef Writing(TParamDef d, uint16_t variants = 1)
{
    d.WritesVariants = variants;
    return d;
}

// A position that, with those selector values, names a `kind` through a variable's value.
constexpr TParamDef Indirect(TParamDef d, TParamKind kind, uint16_t variants = 1)
{
    d.IndirectKind = kind;
    d.IndirectVariants = variants;
    return d;
}

constexpr TParamDef RangeEnd(TParamDef d)
{
    d.EndsRange = true;
    return d;
}

// A command that owns label lines: the labels of its branches and its closing label.
struct TBlockShape {
    bool BodyFollowsHeader = false;    // the first body needs no label
    std::array<int32_t, 3> Branches{}; // branch label codes in order, 0 for none
    int32_t EndLabel = 0;
};

using TRenderFn = void (*)(TLineRender&);

struct TCommandInfo {
    int32_t Code = 0;
    // The command's word in script text: ASCII letters, unique, never changed once released
    // (texts written by authors name commands by it).
    const char* Name = "";
    TLineKind Kind = TLineKind::Command;
    // Parameters the command writes; commands with a tail (shop goods, route bytes) write these
    // first, then any number of Tail parameters.
    std::span<const TParamDef> Params;
    TParamKind Tail = TParamKind::Unused;
    const char* TailName = ""; // the tail's word in script text
    TTextKind Text = TTextKind::None;
    // Labels and continuations: the command they belong to.
    int32_t Owner = 0;
    const TBlockShape* Block = nullptr;
    TRenderFn Render = nullptr;

    int ParamCount() const { return int(Params.size()); }
    bool HasTail() const { return Tail != TParamKind::Unused; }
    // The meaning of parameter i of this command in that line (tail positions included).
    TParamKind ParamKind(const TVudEventScriptLine& line, int i) const;
    // Whether that line's parameters name record `id` of that kind (a range counts for every
    // ID in it).
    bool NamesRecord(const TVudEventScriptLine& line, TParamKind kind, int32_t id) const;
};

// Null for a code the catalogue does not know.
const TCommandInfo* FindCommand(int32_t code);
// Null for a word no entry has.
const TCommandInfo* FindCommandByName(std::string_view name);
// Every entry, in ascending code order.
std::span<const TCommandInfo> AllCommands();

// The groups of entries; each lives in its own file.
std::span<const TCommandInfo> MessageAndDataCommands();
std::span<const TCommandInfo> HeroCommands();
std::span<const TCommandInfo> PlaceCommands();
std::span<const TCommandInfo> ScreenCommands();
std::span<const TCommandInfo> SystemAndFlowCommands();
std::span<const TCommandInfo> BattleCommands();
