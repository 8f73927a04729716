#include "Interpreter.h"

#include "MainMenu.h"
#include "SaveMenu.h"

#include "CommandCodes.h"
#include "CommandTable.h"
#include "GameSession.h"

#include <cstdio>

namespace {
const TVudEventScriptLine kEndLine{ccEnd, 0};
} // namespace

void TInterpreter::Start(const TVudEventScriptList& script, std::shared_ptr<const void> keep,
                         TOrigin origin, bool byDecisionKey)
{
    Clear();
    FStack.push_back({&script, std::move(keep), origin, 0});
    FByDecisionKey = byDecisionKey;
}

TInterpreter::~TInterpreter()
{
    if (TScriptDebug* debug = FSession.Debug())
        debug->Ended(this);
}

void TInterpreter::Clear()
{
    if (!FStack.empty())
        if (TScriptDebug* debug = FSession.Debug())
            debug->Ended(this);
    FStack.clear();
    FWait = TWait::None;
    FWaitFrames = 0;
    FWindowLine = -1;
    FBattleLine = -1;
    FMenuLine = -1;
}

const TVudEventScriptLine& TInterpreter::line(int i) const
{
    const TVudEventScriptLine* l = FStack.back().Script->Line(i);
    return l ? *l : kEndLine;
}

int TInterpreter::count() const
{
    return FStack.back().Script->Count();
}

int TInterpreter::thisEvent() const
{
    for (auto it = FStack.rbegin(); it != FStack.rend(); ++it)
        if (it->Origin.EventID)
            return it->Origin.EventID;
    return 0;
}

bool TInterpreter::waiting()
{
    switch (FWait) {
    case TWait::None:
        return false;
    case TWait::Window:
        if (FSession.WindowOpen())
            return true;
        FWait = TWait::None;
        afterWindow();
        return false;
    case TWait::Frames:
        if (--FWaitFrames > 0)
            return true;
        break;
    case TWait::Routes:
        if (FSession.World().AnyEndingRouteRunning())
            return true;
        break;
    case TWait::Key: {
        const int code = FSession.KeyCode(FKeyAccepted, true);
        if (code == 0)
            return true;
        FSession.State().SetVariable(FKeyVariable, code);
        break;
    }
    case TWait::Teleport:
        if (FSession.TeleportPending())
            return true;
        break;
    case TWait::Battle:
        if (FSession.InBattle())
            return true;
        FWait = TWait::None;
        afterBattle();
        return false;
    case TWait::Menu:
        if (FSession.MenuOpen())
            return true;
        FWait = TWait::None;
        afterMenu();
        return false;
    }
    FWait = TWait::None;
    return false;
}

void TInterpreter::Update()
{
    FCommands = 0;
    // Changes made once this returns come from no line of this script.
    struct TLeave {
        TScriptDebug* Debug;
        ~TLeave()
        {
            if (Debug)
                Debug->Left();
        }
    } leave{FSession.Debug()};
    TScriptDebug* debug = leave.Debug;
    // What test play's debugger looks at per line, decided once: without breakpoints, a step
    // or a watch that stops, no line is named and nothing more is asked.
    const bool places = debug && debug->WantsPlaces();
    const bool check = places || (debug && debug->StopOnWatch && !debug->Watches.empty());
    if (debug)
        debug->Enter(this);
    while (!FStack.empty()) {
        if (waiting())
            return;
        TFrame& f = top();
        if (f.Pc >= count()) {
            FStack.pop_back();
            if (FStack.empty() && debug)
                debug->Ended(this);
            continue;
        }
        if (++FCommands > CommandsPerFrameLimit) {
            error("more than 100000 commands without a wait in one frame");
            return;
        }
        // A breakpoint or a step stops every script before its line, a watch after the line.
        if (check &&
            (debug->Stopped() || (places && debug->Reached(placeOf(f), this, int(FStack.size())))))
            return;
        const TVudEventScriptLine& l = line(f.Pc);
        ++f.Pc;
        if (!execute(l) || FStack.empty())
            return;
        if (FSession.TeleportPending() || FSession.GameOver() || FSession.ToTitle())
            return;
    }
}

void TInterpreter::error(const std::string& what)
{
    if (FStack.empty())
        return;
    const TFrame& f = top();
    char where[128];
    if (f.Origin.CommonID)
        std::snprintf(where, sizeof where, "map %d, common event %d, line %d", FSession.MapID(),
                      f.Origin.CommonID, f.Pc);
    else
        std::snprintf(where, sizeof where, "map %d, event %d, page %d, line %d", FSession.MapID(),
                      f.Origin.EventID, f.Origin.PageID, f.Pc);
    Clear();
    FSession.ScriptError(where, what);
}

