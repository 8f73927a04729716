#include "LD_MapTree.h"

#include "LoadProblems.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "AtomicFile.h"
#include "LD_Map.h"

namespace fs = std::filesystem;

// ---- records -----------------------------------------------------------------------------

namespace {
const TVudMapTreeItem& node(const TCatalogBaseItem& r)
{
    return static_cast<const TVudMapTreeItem&>(r);
}
} // namespace

const TFieldTable TVudEncountItem::Table = {
    Names(Integer<&TVudEncountItem::TroopID>(1, "TroopID", 0), TRefKind::Troop),
};

const TFieldTable TVudMapTreeItem::Table = {
    String<&TVudMapTreeItem::Name>(1, "Name", true),
    Integer<&TVudMapTreeItem::ParentID>(2, "ParentID", 0),
    Integer<&TVudMapTreeItem::Depth>(3, "Depth", 0),
    Bytes<&TVudMapTreeItem::NodeType>(4, "NodeType"),
    Integer<&TVudMapTreeItem::ScrollX>(5, "ScrollX", 0),
    Integer<&TVudMapTreeItem::ScrollY>(6, "ScrollY", 0),
    Byte<&TVudMapTreeItem::Expanded>(7, "Expanded", 0),
    Bytes<&TVudMapTreeItem::MusicType>(11, "MusicType"),
    OnlyIf(Nested<&TVudMapTreeItem::Music>(12, "Music"),
           [](const TCatalogBaseItem& r) { return node(r).MusicType == 2; }),
    Bytes<&TVudMapTreeItem::BattleBackType>(21, "BattleBackType"),
    MaterialIn(String<&TVudMapTreeItem::BattleBackName>(22, "BattleBackName", true), "Backdrop",
               [](const TCatalogBaseItem& r) { return node(r).BattleBackType == 2; }),
    Bytes<&TVudMapTreeItem::Teleport>(31, "Teleport"),
    Bytes<&TVudMapTreeItem::Escape>(32, "Escape"),
    Bytes<&TVudMapTreeItem::Save>(33, "Save"),
    Nested<&TVudMapTreeItem::Encounters>(41, "Encounters"),
    Integer<&TVudMapTreeItem::EncounterSteps>(44, "EncounterSteps", 25),
    Bytes<&TVudMapTreeItem::AreaRect>(51, "AreaRect"),
};

void TVudMapTreeItem::Clear()
{
    MusicType = 0;
    Music.Clear();
    BattleBackType = 0;
    BattleBackName.clear();
    Teleport = Escape = Save = 0;
    Encounters.Clear();
    EncounterSteps = 25;
}

void TVudMapTreeItem::AssignSettings(const TVudMapTreeItem& from)
{
    MusicType = from.MusicType;
    Music.Assign(from.Music);
    BattleBackType = from.BattleBackType;
    BattleBackName = from.BattleBackName;
    Teleport = from.Teleport;
    Escape = from.Escape;
    Save = from.Save;
    Encounters.Assign(from.Encounters);
    EncounterSteps = from.EncounterSteps;
}

const TFieldTable TVudMapStartPosition::Table = {
    Names(Integer<&TVudMapStartPosition::PartyMapID>(1, "PartyMapID", 0), TRefKind::Map),
    Integer<&TVudMapStartPosition::PartyX>(2, "PartyX", 0),
    Integer<&TVudMapStartPosition::PartyY>(3, "PartyY", 0),
    Names(Integer<&TVudMapStartPosition::BoatMapID>(11, "BoatMapID", 0), TRefKind::Map),
    Integer<&TVudMapStartPosition::BoatX>(12, "BoatX", 0),
    Integer<&TVudMapStartPosition::BoatY>(13, "BoatY", 0),
    Names(Integer<&TVudMapStartPosition::ShipMapID>(21, "ShipMapID", 0), TRefKind::Map),
    Integer<&TVudMapStartPosition::ShipX>(22, "ShipX", 0),
    Integer<&TVudMapStartPosition::ShipY>(23, "ShipY", 0),
    Names(Integer<&TVudMapStartPosition::AirshipMapID>(31, "AirshipMapID", 0), TRefKind::Map),
    Integer<&TVudMapStartPosition::AirshipX>(32, "AirshipX", 0),
    Integer<&TVudMapStartPosition::AirshipY>(33, "AirshipY", 0),
};

void TVudMapStartPosition::Clear()
{
    for (int slot = 0; slot < 4; ++slot)
        Set(slot, 0, 0, 0);
}

