#include "ScriptDebug.h"

#include "Interpreter.h"

#include <algorithm>

bool TScriptDebug::Reached(const TScriptPlace& place, const TInterpreter* who, int depth)
{
    FCurrentWho = who;
    if (Stopped())
        return true;
    if (FPass && FPassWho == who && *FPass == place) {
        FPass.reset();
        return false;
    }
    if (FStepping &&
        (FStepWho == nullptr || (FStepWho == who && (!FOver || depth <= FStepDepth)))) {
        stop(TReason::Step, place, who, depth);
        return true;
    }
    if (std::find(Breakpoints.begin(), Breakpoints.end(), place) == Breakpoints.end())
        return false;
    stop(TReason::Break, place, who, depth);
    return true;
}

void TScriptDebug::stop(TReason reason, const std::optional<TScriptPlace>& place,
                        const TInterpreter* who, int depth)
{
    FReason = reason;
    FHit = place;
    FHitWho = who;
    FHitDepth = depth;
    FStepping = false;
    FPass.reset();
}

void TScriptDebug::ended(const TInterpreter* who)
{
    if (FStepping && FStepWho == who)
        FStepWho = nullptr;
    if (FPass && FPassWho == who)
        FPass.reset();
}

bool TScriptDebug::Watched(bool isSwitch, int id) const
{
    return std::any_of(Watches.begin(), Watches.end(),
                       [&](const TWatch& w) { return w.Switch == isSwitch && w.ID == id; });
}

void TScriptDebug::Changed(long frame, bool isSwitch, int id, int32_t from, int32_t to)
{
    if (Quiet || !Watched(isSwitch, id))
        return;
    // The line that made the change, asked of its script only now.
    const std::optional<TScriptPlace> line =
        FCurrentWho ? FCurrentWho->RunningPlace() : std::nullopt;
    TWatchEntry e{frame, isSwitch, id, from, to, line ? ScriptPlaceText(*line) : ""};
    // The link stops and tells; headless play keeps every change for its state file.
    if (!StopOnWatch) {
        FLog.push_back(std::move(e));
    } else if (!Stopped()) {
        FWatchHit = e;
        stop(TReason::Watch, line, FCurrentWho, FCurrentWho ? FCurrentWho->Depth() : 0);
    }
}

void TScriptDebug::Continue()
{
    // A script stopped before its line runs that line when it goes on.
    if (FReason == TReason::Break || FReason == TReason::Step) {
        FPass = FHit;
        FPassWho = FHitWho;
    }
    FReason = TReason::None;
    FHit.reset();
    FStepping = false;
}

void TScriptDebug::Step(bool over)
{
    // After a watch, the script whose line made the change.
    const TInterpreter* who = FReason != TReason::None ? FHitWho : nullptr;
    const int depth = FHitDepth;
    Continue();
    FStepping = true;
    FOver = over;
    FStepWho = who;
    FStepDepth = depth;
}
