// Where a switch or a variable is read or written: the start conditions of map event pages and
// troop pages, the trigger switch of common events, and every script line whose parameters name
// it (the command catalogue says which parameters do).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandTable.h"

class TVudDataBase;
class TVudMap;
class TVudMapTree;

struct TRecordUse {
    // A map (its events, or the map's own fields: OwnerID 0), a common event, a troop's battle
    // event pages, a database record's fields, a node of the map tree, or a database section
    // that is one record (system, vocabulary).
    enum class TPlace : uint8_t { Map, Common, Troop, Record, Tree, System };
    TPlace Place = TPlace::Map;
    int32_t MapID = 0;   // map events only
    std::string MapName; // as stored (Windows-1252)
    std::string List;    // records and sections: the section's name ("Items")
    int32_t OwnerID = 0; // the event, common event, troop, record or tree node
    int32_t Page = 0;    // page ID; 0 for a common event
    int32_t Line = 0;    // 1-based; 0 for a start condition or a trigger switch
    std::string
        Text; // UTF-8: the line as the script list shows it (without its indent), or the field
};

// The project's map `id` to search: `scratch` filled from its file, or a map already in memory
// (the one being edited); null when it cannot be read.
using TMapLoader = std::function<const TVudMap*(int32_t id, TVudMap& scratch)>;

// Every use of switch or variable `id` (kind Switch or Variable), maps in the tree's order,
// then common events, then troops. Maps the loader cannot read are named in `unread`.
std::vector<TRecordUse> FindRecordUses(const TVudDataBase& db, const TVudMapTree& tree,
                                       const TMapLoader& loadMap, TParamKind kind, int32_t id,
                                       std::vector<int32_t>* unread = nullptr);

// Loads a map of the project folder `folder`, or its edited work copy from `workFolder` when
// the tree marks it modified (an empty workFolder skips work copies).
bool LoadProjectMap(const std::filesystem::path& folder, const std::filesystem::path& workFolder,
                    const TVudMapTree& tree, int32_t id, TVudMap& map);
