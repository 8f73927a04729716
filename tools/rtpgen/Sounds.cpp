/*
 * Synthesises the game's sound effects as mono 16-bit WAV data and its music as single-track MIDI
 * files, entirely from tables in code. An effect is a list of tones: render mixes them into
 * floating-point samples at kRate, and wav wraps the samples in a RIFF header. A piece is built by
 * compose from a chord progression and a melody of scale degrees, and midi turns its notes into
 * sorted, delta-timed events. Both tables are function-local statics built on first use, and the
 * public functions look entries up by name and either return the bytes or pass them to
 * SaveFileAtomic.
 */
#include "Sounds.h"

#include "AtomicFile.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Sample rate in Hz, also written into the WAV header and used for every conversion from seconds
// to samples.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A tone: frequency sweep, waveform and envelope; effects are sums of a few tones and noise.
struct TTone {
    // Start and Length are in seconds, and frequencies are in Hz, swept linearly over the tone.
    // Volume scales the enveloped wave before it is added to the mix.
    double Start, Length, FreqFrom, FreqTo, Volume;
    int Wave; // 0 sine, 1 square, 2 triangle, 3 noise
};

// Mixes the tones into one buffer long enough for the latest-ending tone. Tones are added rather
// than overwritten, so overlapping tones sum; samples may exceed ±1 here and are clamped only in
// wav.
std::vector<double> render(const std::vector<TTone>& tones)
{
    double total = 0;
    for (const auto& t : tones)
        total = std::max(total, t.Start + t.Length);
    // One extra sample covers truncation; for example, a 0.05 s effect gets 1102 + 1 samples.
    std::vector<double> out(std::size_t(total * kRate) + 1, 0.0);
    // The noise state is shared by all noise tones of one call but restarts on each call, so an
    // effect renders identically every time.
    std::uint32_t noise = 0x12345678u;
    for (const auto& t : tones) {
        const std::size_t first = std::size_t(t.Start * kRate),
                          count = std::size_t(t.Length * kRate);
        double phase = 0;
        // Tones that would run past the buffer are cut off rather than written out of range.
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double at = double(i) / count;
            const double f = t.FreqFrom + (t.FreqTo - t.FreqFrom) * at;
            // Accumulating phase, instead of computing f·t, keeps a sweep continuous. With
            // FreqFrom = FreqTo = 0, as the noise tones use, phase stays at zero.
            phase += f / kRate;
            const double p = phase - std::floor(phase);
            double v;
            switch (t.Wave) {
            case 1:
                v = p < 0.5 ? 0.6 : -0.6;
                break;
            case 2:
                // Triangle wave: 1 at p = 0, −1 at p = 0.5, and back to 1.
                v = 4 * std::abs(p - 0.5) - 1;
                break;
            case 3:
                // A linear congruential step; bits 9..24 of the state are taken and scaled to [−1,
                // 1).
                noise = noise * 1664525u + 1013904223u;
                v = ((noise >> 9) & 0xFFFF) / 32768.0 - 1;
                break;
            default:
                v = std::sin(kTau * p);
            }
            // Short attack, exponential decay.
            const double env =
                std::min(1.0, i / (0.004 * kRate)) * std::exp(-3.0 * at) * (1 - at * at * at);
            // The attack ramps over 0.004·kRate ≈ 88 samples. The cubic factor drives the envelope
            // to exactly 0 when at reaches 1, so every tone ends at silence.
            out[first + i] += v * env * t.Volume;
        }
    }
    return out;
}

// Builds a PCM WAV with a 44-byte header and little-endian fields: one channel, 16 bits per
// sample, at kRate.
std::vector<std::uint8_t> wav(const std::vector<double>& samples)
{
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
    };
    // Byte count of the data chunk, two bytes per mono sample; the RIFF size is this plus the 36
    // header bytes after the size field.
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt chunk: size 16, PCM format 1, one channel, sample rate, byte rate (rate × 2), block
    // align 2 and 16 bits.
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (double s : samples)
        u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 30000))));
    return b;
}

