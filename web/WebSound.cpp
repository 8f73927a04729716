// The browser build plays no sound yet: every sound call is answered "not played", as when the
// desktop run time finds no audio device.
#include "AudioCoordinator.h"

void SetMidiSoundFont(const std::string&) {}
bool OpenAudio() { return false; }
bool CloseAudio() { return false; }
void InstallAudio(std::unique_ptr<TAudioControl>) {}
TAudioControl* Audio() { return nullptr; }
bool OpenMidi() { return false; }
bool CloseMidi() { return false; }
bool OpenWaveVoices() { return false; }
bool PlayMusic(const std::string&) { return false; }
bool StopMusic() { return false; }
bool FadeInMusic(int) { return false; }
bool FadeOutMusic(int) { return false; }
bool SetMusicVolume(int) { return false; }
bool SetMusicTempo(int) { return false; }
bool SetMusicBalance(int) { return false; }
bool PlaySoundEffect(const std::string&, int, int, int) { return false; }
bool StopSoundEffects() { return false; }
