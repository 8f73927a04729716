/*
 * Carries out the map editor's event-cell operations on one map and its map tree. Look-ups go
 * through FindAt, which stores the cell in CellX and CellY and the result in Found; event IDs and
 * the start-position codes from fdParty upward share that value. Cells are matched to events
 * through a lazily built per-cell index. Every change goes through edit(), which makes it one undo
 * step when a history is set, marks the map and calls OnChange. Clipboard blocks are a 4-byte
 * little-endian count, a BER-encoded kind (0 for an event, fdParty+n for start slot n) and, for
 * events, the event's stream.
 */
#include "EventManager.h"

#include "CommandCodes.h"
#include "Cp1252.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapUndo.h"
#include "Stream.h"

#include <algorithm>
#include <cstdio>

namespace {

// The string table's names of the four start positions (Windows-1252 bytes).
const char* const kStartNames[4] = {"H\xE9roes", "Bote", "Barco", "Aeronave"};

// Prefixes the writer's bytes with their count as four little-endian bytes, so a 300-byte body
// becomes 2C 01 00 00 followed by the body; PasteAt reads the prefix back the same way.
std::vector<std::uint8_t> withCount(const TWriter& w)
{
    std::vector<std::uint8_t> block(4 + w.Buf.size());
    const auto n = std::uint32_t(w.Buf.size());
    for (int i = 0; i < 4; ++i)
        block[std::size_t(i)] = std::uint8_t(n >> (8 * i));
    std::copy(w.Buf.begin(), w.Buf.end(), block.begin() + 4);
    return block;
}

// How the history names each start position ("fijar posición inicial del grupo").
const char* const kStartStepNames[4] = {"del grupo", "del bote", "del barco", "de la aeronave"};

} // namespace

std::string EventStepText(const std::string& verb, const std::string& cp1252Name)
{
    return verb + " evento '" + Cp1252ToUtf8(cp1252Name) + "'";
}

std::string StartStepText(const std::string& verb, int slot)
{
    if (slot < 0 || slot > 3)
        return verb + " posición inicial";
    return verb + " posición inicial " + kStartStepNames[slot];
}

// Accepts an empty name or "EV" plus exactly four digits whose value is above zero: "EV0012"
// passes, while "EV0000", "EV12" and "EVA012" do not.
bool IsGeneratedEventName(const std::string& name)
{
    if (name.empty())
        return true;
    if (name.size() != 6 || name.compare(0, 2, "EV") != 0)
        return false;
    int value = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    return value > 0;
}

std::string GeneratedEventName(int id)
{
    char text[16];
    // %.4d pads to at least four digits, so 7 gives "EV0007"; a five-digit ID gives a
    // seven-character name, which IsGeneratedEventName does not accept.
    std::snprintf(text, sizeof text, "EV%.4d", id);
    return text;
}

TVudEventManager::TVudEventManager(TVudMapTree* mapTree, TVudMap* map, TEventClipboard& clipboard)
    : FMapTree(mapTree), FMap(map), FClipboard(clipboard)
{
}

void TVudEventManager::SetMap(TVudMap* map)
{
    // Swapping the map or the tree drops the index, so the next eventAt rebuilds it for the new
    // map's size and events.
    FMap = map;
    FIndexValid = false;
}

void TVudEventManager::SetMapTree(TVudMapTree* tree)
{
    FMapTree = tree;
    FIndexValid = false;
}

// --- Looking up -----------------------------------------------------------------------------

bool TVudEventManager::inMap(int x, int y) const
{
    return FMap && x >= 0 && y >= 0 && x < FMap->Width && y < FMap->Height;
}

// Start positions are compared against this ID: a nonzero active map in the tree wins over the
// map's own ID, and 0 results when there is neither.
int TVudEventManager::mapID() const
{
    // An area's cells belong to the map the tree shows (as the start position marks do).
    return FMapTree && FMapTree->ActiveMapID ? FMapTree->ActiveMapID : (FMap ? FMap->ID : 0);
}

