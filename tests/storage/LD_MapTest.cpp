/*
 * Exercises map storage end to end. It covers layer wrapping and resizing, the exact bytes of a
 * cleared map, how layer and size chunks combine in either order, and the refusal of impossible
 * sizes and of every truncation. Lenient loads must keep what was read, record one problem per
 * file and set the damaged original aside on the first save. The helpers build files by hand as a
 * length-prefixed signature, BER id and length chunks and a final 0, so chunks can be reordered or
 * single bytes corrupted. Lenient mode and the chip set lookup are global settings that the tests
 * switch back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "LD_Map.h"
#include "LoadProblems.h"
#include "TestRecords.h"

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

namespace {
void append(ByteVec& out, const ByteVec& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

ByteVec cat(ByteVec a, const ByteVec& b)
{
    append(a, b);
    return a;
}

// BER puts 7 bits in each byte and sets the high bit on all but the last, so 500 becomes 0x83
// 0x74.
ByteVec ber(uint32_t v)
{
    TWriter w;
    WriteBerInt(w, v);
    return w.Buf;
}

ByteVec chunk(uint32_t id, const ByteVec& payload)
{
    ByteVec out = ber(id);
    append(out, ber(uint32_t(payload.size())));
    append(out, payload);
    return out;
}

// The leading 10 is the signature's length, and the trailing 0 ends the chunk list.
ByteVec mapFile(const ByteVec& chunks)
{
    ByteVec out = {10, 'V', 'u', 'd', 'M', 'a', 'p', 'U', 'n', 'i', 't'};
    append(out, chunks);
    out.push_back(0);
    return out;
}

// Each cell is a little-endian 16-bit value.
ByteVec layerBytes(int cells, uint16_t v)
{
    ByteVec out;
    for (int i = 0; i < cells; ++i)
        append(out, {uint8_t(v), uint8_t(v >> 8)});
    return out;
}

void loadMap(TVudMap& map, const ByteVec& file)
{
    TReader r(file);
    map.LoadFromFileBytes(r);
}

bool contains(const ByteVec& hay, const ByteVec& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

fs::path freshDir(const char* name)
{
    // Removing the folder first means every run starts from an empty folder.
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(MapLayer, GetWrapsWithFloorModulo)
{
    TVudMapLayer layer(0);
    layer.Resize(20, 15);
    layer.Set(19, 0, 7);
    layer.Set(0, 14, 9);
    // Wrapped coordinates use floor modulo: -21 and 39 both land on 19 in width 20, and -31 lands
    // on 14 in height 15. Axes that do not wrap give -1 when out of range.
    const struct {
        bool wx, wy;
        int x, y, want;
    } cases[] = {
        {true, false, -1, 0, 7},  {false, false, -1, 0, -1}, {true, false, -21, 0, 7},
        {true, false, 39, 0, 7},  {false, true, 0, -1, 9},   {false, true, 0, -31, 9},
        {true, true, -1, -15, 7}, {false, false, 20, 0, -1}, {false, false, 0, 15, -1},
    };
    for (const auto& c : cases) {
        layer.WrapX = c.wx;
        layer.WrapY = c.wy;
        EXPECT_EQ(layer.Get(c.x, c.y), c.want) << c.x << "," << c.y;
    }
    // A 0 x 0 layer reads -1 even with wrapping on, and Set on it does nothing.
    TVudMapLayer empty(0);
    empty.WrapX = empty.WrapY = true;
    EXPECT_EQ(empty.Get(0, 0), -1);
    EXPECT_EQ(empty.Get(-5, 3), -1);
    empty.Set(0, 0, 1); // ignored, no crash
}

TEST(MapLayer, ResizeKeepsTheTopLeftAndFillsTheRest)
{
    // The constructor value 10000 fills new cells. Cell (9,9) holds 10000+9+9 = 10018 and survives
    // both resizes.
    TVudMapLayer layer(10000);
    layer.Reset();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            layer.Set(x, y, uint16_t(10000 + x + y));
    layer.Resize(10, 10);
    EXPECT_EQ(layer.Get(9, 9), 10018);
    layer.Resize(20, 15);
    EXPECT_EQ(layer.Get(9, 9), 10018);
    EXPECT_EQ(layer.Get(10, 0), 10000);
    EXPECT_EQ(layer.Get(0, 14), 10000);
    EXPECT_EQ(layer.Cells.size(), 300u);
}

TEST(MapFile, ClearedMapSavedOnceIs1227Bytes)
{
    const fs::path dir = freshDir("map-cleared");
    TVudMap map;
    map.Clear();
    map.SaveToFile(dir / "Map0001.lmu");
    const ByteVec bytes = ReadWholeFile(dir / "Map0001.lmu");
    // 1227 = 11 header bytes + 3 + 3 + 600 lower-layer bytes + 3 + 600 upper-layer bytes + 7
    // trailing bytes. 0x84 0x58 is 4*128+88 = 600, two bytes for each of the 20 x 15 cells.
    EXPECT_EQ(bytes.size(), 1227u);
    ByteVec expect = {10,  'V', 'u',  'd',  'M',  'a',  'p',  'U', 'n',
                      'i', 't', 0x0B, 0x01, 0x00, 0x47, 0x84, 0x58};
    append(expect, ByteVec(600, 0));
    append(expect, {0x48, 0x84, 0x58});
    append(expect, layerBytes(300, 10000));
    // Chunk 0x51 carries a single 0, and chunk 0x5B holds 1 after this first save.
    append(expect, {0x51, 0x01, 0x00, 0x5B, 0x01, 0x01, 0x00});
    EXPECT_EQ(bytes, expect);

    map.SaveToFile(dir / "Map0001.lmu");
    // Each save raises SaveCount, and the count is stored in the file.
    EXPECT_EQ(map.SaveCount, 2);
    TVudMap back;
    back.LoadFromFile(dir / "Map0001.lmu");
    EXPECT_EQ(back.SaveCount, 2);
}

TEST(MapFile, LayerChunkLengthUsesBer)
{
    TVudMap map;
    map.Clear();
    map.SetWidth(100);
    map.SetHeight(100);
    // 100 x 100 cells need 20000 bytes, which is BER 0x81 0x9C 0x20 (16384+28*128+32), so the
    // length takes three bytes.
    EXPECT_TRUE(contains(map.SaveToFileBytes(), {0x47, 0x81, 0x9C, 0x20}));
}

TEST(MapFile, LayersFollowTheFinalSize)
{
    // Chunk 2 says 30, chunk 71 holds 20 x 15 cells: a 30 x 15 layer of zeros.
    {
        // Width 30 with the default height 15 needs 450 cells. The 300-cell lower chunk does not
        // match, so that layer stays zero, and the absent upper layer fills with 10000.
        ByteVec c = chunk(2, {30});
        append(c, chunk(71, layerBytes(300, 5000)));
        TVudMap map;
        loadMap(map, mapFile(c));
        EXPECT_EQ(map.LowerLayer().Width, 30);
        EXPECT_EQ(map.LowerLayer().Height, 15);
        EXPECT_EQ(map.LowerLayer().Get(0, 0), 0);
        EXPECT_EQ(map.UpperLayer().Width, 30);
        EXPECT_EQ(map.UpperLayer().Get(29, 14), 10000);
    }
    // Layers before the size chunks: read at 20 x 15, then resized to 25 x 16 keeping cells.
    {
        // Before any size chunk, the layers are read at the cleared 20 x 15. The later size chunks
        // resize them and keep the top-left. New lower cells get 0 and new upper cells get 10000.
        ByteVec c = chunk(71, layerBytes(300, 5001));
        append(c, chunk(72, layerBytes(300, 10005)));
        append(c, chunk(2, {25}));
        append(c, chunk(3, {16}));
        TVudMap map;
        loadMap(map, mapFile(c));
        EXPECT_EQ(map.Width, 25);
        EXPECT_EQ(map.Height, 16);
        for (const TVudMapLayer* l : {&map.LowerLayer(), &map.UpperLayer()}) {
            EXPECT_EQ(l->Width, 25);
            EXPECT_EQ(l->Height, 16);
            EXPECT_EQ(l->Cells.size(), 400u);
        }
        EXPECT_EQ(map.LowerLayer().Get(19, 14), 5001);
        EXPECT_EQ(map.LowerLayer().Get(20, 14), 0);
        EXPECT_EQ(map.UpperLayer().Get(0, 15), 10000);
        EXPECT_EQ(map.UpperLayer().Get(0, 0), 10005);
    }
}

TEST(MapFile, SizeBombsAreReadErrors)
{
    const ByteVec bad[] = {
        chunk(2, {0}),                                // width 0
        chunk(3, ber(10000)),                         // height beyond 9999
        chunk(2, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}),     // width -1
        cat(chunk(2, ber(9999)), chunk(3, ber(200))), // 9999 x 200 with no cells behind it
    };
    for (const ByteVec& c : bad) {
        TVudMap map;
        EXPECT_THROW(loadMap(map, mapFile(c)), EReadError);
    }
    // A declared 9999 x 9999 with only 10 cells behind it is refused, not filled.
    ByteVec huge = chunk(2, ber(9999));
    append(huge, chunk(3, ber(9999)));
    append(huge, chunk(71, layerBytes(10, 0)));
    TVudMap map;
    EXPECT_THROW(loadMap(map, mapFile(huge)), EReadError);
    // Up to the editor's own 999 x 999 a missing layer is simply filled.
    ByteVec big = chunk(2, ber(999));
    append(big, chunk(3, ber(999)));
    loadMap(map, mapFile(big));
    EXPECT_EQ(map.UpperLayer().Cells.size(), 999u * 999u);
    EXPECT_EQ(map.UpperLayer().Get(998, 998), 10000);
}

TEST(MapFile, AbsentUnknownAndJunkChunks)
{
    // Condition: HeroID 5, its end, then two junk bytes inside its chunk.
    ByteVec page = {0x01, 0x01};
    append(page, chunk(2, {0x07, 0x01, 0x05, 0x00, 0xFF, 0xFF}));
    append(page, chunk(23, {3}));
    page.push_back(0);
    ByteVec event = {0x01, 0x01};
    append(event, chunk(2, {4}));
    append(event, chunk(5, page));
    event.push_back(0);
    // Chunk 1 sets the chip set, and chunk 500 is unknown and skipped. Chunk 81 holds one event
    // with X 4 and one page whose chunk 23 gives Direction 3.
    ByteVec c = chunk(1, {3});
    append(c, chunk(500, {'x', 'y', 'z'}));
    append(c, chunk(81, event));
    TVudMap map;
    loadMap(map, mapFile(c));
    EXPECT_EQ(map.ChipSetID, 3);
    EXPECT_EQ(map.Width, 20); // absent: Clear's value
    EXPECT_EQ(map.UpperLayer().Get(5, 5), 10000);
    const TVudEventItem* ev = map.Events.ItemByID(1);
    EXPECT_EQ(ev->X, 4);
    const TVudEventPageItem* p = ev->Pages.ItemByID(1);
    EXPECT_EQ(p->Condition.HeroID, 5);
    EXPECT_EQ(p->Direction, 3);
    EXPECT_EQ(p->Script.Count(), 1);
    const ByteVec saved = map.SaveToFileBytes();
    // 0x83 0x74 is BER 500, so this is chunk 500's header followed by its first byte.
    EXPECT_FALSE(contains(saved, {0x83, 0x74, 0x03, 'x'})); // chunk 500 is dropped
    TVudMap again;
    loadMap(again, saved);
    EXPECT_EQ(again.SaveToFileBytes(), saved);
}

TEST(MapFile, WrongFormatMissingFileAndLenientMode)
{
    const fs::path dir = freshDir("map-format");
    // The signature differs from a map file's, so a strict load throws EReadError.
    ByteVec wrong = {10, 'V', 'u', 'd', 'M', 'a', 'p', 'T', 'r', 'e', 'e', 0x00};
    SaveFileAtomic(dir / "Map0002.lmu", wrong);
    TVudMap map;
    try {
        map.LoadFromFile(dir / "Map0002.lmu");
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Error leyendo flujo");
    }
    EXPECT_THROW(map.LoadFromFile(dir / "Map0009.lmu"), EVudError);
    SetLenientMode(true);
    EXPECT_NO_THROW(map.LoadFromFile(dir / "Map0002.lmu"));
    EXPECT_NO_THROW(map.LoadFromFile(dir / "Map0009.lmu"));
    // LoadFromFileStrict ignores lenient mode.
    EXPECT_THROW(map.LoadFromFileStrict(dir / "Map0009.lmu"), EVudError);
    // After the failed lenient loads, the map holds Clear's width of 20.
    EXPECT_EQ(map.Width, 20);
    // A file cut inside its upper layer keeps what was read, with layers of the map's size.
    TVudMap big;
    big.Clear();
    big.SetWidth(30);
    big.ChipSetID = 5;
    const ByteVec full = big.SaveToFileBytes();
    // Width 30 makes each layer 900 bytes, so a cut at 1000 ends inside the upper layer. The
    // earlier chip set and size values are kept, and the upper layer is sized 30 x 15 = 450 cells.
    SaveFileAtomic(dir / "Map0003.lmu", ByteVec(full.begin(), full.begin() + 1000));
    TVudMap cut;
    EXPECT_NO_THROW(cut.LoadFromFile(dir / "Map0003.lmu"));
    EXPECT_EQ(cut.ChipSetID, 5);
    EXPECT_EQ(cut.Width, 30);
    EXPECT_EQ(cut.UpperLayer().Cells.size(), 450u);
    SetLenientMode(false);
    EXPECT_EQ(map.Width, 20);
    EXPECT_EQ(map.LowerLayer().Cells.size(), 300u);
}

TEST(MapFile, EveryTruncationIsAReadError)
{
    TVudMap map;
    map.Clear();
    map.SetWidth(21);
    auto* ev = map.Events.Obtain(1);
    ev->Name = "Cofre";
    ev->Pages.ItemByID(1)->Script.Lines.insert(ev->Pages.ItemByID(1)->Script.Lines.begin(),
                                               TVudEventScriptLine(10110, 0, "Hola"));
    const ByteVec full = map.SaveToFileBytes();
    // Every prefix, from empty up to one byte short, must throw in strict mode.
    for (size_t n = 0; n < full.size(); ++n) {
        TVudMap m;
        const ByteVec cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(loadMap(m, cut), EReadError) << n;
    }
}

TEST(MapOps, ShiftWrapsCellsAndEvents)
{
    TVudMap map;
    map.Clear();
    map.SetCell(0, 19, 0, 5001);
    map.SetCell(1, 0, 0, 10003);
    map.Events.Obtain(1)->X = 19;
    map.Events.Obtain(2)->Y = 0;
    int changedW = 0;
    // The callback receives the changed rectangle, and a shift reports the whole 20 x 15 = 300
    // cells.
    map.OnCellsChanged = [&](int, int, int w, int h) { changedW = w * h; };
    map.Shift(1, 0);
    EXPECT_TRUE(map.Modified); // the views repaint the whole map
    EXPECT_EQ(changedW, 300);
    EXPECT_EQ(map.Events.Find(1)->X, 0);
    EXPECT_EQ(map.LowerLayer().Get(0, 0), 5001);
    EXPECT_EQ(map.UpperLayer().Get(1, 0), 10003);
    // -41 mod 20 = 19 and -16 mod 15 = 14, the same as shifting by (-1, -1).
    map.Shift(-41, -16); // wraps like (-1, -1)
    EXPECT_EQ(map.LowerLayer().Get(19, 14), 5001);
    EXPECT_EQ(map.Events.Find(1)->X, 19);
    EXPECT_EQ(map.Events.Find(2)->Y, 14);

    map.Unload();
    EXPECT_EQ(map.Width, 0);
    map.Shift(3, 3); // nothing to move, nothing to divide by
    EXPECT_TRUE(map.LowerLayer().Cells.empty());
}

TEST(MapOps, SizeAndScrollTypeDriveTheLayers)
{
    TVudMap map;
    map.Clear();
    map.SetWidth(50);
    map.SetHeight(40);
    EXPECT_EQ(map.UpperLayer().Cells.size(), 2000u);
    // Scroll type 2 turns on WrapX but not WrapY. A loaded chunk 11 of 3 then wraps both axes.
    map.SetScrollType(2);
    EXPECT_TRUE(map.LowerLayer().WrapX);
    EXPECT_FALSE(map.UpperLayer().WrapY);
    ByteVec c = chunk(11, {3});
    loadMap(map, mapFile(c));
    EXPECT_TRUE(map.LowerLayer().WrapX && map.UpperLayer().WrapY);
}

TEST(MapFiles, WorkCopiesAndProjectFiles)
{
    const fs::path project = freshDir("map-project"), scratch = freshDir("map-scratch");
    // The folders are the project, the scratch folder for work copies, and a callback used when
    // the scratch folder has to be made again.
    const TProjectFolders folders{project, scratch, {}};
    TVudMap map;
    map.Clear();
    map.ChipSetID = 4;
    map.Modified = true;
    // SaveWork writes Map0012.lmu into the scratch folder and clears Modified.
    map.SaveWork(folders, 12);
    EXPECT_FALSE(map.Modified);
    EXPECT_TRUE(fs::exists(scratch / "Map0012.lmu"));
    TVudMap back;
    back.LoadWork(folders, 12);
    EXPECT_EQ(back.ID, 12);
    EXPECT_EQ(back.ChipSetID, 4);
    back.SaveToProject(folders, 12);
    EXPECT_TRUE(fs::exists(project / "Map0012.lmu"));
    back.DeleteWork(folders, 12);
    back.DeleteFromProject(folders, 12);
    EXPECT_FALSE(fs::exists(scratch / "Map0012.lmu"));
    EXPECT_FALSE(fs::exists(project / "Map0012.lmu"));

    // With only chip sets 1 and 2 known, chip set 4 comes back as 1 after the project round trip.
    SetChipSetLookup([](int id) { return id <= 2; });
    map.SaveToProject(folders, 3);
    back.LoadFromProject(folders, 3);
    EXPECT_EQ(back.ChipSetID, 1);
    SetChipSetLookup(nullptr);

    // An empty scratch path, or a rebuild callback that returns false, makes SaveWork throw.
    EXPECT_THROW(map.SaveWork({project, {}, {}}, 1), EVudError);
    EXPECT_THROW(map.SaveWork({project, scratch, [] { return false; }}, 1), EVudError)
        << "a scratch folder that cannot be made again";

    // A damaged work copy's original is kept with the project, not in the scratch folder.
    ForgetDamagedFiles();
    // Forty 0x7F bytes are not a map, so the lenient load records one problem.
    SaveFileAtomic(scratch / "Map0013.lmu", ByteVec(40, 0x7F));
    SetLenientMode(true);
    back.LoadWork(folders, 13);
    ASSERT_EQ(TakeLoadProblems().size(), 1u);
    back.SaveWork(folders, 13);
    const auto kept = TakeKeptOriginals();
    ASSERT_EQ(kept.size(), 1u);
    // The original goes to the project's damaged-files folder, even though the work copy lived in
    // scratch.
    EXPECT_EQ(kept[0].Copy.parent_path(), project / kDamagedFolderName);
    SetLenientMode(false);
}

namespace {
// A map with five events, each with a script line naming it ("Hola1" ... "Hola5").
TVudMap fiveEventMap()
{
    TVudMap map;
    map.Clear();
    for (int id = 1; id <= 5; ++id) {
        auto* ev = map.Events.Obtain(id);
        ev->Name = "Evento" + std::to_string(id);
        ev->X = id;
        auto& lines = ev->Pages.ItemByID(1)->Script.Lines;
        lines.insert(lines.begin(), TVudEventScriptLine(10110, 0, "Hola" + std::to_string(id)));
    }
    return map;
}

// Returns the offset of text, or hay.size() when it is absent.
size_t find(const ByteVec& hay, const std::string& text)
{
    const auto it = std::search(hay.begin(), hay.end(), text.begin(), text.end());
    return size_t(it - hay.begin());
}
} // namespace

TEST(MapFile, LenientLoadsReportDamageAndKeepWhatWasRead)
{
    const fs::path dir = freshDir("map-damaged");
    const TProjectFolders folders{dir, {}, {}};
    const ByteVec good = fiveEventMap().SaveToFileBytes();
    struct TCase {
        const char* name;
        std::function<ByteVec()> bytes; // empty optional: no file at all
        bool exists;
        int eventsKept;
        const char* what;
    };
    const TCase cases[] = {
        // The length of a script text overruns its block: only that script stops there.
        {"byte in a script",
         [&] {
             ByteVec b = good;
             // The byte before the text is its one-byte length, and 127 runs past the script
             // block.
             b[find(b, "Hola3") - 1] = 0x7F;
             return b;
         },
         true, 5, "dañada"},
        // The length of an event name overruns the event: the events before it stay.
        {"byte in an event",
         [&] {
             ByteVec b = good;
             // 0x8F has the continuation bit set, so the name length swallows the next bytes and
             // overruns event 4. Events 1 to 3 survive.
             b[find(b, "Evento4") - 1] = 0x8F;
             return b;
         },
         true, 3, "dañada"},
        {"cut in half",
         [&] { return ByteVec(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)); },
         true, 0, "dañada"},
        {"random bytes",
         [] {
             ByteVec b(700);
             for (size_t i = 0; i < b.size(); ++i)
                 b[i] = uint8_t(i * 37 + 11);
             return b;
         },
         true, 0, "no es un archivo de mapa"},
        {"missing", [] { return ByteVec(); }, false, 0, "no se pudo leer"},
    };
    SetLenientMode(true);
    ForgetDamagedFiles();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "Map0007.lmu";
        // The file and the damaged folder are removed so each case starts without leftovers from
        // the one before.
        fs::remove(file);
        fs::remove_all(dir / kDamagedFolderName);
        const ByteVec original = c.bytes();
        if (c.exists)
            SaveFileAtomic(file, original);
        TVudMap map;
        map.LoadFromProject(folders, 7);
        const auto problems = TakeLoadProblems();
        // Each case, the missing file included, gives exactly one problem that names the file.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].File, file);
        EXPECT_NE(problems[0].What.find(c.what), std::string::npos) << problems[0].What;
        EXPECT_FALSE(problems[0].Reason.empty());
        EXPECT_NE(DescribeLoadProblem(problems[0]).find("Map0007.lmu: "), std::string::npos);
        // A cut in half keeps however many events were read before the cut, and that number is not
        // pinned here.
        if (std::string(c.name) != "cut in half") {
            EXPECT_EQ(map.Events.Count(), c.eventsKept);
        }
        for (int i = 0; i < map.Events.Count(); ++i) {
            const auto* ev = static_cast<const TVudEventItem*>(map.Events.Item(i));
            EXPECT_EQ(ev->Name, "Evento" + std::to_string(ev->ID)) << "kept events are whole";
            // Kept scripts still finish with the end line, even the one whose text was cut short.
            EXPECT_EQ(ev->Pages.ItemByID(1)->Script.Lines.back().Code, 0)
                << "every script still ends";
        }
        if (std::string(c.name) == "byte in a script") {
            EXPECT_EQ(map.Events.ItemByID(5)->Pages.ItemByID(1)->Script.Lines[0].Text, "Hola5");
            EXPECT_NE(map.Events.ItemByID(3)->Pages.ItemByID(1)->Script.Lines[0].Text, "Hola3");
        }
        // The file stays marked damaged until its next save.
        EXPECT_TRUE(IsDamagedFile(file));

        // The first save keeps the damaged bytes; later saves have nothing more to keep.
        map.SaveToProject(folders, 7);
        const auto kept = TakeKeptOriginals();
        ASSERT_EQ(kept.size(), c.exists ? 1u : 0u);
        if (c.exists) {
            EXPECT_EQ(kept[0].Copy.parent_path(), dir / kDamagedFolderName);
            // The kept copy's name starts with the map file name followed by a dot.
            EXPECT_EQ(kept[0].Copy.filename().string().rfind("Map0007.lmu.", 0), 0u);
            EXPECT_EQ(ReadWholeFile(kept[0].Copy), original);
        }
        EXPECT_FALSE(IsDamagedFile(file));
        // On the second save nothing is damaged any more, so nothing is kept.
        map.SaveToProject(folders, 7);
        EXPECT_TRUE(TakeKeptOriginals().empty());
        TVudMap back;
        back.LoadFromProject(folders, 7);
        EXPECT_TRUE(TakeLoadProblems().empty());
        EXPECT_EQ(back.Events.Count(), map.Events.Count());
    }
    SetLenientMode(false);

    // Strict loads of the same damage still refuse the file as a whole.
    ByteVec b = good;
    b[find(b, "Hola3") - 1] = 0x7F;
    TVudMap strict;
    EXPECT_THROW(loadMap(strict, b), EReadError);
}
