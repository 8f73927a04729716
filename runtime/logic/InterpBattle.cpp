// Battles: starting one and taking its branch afterwards, and the commands of a troop's battle
// event pages (enemy HP, MP and conditions, a hidden enemy shown, the backdrop, an animation, the
// battle conditional branch, ending the battle). Outside a battle the battle-only commands do
// nothing.
#include "BattleFlow.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "Interpreter.h"
#include "LD_Animation.h"

#include <algorithm>

namespace {
// Parameter values: 1 in param 0 reads the troop ID from a variable, and 1 in param 2 takes the
// backdrop from the line's text.
constexpr int kTroopByVariable = 1, kBackdropFile = 1;
// Escape mode 2 means the battle command has result branches.
constexpr int kEscapeBranch = 2;

// The troop members a command names: one (0-based) or all (-1).
std::vector<TBattler*> members(TBattle& b, int which)
{
    // Enemies that are not Present are left out, and an index outside the troop gives an empty
    // list.
    std::vector<TBattler*> out;
    auto& enemies = b.Enemies();
    for (size_t i = 0; i < enemies.size(); ++i)
        if ((which < 0 || int(i) == which) && b.Present(enemies[i]))
            out.push_back(&enemies[i]);
    return out;
}
} // namespace

// Looks for the label only at the header's own indent, so labels in nested blocks are ignored.
// Without a match, execution goes on after the block's end.
void TInterpreter::jumpToLabel(int header, int labelCode, int endCode)
{
    const int indent = line(header).Indent;
    const int end = findBlockEnd(header, endCode);
    for (int i = header + 1; i < end; ++i)
        if (line(i).Indent == indent && line(i).Code == labelCode) {
            jumpAfter(i);
            return;
        }
    jumpAfter(end);
}

bool TInterpreter::startBattle(const TVudEventScriptLine& l)
{
    // While a battle is running, the command finishes without starting another.
    if (FSession.InBattle())
        return true;
    TBattleSetup setup;
    setup.TroopID =
        l.Param(0) == kTroopByVariable ? FSession.State().Variable(l.Param(1)) : l.Param(1);
    setup.Backdrop = l.Param(2) == kBackdropFile ? l.Text : FSession.BattleBackdrop();
    setup.EscapeMode = std::clamp<int32_t>(l.Param(3), 0, 2);
    setup.DefeatBranch = l.Param(4) == 1;
    setup.FirstStrike = l.Param(5) == 1;
    FSession.StartBattle(setup);
    // Pc has already moved past this command, so minus one is its index; afterBattle reads its
    // parameters there.
    FBattleLine = top().Pc - 1;
    FWait = TWait::Battle;
    return false;
}

void TInterpreter::afterBattle()
{
    // The saved header is cleared, and the result is taken before the early returns, so it is
    // consumed even when the event has ended.
    const int header = std::exchange(FBattleLine, -1);
    const TBattleResult result = FSession.TakeBattleResult();
    if (FStack.empty() || header < 0)
        return;
    const TVudEventScriptLine& h = line(header);
    // Branches exist only with escape mode 2 or a defeat branch; otherwise the script simply goes
    // on after the battle command.
    const bool branches = h.Param(3) == kEscapeBranch || h.Param(4) == 1;
    if (!branches)
        return;
    switch (result) {
    case TBattleResult::Victory:
        jumpToLabel(header, ccBattleWin, ccBattleEnd);
        break;
    case TBattleResult::Escape:
        jumpToLabel(header, ccBattleEscape, ccBattleEnd);
        break;
    case TBattleResult::Defeat:
        jumpToLabel(header, ccBattleDefeat, ccBattleEnd);
        break;
    default:
        // An aborted battle takes no branch.
        jumpAfter(findBlockEnd(header, ccBattleEnd));
        break;
    }
}

bool TInterpreter::battleCommand(const TVudEventScriptLine& l)
{
    if (l.Code == ccBattle)
        return startBattle(l);
    TBattleRun* run = FSession.Battle();
    if (!run) {
        // A battle branch outside a battle: its condition cannot hold.
        if (l.Code == ccBattleIf)
            jumpToLabel(top().Pc - 1, l.Param(5) ? ccBattleElse : ccBattleIfEnd, ccBattleIfEnd);
        return true;
    }
    TBattle& b = run->Fight();
    // 0 in param 1 adds, and any other value subtracts.
    const int sign = l.Param(1) == 0 ? 1 : -1;
    switch (l.Code) {
    case ccEnemyHp:
        for (TBattler* e : members(b, l.Param(0)))
            b.SetHp(*e, b.HpOf(*e) + sign * operand(l, l.Param(2), l.Param(3)),
                    sign > 0 || l.Param(4) != 0);
        b.CheckEnd();
        break;
    case ccEnemyMp:
        for (TBattler* e : members(b, l.Param(0)))
            b.SetMp(*e, b.MpOf(*e) + sign * operand(l, l.Param(2), l.Param(3)));
        break;
    case ccEnemyCondition:
        for (TBattler* e : members(b, l.Param(0))) {
            if (l.Param(1) == 0)
                b.AddCondition(*e, l.Param(2), true);
            else
                b.RemoveCondition(*e, l.Param(2), true);
        }
        break;
    case ccEnemyAppears:
        b.ShowEnemy(l.Param(0));
        break;
    case ccBattleBackdrop:
        run->SetBackdrop(l.Text);
        break;
    case ccBattleAnimation: {
        const TVudAnimationItem* a = FSession.DataBase().Animations().Find(l.Param(0));
        if (!a) {
            b.Log("TFPLAY: battle: animation " + std::to_string(l.Param(0)) +
                  " does not exist, skipped");
            break;
        }
        // The wait lasts the animation's frame count (at least 1) times AnimationTicks.
        const int frames = std::max(1, a->Frames.Count()) * TBattleRun::AnimationTicks;
        // A negative target gives an empty target list.
        b.Animate(a->ID, false, l.Param(1) < 0 ? std::vector<int>{} : std::vector<int>{l.Param(1)});
        if (l.Param(2) != 0) {
            FWait = TWait::Frames;
            FWaitFrames = frames;
            return false;
        }
        break;
    }
    case ccBattleIf: {
        bool holds = false;
        // Kinds 0 and 1 use the general condition, 2 asks whether that hero can act, and 3 whether
        // that enemy index can act. Any other kind is false.
        if (l.Param(0) <= 1) {
            holds = condition(l);
        } else if (l.Param(0) == 2) {
            for (const TBattler& h : b.Heroes())
                holds |= h.ID == l.Param(1) && b.CanAct(h);
        } else if (l.Param(0) == 3) {
            const auto& e = b.Enemies();
            holds =
                l.Param(1) >= 0 && l.Param(1) < int(e.size()) && b.CanAct(e[size_t(l.Param(1))]);
        }
        if (!holds)
            jumpToLabel(top().Pc - 1, l.Param(5) ? ccBattleElse : ccBattleIfEnd, ccBattleIfEnd);
        break;
    }
    case ccEndBattle:
        // Always ends the battle as a victory.
        b.End(TBattleResult::Victory, false);
        break;
    default:
        break;
    }
    return true;
}