void TVudEventManager::buildIndex()
{
    // Negative sizes clamp to 0, which gives an empty index in which every look-up misses.
    FIndexW = FMap ? std::max(FMap->Width, 0) : 0;
    FIndexH = FMap ? std::max(FMap->Height, 0) : 0;
    FIndex.assign(std::size_t(FIndexW) * std::size_t(FIndexH), 0);
    if (FMap)
        // Events are in ID order: the first one written on a cell is the first one found there.
        for (int i = 0; i < FMap->Events.Count(); ++i) {
            const TVudEventItem* e = FMap->Events.At(i);
            // Events off the map or with IDs outside 1..kMaxMapEventID are left out of the index,
            // so 0 stays free to mean an empty cell.
            if (e->ID < 1 || e->ID > kMaxMapEventID || e->X < 0 || e->Y < 0 || e->X >= FIndexW ||
                e->Y >= FIndexH)
                continue;
            std::uint16_t& slot =
                FIndex[std::size_t(e->Y) * std::size_t(FIndexW) + std::size_t(e->X)];
            if (!slot)
                slot = std::uint16_t(e->ID);
        }
    FIndexValid = true;
}

int TVudEventManager::eventAt(int x, int y)
{
    // The index is rebuilt when it was invalidated or when the map's size no longer matches it, as
    // happens after a resize nobody reported.
    if (!FIndexValid || !FMap || FIndexW != FMap->Width || FIndexH != FMap->Height)
        buildIndex();
    if (x < 0 || y < 0 || x >= FIndexW || y >= FIndexH)
        return 0;
    const int id = FIndex[std::size_t(y) * std::size_t(FIndexW) + std::size_t(x)];
    // A cell the index shows as empty returns 0 without any check, so events placed there by
    // others show up only after MapChanged, SetMap or an edit.
    if (!id)
        return 0;
    // A change the owner did not report shows as an event no longer there: look again.
    const TVudEventItem* e = FMap->Events.Find(id);
    if (e && e->X == x && e->Y == y)
        return id;
    buildIndex();
    return FIndex[std::size_t(y) * std::size_t(FIndexW) + std::size_t(x)];
}

int TVudEventManager::FindAt(int x, int y)
{
    CellX = x, CellY = y;
    Found = eventAt(x, y);
    // Start positions are searched only when no event stands on the cell, so an event hides a
    // start position on the same cell. A slot whose MapID is 0 is unset. A match stores fdParty+n,
    // so the boat's slot 1 gives 60002.
    if (!Found && FMapTree && inMap(x, y)) {
        const TVudMapStartPosition& sp = FMapTree->StartPosition;
        for (int n = 0; n < 4; ++n)
            if (sp.MapID(n) > 0 && sp.MapID(n) == mapID() && sp.X(n) == x && sp.Y(n) == y) {
                Found = fdParty + n;
                break;
            }
    }
    return Found;
}

std::string TVudEventManager::GetNameAt(int x, int y)
{
    const int what = FindAt(x, y);
    // Start-position codes index kStartNames in slot order; the returned text is Windows-1252, not
    // UTF-8.
    if (what >= fdParty)
        return kStartNames[what - fdParty];
    if (what > 0)
        if (const TVudEventItem* e = FMap->Events.Find(what))
            return e->Name;
    return {};
}

int TVudEventManager::LowestFreeID() const
{
    if (!FMap)
        return 0;
    // IDs are ascending: the first gap is the lowest free one.
    int expected = 1;
    // With IDs 1, 2 and 4 the loop stops at 4 with expected at 3. Duplicates and IDs below
    // expected are skipped, and 0 is returned once every ID up to kMaxMapEventID is taken.
    for (int i = 0; i < FMap->Events.Count() && expected <= kMaxMapEventID; ++i) {
        const int id = FMap->Events.At(i)->ID;
        if (id < expected)
            continue;
        if (id > expected)
            break;
        ++expected;
    }
    return expected <= kMaxMapEventID ? expected : 0;
}

// --- Changing -------------------------------------------------------------------------------

void TVudEventManager::edit(const std::string& text, const std::function<void()>& change)
{
    // Marked first: the history's listeners ask whether the map waits to be saved.
    FMap->Modified = true;
    // Without a history the change runs directly and leaves no undo step.
    if (FHistory)
        FHistory->Edit(*FMap, text, change);
    else
        change();
    // The index is dropped after every change, since the change may have added, moved or deleted
    // events.
    FIndexValid = false;
    if (OnChange)
        OnChange();
}

