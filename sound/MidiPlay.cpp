/*
 * Parses a Standard MIDI File into one time-ordered event list and plays it by sending messages to
 * a TMidiSink. FromBytes checks the header and makes a TrackReader for each track, then
 * mergeTracks pulls events through readEvent in clock order and notes the loop point. TMidiPlayer
 * holds the song, and each TimerTick first sends a setup sequence (system-on, pitch-bend range,
 * channel volumes and pans), then turns elapsed milliseconds into ticks using the step from
 * ComputeMidiStep and sends every event that is due. Volume and pan controllers are kept per
 * channel and rescaled by the player's volume, fade and balance before they go out.
 */
#include "MidiPlay.h"

#include "BoundedRead.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <queue>

#include "SoundError.h"

namespace {

// Upper bound on a file read from disk, 64 MiB; FromFile treats a larger or unreadable file as
// invalid.
constexpr size_t MaxMidiFileSize = 64u << 20;

// Every parse failure goes through here, so callers see one error code for any malformed input.
[[noreturn]] void invalidMidi()
{
    throw EAudioError(kInvalidMidiFile);
}

// Reads n bytes as an unsigned big-endian number, so 00 00 00 06 gives 6; callers keep n at 4 or
// below so the result fits.
uint32_t bigEndian(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// One track while merging: the bytes not read yet and the time of its next event.
struct TrackReader {
    const uint8_t* Pos = nullptr;
    const uint8_t* End = nullptr;
    // Last channel status byte seen on this track, 0 until one appears; meta and system events
    // leave it unchanged.
    uint8_t RunningStatus = 0;
    // Absolute tick of the event Pos points at: the first delta when the track is set up, then the
    // sum of every delta read since.
    int64_t Clock = 0;

    bool HasBytes() const { return Pos < End; }

    // Every read in the track goes through here, so running off the end of the chunk throws rather
    // than reading into the next chunk.
    uint8_t Byte()
    {
        if (Pos >= End)
            invalidMidi();
        return *Pos++;
    }

    // Variable-length quantity; four bytes carry the largest value a file may hold.
    uint32_t Quantity()
    {
        // Seven bits per byte, and a set high bit means more follow, so 81 00 reads as 128; a
        // fourth byte that still has its high bit set throws, so values stay below 2^28.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        invalidMidi();
    }

    std::vector<uint8_t> Bytes(uint32_t n)
    {
        // Compared in size_t so a length larger than the rest of the chunk throws instead of
        // moving Pos past End.
        if (n > static_cast<size_t>(End - Pos))
            invalidMidi();
        std::vector<uint8_t> out(Pos, Pos + n);
        Pos += n;
        return out;
    }
};

TMidiEvent readEvent(TrackReader& track, TMidiSong& song)
{
    TMidiEvent ev;
    ev.Time = track.Clock;
    uint8_t status = track.Byte();
    if (status == 0xFF) {
        ev.Status = status;
        ev.MetaType = track.Byte();
        ev.Data = track.Bytes(track.Quantity());
        // Tempo meta event: microseconds per quarter note as three big-endian bytes; any other
        // length throws.
        if (ev.MetaType == 0x51) {
            if (ev.Data.size() != 3)
                invalidMidi();
            // A tempo of 0 would stop the clock dividing: the slowest legal tempo instead.
            ev.Tempo = std::max<uint32_t>(1, bigEndian(ev.Data.data(), 3));
        }
    } else if (status >= 0xF0) {
        ev.Status = status;
        ev.Data = track.Bytes(track.Quantity());
        // The stored body lacks the leading F0, so it is put back to give the sink a full message;
        // the index counts from the song's list, where slot 0 already holds the system-on message.
        if (status == 0xF0) {
            std::vector<uint8_t> msg;
            msg.reserve(ev.Data.size() + 1);
            msg.push_back(0xF0);
            msg.insert(msg.end(), ev.Data.begin(), ev.Data.end());
            ev.SysExIndex = static_cast<int>(song.SysExList.size());
            song.SysExList.push_back(std::move(msg));
        }
    } else {
        uint8_t data1;
        // A status byte sets running status; a data byte in its place reuses the last status and
        // becomes data1, which throws if the track has had no status yet.
        if (status & 0x80) {
            track.RunningStatus = status;
            data1 = track.Byte();
        } else {
            if (!track.RunningStatus)
                invalidMidi();
            data1 = status;
            status = track.RunningStatus;
        }
        const int kind = status & 0xF0;
        // Program change and channel pressure carry one data byte; reading a second would swallow
        // the next delta.
        const uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : track.Byte();
        ev.Status = status;
        ev.Message = status | (uint32_t(data1) << 8) | (uint32_t(data2) << 16);
    }
    return ev;
}

// Controller 111 on any channel marks the loop start.
bool isLoopMarker(const TMidiEvent& ev)
{
    return (ev.Status & 0xF0) == 0xB0 && ((ev.Message >> 8) & 0xFF) == 111;
}

// Merges the tracks k-way: each pop reads one event from the track with the smallest clock, then
// reads that track's next delta and requeues it. Events from one track keep their order, a lower
// track comes first at equal times, and tracks with no bytes left are never queued.
void mergeTracks(std::vector<TrackReader>& tracks, TMidiSong& song)
{
    // Smallest clock first, lowest track number on a tie.
    using Key = std::pair<int64_t, size_t>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> queue;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].HasBytes())
            queue.push({tracks[i].Clock, i});
    bool hasLoop = false;
    while (!queue.empty()) {
        const size_t i = queue.top().second;
        queue.pop();
        TrackReader& track = tracks[i];
        TMidiEvent ev = readEvent(track, song);
        if (isLoopMarker(ev)) {
            // Each marker overwrites the previous one, so the last marker in merged order sets the
            // loop.
            song.LoopTime = ev.Time;
            hasLoop = true;
        }
        if (song.Events.Count() >= TMidiEventList::MaxEvents)
            invalidMidi();
        song.Events.Add(std::move(ev));
        if (track.HasBytes()) {
            // The delta is read right after its event, so a track whose bytes end after an event
            // simply drops out of the queue.
            track.Clock += track.Quantity();
            queue.push({track.Clock, i});
        }
    }
    // A file with no events at all is rejected, so EndTime can read the last event.
    if (song.Events.Count() == 0)
        invalidMidi();
    song.EndTime = song.Events[song.Events.Count() - 1].Time;
    if (hasLoop) {
        // LoopIndex is the first event at or after LoopTime, so every event sharing the marker's
        // tick, including ones merged before it, replays on each loop.
        size_t i = 0;
        while (i < song.Events.Count() && song.Events[i].Time < song.LoopTime)
            ++i;
        song.LoopIndex = i;
    }
}

} // namespace