// Maps an effect name to its tones, each written as {Start, Length, FreqFrom, FreqTo, Volume,
// Wave}; the table is built once, on the first call.
const std::map<std::string, std::vector<TTone>>& effects()
{
    static const std::map<std::string, std::vector<TTone>> table = {
        {"Cursor", {{0, 0.05, 1400, 1400, 0.35, 1}}},
        {"Decision", {{0, 0.06, 880, 880, 0.35, 1}, {0.06, 0.12, 1320, 1320, 0.35, 1}}},
        {"Cancelar", {{0, 0.06, 700, 700, 0.35, 1}, {0.06, 0.1, 470, 470, 0.35, 1}}},
        {"Zumbido", {{0, 0.25, 110, 100, 0.5, 1}, {0, 0.25, 116, 104, 0.4, 1}}},
        {"Golpe", {{0, 0.15, 0, 0, 0.7, 3}, {0, 0.12, 220, 60, 0.6, 0}}},
        {"Tajo", {{0, 0.2, 0, 0, 0.5, 3}, {0, 0.18, 2400, 600, 0.25, 2}}},
        {"Curar",
         {{0, 0.15, 660, 660, 0.3, 0},
          {0.08, 0.15, 880, 880, 0.3, 0},
          {0.16, 0.3, 1320, 1320, 0.3, 0}}},
        {"Fuego", {{0, 0.5, 0, 0, 0.6, 3}, {0, 0.4, 180, 90, 0.3, 2}}},
        {"Hielo",
         {{0, 0.35, 2600, 3200, 0.25, 0},
          {0.05, 0.35, 3100, 2500, 0.2, 0},
          {0, 0.1, 0, 0, 0.3, 3}}},
        {"Magia", {{0, 0.4, 400, 1600, 0.3, 2}, {0.1, 0.4, 600, 2400, 0.2, 0}}},
        {"Batalla",
         {{0, 0.12, 300, 900, 0.4, 1},
          {0.12, 0.12, 450, 1350, 0.4, 1},
          {0.24, 0.35, 600, 1800, 0.4, 1}}},
        {"Escapar", {{0, 0.3, 900, 200, 0.35, 2}, {0, 0.3, 0, 0, 0.15, 3}}},
        {"AtaqueEnemigo", {{0, 0.18, 500, 150, 0.5, 1}}},
        {"Dano", {{0, 0.2, 0, 0, 0.6, 3}, {0, 0.2, 160, 70, 0.5, 1}}},
        {"Esquivar", {{0, 0.15, 1800, 3000, 0.25, 0}}},
        {"MuerteEnemigo", {{0, 0.5, 800, 80, 0.45, 1}, {0, 0.5, 0, 0, 0.2, 3}}},
        {"Objeto",
         {{0, 0.1, 1046, 1046, 0.3, 2},
          {0.1, 0.1, 1318, 1318, 0.3, 2},
          {0.2, 0.25, 1568, 1568, 0.3, 2}}},
        {"Puerta", {{0, 0.25, 140, 120, 0.5, 2}, {0, 0.08, 0, 0, 0.3, 3}}},
        {"Cofre", {{0, 0.08, 300, 300, 0.4, 2}, {0.1, 0.3, 784, 1568, 0.3, 0}}},
        {"Salto", {{0, 0.2, 300, 900, 0.4, 1}}},
    };
    return table;
}

// --- MIDI ------------------------------------------------------------------------------------

struct TNote {
    // Tick and Length are in MIDI ticks at kPpq per beat. Channel is 0-based, so 9 is the General
    // MIDI percussion channel used for drums.
    int Tick, Length, Channel, Key, Velocity;
};

struct TPiece {
    int Tempo;                                 // beats per minute
    std::vector<std::pair<int, int>> Programs; // channel, General MIDI program
    std::vector<TNote> Notes;
    int Ticks; // length, for the end of track
};

// Ticks per quarter note, written as the division in the MIDI header, where it must fit in one
// byte.
constexpr int kPpq = 96;

