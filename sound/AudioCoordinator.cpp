/*
 * Routes the game's music and sound-effect calls to three players that one mixer reads from the
 * output thread. TAudioCoordinator owns the device and the MP3 player, made in the constructor,
 * plus the MIDI and wave players that OpenMidi and OpenWaveVoices create on demand. Each change
 * the mixer can see is made under FMixer.Lock(), and slow work such as file decoding is done
 * before taking it. The free functions at the end act on one process-wide instance, created by
 * OpenAudio or InstallAudio, and guarded turns a missing instance or any exception into false.
 */
#include "AudioCoordinator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "MP3Player.h"
#include "MidiPlay.h"
#include "MidiSynth.h"
#include "SoundError.h"
#include "WavePlayer.h"

namespace {

// Returns the first four bytes, or an empty string when the path is not a regular file, cannot be
// opened or is shorter than four bytes. PlayMusic compares the result with "MThd" and "RIFF".
std::string firstBytes(const std::string& file)
{
    // Opening a named pipe would wait for a writer.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    if (!in || !in.read(head, 4))
        return {};
    return std::string(head, 4);
}

// Compares the last four characters without regard to case: "Song.MP3" is true, and any name
// shorter than four characters is false.
bool hasMp3Extension(const std::string& file)
{
    if (file.size() < 4)
        return false;
    std::string ext = file.substr(file.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mp3";
}

// Function-local statics are created on first use, so the setting and the instance exist whenever
// any function here first needs them.
std::string& soundFontSetting()
{
    static std::string path;
    return path;
}

std::unique_ptr<TAudioControl>& instance()
{
    static std::unique_ptr<TAudioControl> audio;
    return audio;
}

// Runs f on the installed instance. It returns false without calling f when there is none, and
// false when f throws, which drops the exception's reason.
template <typename F> bool guarded(F&& f)
{
    TAudioControl* audio = instance().get();
    if (!audio)
        return false;
    try {
        f(*audio);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

std::string TAudioCoordinator::DefaultSoundFont()
{
    // An empty setting means the system soundfont path is used.
    return soundFontSetting().empty() ? SystemSoundFontPath() : soundFontSetting();
}

TAudioCoordinator::TAudioCoordinator(std::unique_ptr<TAudioDevice> device, std::string soundFont)
    : FDevice(std::move(device)), FSoundFont(std::move(soundFont))
{
    // The MP3 player always exists, so the music methods call FMp3 without a null check.
    FMp3 = std::make_unique<TMP3Player>();
    FMixer.SetMp3(FMp3.get());
}

TAudioCoordinator::~TAudioCoordinator()
{
    // The output thread stops before the players it reads go away.
    if (FDevice)
        FDevice->Close();
    if (FMidi)
        FMidi->Stop();
}

void TAudioCoordinator::OpenOutput()
{
    // With no device, every open fails with the no-output error; an open device is not opened
    // again.
    if (!FDevice)
        throw EAudioError(kNoSoundOutput);
    if (!FDevice->IsOpen())
        FDevice->Open(FMixer);
}

void TAudioCoordinator::OpenMidi()
{
    // A second call does nothing. The synth is built before the player because the player keeps a
    // reference to it. Both are built outside the lock, then installed together under it, so the
    // mixer never sees one without the other.
    if (FMidi)
        return;
    OpenOutput();
    auto synth = std::make_unique<TFluidSynthSink>(MixerRate, FSoundFont);
    auto midi = std::make_unique<TMidiPlayer>(*synth);
    std::lock_guard guard(FMixer.Lock());
    FSynth = std::move(synth);
    FMidi = std::move(midi);
    FMixer.SetMidi(FMidi.get(), FSynth.get());
}

void TAudioCoordinator::CloseMidi()
{
    // The mixer is cleared under the lock. The moved-out player and synth are destroyed only when
    // this function returns, after the lock is released.
    std::unique_ptr<TMidiPlayer> midi;
    std::unique_ptr<TFluidSynthSink> synth;
    {
        std::lock_guard guard(FMixer.Lock());
        FMixer.SetMidi(nullptr, nullptr);
        midi = std::move(FMidi);
        synth = std::move(FSynth);
    }
}

void TAudioCoordinator::OpenWaveVoices()
{
    OpenOutput();
    std::lock_guard guard(FMixer.Lock());
    // Repeated calls keep the existing wave player and only set its voice count again.
    if (!FWaves) {
        FWaves = std::make_unique<TWavePlayer>();
        FMixer.SetWaves(FWaves.get());
    }
    FWaves->SetVoiceCount(VoiceCount);
}

// The file's content picks the player. MIDI is used only after OpenMidi, and RIFF wave only after
// OpenWaveVoices; otherwise a ".mp3" name is tried. For example, a MIDI file with no MIDI player
// open falls through and throws unless its name ends in ".mp3".
void TAudioCoordinator::PlayMusic(const std::string& file)
{
    StopMusic();
    const std::string head = firstBytes(file);
    if (head == "MThd" && FMidi) {
        TMidiSong song;
        try {
            // The song is parsed outside the lock. If parsing fails, the player is given an empty
            // song before the exception is passed on.
            song = TMidiSong::FromFile(file);
        } catch (...) {
            std::lock_guard guard(FMixer.Lock());
            FMidi->Load(TMidiSong{});
            throw;
        }
        std::lock_guard guard(FMixer.Lock());
        FMidi->Load(std::move(song));
        FMidi->Play();
    } else if (head == "RIFF" && FWaves) {
        auto sound = std::make_shared<const TPcmSound>(LoadWaveFile(file));
        auto buffer = std::make_unique<TWaveBuffer>(file, std::move(sound));
        std::lock_guard guard(FMixer.Lock());
        FWaves->SetMusic(std::move(buffer));
        // Volume 100, tempo 100, balance 50, looping; sound effects pass false instead.
        FWaves->Music()->Play(100, 100, 50, true);
    } else if (hasMp3Extension(file)) {
        // Only the MP3 path opens the output itself, because its player exists from construction.
        OpenOutput();
        auto sound = std::make_shared<const TPcmSound>(LoadMp3File(file));
        std::lock_guard guard(FMixer.Lock());
        FMp3->Play(std::move(sound));
    } else {
        throw EAudioError("Error DirectShow (VFW_E_UNSUPPORTED_STREAM)");
    }
}

void TAudioCoordinator::StopMusic()
{
    std::lock_guard guard(FMixer.Lock());
    FMp3->Stop();
    if (FWaves)
        FWaves->StopMusic();
    if (FMidi)
        FMidi->Stop();
}

// now is read once, so the wave and MP3 fades start at the same mixer time.
void TAudioCoordinator::FadeInMusic(int ms)
{
    std::lock_guard guard(FMixer.Lock());
    const int64_t now = FMixer.Now();
    if (FMidi)
        FMidi->FadeIn(ms);
    if (FWaves && FWaves->Music())
        FWaves->Music()->FadeIn(now, ms);
    FMp3->FadeIn(now, ms);
}

void TAudioCoordinator::FadeOutMusic(int ms)
{
    std::lock_guard guard(FMixer.Lock());
    const int64_t now = FMixer.Now();
    if (FMidi)
        FMidi->FadeOut(ms);
    if (FWaves && FWaves->Music())
        FWaves->Music()->FadeOut(now, ms);
    FMp3->FadeOut(now, ms);
}

void TAudioCoordinator::SetMusicVolume(int volume)
{
    std::lock_guard guard(FMixer.Lock());
    if (FMidi)
        FMidi->SetVolume(volume);
    if (FWaves && FWaves->Music())
        FWaves->Music()->SetVolume(volume);
    FMp3->SetVolume(volume);
}

void TAudioCoordinator::SetMusicTempo(int tempo)
{
    std::lock_guard guard(FMixer.Lock());
    if (FMidi)
        FMidi->SetTempo(tempo);
    if (FWaves && FWaves->Music())
        FWaves->Music()->SetSpeed(tempo);
    FMp3->SetTempo(tempo);
}

void TAudioCoordinator::SetMusicBalance(int balance)
{
    std::lock_guard guard(FMixer.Lock());
    if (FMidi)
        FMidi->SetBalance(balance);
    if (FWaves && FWaves->Music())
        FWaves->Music()->SetPan(balance);
    FMp3->SetBalance(balance);
}

// Caller holds the mixer lock and FWaves exists. The order is: a voice already holding this file,
// so its sound need not be decoded again; then the first unreserved voice that is empty or silent;
// then the next unreserved voice after FNextVoice, taking its place. With 4 voices and FNextVoice
// 3, the voices tried are 0, 1, 2 and 3. It throws only when every voice is reserved.
int TAudioCoordinator::ChooseVoice(const std::string& file)
{
    for (int i = 0; i < VoiceCount; ++i)
        if (TWaveBuffer* v = FWaves->Voice(i); v && v->FileName() == file)
            return i;
    for (int i = 0; i < VoiceCount; ++i) {
        TWaveBuffer* v = FWaves->Voice(i);
        if (!FReserved[i] && (!v || !v->Playing()))
            return i;
    }
    for (int tries = 0; tries < VoiceCount; ++tries) {
        FNextVoice = (FNextVoice + 1) % VoiceCount;
        if (!FReserved[FNextVoice])
            return FNextVoice;
    }
    throw EAudioError("Error DirectSound (DSERR_ALLOCATED)");
}

void TAudioCoordinator::PlaySoundEffect(const std::string& file, int volume, int tempo, int balance)
{
    if (!FWaves)
        throw EAudioError(kNoSoundOutput);
    int voice;
    {
        std::lock_guard guard(FMixer.Lock());
        voice = ChooseVoice(file);
        TWaveBuffer* v = FWaves->Voice(voice);
        // The same file is already loaded in this voice, so it is restarted without reading the
        // disk.
        if (v && v->FileName() == file) {
            v->Play(volume, tempo, balance, false);
            return;
        }
    }
    // Decoding happens outside the lock so the output never waits for the disk.
    auto sound = std::make_shared<const TPcmSound>(LoadWaveFile(file));
    auto buffer = std::make_unique<TWaveBuffer>(file, std::move(sound));
    std::lock_guard guard(FMixer.Lock());
    // The voice picked earlier is filled only now, after the lock was released to decode.
    FWaves->SetVoice(voice, std::move(buffer));
    FWaves->Voice(voice)->Play(volume, tempo, balance, false);
}

void TAudioCoordinator::StopSoundEffects()
{
    std::lock_guard guard(FMixer.Lock());
    if (FWaves)
        FWaves->StopVoices();
}

void TAudioCoordinator::ReserveVoice(int voice, bool reserved)
{
    // Voice numbers outside 0 to VoiceCount - 1 are ignored.
    if (voice >= 0 && voice < VoiceCount)
        FReserved[voice] = reserved;
}

void SetMidiSoundFont(const std::string& path)
{
    // Stored for DefaultSoundFont to read; an empty path falls back to the system soundfont.
    soundFontSetting() = path;
}

bool OpenAudio()
{
    // Succeeds at once when an instance already exists, and returns false when the device or
    // coordinator cannot be created.
    if (instance())
        return true;
    try {
        instance() = std::make_unique<TAudioCoordinator>(CreateSystemAudioDevice());
        return true;
    } catch (...) {
        return false;
    }
}

bool CloseAudio()
{
    // Returns false when nothing was open; resetting destroys the coordinator, which runs its
    // shutdown order.
    if (!instance())
        return false;
    instance().reset();
    return true;
}

void InstallAudio(std::unique_ptr<TAudioControl> audio)
{
    // Replaces, and so destroys, any instance already installed.
    instance() = std::move(audio);
}

TAudioControl* Audio()
{
    return instance().get();
}

bool OpenMidi()
{
    return guarded([](TAudioControl& a) { a.OpenMidi(); });
}
bool CloseMidi()
{
    return guarded([](TAudioControl& a) { a.CloseMidi(); });
}
bool OpenWaveVoices()
{
    return guarded([](TAudioControl& a) { a.OpenWaveVoices(); });
}
bool PlayMusic(const std::string& file)
{
    return guarded([&](TAudioControl& a) { a.PlayMusic(file); });
}
bool StopMusic()
{
    return guarded([](TAudioControl& a) { a.StopMusic(); });
}
bool FadeInMusic(int ms)
{
    return guarded([=](TAudioControl& a) { a.FadeInMusic(ms); });
}
bool FadeOutMusic(int ms)
{
    return guarded([=](TAudioControl& a) { a.FadeOutMusic(ms); });
}
bool SetMusicVolume(int volume)
{
    return guarded([=](TAudioControl& a) { a.SetMusicVolume(volume); });
}
bool SetMusicTempo(int tempo)
{
    return guarded([=](TAudioControl& a) { a.SetMusicTempo(tempo); });
}
bool SetMusicBalance(int balance)
{
    return guarded([=](TAudioControl& a) { a.SetMusicBalance(balance); });
}
bool PlaySoundEffect(const std::string& file, int volume, int tempo, int balance)
{
    return guarded([&](TAudioControl& a) { a.PlaySoundEffect(file, volume, tempo, balance); });
}
bool StopSoundEffects()
{
    return guarded([](TAudioControl& a) { a.StopSoundEffects(); });
}
