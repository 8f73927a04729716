// Where a script line lies, as breakpoints name it.
#include "Battle.h"
#include "BattleFlow.h"
#include "GameSession.h"
#include "Interpreter.h"

TScriptPlace TInterpreter::placeOf(const TFrame& f) const
{
    TScriptPlace p;
    p.Line = f.Pc + 1;
    if (f.Origin.CommonID) {
        p.Kind = TScriptPlace::TKind::Common;
        p.CommonID = f.Origin.CommonID;
    } else if (f.Origin.EventID == 0 && f.Origin.PageID > 0 && FSession.Battle()) {
        // A troop's battle page: no event, a page, a battle under way.
        p.Kind = TScriptPlace::TKind::Troop;
        p.TroopID = FSession.Battle()->Fight().Setup().TroopID;
        p.PageID = f.Origin.PageID;
    } else {
        p.MapID = FSession.MapID();
        p.EventID = f.Origin.EventID;
        p.PageID = f.Origin.PageID;
    }
    return p;
}
