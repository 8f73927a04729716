#include "ScriptDebug.h"

#include <algorithm>

bool TScriptDebug::Reached(const TScriptPlace& place, const void* who, int depth)
{
    FCurrent = place;
    FCurrentWho = who;
    FCurrentDepth = depth;
    if (Stopped())
        return true;
    if (FPass && FPassWho == who && *FPass == place) {
        FPass.reset();
        return false;
    }
    if (FStepping && (FStepWho == nullptr || (FStepWho == who && (!FOver || depth <= FStepDepth)))) {
        stop(TReason::Step, place);
        return true;
    }
    if (std::find(Breakpoints.begin(), Breakpoints.end(), place) == Breakpoints.end())
        return false;
    stop(TReason::Break, place);
    return true;
}

void TScriptDebug::stop(TReason reason, const std::optional<TScriptPlace>& place)
{
    FReason = reason;
    FHit = place;
    FHitWho = FCurrentWho;
    FHitDepth = FCurrentDepth;
    FStepping = false;
    FPass.reset();
}

void TScriptDebug::Ended(const void* who)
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
    TWatchEntry e{frame, isSwitch, id, from, to, FCurrent ? ScriptPlaceText(*FCurrent) : ""};
    if (StopOnWatch && !Stopped()) {
        FWatchHit = e;
        stop(TReason::Watch, FCurrent);
    }
    FLog.push_back(std::move(e));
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
    const void* who = FReason != TReason::None ? FHitWho : nullptr;
    const int depth = FHitDepth;
    Continue();
    FStepping = true;
    FOver = over;
    FStepWho = who;
    FStepDepth = depth;
}
