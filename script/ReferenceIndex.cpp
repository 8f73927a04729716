/*
 * Builds the project-wide reference index. For every map in tree order, then every database
 * section, then the map tree, it walks record fields and event scripts, and it stores each ID, ID
 * range or material file name they point at as a TReference with its TRecordUse location. TIndexer
 * carries the current location in Where and the rendering context in Names. The index functions
 * set both before each record or script they hand it. Field references come from each record's
 * field table. Script references come from the command catalogue's parameter kinds, the route
 * bytes and the material folder. UsesOf and UsesOfMaterial filter the flat Refs list with a linear
 * scan.
 */
#include "ReferenceIndex.h"

#include <algorithm>
#include <cstring>

#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_MoveRoute.h"
#include "MaterialLookup.h"
#include "ScriptWords.h"

namespace {

// Any parameter kind not listed here becomes None, which scriptLine treats as naming nothing.
TRefKind scriptRefKind(TParamKind kind)
{
    switch (kind) {
    case TParamKind::Switch:
        return TRefKind::Switch;
    case TParamKind::Variable:
        return TRefKind::Variable;
    case TParamKind::Item:
        return TRefKind::Item;
    case TParamKind::Hero:
        return TRefKind::Hero;
    case TParamKind::Skill:
        return TRefKind::Skill;
    case TParamKind::Troop:
        return TRefKind::Troop;
    case TParamKind::Condition:
        return TRefKind::Condition;
    case TParamKind::Animation:
        return TRefKind::Animation;
    case TParamKind::ChipSet:
        return TRefKind::ChipSet;
    case TParamKind::CommonEvent:
        return TRefKind::CommonEvent;
    case TParamKind::Map:
        return TRefKind::Map;
    case TParamKind::Event:
        return TRefKind::MapEvent;
    default:
        return TRefKind::None;
    }
}

bool switchOrVariable(TRefKind k)
{
    return k == TRefKind::Switch || k == TRefKind::Variable;
}

// The generic look into a record's fields, and the scripts of events, common events and troops.
class TIndexer {
public:
    // badLines makes script() run checkLine on every line. Names gets the database and tree for
    // GetLineText and for the condition texts.
    TIndexer(TReferenceIndex& index, const TVudDataBase& db, const TVudMapTree& tree, bool badLines)
        : Index(index), BadLines(badLines)
    {
        Names.DataBase = &db;
        Names.MapTree = &tree;
    }

    // The location copied into each reference. Callers set Place, MapID, OwnerID and Page before
    // calling record or script, and add overwrites only Line and Text.
    TRecordUse Where;
    // Renders script lines and switch or variable names. Its Map, Event and MonGroup are set by
    // the index functions while those scripts are walked.
    TEventScriptConverter Names;

    // Fields with a reference kind become references. Catalog and item fields are entered
    // recursively, with path names built as "A[3].B" for field B of item ID 3 in field A.
    void record(TCatalogBaseItem& rec, const std::string& path, int skipField = 0)
    {
        if (auto* route = dynamic_cast<TVudMoveRoute*>(&rec)) {
            moveRoute(route->Commands, 0, [&] { return path; });
            return;
        }
        const TFieldTable* table = rec.Fields();
        if (!table)
            return;
        for (const TFieldDef& f : table->All()) {
            // skipField leaves out a list that the caller walks itself (a map's events, a troop's
            // pages), so it is not indexed twice. Applies lets a field count in some records only.
            if (f.ID == skipField || (f.Ref.Applies && !f.Ref.Applies(rec)))
                continue;
            const std::string name = path.empty() ? std::string(f.Name) : path + "." + f.Name;
            // A field with a reference kind is never descended into, even when it is a catalog.
            if (f.Ref.Kind != TRefKind::None)
                field(rec, f, name);
            else if (f.Kind == vkCatalog || f.Kind == vkItem)
                nested(rec, f, name);
        }
    }