void TVudEventManager::Apply(int id, const TVudEventItem& copy)
{
    if (!FMap || id < 1 || id > kMaxMapEventID)
        return;
    // The first "Aplicar" of a new event creates it; later ones edit it.
    const char* verb = FMap->Events.Find(id) ? "editar" : "crear";
    // Obtain lets one step both create a missing event and overwrite an existing one. ID and cell
    // are set after Assign, so the copy cannot give the event a different ID.
    edit(EventStepText(verb, copy.Name), [&] {
        TVudEventItem* e = FMap->Events.Obtain(id);
        e->Assign(copy);
        e->ID = id;
        e->X = copy.X, e->Y = copy.Y;
    });
}

bool TVudEventManager::EditAt(int x, int y, int graphicIndex)
{
    if (!inMap(x, y) || !OnEdit)
        return false;
    int id = FindAt(x, y);
    // Start positions have no editor, so a cell holding one opens nothing.
    if (id >= fdParty)
        return false;
    const bool isNew = id == fdNothing;
    if (isNew)
        id = LowestFreeID();
    // A 0 here means a new event was wanted but every ID is taken.
    if (!id)
        return false;
    TVudEventItem copy;
    if (const TVudEventItem* e = FMap->Events.Find(id)) {
        copy.Assign(*e);
    } else {
        copy.ID = id;
        copy.Name = GeneratedEventName(id);
        // A new event gets the generated name and, when it has a first page, the graphic index
        // passed in; Pages.At(0) can be null, so that page is checked first.
        if (TVudEventPageItem* page = copy.Pages.At(0))
            page->CharSetIndex = graphicIndex;
    }
    copy.X = x, copy.Y = y;
    // isNew tells the editor that the event is not on the map yet. Each apply runs Apply with the
    // fixed id, so the first apply creates the event and later ones edit it.
    OnEdit(copy, id, isNew, [this, id](const TVudEventItem& working) { Apply(id, working); });
    return true;
}

std::vector<std::uint8_t> TVudEventManager::EventBlock(const TVudEventItem& event)
{
    TWriter w;
    // Kind 0 marks an event block. StartBlock writes fdParty+slot in the same place, and PasteAt
    // tells the two apart by this first value.
    WriteBerInt(w, 0);
    event.SaveToStream(w);
    return withCount(w);
}

std::vector<std::uint8_t> TVudEventManager::StartBlock(int slot)
{
    TWriter w;
    WriteBerInt(w, std::uint32_t(fdParty + slot));
    return withCount(w);
}

bool TVudEventManager::CopyAt(int x, int y)
{
    const int what = FindAt(x, y);
    if (what == fdNothing)
        return false;
    // A copied start position keeps only its slot, not its cell; pasting places it on the target
    // cell.
    if (what >= fdParty)
        FClipboard.Set(CF_MAPEVENT, StartBlock(what - fdParty));
    else
        FClipboard.Set(CF_MAPEVENT, EventBlock(*FMap->Events.Find(what)));
    return true;
}

bool TVudEventManager::CutAt(int x, int y)
{
    // The removal runs only after the copy succeeded, and its undo step is named with the verb
    // "cortar".
    return CopyAt(x, y) && removeAt(x, y, "cortar");
}

bool TVudEventManager::CanPaste() const
{
    return FClipboard.Has(CF_MAPEVENT);
}

bool TVudEventManager::PasteAt(int x, int y)
{
    // Paste needs an empty cell inside the map and a free ID, even when the block holds a start
    // position.
    if (!inMap(x, y) || FindAt(x, y) != fdNothing || !FClipboard.Has(CF_MAPEVENT))
        return false;
    const int id = LowestFreeID();
    if (!id)
        return false;
    const std::vector<std::uint8_t> block = FClipboard.Get(CF_MAPEVENT);
    // The block must hold at least the 4-byte count and one byte of kind.
    if (block.size() < 5)
        return false;
    const std::uint32_t size = std::uint32_t(block[0]) | std::uint32_t(block[1]) << 8 |
                               std::uint32_t(block[2]) << 16 | std::uint32_t(block[3]) << 24;
    // A count larger than the bytes after it rejects the block. Bytes beyond the count are
    // ignored, because the reader sees only `size` bytes.
    if (size > block.size() - 4)
        return false;
    TReader data(block.data() + 4, size);
    TVudEventItem pasted;
    std::uint32_t kind = 0;
    try {
        kind = ReadBerInt(data);
        // A start-position block must hold nothing after its kind; pasting moves that slot to this
        // cell on the map that mapID() reports.
        if (kind >= std::uint32_t(fdParty) && kind <= std::uint32_t(fdAirship)) {
            if (!FMapTree || !data.AtEnd())
                return false;
            const int slot = int(kind) - fdParty;
            edit(StartStepText("pegar", slot),
                 [&] { FMapTree->StartPosition.Set(slot, mapID(), x, y); });
            return true;
        }
        if (kind != 0)
            return false;
        pasted.LoadFromStream(data);
        // Leftover bytes after the event mean a block that does not match, so nothing is pasted.
        if (!data.AtEnd())
            return false;
    } catch (const EVudError&) {
        return false;
    }
    // A generated name follows the new ID, so "EV0003" pasted as ID 8 becomes "EV0008"; a chosen
    // name is kept.
    if (IsGeneratedEventName(pasted.Name))
        pasted.Name = GeneratedEventName(id);
    pasted.X = x, pasted.Y = y;
    edit(EventStepText("pegar", pasted.Name), [&] {
        TVudEventItem* e = FMap->Events.Obtain(id);
        e->Assign(pasted);
        e->ID = id;
    });
    return true;
}