// Bars of a chord progression: melody notes from a scale, a bass line and chords.
TPiece compose(int tempo, const std::vector<int>& progression, const std::vector<int>& melody,
               int root, bool minor, int melodyProgram, int chordProgram, int bassProgram,
               bool drums)
{
    // Channel 0 carries the melody, 1 the chords and 2 the bass; Notes and Ticks are filled in
    // below.
    TPiece p{tempo, {{0, melodyProgram}, {1, chordProgram}, {2, bassProgram}}, {}, 0};
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? minorScale : major;
    auto degree = [&](int d, int octave) {
        // Floor division sends negative degrees into the octave below: d = −1 gives o = −1 and
        // scale index 6. For FinDelJuego's root 57 in minor at octave 1, that is 57 + 0 + 10 = 67.
        const int o = d >= 0 ? d / 7 : (d - 6) / 7;
        return root + 12 * (octave + o) + scale[((d % 7) + 7) % 7];
    };
    // One bar is four beats, or 384 ticks.
    const int bar = 4 * kPpq;
    // Each progression entry is one bar. It holds a triad on degrees d, d+2 and d+4 for the bar
    // less 8 ticks, four bass notes an octave down alternating d and d+4, and optional drums.
    for (std::size_t b = 0; b < progression.size(); ++b) {
        const int t = int(b) * bar, d = progression[b];
        for (int n : {0, 2, 4})
            p.Notes.push_back({t, bar - 8, 1, degree(d + n, 0), 56});
        for (int beat = 0; beat < 4; ++beat)
            p.Notes.push_back(
                {t + beat * kPpq, kPpq - 12, 2, degree(d + (beat % 2 ? 4 : 0), -1), 80});
        // Drums fill eight eighth notes per bar: key 36 on eighths 0 and 4, key 38 on eighths 2
        // and 6, and key 42 on the odd eighths at the softer velocity 50.
        if (drums)
            for (int beat = 0; beat < 8; ++beat)
                p.Notes.push_back({t + beat * kPpq / 2, 20, 9,
                                   beat % 4 == 0 ? 36 : (beat % 4 == 2 ? 38 : 42),
                                   beat % 2 ? 50 : 80});
    }
    // Melody: eighth-note steps of scale degrees; 99 is a rest, 98 holds the previous note.
    int t = 0;
    // Each step advances 48 ticks. A 98 that does not follow a note is passed over like a rest.
    for (std::size_t i = 0; i < melody.size(); ++i) {
        const int len = kPpq / 2;
        if (melody[i] < 98) {
            int hold = len;
            // Folds the following 98s into the note: {4, 98, 98} gives one note of 144 ticks that
            // sounds for 138, so repeated pitches stay separate.
            while (i + 1 < melody.size() && melody[i + 1] == 98)
                hold += len, ++i;
            p.Notes.push_back({t, hold - 6, 0, degree(melody[i], 1), 96});
            t += hold;
        } else {
            t += len;
        }
    }
    // The end of the track comes from the bar count, not from the melody.
    p.Ticks = int(progression.size()) * bar;
    return p;
}

// Each piece is composed once, on the first call.
const std::map<std::string, TPiece>& pieces()
{
    static const std::map<std::string, TPiece> table = {
        {"Titulo",
         compose(84, {0, 5, 3, 4, 0, 5, 3, 4},
                 {4, 98, 98, 2,  3, 98, 4, 98, 5,  98, 4, 3,  2,  98, 98, 99, 0,  98, 2,  98, 4, 98,
                  7, 98, 6,  98, 4, 98, 5, 98, 98, 99, 4, 98, 98, 2,  3,  98, 4,  98, 5,  98, 7, 98,
                  8, 98, 98, 99, 7, 98, 6, 4,  5,  98, 3, 98, 4,  98, 98, 98, 98, 98, 98, 99},
                 60, false, 73, 48, 32, false)},
        {"Campo",
         compose(112, {0, 3, 4, 0, 5, 3, 1, 4},
                 {0, 2, 4, 98, 4,  5,  4,  2,  3, 98, 5, 98, 3, 2,  1,  98, 2,  4,  6,  98, 7, 6,
                  4, 2, 4, 98, 98, 98, 99, 2,  3, 4,  5, 98, 4, 98, 2,  98, 0,  98, 3,  5,  7, 98,
                  5, 3, 2, 98, 1,  2,  3,  98, 5, 98, 3, 98, 1, 98, 98, 98, 98, 99, 99, 99},
                 62, false, 71, 0, 33, true)},
        {"Batalla",
         compose(150, {0, 0, 5, 6, 0, 0, 3, 4},
                 {0, 0,  2,  0,  3, 98, 2, 0,  4,  98, 3, 2,  3, 98, 98, 99, 0,  0,  2,  0,  3, 98,
                  4, 5,  6,  98, 5, 4,  5, 98, 98, 99, 7, 98, 6, 5,  4,  98, 5,  6,  7,  98, 9, 98,
                  7, 98, 98, 99, 6, 5,  4, 3,  2,  98, 3, 4,  4, 98, 98, 98, 98, 99, 99, 99},
                 57, true, 30, 48, 38, true)},
        {"Victoria",
         compose(132, {0, 3, 4, 0}, {4, 4,  4, 98, 4, 98, 2, 98, 3,  98, 4,  98, 5,  98, 98, 98,
                                     4, 98, 5, 98, 6, 98, 7, 98, 98, 98, 98, 98, 99, 99, 99, 99},
                 60, false, 56, 48, 33, true)},
        {"Posada",
         compose(72, {0, 3, 0, 4}, {4, 98, 2, 98, 0, 98, 98, 98, 3, 98, 4,  98, 5,  98, 98, 98,
                                    4, 98, 2, 98, 1, 98, 2,  98, 0, 98, 98, 98, 98, 98, 98, 99},
                 65, false, 46, 0, 32, false)},
        {"Barco", compose(96, {0, 4, 5, 3, 0, 4, 3, 4},
                          {0, 98, 98, 4, 98, 98, 7, 98, 6, 98, 98, 4,  98, 98, 2,  98,
                           3, 98, 98, 5, 98, 98, 4, 98, 2, 98, 98, 98, 98, 98, 98, 99},
                          62, false, 22, 48, 32, false)},
        {"FinDelJuego",
         compose(60, {0, 5, 3, 4}, {4, 98, 3,  98, 2,  98, 98, 98, 1,  98, 0,  98, -1, 98, 98, 98,
                                    0, 98, 98, 98, 98, 98, 98, 98, 99, 99, 99, 99, 99, 99, 99, 99},
                 57, true, 19, 48, 32, false)},
    };
    return table;
}

