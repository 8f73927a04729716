#include "SweeperQuestion.h"

#include "Widgets.h"

#include <cstdio>

bool AskOnScreen(const std::string& caption, const std::string& text)
{
    TMessageResult answer = TMessageResult::None;
    auto done = [&](TMessageResult r) { answer = r; };
    // Measured on a common screen first, then centred in a window with a margin around it.
    const TPRect box0 = MakeMessageBox(caption, text, TMessageButtons::YesNo, 1024, 768, done)->Rect;
    const int width = box0.W + 40, height = box0.H + 40;
    std::unique_ptr<TDialog> box = MakeMessageBox(caption, text, TMessageButtons::YesNo, width, height, done);
    TPlayerWindow window;
    std::string error;
    if (!window.Open(caption, width, height, false, false, error)) {
        std::fprintf(stderr, "sweeper: %s\n", error.c_str());
        return false;
    }
    const TCanvas background(width, height, dialog_look::Edge);
    RunDialog(window, background, *box, [&] { return answer != TMessageResult::None; });
    return answer == TMessageResult::Yes;
}