void TInterpreter::skip(int code, bool unsupported)
{
    FSession.CountSkipped(code, unsupported);
}

bool TInterpreter::execute(const TVudEventScriptLine& l)
{
    switch (l.Code) {
    case ccEnd:
    case ccBlockEnd:
    case ccComment:
    case ccCommentMore:
    case ccMessageMore:
        return true;
    case ccBattle:
    case ccEnemyHp:
    case ccEnemyMp:
    case ccEnemyCondition:
    case ccEnemyAppears:
    case ccBattleBackdrop:
    case ccBattleAnimation:
    case ccBattleIf:
    case ccEndBattle:
        return battleCommand(l);
    case ccShop:
    case ccInn:
    case ccEnterName:
        return menuCommand(l);
    case ccBoard:
    case ccVehiclePlace:
    case ccVehicleGraphic:
    case ccSystemMusic:
    case ccSystemSound:
    case ccSystemGraphic:
    case ccTransition:
    case ccMovie:
        return systemCommand(l);
    case ccTeleportPlace:
        if (l.Param(0) == 0)
            FSession.State().AddTeleportPlace(
                {l.Param(1), l.Param(2), l.Param(3), l.Param(4) != 0 ? l.Param(5) : 0});
        else
            FSession.State().RemoveTeleportPlace(l.Param(1));
        return true;
    case ccEscapePlace:
        FSession.State().SetEscapePlace(
            {l.Param(0), l.Param(1), l.Param(2), l.Param(3) != 0 ? l.Param(4) : 0});
        return true;
    case ccCallSave:
        return waitForMenu(MakeSaveMenu(FSession));
    case ccCallMenu:
        return waitForMenu(MakeMainMenu(FSession));
    case ccTeleportAllowed:
        FSession.State().Permissions().Teleport = l.Param(0) != 0;
        return true;
    case ccEscapeAllowed:
        FSession.State().Permissions().Escape = l.Param(0) != 0;
        return true;
    case ccSaveAllowed:
        FSession.State().Permissions().Save = l.Param(0) != 0;
        return true;
    case ccMenuAllowed:
        FSession.State().Permissions().Menu = l.Param(0) != 0;
        return true;
    default:
        break;
    }
    const TCommandInfo* info = FindCommand(l.Code);
    if (!info) {
        skip(l.Code, false);
        return true;
    }
    // A label met by running into it ends the branch before it: on to the block's end.
    if (info->Kind == TLineKind::Label) {
        const TCommandInfo* owner = FindCommand(info->Owner);
        if (owner && owner->Block && l.Code != owner->Block->EndLabel) {
            const int end = findBlockEnd(top().Pc - 1, owner->Block->EndLabel);
            jumpAfter(end);
            return true;
        }
        if (l.Code == ccLoopEnd)
            return flowCommand(l);
        return true;
    }
    if (l.Code >= ccMessage && l.Code <= ccInputNumber)
        return messageCommand(l);
    if (l.Code >= ccSwitch && l.Code <= ccParty)
        return dataCommand(l);
    if (l.Code >= ccExperience && l.Code <= ccHeroFace)
        return heroCommand(l);
    if (l.Code >= ccTeleport && l.Code <= ccEventIDAt)
        return mapCommand(l);
    if (l.Code >= ccEraseScreen && l.Code <= ccKeyInput)
        return screenCommand(l);
    if (l.Code >= ccChipSet && l.Code <= ccReplaceTile)
        return mapCommand(l);
    return flowCommand(l);
}

int TInterpreter::findBlockEnd(int from, int endCode) const
{
    const int indent = line(from).Indent;
    for (int i = from + 1; i < count(); ++i) {
        const TVudEventScriptLine& l = line(i);
        if (l.Indent < indent)
            return i - 1;
        if (l.Indent == indent && l.Code == endCode)
            return i;
    }
    return count() - 1;
}

void TInterpreter::jumpToBranch(int header, int branchCode, int branch, int endCode)
{
    const int indent = line(header).Indent;
    const int end = findBlockEnd(header, endCode);
    for (int i = header + 1; i < end; ++i) {
        const TVudEventScriptLine& l = line(i);
        if (l.Indent == indent && l.Code == branchCode && l.Param(0) == branch) {
            jumpAfter(i);
            return;
        }
    }
    jumpAfter(end);
}
