// The map tree's operations and the project's undo and redo.
#include "Project.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "LD_MapTree.h"
#include "ProjectSteps.h"
#include "VudError.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Turns a name stored in CP1252 into quoted UTF-8 for the texts of the history's steps, so a map
// named Cueva gives nuevo mapa 'Cueva'.
std::string named(const std::string& cp1252Name)
{
    return "'" + Cp1252ToUtf8(cp1252Name) + "'";
}

} // namespace

// --- file stamps ----------------------------------------------------------------------------

TFileStamp TFileStamp::Of(const fs::path& file)
{
    // A path that is missing or not a regular file gives the default stamp; the error_code form of
    // is_regular_file reports a failing query as false instead of throwing.
    TFileStamp s;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return s;
    s.Exists = true;
    try {
        const auto bytes = ReadWholeFile(file);
        s.Size = bytes.size();
        std::uint64_t h = 1469598103934665603ull; // FNV-1a
        for (std::uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ull;
        s.Hash = h;
    } catch (const EVudError&) {
        s.Size = ~std::uint64_t(0); // unreadable: never as known
    }
    return s;
}

void TProject::NoteFile(const fs::path& file)
{
    FKnown[file] = TFileStamp::Of(file);
}

// A file never noted counts as known; a noted file counts as known only while a fresh stamp
// compares equal to the one recorded.
bool TProject::FileAsKnown(const fs::path& file) const
{
    const auto known = FKnown.find(file);
    return known == FKnown.end() || known->second == TFileStamp::Of(file);
}

// Both the scratch copy and the project copy of the map's file are noted, so a change to either
// one afterwards can be seen through FileAsKnown.
void TProject::noteMapFiles(int id)
{
    NoteFile(FTree->Folders.Scratch / MapFileName(id));
    NoteFile(FTree->Folders.Project / MapFileName(id));
}

// --- undo and redo --------------------------------------------------------------------------

bool TProject::applyStep(bool undo)
{
    // Without a map document there is no map history to settle first, so nothing is undone or
    // redone.
    if (!FMapDoc)
        return false;
    TMapUndoHistory& maps = FMapDoc->History();
    // An edit still being recorded on the shown map is committed first, so it is a finished step
    // before the project history moves.
    if (maps.Recording())
        maps.Commit();
    maps.ForgetApplied();
    if (undo ? !FHistory.CanUndo() : !FHistory.CanRedo())
        return false;
    std::string refusal;
    try {
        refusal = undo ? FHistory.Undo(*this) : FHistory.Redo(*this);
    } catch (const EVudError& e) {
        // A failure inside the step becomes refusal text, so it is reported through Refused just
        // like a step that declined.
        refusal = e.what();
    }
    // Listeners hear NotifyMapsChanged only after a step was applied; a refusal leaves them
    // untouched and returns false.
    if (!refusal.empty()) {
        Refused(refusal);
        return false;
    }
    NotifyMapsChanged();
    return true;
}

bool TProject::Undo()
{
    return applyStep(true);
}

bool TProject::Redo()
{
    return applyStep(false);
}

void TProject::ShowMap(int id)
{
    // Nothing is reloaded when the map is already in FMap, still in the tree and loaded (its width
    // is above zero); otherwise the current map is stashed before another one replaces it.
    if (FMap->ID == id && FTree->Find(id) && FMap->Width > 0)
        return;
    StashCurrentMap();
    FTree->ActiveMapID = id;
    LoadMap(id);
    MapShown(id);
}

// --- tree operations ------------------------------------------------------------------------

void TProject::EditTree(const std::string& text, const std::vector<int>& maps,
                        const std::function<void()>& change)
{
    // The shown map is stashed first, so its pending edits are part of the before state that undo
    // returns to.
    StashCurrentMap();
    if (FMapDoc)
        FMapDoc->History().ForgetApplied();
    auto step = std::make_unique<TTreeStep>(text, maps, FSaves);
    step->Before = TTreeStep::Capture(*this, maps);
    for (const auto& [id, work] : step->Before.Work) {
        // A map without a work copy comes back from its project file (once a save removed it).
        const fs::path file = FTree->Folders.Project / MapFileName(id);
        std::error_code ec;
        if (!work && fs::is_regular_file(file, ec))
            step->ProjectFiles.emplace_back(id, ReadWholeFile(file));
        noteMapFiles(id);
    }
    change();
    // The change may have edited the shown map in FMap; stashing again puts that into its work
    // copy before the after state is captured.
    StashCurrentMap();
    step->After = TTreeStep::Capture(*this, maps);
    for (int id : maps)
        noteMapFiles(id);
    // Decided before the erase below, which drops unchanged work copies from After and would
    // otherwise make the two lists differ; the Deleted list is not compared.
    const bool changed = step->Before.Tree != step->After.Tree ||
                         step->Before.Work != step->After.Work ||
                         step->Before.Modified != step->After.Modified;
    // A work copy the step left as it was is kept once (a missing entry reads as before).
    std::erase_if(step->After.Work, [&](const auto& after) {
        // Example: with Before.Work {(3,A),(5,none)} and After.Work {(3,A),(5,B)}, After keeps
        // only (5,B).
        for (const auto& before : step->Before.Work)
            if (before.first == after.first)
                return before.second == after.second;
        return false;
    });
    // A change that left the tree, the work copies and the marks as they were adds no step, though
    // listeners are still notified.
    if (changed)
        FHistory.Push(std::move(step));
    NotifyMapsChanged();
}

int TProject::NewMap(int parentID, const TVudMapTreeItem& values, const TVudMap& content)
{
    const TVudMapTreeItem* parent = FTree->Find(parentID);
    const int id = FTree->FreeMapID();
    // The parent must exist and not be an area, and a FreeMapID of 0 means no ID is free; these
    // checks come before EditTree, so a refused map leaves no step.
    if (!parent || parent->NodeType == ntArea || id == 0)
        return 0;
    EditTree("nuevo mapa " + named(values.Name), {id}, [&] {
        TVudMapTreeItem* node = FTree->AddMap(parentID, id);
        node->Clear();
        node->NodeType = ntMap;
        node->Name = values.Name;
        node->AssignSettings(values);
        FTree->ActiveMapID = id;
        auto bytes = content.SaveToFileBytes();
        TReader reader(bytes);
        FMap->LoadFromFileBytes(reader);
        FMap->ID = id;
        FMap->ReloadChipSet();
        FMap->Modified = true;
        mapReloaded();
    });
    return id;
}

int TProject::NewArea(int mapID, const TVudMapTreeItem& values)
{
    const TVudMapTreeItem* parent = FTree->Find(mapID);
    const int id = FTree->FreeMapID();
    // Areas hang only from a map; the step lists no touched maps, so no work copies are captured
    // for it.
    if (!parent || parent->NodeType != ntMap || id == 0)
        return 0;
    EditTree("nueva área " + named(values.Name), {}, [&] {
        TVudMapTreeItem* node = FTree->AddMap(mapID, id);
        node->Clear();
        node->NodeType = ntArea;
        node->Name = values.Name;
        std::copy(std::begin(values.AreaRect), std::end(values.AreaRect), node->AreaRect);
        node->Encounters.Assign(values.Encounters);
        node->Modified = true;
        FTree->ActiveMapID = id;
        if (FMap->ID != mapID)
            LoadMap(id);
    });
    return id;
}

int TProject::PasteMap(int parentID, const std::string& name,
                       const std::vector<std::uint8_t>& mapRecord,
                       const std::vector<std::uint8_t>& entryRecord)
{
    const TVudMapTreeItem* parent = FTree->Find(parentID);
    const int id = FTree->FreeMapID();
    if (!parent || parent->NodeType == ntArea || id == 0)
        return 0;
    // Both records are read before the tree changes: a broken block changes nothing.
    TVudMapTreeItem entry;
    TReader entryReader(entryRecord);
    entry.LoadFromStream(entryReader);
    TVudMap content;
    TReader mapReader(mapRecord);
    content.LoadFromStream(mapReader);
    EditTree("pegar mapa " + named(name), {id}, [&] {
        TVudMapTreeItem* node = FTree->AddMap(parentID, id);
        // LoadFromStream replaces the node's fields with those of the copied entry, so its place
        // in this tree (ID, parent, depth) is saved or set again afterwards, and the pasted entry
        // starts collapsed.
        const int depth = node->Depth;
        TReader again(entryRecord);
        node->LoadFromStream(again);
        node->ID = id;
        node->Name = name;
        node->ParentID = parentID;
        node->Depth = depth;
        node->NodeType = ntMap;
        node->Expanded = 0;
        FTree->ActiveMapID = id;
        TReader mapAgain(mapRecord);
        FMap->LoadFromStream(mapAgain);
        FMap->ID = id;
        FMap->ReloadChipSet();
        FMap->Modified = true;
        mapReloaded();
    });
    return id;
}

void TProject::DeleteNode(int id)
{
    const TVudMapTreeItem* entry = FTree->Find(id);
    if (!entry || entry->NodeType == ntRoot)
        return;
    // The entry and every entry under it (they follow it in the order, deeper).
    std::vector<int> maps;
    const int at = FTree->OrderIndexOf(id);
    // The order lists a subtree right after its entry, so the walk stops at the first later entry
    // that is not deeper. Example: order 1,4,5,2 with depths 1,2,2,1, deleting 1, visits 1, 4 and
    // 5 and stops at 2. Only map nodes are collected.
    for (std::size_t k = std::size_t(std::max(at, 0)); at >= 0 && k < FTree->Order.size(); ++k) {
        const TVudMapTreeItem* n = FTree->Find(FTree->Order[k]);
        if (k > std::size_t(at) && (!n || n->Depth <= entry->Depth))
            break;
        if (n && n->NodeType == ntMap)
            maps.push_back(n->ID);
    }
    const int parentID = entry->ParentID;
    const std::string what = entry->NodeType == ntArea ? "borrar área " : "borrar mapa ";
    EditTree(what + named(entry->Name), maps, [&] {
        // The shown map is taken before DeleteMap; if the active entry or that map went with the
        // subtree, the deleted entry's parent becomes active and is loaded.
        const int shown = MapIDOf(FTree->ActiveMapID);
        FTree->DeleteMap(id);
        if (!FTree->Find(FTree->ActiveMapID) || !FTree->Find(shown)) {
            FTree->ActiveMapID = parentID;
            LoadMap(parentID);
        }
    });
}

bool TProject::CanMoveNode(int id, int targetID) const
{
    const TVudMapTreeItem* d = FTree->Find(id);
    const TVudMapTreeItem* t = FTree->Find(targetID);
    // Refused: unknown entries, a move onto the entry itself, a drop onto an area, and moving the
    // root; an area may only be dropped on the map it already belongs to.
    if (!d || !t || id == targetID || t->NodeType == ntArea || d->NodeType == ntRoot)
        return false;
    if (d->NodeType == ntArea && d->ParentID != targetID)
        return false;
    // Walks up from the target to the root; a target whose chain of parents passes through the
    // dragged entry lies inside its subtree and is refused.
    for (const TVudMapTreeItem* p = t; p && p->ID != 0; p = FTree->Find(p->ParentID))
        if (p->ParentID == id)
            return false;
    return true;
}

bool TProject::MoveNode(int id, int targetID)
{
    if (!CanMoveNode(id, targetID))
        return false;
    const std::string name = FTree->Find(id)->Name;
    EditTree("mover en el árbol " + named(name), {}, [&] {
        // The subtree leaves the order and goes in again at the end of the target's subtree.
        const int at = FTree->OrderIndexOf(id);
        const int depth = FTree->Find(id)->Depth;
        std::vector<std::int32_t> moved;
        std::size_t end = std::size_t(at);
        // The do-while always takes the entry itself, then every following entry deeper than it,
        // which is its subtree.
        do {
            moved.push_back(FTree->Order[end]);
            ++end;
        } while (end < FTree->Order.size() && FTree->Find(FTree->Order[end]) &&
                 FTree->Find(FTree->Order[end])->Depth > depth);
        FTree->Order.erase(FTree->Order.begin() + at, FTree->Order.begin() + std::ptrdiff_t(end));
        TVudMapTreeItem* target = FTree->Find(targetID);
        // Example: a target at depth 1 and an entry at depth 3 give a shift of -1, so the entry
        // lands at depth 2, one below the target, and its descendants keep their relative depths.
        const int shift = target->Depth + 1 - depth;
        for (std::int32_t m : moved)
            FTree->Find(m)->Depth += shift;
        FTree->Find(id)->ParentID = targetID;
        target->Expanded = 1;
        // The target's index is looked up after the erase, because removing the block may have
        // moved it; the loop then skips the target's descendants so the block goes in after them.
        std::size_t k = std::size_t(FTree->OrderIndexOf(targetID)) + 1;
        while (k < FTree->Order.size() && FTree->Find(FTree->Order[k]) &&
               FTree->Find(FTree->Order[k])->Depth > target->Depth)
            ++k;
        FTree->Order.insert(FTree->Order.begin() + std::ptrdiff_t(k), moved.begin(), moved.end());
        if (TVudMapTreeItem* root = FTree->Find(0))
            root->Modified = true;
    });
    return true;
}

void TProject::SetAreaProperties(int id, const TVudMapTreeItem& values)
{
    TVudMapTreeItem* entry = FTree->Find(id);
    if (!entry || entry->NodeType != ntArea)
        return;
    EditTree("propiedades del área " + named(entry->Name), {}, [&] {
        entry->Name = values.Name;
        std::copy(std::begin(values.AreaRect), std::end(values.AreaRect), entry->AreaRect);
        entry->Encounters.Assign(values.Encounters);
        entry->Modified = true;
    });
}
