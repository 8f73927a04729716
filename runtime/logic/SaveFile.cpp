/*
 * Turns a TSaveGame into a versioned binary file and reads it back. The file is a header (magic,
 * 16-bit version, payload size, payload checksum) followed by the game ID and then tagged,
 * length-prefixed sections, each written and read by a pair of functions listed in kSections. All
 * numbers are little-endian. Decoding checks the header, checksum and game ID, reads each section
 * inside its own bounded reader, and clamps values into the ranges the game uses. It replaces the
 * caller's save only when every section parsed.
 */
#include "SaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

#include "AtomicFile.h"

namespace {
constexpr char kMagic[8] = {'T', 'F', 'S', 'A', 'V', 'E', 0x1A, 0};
// Magic (8 bytes), version (2), payload size (4) and checksum (4) make 18 bytes, with the size at
// offset 10 and the checksum at offset 14.
constexpr size_t kHeaderSize = 8 + 2 + 4 + 4;
// A save of a whole game is a few kilobytes; anything far larger is not one of ours.
constexpr uint64_t kSaveSizeLimit = 16u << 20;
// Deeper than any script can call.
constexpr size_t kScriptDepthLimit = 128;

uint32_t crc32(const uint8_t* data, size_t size)
{
    // Table-driven CRC-32: the table is built once, on first use, and the running value starts
    // with all bits set and is inverted at the end.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends little-endian values to Bytes. Strings and lists carry a 32-bit count first, and a
// section is written into its own writer first so its length is known before its tag goes out.
class TSaveWriter {
public:
    std::vector<uint8_t> Bytes;
    void U8(int v) { Bytes.push_back(uint8_t(v)); }
    void U16(uint32_t v) { put(v, 2); }
    void U32(uint32_t v) { put(v, 4); }
    // Keeps only the low 32 bits through int32_t, so a wider value wraps rather than being
    // refused.
    void I32(int64_t v) { put(uint64_t(int32_t(v)), 4); }
    void I64(int64_t v) { put(uint64_t(v), 8); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void Real(double v)
    {
        // The double's raw bit pattern is stored, so NaN and infinities are written as they are;
        // the reader turns them into bounds.
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits, 8);
    }
    void Text(const std::string& s)
    {
        U32(uint32_t(s.size()));
        Bytes.insert(Bytes.end(), s.begin(), s.end());
    }
    template <class C> void Ints(const C& values)
    {
        U32(uint32_t(values.size()));
        // Each element is read as int, so Ints serves sets and vectors alike, in the container's
        // own iteration order.
        for (int v : values)
            I32(v);
    }
    template <class M> void IntMap(const M& values)
    {
        U32(uint32_t(values.size()));
        for (const auto& [k, v] : values) {
            I32(k);
            I32(v);
        }
    }
    void Texts(const std::vector<std::string>& values)
    {
        U32(uint32_t(values.size()));
        for (const std::string& v : values)
            Text(v);
    }
    void Section(uint16_t tag, const TSaveWriter& body)
    {
        // Tag, then the body's 32-bit length, then the body; the reader relies on that length to
        // confine each section.
        U16(tag);
        U32(uint32_t(body.Bytes.size()));
        Bytes.insert(Bytes.end(), body.Bytes.begin(), body.Bytes.end());
    }

private:
    void put(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            Bytes.push_back(uint8_t(v >> (8 * i)));
    }
};

// Reads within a range; any read past its end, or a count the remaining bytes cannot hold,
// throws and the whole file is refused.
class TSaveReader {
public:
    TSaveReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    // FPos never passes FSize, since every advance is checked first, so Left cannot wrap below
    // zero.
    size_t Left() const { return FSize - FPos; }
    bool AtEnd() const { return FPos == FSize; }
    int U8() { return int(get(1)); }
    uint32_t U16() { return uint32_t(get(2)); }
    uint32_t U32() { return uint32_t(get(4)); }
    int32_t I32() { return int32_t(uint32_t(get(4))); }
    int64_t I64() { return int64_t(get(8)); }
    bool Bool() { return U8() != 0; }
    double Real()
    {
        const uint64_t bits = get(8);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A count of elements at least `each` bytes long each.
    size_t Count(size_t each)
    {
        const uint32_t n = U32();
        // A count is refused if even the minimum size per element would not fit, before any vector
        // is sized: with 20 bytes left and 8 per element, a count of 3 throws. An `each` of 0
        // skips the check.
        if (each > 0 && n > Left() / each)
            throw std::runtime_error("count");
        return n;
    }
    std::string Text()
    {
        const size_t n = Count(1);
        // Count(1) has already made sure n bytes remain, so the copy stays inside the buffer.
        std::string s(reinterpret_cast<const char*>(FData + FPos), n);
        FPos += n;
        return s;
    }
    std::vector<int> Ints()
    {
        std::vector<int> v(Count(4));
        for (int& x : v)
            x = I32();
        return v;
    }
    template <class M> void IntMap(M& m)
    {
        const size_t n = Count(8);
        for (size_t i = 0; i < n; ++i) {
            // The key is read in its own statement, so it always comes before the value; a
            // repeated key keeps the last value read.
            const int k = I32();
            m[k] = I32();
        }
    }
    std::vector<std::string> Texts()
    {
        // Each string needs at least its 4-byte length, which bounds the vector before any string
        // is read.
        std::vector<std::string> v(Count(4));
        for (std::string& s : v)
            s = Text();
        return v;
    }
    TSaveReader Sub(size_t size)
    {
        // Hands out a reader over the next `size` bytes and skips them in the parent, so no
        // section can read into the next one.
        if (size > Left())
            throw std::runtime_error("section");
        TSaveReader r(FData + FPos, size);
        FPos += size;
        return r;
    }

private:
    uint64_t get(int bytes)
    {
        // A short read throws instead of returning partial data; DecodeSaveGame turns any such
        // throw into the damaged-save message.
        if (size_t(bytes) > Left())
            throw std::runtime_error("cut");
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(FData[FPos + size_t(i)]) << (8 * i);
        FPos += size_t(bytes);
        return v;
    }
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// Numbers a damaged or made-up file may hold are brought within what the game ever sets, so
// nothing drawn from them can reach outside a picture.
double within(double v, double lo, double hi)
{
    // NaN and infinities become the lower bound, so a NaN zoom reads as 0 and a value of 5000 is
    // held to 2000.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

void writeLook(TSaveWriter& w, const TCharacterLook& l)
{
    w.Text(l.CharSet);
    w.I32(l.CharIndex);
    w.Bool(l.FixedDirection);
    w.Bool(l.Through);
    w.Bool(l.AnimationStopped);
    w.I32(l.Transparency);
    w.I32(l.Speed);
    w.I32(l.Frequency);
}

TCharacterLook readLook(TSaveReader& r)
{
    TCharacterLook l;
    l.CharSet = r.Text();
    // Index, transparency, speed and frequency are held to the ranges the game sets; the set name
    // and the three flags are taken as written.
    l.CharIndex = std::clamp(r.I32(), 0, 7);
    l.FixedDirection = r.Bool();
    l.Through = r.Bool();
    l.AnimationStopped = r.Bool();
    l.Transparency = std::clamp(r.I32(), 0, 7);
    l.Speed = std::clamp(r.I32(), 1, 6);
    l.Frequency = std::clamp(r.I32(), 1, 8);
    return l;
}

void writeMusic(TSaveWriter& w, const TSavedMusic& m)
{
    w.Text(m.Name);
    for (int v : {m.FadeIn, m.Volume, m.Tempo, m.Balance})
        w.I32(v);
}

TSavedMusic readMusic(TSaveReader& r)
{
    TSavedMusic m;
    m.Name = r.Text();
    m.FadeIn = r.I32();
    m.Volume = r.I32();
    m.Tempo = r.I32();
    m.Balance = r.I32();
    return m;
}

void writeHero(TSaveWriter& w, const TGameHero& h)
{
    w.I32(h.ID);
    // The four strings go out in a fixed order, and readHero takes them back in the same order.
    for (const std::string* s : {&h.Name, &h.Title, &h.CharSet, &h.Face})
        w.Text(*s);
    w.I32(h.CharIndex);
    w.I32(h.FaceIndex);
    w.Bool(h.Transparent);
    w.I32(h.Level);
    w.I32(h.Exp);
    w.I32(h.Hp);
    w.I32(h.Mp);
    // Bonus and Equipment have fixed sizes and are written without counts, so changing either size
    // changes the format.
    for (int b : h.Bonus)
        w.I32(b);
    for (int e : h.Equipment)
        w.I32(e);
    w.Ints(h.Skills);
    w.Ints(h.Conditions);
}

TGameHero readHero(TSaveReader& r)
{
    TGameHero h;
    h.ID = r.I32();
    for (std::string* s : {&h.Name, &h.Title, &h.CharSet, &h.Face})
        *s = r.Text();
    h.CharIndex = std::clamp(r.I32(), 0, 7);
    h.FaceIndex = std::clamp(r.I32(), 0, 15);
    h.Transparent = r.Bool();
    h.Level = r.I32();
    h.Exp = r.I32();
    h.Hp = r.I32();
    h.Mp = r.I32();
    for (int& b : h.Bonus)
        b = r.I32();
    for (int& e : h.Equipment)
        e = r.I32();
    // Skills and conditions go into sets, so duplicates in the file collapse to one.
    for (int s : r.Ints())
        h.Skills.insert(s);
    for (int c : r.Ints())
        h.Conditions.insert(c);
    return h;
}

void writePicture(TSaveWriter& w, const TPicture& p)
{
    w.Bool(p.Shown);
    w.Text(p.Name);
    for (double v : {p.X, p.Y, p.Zoom, p.Transparency, p.TargetX, p.TargetY, p.TargetZoom,
                     p.TargetTransparency})
        w.Real(v);
    w.I32(p.FramesLeft);
    w.Bool(p.ScrollsWithMap);
    w.Bool(p.TransparentColour);
    for (int v : {p.Red, p.Green, p.Blue, p.Chroma, p.Effect, p.EffectStrength})
        w.I32(v);
}

TPicture readPicture(TSaveReader& r)
{
    TPicture p;
    p.Shown = r.Bool();
    p.Name = r.Text();
    // Eight doubles are read in the order writePicture wrote them and then bounded: positions to
    // ±1e8, zoom to 0 to 2000, transparency to 0 to 100.
    constexpr double kFar = 1e8;
    double v[8];
    for (double& x : v)
        x = r.Real();
    p.X = within(v[0], -kFar, kFar);
    p.Y = within(v[1], -kFar, kFar);
    p.Zoom = within(v[2], 0, 2000);
    p.Transparency = within(v[3], 0, 100);
    p.TargetX = within(v[4], -kFar, kFar);
    p.TargetY = within(v[5], -kFar, kFar);
    p.TargetZoom = within(v[6], 0, 2000);
    p.TargetTransparency = within(v[7], 0, 100);
    // A negative frame count reads as 0.
    p.FramesLeft = std::max(0, r.I32());
    p.ScrollsWithMap = r.Bool();
    p.TransparentColour = r.Bool();
    // The four colour values are held to 0 to 200; the effect and its strength are taken as
    // written.
    for (int* v : {&p.Red, &p.Green, &p.Blue, &p.Chroma})
        *v = std::clamp(r.I32(), 0, 200);
    p.Effect = r.I32();
    p.EffectStrength = r.I32();
    return p;
}

// Each section: where the party stands and the play time; money and the party; switches;
// variables; items; the heroes; timer, permissions and encounters; the map's events; the screen
// and the message look; the music; what automated play reports; the script waiting on the save.
void writePlace(TSaveWriter& w, const TSaveGame& s)
{
    for (int v : {s.MapID, s.X, s.Y, s.Facing})
        w.I32(v);
    w.I64(s.PlayTime);
}

void readPlace(TSaveReader& r, TSaveGame& s)
{
    s.MapID = r.I32();
    s.X = r.I32();
    s.Y = r.I32();
    // Facing keeps only its low two bits, so any value maps to one of four directions: 6 reads as
    // 2.
    s.Facing = r.I32() & 3;
    // A negative play time reads as 0.
    s.PlayTime = std::max<int64_t>(0, r.I64());
}

void writeMoney(TSaveWriter& w, const TSaveGame& s)
{
    w.I32(s.Money);
    w.Ints(s.Party);
}

void readMoney(TSaveReader& r, TSaveGame& s)
{
    s.Money = r.I32();
    s.Party = r.Ints();
}

void writeSwitches(TSaveWriter& w, const TSaveGame& s)
{
    w.Ints(s.SwitchesOn);
}

void readSwitches(TSaveReader& r, TSaveGame& s)
{
    s.SwitchesOn = r.Ints();
}

void writeVariables(TSaveWriter& w, const TSaveGame& s)
{
    w.IntMap(s.Variables);
}

void readVariables(TSaveReader& r, TSaveGame& s)
{
    r.IntMap(s.Variables);
}

void writeItems(TSaveWriter& w, const TSaveGame& s)
{
    w.IntMap(s.Items);
}

void readItems(TSaveReader& r, TSaveGame& s)
{
    r.IntMap(s.Items);
}

void writeHeroes(TSaveWriter& w, const TSaveGame& s)
{
    // A bare count is written, which readHeroes bounds through Count with each hero's minimum
    // size.
    w.U32(uint32_t(s.Heroes.size()));
    for (const TGameHero& h : s.Heroes)
        writeHero(w, h);
}

void readHeroes(TSaveReader& r, TSaveGame& s)
{
    // A hero takes at least its fixed part: 17 numbers, 4 lengths, 2 counts and a flag.
    const size_t n = r.Count(17 * 4 + 4 * 4 + 2 * 4 + 1);
    for (size_t i = 0; i < n; ++i)
        s.Heroes.push_back(readHero(r));
}

void writeTimer(TSaveWriter& w, const TSaveGame& s)
{
    w.I32(s.TimerFrames);
    w.Bool(s.TimerRunning);
    for (bool p :
         {s.Permissions.Save, s.Permissions.Menu, s.Permissions.Escape, s.Permissions.Teleport})
        w.Bool(p);
    w.I32(s.EncounterRate);
}

void readTimer(TSaveReader& r, TSaveGame& s)
{
    s.TimerFrames = r.I32();
    s.TimerRunning = r.Bool();
    for (bool* p :
         {&s.Permissions.Save, &s.Permissions.Menu, &s.Permissions.Escape, &s.Permissions.Teleport})
        *p = r.Bool();
    s.EncounterRate = r.I32();
}

void writeMapEvents(TSaveWriter& w, const TSaveGame& s)
{
    w.I32(s.ChipSetID);
    writeLook(w, s.HeroLook);
    w.U32(uint32_t(s.Actors.size()));
    for (const TSavedActor& a : s.Actors) {
        for (int v : {a.ID, a.X, a.Y, a.Facing})
            w.I32(v);
        writeLook(w, a.Look);
    }
    w.Ints(s.Erased);
}

void readMapEvents(TSaveReader& r, TSaveGame& s)
{
    s.ChipSetID = r.I32();
    s.HeroLook = readLook(r);
    // An actor's minimum size: four position numbers, then a look with its name length, index,
    // three flags, transparency, speed and frequency, 39 bytes in all.
    const size_t n = r.Count(4 * 4 + 4 + 4 + 3 + 4 + 4 + 4);
    for (size_t i = 0; i < n; ++i) {
        TSavedActor a;
        a.ID = r.I32();
        a.X = r.I32();
        a.Y = r.I32();
        a.Facing = r.I32() & 3;
        a.Look = readLook(r);
        s.Actors.push_back(a);
    }
    s.Erased = r.Ints();
}

void writeScreen(TSaveWriter& w, const TSaveGame& s)
{
    for (double t : s.Tone)
        w.Real(t);
    w.I32(s.Weather);
    w.I32(s.WeatherStrength);
    w.Bool(s.TimerShown);
    w.Bool(s.HeroTransparent);
    w.U32(uint32_t(s.Pictures.size()));
    for (const TPicture& p : s.Pictures)
        writePicture(w, p);
    w.Text(s.Look.Face);
    w.I32(s.Look.FaceIndex);
    w.Bool(s.Look.FaceRight);
    w.Bool(s.Look.FaceMirrored);
    w.I32(s.Look.Window);
    w.I32(s.Look.Position);
    w.Bool(s.Look.EventsMove);
}

void readScreen(TSaveReader& r, TSaveGame& s)
{
    for (double& t : s.Tone)
        t = within(r.Real(), 0, 200);
    s.Weather = std::clamp(r.I32(), 0, 2);
    s.WeatherStrength = std::clamp(r.I32(), 0, 2);
    s.TimerShown = r.Bool();
    s.HeroTransparent = r.Bool();
    // The number of pictures is fixed by TSaveGame's Pictures array; a file with a different count
    // is refused rather than resized.
    if (r.U32() != s.Pictures.size())
        throw std::runtime_error("pictures");
    for (TPicture& p : s.Pictures)
        p = readPicture(r);
    s.Look.Face = r.Text();
    s.Look.FaceIndex = std::clamp(r.I32(), 0, 15);
    s.Look.FaceRight = r.Bool();
    s.Look.FaceMirrored = r.Bool();
    s.Look.Window = r.I32();
    s.Look.Position = std::clamp(r.I32(), 0, 2);
    s.Look.EventsMove = r.Bool();
}

void writeMusics(TSaveWriter& w, const TSaveGame& s)
{
    writeMusic(w, s.Music);
    writeMusic(w, s.MemorizedMusic);
}

void readMusics(TSaveReader& r, TSaveGame& s)
{
    s.Music = readMusic(r);
    s.MemorizedMusic = readMusic(r);
}

void writeHistory(TSaveWriter& w, const TSaveGame& s)
{
    w.Texts(s.Messages);
    w.Ints(s.Choices);
    w.IntMap(s.Skipped);
    w.U32(uint32_t(s.Battles.size()));
    for (const TBattleRecord& b : s.Battles) {
        w.I32(b.Troop);
        w.I32(int(b.Result));
        w.I32(b.Turns);
    }
    w.Texts(s.BattleMessages);
}

void readHistory(TSaveReader& r, TSaveGame& s)
{
    s.Messages = r.Texts();
    s.Choices = r.Ints();
    r.IntMap(s.Skipped);
    // Each battle record is exactly 12 bytes: three 32-bit numbers.
    const size_t n = r.Count(12);
    for (size_t i = 0; i < n; ++i) {
        TBattleRecord b;
        b.Troop = r.I32();
        // A result outside the enumeration is held between 0 and Aborted.
        b.Result = TBattleResult(std::clamp(r.I32(), 0, int(TBattleResult::Aborted)));
        b.Turns = r.I32();
        s.Battles.push_back(b);
    }
    s.BattleMessages = r.Texts();
}

void writeMainScript(TSaveWriter& w, const TSaveGame& s)
{
    w.Bool(s.MainByDecisionKey);
    w.I32(s.TalkingTo);
    w.U32(uint32_t(s.MainScript.size()));
    for (const TSavedScriptFrame& f : s.MainScript)
        for (int v : {f.EventID, f.PageID, f.CommonID, f.Pc})
            w.I32(v);
}

void readMainScript(TSaveReader& r, TSaveGame& s)
{
    s.MainByDecisionKey = r.Bool();
    s.TalkingTo = r.I32();
    const size_t n = r.Count(16);
    // Beyond the byte check, more frames than kScriptDepthLimit are refused.
    if (n > kScriptDepthLimit)
        throw std::runtime_error("depth");
    for (size_t i = 0; i < n; ++i) {
        TSavedScriptFrame f;
        f.EventID = r.I32();
        f.PageID = r.I32();
        f.CommonID = r.I32();
        f.Pc = r.I32();
        s.MainScript.push_back(f);
    }
}

void writeVehicles(TSaveWriter& w, const TSaveGame& s)
{
    w.I32(s.Vehicles.Boarded);
    // The vehicle list has a fixed size and is written without a count; readVehicles walks the
    // same list.
    for (const TGameVehicle& v : s.Vehicles.List) {
        for (int n : {v.MapID, v.X, v.Y, v.Facing, v.CharIndex})
            w.I32(n);
        w.Text(v.CharSet);
    }
    writeMusic(w, s.MusicBeforeVehicle);
}

void readVehicles(TSaveReader& r, TSaveGame& s)
{
    // Boarded is held between kVehicleNone and the last vehicle index.
    s.Vehicles.Boarded = std::clamp(r.I32(), int(kVehicleNone), kVehicleCount - 1);
    for (TGameVehicle& v : s.Vehicles.List) {
        v.MapID = std::max(0, r.I32());
        v.X = r.I32();
        v.Y = r.I32();
        v.Facing = r.I32() & 3;
        v.CharIndex = std::clamp(r.I32(), 0, 7);
        v.CharSet = r.Text();
    }
    s.MusicBeforeVehicle = readMusic(r);
}

void writeSystem(TSaveWriter& w, const TSaveGame& s)
{
    // System music uses the same layout as saved music, converted through TSavedMusic both ways.
    for (const TGameMusic& m : s.System.Music)
        writeMusic(w, {m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance});
    for (const TGameSound& m : s.System.Sounds) {
        w.Text(m.Name);
        for (int n : {m.Volume, m.Tempo, m.Balance})
            w.I32(n);
    }
    for (int t : s.System.Transitions)
        w.I32(t);
    w.Text(s.System.SystemGraphic);
    w.I32(s.System.Wallpaper);
    w.I32(s.System.Font);
}

void readSystem(TSaveReader& r, TSaveGame& s)
{
    for (TGameMusic& m : s.System.Music) {
        const TSavedMusic saved = readMusic(r);
        m = {saved.Name, saved.FadeIn, saved.Volume, saved.Tempo, saved.Balance};
    }
    for (TGameSound& m : s.System.Sounds) {
        m.Name = r.Text();
        m.Volume = std::clamp(r.I32(), 0, 100);
        m.Tempo = std::clamp(r.I32(), 50, 150);
        m.Balance = std::clamp(r.I32(), 0, 100);
    }
    for (int& t : s.System.Transitions)
        t = std::clamp(r.I32(), 0, 20);
    s.System.SystemGraphic = r.Text();
    // Wallpaper and Font are read as flags: any nonzero number counts as set.
    s.System.Wallpaper = r.I32() != 0;
    s.System.Font = r.I32() != 0;
}

void writePlaces(TSaveWriter& w, const TSaveGame& s)
{
    w.U32(uint32_t(s.TeleportPlaces.size()));
    for (const TPlace& p : s.TeleportPlaces)
        for (int n : {p.MapID, p.X, p.Y, p.SwitchID})
            w.I32(n);
    for (int n : {s.EscapePlace.MapID, s.EscapePlace.X, s.EscapePlace.Y, s.EscapePlace.SwitchID})
        w.I32(n);
    w.IntMap(s.ItemUsesSpent);
}

void readPlaces(TSaveReader& r, TSaveGame& s)
{
    // One place per map at most.
    const size_t n = r.Count(16);
    // Besides the byte-based bound, more than 5000 places are refused.
    if (n > 5000)
        throw std::runtime_error("places");
    for (size_t i = 0; i < n; ++i) {
        TPlace p;
        p.MapID = r.I32();
        p.X = r.I32();
        p.Y = r.I32();
        p.SwitchID = r.I32();
        s.TeleportPlaces.push_back(p);
    }
    s.EscapePlace.MapID = r.I32();
    s.EscapePlace.X = r.I32();
    s.EscapePlace.Y = r.I32();
    s.EscapePlace.SwitchID = r.I32();
    r.IntMap(s.ItemUsesSpent);
}

// The sections by tag. A later version adds its own at the end, with the version it came in:
// a file of an earlier version lacks them and keeps their defaults; a tag not listed here for the
// file's version is refused.
struct TSection {
    uint16_t Tag;
    uint16_t Since; // the format version that brought it
    void (*Write)(TSaveWriter&, const TSaveGame&);
    void (*Read)(TSaveReader&, TSaveGame&);
};
// Sections are written in this order; the reader accepts them in any order, but each only once.
constexpr TSection kSections[] = {
    {1, 1, writePlace, readPlace},        {2, 1, writeMoney, readMoney},
    {3, 1, writeSwitches, readSwitches},  {4, 1, writeVariables, readVariables},
    {5, 1, writeItems, readItems},        {6, 1, writeHeroes, readHeroes},
    {7, 1, writeTimer, readTimer},        {8, 1, writeMapEvents, readMapEvents},
    {9, 1, writeScreen, readScreen},      {10, 1, writeMusics, readMusics},
    {11, 1, writeHistory, readHistory},   {12, 1, writeMainScript, readMainScript},
    {13, 1, writeVehicles, readVehicles}, {14, 1, writeSystem, readSystem},
    {15, 1, writePlaces, readPlaces},
};

const TSection* sectionOf(uint16_t tag, unsigned version)
{
    // An unknown tag, or one newer than the file's version, gives null, and the decoder refuses
    // the file.
    for (const TSection& s : kSections)
        if (s.Tag == tag && s.Since <= version)
            return &s;
    return nullptr;
}

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    // Writes a little-endian 32-bit value into a buffer already sized to hold at + 4 bytes.
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t getU32(const std::vector<uint8_t>& in, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(in[at + size_t(i)]) << (8 * i);
    return v;
}
} // namespace

std::vector<uint8_t> EncodeSaveGame(const TSaveGame& save)
{
    // The payload is built in full first, so its size and checksum can go into the header.
    TSaveWriter payload;
    payload.Text(save.GameID);
    for (const TSection& section : kSections) {
        TSaveWriter body;
        section.Write(body, save);
        payload.Section(section.Tag, body);
    }
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(uint8_t(kSaveFormatVersion & 0xFF));
    out.push_back(uint8_t(kSaveFormatVersion >> 8));
    // Pads the header to 18 bytes, leaving zeroed slots that putU32 then fills with the size and
    // the checksum.
    out.resize(kHeaderSize);
    putU32(out, 10, uint32_t(payload.Bytes.size()));
    putU32(out, 14, crc32(payload.Bytes.data(), payload.Bytes.size()));
    out.insert(out.end(), payload.Bytes.begin(), payload.Bytes.end());
    return out;
}

bool DecodeSaveGame(const std::vector<uint8_t>& bytes, const std::string& gameID, TSaveGame& save,
                    std::string& error)
{
    // Checks run in order: magic, header length, version, declared size against the bytes present,
    // then the checksum, so each fault gets its own message.
    if (bytes.size() < sizeof kMagic ||
        !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        error = "no es una partida guardada";
        return false;
    }
    if (bytes.size() < kHeaderSize) {
        error = "la partida está cortada";
        return false;
    }
    // The 16-bit version is read little-endian. A version newer than kSaveFormatVersion gets its
    // own message; version 0 is refused like a missing magic.
    const unsigned version = bytes[8] | unsigned(bytes[9]) << 8;
    if (version > kSaveFormatVersion) {
        error = "la partida es de una versión más nueva del juego";
        return false;
    }
    if (version == 0) {
        error = "no es una partida guardada";
        return false;
    }
    const uint64_t size = getU32(bytes, 10);
    // The subtraction cannot wrap, because the header length was checked. Fewer bytes than
    // declared reads as cut; more bytes than declared, or a checksum mismatch, reads as damaged.
    if (bytes.size() - kHeaderSize < size) {
        error = "la partida está cortada";
        return false;
    }
    if (bytes.size() - kHeaderSize > size ||
        crc32(bytes.data() + kHeaderSize, size_t(size)) != getU32(bytes, 14)) {
        error = "la partida está dañada";
        return false;
    }
    // Parsing fills a local TSaveGame, so a failed read leaves the caller's save untouched.
    TSaveGame s;
    try {
        TSaveReader r(bytes.data() + kHeaderSize, size_t(size));
        s.GameID = r.Text();
        if (s.GameID != gameID) {
            // Only the first 60 characters of the other game's ID go into the message.
            error = "la partida es de otro juego (\"" + s.GameID.substr(0, 60) + "\")";
            return false;
        }
        std::set<uint16_t> seen;
        while (!r.AtEnd()) {
            const uint16_t tag = uint16_t(r.U16());
            const size_t length = r.U32();
            TSaveReader body = r.Sub(length);
            const TSection* section = sectionOf(tag, version);
            // A tag is refused when it is unknown for this version or has already been seen.
            if (!section || !seen.insert(tag).second)
                throw std::runtime_error("tag");
            section->Read(body, s);
            // A section that leaves bytes unread counts as damage, which keeps each writer and
            // reader in step.
            if (!body.AtEnd())
                throw std::runtime_error("section size");
        }
        // Every section known to the file's version must be present; a missing one throws like any
        // other fault.
        for (const TSection& section : kSections)
            if (section.Since <= version && !seen.count(section.Tag))
                throw std::runtime_error("missing");
    } catch (const std::exception&) {
        error = "la partida está dañada";
        return false;
    }
    save = std::move(s);
    return true;
}

void WriteSaveFile(const std::filesystem::path& file, const TSaveGame& save)
{
    const std::vector<uint8_t> bytes = EncodeSaveGame(save);
    // The whole file is encoded in memory and handed to SaveFileAtomic in a single call.
    SaveFileAtomic(file, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

bool ReadSaveFile(const std::filesystem::path& file, const std::string& gameID, TSaveGame& save,
                  std::string& error)
{
    std::vector<uint8_t> bytes;
    try {
        // kSaveSizeLimit, 16 MiB, is passed to ReadWholeFile; any exception it throws becomes the
        // error text as it stands.
        bytes = ReadWholeFile(file, kSaveSizeLimit);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (DecodeSaveGame(bytes, gameID, save, error))
        return true;
    // Decode errors are prefixed with the file name; read errors from ReadWholeFile are not.
    error = file.filename().string() + ": " + error;
    return false;
}
