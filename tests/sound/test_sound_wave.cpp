// Wave decoding, the volume/pan/frequency laws and the mixer's output levels.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "MP3Player.h"
#include "MidiPlay.h"
#include "MidiSynth.h"
#include "SoundError.h"
#include "SoundMixer.h"
#include "SoundTestFiles.h"
#include "WavePlayer.h"

namespace {

// Root mean square of one channel of interleaved stereo, starting at frame `from`. The index
// starts at from*2+channel and steps by 2, so channel 0 reads left and channel 1 reads right. With
// no samples in range it returns 0, so an empty buffer reads as silence.
double rms(const std::vector<float>& stereo, int channel, size_t from = 0)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * 2 + channel; i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / n) : 0;
}

// Frames are cast to size_t before doubling, so the buffer holds frames*2 floats, one left and one
// right per frame.
std::vector<float> render(TSoundMixer& mixer, int frames)
{
    std::vector<float> out(size_t(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// Appends the low n bytes of v, least significant first. For example, putLE(b, 16000, 4) appends
// 0x80, 0x3E, 0, 0.
void putLE(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A hand-made PCM wave: 8 mono 16-bit samples, with chunks placed as the test wants.
Bytes handWave(uint32_t riffSize, bool oddChunkFirst, uint32_t dataSize, uint16_t tag = 1)
{
    // riffSize and dataSize are written as given, never checked against the real length, so cases
    // can lie about them. The true RIFF size is 52 (36+16). The 12-byte odd chunk makes it 64
    // (48+16).
    Bytes b{'R', 'I', 'F', 'F'};
    putLE(b, riffSize, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    if (oddChunkFirst) {
        b.insert(b.end(), {'L', 'I', 'S', 'T'});
        // The chunk claims 3 bytes, but RIFF pads chunks to even length, so a reader must skip the
        // fourth byte to find fmt.
        putLE(b, 3, 4);
        b.insert(b.end(), {1, 2, 3, 0}); // three bytes and the pad byte
    }
    b.insert(b.end(), {'f', 'm', 't', ' '});
    // The fmt body is 16 bytes: the tag, 1 channel, 8000 frames/s, 16000 bytes/s (8000×2), a
    // 2-byte block and 16 bits.
    putLE(b, 16, 4);
    putLE(b, tag, 2);
    putLE(b, 1, 2);
    putLE(b, 8000, 4);
    putLE(b, 16000, 4);
    putLE(b, 2, 2);
    putLE(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLE(b, dataSize, 4);
    // Sample k holds 1000*(k+1), from 1000 up to 8000, so the first and last decoded samples show
    // where decoding started and stopped.
    for (int i = 0; i < 8; ++i)
        putLE(b, uint32_t(int16_t(1000 * (i + 1))), 2);
    return b;
}

} // namespace

TEST(SoundWave, DirectSoundLaws)
{
    // Volume and speed-style second factor fold into hundredths of a dB. 50 of 100 gives -1750,
    // either way round, and 0 on either side gives the floor of -10000.
    EXPECT_EQ(DirectSoundVolume(50, 100), -1750);
    EXPECT_EQ(DirectSoundVolume(0, 100), -10000);
    EXPECT_EQ(DirectSoundVolume(100, 100), 0);
    EXPECT_EQ(DirectSoundVolume(100, 50), -1750);
    EXPECT_EQ(DirectSoundVolume(100, 0), -10000);
    // Pan runs linearly from -3000 at 0, through 0 at 50, to +3000 at 100.
    EXPECT_EQ(DirectSoundPan(0), -3000);
    EXPECT_EQ(DirectSoundPan(50), 0);
    EXPECT_EQ(DirectSoundPan(100), 3000);
    // The rate scales by percent and is clamped into 100..100000. 44100 at 1000% would be 441000
    // and 8000 at 1% would be 80; both are clamped.
    EXPECT_EQ(DirectSoundFrequency(22050, 100), 22050);
    EXPECT_EQ(DirectSoundFrequency(44100, 1000), 100000);
    EXPECT_EQ(DirectSoundFrequency(8000, 1), 100);
    // The gain is 10^(-1750/2000) ≈ 0.13335, while -10000 is taken as exact silence.
    EXPECT_NEAR(GainOfHundredthsDb(-1750), 0.13335, 1e-4);
    EXPECT_EQ(GainOfHundredthsDb(-10000), 0.0f);
}

TEST(SoundWave, VolumeAndPanMeasureAsTheLawSays)
{
    const auto dir = TestFolder("wave_levels");
    WriteSineWave(dir / "a.wav", 48000, 1, 48000, 0.5, 441, SF_FORMAT_PCM_16);
    auto sound = std::make_shared<const TPcmSound>(LoadWaveFile((dir / "a.wav").string()));
    ASSERT_EQ(sound->Frames(), 48000u);
    // The RMS of a sine of peak 0.5 is 0.5/√2 ≈ 0.354; each case scales this by its gains.
    const double full = 0.5 / std::sqrt(2.0);

    struct Case {
        int Volume, Pan;
        double Left, Right; // expected gains
    };
    // Pan 0 keeps the left whole and cuts the right by 3000 hundredths, or 30 dB, giving 10^(-1.5)
    // ≈ 0.031623. Pan 100 mirrors that.
    const Case cases[] = {
        {100, 50, 1.0, 1.0},       {50, 50, 0.13335, 0.13335},
        {0, 50, 0.0, 0.0},         {100, 0, 1.0, 0.031623}, // -30 dB on the right
        {100, 100, 0.031623, 1.0},                          // -30 dB on the left
    };
    // Each case builds its own player and mixer, so no voice or mixer state carries over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.Volume << " pan " << c.Pan);
        TWavePlayer player;
        player.SetVoiceCount(16);
        player.SetVoice(0, std::make_unique<TWaveBuffer>("a.wav", sound));
        player.Voice(0)->Play(c.Volume, 100, c.Pan, false);
        TSoundMixer mixer;
        mixer.SetWaves(&player);
        const auto out = render(mixer, 24000);
        EXPECT_NEAR(rms(out, 0), full * c.Left, 0.002);
        EXPECT_NEAR(rms(out, 1), full * c.Right, 0.002);
    }
}

TEST(SoundWave, SpeedFadeAndOverlappingCopies)
{
    auto sound = std::make_shared<TPcmSound>();
    sound->SampleRate = 48000;
    sound->Samples = SineSamples(48000, 1, 4800, 0.5, 1000);
    TWavePlayer player;
    player.SetVoiceCount(16);
    player.SetVoice(3, std::make_unique<TWaveBuffer>("s", sound));
    TWaveBuffer& voice = *player.Voice(3);
    TSoundMixer mixer;
    mixer.SetWaves(&player);

    // Twice the speed: 4800 frames are done after 2400 frames of output.
    voice.Play(100, 200, 50, false);
    // 2410 frames is 10 more than the 2400 that doubled speed needs, so the voice has ended.
    render(mixer, 2410);
    EXPECT_FALSE(voice.Playing());

    // Five plays in a row go round the four copies.
    std::vector<int> used;
    for (int i = 0; i < 5; ++i) {
        used.push_back(voice.NextCopy());
        voice.Play(100, 100, 50, false);
    }
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 0, 1}));
    for (int i = 0; i < TWaveBuffer::Copies; ++i)
        EXPECT_TRUE(voice.Copy(i).Playing);
    // Stopping keeps these copies out of the music level measured below.
    voice.Stop();

    // Music loops; a fade-out over 200 ms reaches silence on the 50 ms updates.
    player.SetMusic(std::make_unique<TWaveBuffer>("m", sound));
    player.Music()->Play(100, 100, 50, true);
    // 24000 output frames far exceed the 4800-frame sound, so only looping keeps it playing.
    render(mixer, 48000 / 2);
    EXPECT_TRUE(player.Music()->Playing());
    player.Music()->FadeOut(mixer.Now(), 200);
    // At 48 frames per millisecond, "during" covers 0–100 ms of the 200 ms fade. The next render
    // skips to 250 ms, and "after" covers 250–350 ms, beyond the fade plus one 50 ms update.
    const auto during = render(mixer, 48 * 100);
    render(mixer, 48 * 150);
    const auto after = render(mixer, 48 * 100);
    EXPECT_GT(rms(during, 0), 0.05);
    EXPECT_LT(rms(after, 0), 1e-6);
    EXPECT_EQ(player.Music()->Copy(0).Fade.Level, 0);
}

TEST(SoundWave, MsAdpcmDecodesAndImaAdpcmIsRefused)
{
    const auto dir = TestFolder("wave_adpcm");
    WriteSineWave(dir / "ms.wav", 22050, 2, 22050, 0.5, 440, SF_FORMAT_MS_ADPCM);
    WriteSineWave(dir / "ima.wav", 22050, 1, 22050, 0.5, 440, SF_FORMAT_IMA_ADPCM);
    WriteSineWave(dir / "float.wav", 22050, 1, 1000, 0.5, 440, SF_FORMAT_FLOAT);

    const TPcmSound ms = LoadWaveFile((dir / "ms.wav").string());
    EXPECT_EQ(ms.Channels, 2);
    EXPECT_EQ(ms.SampleRate, 22050);
    ASSERT_GE(ms.Frames(), 22050u);
    // The reference is the same sine computed directly. The error energy must stay under 1% of the
    // signal energy.
    const std::vector<int16_t> want = SineSamples(22050, 2, 22050, 0.5, 440);
    double err = 0, sig = 0;
    // ASSERT_GE above guarantees at least 22050 stereo frames, so indexing Samples up to
    // want.size() stays in range.
    for (size_t i = 0; i < want.size(); ++i) {
        err += std::pow(double(ms.Samples[i]) - want[i], 2);
        sig += std::pow(double(want[i]), 2);
    }
    EXPECT_LT(err / sig, 0.01) << "ADPCM decoding drifts from the sine that was encoded";

    // IMA ADPCM and float data are both refused, with the same message as any invalid wave.
    for (const char* name : {"ima.wav", "float.wav"}) {
        SCOPED_TRACE(name);
        try {
            LoadWaveFile((dir / name).string());
            ADD_FAILURE() << "accepted";
        } catch (const EAudioError& e) {
            EXPECT_STREQ(e.what(), "Archivo de ondas no válido");
        }
    }
}

TEST(SoundWave, ChunkSizesAreTakenWithCare)
{
    struct Case {
        const char* Name;
        Bytes File;
        size_t WantFrames; // 0: refused
    };
    // Dropping the 16 sample bytes and the 8-byte data header leaves only RIFF and fmt.
    Bytes noData = handWave(36, false, 0);
    noData.resize(noData.size() - 24);
    // Sizes that point past the file are cut to the bytes present. A RIFF size of 44 ends the data
    // after 8 bytes, which is 4 frames. Unsupported tags, a missing data chunk, a wrong magic or a
    // short file are refused.
    const Case cases[] = {
        {"plain", handWave(36 + 16, false, 16), 8},
        {"odd chunk before fmt", handWave(48 + 16, true, 16), 8},
        {"RIFF size past the end", handWave(0x7FFFFFF0, false, 16), 8},
        {"data size past the end", handWave(36 + 16, false, 0x7FFFFFF0), 8},
        {"data cut to what the RIFF size says", handWave(36 + 8, false, 16), 4},
        {"no data chunk", noData, 0},
        {"format tag 3", handWave(36 + 16, false, 16, 3), 0},
        {"format tag 0xFFFE", handWave(36 + 16, false, 16, 0xFFFE), 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            const TPcmSound s = DecodeWave(c.File.data(), c.File.size());
            EXPECT_EQ(s.Frames(), c.WantFrames);
            // The last kept frame n must hold 1000*n, which proves no sample was skipped or
            // shifted.
            if (c.WantFrames) {
                EXPECT_EQ(s.Samples[0], 1000);
                EXPECT_EQ(s.Samples[c.WantFrames - 1], int16_t(1000 * c.WantFrames));
            }
        } catch (const EAudioError& e) {
            // A throw is accepted only for cases expecting 0 frames; the message shows why a good
            // file was refused.
            EXPECT_EQ(c.WantFrames, 0u) << e.what();
            EXPECT_STREQ(e.what(), "Archivo de ondas no válido");
        }
    }
}

TEST(SoundWave, FluidSynthRendersAMidiFileAudibly)
{
    const std::string font = SystemSoundFontPath();
    ASSERT_TRUE(std::filesystem::exists(font)) << font;
    TFluidSynthSink synth(MixerRate, font);
    TMidiPlayer player(synth);
    MidiTrack t;
    // A program change, then a note on at tick 0 and a note off at 960 ticks, which is two
    // quarters at 480 ticks each. The track ends 480 ticks later.
    t.Event(0, {0xC0, 0}).Event(0, {0x90, 60, 110}).Event(960, {0x80, 60, 0}).End(480);
    const Bytes file = MidiFile(480, {t});
    player.Load(TMidiSong::FromBytes(file.data(), file.size()));
    player.Play();
    TSoundMixer mixer;
    mixer.SetMidi(&player, &synth);

    const auto before = render(mixer, 48 * 140);
    const auto during = render(mixer, 48 * 500);
    // Although the note starts at tick 0, the first 140 ms must be silent; the next 500 ms must be
    // audible on both channels.
    EXPECT_LT(rms(before, 0), 1e-4);
    EXPECT_GT(rms(during, 0), 0.01);
    EXPECT_GT(rms(during, 1), 0.01);

    // Volume 0 after the start-up silences the channel volumes.
    player.SetVolume(0);
    // 300 ms pass after SetVolume(0) before the measured 100 ms, so the volume change has reached
    // the synth.
    render(mixer, 48 * 300);
    const auto muted = render(mixer, 48 * 100);
    EXPECT_LT(rms(muted, 0), 1e-3);
}

TEST(SoundWave, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    // A named pipe nobody writes to would hold a plain open for ever; a device has no end.
    const auto dir = TestFolder("wave_not_files");
    const std::string pipe = (dir / "pipe").string(), folder = (dir / "folder").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // Each of the wave, MP3 and MIDI loaders must throw EAudioError for a FIFO, a folder and a
    // device.
    for (const std::string& file : {pipe, folder, std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        EXPECT_THROW(LoadWaveFile(file), EAudioError);
        EXPECT_THROW(LoadMp3File(file), EAudioError);
        EXPECT_THROW(TMidiSong::FromFile(file), EAudioError);
    }
}
