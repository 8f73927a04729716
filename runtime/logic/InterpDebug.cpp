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

std::optional<TScriptPlace> TInterpreter::Place() const
{
    if (FStack.empty())
        return std::nullopt;
    TScriptPlace p = placeOf(FStack.back());
    // A script waiting (a message, a wait, a battle) stands on the line that waits.
    if (FWait != TWait::None && p.Line > 1)
        --p.Line;
    return p;
}

std::vector<TGameSession::TRunningScript> TGameSession::RunningScripts() const
{
    std::vector<TRunningScript> out;
    if (const auto p = FMain.Place())
        out.push_back({"main", *p});
    for (const TParallel& r : FParallels)
        if (const auto p = r.Run ? r.Run->Place() : std::nullopt)
            out.push_back({r.CommonID ? "common:" + std::to_string(r.CommonID)
                                      : "parallel:" + std::to_string(FMapID) + ":" +
                                            std::to_string(r.EventID),
                           *p});
    if (FBattle)
        if (const auto p = FBattle->Events().Place())
            out.push_back({"battle", *p});
    return out;
}

std::optional<TScriptPlace> TInterpreter::RunningPlace() const
{
    if (FStack.empty())
        return std::nullopt;
    // The program counter has gone past the line that runs.
    TScriptPlace p = placeOf(FStack.back());
    if (p.Line > 1)
        --p.Line;
    return p;
}