namespace {
using TSlotFields = int32_t TVudMapStartPosition::*;
constexpr TSlotFields kSlots[4][3] = {
    {&TVudMapStartPosition::PartyMapID, &TVudMapStartPosition::PartyX,
     &TVudMapStartPosition::PartyY},
    {&TVudMapStartPosition::BoatMapID, &TVudMapStartPosition::BoatX, &TVudMapStartPosition::BoatY},
    {&TVudMapStartPosition::ShipMapID, &TVudMapStartPosition::ShipX, &TVudMapStartPosition::ShipY},
    {&TVudMapStartPosition::AirshipMapID, &TVudMapStartPosition::AirshipX,
     &TVudMapStartPosition::AirshipY},
};
bool validSlot(int slot)
{
    return slot >= 0 && slot < 4;
}
} // namespace

int32_t TVudMapStartPosition::MapID(int slot) const
{
    return validSlot(slot) ? this->*kSlots[slot][0] : 0;
}
int32_t TVudMapStartPosition::X(int slot) const
{
    return validSlot(slot) ? this->*kSlots[slot][1] : 0;
}
int32_t TVudMapStartPosition::Y(int slot) const
{
    return validSlot(slot) ? this->*kSlots[slot][2] : 0;
}

void TVudMapStartPosition::Set(int slot, int32_t mapID, int32_t x, int32_t y)
{
    if (!validSlot(slot))
        return;
    this->*kSlots[slot][0] = mapID;
    this->*kSlots[slot][1] = x;
    this->*kSlots[slot][2] = y;
}

// ---- tree operations ---------------------------------------------------------------------

bool TVudMapTree::IsModified() const
{
    if (!DeletedMaps.empty())
        return true;
    for (int i = 0; i < Count(); ++i)
        if (At(i)->Modified)
            return true;
    return false;
}

int TVudMapTree::OrderIndexOf(int id) const
{
    const auto it = std::find(Order.begin(), Order.end(), id);
    return it == Order.end() ? -1 : int(it - Order.begin());
}

bool TVudMapTree::HasPartyStart() const
{
    const TVudMapTreeItem* node =
        StartPosition.PartyMapID > 0 ? Find(StartPosition.PartyMapID) : nullptr;
    return node && node->NodeType == ntMap;
}

void TVudMapTree::ClearTree()
{
    Clear();
    Order.clear();
    DeletedMaps.clear();
    ActiveMapID = 0;
    // A tree built anew must not inherit the start positions of the one it replaces.
    StartPosition.Clear();
}

TVudMapTreeItem* TVudMapTree::AddMap(int parentID, int id)
{
    TVudMapTreeItem* node = Obtain(id);
    // A deleted ID stays listed: if it comes back as an area, its old map file must still go.
    std::erase(Order, id); // a reused node is placed anew
    node->ParentID = parentID;
    const TVudMapTreeItem* parent = id == parentID ? nullptr : Find(parentID);
    if (parent)
        node->Depth = parent->Depth + 1;
    const int at = parent ? OrderIndexOf(parentID) : -1;
    if (at < 0) {
        Order.push_back(id);
        return node;
    }
    // The parent's subtree ends at the first entry that is not deeper than the parent (an
    // entry of equal depth alone would miss the end of a subtree followed by a shallower node).
    size_t k = size_t(at) + 1;
    while (k < Order.size()) {
        const TVudMapTreeItem* n = Find(Order[k]);
        if (n && n->Depth <= parent->Depth)
            break;
        ++k;
    }
    Order.insert(Order.begin() + std::ptrdiff_t(k), id);
    return node;
}

int TVudMapTree::FreeMapID() const
{
    // Nodes are in ascending ID order: the first gap is the answer.
    int next = 1;
    for (int i = 0; i < Count() && next <= kMaxMapID; ++i) {
        const int id = At(i)->ID;
        if (id == next)
            ++next;
        else if (id > next)
            break;
    }
    return next <= kMaxMapID ? next : 0;
}

void TVudMapTree::DeleteMap(int id)
{
    const int at = OrderIndexOf(id);
    if (at < 0)
        return;
    const TVudMapTreeItem* top = Find(id);
    const int depth = top ? top->Depth : 0;
    std::vector<int32_t> gone;
    size_t end = size_t(at);
    do {
        gone.push_back(Order[end]);
        ++end;
    } while (end < Order.size() && Find(Order[end]) && Find(Order[end])->Depth > depth);
    for (int32_t g : gone) {
        DeletedMaps.push_back(g);
        Delete(g);
    }
    Order.erase(Order.begin() + at, Order.begin() + std::ptrdiff_t(end));
    // A start position on any deleted map would leave a game that cannot start.
    for (int slot = 0; slot < 4; ++slot)
        if (std::find(gone.begin(), gone.end(), StartPosition.MapID(slot)) != gone.end())
            StartPosition.Set(slot, 0, 0, 0);
}