// Caps the list at MaxEvents; the merge checks first, so an oversize file throws before the push.
void TMidiEventList::Add(TMidiEvent event)
{
    if (FItems.size() >= MaxEvents)
        invalidMidi();
    FItems.push_back(std::move(event));
}

// Header: 'MThd', length 6, then the track count at offset 10 and the division (ticks per quarter
// note) at 12; the format word at offset 8 is not read. need() checks that n bytes remain at pos
// before each read.
TMidiSong TMidiSong::FromBytes(const uint8_t* data, size_t size)
{
    TMidiSong song;
    const uint8_t* pos = data;
    const uint8_t* end = data + size;
    auto need = [&](size_t n) {
        if (static_cast<size_t>(end - pos) < n)
            invalidMidi();
    };
    need(14);
    if (std::string(reinterpret_cast<const char*>(pos), 4) != "MThd" || bigEndian(pos + 4, 4) != 6)
        invalidMidi();
    const uint32_t trackCount = bigEndian(pos + 10, 2);
    song.Division = static_cast<int>(bigEndian(pos + 12, 2));
    pos += 14;

    std::vector<TrackReader> tracks;
    // Each track takes at least 8 header bytes, so size / 8 + 1 caps the reservation when the
    // header claims more tracks than the data could hold.
    tracks.reserve(std::min<size_t>(trackCount, size / 8 + 1));
    for (uint32_t t = 0; t < trackCount; ++t) {
        need(8);
        if (std::string(reinterpret_cast<const char*>(pos), 4) != "MTrk")
            invalidMidi();
        const uint32_t length = bigEndian(pos + 4, 4);
        pos += 8;
        need(length);
        TrackReader track;
        track.Pos = pos;
        track.End = pos + length;
        // The first delta is read now, so a chunk of length 0 throws.
        track.Clock = track.Quantity();
        tracks.push_back(track);
        pos += length;
    }
    // Pushed before merging so system-exclusive messages from the file get indexes from 1 and slot
    // 0 is always the system-on message sent at start.
    song.SysExList.push_back({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    mergeTracks(tracks, song);
    return song;
}

TMidiSong TMidiSong::FromFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (ReadFileBounded(path, MaxMidiFileSize, bytes) != TReadFault::None)
        invalidMidi();
    return FromBytes(bytes.data(), bytes.size());
}

// Scales the tempo by 100 / percent, picks the divisor i in 1..128 whose quotient stays below
// 65536 and leaves the smallest remainder (the smallest such i on a tie), and rounds s down to a
// multiple of it. For 500000 at 100%, i = 1..7 give quotients of 65536 or more and i = 8 gives
// 62500 with remainder 0, so the step stays 500000. If no divisor fits, s is rounded down to a
// multiple of 1024.
int64_t ComputeMidiStep(uint32_t tempo, int tempoPercent)
{
    const int64_t percent = std::clamp(tempoPercent, 1, 10000);
    int64_t s = int64_t(tempo) * 100 / percent;
    int best = 0;
    int64_t bestRemainder = 0;
    for (int i = 1; i <= 128; ++i) {
        if (s / i >= 65536)
            continue;
        if (best == 0 || s % i < bestRemainder) {
            best = i;
            bestRemainder = s % i;
        }
    }
    s = best ? (s / best) * best : (s / 1024) * 1024;
    // A fast tempo at a high percent rounds to nothing; the clock divides by the step.
    return std::max<int64_t>(1, s);
}

namespace {

uint32_t controlChange(int channel, int controller, int value)
{
    return uint32_t(0xB0 | channel) | (uint32_t(controller) << 8) | (uint32_t(value) << 16);
}

} // namespace

TMidiPlayer::~TMidiPlayer()
{
    Stop();
}

// Stops, drops the old song, sends Reset All Controllers (121) on all 16 channels, then takes the
// new song; playback waits for Play.
void TMidiPlayer::Load(TMidiSong song)
{
    Stop();
    FSong = TMidiSong{};
    for (int ch = 0; ch < 16; ++ch)
        FSink.ShortMessage(controlChange(ch, 121, 0));
    FSong = std::move(song);
}

void TMidiPlayer::LoadFromFile(const std::string& path)
{
    // FromFile throws on a bad file and the exception leaves LoadFromFile; Load has already
    // stopped playback and reset the controllers.
    Load(TMidiSong{});
    // On a bad file the lists stay empty and the player plays nothing.
    FSong = TMidiSong::FromFile(path);
}

// Restarts from the beginning with default volume, balance, tempo percent and fade, and clears the
// setup flags so TimerTick sends the setup sequence again.
void TMidiPlayer::Play()
{
    Stop();
    FTick = 0;
    FRemainder = 0;
    FIndex = 0;
    FBalance = 50;
    FVolume = 100;
    FTempoPercent = 100;
    FFade.Reset();
    FSysExSent = FPitchBendSent = FVolumesSent = FPansSent = false;
    FEnded = false;
    const size_t count = FSong.Events.Count();
    if (count == 0)
        return;
    // Uses 120 beats per minute until a tempo event is found; the first tempo event anywhere in
    // the list is used, wherever it falls.
    FTempo = 500000;
    for (size_t i = 0; i < count; ++i)
        if (FSong.Events[i].IsTempo()) {
            FTempo = FSong.Events[i].Tempo;
            break;
        }
    RecomputeStep();
    // Start half a beat before the first sound. Kept in 64 bits: a 16-bit start tick wraps.
    int64_t first = 0;
    for (size_t i = 0; i < count; ++i) {
        const TMidiEvent& ev = FSong.Events[i];
        if ((ev.Status & 0xF0) == 0x90 || isLoopMarker(ev) || ev.IsSysEx()) {
            first = ev.Time;
            break;
        }
    }
    // With Division 480 and the first note at tick 1000, playback starts at tick 760; earlier
    // events such as program changes go out in the first periods after setup.
    FStartTick = std::max<int64_t>(0, first - FSong.Division / 2);
    FTick = FStartTick;
    FChannelVolume.fill(100);
    FChannelPan.fill(64);
    FPlaying = true;
    // TimerTick measures the setup delays from here.
    FStartTime = FNow;
}

// Sends sustain off (64) and All Notes Off (123) on every channel; does nothing when not playing.
void TMidiPlayer::Stop()
{
    if (!FPlaying)
        return;
    FPlaying = false;
    for (int ch = 0; ch < 16; ++ch) {
        FSink.ShortMessage(controlChange(ch, 64, 0));
        FSink.ShortMessage(controlChange(ch, 123, 0));
    }
}

// The value is stored at once but sent only after the setup sequence has sent volumes; until then
// the setup picks up the new value.
void TMidiPlayer::SetVolume(int volume)
{
    FVolume = std::clamp(volume, 0, 100);
    if (FPlaying && FVolumesSent)
        SendChannelVolumes();
}

void TMidiPlayer::SetBalance(int balance)
{
    FBalance = std::clamp(balance, 0, 100);
    if (FPlaying && FPansSent)
        SendChannelPans();
}

void TMidiPlayer::SetTempo(int percent)
{
    FTempoPercent = std::clamp(percent, 1, 10000);
    RecomputeStep();
}

void TMidiPlayer::FadeIn(int ms)
{
    // Volumes go out at once so the fade's starting level takes effect; UpdateFade carries it on
    // from there.
    FFade.FadeIn(FNow, ms);
    FLastFadeSend = FNow;
    if (FPlaying && FVolumesSent)
        SendChannelVolumes();
}

void TMidiPlayer::FadeOut(int ms)
{
    // Volumes are sent here only if the fade is already over when it starts; otherwise UpdateFade
    // sends them as the level changes.
    FFade.FadeOut(FNow, ms);
    FLastFadeSend = FNow;
    if (FPlaying && FVolumesSent && !FFade.Active())
        SendChannelVolumes();
}

void TMidiPlayer::RecomputeStep()
{
    FStep = ComputeMidiStep(FTempo, FTempoPercent);
}

// FNow advances even when stopped, so Play can stamp its start time. After Play the system-on
// message goes out at 50 ms, the pitch-bend range at 100, volumes at 120 and pans at 130, and the
// clock moves only after 140 ms, so each setup step reaches the sink before any song event.
void TMidiPlayer::TimerTick()
{
    FNow += TimerPeriod;
    if (!FPlaying)
        return;
    int64_t elapsed = FNow - FStartTime;
    if (!FSysExSent) {
        if (elapsed < 50)
            return;
        FSink.SysEx(FSong.SysExList.at(0));
        FSysExSent = true;
        // Re-bases the start so the later thresholds count from the moment the system-on message
        // went out.
        FStartTime = FNow - 50;
        elapsed = 50;
    }
    if (!FPitchBendSent) {
        if (elapsed < 100)
            return;
        SendPitchBendRange();
        FPitchBendSent = true;
    }
    if (!FVolumesSent) {
        if (elapsed < 120)
            return;
        SendChannelVolumes();
        FVolumesSent = true;
    }
    if (!FPansSent) {
        if (elapsed < 130)
            return;
        SendChannelPans();
        FPansSent = true;
    }
    if (elapsed <= 140)
        return;
    // Adds microseconds times ticks per quarter and divides by the step (microseconds per
    // quarter). With Division 480 and step 500000, each 1 ms adds 480000: the first period moves 0
    // ticks and the second moves 1 with 460000 left, for 0.96 ticks per ms. The remainder carries
    // the fraction, so no time is lost.
    FRemainder += int64_t(TimerPeriod) * 1000 * FSong.Division;
    FTick += FRemainder / FStep;
    FRemainder %= FStep;
    UpdateFade();
    SendEvents();
}

// While a fade runs, volumes are resent at most every 100 ms, and once more when it finishes so
// the final level is sent.
void TMidiPlayer::UpdateFade()
{
    if (!FFade.Active())
        return;
    FFade.Update(FNow);
    if (!FFade.Active() || FNow - FLastFadeSend >= 100) {
        SendChannelVolumes();
        FLastFadeSend = FNow;
    }
}

// Sends every event whose time has come, in list order; a system-exclusive event ends the period
// once it is sent.
void TMidiPlayer::SendEvents()
{
    const size_t count = FSong.Events.Count();
    // A file whose whole loop passes within one period would otherwise keep the output
    // thread sending forever; the rest of a crowded period goes out in the next ones.
    for (int sent = 0; sent < MaxEventsPerPeriod; ++sent) {
        if (FIndex >= count) {
            FEnded = true;
            // Without a marker, LoopTime and LoopIndex are 0, so the song repeats from its first
            // event. It stays ended only when LoopTime is not before the last event's time, for
            // example a song whose events all sit at tick 0. Only Play clears FEnded.
            if (FSong.LoopTime < FSong.EndTime) {
                FIndex = FSong.LoopIndex;
                FTick = FSong.LoopTime;
                FRemainder = 0;
            }
            return;
        }
        const TMidiEvent& ev = FSong.Events[FIndex];
        if (ev.Time > FTick)
            return;
        ++FIndex;
        if (ev.IsChannelMessage()) {
            const int channel = ev.Status & 0x0F;
            const int controller = (ev.Message >> 8) & 0xFF;
            const int value = (ev.Message >> 16) & 0xFF;
            // Volume (7) and pan (10) controllers are stored per channel and sent rescaled, so
            // SetVolume, SetBalance and fades can apply them again later.
            if ((ev.Status & 0xF0) == 0xB0 && controller == 7) {
                FChannelVolume[channel] = value;
                SendChannelVolume(channel);
            } else if ((ev.Status & 0xF0) == 0xB0 && controller == 10) {
                FChannelPan[channel] = value;
                SendChannelPan(channel);
            } else {
                FSink.ShortMessage(ev.Message);
            }
        } else if (ev.IsTempo()) {
            FTempo = ev.Tempo;
            RecomputeStep();
        } else if (ev.IsSysEx()) {
            FSink.SysEx(FSong.SysExList.at(ev.SysExIndex));
            return;
        }
    }
}

void TMidiPlayer::SendChannelVolume(int channel)
{
    // Song level, player volume and fade level multiply: 100 at volume 50 and fade 100 gives 50.
    // The result is clamped to 0..127.
    const int v = FChannelVolume[channel] * FVolume / 100 * FFade.Level / 100;
    FSink.ShortMessage(controlChange(channel, 7, std::clamp(v, 0, 127)));
}

void TMidiPlayer::SendChannelPan(int channel)
{
    // Balance 50 leaves the song's pan unchanged, while 0 shifts it by -100 and 100 by +100, so
    // pan 64 becomes 0 or 127 after clamping.
    const int v = FChannelPan[channel] + FBalance * 2 - 100;
    FSink.ShortMessage(controlChange(channel, 10, std::clamp(v, 0, 127)));
}

void TMidiPlayer::SendChannelVolumes()
{
    for (int ch = 0; ch < 16; ++ch)
        SendChannelVolume(ch);
}

void TMidiPlayer::SendChannelPans()
{
    for (int ch = 0; ch < 16; ++ch)
        SendChannelPan(ch);
}

// Selects registered parameter 0, pitch-bend sensitivity, through 101 = 0 and 100 = 0, then sets
// it to 2 semitones and 0 cents through data entry 6 and 38.
void TMidiPlayer::SendPitchBendRange()
{
    for (int ch = 0; ch < 16; ++ch) {
        FSink.ShortMessage(controlChange(ch, 101, 0));
        FSink.ShortMessage(controlChange(ch, 100, 0));
        FSink.ShortMessage(controlChange(ch, 6, 2));
        FSink.ShortMessage(controlChange(ch, 38, 0));
    }
}
