/*
 * Tests the database image, which is a name string followed by sections stored as id, length and
 * payload chunks. The helpers here split, rebuild and patch those chunks byte by byte. Each test
 * builds a TVudDataBase, loads a fixture or crafted bytes through a TReader or a file, and checks
 * the records, the saved bytes or the error raised. File tests work in a TempDir that is removed
 * afterwards. The lenient test switches a shared mode and drains shared lists of problems and kept
 * copies, so it empties those lists first and restores strict mode when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "LoadProblems.h"
#include "TestRecords.h"

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

namespace {
const fs::path kFixtures = fs::path(TF_TEST_DATA) / "storage" / "db";

ByteVec fixture(const char* name)
{
    return ReadWholeFile(kFixtures / name);
}

// The section chunks of a database image, in file order.
std::vector<std::pair<uint32_t, ByteVec>> sectionsOf(const ByteVec& image)
{
    // Each chunk is a BER id, then a BER length, then that many bytes. Sub limits the chunk reader
    // to the length and advances r past it, so the loop ends exactly at the image end.
    TReader r(image);
    std::string name;
    ReadBerString(r, name);
    // A non-expected header only records a failure; parsing goes on, so later assertions still
    // report.
    EXPECT_EQ(name, "VudDataBase");
    std::vector<std::pair<uint32_t, ByteVec>> out;
    while (!r.AtEnd()) {
        const uint32_t id = ReadBerInt(r);
        TReader c = r.Sub(ReadBerInt(r));
        out.emplace_back(id, ByteVec(c.Ptr(), c.Ptr() + c.Size()));
    }
    return out;
}

// If a section id repeats, the later chunk overwrites the earlier one, which mirrors the rule the
// shuffled fixture relies on.
std::map<uint32_t, ByteVec> sectionMap(const ByteVec& image)
{
    std::map<uint32_t, ByteVec> m;
    for (auto& [id, bytes] : sectionsOf(image))
        m[id] = bytes;
    return m;
}

ByteVec saveImage(TVudDataBase& db)
{
    TWriter w;
    // Saving to a stream still counts as a save, so SaveCount rises with each call to this helper.
    db.SaveToStream(w);
    return w.Buf;
}

void loadImage(TVudDataBase& db, const ByteVec& image)
{
    TReader r(image);
    db.LoadFromStream(r);
}

void writeFile(const fs::path& file, const ByteVec& bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Only the first match is replaced, and it may change the length. With the same from and to sizes,
// the section length fields stay valid.
ByteVec replaceAll(ByteVec hay, const ByteVec& from, const ByteVec& to)
{
    auto it = std::search(hay.begin(), hay.end(), from.begin(), from.end());
    // A missing pattern fails the test and returns the input unchanged.
    EXPECT_NE(it, hay.end());
    if (it != hay.end()) {
        it = hay.erase(it, it + std::ptrdiff_t(from.size()));
        hay.insert(it, to.begin(), to.end());
    }
    return hay;
}

struct TempDir {
    fs::path Path;
    TempDir()
    {
        // The steady_clock tick count keeps folder names apart between tests run one after
        // another.
        Path = fs::temp_directory_path() /
               ("tf-db-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(Path);
    }
    // remove_all runs even when an ASSERT leaves the test early, so failed tests leave no folder
    // behind.
    ~TempDir() { fs::remove_all(Path); }
};

struct LenientScope {
    // Strict mode is restored in the destructor, so a failing assertion cannot leak lenient mode
    // into later tests.
    LenientScope() { SetLenientMode(true); }
    ~LenientScope() { SetLenientMode(false); }
};
} // namespace

TEST(DataBase, ResetSavesFifteenSectionsInOrder)
{
    TVudDataBase db;
    const auto sections = sectionsOf(saveImage(db));
    // A fresh database writes every section from 11 to 25, always in ascending order.
    ASSERT_EQ(sections.size(), 15u);
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].first, 11 + i);
    const std::map<uint32_t, ByteVec> m(sections.begin(), sections.end());
    EXPECT_EQ(m.at(23), (ByteVec{0x01, 0x01, 0x00})); // switches: the chunk 17 03 01 01 00
    EXPECT_EQ(m.at(24), (ByteVec{0x01, 0x01, 0x00}));
    EXPECT_EQ(m.at(20), (ByteVec{0x01, 0x01, 0x00})); // a cleared chipset writes only its end
    // Vocabulary and system are not record lists, so they have no leading record 1. Every other
    // section starts with count 1 and ID 1.
    for (uint32_t id = 11; id <= 25; ++id) {
        if (id == dsVocabulary || id == dsSystem)
            continue;
        ASSERT_GE(m.at(id).size(), 3u);
        EXPECT_EQ(ByteVec(m.at(id).begin(), m.at(id).begin() + 2), (ByteVec{0x01, 0x01}))
            << id; // one record 1
    }
    // The save made by saveImage is the first one, taking the count from 0 to 1. A stream save
    // does not set CachedSize, which stays 0.
    EXPECT_EQ(db.System().SaveCount, 1);
    EXPECT_EQ(db.CachedSize, 0u);
}

TEST(DataBase, ResetGivesEveryListOneFreshRecord)
{
    TVudDataBase db;
    db.Switches().Append()->Name = "x";
    db.Vocabulary().Yes = "Si";
    db.System().SaveCount = 9;
    db.Reset();
    for (int id = TVudDataBase::FirstSection; id <= TVudDataBase::LastSection; ++id) {
        // Sections are either catalogs or raw byte holders. A reset catalog keeps one record with
        // ID 1 and an empty name, and a reset raw section holds the same three bytes as an empty
        // catalog would write.
        if (auto* list = dynamic_cast<TCatalog*>(&db.Section(id))) {
            ASSERT_EQ(list->Count(), 1) << id;
            EXPECT_EQ(list->Item(0)->ID, 1);
            EXPECT_TRUE(list->Item(0)->Name.empty());
        } else if (auto* raw = dynamic_cast<TVudRawSection*>(&db.Section(id))) {
            EXPECT_EQ(raw->Bytes, (ByteVec{0x01, 0x01, 0x00})) << id;
        }
    }
    EXPECT_TRUE(db.Vocabulary().Yes.empty());
    EXPECT_EQ(db.System().SaveCount, 0);
    const ByteVec image = saveImage(db);
    // Switches are section 23 (0x17) with a 3-byte payload, so the reset switch list must appear
    // verbatim in the saved image.
    const ByteVec switchChunk = {0x17, 0x03, 0x01, 0x01, 0x00};
    EXPECT_NE(std::search(image.begin(), image.end(), switchChunk.begin(), switchChunk.end()),
              image.end());
    EXPECT_STREQ(TVudDataBase::SectionName(11), "Players");
    // Names exist only for ids 11 to 25. Past the range the name is null, while Section throws
    // std::out_of_range.
    EXPECT_EQ(TVudDataBase::SectionName(26), nullptr);
    EXPECT_THROW(db.Section(10), std::out_of_range);
}

TEST(DataBase, RawSectionPassesBytesItDoesNotModelThrough)
{
    // The fixture's hero section holds chunks no hero record here knows (33, 63, ...).
    const ByteVec heroes = sectionMap(fixture("sample.ldb")).at(dsPlayers);
    TVudRawSection raw;
    // A raw section keeps the exact bytes it read and writes them back unchanged, including chunks
    // it has no fields for.
    Load(raw, heroes);
    EXPECT_EQ(Save(raw), heroes);
    raw.Reset();
    EXPECT_EQ(Save(raw), (ByteVec{0x01, 0x01, 0x00}));

    // Through the database, for every section this build keeps raw.
    TVudDataBase db;
    loadImage(db, fixture("sample.ldb"));
    const auto before = sectionMap(fixture("sample.ldb"));
    const auto after = sectionMap(saveImage(db));
    int rawSections = 0;
    for (int id = TVudDataBase::FirstSection; id <= TVudDataBase::LastSection; ++id) {
        if (dynamic_cast<TVudRawSection*>(&db.Section(id))) {
            ++rawSections;
            EXPECT_EQ(after.at(uint32_t(id)), before.at(uint32_t(id))) << id;
        }
    }
    // When no section is raw, the loop checks nothing, so a log line tells that the check was
    // empty.
    if (rawSections == 0)
        GTEST_LOG_(INFO) << "every section is modelled in this build";
}

TEST(DataBase, FixtureSurvivesLoadAndSaveByteForByte)
{
    const ByteVec original = fixture("sample.ldb");
    TVudDataBase db;
    loadImage(db, original);

    // These spot checks show that loading fills real fields, not just cached bytes, before the
    // byte comparison.
    EXPECT_EQ(db.Grounds().At(1)->Damage, -1);
    EXPECT_EQ(db.ChipSets().At(0)->TerrainID(7), 2);
    EXPECT_EQ(db.System().PartyMember(1), 7);
    EXPECT_EQ(db.System().TitleMusic.Volume, 80);
    EXPECT_EQ(db.System().BattleTestParty.At(0)->Equipment(1), 5);
    EXPECT_EQ(db.Vocabulary().Shops[0].Greeting, "\xA1"
                                                 "Bienvenido!");
    EXPECT_EQ(db.CommonEvents().At(0)->Script.Line(0)->Text, "Hola");
    EXPECT_EQ(db.Variables().At(0)->Name, "Oro");

    const auto before = sectionMap(original);
    const auto after = sectionMap(saveImage(db));
    ASSERT_EQ(after.size(), 15u);
    for (const auto& [id, bytes] : before) {
        // Sections of other records: raw ones are checked on their own, real ones by their tests.
        const bool ours = id == dsGrounds || id >= dsChipSets;
        if (!ours)
            continue;
        if (id == dsSystem) // the save count went from 4 to 5, nothing else
            EXPECT_EQ(after.at(id), replaceAll(bytes, {0x5B, 0x01, 0x04}, {0x5B, 0x01, 0x05}));
        else
            EXPECT_EQ(after.at(id), bytes) << "section " << id;
    }
}

TEST(DataBase, SectionsInAnyOrderRepeatedOrUnknown)
{
    // Shuffled order, switches twice (the later wins), and sections 5, 30 and 1000 to drop.
    TVudDataBase shuffled, plain;
    loadImage(shuffled, fixture("shuffled.ldb"));
    loadImage(plain, fixture("sample.ldb"));
    // The switches section appears twice, and the later copy, with 3 switches, is the one kept.
    EXPECT_EQ(shuffled.Switches().Count(), 3);
    const ByteVec out = saveImage(shuffled);
    // Order, repeats and unknown ids leave no trace: the image comes out byte-identical to the
    // plain fixture's.
    EXPECT_EQ(out, saveImage(plain));
    const auto sections = sectionsOf(out);
    ASSERT_EQ(sections.size(), 15u);
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].first, 11 + i);
}

TEST(DataBase, Windows1252NamesRoundTripAndConvert)
{
    TVudDataBase db;
    loadImage(db, fixture("sample.ldb"));
    EXPECT_EQ(db.Switches().At(1)->Name, "\x80uro");
    EXPECT_EQ(Cp1252ToUtf8(db.Switches().At(1)->Name), "\u20ACuro");
    EXPECT_EQ(Cp1252ToUtf8(db.Switches().At(2)->Name), "Puerta\u0178");
    EXPECT_EQ(Cp1252ToUtf8(db.System().CursorSound.Name), "Cursor\u0178");

    // Every byte 0x80..0x9F, undefined ones included, survives a save and a load.
    std::string all;
    for (int b = 0x80; b <= 0x9F; ++b)
        all += char(b);
    db.Variables().At(0)->Name = all;
    db.Vocabulary().Currency = all;
    TVudDataBase back;
    loadImage(back, saveImage(db));
    EXPECT_EQ(back.Variables().At(0)->Name, all);
    EXPECT_EQ(back.Vocabulary().Currency, all);
    std::string again;
    // Converting to UTF-8 and back must succeed and restore every byte, so undefined codes must
    // also map to something reversible.
    ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), again));
    EXPECT_EQ(again, all);
}

TEST(DataBase, EveryTruncationFailsCleanlyOrEndsOnASection)
{
    const ByteVec full = fixture("sample.ldb");
    std::vector<size_t> boundaries;
    {
        TReader r(full);
        std::string name;
        ReadBerString(r, name);
        boundaries.push_back(r.Pos());
        while (!r.AtEnd()) {
            ReadBerInt(r);
            r.Skip(ReadBerInt(r));
            boundaries.push_back(r.Pos());
        }
    }
    // n stops before the full size. n = 0 is never a boundary, because the name occupies the first
    // bytes, so an empty image must throw.
    for (size_t n = 0; n < full.size(); ++n) {
        TVudDataBase db;
        const ByteVec cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        // A cut at a boundary is a shorter but well-formed image, so it must load without error.
        if (std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end())
            EXPECT_NO_THROW(loadImage(db, cut)) << n;
        else
            EXPECT_THROW(loadImage(db, cut), EReadError) << n;
    }
}

TEST(DataBase, MalformedImagesAreReadErrors)
{
    // 0x0B is the BER length 11 of "VudDataBase".
    const ByteVec head = {0x0B, 'V', 'u', 'd', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'};
    // Builds an image with a valid header and a crafted section tail.
    auto withHead = [&](ByteVec tail) {
        tail.insert(tail.begin(), head.begin(), head.end());
        return tail;
    };
    ByteVec manyRecords = withHead({0x17, 0x87, 0xA9, 0x65, 0x83, 0xD4, 0x61}); // 60001 switches...
    // Each record is ID 1 with an empty body, two bytes apiece, appended after the declared count.
    for (int i = 0; i < 60001; ++i)
        manyRecords.insert(manyRecords.end(), {0x01, 0x00});
    // ...which is 120005 bytes of payload, all really there.
    const struct {
        const char* what;
        ByteVec in;
    } cases[] = {
        {"empty file", {}},
        {"another format", {0x0A, 'V', 'u', 'd', 'M', 'a', 'p', 'T', 'r', 'e', 'e'}},
        {"name length bomb", {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'V'}},
        {"section length bomb", withHead({0x17, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
        {"record count bomb", withHead({0x17, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"record without its end", withHead({0x17, 0x04, 0x01, 0x01, 0x01, 0x00})},
        {"script line cut short", withHead({0x19, 0x07, 0x01, 0x01, 0x16, 0x02, 0x81, 0x00, 0x00})},
        {"more records than any editor writes", manyRecords},
    };
    // Every malformed input must surface as EReadError, not as a crash, a huge allocation or a
    // different exception.
    for (const auto& c : cases) {
        TVudDataBase db;
        EXPECT_THROW(loadImage(db, c.in), EReadError) << c.what;
    }
}

namespace {
// The fixture without sections 23..25, with one byte of a name replaced (same size).
ByteVec partialFixture(char nameByte)
{
    TWriter w;
    WriteBerString(w, "VudDataBase");
    // Sections 23 and up are dropped, so the file has no switches section at all.
    for (const auto& [id, bytes] : sectionsOf(fixture("sample.ldb"))) {
        if (id >= 23)
            continue;
        WriteBerInt(w, id);
        WriteBerInt(w, uint32_t(bytes.size()));
        w.Write(bytes.data(), bytes.size());
    }
    // Swapping one byte of the name "Aldo" keeps the size. Passing 'o' reproduces the original
    // bytes.
    return replaceAll(w.Buf, {'A', 'l', 'd', 'o'}, {'A', 'l', 'd', uint8_t(nameByte)});
}
} // namespace

TEST(DataBase, UnchangedFileKeepsWhatItDoesNotHold)
{
    TempDir dir;
    const fs::path file = dir.Path / "TFPLAY.ldb";
    writeFile(file, partialFixture('o'));
    TVudDataBase db;
    db.LoadFromFile(file);
    // A file load records the file size in CachedSize.
    EXPECT_EQ(db.CachedSize, fs::file_size(file));
    db.Switches().Obtain(5)->Name = "cinco";

    // The very same file again: the switches it lacks stay as they were.
    db.LoadFromFile(file);
    EXPECT_EQ(db.Switches().Count(), 2);

    // A different file of the same size and modification time: a fresh start.
    const auto time = fs::last_write_time(file);
    writeFile(file, partialFixture('a'));
    // Restoring the old timestamp makes size and modification time both match. The reload still
    // detects the changed byte and resets the database.
    fs::last_write_time(file, time);
    // Guards the premise: the replacement file must really be the same size.
    ASSERT_EQ(fs::file_size(file), db.CachedSize);
    db.LoadFromFile(file);
    EXPECT_EQ(db.Switches().Count(), 1);
    EXPECT_TRUE(db.Switches().At(0)->Name.empty());
}

TEST(DataBase, SaveToFileCountsSavesAndRemembersTheFile)
{
    TempDir dir;
    TVudDataBase db;
    db.SaveToProject(dir.Path);
    db.SaveToProject(dir.Path);
    EXPECT_EQ(db.System().SaveCount, 2);
    const fs::path file = dir.Path / "TFPLAY.ldb";
    EXPECT_EQ(db.CachedSize, fs::file_size(file));

    TVudDataBase back;
    back.LoadFromProject(dir.Path);
    EXPECT_EQ(back.System().SaveCount, 2);
    EXPECT_FALSE(back.LoadFailed());

    // A save that cannot be written leaves the count alone and leaves no file.
    EXPECT_THROW(db.SaveToFile(dir.Path / "missing" / "TFPLAY.ldb"), EVudError);
    EXPECT_EQ(db.System().SaveCount, 2);
    EXPECT_FALSE(fs::exists(dir.Path / "missing"));
    // Only the database file itself is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 1);
}

TEST(DataBase, StrictLoadFailureIsRaisedAndMarked)
{
    TempDir dir;
    const fs::path file = dir.Path / "TFPLAY.ldb";
    ByteVec bytes = fixture("sample.ldb");
    // Cutting 3 bytes leaves the last section incomplete.
    bytes.resize(bytes.size() - 3);
    writeFile(file, bytes);
    TVudDataBase db;
    EXPECT_THROW(db.LoadFromFile(file), EReadError);
    EXPECT_TRUE(db.LoadFailed());
    // The problem text is kept for display after the exception.
    EXPECT_EQ(db.LoadProblem(), "Error leyendo flujo");
    // A file that does not exist is reported as EVudError.
    EXPECT_THROW(db.LoadFromFile(dir.Path / "none.ldb"), EVudError);
}

TEST(DataBase, LenientLoadFailureIsToldAndKeptBeforeTheFirstSave)
{
    LenientScope lenient;
    TempDir dir;
    // Clears the shared record of damaged files, so copies from earlier tests do not change the
    // counts below.
    ForgetDamagedFiles();
    const fs::path file = dir.Path / "TFPLAY.ldb";
    ByteVec damaged = fixture("sample.ldb");
    damaged.resize(damaged.size() - 3);
    writeFile(file, damaged);

    TVudDataBase db;
    EXPECT_NO_THROW(db.LoadFromProject(dir.Path));
    EXPECT_TRUE(db.LoadFailed());
    // In lenient mode the error is queued for the caller to collect instead of being thrown, and
    // exactly one problem is recorded, naming the file.
    const auto problems = TakeLoadProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].File, file);
    EXPECT_EQ(problems[0].Reason, "Error leyendo flujo");
    // Sections read before the cut stay loaded: the fixture's 3 switches.
    EXPECT_EQ(db.Switches().Count(), 3); // what could be read is there

    // The first save after a failed load copies the damaged file into the damaged-files folder
    // before overwriting it, then clears LoadFailed.
    db.SaveToProject(dir.Path);
    const auto kept = TakeKeptOriginals();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Copy.parent_path(), dir.Path / kDamagedFolderName);
    EXPECT_EQ(ReadWholeFile(kept[0].Copy), damaged);
    EXPECT_FALSE(db.LoadFailed());

    // LoadFailed is now false, so this save keeps no copy, and the folder still holds only the one
    // saved file.
    db.SaveToProject(dir.Path); // the file is sound now: no further copy
    EXPECT_TRUE(TakeKeptOriginals().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path / kDamagedFolderName),
                            fs::directory_iterator()),
              1);
    TVudDataBase back;
    back.LoadFromProject(dir.Path);
    EXPECT_FALSE(back.LoadFailed());
    EXPECT_EQ(back.Switches().Count(), 3);
    EXPECT_TRUE(TakeLoadProblems().empty());
}
