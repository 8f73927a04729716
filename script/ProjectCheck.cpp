/*
 * Checks a project's reference index against the database and the map tree and collects
 * Spanish-worded errors and warnings. CheckProject builds a TChecker, whose constructor copies
 * each map's event list into a set. Run then appends problems in a fixed order: unread maps,
 * failed references, unreadable or unknown script lines, switches and variables used only one way,
 * uncalled common events, and unreached maps. The material callback is cached per folder and name
 * pair, so each pair is asked once. DescribePlace turns a TRecordUse into the place text shown
 * beside each problem.
 */
#include "ProjectCheck.h"

#include <map>
#include <set>

#include "DataBase.h"
#include "EventCode.h"
#include "LD_MapTree.h"
#include "ScriptWords.h"

namespace {

// The noun with its article, as messages use it, and the database section that holds records of
// that kind.
struct TKindWords {
    const char* One; // "el interruptor"
    int Section;     // the database list, 0 for none
};

// Maps carry no section because recordExists looks them up in the tree. Kinds not listed get an
// empty phrase, which reference() takes as nothing to check.
TKindWords wordsOf(TRefKind kind)
{
    switch (kind) {
    case TRefKind::Switch:
        return {"el interruptor", dsSwitches};
    case TRefKind::Variable:
        return {"la variable", dsVariables};
    case TRefKind::Item:
        return {"el objeto", dsItems};
    case TRefKind::Skill:
        return {"la habilidad", dsSkills};
    case TRefKind::Hero:
        return {"el héroe", dsPlayers};
    case TRefKind::Enemy:
        return {"el enemigo", dsMonsters};
    case TRefKind::Troop:
        return {"el grupo de enemigos", dsMonGroups};
    case TRefKind::Condition:
        return {"el estado", dsStatuses};
    case TRefKind::Attribute:
        return {"el atributo", dsAttribs};
    case TRefKind::Animation:
        return {"la animación", dsAnimations};
    case TRefKind::CommonEvent:
        return {"el evento común", dsCommonEvents};
    case TRefKind::ChipSet:
        return {"el conjunto de patrones", dsChipSets};
    case TRefKind::Terrain:
        return {"el terreno", dsGrounds};
    case TRefKind::Map:
        return {"el mapa", 0};
    default:
        return {"", 0};
    }
}

// Zero-padded to four digits, so 7 gives "0007"; a negative id keeps its sign within the width, so
// -7 gives "-007".
std::string id4(int32_t id)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", int(id));
    return buf;
}

// Where a problem leads on a double click: a map, and an event of it.
struct TAt {
    // Zero means no map or no event to open.
    int32_t Map = 0, Event = 0;
};

// Built for a single check by CheckProject; Run moves the collected problems out.
class TChecker {
public:
    TChecker(const TReferenceIndex& index, const TVudDataBase& db, const TVudMapTree& tree,
             const TMaterialExists& exists)
        : Index(index), DataBase(db), Tree(tree), MaterialExists(exists)
    {
        // Sets give reference() a quick membership test. A map missing from MapEvents is never
        // checked for events.
        for (const auto& [map, events] : index.MapEvents)
            MapEvents[map] = std::set<int32_t>(events.begin(), events.end());
    }

    std::vector<TProblem> Run()
    {
        // Unread maps come first, each pointing at the map itself.
        for (int32_t map : Index.Unread)
            error(mapPlace(map), "no se pudo leer el mapa; no se comprobó", {map});
        for (const TReference& r : Index.Refs)
            reference(r);
        // Unknown commands are only warnings; lines that cannot be read at all are errors.
        for (const TBadLine& bad : Index.BadLines) {
            if (bad.Unknown)
                warning(DescribePlace(bad.Where), "comando desconocido (" + bad.Where.Text + ")",
                        mapOf(bad.Where));
            else
                error(DescribePlace(bad.Where),
                      std::string("la línea no se puede leer (") + kBrokenLineText + ")",
                      mapOf(bad.Where));
        }
        // The order of these passes is the order of their warnings in the result.
        switchesAndVariables(TRefKind::Switch);
        switchesAndVariables(TRefKind::Variable);
        commonEvents();
        maps();
        return std::move(Problems);
    }

private:
    const TReferenceIndex& Index;
    const TVudDataBase& DataBase;
    const TVudMapTree& Tree;
    const TMaterialExists& MaterialExists;
    std::map<int32_t, std::set<int32_t>> MapEvents;
    // Whether a material exists, keyed by folder and UTF-8 name, so the callback runs once per
    // pair.
    std::map<std::pair<std::string, std::string>, bool> Materials;
    std::vector<TProblem> Problems;

