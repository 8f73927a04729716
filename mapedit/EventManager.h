// What the map editor does to the event cell under its cursor, without widgets: find what stands
// on a cell, create, edit, copy, cut, paste and delete events, place the start positions, and
// build a ready-made teleport event. The dialogs it needs (the event editor, the teleport place,
// the vehicle choice) and the clipboard come in through the hooks below, so the rules can be
// driven and tested without a window.
#pragma once

#include "LD_Event.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TMapUndoHistory;
class TVudMap;
class TVudMapTree;

// The clipboard's private formats as plain byte blocks (the editor's is the system clipboard).
class TEventClipboard {
public:
    virtual ~TEventClipboard() = default;
    // The block of that format; empty when there is none.
    virtual std::vector<std::uint8_t> Get(int format) const = 0;
    virtual bool Has(int format) const = 0;
    virtual void Set(int format, const std::vector<std::uint8_t>& block) = 0;
};

// A clipboard held in memory (tests, and editors without a system clipboard).
class TMemoryEventClipboard : public TEventClipboard {
public:
    std::vector<std::uint8_t> Get(int format) const override
    {
        return format == FFormat ? FBlock : std::vector<std::uint8_t>{};
    }
    bool Has(int format) const override { return format == FFormat; }
    void Set(int format, const std::vector<std::uint8_t>& block) override
    {
        FFormat = format;
        FBlock = block;
    }

private:
    int FFormat = 0;
    std::vector<std::uint8_t> FBlock;
};

class TVudEventManager {
public:
    // Values of `Found` besides event IDs.
    enum : int { fdNothing = 0, fdParty = 60001, fdBoat, fdShip, fdAirship };

    TVudEventManager(TVudMapTree* mapTree, TVudMap* map, TEventClipboard& clipboard);

    // Edits become undo steps of this history when one is set.
    void SetHistory(TMapUndoHistory* history) { FHistory = history; }
    void SetMap(TVudMap* map);
    void SetMapTree(TVudMapTree* tree);
    TVudMap* Map() const { return FMap; }
    // The map's events or start positions were changed by someone else (a drag, an undo, a
    // reload): the cell index is built again on the next look-up.
    void MapChanged() { FIndexValid = false; }

    int CellX = 0, CellY = 0;
    int Found = fdNothing;

    // Sets Found for the cell and returns it.
    int FindAt(int x, int y);
    // "Héroes", "Bote", "Barco", "Aeronave", an event's name or "" (record text, Windows-1252).
    std::string GetNameAt(int x, int y);
    // Opens the event editor for the cell (a new event when it is empty); false when nothing
    // could be opened (no free ID, no editor hook).
    bool EditAt(int x, int y, int graphicIndex);
    bool CopyAt(int x, int y);
    bool CutAt(int x, int y);
    bool PasteAt(int x, int y);
    bool DeleteAt(int x, int y);
    bool SetPartyStartAt(int x, int y);
    bool SetVehicleStartAt(int x, int y);
    bool CreateTeleportAt(int x, int y);

    // The lowest unused event ID from 1 to 5000, 0 when all are taken.
    int LowestFreeID() const;
    // The apply step: the map's event `id` becomes `copy`, placed on its cell.
    void Apply(int id, const TVudEventItem& copy);
    // Whether the clipboard holds something PasteAt could use.
    bool CanPaste() const;

    // The 563 blocks: an event, or start position n alone.
    static std::vector<std::uint8_t> EventBlock(const TVudEventItem& event);
    static std::vector<std::uint8_t> StartBlock(int slot);

    // Called after every change the manager makes.
    std::function<void()> OnChange;
    // The event editor: edits `copy` (the working copy of event `id`), calling `apply` for each
    // "Aplicar" and "Aceptar". `isNew` enables applying at once.
    std::function<void(TVudEventItem& copy, int id, bool isNew,
                       const std::function<void(const TVudEventItem&)>& apply)>
        OnEdit;
    // The teleport dialog run for `event` (not yet on the map); fills `lines` with its line.
    std::function<bool(TVudEventItem& event, int id, TVudEventScriptList& lines)> OnTeleport;
    // The vehicle start position picker: 1 boat, 2 ship, 3 airship, 0 cancelled.
    std::function<int()> OnChooseVehicle;

private:
    void buildIndex();
    int eventAt(int x, int y);
    int mapID() const;
    bool inMap(int x, int y) const;
    // Runs `change` as one undo step (when there is a history), marks the map and tells the owner.
    void edit(const std::string& text, const std::function<void()>& change);
    // Deletes what stands on the cell as the step "<verb> evento '…'".
    bool removeAt(int x, int y, const char* verb);

    TVudMapTree* FMapTree;
    TVudMap* FMap;
    TEventClipboard& FClipboard;
    TMapUndoHistory* FHistory = nullptr;
    // The first event on each cell (0 none), rebuilt after changes.
    std::vector<std::uint16_t> FIndex;
    int FIndexW = 0, FIndexH = 0;
    bool FIndexValid = false;
};

// Whether a pasted event's name is a generated one ("EV" and a positive number in four
// characters, or empty) that follows its new ID.
bool IsGeneratedEventName(const std::string& name);
std::string GeneratedEventName(int id);

// The history's names of event steps: "borrar evento 'Alcalde'" (the name given in record
// text) and "fijar posición inicial del grupo" (slot 0 party, 1 boat, 2 ship, 3 airship).
std::string EventStepText(const std::string& verb, const std::string& cp1252Name);
std::string StartStepText(const std::string& verb, int slot);
