// The uninstaller's one question, as a message box in a window of its own.
#pragma once
#include "Widgets.h"

#include <memory>
#include <string>

// The question's box, centred in a window of `width` x `height` with a margin around it.
struct TSweeperQuestion {
    std::unique_ptr<TDialog> Box;
    int Width = 0, Height = 0;
};
TSweeperQuestion MakeSweeperQuestion(const std::string& caption, const std::string& text,
                                     std::function<void(TMessageResult)> done);
// The window's background around the box.
inline constexpr TArgb kSweeperMargin = dialog_look::Edge;

// True for "Sí". Without a display, or when the window is closed, the answer is No.
bool AskOnScreen(const std::string& caption, const std::string& text);
