// The boat, the ship and the airship: where they wait, boarding and leaving them, and the
// ground each may cross. The ridden one carries the party: its rules replace the tile set's.
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Ground.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

#include <algorithm>

namespace {
// Terrain without a ground record falls back to a default record, whose flags then decide; it is
// static so the returned reference stays valid.
const TVudGroundItem& groundOrDefault(const TVudDataBase& db, int terrain)
{
    static const TVudGroundItem plain;
    const TVudGroundItem* g = db.Grounds().Find(terrain);
    return g ? *g : plain;
}
} // namespace

void TGameSession::placeVehicles()
{
    if (!FTree)
        return;
    const TVudMapStartPosition& start = FTree->StartPosition;
    TVehicleState& vehicles = FState.Vehicles();
    for (int k = 0; k < kVehicleCount; ++k) {
        TGameVehicle& v = vehicles.List[size_t(k)];
        // Start position slots 1 to 3 hold boat, ship and airship; slot 0 is not read here.
        const int slot = k + 1;
        const TVudMapTreeItem* node = FTree->Find(start.MapID(slot));
        // A map ID that does not name a map node leaves the vehicle on map 0, that is nowhere.
        v.MapID = node && node->NodeType == ntMap ? start.MapID(slot) : 0;
        v.X = start.X(slot);
        v.Y = start.Y(slot);
    }
}

int TGameSession::VehicleAt(TCellPos cell) const
{
    const TVehicleState& vehicles = FState.Vehicles();
    for (int k = 0; k < kVehicleCount; ++k) {
        const TGameVehicle& v = vehicles.List[size_t(k)];
        // The ridden vehicle is skipped because it shares the hero's cell.
        if (k != vehicles.Boarded && v.MapID == FMapID && v.X == cell.X && v.Y == cell.Y)
            return k;
    }
    return kVehicleNone;
}

bool TGameSession::vehicleMayEnter(int kind, TCellPos cell) const
{
    const TVudGroundItem& g = groundOrDefault(FDb, FWorld->TerrainAt(cell));
    // The airship checks terrain only; boat and ship also need no blocking event and no other
    // vehicle there.
    if (kind == kVehicleAirship)
        return g.AirshipPass != 0;
    const bool ground = kind == kVehicleBoat ? g.BoatPass != 0 : g.ShipPass != 0;
    return ground && !FWorld->EventBlocks(cell.X, cell.Y) && VehicleAt(cell) == kVehicleNone;
}

void TGameSession::applyVehicleRule()
{
    const int k = Boarded();
    if (k == kVehicleNone) {
        FWorld->HeroStepRule = nullptr;
        return;
    }
    FWorld->HeroStepRule = [this, k](TCellPos to) { return vehicleMayEnter(k, to); };
    // The vehicle is moved to the hero's cell at once so its position matches the new rule.
    followParty();
}

void TGameSession::followParty()
{
    const int k = Boarded();
    if (k == kVehicleNone)
        return;
    TGameVehicle& v = FState.Vehicles().List[size_t(k)];
    v.MapID = FMapID;
    v.X = FWorld->Hero().X;
    v.Y = FWorld->Hero().Y;
    v.Facing = int(FWorld->Facing());
}

bool TGameSession::boardVehicle()
{
    TCellPos front;
    int k = FWorld->FacingCell(front) ? VehicleAt(front) : kVehicleNone;
    // The airship is boarded only from its own cell: when the vehicle in front is the airship, or
    // nothing is in front, the hero's cell is tried for the airship.
    if (k == kVehicleAirship || k == kVehicleNone)
        k = VehicleAt(FWorld->Hero()) == kVehicleAirship ? kVehicleAirship : kVehicleNone;
    if (k == kVehicleNone)
        return false;
    FState.Vehicles().Boarded = k;
    if (k != kVehicleAirship) {
        // A rule that allows any step lets the hero move onto the boat or ship cell, which walking
        // rules may refuse; if the step still fails the hero is placed there.
        FWorld->HeroStepRule = [](TCellPos) { return true; };
        if (!FWorld->TryStep(FWorld->Facing()))
            FWorld->PlaceHero(front, FWorld->Facing());
    }
    applyVehicleRule();
    // The current music is kept so leaving restores it.
    FMusicBeforeVehicle = FMusic;
    const TGameMusic& m = FState.System().Music[size_t(TSystemSettings::muBoat + k)];
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
    return true;
}

bool TGameSession::leaveVehicle()
{
    const int k = Boarded();
    const TCellPos here = FWorld->Hero();
    TCellPos to = here;
    if (k == kVehicleAirship) {
        // Down only on ground the terrain allows, that can be walked and where nothing stands.
        const bool eventThere =
            std::any_of(FWorld->Actors().begin(), FWorld->Actors().end(),
                        [&](const TActor& a) { return a.Page && a.Cell == here; });
        // Landing needs terrain that allows it, a cell with at least one passage flag, and no
        // actor with an active page standing there.
        if (!groundOrDefault(FDb, FWorld->TerrainAt(here)).AirshipLand ||
            FWorld->CellFlags(here.X, here.Y) == 0 || eventThere)
            return false;
    } else {
        // Ashore: the cell in front must take a walker from this side and not be water for it.
        const TDir d = FWorld->Facing();
        // The shore cell must be enterable from the side the hero comes from, free of blocking
        // events and vehicles, and not a cell this vehicle could itself sail into.
        if (!FWorld->FacingCell(to) || !(FWorld->CellFlags(to.X, to.Y) & DirFlag(Opposite(d))) ||
            FWorld->EventBlocks(to.X, to.Y) || VehicleAt(to) != kVehicleNone ||
            vehicleMayEnter(k, to))
            return false;
    }
    // Called before Boarded is cleared, because followParty does nothing without a ridden vehicle.
    followParty(); // the vehicle stays where it is now
    FState.Vehicles().Boarded = kVehicleNone;
    if (k != kVehicleAirship) {
        FWorld->HeroStepRule = [](TCellPos) { return true; };
        // Steps ashore under a rule that allows any step; applyVehicleRule then clears the rule
        // for walking.
        FWorld->TryStep(FWorld->Facing());
    }
    applyVehicleRule();
    const TMusic m = FMusicBeforeVehicle;
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
    return true;
}

bool TGameSession::BoardOrLeave()
{
    // Nothing happens without a world or while the hero is mid-step.
    if (!FWorld || FWorld->Moving())
        return false;
    return Boarded() == kVehicleNone ? boardVehicle() : leaveVehicle();
}

void TGameSession::PlaceVehicle(int kind, int mapID, int x, int y)
{
    // The ridden vehicle cannot be moved away from the party; a negative map ID becomes 0.
    if (kind < 0 || kind >= kVehicleCount || kind == Boarded())
        return;
    TGameVehicle& v = FState.Vehicles().List[size_t(kind)];
    v.MapID = std::max(0, mapID);
    v.X = x;
    v.Y = y;
}

void TGameSession::SetVehicleLook(int kind, const std::string& charSet, int index)
{
    if (kind < 0 || kind >= kVehicleCount)
        return;
    TGameVehicle& v = FState.Vehicles().List[size_t(kind)];
    v.CharSet = charSet;
    // The index is held to 0..7.
    v.CharIndex = std::clamp(index, 0, 7);
}
