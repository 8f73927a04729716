// The uninstaller's one question, as a message box in a window of its own.
#pragma once
#include <string>

// True for "Sí". Without a display, or when the window is closed, the answer is No.
bool AskOnScreen(const std::string& caption, const std::string& text);