bool TVudEventManager::DeleteAt(int x, int y)
{
    return removeAt(x, y, "borrar");
}

bool TVudEventManager::removeAt(int x, int y, const char* verb)
{
    const int what = FindAt(x, y);
    if (what == fdNothing)
        return false;
    // Removing a start position sets its map ID and cell to 0, which FindAt treats as unset.
    if (what >= fdParty)
        edit(StartStepText(verb, what - fdParty),
             [&] { FMapTree->StartPosition.Set(what - fdParty, 0, 0, 0); });
    else
        edit(EventStepText(verb, FMap->Events.Find(what)->Name),
             [&] { FMap->Events.Delete(what); });
    return true;
}

bool TVudEventManager::SetPartyStartAt(int x, int y)
{
    if (!FMapTree || !inMap(x, y) || FindAt(x, y) != fdNothing)
        return false;
    // Slot 0 is the party. Any occupied cell is refused, including one holding a vehicle start.
    edit(StartStepText("fijar", 0), [&] { FMapTree->StartPosition.Set(0, mapID(), x, y); });
    return true;
}

bool TVudEventManager::SetVehicleStartAt(int x, int y)
{
    // The cell may already hold something here, and the picker's 1..3 is used directly as the slot
    // number.
    if (!FMapTree || !inMap(x, y) || !OnChooseVehicle)
        return false;
    const int vehicle = OnChooseVehicle();
    if (vehicle < 1 || vehicle > 3)
        return false;
    // CellX and CellY are set by hand here because FindAt is not called on this path.
    CellX = x, CellY = y;
    edit(StartStepText("fijar", vehicle),
         [&] { FMapTree->StartPosition.Set(vehicle, mapID(), x, y); });
    return true;
}

bool TVudEventManager::CreateTeleportAt(int x, int y)
{
    if (!inMap(x, y) || FindAt(x, y) != fdNothing || !OnTeleport)
        return false;
    const int id = LowestFreeID();
    if (!id)
        return false;
    TVudEventItem event;
    event.ID = id;
    event.Name = GeneratedEventName(id);
    event.X = x, event.Y = y;
    TVudEventScriptList lines;
    // A cancelled dialog or one that returns no line leaves the map untouched, since the event is
    // added only inside edit.
    if (!OnTeleport(event, id, lines) || lines.Count() < 1)
        return false;
    // The page with ID 1 is preferred, otherwise the first page.
    TVudEventPageItem* page = event.Pages.Find(1) ? event.Pages.Find(1) : event.Pages.At(0);
    if (!page)
        return false;
    TVudEventScriptLine teleport = *lines.Line(0);
    // The dialog's first line becomes a top-level line, framed by an erase-screen line before it
    // and a show-screen line after it and closed by scEnd.
    teleport.Indent = 0;
    page->Script.Clear();
    page->Script.Add(TVudEventScriptLine(ccEraseScreen, 0, "", {-1}));
    page->Script.Add(teleport);
    page->Script.Add(TVudEventScriptLine(ccShowScreen, 0, "", {-1}));
    page->Script.Add(TVudEventScriptLine(scEnd, 0));
    page->Trigger = 1;
    edit(EventStepText("crear", event.Name), [&] {
        TVudEventItem* e = FMap->Events.Obtain(id);
        e->Assign(event);
        e->ID = id;
    });
    return true;
}
