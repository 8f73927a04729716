// Every reference a project makes: for each script line, page condition, record field and
// material name, which record, switch, variable, map, map event or material file it names.
// Which parameter or field names what comes from the command catalogue and the records' field
// tables.
#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Catalog.h"
#include "RecordUses.h"

enum class TRefAccess : uint8_t {
    Names,  // a record, map, event or material
    Reads,  // a switch or variable whose value is looked at
    Writes, // a switch or variable that is changed
};

struct TReference {
    TRefKind Kind = TRefKind::None;
    int32_t ID = 0;
    int32_t Last = 0;       // a range names ID..Last; equal to ID otherwise
    int32_t EventMapID = 0; // map events: the map the event stands on
    std::string Folder;     // materials: folder ("CharSet") and stored name (Windows-1252)
    std::string Name;
    TRefAccess Access = TRefAccess::Names;
    TRecordUse Where;

    bool Covers(int32_t id) const { return id >= ID && id <= Last; }
};

// A script line that cannot be shown: its data do not decode, or its command is unknown.
struct TBadLine {
    TRecordUse Where;
    bool Unknown = false; // a command code nothing knows; otherwise broken data
};

struct TIndexOptions {
    bool FindBadLines = false;                         // renders every line (slower)
    std::function<void(int done, int total)> Progress; // maps done of the tree's maps
    const std::atomic_bool* Cancel = nullptr;
};

class TReferenceIndex {
public:
    static constexpr size_t KindCount = size_t(TRefKind::Material) + 1;

    // False when cancelled.
    bool Build(const TVudDataBase& db, const TVudMapTree& tree, const TMapLoader& loadMap,
               const TIndexOptions& options = {});

    std::vector<TReference> Refs;
    std::vector<TBadLine> BadLines;
    std::vector<int32_t> Unread; // maps the loader could not read
    // Per map read: its event IDs (for references to map events).
    std::vector<std::pair<int32_t, std::vector<int32_t>>> MapEvents;
    // Per kind: a line names one through a variable's value (changes a switch or variable, goes
    // to a map), so which ones it names is only known while the game runs.
    std::array<bool, KindCount> Indirect{};

    // The references to `id` of `kind` (for map events, `id` on map `eventMap`).
    std::vector<const TReference*> UsesOf(TRefKind kind, int32_t id, int32_t eventMap = 0) const;
    // The references to a material (its name in UTF-8); names compare without regard to letter
    // case.
    std::vector<const TReference*> UsesOfMaterial(const std::string& folder,
                                                  const std::string& utf8Name) const;
};

// The kind of record a script parameter of that meaning names; None for the others.
TRefKind RefKindOf(TParamKind kind);
// Empty names and "(OFF)" name no material.
bool NamesMaterial(const std::string& name);
