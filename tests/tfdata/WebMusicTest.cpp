// Music for the browser game: a MIDI piece rendered to Ogg Vorbis that libsndfile reads back as one
// pass of the piece, and the export putting the rendering beside the original, leaving recorded
// music as it is and naming a MIDI it cannot render.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BoundedRead.h"
#include "GameBundle.h"
#include "SystemFiles.h"
#include "ToolRun.h"
#include "WebMusic.h"

namespace fs = std::filesystem;

namespace {

// Two notes of one second each at 120 beats a minute (96 ticks a beat): two seconds.
// clang-format off
const std::vector<uint8_t> kTwoSeconds = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
    'M', 'T', 'r', 'k', 0, 0, 0, 32,
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo: half a second a beat
    0x00, 0xC0, 0x00,                         // piano
    0x00, 0x90, 60, 100,                      // C on
    0x81, 0x40, 0x80, 60, 64,                 // two beats later, off
    0x00, 0x90, 64, 100,                      // E on
    0x81, 0x40, 0x80, 64, 64,                 // off
    0x00, 0xFF, 0x2F, 0x00};
// clang-format on
constexpr double kPieceSeconds = 2.0;

// The same with a loop marker (controller 111) with the second note, one second in.
std::vector<uint8_t> withLoopMarker()
{
    std::vector<uint8_t> midi = kTwoSeconds;
    const uint8_t marker[] = {0x00, 0xB0, 111, 0};
    midi.insert(midi.begin() + 14 + 8 + 7 + 3 + 4 + 5, std::begin(marker), std::end(marker));
    midi[21] += sizeof marker;
    return midi;
}

struct TDecoded {
    int Channels = 0, Rate = 0;
    std::string Comment;
    std::vector<float> Samples;
    double Seconds() const
    {
        return Channels && Rate ? double(Samples.size()) / Channels / Rate : 0;
    }
    float Peak() const
    {
        float peak = 0;
        for (float s : Samples)
            peak = std::max(peak, std::fabs(s));
        return peak;
    }
};

struct TReader {
    const std::vector<uint8_t>* Bytes;
    sf_count_t Pos = 0;
};

TDecoded decodeOgg(const std::vector<uint8_t>& bytes)
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) { return sf_count_t(static_cast<TReader*>(u)->Bytes->size()); };
    io.seek = [](sf_count_t off, int whence, void* u) {
        auto* r = static_cast<TReader*>(u);
        const sf_count_t size = sf_count_t(r->Bytes->size());
        r->Pos = std::clamp<sf_count_t>(whence == SEEK_SET   ? off
                                        : whence == SEEK_CUR ? r->Pos + off
                                                             : size + off,
                                        0, size);
        return r->Pos;
    };
    io.read = [](void* to, sf_count_t n, void* u) {
        auto* r = static_cast<TReader*>(u);
        n = std::clamp<sf_count_t>(n, 0, sf_count_t(r->Bytes->size()) - r->Pos);
        std::memcpy(to, r->Bytes->data() + r->Pos, size_t(n));
        r->Pos += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* u) { return static_cast<TReader*>(u)->Pos; };
    TReader reader{&bytes};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &reader);
    TDecoded d;
    if (!f) {
        ADD_FAILURE() << "libsndfile cannot read it: " << sf_strerror(nullptr);
        return d;
    }
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    d.Channels = info.channels;
    if (const char* comment = sf_get_string(f, SF_STR_COMMENT))
        d.Comment = comment;
    d.Rate = info.samplerate;
    d.Samples.resize(size_t(info.frames * info.channels));
    d.Samples.resize(size_t(sf_readf_float(f, d.Samples.data(), info.frames) * info.channels));
    sf_close(f);
    return d;
}

bool haveSoundFont()
{
    return fs::is_regular_file(SystemSoundFontPath());
}

const TBundleFile* findFile(const std::vector<TBundleFile>& files, const std::string& path)
{
    for (const TBundleFile& f : files)
        if (f.Path == path)
            return &f;
    return nullptr;
}

