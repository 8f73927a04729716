/*
 * Answers the switch and variable search by building a full reference index and keeping only the
 * uses of one ID, and loads a project map from the project folder or from its work copy.
 * FindRecordUses relies on the index's order within each place and on its Unread list, and it
 * passes LoadProjectMap-style loading in through the caller's loader.
 */
#include "RecordUses.h"

#include <algorithm>

#include "AtomicFile.h"
#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ReferenceIndex.h"
#include "VudError.h"

namespace {
// The cap handed to ReadWholeFile: 512 << 20 bytes, that is 512 MiB.
constexpr uint64_t kMaxMapFileSize = uint64_t(512) << 20;
} // namespace

std::vector<TRecordUse> FindRecordUses(const TVudDataBase& db, const TVudMapTree& tree,
                                       const TMapLoader& loadMap, TParamKind kind, int32_t id,
                                       std::vector<int32_t>* unread)
{
    // The index is built anew on every call, so each search loads every map of the tree through
    // loadMap again.
    TReferenceIndex index;
    index.Build(db, tree, loadMap);
    std::vector<TRecordUse> found;
    for (const TReference* r : index.UsesOf(RefKindOf(kind), id))
        found.push_back(r->Where);
    // Maps in the tree's order, then common events, troops and the other records.
    std::stable_sort(found.begin(), found.end(),
                     [](const TRecordUse& a, const TRecordUse& b) { return a.Place < b.Place; });
    // A line naming the same record twice is one use.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const TRecordUse& a, const TRecordUse& b) {
                                return a.Place == b.Place && a.MapID == b.MapID &&
                                       a.OwnerID == b.OwnerID && a.Page == b.Page && a.Line != 0 &&
                                       a.Line == b.Line;
                            }),
                found.end());
    // The maps for which the loader returned null while the index was built.
    if (unread)
        *unread = index.Unread;
    return found;
}

// The work copy is read only when a work folder is given, the tree holds the node and marks it
// Modified. Any other case reads the file from the project folder.
bool LoadProjectMap(const std::filesystem::path& folder, const std::filesystem::path& workFolder,
                    const TVudMapTree& tree, int32_t id, TVudMap& map)
{
    const TVudMapTreeItem* node = tree.Find(id);
    const bool work = !workFolder.empty() && node && node->Modified;
    const std::filesystem::path file = (work ? workFolder : folder) / MapFileName(id);
    try {
        const std::vector<uint8_t> bytes = ReadWholeFile(file, kMaxMapFileSize);
        TReader r(bytes);
        map.LoadFromFileBytes(r);
        // The ID comes from the argument, not from the file's bytes.
        map.ID = id;
        return true;
    } catch (const EVudError&) {
        // Read and parse failures of either kind give false instead of propagating.
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
