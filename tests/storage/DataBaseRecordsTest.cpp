// The record sections of the database file: heroes ... battle animations inside TFPLAY.ldb.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Animation.h"
#include "LD_Attrib.h"
#include "LD_Item.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "RecordChunks.h"

namespace fs = std::filesystem;

namespace {

// Written by the disabled test DISABLED_WriteRichFixture from fillRich, and read by the load and
// save tests below, which expect its bytes back unchanged apart from the save counter.
const fs::path kRichFixture = fs::path(TF_TEST_DATA) / "storage/records/rich.ldb";

// Named by the run's random seed and the object's address, so two live directories do not collide;
// the error_code overload keeps the destructor from throwing when removal fails.
struct TempDir {
    fs::path Path;
    TempDir()
    {
        Path = fs::temp_directory_path() /
               ("tf-records-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(Path);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

// Tests compare these whole images byte for byte rather than comparing records field by field.
Bytes_ Save_(TVudDataBase& db)
{
    TWriter w;
    db.SaveToStream(w);
    return w.Buf;
}

TVudPlayer& heroes(TVudDataBase& db)
{
    return db.SectionAs<TVudPlayer>(dsPlayers);
}
TVudAnimation& animations(TVudDataBase& db)
{
    return db.SectionAs<TVudAnimation>(dsAnimations);
}

// Every section holds something beyond its defaults.
void fillRich(TVudDataBase& db)
{
    // Reset leaves one new record in each section, so At(0) edits that record and Append adds the
    // ones after it.
    db.Reset();
    auto& status = db.SectionAs<TVudStatus>(dsStatuses);
    status.At(0)->Name = "Muerte";
    for (int i = 2; i <= 4; ++i) {
        auto* s = status.Append();
        s->Name = "Estado" + std::to_string(i);
        s->Color = i;
        s->MsgHero = " est\xE1 mal";
        s->HpStep = i;
    }
    auto& attribs = db.SectionAs<TVudAttrib>(dsAttribs);
    attribs.At(0)->Name = "Espada";
    attribs.Append()->Name = "Fuego";
    attribs.At(1)->AttribType = 1;
    attribs.At(1)->RateA = 1000;

    auto& h = heroes(db);
    for (int i = 1; i <= 3; ++i) {
        // The first hero reuses the record Reset left and two are appended, giving the three
        // heroes that RichFixtureLoadsAndSavesUnchanged counts.
        auto* hero = i == 1 ? h.At(0) : h.Append();
        hero->Name = "H\xE9roe\x80" + std::to_string(i);
        hero->CharSetName = "Hero";
        hero->CharSetIndex = i;
        hero->SetCurve(i, 7, 777);
        hero->SetEquipment(0, 1);
        hero->Learning.Append()->Level = i + 1;
        // Four bytes match the four statuses (the reset one plus three appended), so the save
        // trims nothing from this array.
        hero->ConditionRanks.Bytes = {0, 1, 2, 3};
        hero->AttributeRanks.Bytes = {4};
        hero->ExpCorrection = -i;
    }
    auto& skills = db.SectionAs<TVudSkill>(dsSkills);
    skills.At(0)->Name = "Cura";
    skills.At(0)->Sound.Name = "Heal";
    skills.At(0)->Conditions.Bytes = {0, 1};
    skills.Append()->Attributes.Bytes = {0, 1};
    auto& items = db.SectionAs<TVudItem>(dsItems);
    items.At(0)->Name = "Espada\x9C";
    items.At(0)->ItemType = 1;
    items.At(0)->HeroUsable.Bytes = {1, 0, 1};
    items.At(0)->Attributes.Bytes = {1};
    items.Append()->Price = 500;
    auto& enemies = db.SectionAs<TVudMonster>(dsMonsters);
    enemies.At(0)->Name = "Limo";
    enemies.At(0)->ConditionRanks.Bytes = {1, 4};
    enemies.At(0)->Actions.Append()->ActionKind = 1;
    auto& troops = db.SectionAs<TVudMonGroup>(dsMonGroups);
    auto* troop = troops.At(0);
    troop->Name = "Limos";
    troop->Members.Append()->X = 160;
    troop->TerrainAllowed.Bytes = {1, 0};
    troop->Pages.At(0)->Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    // Inserting at the front leaves the script's existing last line last, and makes this line the
    // Line(0) that the fixture test reads back.
    troop->Pages.At(0)->Script.Lines.insert(troop->Pages.At(0)->Script.Lines.begin(),
                                            TVudEventScriptLine(10110, 0,
                                                                "\xA1"
                                                                "Ataque!"));
    auto& anims = animations(db);
    for (int i = 1; i <= 3; ++i) {
        auto* a = i == 1 ? anims.At(0) : anims.Append();
        a->Name = "Golpe" + std::to_string(i);
        a->AnimationName = "Hit";
        // Gives 6, 7 and 8 frames; the third animation's 8 is checked after loading the fixture.
        a->SetFrameCount(5 + i);
        auto* cell = a->Frames.At(1)->Cells.Append();
        // Gives -16, -32 and -48, so negative values are stored as well.
        cell->X = -16 * i;
        cell->Zoom = 150;
        auto* t = a->Timings.Append();
        t->Frame = 2;
        t->Sound.Name = "Blow";
        t->FlashScope = 1;
        t->Reserved8 = 9;
    }

    db.SectionAs<TVudGround>(dsGrounds).At(0)->Name = "Llanura";
    db.ChipSets().At(0)->Name = "Campo";
    db.Vocabulary().BattleStart = " aparece";
    db.System().TitleName = "Title";
    db.System().SetPartySize(2);
    db.System().SetPartyMember(1, 3);
    db.Switches().At(0)->Name = "Puerta";
    db.Variables().At(0)->Name = "Oro";
    db.CommonEvents().At(0)->Name = "Inicio";
}

// Top-level sections of a database image, after the format name.
std::map<int, Bytes_> sectionsOf(const Bytes_& file)
{
    // The image is the format name followed by (ID, length, payload) triples; a repeated ID keeps
    // the later payload because out[id] is overwritten.
    std::map<int, Bytes_> out;
    TReader r(file);
    std::string name;
    ReadBerString(r, name);
    while (!r.AtEnd()) {
        const int id = int(ReadBerInt(r));
        TReader c = r.Sub(ReadBerInt(r));
        out[id] = Bytes_(c.Ptr(), c.Ptr() + c.Size());
    }
    return out;
}

// Equal but for the save counter (chunk 91 of the system record), which must be one higher.
void expectSameButSaveCount(const Bytes_& before, const Bytes_& after)
{
    // The section counts must match before the loop, because b.at(id) throws on an ID that the
    // saved image lacks.
    auto a = sectionsOf(before), b = sectionsOf(after);
    ASSERT_EQ(a.size(), b.size());
    for (auto& [id, bytes] : a) {
        if (id == dsSystem)
            continue;
        EXPECT_EQ(bytes, b.at(id)) << "section " << id;
    }
    // The system section is compared chunk by chunk, with chunk 91 taken out, so any other change
    // in it still fails.
    auto sa = ChunksOf(a.at(dsSystem)), sb = ChunksOf(b.at(dsSystem));
    TVudSystem x, y;
    Load(x, a.at(dsSystem));
    Load(y, b.at(dsSystem));
    EXPECT_EQ(y.SaveCount, x.SaveCount + 1);
    sa.erase(91);
    sb.erase(91);
    EXPECT_EQ(sa, sb);
}

} // namespace

TEST(DataBaseRecords, ResetSectionsHoldOneNewRecordEach)
{
    TVudDataBase db;
    const auto sections = sectionsOf(Save_(db));
    EXPECT_EQ(sections.at(dsAttribs), (Bytes_{0x01, 0x01, 0x02, 0x01, 0x00, 0x00}));
    // Condition 1 with its creation values: type 1, colour 5, priority 100, restriction 1.
    EXPECT_EQ(sections.at(dsStatuses), (Bytes_{0x01, 0x01, 0x02, 0x01, 0x01, 0x03, 0x01, 0x05, 0x04,
                                               0x01, 0x64, 0x05, 0x01, 0x01, 0x00}));
    // The animation section is built from a default record's own save rather than spelled out, so
    // it follows whatever that record writes.
    TVudAnimationItem fresh;
    Bytes_ anim = {0x01, 0x01};
    const Bytes_ one = Save(fresh);
    anim.insert(anim.end(), one.begin(), one.end());
    EXPECT_EQ(sections.at(dsAnimations), anim);
}

TEST(DataBaseRecords, ArraysAreTrimmedToTheDatabaseLists)
{
    TVudDataBase db;
    auto* hero = heroes(db).At(0);
    hero->ConditionRanks.Bytes = {0, 4, 4};
    hero->AttributeRanks.Bytes = {0, 4, 4};
    db.SectionAs<TVudAttrib>(dsAttribs).Append();
    const Bytes_ section = sectionsOf(Save_(db)).at(dsPlayers); // count 1, ID 1, the hero
    // The list header (count 1, ID 1) takes one BER byte each, so the chunks start two bytes in.
    const auto chunks = ChunksOf(Bytes_(section.begin() + 2, section.end()));
    // This database has only the one status left by Reset, so the three condition bytes are cut to
    // one.
    EXPECT_EQ(chunks.at(72), Bytes_{0}); // one condition in the database
    // One attribute from Reset plus the appended one makes two, so {0, 4, 4} becomes {0, 4}.
    EXPECT_EQ(chunks.at(74), (Bytes_{0, 4}));

    // Each database cuts to its own lists, and only while it saves.
    TVudDataBase other;
    // Three appended plus the reset one make four attributes, so the seven bytes below are cut to
    // four.
    for (int i = 0; i < 3; ++i)
        other.SectionAs<TVudAttrib>(dsAttribs).Append();
    auto* second = heroes(other).At(0);
    second->AttributeRanks.Bytes = {0, 4, 4, 4, 4, 4, 4};
    const Bytes_ otherSection = sectionsOf(Save_(other)).at(dsPlayers);
    EXPECT_EQ(ChunksOf(Bytes_(otherSection.begin() + 2, otherSection.end())).at(74),
              (Bytes_{0, 4, 4, 4}));
    hero->AttributeRanks.Bytes = {0, 4, 4};
    // Saved alone, outside any database, the hero keeps all three bytes.
    EXPECT_EQ(ChunksOf(Save(*hero)).at(74), (Bytes_{0, 4, 4}));
}

TEST(DataBaseRecords, UnchangedReloadSkipsAnimationsAndSavesTheSameBytes)
{
    TempDir dir;
    const fs::path file = dir.Path / "TFPLAY.ldb";
    {
        TVudDataBase writer;
        fillRich(writer);
        writer.SaveToFile(file);
    }
    const Bytes_ before = ReadWholeFile(file);

    TVudDataBase db;
    db.LoadFromFile(file);
    ASSERT_EQ(animations(db).Count(), 3);
    // The frame's address shows whether the next load rebuilt the animation section or left it in
    // place.
    const auto* frame = animations(db).At(1)->Frames.At(0);
    animations(db).At(0)->Name = "sin avisar"; // not reported: proves the skip below
    db.LoadFromFile(file);
    // The same frame after the second load shows the unchanged file did not reload the animations.
    EXPECT_EQ(animations(db).At(1)->Frames.At(0), frame);
    EXPECT_EQ(animations(db).At(0)->Name, "sin avisar");
    // A dirty record forces the next load to read the animations again, so the name saved in the
    // file comes back.
    animations(db).At(0)->Dirty = true;
    db.LoadFromFile(file);
    EXPECT_EQ(animations(db).At(0)->Name, "Golpe1");

    const fs::path again = dir.Path / "again.ldb";
    db.SaveToFile(again);
    // Saving the reloaded database to a new path gives the first file's bytes again, apart from
    // the save counter.
    expectSameButSaveCount(before, ReadWholeFile(again));
}

TEST(DataBaseRecords, SameSizeChangeWithOldTimeIsSeen)
{
    TempDir dir;
    const fs::path file = dir.Path / "TFPLAY.ldb";
    TVudDataBase db;
    fillRich(db);
    db.SaveToFile(file);
    db.LoadFromFile(file);
    const auto time = fs::last_write_time(file);

    Bytes_ bytes = ReadWholeFile(file);
    const Bytes_ name = {'G', 'o', 'l', 'p', 'e', '2'};
    // "Golpe2" becomes "Golpe7" in place, so the file keeps its size.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    at[5] = '7';
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The old write time is restored as well, so the load cannot tell the change from size or time
    // alone and must still read the new name.
    fs::last_write_time(file, time);
    db.LoadFromFile(file);
    EXPECT_EQ(animations(db).At(1)->Name, "Golpe7");
}

TEST(DataBaseRecords, RichFixtureLoadsAndSavesUnchanged)
{
    const Bytes_ fixture = ReadWholeFile(kRichFixture);
    TVudDataBase db;
    TReader r(fixture);
    db.LoadFromStream(r);
    EXPECT_EQ(heroes(db).Count(), 3);
    EXPECT_EQ(heroes(db).At(2)->Name, "H\xE9roe\x80"
                                      "3");
    EXPECT_EQ(animations(db).At(2)->FrameCount(), 8);
    EXPECT_EQ(db.SectionAs<TVudMonGroup>(dsMonGroups).At(0)->Pages.At(0)->Script.Line(0)->Text,
              "\xA1"
              "Ataque!");
    TWriter w;
    db.SaveToStream(w);
    // After a load and one save, the fixture's bytes come back apart from the save counter.
    expectSameButSaveCount(fixture, w.Buf);
}

// Run with --gtest_also_run_disabled_tests to write the fixture again after a format change.
TEST(DataBaseRecords, DISABLED_WriteRichFixture)
{
    TVudDataBase db;
    fillRich(db);
    TWriter w;
    db.SaveToStream(w);
    // Writes over the fixture that kRichFixture points to; the other tests then expect this new
    // image.
    SaveFileAtomic(kRichFixture, w.Buf);
}

namespace {

// The records of a list section: each one's ID and its chunks up to the terminating 0.
std::vector<std::pair<uint32_t, Bytes_>> recordsOf(const Bytes_& section)
{
    // Each record is its ID and its chunk bytes, read up to and including the terminating 0 ID,
    // because Pos() is taken after that 0 is read.
    std::vector<std::pair<uint32_t, Bytes_>> out;
    TReader r(section);
    for (uint32_t n = ReadBerInt(r); n > 0; --n) {
        const uint32_t id = ReadBerInt(r);
        const size_t start = r.Pos();
        // Each chunk is an ID and a length, and the payload is skipped without being read.
        while (const uint32_t chunk = ReadBerInt(r)) {
            (void)chunk;
            r.Skip(ReadBerInt(r));
        }
        // The kept bytes include the terminator, so editLists can write them back unchanged, and
        // {0} alone is a record with no chunks.
        out.emplace_back(id, Bytes_(section.begin() + std::ptrdiff_t(start),
                                    section.begin() + std::ptrdiff_t(r.Pos())));
    }
    return out;
}

// A database image whose list sections are rebuilt by `edit` from their records.
template <class F> Bytes_ editLists(const Bytes_& file, F edit)
{
    // probe only tells which section IDs are lists; every other section is copied through
    // untouched.
    TVudDataBase probe;
    TWriter w;
    WriteBerString(w, TVudDataBase::FormatName);
    // Sections are written back in ascending ID order, the order of the map.
    for (auto& [id, bytes] : sectionsOf(file)) {
        Bytes_ payload = bytes;
        if (dynamic_cast<TCatalog*>(&probe.Section(id))) {
            auto records = recordsOf(bytes);
            edit(records);
            TWriter list;
            // The count and each section length are recomputed, so dropping or reordering records
            // still gives a well-formed image.
            WriteBerInt(list, uint32_t(records.size()));
            for (auto& [recordId, chunks] : records) {
                WriteBerInt(list, recordId);
                list.Write(chunks.data(), chunks.size());
            }
            payload = list.Buf;
        }
        WriteBerInt(w, uint32_t(id));
        WriteBerInt(w, uint32_t(payload.size()));
        w.Write(payload.data(), payload.size());
    }
    return w.Buf;
}

} // namespace

// Loading over a database that already holds records reuses them; the result must be what a
// fresh database makes of the same image: nothing of the old records may show through.
TEST(DataBaseRecords, LoadingOverFullListsEqualsLoadingIntoFreshOnes)
{
    TVudDataBase rich;
    {
        const Bytes_ fixture = ReadWholeFile(kRichFixture);
        TReader f(fixture);
        rich.LoadFromStream(f);
    }
    // Scripts of different lengths, so reused lines are both too many and too few.
    const int lengths[] = {6, 1, 3};
    // Three common events with 6, 1 and 3 lines, each ending in the terminator line.
    for (int e = 0; e < 3; ++e) {
        auto* ev = e == 0 ? rich.CommonEvents().At(0) : rich.CommonEvents().Append();
        ev->Name = "Evento con un nombre largo " + std::to_string(e);
        ev->Script.Lines.clear();
        for (int k = 0; k < lengths[e]; ++k)
            ev->Script.Lines.emplace_back(10110 + k, k % 2,
                                          std::string(size_t(3 + 9 * k), char('a' + e)),
                                          std::vector<int32_t>(size_t(k), -k));
        ev->Script.Lines.emplace_back(0, 0);
    }
    const Bytes_ full = Save_(rich);

    using Records = std::vector<std::pair<uint32_t, Bytes_>>;
    const struct {
        const char* What;
        std::function<void(Records&)> Edit;
    } cases[] = {
        {"records emptied",
         [](Records& rs) {
             // Every record keeps only its terminator, so a load over full records must clear
             // every field.
             for (auto& r : rs)
                 r.second = {0};
         }},
        {"contents shifted by one",
         [](Records& rs) {
             // Each record takes the next record's chunks and the last keeps its own, so the
             // reused records get contents of other lengths.
             for (size_t i = 0; i + 1 < rs.size(); ++i)
                 rs[i].second = rs[i + 1].second;
         }},
        {"contents shifted back",
         [](Records& rs) {
             for (size_t i = rs.size(); i-- > 1;)
                 rs[i].second = rs[i - 1].second;
         }},
        {"last record dropped",
         [](Records& rs) {
             // The list keeps at least one record.
             if (rs.size() > 1)
                 rs.pop_back();
         }},
        {"IDs out of order", [](Records& rs) { std::reverse(rs.begin(), rs.end()); }},
    };
    for (const auto& c : cases) {
        const Bytes_ image = editLists(full, c.Edit);
        TVudDataBase fresh, over;
        // Each load uses up its reader, so the image gets two readers.
        TReader a(full), b(image), b2(image);
        over.LoadFromStream(a);
        // over first holds the full database and then loads the edited image over it; fresh loads
        // only the edited image.
        over.LoadFromStream(b);
        fresh.LoadFromStream(b2);
        EXPECT_EQ(Save_(over), Save_(fresh)) << c.What;
    }
}

namespace {
// Saves with every field asked through the record's GetVarData while it lives.
struct AskingEveryField {
    // Switches a process-wide setting, and the destructor always switches it back, so later saves
    // use the table path again.
    AskingEveryField() { SetSaveThroughGetVarData(true); }
    ~AskingEveryField() { SetSaveThroughGetVarData(false); }
};

template <class F> void expectBothSavePathsEqual(const char* what, F save)
{
    const Bytes_ direct = save();
    Bytes_ asked;
    {
        AskingEveryField guard;
        asked = save();
    }
    // An empty result would make both paths agree trivially.
    EXPECT_FALSE(direct.empty()) << what;
    EXPECT_EQ(direct, asked) << what;
}
} // namespace

// Table fields are written straight from the table; the fields a record adjusts on the way out
// (tile set tables at their defaults, the party size) must still be asked for.
TEST(DataBaseRecords, SavingFromTheTablesEqualsAskingEveryField)
{
    TVudDataBase db;
    fillRich(db);
    auto* plain = db.ChipSets().At(0); // tables at their defaults: left out
    plain->UpperFlags[0] = 0;          // the empty upper tile does not count
    auto* edited = db.ChipSets().Append();
    // A chipset whose tables differ from the defaults, so its table chunks must be written.
    edited->TerrainIDs[7] = 3;
    edited->LowerFlags[2] = 0;
    edited->UpperFlags[5] = 1;
    edited->WaterSpeed = 2;
    // After fillRich set a size of 2, two more entries are appended directly.
    db.System().PartyMembers.insert(db.System().PartyMembers.end(), {4, 0}); // party size not told
    auto* dead = db.SectionAs<TVudStatus>(dsStatuses).At(1);
    dead->HpStep = -70000; // a five-byte BER
    expectBothSavePathsEqual("rich database", [&] {
        TWriter w;
        db.SaveImage(w);
        return w.Buf;
    });
    const Bytes_ image = [&] {
        TWriter w;
        db.SaveImage(w);
        return w.Buf;
    }();
    const auto chipsets = recordsOf(sectionsOf(image).at(dsChipSets));
    ASSERT_EQ(chipsets.size(), 2u);
    // The default chipset leaves out chunk 3, while the edited one writes chunk 4.
    EXPECT_EQ(ChunksOf(chipsets[0].second).count(3), 0u);
    EXPECT_EQ(ChunksOf(chipsets[1].second).count(4), 1u);
    // The saved party size is 3 although nothing set it to 3, so the save works it out from
    // PartyMembers; both save paths must agree on it.
    EXPECT_EQ(ChunksOf(sectionsOf(image).at(dsSystem)).at(21), Bytes_({3}));

    // Maps carry events, pages, scripts and move routes; the tree its nodes and start places.
    const fs::path maps = fs::path(TF_TEST_DATA) / "storage/maps";
    for (const char* name : {"Map0001.lmu", "Map0002.lmu"}) {
        const Bytes_ file = ReadWholeFile(maps / name);
        TVudMap map;
        TReader r(file);
        // Each test map is loaded from its bytes so that both save paths work from the same
        // records.
        map.LoadFromFileBytes(r);
        expectBothSavePathsEqual(name, [&] { return map.SaveToFileBytes(); });
    }
    const Bytes_ treeFile = ReadWholeFile(maps / "TFPLAY.lmt");
    TVudMapTree tree;
    TReader t(treeFile);
    tree.LoadTreeFromStream(t);
    expectBothSavePathsEqual("map tree", [&] {
        TWriter w;
        tree.SaveTreeToStream(w);
        return w.Buf;
    });
}

// Reset keeps the old records for the next load to load over; what comes out must be what a
// fresh database makes of the file, and Reset alone must look like a new database.
TEST(DataBaseRecords, LoadingAfterResetEqualsLoadingIntoAFreshDatabase)
{
    TVudDataBase rich;
    fillRich(rich);
    const Bytes_ full = Save_(rich);
    // Every list record is cut to its bare terminator.
    const Bytes_ emptied = editLists(full, [](auto& rs) {
        for (auto& r : rs)
            r.second = {0};
    });
    // The last record of each list is dropped.
    const Bytes_ shorter = editLists(full, [](auto& rs) {
        if (rs.size() > 1)
            rs.pop_back();
    });
    for (const Bytes_* image : {&emptied, &shorter}) {
        TVudDataBase over;
        TReader a(full), b(*image), c(*image);
        over.LoadFromStream(a);
        // Reset after a full load must leave nothing that a save of a new database would show.
        over.Reset();
        TVudDataBase blank;
        EXPECT_EQ(Save_(over), Save_(blank));
        over.Reset();
        // Loading over the records Reset kept must give what a never-used database makes of the
        // same image.
        over.LoadFromStream(b);
        TVudDataBase into;
        into.LoadFromStream(c);
        EXPECT_EQ(Save_(over), Save_(into));
    }
}
