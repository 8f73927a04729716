/*
 * Decodes a whole MP3 file into 16-bit PCM in memory with libmpg123, and holds the single looping
 * voice that the mixer plays MP3 music from. LoadMp3File reads the file with a size limit and
 * gives all its bytes to a feed-mode decoder in one call. It then drains the output in 32 KiB
 * pieces until the decoder needs more input, ends or fails. Errors are thrown as EAudioError
 * through mp3Error. The TMP3Player setters only clamp values into the voice, and the coordinator
 * calls them under the mixer lock.
 */
#include "MP3Player.h"

#include "BoundedRead.h"

#include <mpg123.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "SoundError.h"

namespace {

// 64 << 20 is 67108864: the input is limited to that many bytes, and the output to that many
// 16-bit samples.
constexpr size_t MaxMp3FileSize = 64u << 20;
constexpr size_t MaxDecodedSamples = 64u << 20;

[[noreturn]] void mp3Error(const char* what)
{
    // Builds the error text with the given suffix inside the fixed prefix.
    throw EAudioError(std::string("Error DirectShow (VFW_E_") + what + ")");
}

// Owns one decoder handle, so it is closed and deleted on every exit, including throws.
// Construction throws when no handle can be made.
struct Mpg123Handle {
    mpg123_handle* H = nullptr;
    Mpg123Handle()
    {
        int err = 0;
        H = mpg123_new(nullptr, &err);
        if (!H)
            mp3Error("CANNOT_RENDER");
    }
    ~Mpg123Handle()
    {
        mpg123_close(H);
        mpg123_delete(H);
    }
};

std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // An oversized file or one that is not a regular file counts as a bad format; any other fault
    // counts as not found.
    switch (ReadFileBounded(path, MaxMp3FileSize, bytes)) {
    case TReadFault::None:
        return bytes;
    case TReadFault::TooLarge:
    case TReadFault::NotRegular:
        mp3Error("INVALID_FILE_FORMAT");
    default:
        mp3Error("NOT_FOUND");
    }
}

} // namespace

TPcmSound LoadMp3File(const std::string& path)
{
    // A static makes the library's global initialisation run once per process.
    static const int initialised = mpg123_init();
    (void)initialised;
    const std::vector<uint8_t> bytes = readFile(path);
    Mpg123Handle mh;
    mpg123_param(mh.H, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // One output encoding for every rate and channel count: 16-bit signed.
    mpg123_format_none(mh.H);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.H, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Feed mode decodes from bytes handed in memory rather than from a file the library opens.
    if (mpg123_open_feed(mh.H) != MPG123_OK)
        mp3Error("CANNOT_RENDER");
    TPcmSound sound;
    std::vector<unsigned char> out(32768);
    size_t done = 0;
    // All the input goes in with this first call; the later calls pass no input and only collect
    // decoded output.
    int rc = mpg123_decode(mh.H, bytes.data(), bytes.size(), out.data(), out.size(), &done);
    for (;;) {
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh.H, &rate, &channels, &encoding);
            // The first format reported is adopted; a later one that is the same changes nothing.
            if (sound.SampleRate == 0) {
                sound.SampleRate = static_cast<int>(rate);
                sound.Channels = channels;
            } else if (sound.SampleRate != rate || sound.Channels != channels) {
                break; // a stream that changes format midway: keep what came before
            }
        }
        // done counts bytes, and each 16-bit sample is two, so a full 32768-byte piece adds 16384
        // samples.
        const size_t samples = done / 2;
        if (sound.Samples.size() + samples > MaxDecodedSamples)
            mp3Error("INVALID_FILE_FORMAT");
        const auto* p = reinterpret_cast<const int16_t*>(out.data());
        sound.Samples.insert(sound.Samples.end(), p, p + samples);
        // The check comes after storing the piece, so output delivered with the final status is
        // kept. NEED_MORE means all input bytes have been used.
        if (rc == MPG123_ERR || rc == MPG123_NEED_MORE || rc == MPG123_DONE)
            break;
        rc = mpg123_decode(mh.H, nullptr, 0, out.data(), out.size(), &done);
    }
    // Rejects output with no rate, a channel count other than 1 or 2, or no frames.
    if (sound.SampleRate <= 0 || sound.Channels < 1 || sound.Channels > 2 || sound.Frames() == 0)
        mp3Error("INVALID_FILE_FORMAT");
    // Trims Samples to Frames() * Channels, so no part of a frame is left at the end.
    sound.Samples.resize(sound.Frames() * sound.Channels);
    return sound;
}

void TMP3Player::Play(std::shared_ptr<const TPcmSound> sound)
{
    FVoice.Sound = std::move(sound);
    FVoice.Position = 0;
    // Play always restarts from the start with no fade.
    FVoice.Looping = true; // MP3 music starts over when it completes
    FVoice.Fade.Reset();
    FVoice.Playing = true;
}

void TMP3Player::Stop()
{
    FVoice.Playing = false;
    // Releasing the sound frees its samples, unless another owner of the shared pointer still
    // holds them.
    FVoice.Sound.reset();
}

void TMP3Player::SetVolume(int volume)
{
    // Volume and balance are clamped to 0 to 100, and tempo to 1 to 10000.
    FVoice.Volume = std::clamp(volume, 0, 100);
}

void TMP3Player::SetBalance(int balance)
{
    FVoice.Pan = std::clamp(balance, 0, 100);
}

void TMP3Player::SetTempo(int tempo)
{
    FVoice.Speed = std::clamp(tempo, 1, 10000);
}
