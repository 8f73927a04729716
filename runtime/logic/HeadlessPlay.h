// Automated play: key presses from an input file (or random ones from the seed) fed to a game
// session at 60 logic frames a second as fast as it goes, and the state it ends in as JSON.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSession.h"

class TDebugLink;

// One line of an input file: "FRAME KEY" or "FRAME KEY hold N".
struct TKeyPress {
    long Frame = 0;
    TGameKey Key = TGameKey::Decision;
    long Hold = 1; // frames it stays down
};

// Reads an input file's text; false with the line and reason in `error`. Blank lines and lines
// starting with '#' are skipped.
bool ParseKeyPresses(const std::string& text, std::vector<TKeyPress>& presses, std::string& error);

struct THeadlessRun {
    std::vector<TKeyPress> Presses;
    bool RandomInput = false;
    uint32_t Seed = 0;
    long FrameLimit = -1; // -1: the last press plus 600 frames (random input: 3600)
    // Test play's debugging link: while it holds the game paused, play waits on it.
    TDebugLink* Link = nullptr;
};

struct THeadlessResult {
    long Frames = 0;
    std::string Error; // a script error ended the run
};

// Plays until the last press plus 600 frames, the frame limit, game over, "end game" on the
// title, or a return to the title with no key left to press (with keys left, the title menu
// opens and play goes on).
THeadlessResult RunHeadless(TGameSession& session, const THeadlessRun& run);
// The state as JSON (UTF-8, keys in a fixed order), the same bytes for the same game.
std::string GameStateJson(const TGameSession& session, const THeadlessResult& result);