// Serialises a piece as a format-0 Standard MIDI File with a single track.
std::vector<std::uint8_t> midi(const TPiece& p)
{
    struct TEvent {
        // Order breaks ties within a tick: tempo 0, program changes 1, note-offs 2, note-ons 3.
        int Tick, Order;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<TEvent> events;
    // Microseconds per quarter note for the set-tempo meta event, written as three big-endian
    // bytes; 150 bpm gives 400000.
    const std::uint32_t usPerBeat = std::uint32_t(60000000 / p.Tempo);
    events.push_back({0,
                      0,
                      {0xFF, 0x51, 0x03, std::uint8_t(usPerBeat >> 16),
                       std::uint8_t(usPerBeat >> 8), std::uint8_t(usPerBeat)}});
    for (auto [ch, prog] : p.Programs)
        events.push_back({0, 1, {std::uint8_t(0xC0 | ch), std::uint8_t(prog)}});
    for (const auto& n : p.Notes) {
        // The note-on carries the note's velocity; the paired note-off at Tick + Length uses
        // velocity 0.
        events.push_back(
            {n.Tick,
             3,
             {std::uint8_t(0x90 | n.Channel), std::uint8_t(n.Key), std::uint8_t(n.Velocity)}});
        events.push_back(
            {n.Tick + n.Length, 2, {std::uint8_t(0x80 | n.Channel), std::uint8_t(n.Key), 0}});
    }
    // Note-offs sort before note-ons at the same tick. Without this, a note ending where the same
    // key restarts would have its note-off silence the new note.
    std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::vector<std::uint8_t> track;
    int last = 0;
    // Writes a MIDI variable-length quantity: 7-bit groups, most significant first, with the top
    // bit set on all groups but the last. For example, 200 becomes 0x81 0x48.
    auto vlq = [&](std::uint32_t v) {
        std::uint8_t buf[5];
        int n = 0;
        buf[n++] = v & 0x7F;
        while (v >>= 7)
            buf[n++] = std::uint8_t(0x80 | (v & 0x7F));
        while (n)
            track.push_back(buf[--n]);
    };
    // Each event carries its delta time from the previous event; the sort keeps these deltas
    // non-negative.
    for (const auto& e : events) {
        vlq(std::uint32_t(e.Tick - last));
        last = e.Tick;
        track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
    }
    // Pads the end-of-track event out to the piece's length; if notes run past that length, the
    // delta is 0.
    vlq(std::uint32_t(std::max(0, p.Ticks - last)));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    // Header chunk: length 6, format 0, one track and kPpq ticks per quarter note, followed by the
    // track chunk tag.
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0,    0,   0,   6,   0,
                                     0,   0,   1,   0,   kPpq, 'M', 'T', 'r', 'k'};
    const std::uint32_t size = std::uint32_t(track.size());
    // Writes the track length as a big-endian 32-bit value.
    for (int i = 3; i >= 0; --i)
        out.push_back(std::uint8_t(size >> (8 * i)));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

} // namespace

// Names come in the map's sorted key order and are built once.
const std::vector<std::string>& SoundEffects()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, tones] : effects())
            v.push_back(name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& MusicPieces()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, piece] : pieces())
            v.push_back(name);
        return v;
    }();
    return names;
}

// at throws std::out_of_range for an unknown name. The effect is rendered afresh on each call.
std::vector<std::uint8_t> SoundEffectBytes(const std::string& name)
{
    return wav(render(effects().at(name)));
}

std::vector<std::uint8_t> MusicBytes(const std::string& name)
{
    return midi(pieces().at(name));
}

void WriteSoundEffect(const std::filesystem::path& file, const std::string& name)
{
    // The bytes are built before SaveFileAtomic is called, so an unknown name throws before
    // anything is written.
    SaveFileAtomic(file, SoundEffectBytes(name));
}

void WriteMusic(const std::filesystem::path& file, const std::string& name)
{
    SaveFileAtomic(file, MusicBytes(name));
}
