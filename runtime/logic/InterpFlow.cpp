// Conditional branches of every kind, labels and jumps, loops, stopping, erasing and calling
// events, and the two ends of the game.
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "Interpreter.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"

#include <algorithm>

namespace {
// Maps the comparison code stored in a script line to an operator: 0 equal, 1 at least, 2 at most,
// 3 greater, 4 less, 5 not equal. Any other code makes the comparison false.
bool compare(int64_t a, int64_t b, int how)
{
    switch (how) {
    case 0:
        return a == b;
    case 1:
        return a >= b;
    case 2:
        return a <= b;
    case 3:
        return a > b;
    case 4:
        return a < b;
    case 5:
        return a != b;
    default:
        return false;
    }
}
} // namespace

// Evaluates the test of a conditional-branch line. Param(0) picks what is tested, and each case
// reads the later params as its own operands.
bool TInterpreter::condition(const TVudEventScriptLine& l) const
{
    const TGameState& s = FSession.State();
    switch (l.Param(0)) {
    case 0:
        // Param(2) 0 asks for the switch to be on, any other value for it to be off. For example,
        // a switch that is off with Param(2) 1 gives false == false, so the test is true.
        return s.Switch(l.Param(1)) == (l.Param(2) == 0);
    case 1: {
        // Param(2) 0 compares with the constant in Param(3); otherwise Param(3) names a variable
        // whose value is compared. For example, Param(1)=5, Param(2)=1, Param(3)=7, Param(4)=3
        // tests whether variable 5 is greater than variable 7.
        const int64_t value = l.Param(2) == 0 ? l.Param(3) : s.Variable(l.Param(3));
        return compare(s.Variable(l.Param(1)), value, l.Param(4));
    }
    case 2:
        // Timer and money can only test "at least" (Param(2) 0, code 1) or "at most" (any other
        // Param(2), code 2).
        return compare(s.TimerSeconds(), l.Param(1), l.Param(2) == 0 ? 1 : 2);
    case 3:
        return compare(s.Money(), l.Param(1), l.Param(2) == 0 ? 1 : 2);
    case 4:
        // Param(2) 0 asks whether the party holds at least one of the item; any other value asks
        // whether it holds none.
        return (s.ItemCount(l.Param(1)) > 0) == (l.Param(2) == 0);
    case 5: {
        const TGameHero* h = s.Hero(l.Param(1));
        // A hero ID with no hero fails every hero test.
        if (!h)
            return false;
        switch (l.Param(2)) {
        case 0:
            return s.InParty(h->ID);
        case 1:
            return h->Name == l.Text;
        case 2:
            return h->Level >= l.Param(3);
        case 3:
            return h->Hp >= l.Param(3);
        case 4:
            return h->Skills.count(l.Param(3)) > 0;
        case 5:
            // An empty slot holds 0, so the extra check stops item 0 from matching an empty slot;
            // only a positive item ID worn in any slot counts.
            return std::count(h->Equipment.begin(), h->Equipment.end(), l.Param(3)) > 0 &&
                   l.Param(3) > 0;
        case 6:
            return h->Conditions.count(l.Param(3)) > 0;
        default:
            return false;
        }
    }
    case 6: {
        const int id = l.Param(1) == kEventThis ? thisEvent() : l.Param(1);
        // kEventThis is replaced by thisEvent() before value 3 of that event is compared with
        // Param(2).
        return FSession.EventValue(id, 3) == l.Param(2);
    }
    case 7:
        return FSession.Boarded() == l.Param(1);
    case 8:
        // Gives the flag that Resume sets from its byDecisionKey argument.
        return FByDecisionKey;
    default:
        return false; // the music's end comes with that feature
    }
}

// Pushes a frame for a common event or a map event page. It returns true even when nothing is
// found, so a missing common event or page is passed over without an error.
bool TInterpreter::callEvent(const TVudEventScriptLine& l)
{
    // Refuses the call once the stack holds more than CallDepthLimit frames, so an event that
    // keeps calling itself cannot grow the stack without end.
    if (int(FStack.size()) > CallDepthLimit) {
        error("call depth over 100");
        return false;
    }
    const TGameState& s = FSession.State();
    if (l.Param(0) == 0) {
        if (const TVudCommonEventItem* common = FSession.CommonEvent(l.Param(1)))
            FStack.push_back({&common->Script,
                              nullptr,
                              {top().Origin.EventID, top().Origin.PageID, common->ID},
                              0});
        return true;
    }
    // Param(0) 1 gives the event and page as constants; any other value names the variables that
    // hold them.
    int id = l.Param(0) == 1 ? l.Param(1) : s.Variable(l.Param(1));
    const int pageID = l.Param(0) == 1 ? l.Param(2) : s.Variable(l.Param(2));
    if (id == kEventThis)
        id = thisEvent();
    const TVudEventItem* event = FSession.Map().Events.Find(id);
    const TVudEventPageItem* page = event ? event->Pages.Find(pageID) : nullptr;
    // A map page frame carries FSession.MapKeep() beside its script pointer, as Resume also does
    // for pages; a common event frame carries none.
    if (page)
        FStack.push_back({&page->Script, FSession.MapKeep(), {id, pageID, 0}, 0});
    return true;
}

// Returns false only where the script ends (stop, game over, title) or a call is refused; every
// other flow line lets execution go on.
bool TInterpreter::flowCommand(const TVudEventScriptLine& l)
{
    // Pc has already moved past the running line, so at is this line's index.
    const int at = top().Pc - 1;
    switch (l.Code) {
    case ccIf: {
        if (condition(l))
            return true;
        // When the condition is false, the block is searched up to its ccIfEnd for an else line at
        // the same indent, so else lines of nested blocks are passed over. Without an else,
        // execution goes on after the end line.
        const int end = findBlockEnd(at, ccIfEnd);
        for (int i = at + 1; i < end; ++i)
            if (line(i).Indent == l.Indent && line(i).Code == ccElse) {
                jumpAfter(i);
                return true;
            }
        jumpAfter(end);
        return true;
    }
    case ccLabel:
        return true;
    case ccGoToLabel:
        // Labels are searched from the script's first line, so the first label with this number
        // wins. An unknown label leaves the next line to run.
        for (int i = 0; i < count(); ++i)
            if (line(i).Code == ccLabel && line(i).Param(0) == l.Param(0)) {
                jumpAfter(i);
                return true;
            }
        return true;
    case ccLoop:
        return true;
    case ccLoopEnd:
        // Walks back to the nearest loop header at the same indent and goes on after it, so the
        // body runs again.
        for (int i = at - 1; i >= 0; --i)
            if (line(i).Indent == l.Indent && line(i).Code == ccLoop) {
                jumpAfter(i);
                return true;
            }
        return true;
    case ccBreakLoop:
        // The first loop end below with a smaller indent than the break is the end of the
        // innermost loop enclosing it.
        for (int i = at + 1; i < count(); ++i)
            if (line(i).Code == ccLoopEnd && line(i).Indent < l.Indent) {
                jumpAfter(i);
                return true;
            }
        return true;
    case ccStopEvent:
        // Clears the interpreter and stops this step.
        Clear();
        return false;
    case ccEraseEvent:
        FSession.EraseEvent(thisEvent());
        return true;
    case ccCallEvent:
        return callEvent(l);
    case ccGameOver:
        FSession.SetGameOver();
        Clear();
        return false;
    case ccToTitle:
        FSession.SetToTitle();
        Clear();
        return false;
    default:
        skip(l.Code, false);
        return true;
    }
}
