/*
 * Turns one event script line into its display text, and supplies the name look-ups that renderers
 * reach through TLineRender's Names. build clears the buffer and writes two blanks per indent
 * level. It then finds the line's command and lets that command's renderer append the rest, or
 * writes a fixed unknown-command text. GetLineText wraps build and replaces the output with
 * kBrokenLineText on any exception, while BuildLineText lets errors through. The look-ups read the
 * optional DataBase, MapTree, Map, Event and MonGroup pointers set on the converter, and answer
 * "?" where a pointer or record is missing.
 */
#include "EventCode.h"

#include "CommandTable.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LineRender.h"
#include "ScriptWords.h"

namespace {

// Far deeper than any script nests; a deeper indent is a broken line, not a page of blanks.
constexpr int32_t kMaxIndent = 10000;

std::string nameOf(const TCatalogItem* item)
{
    std::string out;
    if (!item)
        return "?";
    AppendCp1252AsUtf8(out, item->Name);
    return out;
}

// Takes a member-function pointer to a DataBase section, so each look-up below is one line; no
// DataBase gives "?", and a null record from Find falls through to nameOf's "?".
template <class List>
std::string nameIn(const TVudDataBase* db, List& (TVudDataBase::*section)() const, int32_t id)
{
    return db ? nameOf((db->*section)().Find(id)) : "?";
}

// "%.4d:%s", or "%.4d" for an empty name.
std::string numberedName(const TCatalogItem* item, int32_t id)
{
    if (!item)
        return "?";
    std::string out;
    // Id 12 named "Door" gives "0012:Door"; an empty name gives "0012".
    AppendPadded(out, id, 4);
    if (!item->Name.empty()) {
        out += ':';
        AppendCp1252AsUtf8(out, item->Name);
    }
    return out;
}

} // namespace

std::string TEventScriptConverter::SwitchName(int32_t id) const
{
    return DataBase ? numberedName(DataBase->Switches().Find(id), id) : "?";
}

std::string TEventScriptConverter::VariableName(int32_t id) const
{
    return DataBase ? numberedName(DataBase->Variables().Find(id), id) : "?";
}

std::string TEventScriptConverter::HeroName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Players, id);
}
std::string TEventScriptConverter::SkillName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Skills, id);
}
std::string TEventScriptConverter::ItemName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Items, id);
}
std::string TEventScriptConverter::TroopName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::MonGroups, id);
}
std::string TEventScriptConverter::ConditionName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Statuses, id);
}
std::string TEventScriptConverter::AnimationName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Animations, id);
}
std::string TEventScriptConverter::ChipSetName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::ChipSets, id);
}
std::string TEventScriptConverter::CommonEventName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::CommonEvents, id);
}
std::string TEventScriptConverter::EnemyName(int32_t id) const
{
    return nameIn(DataBase, &TVudDataBase::Monsters, id);
}

std::string TEventScriptConverter::MapName(int32_t id) const
{
    // Ids of 0 or below answer "?" without searching the tree.
    return (MapTree && id > 0) ? nameOf(MapTree->Find(id)) : "?";
}

std::string TEventScriptConverter::EventName(int32_t id) const
{
    // Fixed ids print fixed words before any map search.
    switch (id) {
    case kEventHero:
        return "Héroe";
    case kEventBoat:
        return "Bote";
    case kEventShip:
        return "Barco";
    case kEventAirship:
        return "Aeronave";
    case kEventThis:
        return "Este Evento";
    default:
        break;
    }
    // The working copy's name may be newer than the map's.
    if (Event && id == EventID)
        return nameOf(Event);
    return Map ? nameOf(Map->Events.Find(id)) : "?";
}

std::string TEventScriptConverter::TroopMemberName(int32_t index) const
{
    if (index < 0)
        return "Todo el Grupo";
    // The number is 1-based and widened first, so index 0 shows "1:" and the largest int32_t does
    // not overflow.
    std::string out = std::to_string(int64_t(index) + 1) + ":";
    const TVudMonGroupMonsterItem* member = MonGroup ? MonGroup->Members.At(index) : nullptr;
    const TCatalogItem* enemy =
        (member && DataBase) ? DataBase->Monsters().Find(member->MonsterID) : nullptr;
    if (!enemy)
        return out + "?";
    AppendCp1252AsUtf8(out, enemy->Name);
    return out;
}

void TEventScriptConverter::build(const TVudEventScriptLine& line, std::string& out) const
{
    out.clear();
    // Checked before appending, so a corrupt indent throws rather than allocating a huge run of
    // blanks; GetLineText turns the throw into the broken-line text.
    if (line.Indent > kMaxIndent)
        throw EVudError("sangría imposible");
    if (line.Indent > 0)
        out.append(size_t(line.Indent) * 2, ' ');
    // The current size marks where the body begins, so BodyLength counts only text after the
    // indent.
    TLineRender r(line, *this, out, out.size());
    const TCommandInfo* info = FindCommand(line.Code);
    if (!info)
        r << "<>Comando Extraño";
    else
        info->Render(r);
}

std::string TEventScriptConverter::BuildLineText(const TVudEventScriptLine& line) const
{
    std::string out;
    build(line, out);
    return out;
}

void TEventScriptConverter::GetLineText(const TVudEventScriptLine& line, std::string& out) const
{
    try {
        build(line, out);
    } catch (...) {
        // Whatever went wrong, the line is shown as broken and the others still render.
        out = kBrokenLineText;
    }
}

std::string TEventScriptConverter::GetLineText(const TVudEventScriptLine& line) const
{
    std::string out;
    GetLineText(line, out);
    return out;
}