    void error(std::string where, std::string message, TAt at = {})
    {
        Problems.push_back({true, std::move(where), std::move(message), at.Map, at.Event});
    }
    void warning(std::string where, std::string message, TAt at = {})
    {
        Problems.push_back({false, std::move(where), std::move(message), at.Map, at.Event});
    }
    // A map's event rows lead to the event; the map's own fields (owner 0) to the map.
    static TAt mapOf(const TRecordUse& w)
    {
        // Only places on a map lead anywhere; an owner of 0 yields event 0, which opens the map
        // itself.
        if (w.Place != TRecordUse::TPlace::Map)
            return {};
        return {w.MapID, w.OwnerID};
    }

    // For example "MAP0012 Pueblo". The name is converted from Windows-1252 and left out when the
    // node is missing or unnamed.
    std::string mapPlace(int32_t id) const
    {
        const TVudMapTreeItem* node = Tree.Find(id);
        return "MAP" + id4(id) +
               (node && !node->Name.empty() ? " " + Cp1252AsUtf8(node->Name) : std::string());
    }

    // A map counts only when its tree node is a map node. For any other kind, the record must be
    // found in the kind's database section, and that section must be a TCatalog; otherwise the
    // record counts as missing.
    bool recordExists(TRefKind kind, int32_t id) const
    {
        if (kind == TRefKind::Map) {
            const TVudMapTreeItem* node = Tree.Find(id);
            return node && node->NodeType == ntMap;
        }
        const int section = wordsOf(kind).Section;
        auto* list = section ? dynamic_cast<const TCatalog*>(&DataBase.Section(section)) : nullptr;
        return list && list->FindByID(id);
    }

    void reference(const TReference& r)
    {
        const std::string where = DescribePlace(r.Where);
        // A missing material is an error on each reference to it, though existence is looked up
        // only on the pair's first reference.
        if (r.Kind == TRefKind::Material) {
            const std::string name = Cp1252AsUtf8(r.Name);
            auto [it, added] = Materials.try_emplace({r.Folder, name}, false);
            if (added)
                it->second = MaterialExists(r.Folder, name);
            if (!it->second)
                error(where, "falta el material " + r.Folder + "/" + name, mapOf(r.Where));
            return;
        }
        // An event is reported only when its map's event list is known; a map without an entry in
        // MapEvents produces no problem.
        if (r.Kind == TRefKind::MapEvent) {
            const auto map = MapEvents.find(r.EventMapID);
            if (map != MapEvents.end() && !map->second.count(r.ID))
                error(where, "el evento " + std::to_string(r.ID) + " no existe en ese mapa",
                      mapOf(r.Where));
            return;
        }
        const TKindWords words = wordsOf(r.Kind);
        if (!words.One[0])
            return;
        // The loop runs in 64 bits, so a range ending at the largest int32 still stops. For
        // example, with ids 5..8 where 6 and 8 are missing, missing is 6 and count is 2, giving
        // "... 6 no existe (ni otros 1 del intervalo)".
        int32_t missing = 0, count = 0;
        for (int64_t id = r.ID; id <= r.Last; ++id)
            if (!recordExists(r.Kind, int32_t(id)) && !count++)
                missing = int32_t(id);
        if (!count)
            return;
        std::string message = std::string(words.One) + " " + std::to_string(missing) + " no existe";
        if (count > 1)
            message += " (ni otros " + std::to_string(count - 1) + " del intervalo)";
        error(where, message, mapOf(r.Where));
    }