TEST(WebMusic, RendersOnePassOfAMidiPieceAsStereoOggVorbis)
{
    if (!haveSoundFont())
        GTEST_SKIP() << "no soundfont at " << SystemSoundFontPath();
    const TDecoded d = decodeOgg(RenderMidiToOgg(kTwoSeconds, SystemSoundFontPath()));
    EXPECT_EQ(d.Channels, 2);
    EXPECT_EQ(d.Rate, 48000);
    EXPECT_NEAR(d.Seconds(), kPieceSeconds, 0.05) << "one pass, without the sequencer's lead-in";
    EXPECT_GT(d.Peak(), 0.05f) << "the notes sound";
    // The first note sounds from the start: the lead-in before the first event is cut.
    float early = 0;
    for (size_t i = 0; i < size_t(2 * d.Rate / 10) && i < d.Samples.size(); ++i)
        early = std::max(early, std::fabs(d.Samples[i]));
    EXPECT_GT(early, 0.01f);
    EXPECT_EQ(d.Comment, "") << "no loop marker, the whole piece loops";

    // A marker one second in: the browser loops back to that frame of the rendering.
    const TDecoded looped = decodeOgg(RenderMidiToOgg(withLoopMarker(), SystemSoundFontPath()));
    EXPECT_NEAR(looped.Seconds(), kPieceSeconds, 0.05);
    ASSERT_EQ(looped.Comment.rfind("LOOPSTART=", 0), 0u) << looped.Comment;
    EXPECT_NEAR(std::stod(looped.Comment.substr(10)), 48000, 96) << looped.Comment;

    EXPECT_THROW(RenderMidiToOgg({'M', 'T', 'h', 'd', 0, 0}, SystemSoundFontPath()),
                 std::exception);
    EXPECT_THROW(RenderMidiToOgg(kTwoSeconds, "/nonexistent/font.sf2"), std::exception);
}

TEST(WebMusic, TheExportPutsTheRenderingBesideTheMidiAndNamesOneItCannotRender)
{
    if (!fs::is_regular_file(fs::path(TF_PROGRAM_DIR) / "web" / "TFPLAY.wasm"))
        GTEST_SKIP() << "no browser run time in the program folder (emscripten not installed)";
    if (!haveSoundFont())
        GTEST_SKIP() << "no soundfont at " << SystemSoundFontPath();
    const fs::path dir = ToolTestDir("webmusic_");
    const fs::path project = dir / "project";
    fs::copy(fs::path(TF_SOURCE_DIR) / "samples" / "LaLeyenda", project,
             fs::copy_options::recursive);
    // The sample's title music comes from the run-time package; the project has a recorded
    // piece and a damaged MIDI of its own.
    fs::create_directories(dir / "rtp" / "Music");
    std::ofstream(dir / "rtp" / "Music" / "Titulo.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTwoSeconds.data()),
               std::streamsize(kTwoSeconds.size()));
    fs::create_directories(project / "Music");
    std::ofstream(project / "Music" / "Tema.wav") << "RIFF recorded";
    std::ofstream(project / "Music" / "Roto.mid") << "MThd broken";

    const TToolRun r = RunTfData(dir, "web '" + project.string() + "' '" + (dir / "game").string() +
                                          "' --rtp '" + (dir / "rtp").string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadFileBounded(dir / "game" / "game.data", 1 << 30, bytes), TReadFault::None);
    std::vector<TBundleFile> files;
    std::string error;
    ASSERT_TRUE(ReadGameBundle(bytes.data(), bytes.size(), files, error)) << error;

    ASSERT_NE(findFile(files, "Music/Titulo.mid"), nullptr) << "the original stays";
    const TBundleFile* ogg = findFile(files, "Music/Titulo.mid.ogg");
    ASSERT_NE(ogg, nullptr);
    const TDecoded d = decodeOgg(ogg->Data);
    EXPECT_EQ(d.Channels, 2);
    EXPECT_NEAR(d.Seconds(), kPieceSeconds, 0.05);
    EXPECT_GT(d.Peak(), 0.05f);

    EXPECT_NE(findFile(files, "Music/Tema.wav"), nullptr);
    EXPECT_EQ(findFile(files, "Music/Tema.wav.ogg"), nullptr) << "recorded music goes as it is";
    EXPECT_NE(findFile(files, "Music/Roto.mid"), nullptr);
    EXPECT_EQ(findFile(files, "Music/Roto.mid.ogg"), nullptr);
    EXPECT_NE(r.err.find("tfdata: no se puede convertir la música Music/Roto.mid ("),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Titulo.mid ("), std::string::npos) << r.err;
}

} // namespace
