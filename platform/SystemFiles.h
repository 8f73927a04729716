// Files the system provides rather than we: where this system keeps them. Without Qt, so the
// sound engine and the player side can ask too.
#pragma once
#include <string>

// The General MIDI soundfont music plays through (the system's "timgm6mb-soundfont").
std::string SystemSoundFontPath();
