// Key presses written in the automated play's input format ("FRAME KEY [hold N]"), sent to a
// windowed game as key events at their logic frames. A test hook (TFPLAY_KEYS): it lets a game on
// a real display be walked from a script, pictures and sound included.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HeadlessPlay.h"
#include "PlayerWindow.h"

// The largest input file read: hundreds of thousands of presses.
inline constexpr std::uint64_t kMaxKeyFileSize = std::uint64_t(8) << 20;

// Reads and parses an input file (automated play's --input, or TFPLAY_KEYS). False with `error`
// naming the file when it is not a regular file of at most kMaxKeyFileSize bytes or a line is
// not understood.
bool ReadKeyPressFile(const std::string& file, std::vector<TKeyPress>& presses, std::string& error);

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
