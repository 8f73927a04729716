// Switches, variables with every operand outside battle, the timer, money, items and the party.
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "Interpreter.h"

#include <algorithm>

namespace {
// The IDs a switch or variable command works on: one, a range, or the one a variable names.
std::pair<int, int> targetRange(const TVudEventScriptLine& l, const TGameState& state)
{
    // Mode 0 is a single ID, mode 1 is the range param 1..param 2, and mode 2 takes the ID from a
    // variable. A reversed range is swapped and then clamped to 1..kStateIDLimit, so 10..5 becomes
    // 5..10 and 0..3 becomes 1..3.
    int first = l.Param(1), last = l.Param(1);
    if (l.Param(0) == 1)
        last = l.Param(2);
    else if (l.Param(0) == 2)
        first = last = state.Variable(l.Param(1));
    if (first > last)
        std::swap(first, last);
    return {std::max(first, 1), std::min(last, kStateIDLimit)};
}
} // namespace

int64_t TInterpreter::operand(const TVudEventScriptLine&, int mode, int value) const
{
    // Mode 0 is the literal value; any other mode reads the variable with that ID.
    return mode == 0 ? value : FSession.State().Variable(value);
}

int64_t TInterpreter::variableOperand(const TVudEventScriptLine& l)
{
    TGameState& s = FSession.State();
    // Param 4 picks the operand's source, and params 5 and 6 are its arguments.
    const int v = l.Param(5), w = l.Param(6);
    switch (l.Param(4)) {
    case 0:
        return v;
    case 1:
        return s.Variable(v);
    case 2:
        // Reads the variable whose ID is held in variable v.
        return s.Variable(s.Variable(v));
    case 3:
        return s.Random(v, w);
    case 4:
        // w 0 counts the items held; any other w counts the ones equipped.
        return w == 0 ? s.ItemCount(v) : s.EquippedCount(v);
    case 5: {
        const TGameHero* h = s.Hero(v);
        if (!h)
            return 0;
        switch (w) {
        case 0:
            return h->Level;
        case 1:
            return h->Exp;
        case 2:
            return h->Hp;
        case 3:
            return h->Mp;
        default:
            // w from 4 to 9 reads stat index w - 4, and w from 10 to 14 reads equipment slot w -
            // 10.
            if (w >= 4 && w <= 9)
                return s.Stat(*h, w - 4);
            if (w >= 10 && w <= 14)
                return h->Equipment[size_t(w - 10)];
            return 0;
        }
    }
    case 6:
        // kEventThis stands for the event that is running.
        return FSession.EventValue(v == kEventThis ? thisEvent() : v, w);
    case 7:
        switch (v) {
        case 0:
            return s.Money();
        case 1:
            return s.TimerSeconds();
        case 2:
            return int64_t(s.Party().size());
        default:
            return 0; // saves, battles and the music position come with those features
        }
    default:
        return 0; // enemies exist only in battle
    }
}

bool TInterpreter::dataCommand(const TVudEventScriptLine& l)
{
    TGameState& s = FSession.State();
    switch (l.Code) {
    case ccSwitch: {
        const auto [first, last] = targetRange(l, s);
        for (int id = first; id <= last; ++id)
            s.SetSwitch(id, l.Param(3) == 0 ? true : l.Param(3) == 1 ? false : !s.Switch(id));
        return true;
    }
    case ccVariable: {
        const auto [first, last] = targetRange(l, s);
        for (int id = first; id <= last; ++id) {
            // The operand is evaluated again for each ID, so a random operand draws anew for each
            // variable in a range, and a variable operand sees earlier updates.
            const int64_t x = s.Variable(id), y = variableOperand(l);
            switch (l.Param(3)) {
            case 0:
                s.SetVariable(id, y);
                break;
            case 1:
                s.SetVariable(id, x + y);
                break;
            case 2:
                s.SetVariable(id, x - y);
                break;
            case 3:
                s.SetVariable(id, x * y);
                break;
            // Dividing by 0 leaves the variable as it is.
            case 4:
                if (y != 0)
                    s.SetVariable(id, x / y);
                break;
            case 5:
                if (y != 0)
                    s.SetVariable(id, x % y);
                break;
            default:
                break;
            }
        }
        return true;
    }
    case ccTimer:
        if (l.Param(0) == 0) {
            // Clamped to 0..5999 seconds.
            s.SetTimer(int(std::clamp<int64_t>(operand(l, l.Param(1), l.Param(2)), 0, 5999)));
            FSession.Screen().TimerShown = l.Param(3) != 0;
        } else {
            // Any other kind calls StartTimer, with true only for kind 1.
            s.StartTimer(l.Param(0) == 1);
        }
        return true;
    case ccMoney: {
        const int64_t amount = operand(l, l.Param(1), l.Param(2));
        // Param 0 of 0 adds the amount, and any other value subtracts it.
        s.SetMoney(s.Money() + (l.Param(0) == 0 ? amount : -amount));
        return true;
    }
    case ccItems: {
        const int item = int(operand(l, l.Param(1), l.Param(2)));
        const int64_t count = operand(l, l.Param(3), l.Param(4));
        // Param 0 of 0 adds the count; otherwise it is subtracted from the count held.
        s.SetItemCount(item, s.ItemCount(item) + (l.Param(0) == 0 ? count : -count));
        return true;
    }
    case ccParty: {
        const int hero = int(operand(l, l.Param(1), l.Param(2)));
        if (l.Param(0) == 0)
            s.AddToParty(hero);
        else
            s.RemoveFromParty(hero);
        return true;
    }
    default:
        return true;
    }
}