bool TVudMapTree::Normalise()
{
    // What the stored tree said, to tell whether anything had to be repaired.
    const std::vector<int32_t> storedOrder = Order;
    std::vector<std::pair<int32_t, int32_t>> stored; // parent, depth of each node by index
    stored.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        stored.emplace_back(At(i)->ParentID, At(i)->Depth);

    std::unordered_map<int32_t, TVudMapTreeItem*> byID;
    for (int i = 0; i < Count(); ++i)
        byID[At(i)->ID] = At(i);

    // Order: known nodes once each, in their stored order, then the forgotten ones.
    std::vector<int32_t> order;
    std::unordered_map<int32_t, int> state; // 0 unseen, 1 on the current walk, 2 reaches the root
    for (int32_t id : Order)
        if (byID.count(id) && !state.count(id)) {
            state[id] = 0;
            order.push_back(id);
        }
    for (int i = 0; i < Count(); ++i)
        if (!state.count(At(i)->ID)) {
            state[At(i)->ID] = 0;
            order.push_back(At(i)->ID);
        }

    // Parents: dangling ones and cycles go to the root.
    for (auto& [id, node] : byID)
        if (id == 0 || node->ParentID == id || (node->ParentID != 0 && !byID.count(node->ParentID)))
            node->ParentID = 0;
    state[0] = 2;
    for (int32_t id : order) {
        std::vector<int32_t> path;
        int32_t cur = id;
        while (state[cur] == 0) {
            state[cur] = 1;
            path.push_back(cur);
            const int32_t parent = byID[cur]->ParentID;
            if (state.count(parent) && state[parent] == 1) {
                byID[parent]->ParentID = 0; // the cycle is cut above its first node met
                break;
            }
            cur = parent;
        }
        for (int32_t p : path)
            state[p] = 2;
    }

    // A pre-order that keeps the siblings' stored order, with the depths it implies.
    std::unordered_map<int32_t, std::vector<int32_t>> children;
    for (int32_t id : order)
        if (id != 0)
            children[byID[id]->ParentID].push_back(id);
    Order.clear();
    std::vector<std::pair<int32_t, int32_t>> stack; // id, depth
    if (byID.count(0)) {
        Order.push_back(0);
        byID[0]->Depth = 0;
    }
    auto pushChildren = [&](int32_t parent, int32_t depth) {
        const auto it = children.find(parent);
        if (it != children.end())
            for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
                stack.emplace_back(*c, depth);
    };
    pushChildren(0, 1);
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        Order.push_back(id);
        byID[id]->Depth = depth;
        pushChildren(id, depth + 1);
    }
    // Entries regrouped into a pre-order lose nothing (siblings keep their order); entries
    // dropped or added, parents and depths changed, are repairs.
    std::vector<int32_t> before = storedOrder, after = Order;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        return true;
    for (int i = 0; i < Count(); ++i)
        if (stored[size_t(i)] != std::make_pair(At(i)->ParentID, At(i)->Depth))
            return true;
    return false;
}

// ---- file --------------------------------------------------------------------------------

void TVudMapTree::LoadItem(int index, TReader& s)
{
    // A reload uses the records of the tree it replaces, and Clear keeps the place in the tree:
    // a parent left out of the file (the root's children) must not come from another node.
    TVudMapTreeItem& node = *At(index);
    node.Name.clear();
    node.ParentID = 0;
    node.Depth = 0;
    node.NodeType = ntRoot;
    node.ScrollX = node.ScrollY = 0;
    node.Expanded = 0;
    std::fill(std::begin(node.AreaRect), std::end(node.AreaRect), 0);
    node.LoadFromStream(s);
}

void TVudMapTree::LoadTreeFromStream(TReader& s)
{
    try {
        std::string format;
        ReadBerString(s, format);
        if (format != kMapTreeFormatName)
            throw EReadError();
        TCatalog::LoadFromStream(s);
        Order.clear();
        const uint32_t n = ReadBerInt(s);
        if (n > s.Remaining())
            throw EReadError();
        for (uint32_t k = 0; k < n; ++k)
            Order.push_back(int32_t(ReadBerInt(s)));
        ActiveMapID = int32_t(ReadBerInt(s));
        StartPosition.LoadFromStream(s);
        // Anything after the start positions would be lost by the next save.
        if (!s.AtEnd())
            TToleratedDamage::Note("sobran datos al final del archivo");
        // A node whose parent is missing hangs from the root now; the file is reported.
        if (Normalise())
            TToleratedDamage::Note(
                "el orden o los padres de los mapas no concuerdan; se han colgado de la raíz "
                "los que no tenían padre");
    } catch (...) {
        ClearTree();
        ActiveMapID = 0;
        StartPosition.Clear();
        throw;
    }
}

void TVudMapTree::SaveTreeToStream(TWriter& s) const
{
    WriteBerString(s, kMapTreeFormatName);
    TCatalog::SaveToStream(s);
    WriteBerInt(s, uint32_t(Order.size()));
    for (int32_t id : Order)
        WriteBerInt(s, uint32_t(id));
    WriteBerInt(s, uint32_t(ActiveMapID));
    StartPosition.SaveToStream(s);
}