    void script(const TVudEventScriptList& lines)
    {
        // onMap stays 0 outside maps, so event references in common events and troops are dropped
        // in scriptLine.
        const int32_t onMap = Where.Place == TRecordUse::TPlace::Map ? Where.MapID : 0;
        for (int i = 0; i < lines.Count(); ++i) {
            const TVudEventScriptLine& line = *lines.Line(i);
            const TCommandInfo* info = FindCommand(line.Code);
            // checkLine also sees the lines the catalogue does not know, which scriptLine then
            // skips.
            if (BadLines)
                checkLine(line, info, i + 1);
            if (info)
                scriptLine(line, *info, i + 1, onMap);
        }
    }

private:
    TReferenceIndex& Index;
    bool BadLines;

    // Last is raised to ID for single references, so every reference holds a range ID..Last. A
    // wider range keeps its Last.
    void add(TReference ref, int32_t line, std::string text)
    {
        ref.Where = Where;
        ref.Where.Line = line;
        ref.Where.Text = std::move(text);
        if (ref.Last < ref.ID)
            ref.Last = ref.ID;
        Index.Refs.push_back(std::move(ref));
    }

    std::string lineText(const TVudEventScriptLine& line) const
    {
        std::string text = Names.GetLineText(line);
        // The leading spaces are the indent. On an all-space text find_first_not_of gives npos,
        // and erase(0, npos) empties it.
        text.erase(0, text.find_first_not_of(' '));
        return text;
    }

    void checkLine(const TVudEventScriptLine& line, const TCommandInfo* info, int32_t number)
    {
        // An unknown code is reported without rendering the line. A known one is reported only
        // when its rendering equals kBrokenLineText.
        const bool unknown = !info;
        if (!unknown && Names.GetLineText(line) != kBrokenLineText)
            return;
        TBadLine bad{Where, unknown};
        bad.Where.Line = number;
        bad.Where.Text = unknown ? "código " + std::to_string(line.Code) : kBrokenLineText;
        Index.BadLines.push_back(std::move(bad));
    }

    void scriptLine(const TVudEventScriptLine& line, const TCommandInfo& info, int32_t number,
                    int32_t onMap)
    {
        // The line stays unrendered until one of its parameters names something. A line that
        // renders as empty would be rendered again for each reference.
        std::string text; // rendered once, when the line names something
        auto textOnce = [&]() -> const std::string& {
            if (text.empty())
                text = lineText(line);
            return text;
        };
        // Parameters past the catalogue's count are still checked, with their kind from
        // info.ParamKind and no definition.
        const int n = std::max(info.ParamCount(), line.ParamCount());
        for (int i = 0; i < n; ++i) {
            const TParamDef* def = i < info.ParamCount() ? &info.Params[size_t(i)] : nullptr;
            // The indirect flag is set per kind before the value checks, so it holds even when the
            // parameter's value is zero.
            if (def && def->IndirectIn(line))
                Index.Indirect[size_t(scriptRefKind(def->IndirectKind))] = true;
            const TRefKind kind = scriptRefKind(info.ParamKind(line, i));
            const int32_t value = line.Param(i);
            // Zero or negative values name nothing.
            if (kind == TRefKind::None || value <= 0)
                continue;
            TReference ref;
            ref.Kind = kind;
            ref.ID = value;
            // A parameter followed by an EndsRange parameter of the same kind forms one range
            // reference. Example: values 12 then 8 give ID 8, Last 12, and the loop then steps
            // over the second parameter.
            const bool range = i + 1 < info.ParamCount() && info.Params[size_t(i) + 1].EndsRange &&
                               info.ParamKind(line, i + 1) == info.ParamKind(line, i);
            if (range) {
                ref.ID = std::min(value, line.Param(i + 1));
                ref.Last = std::max(value, line.Param(i + 1));
                ++i;
            }
            if (kind == TRefKind::MapEvent) {
                // Special subjects (the hero, vehicles, this event) and events of a map only known
                // while the game runs name nothing.
                if (onMap == 0 || value > 10000)
                    continue;
                // Ties the event ID to the map whose script names it; UsesOf compares this with
                // its eventMap.
                ref.EventMapID = onMap;
            }
            if (switchOrVariable(kind))
                ref.Access = def && def->WritesIn(line) ? TRefAccess::Writes : TRefAccess::Reads;
            add(std::move(ref), number, textOnce());
        }
        // Commands whose tail is route bytes carry a whole move route after their fixed
        // parameters.
        if (info.HasTail() && info.Tail == TParamKind::RouteByte)
            routeLine(line, info, number, textOnce);
        // The command must have a material folder, and its text must name a file.
        if (const char* folder = MaterialFolder(info.Text); folder && NamesMaterial(line.Text)) {
            TReference ref;
            ref.Kind = TRefKind::Material;
            ref.Folder = folder;
            ref.Name = line.Text;
            add(std::move(ref), number, textOnce());
        }
    }

