// Key presses written in the automated play's input format ("FRAME KEY [hold N]"), sent to a
// windowed game as key events at their logic frames. A test hook (TFPLAY_KEYS): it lets a game on
// a real display be walked from a script, pictures and sound included.
#pragma once
#include <vector>

#include "HeadlessPlay.h"
#include "PlayerWindow.h"

// The key of the keyboard that gives this game key.
TKey KeyboardKeyOf(TGameKey key);

class TKeyScript {
public:
    explicit TKeyScript(std::vector<TKeyPress> presses);
    // The events due before the logic frame `frame` (counted from 0): releases first, so a key
    // pressed again the frame it is let go goes down anew.
    std::vector<TInputEvent> At(long frame) const;

private:
    std::vector<TKeyPress> FPresses;
};
