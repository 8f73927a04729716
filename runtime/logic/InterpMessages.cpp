// Messages with their continuation lines, the window's options and face, choices and number input.
#include "CommandCodes.h"
#include "GameSession.h"
#include "Interpreter.h"

#include <algorithm>
#include <utility>

namespace {
// A message window holds four lines, so choices or a number prompt join a message only if they fit
// beside it.
constexpr int kWindowLines = 4;
constexpr int kCancelOwnBranch = 5, kCancelBranch = 4;

// Splits choice text at '/' into at most four entries; anything after the fourth part is dropped,
// and text without a slash gives one choice. For example, "Yes/No" gives "Yes" and "No".
std::vector<std::string> splitChoices(const std::string& text)
{
    std::vector<std::string> choices;
    size_t start = 0;
    while (choices.size() < 4) {
        const size_t slash = text.find('/', start);
        choices.push_back(
            text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return choices;
}
} // namespace

bool TInterpreter::messageCommand(const TVudEventScriptLine& l)
{
    TMessageLook& look = FSession.MessageLook();
    switch (l.Code) {
    case ccMessage: {
        TMessageWindow w;
        w.Lines.push_back(l.Text);
        int next = top().Pc;
        // Continuation lines right after the message go into the same window, and Pc moves past
        // them.
        for (; line(next).Code == ccMessageMore; ++next)
            w.Lines.push_back(line(next).Text);
        top().Pc = next;
        // Choices or a number right after a short message share its window.
        const TVudEventScriptLine& after = line(next);
        // For example, one message line with three choices fits (1 + 3 = 4). Two lines with three
        // choices (5) open alone, and the choices then run as their own window.
        if (after.Code == ccChoices &&
            int(w.Lines.size() + splitChoices(after.Text).size()) <= kWindowLines) {
            w.Choices = splitChoices(after.Text);
            w.CancelType = after.Param(0);
            // FWindowLine remembers the choice or number line so afterWindow can act on it once
            // the window closes.
            FWindowLine = next;
            top().Pc = next + 1;
        } else if (after.Code == ccInputNumber && int(w.Lines.size()) < kWindowLines) {
            // The number of digits is kept within 1 to 6.
            w.Digits = std::clamp<int>(after.Param(0), 1, 6);
            FWindowLine = next;
            top().Pc = next + 1;
        }
        FSession.OpenWindow(std::move(w));
        FWait = TWait::Window;
        return false;
    }
    case ccMessageOptions:
        look.Window = l.Param(0);
        look.Position = std::clamp<int>(l.Param(1), 0, 2);
        look.EventsMove = l.Param(3) != 0;
        return true;
    case ccFace:
        look.Face = l.Text;
        look.FaceIndex = l.Param(0);
        // Only the value 1 turns each option on; any other value leaves it off.
        look.FaceRight = l.Param(1) == 1;
        look.FaceMirrored = l.Param(2) == 1;
        return true;
    case ccChoices: {
        TMessageWindow w;
        w.Choices = splitChoices(l.Text);
        w.CancelType = l.Param(0);
        FWindowLine = top().Pc - 1;
        FSession.OpenWindow(std::move(w));
        FWait = TWait::Window;
        return false;
    }
    case ccInputNumber: {
        TMessageWindow w;
        w.Digits = std::clamp<int>(l.Param(0), 1, 6);
        FWindowLine = top().Pc - 1;
        FSession.OpenWindow(std::move(w));
        FWait = TWait::Window;
        return false;
    }
    default:
        return true;
    }
}

// The window closed: a choice leads into its branch, a number goes into its variable.
void TInterpreter::afterWindow()
{
    // The remembered line is reset before use, so a second call does nothing.
    const int at = std::exchange(FWindowLine, -1);
    const int result = FSession.TakeWindowResult();
    if (at < 0 || FStack.empty())
        return;
    const TVudEventScriptLine& l = line(at);
    if (l.Code == ccInputNumber) {
        // The number entered goes into variable Param(1).
        FSession.State().SetVariable(l.Param(1), result);
        return;
    }
    if (l.Code == ccChoices) {
        const int branch =
            result == kCancelBranch && l.Param(0) == kCancelOwnBranch ? kCancelBranch : result;
        jumpToBranch(at, ccChoiceBranch, branch, ccChoicesEnd);
    }
}
