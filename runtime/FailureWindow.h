// Why the game cannot start, shown in a window of its own: a player who started the game from a
// shortcut, or an author testing it from the editor, has no terminal to read the error output.
#pragma once
#include <string>

// The program's test hooks (see main.cpp), which this window honours like the game's.
struct TWindowHooks {
    long ExitAfterMs = -1; // ends the window by itself after that long; -1: never
    long ShotAfterMs = 300;
    std::string Shot; // a PNG of the window is saved here once it has been shown that long
};

// The text of the message: the reason, then that the game ends.
std::string FailureWindowText(const std::string& reason);

// Shows the message box titled `title` on a window of its own until it is answered, the window
// is closed or the hook's time is up. False when no window could be opened.
bool ShowFailureWindow(const std::string& title, const std::string& reason,
                       const TWindowHooks& hooks);
