/*
 * Builds the uninstaller's yes/no question as a message box sized to its own text, then opens a
 * window 40 pixels wider and taller than the box and runs the box there until a button is chosen.
 * MakeSweeperQuestion only lays the box out. AskOnScreen opens the window and waits.
 */
#include "SweeperQuestion.h"

#include <cstdio>

TSweeperQuestion MakeSweeperQuestion(const std::string& caption, const std::string& text,
                                     std::function<void(TMessageResult)> done)
{
    // Measured on a common screen first, then centred in a window with a margin around it.
    const TPRect measured =
        MakeMessageBox(caption, text, TMessageButtons::YesNo, 1024, 768, done)->Rect;
    TSweeperQuestion q;
    q.Width = measured.W + 40;
    q.Height = measured.H + 40;
    q.Box =
        MakeMessageBox(caption, text, TMessageButtons::YesNo, q.Width, q.Height, std::move(done));
    return q;
}

bool AskOnScreen(const std::string& caption, const std::string& text)
{
    TMessageResult answer = TMessageResult::None;
    // answer stays None until the box's callback fires, and that is what ends RunDialog. If the
    // window fails to open, the answer is No.
    TSweeperQuestion q = MakeSweeperQuestion(caption, text, [&](TMessageResult r) { answer = r; });
    TPlayerWindow window;
    std::string error;
    if (!window.Open(caption, q.Width, q.Height, false, false, error)) {
        std::fprintf(stderr, "sweeper: %s\n", error.c_str());
        return false;
    }
    const TCanvas background(q.Width, q.Height, kSweeperMargin);
    RunDialog(window, background, *q.Box, [&] { return answer != TMessageResult::None; });
    return answer == TMessageResult::Yes;
}
