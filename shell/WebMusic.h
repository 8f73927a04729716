#pragma once
// Music for the browser game: the browser has no MIDI synthesiser, so every MIDI piece is
// rendered at export time, with our sequencer and the desktop's soundfont, to Ogg Vorbis.

#include "GameBundle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The rendered piece's name beside the original: "Music/X.mid" -> "Music/X.mid.ogg". The run
// time asks for the original and plays this one.
std::string RenderedMusicName(const std::string& midiPath);

// One pass of the piece, from its start to its last event, as stereo Ogg Vorbis at 48 kHz; a piece
// with a loop marker carries the frame it loops back to as the comment "LOOPSTART=N". Throws
// std::exception (with the reason) when the file is no MIDI or the soundfont cannot be loaded.
std::vector<uint8_t> RenderMidiToOgg(const std::vector<uint8_t>& midi,
                                     const std::string& soundFont);

// How many pieces AddRenderedMusic will render.
int MidiMusicCount(const std::vector<TBundleFile>& bundle);

// Adds the rendering of every MIDI file in the bundle's Music folder, calling `rendered` after
// each. A piece that cannot be rendered is returned as "Music/X.mid (reason)"; the export goes on
// without it.
std::vector<std::string> AddRenderedMusic(std::vector<TBundleFile>& bundle,
                                          const std::string& soundFont,
                                          const std::function<void()>& rendered = {});