    // The switches a route turns on or off, the graphics and sounds it names.
    template <class Text>
    void moveRoute(const std::vector<TVudMoveRouteItem>& commands, int32_t line, Text text)
    {
        // line is 0 for a route record and the script line's number for a route command. text() is
        // called only for the commands that name something.
        for (const TVudMoveRouteItem& c : commands) {
            TReference ref;
            if (c.Code == mrSwitchOn || c.Code == mrSwitchOff) {
                ref.Kind = TRefKind::Switch;
                ref.ID = c.Value;
                ref.Access = TRefAccess::Writes;
                // Switch IDs of 0 or below name nothing.
                if (ref.ID <= 0)
                    continue;
            } else if ((c.Code == mrChangeGraphic && NamesMaterial(c.CharSetName)) ||
                       (c.Code == mrPlaySound && NamesMaterial(c.SoundName))) {
                ref.Kind = TRefKind::Material;
                ref.Folder = c.Code == mrChangeGraphic ? "CharSet" : "Sound";
                ref.Name = c.Code == mrChangeGraphic ? c.CharSetName : c.SoundName;
            } else {
                continue;
            }
            add(std::move(ref), line, text());
        }
    }

    template <class Text>
    void routeLine(const TVudEventScriptLine& line, const TCommandInfo& info, int32_t number,
                   Text text)
    {
        std::vector<uint8_t> bytes;
        // Each parameter past the catalogue's count is cut to one byte, and SetFromBytes decodes
        // the sequence.
        for (int i = info.ParamCount(); i < line.ParamCount(); ++i)
            bytes.push_back(uint8_t(line.Param(i)));
        TVudMoveRoute route;
        try {
            route.SetFromBytes(bytes);
        } catch (const EVudError&) {
            return; // a broken line; the check names it
        }
        moveRoute(route.Commands, number, text);
    }

    void nested(TCatalogBaseItem& rec, const TFieldDef& f, const std::string& name)
    {
        // A catalog field is walked item by item, with each item's ID in the path. A single item
        // is walked under the field's name, and any other storage is skipped.
        TStreamable* inner = f.Addr ? static_cast<TStreamable*>(f.Addr(rec)) : nullptr;
        if (auto* list = dynamic_cast<TCatalog*>(inner)) {
            for (int i = 0; i < list->Count(); ++i)
                if (TCatalogItem* item = list->Item(i))
                    record(*item, name + "[" + std::to_string(item->ID) + "]");
        } else if (auto* item = dynamic_cast<TCatalogBaseItem*>(inner)) {
            record(*item, name);
        }
    }

