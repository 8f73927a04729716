/*
 * Renders the MIDI pieces of a game bundle to Ogg Vorbis, adding each as a file beside its source.
 * RenderMidiToOgg drives the sequencer into the synth sink one millisecond at a time, drops the
 * sequencer's setup pre-roll, and encodes through libsndfile into a memory buffer using the out*
 * callbacks. A separate silent pass of the sequencer finds the frame where the loop marker sounds,
 * stored as a LOOPSTART comment. MidiMusicCount and AddRenderedMusic share piecesToRender, so the
 * count given for progress matches the pieces rendered.
 */
#include "WebMusic.h"

#include "MidiPlay.h"
#include "MidiSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

namespace {
constexpr int kRate = 48000;
// 48 frames per millisecond at 48 kHz.
constexpr int kFramesPerMs = kRate / 1000;
// The sequencer sends its reset, bend ranges and volumes first: the piece begins after this.
constexpr int kPreRollMs = 141;
// A piece stretched past this (a tempo of almost nothing) is cut here.
constexpr int kMaxMs = 10 * 60 * 1000;
// Vorbis quality 0..1: about 80 kbit/s, plenty for synthesised music in a small download.
constexpr double kQuality = 0.1;

// The Ogg stream built in memory: Pos stays within 0..Bytes.size(), since seeks are clamped and
// writes grow the buffer to where they end.
struct TMemoryOut {
    std::vector<uint8_t> Bytes;
    sf_count_t Pos = 0;
};

sf_count_t outLength(void* user)
{
    return sf_count_t(static_cast<TMemoryOut*>(user)->Bytes.size());
}

sf_count_t outSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<TMemoryOut*>(user);
    const sf_count_t to = whence == SEEK_SET   ? offset
                          : whence == SEEK_CUR ? f->Pos + offset
                                               : sf_count_t(f->Bytes.size()) + offset;
    f->Pos = std::clamp<sf_count_t>(to, 0, sf_count_t(f->Bytes.size()));
    return f->Pos;
}

sf_count_t outRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<TMemoryOut*>(user);
    // A read stops at the end of the buffer and returns fewer bytes than asked.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, sf_count_t(f->Bytes.size()) - f->Pos);
    std::memcpy(ptr, f->Bytes.data() + f->Pos, size_t(n));
    f->Pos += n;
    return n;
}

sf_count_t outWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<TMemoryOut*>(user);
    // Writing at Pos may overwrite existing bytes and extend the buffer past its old end.
    const size_t end = size_t(f->Pos + count);
    if (end > f->Bytes.size())
        f->Bytes.resize(end);
    std::memcpy(f->Bytes.data() + f->Pos, ptr, size_t(count));
    f->Pos += count;
    return count;
}

sf_count_t outTell(void* user)
{
    return static_cast<TMemoryOut*>(user)->Pos;
}

struct TSndCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Takes every message and makes no sound, for the pass that only measures time.
class TSilentSink : public TMidiSink {
public:
    void ShortMessage(uint32_t) override {}
    void SysEx(const std::vector<uint8_t>&) override {}
};

// Where the desktop player comes back to after the end: the frame of the rendering at which the
// loop marker's events sound, found by a pass of the sequencer alone. -1 without a marker.
long long loopStartFrame(const TMidiSong& song)
{
    // Without a marker strictly inside the piece there is no loop point.
    if (song.LoopTime <= 0 || song.LoopTime >= song.EndTime)
        return -1;
    TSilentSink silent;
    TMidiPlayer player(silent);
    player.Load(song);
    player.Play();
    for (int ms = 0; ms < kMaxMs; ++ms) {
        player.TimerTick();
        // The messages of tick ms sound in the block rendered at ms + 1, and the first kPreRollMs
        // blocks are dropped: a marker reached on the tick of ms 999 gives (1000 - 141) * 48 =
        // 41232 frames.
        if (player.Position() >= song.LoopTime)
            return (long long)(ms + 1 - kPreRollMs) * kFramesPerMs;
    }
    return -1;
}

// Lowers only the text's characters, so tail must be given in lower case.
bool endsWithNoCase(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

bool isMidi(const std::string& path)
{
    // The Music/ prefix must match exactly, the extension in any case: "Music/Theme.MID" is a
    // piece, "music/theme.mid" is not.
    return path.rfind("Music/", 0) == 0 &&
           (endsWithNoCase(path, ".mid") || endsWithNoCase(path, ".midi"));
}
} // namespace

std::string RenderedMusicName(const std::string& midiPath)
{
    return midiPath + ".ogg";
}