    // Keeps the first reference that reads and the first that writes each id, expanding a range to
    // at most 50001 ids. Any access other than Writes counts as a read. Only ids that exist in the
    // database are warned about.
    void switchesAndVariables(TRefKind kind)
    {
        std::map<int32_t, const TReference*> firstRead, firstWrite;
        for (const TReference& r : Index.Refs) {
            if (r.Kind != kind)
                continue;
            auto& first = r.Access == TRefAccess::Writes ? firstWrite : firstRead;
            for (int64_t id = r.ID; id <= r.Last && id <= r.ID + 50000; ++id)
                first.try_emplace(int32_t(id), &r);
        }
        // When the index flags this kind as reached indirectly, read-only warnings are dropped,
        // since a line addressing entries through a value might write any of them. Write-only
        // warnings still stand.
        const bool someChangedByValue = Index.Indirect[size_t(kind)];
        const char* one = wordsOf(kind).One;
        for (const auto& [id, r] : firstRead)
            if (!firstWrite.count(id) && !someChangedByValue && recordExists(kind, id))
                warning(DescribePlace(r->Where),
                        std::string(one) + " " + std::to_string(id) +
                            " se consulta pero nada lo cambia",
                        mapOf(r->Where));
        for (const auto& [id, r] : firstWrite)
            if (!firstRead.count(id) && recordExists(kind, id))
                warning(DescribePlace(r->Where),
                        std::string(one) + " " + std::to_string(id) +
                            " se cambia pero nada lo consulta",
                        mapOf(r->Where));
    }

    // Only the first id of each common event reference counts as called. A call-triggered event
    // with commands that nothing references gets a warning.
    void commonEvents()
    {
        std::set<int32_t> called;
        for (const TReference& r : Index.Refs)
            if (r.Kind == TRefKind::CommonEvent)
                called.insert(r.ID);
        const TVudCommonEvent& list = DataBase.CommonEvents();
        for (int i = 0; i < list.Count(); ++i) {
            const TVudCommonEventItem& e = *list.At(i);
            // An event without commands is an empty slot, not a forgotten one.
            const bool hasCommands = e.Script.Count() > 1;
            if (hasCommands && e.Trigger == TVudCommonEventItem::ctCall && !called.count(e.ID))
                warning("CommonEvents " + std::to_string(e.ID) +
                            (e.Name.empty() ? "" : " " + Cp1252AsUtf8(e.Name)),
                        "el evento común no se llama ni se inicia nunca");
        }
    }

    void maps()
    {
        if (Index.Indirect[size_t(TRefKind::Map)])
            return; // some line goes to a map a variable names
        std::set<int32_t> reached;
        // A map's reference to itself from its own place does not count as reaching it.
        for (const TReference& r : Index.Refs)
            if (r.Kind == TRefKind::Map &&
                !(r.Where.Place == TRecordUse::TPlace::Map && r.Where.MapID == r.ID))
                reached.insert(r.ID);
        // Warnings follow the tree's order, and only map nodes are considered.
        for (int32_t id : Tree.Order) {
            const TVudMapTreeItem* node = Tree.Find(id);
            if (node && node->NodeType == ntMap && !reached.count(id))
                warning(mapPlace(id), "nada lleva a este mapa", {id});
        }
    }
};

} // namespace

// For example "MAP0003 Cueva, evento 2, página 1, línea 14". Without a positive line number, the
// place's text is appended instead. A text starting with "Condición" (the rfind(…, 0) prefix test)
// is shortened to ", condición".
std::string DescribePlace(const TRecordUse& w)
{
    using P = TRecordUse::TPlace;
    std::string s;
    switch (w.Place) {
    case P::Map:
        s = "MAP" + id4(w.MapID) + (w.MapName.empty() ? "" : " " + Cp1252AsUtf8(w.MapName));
        if (w.OwnerID)
            s += ", evento " + std::to_string(w.OwnerID) + ", página " + std::to_string(w.Page);
        break;
    case P::Common:
        s = "evento común " + std::to_string(w.OwnerID);
        break;
    case P::Troop:
        s = "grupo de enemigos " + std::to_string(w.OwnerID) + ", página " + std::to_string(w.Page);
        break;
    case P::Record:
        s = w.List + " " + std::to_string(w.OwnerID);
        break;
    case P::Tree:
        s = w.OwnerID ? "árbol de mapas, MAP" + id4(w.OwnerID) : "árbol de mapas";
        break;
    case P::System:
        s = w.List;
        break;
    }
    if (w.Line > 0)
        s += ", línea " + std::to_string(w.Line);
    else if (!w.Text.empty() && w.Text.rfind("Condición", 0) != 0)
        s += ", " + w.Text;
    else if (!w.Text.empty())
        s += ", condición";
    return s;
}

// A fresh checker for each call, so no state carries over between checks.
std::vector<TProblem> CheckProject(const TReferenceIndex& index, const TVudDataBase& db,
                                   const TVudMapTree& tree, const TMaterialExists& materialExists)
{
    return TChecker(index, db, tree, materialExists).Run();
}
