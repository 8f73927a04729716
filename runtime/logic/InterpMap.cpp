// Teleports and memorised places, event places and swaps, what lies on a cell, and changes to the
// map: tile set, panorama, encounter rate, tile swaps.
#include "CommandCodes.h"
#include "GameSession.h"
#include "Interpreter.h"

#include <algorithm>

// Only the teleport commands return false, since they leave the script waiting on the session's
// teleport.
bool TInterpreter::mapCommand(const TVudEventScriptLine& l)
{
    TGameState& s = FSession.State();
    TGameWorld& world = FSession.World();
    // Mode 0 takes x and y as a cell directly; any other mode treats them as variable numbers
    // holding the cell.
    auto cellOf = [&](int mode, int x, int y) {
        return mode == 0 ? TCellPos{x, y} : TCellPos{s.Variable(x), s.Variable(y)};
    };
    switch (l.Code) {
    case ccTeleport:
    case ccGoToMemorized: {
        // Going to a memorised place reads map, x and y from variables, which ccMemorizePlace can
        // fill.
        const bool vars = l.Code == ccGoToMemorized;
        const int map = vars ? s.Variable(l.Param(0)) : l.Param(0);
        const int x = vars ? s.Variable(l.Param(1)) : l.Param(1);
        const int y = vars ? s.Variable(l.Param(2)) : l.Param(2);
        FSession.RequestTeleport(map, x, y);
        FWait = TWait::Teleport;
        return false;
    }
    case ccMemorizePlace:
        // Stores the map ID and the hero's x and y in the variables numbered by Param(0) to
        // Param(2).
        s.SetVariable(l.Param(0), FSession.MapID());
        s.SetVariable(l.Param(1), world.Hero().X);
        s.SetVariable(l.Param(2), world.Hero().Y);
        return true;
    case ccEventPlace: {
        const int id = l.Param(0) == kEventThis ? thisEvent() : l.Param(0);
        TCellPos cell = cellOf(l.Param(1), l.Param(2), l.Param(3));
        // Events are placed by actor index. The hero moves only when Normalise accepts the cell,
        // and keeps its facing.
        if (id != kEventHero)
            world.PlaceActor(world.ActorIndex(id), cell);
        else if (world.Normalise(cell))
            world.PlaceHero(cell, world.Facing());
        return true;
    }
    case ccSwapEvents: {
        const int a = world.ActorIndex(l.Param(0) == kEventThis ? thisEvent() : l.Param(0));
        const int b = world.ActorIndex(l.Param(1) == kEventThis ? thisEvent() : l.Param(1));
        // Both events must exist (index 0 or more) and differ. Both cells are read before either
        // event moves, so each event takes the other's old cell.
        if (a >= 0 && b >= 0 && a != b) {
            const TCellPos ca = world.Actors()[size_t(a)].Cell, cb = world.Actors()[size_t(b)].Cell;
            world.PlaceActor(a, cb);
            world.PlaceActor(b, ca);
        }
        return true;
    }
    case ccTerrainID:
        s.SetVariable(l.Param(3), world.TerrainAt(cellOf(l.Param(0), l.Param(1), l.Param(2))));
        return true;
    case ccEventIDAt: {
        TCellPos cell = cellOf(l.Param(0), l.Param(1), l.Param(2));
        int found = 0;
        // Only actors with an active page count, and the first one on the cell wins. The stored
        // value is 0 when there is no such actor or the cell is rejected.
        if (world.Normalise(cell))
            for (const TActor& a : world.Actors())
                if (a.Page && a.Cell == cell) {
                    found = a.Event->ID;
                    break;
                }
        s.SetVariable(l.Param(3), found);
        return true;
    }
    case ccChipSet:
        FSession.SetChipSet(l.Param(0));
        return true;
    case ccPanorama:
        FSession.SetPanorama(l.Text, l.Params);
        return true;
    case ccEncounterRate:
        // The encounter rate is kept within 0 to 999.
        FSession.SetEncounterRate(std::clamp<int>(l.Param(0), 0, 999));
        return true;
    case ccReplaceTile:
        FSession.ReplaceTile(l.Param(0), l.Param(1), l.Param(2));
        return true;
    default:
        skip(l.Code, false);
        return true;
    }
}