std::vector<uint8_t> RenderMidiToOgg(const std::vector<uint8_t>& midi, const std::string& soundFont)
{
    TMidiSong song = TMidiSong::FromBytes(midi.data(), midi.size());
    std::unique_ptr<TFluidSynthSink> sink;
    std::error_code ec;
    // The font is checked first so a missing file gets its own message; any failure to build the
    // sink is reported naming the font.
    if (!std::filesystem::is_regular_file(soundFont, ec))
        throw std::runtime_error("no hay fuente de sonido en " + soundFont);
    try {
        sink = std::make_unique<TFluidSynthSink>(kRate, soundFont);
    } catch (const std::exception&) {
        throw std::runtime_error("no se puede cargar la fuente de sonido " + soundFont);
    }
    TFluidSynthSink& synth = *sink;
    // Measured before the song is moved into the player that makes the sound.
    const long long loopFrame = loopStartFrame(song);
    TMidiPlayer player(synth);
    player.Load(std::move(song));
    player.Play();

    TMemoryOut out;
    SF_VIRTUAL_IO io{outLength, outSeek, outRead, outWrite, outTell};
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    std::unique_ptr<SNDFILE, TSndCloser> file(sf_open_virtual(&io, SFM_WRITE, &info, &out));
    if (!file)
        throw std::runtime_error(std::string("no se puede escribir Ogg Vorbis: ") +
                                 sf_strerror(nullptr));
    double quality = kQuality;
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // The browser loops from here, as the desktop player does from the marker.
    if (loopFrame > 0) {
        const std::string comment = "LOOPSTART=" + std::to_string(loopFrame);
        sf_set_string(file.get(), SF_STR_COMMENT, comment.c_str());
    }

    // Millisecond by millisecond, as the desktop mixer drives the sequencer, written a second
    // at a time.
    std::vector<float> block;
    block.reserve(size_t(2 * kRate));
    // The block holds interleaved stereo, so its frames are half its floats; samples are clamped
    // to -1..1 before encoding.
    auto flush = [&] {
        for (float& s : block)
            s = std::clamp(s, -1.0f, 1.0f);
        const sf_count_t frames = sf_count_t(block.size() / 2);
        if (frames && sf_writef_float(file.get(), block.data(), frames) != frames)
            throw std::runtime_error("no se puede escribir Ogg Vorbis");
        block.clear();
    };
    for (int ms = 0; ms < kMaxMs && !player.Ended(); ++ms) {
        const size_t at = block.size();
        // Each millisecond adds 48 silent frames (96 floats) that the synth mixes into; during the
        // pre-roll they are cut again, so the first 141 ms never reach the file. Rendering comes
        // before the tick, so a tick's messages are heard from the next millisecond.
        block.resize(at + 2 * kFramesPerMs, 0.0f);
        synth.RenderAdd(block.data() + at, kFramesPerMs);
        if (ms < kPreRollMs)
            block.resize(at);
        player.TimerTick();
        // A second is 48000 frames, 96000 floats.
        if (block.size() >= size_t(2 * kRate))
            flush();
    }
    // Writes what is left, less than a second.
    flush();
    // Closing the file finishes the Ogg stream into out, so it must come before the bytes are
    // taken.
    file.reset();
    return std::move(out.Bytes);
}

namespace {
// The MIDI pieces of the bundle that have no rendering yet.
std::vector<std::string> piecesToRender(const std::vector<TBundleFile>& bundle)
{
    // The paths already present, so a piece whose .ogg is in the bundle is skipped.
    std::set<std::string> present;
    for (const TBundleFile& f : bundle)
        present.insert(f.Path);
    std::vector<std::string> pieces;
    for (const TBundleFile& f : bundle)
        if (isMidi(f.Path) && !present.count(RenderedMusicName(f.Path)))
            pieces.push_back(f.Path);
    return pieces;
}
} // namespace

int MidiMusicCount(const std::vector<TBundleFile>& bundle)
{
    return int(piecesToRender(bundle).size());
}

std::vector<std::string> AddRenderedMusic(std::vector<TBundleFile>& bundle,
                                          const std::string& soundFont,
                                          const std::function<void()>& rendered)
{
    // The list is taken before any Ogg is added, so new files are not scanned again; the source is
    // looked up by path each time because push_back may move the bundle's elements.
    const std::vector<std::string> pieces = piecesToRender(bundle);
    std::vector<std::string> failed;
    for (const std::string& path : pieces) {
        const std::string name = RenderedMusicName(path);
        const auto it = std::find_if(bundle.begin(), bundle.end(),
                                     [&](const TBundleFile& f) { return f.Path == path; });
        try {
            std::vector<uint8_t> ogg = RenderMidiToOgg(it->Data, soundFont);
            bundle.push_back({name, std::move(ogg)});
        } catch (const std::exception& e) {
            failed.push_back(path + " (" + e.what() + ")");
        }
        // Runs once per piece, rendered or not, matching the count MidiMusicCount gave for the
        // total.
        if (rendered)
            rendered();
    }
    return failed;
}