    // The field's bytes, wherever the record keeps them.
    static std::span<const uint8_t> bytesOf(TCatalogBaseItem& rec, const TFieldDef& f)
    {
        // Byte arrays and blocks kept in the record are read in place. Otherwise GetVarData is
        // asked, and an empty span means there is nothing to read.
        if (f.Addr && f.Kind == vkBytes)
            return {static_cast<const uint8_t*>(f.Addr(rec)), f.Size};
        if (f.Addr && f.Kind == vkBlock) {
            const auto* block = static_cast<const TBlock*>(f.Addr(rec));
            return {block->data(), block->size()};
        }
        TCatalogVarData vd;
        rec.GetVarData(f.ID, vd, false);
        if (vd.Kind == vkBlock && vd.Data) {
            const auto* block = static_cast<const TBlock*>(vd.Data);
            return {block->data(), block->size()};
        }
        if (vd.Kind == vkBytes && vd.Data)
            return {static_cast<const uint8_t*>(vd.Data), vd.Size};
        return {};
    }

    void field(TCatalogBaseItem& rec, const TFieldDef& f, const std::string& name)
    {
        TReference ref;
        ref.Kind = f.Ref.Kind;
        if (switchOrVariable(f.Ref.Kind))
            ref.Access = f.Ref.Writes ? TRefAccess::Writes : TRefAccess::Reads;
        // Material fields need a string stored in the record, and it must name a file. The
        // reference's text is the field path.
        if (f.Ref.Kind == TRefKind::Material) {
            const auto* text = f.Addr && f.Kind == vkString
                                   ? static_cast<const std::string*>(f.Addr(rec))
                                   : nullptr;
            if (!text || !NamesMaterial(*text))
                return;
            ref.Folder = f.Ref.Folder;
            ref.Name = *text;
            add(std::move(ref), 0, name);
            return;
        }
        // A single int32 field: 0 or less names nothing, and start conditions get readable text.
        if (f.Ref.Shape == TRefShape::Value) {
            if (!f.Addr || f.Kind != vkInteger)
                return;
            ref.ID = *static_cast<const int32_t*>(f.Addr(rec));
            if (ref.ID > 0)
                add(std::move(ref), 0, conditionText(rec, f, ref.ID, name));
            return;
        }
        const std::span<const uint8_t> bytes = bytesOf(rec, f);
        // FlagArray: each byte is a flag, and its position gives the ID. Example: bytes {0,1,0,1}
        // give IDs 2 and 4, labelled [2] and [4]. Other shapes read elements of ElemSize bytes, at
        // least 1.
        const size_t elem =
            f.Ref.Shape == TRefShape::FlagArray ? 1 : std::max<size_t>(f.ElemSize, 1);
        std::vector<int32_t>
            seen; // a tile set names the same terrain for many tiles: once is enough
        // A trailing partial element is never read. Two-byte elements are signed little-endian,
        // and larger ones are copied with memcpy.
        for (size_t i = 0; i + elem <= bytes.size(); i += elem) {
            int32_t v = 0;
            if (elem == 1)
                v = bytes[i];
            else if (elem == 2)
                v = int16_t(bytes[i] | (bytes[i + 1] << 8));
            else
                std::memcpy(&v, &bytes[i], 4);
            const int32_t id = f.Ref.Shape == TRefShape::FlagArray ? (v ? int32_t(i) + 1 : 0) : v;
            // Duplicates are dropped within this one field only.
            if (id <= 0 || std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            seen.push_back(id);
            TReference one = ref;
            one.ID = id;
            add(std::move(one), 0, name + "[" + std::to_string(i / elem + 1) + "]");
        }
    }

    // Start conditions read as the switch and variable search has always shown them.
    std::string conditionText(const TCatalogBaseItem& rec, const TFieldDef& f, int32_t id,
                              const std::string& name) const
    {
        // Only event start conditions, battle event triggers and common events get the condition
        // wording; other records show the field path. A common event has no compared value here,
        // so a variable in one reads ">= 0".
        const bool condition = dynamic_cast<const TVudEventCondition*>(&rec) ||
                               dynamic_cast<const TVudBattleEventTrigger*>(&rec) ||
                               dynamic_cast<const TVudCommonEventItem*>(&rec);
        if (!condition)
            return name;
        if (f.Ref.Kind == TRefKind::Switch)
            return "Condición: Interruptor [" + Names.SwitchName(id) + "]";
        if (f.Ref.Kind != TRefKind::Variable)
            return name;
        int32_t value = 0;
        if (auto* c = dynamic_cast<const TVudEventCondition*>(&rec))
            value = c->VariableValue;
        else if (auto* t = dynamic_cast<const TVudBattleEventTrigger*>(&rec))
            value = t->VariableValue;
        return "Condición: Variable [" + Names.VariableName(id) + "] >= " + std::to_string(value);
    }
};

// Field IDs that record() skips, because indexMap and indexDataBase walk these lists themselves.
constexpr int kEventsField = 81;     // the map's event list
constexpr int kTroopPagesField = 11; // a troop's battle event pages

// Expects Where.Place, MapID and MapName already set. The map's own fields get OwnerID 0, then
// each event page is indexed with Names.Event set for rendering. The event IDs, in list order, are
// stored in MapEvents. Names is cleared afterwards so later scripts do not render against this
// map.
void indexMap(TIndexer& ix, TReferenceIndex& index, const TVudMap& map)
{
    ix.Names.Map = &map;
    ix.Where.OwnerID = 0;
    ix.record(const_cast<TVudMap&>(map), "", kEventsField);
    std::vector<int32_t> ids;
    for (int e = 0; e < map.Events.Count(); ++e) {
        TVudEventItem& event = *map.Events.At(e);
        ids.push_back(event.ID);
        ix.Names.EventID = event.ID;
        ix.Names.Event = &event;
        ix.Where.OwnerID = event.ID;
        for (int p = 0; p < event.Pages.Count(); ++p) {
            TVudEventPageItem& page = *event.Pages.At(p);
            ix.Where.Page = page.ID;
            ix.record(page, "");
            ix.script(page.Script);
        }
        ix.Where.Page = 0;
    }
    ix.Names.Map = nullptr;
    ix.Names.Event = nullptr;
    ix.Names.EventID = 0;
    index.MapEvents.emplace_back(ix.Where.MapID, std::move(ids));
}

// Where is reset for each section. A catalog section indexes each item as Record, or as Common for
// common events. Troops also get their pages indexed as Troop. A section that is a single record
// is indexed as System.
void indexDataBase(TIndexer& ix, const TVudDataBase& db)
{
    using P = TRecordUse::TPlace;
    for (int id = TVudDataBase::FirstSection; id <= TVudDataBase::LastSection; ++id) {
        ix.Where = {};
        ix.Where.List = TVudDataBase::SectionName(id);
        TStreamable& section = db.Section(id);
        if (auto* list = dynamic_cast<TCatalog*>(&section)) {
            ix.Where.Place = P::Record;
            for (int i = 0; i < list->Count(); ++i) {
                TCatalogItem* item = list->Item(i);
                if (!item)
                    continue;
                ix.Where.Place = id == dsCommonEvents ? P::Common : P::Record;
                ix.Where.OwnerID = item->ID;
                ix.Where.Page = 0;
                // A troop's pages field is skipped here and walked below, with Place Troop and
                // each page's ID.
                ix.record(*item, "", id == dsMonGroups ? kTroopPagesField : 0);
                if (auto* common = dynamic_cast<TVudCommonEventItem*>(item))
                    ix.script(common->Script);
                if (auto* troop = dynamic_cast<TVudMonGroupItem*>(item)) {
                    // Troop page lines render against their troop while it is set.
                    ix.Names.MonGroup = troop;
                    ix.Where.Place = P::Troop;
                    for (int p = 0; p < troop->Pages.Count(); ++p) {
                        TVudBattleEventPageItem& page = *troop->Pages.At(p);
                        ix.Where.Page = page.ID;
                        ix.record(page, "");
                        ix.script(page.Script);
                    }
                    ix.Names.MonGroup = nullptr;
                }
            }
        } else if (auto* record = dynamic_cast<TCatalogBaseItem*>(&section)) {
            ix.Where.Place = P::System;
            ix.record(*record, "");
        }
    }
}

void indexTree(TIndexer& ix, const TVudMapTree& tree)
{
    ix.Where = {};
    ix.Where.Place = TRecordUse::TPlace::Tree;
    // The start position is indexed first, with OwnerID 0 and the path "StartPosition". Then each
    // node is indexed with its ID and name.
    ix.record(const_cast<TVudMapStartPosition&>(tree.StartPosition), "StartPosition");
    for (int i = 0; i < tree.Count(); ++i) {
        TVudMapTreeItem* node = tree.At(i);
        if (!node)
            continue;
        ix.Where.OwnerID = node->ID;
        ix.Where.MapName = node->Name;
        ix.record(*node, "");
    }
}

} // namespace

TRefKind RefKindOf(TParamKind kind)
{
    return scriptRefKind(kind);
}

bool NamesMaterial(const std::string& name)
{
    // Empty and the literal "(OFF)" name no file.
    return !name.empty() && name != "(OFF)";
}

bool TReferenceIndex::Build(const TVudDataBase& db, const TVudMapTree& tree,
                            const TMapLoader& loadMap, const TIndexOptions& options)
{
    *this = {};
    TIndexer ix(*this, db, tree, options.FindBadLines);
    int total = 0;
    // The first pass counts the map nodes for Progress's total. Nodes that are not maps, and IDs
    // the tree cannot find, are skipped in both passes.
    for (int32_t mapID : tree.Order)
        if (const TVudMapTreeItem* node = tree.Find(mapID); node && node->NodeType == ntMap)
            ++total;
    int done = 0;
    for (int32_t mapID : tree.Order) {
        const TVudMapTreeItem* node = tree.Find(mapID);
        if (!node || node->NodeType != ntMap)
            continue;
        // Cancel is checked before each map load; returning false skips the database and the tree.
        if (options.Cancel && options.Cancel->load())
            return false;
        // scratch lives for one iteration; loadMap may fill it or return a map it holds elsewhere.
        TVudMap scratch;
        const TVudMap* map = loadMap(mapID, scratch);
        if (!map) {
            Unread.push_back(mapID);
        } else {
            ix.Where = {};
            ix.Where.Place = TRecordUse::TPlace::Map;
            ix.Where.MapID = mapID;
            ix.Where.MapName = node->Name;
            indexMap(ix, *this, *map);
        }
        if (options.Progress)
            options.Progress(++done, total);
    }
    // The database and tree come after all maps, which gives Refs the map-first order that the
    // searches keep.
    indexDataBase(ix, db);
    indexTree(ix, tree);
    return true;
}

std::vector<const TReference*> TReferenceIndex::UsesOf(TRefKind kind, int32_t id,
                                                       int32_t eventMap) const
{
    std::vector<const TReference*> out;
    // For MapEvent the reference must also lie on map eventMap, so event IDs are compared only
    // within their map.
    for (const TReference& r : Refs)
        if (r.Kind == kind && r.Covers(id) &&
            (kind != TRefKind::MapEvent || r.EventMapID == eventMap))
            out.push_back(&r);
    return out;
}

std::vector<const TReference*> TReferenceIndex::UsesOfMaterial(const std::string& folder,
                                                               const std::string& utf8Name) const
{
    std::vector<const TReference*> out;
    // Folder names are compared case-insensitively as file names. Stored names are Windows-1252
    // and are converted to UTF-8 before they are compared with utf8Name.
    for (const TReference& r : Refs)
        if (r.Kind == TRefKind::Material && SameFileNameNoCase(r.Folder, folder) &&
            SameFileNameNoCase(Cp1252AsUtf8(r.Name), utf8Name))
            out.push_back(&r);
    return out;
}