void TVudMapTree::LoadFromFile()
{
    DeletedMaps.clear();
    TVudMap scratch;
    for (int i = 0; i < Count(); ++i) {
        scratch.DeleteWork(Folders, At(i)->ID);
        At(i)->Modified = false;
    }
    if (Folders.Project.empty())
        throw EVudError("No hay carpeta de proyecto.");
    const fs::path file = Folders.Project / kMapTreeFileName;
    const auto bytes = ReadWholeFile(file);
    TReader s(bytes);
    if (!LenientMode()) {
        LoadTreeFromStream(s);
        return;
    }
    // A tree the project can still be opened with keeps what it read around the damage; it is
    // reported, and the next save keeps the original first.
    TToleratedDamage damage;
    LoadTreeFromStream(s);
    if (damage.Count > 0)
        ReportLoadProblem({file, "el árbol de mapas está dañado; se conserva lo que se pudo leer",
                           damage.FirstReason});
    else
        ForgetDamagedFile(file);
}

void TVudMapTree::SaveToFile()
{
    if (Count() == 0)
        return;
    if (Folders.Project.empty())
        throw EVudError("No hay carpeta de proyecto.");
    // Every changed map and the tree file are written beside their targets first and put in
    // place together, so a full disk or a read-only folder leaves the project as it was.
    TAtomicBatch batch;
    std::vector<TVudMapTreeItem*> saved;
    std::vector<std::string> unsaved; // file names, for the message when nothing could be saved
    std::vector<int32_t> lostWork;
    for (int i = 0; i < Count(); ++i) {
        TVudMapTreeItem* node = At(i);
        if (!node->Modified)
            continue;
        if (node->NodeType == ntMap) {
            // A map whose work copy is lost or broken keeps its project file and stays marked.
            TVudMap map;
            try {
                map.LoadFromFileStrict(Folders.Scratch / MapFileName(node->ID));
            } catch (const EVudError&) {
                lostWork.push_back(node->ID);
                continue;
            }
            ++map.SaveCount;
            map.ID = node->ID;
            unsaved.push_back(MapFileName(node->ID));
            stageOrThrow(batch, Folders.Project / MapFileName(node->ID), map.SaveToFileBytes(),
                         unsaved);
        }
        saved.push_back(node);
    }
    TWriter w;
    SaveTreeToStream(w);
    unsaved.push_back(kMapTreeFileName);
    stageOrThrow(batch, Folders.Project / kMapTreeFileName, w.Buf, unsaved);
    batch.Commit();
    DamagedFileSaved(Folders.Project / kMapTreeFileName);

    TVudMap scratch;
    for (TVudMapTreeItem* node : saved) {
        node->Modified = false;
        if (node->NodeType == ntMap) {
            scratch.DeleteWork(Folders, node->ID);
            DamagedFileSaved(Folders.Project / MapFileName(node->ID));
        }
    }
    for (int32_t id : DeletedMaps) {
        const TVudMapTreeItem* node = Find(id);
        if (node && node->NodeType == ntMap)
            continue; // the ID is a map again: its file and work copy are the new map's
        scratch.DeleteFromProject(Folders, id);
        scratch.DeleteWork(Folders, id);
    }
    DeletedMaps.clear();
    if (!lostWork.empty()) {
        std::string ids;
        for (int32_t id : lostWork) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%.4d", ids.empty() ? "" : ", ", id);
            ids += buf;
        }
        throw EVudError("No se pudieron guardar los mapas " + ids +
                        ": falta su copia de trabajo o está dañada.");
    }
}

void TVudMapTree::stageOrThrow(TAtomicBatch& batch, const fs::path& target,
                               std::span<const uint8_t> bytes, std::vector<std::string>& unsaved)
{
    try {
        KeepDamagedOriginal(target);
        batch.Stage(target, bytes);
    } catch (const EVudError& e) {
        // Name every file this save would have written: none of them was.
        for (int i = 0; i < Count(); ++i) {
            const TVudMapTreeItem* node = At(i);
            const std::string name = MapFileName(node->ID);
            if (node->Modified && node->NodeType == ntMap &&
                std::find(unsaved.begin(), unsaved.end(), name) == unsaved.end())
                unsaved.push_back(name);
        }
        if (std::find(unsaved.begin(), unsaved.end(), kMapTreeFileName) == unsaved.end())
            unsaved.push_back(kMapTreeFileName);
        std::string list;
        for (const std::string& name : unsaved)
            list += (list.empty() ? "" : ", ") + name;
        throw EVudError(
            std::string(e.what()) +
            "\nNo se ha cambiado ningún archivo del proyecto. Quedan sin guardar: " + list + ".");
    }
}
