// One changed byte at every offset of a small map, map tree and database: a lenient load either
// keeps exactly what the changed file says (its save gives the same bytes back) or reports the
// file, and the save after a reported load keeps the changed file in Dañados first. Files our own
// code saved, and the files under tests/data, load without a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "AtomicFile.h"
#include "ChunkContent.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LoadProblems.h"

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

namespace {

fs::path freshDir(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Written plainly, as a new file: thousands of cases need no flush to the disk (and a file cut
// to nothing and written again would have the file system flush it).
void writePlain(const fs::path& file, const ByteVec& bytes)
{
    fs::remove(file);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct LenientScope {
    LenientScope()
    {
        SetLenientMode(true);
        ForgetDamagedFiles();
    }
    ~LenientScope()
    {
        ForgetDamagedFiles();
        SetLenientMode(false);
    }
};

// What one lenient load of a changed file gave.
struct TOutcome {
    bool Refused = false;  // the load failed as a whole (nothing could be saved over the file)
    bool Reported = false; // the file was named as damaged
    ByteVec Saved;         // the bytes a save would write now
};

// The file kinds under test: how to load the file leniently, what a save would write, and the
// real save (which must keep the damaged original first).
struct TKind {
    fs::path File;
    chunkcontent::TContent (*Content)(const ByteVec&);
    std::function<TOutcome()> Load;
    std::function<void()> Save;
};

TOutcome finish(const fs::path& file, TOutcome out)
{
    const auto problems = TakeLoadProblems();
    out.Reported = !problems.empty();
    EXPECT_EQ(out.Reported, IsDamagedFile(file)) << "a reported file is kept before a save";
    return out;
}

// Where the saved bytes say less or other than the changed file; empty when they say the same.
std::string lostContent(const TKind& kind, const ByteVec& changed, const ByteVec& saved)
{
    if (saved == changed)
        return {};
    try {
        return chunkcontent::firstDifference(kind.Content(changed), kind.Content(saved));
    } catch (const EVudError& e) {
        return std::string("unreadable: ") + e.what();
    }
}

// For every offset, the byte flipped and the byte plus one. Every reported file is marked to be
// kept before a save (finish); real saves, which wait for the disk, are made for about a dozen
// reported cases spread over the file.
void sweep(const TKind& kind, const ByteVec& original)
{
    const LenientScope lenient;
    writePlain(kind.File, original);
    const TOutcome clean = kind.Load();
    ASSERT_FALSE(clean.Refused);
    ASSERT_FALSE(clean.Reported) << "the file as saved loads without a report";
    ASSERT_EQ(clean.Saved, original);

    size_t nextSave = 0;
    int reported = 0, refused = 0, same = 0;
    std::ostringstream lost;
    int lostCount = 0;
    for (size_t at = 0; at < original.size(); ++at)
        for (const uint8_t value : {uint8_t(original[at] ^ 0xFF), uint8_t(original[at] + 1)}) {
            ByteVec changed = original;
            changed[at] = value;
            ForgetDamagedFiles();
            fs::remove_all(kind.File.parent_path() / kDamagedFolderName);
            writePlain(kind.File, changed);
            const TOutcome out = kind.Load();
            if (out.Refused) {
                ++refused;
                continue;
            }
            if (!out.Reported) {
                ++same;
                const std::string where = lostContent(kind, changed, out.Saved);
                if (!where.empty() && lostCount++ < 10)
                    lost << "\n offset " << at << " byte " << int(original[at]) << "->"
                         << int(value) << " at " << where;
                continue;
            }
            ++reported;
            if (at < nextSave)
                continue;
            nextSave = at + std::max<size_t>(original.size() / 12, 1);
            // The save keeps the changed file as it was, then writes what was kept of it.
            kind.Save();
            const auto kept = TakeKeptOriginals();
            ASSERT_EQ(kept.size(), 1u) << "offset " << at;
            EXPECT_EQ(kept[0].Copy.parent_path().filename(), kDamagedFolderName);
            EXPECT_EQ(ReadWholeFile(kept[0].Copy), changed) << "offset " << at;
            EXPECT_FALSE(IsDamagedFile(kind.File));
        }
    EXPECT_EQ(lostCount, 0) << "loads that lost what the file says without a report:" << lost.str();
    EXPECT_GT(reported, 0);
    testing::Test::RecordProperty("reported", reported);
    testing::Test::RecordProperty("refused", refused);
    testing::Test::RecordProperty("unchanged", same);
}

// ---- fixtures ------------------------------------------------------------------------------

void addPage(TVudEventItem& ev, int pageID, const std::string& text)
{
    TVudEventPageItem* page = ev.Pages.Obtain(pageID);
    page->CharSetName = "Heroe";
    page->CharSetIndex = 2;
    page->Condition.Flags = TVudEventCondition::cfSwitchA;
    page->Condition.SwitchAID = 3;
    page->Script.Lines = {{10110, 0, text, {}},
                          {10310, 0, "", {0, 4, 300, 1}},
                          {11510, 1, "Campana", {90, 100, 50}},
                          {0, 0}};
    TVudMoveRouteItem step, switchOn, graphic;
    step.Code = 2;
    switchOn.Code = mrSwitchOn;
    switchOn.Value = 5;
    graphic.Code = mrChangeGraphic;
    graphic.CharSetName = "Barco";
    graphic.CharSetIndex = 1;
    page->MoveRoute.Commands = {step, switchOn, graphic};
    page->MoveRoute.Skippable = 1;
}

ByteVec smallMap()
{
    TVudMap map;
    map.Clear();
    map.ChipSetID = 2;
    map.Resize(3, 2);
    const uint16_t cells[6] = {5000, 5001, 5002, 4000, 4001, 4002};
    map.WriteCells(0, 0, 0, 3, 2, cells);
    map.WriteCells(1, 0, 0, 3, 2, cells);
    for (int id : {1, 2, 4}) {
        TVudEventItem* ev = map.Events.Obtain(id);
        ev->Name = "Ev" + std::to_string(id);
        ev->X = id % 3;
        ev->Y = 1;
        addPage(*ev, 1, "Hola" + std::to_string(id));
        if (id == 2)
            addPage(*ev, 2, "Adios");
    }
    return map.SaveToFileBytes();
}

void buildTree(TVudMapTree& tree)
{
    tree.ClearTree();
    tree.AddMap(0, 0)->NodeType = ntRoot;
    for (auto [parent, id] : {std::pair{0, 1}, {1, 2}, {0, 4}}) {
        TVudMapTreeItem* n = tree.AddMap(parent, id);
        n->NodeType = ntMap;
        n->Clear();
        n->Name = "Mapa" + std::to_string(id);
    }
    TVudMapTreeItem* area = tree.AddMap(1, 3);
    area->NodeType = ntArea;
    area->Name = "Zona";
    const int32_t rect[4] = {1, 2, 5, 6};
    std::copy(rect, rect + 4, area->AreaRect);
    TVudMapTreeItem* first = tree.Find(1);
    first->MusicType = 2;
    first->Music.Name = "Tema";
    first->Encounters.Obtain(1)->TroopID = 3;
    first->Encounters.Obtain(2)->TroopID = 4;
    first->Expanded = 1;
    tree.ActiveMapID = 2;
    tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, 3, 4);
}

void buildDataBase(TVudDataBase& db)
{
    db.Reset();
    for (int id : {1, 2}) {
        TVudPlayerItem* hero = db.Players().Obtain(id);
        hero->Name = "Heroe" + std::to_string(id);
        hero->ConditionRanks.SetCount(3);
        hero->ConditionRanks.Set(2, 4);
        hero->Learning.Obtain(1)->SkillID = 2;
    }
    db.Skills().At(0)->Name = "Cura";
    db.Skills().At(0)->Conditions.SetCount(2);
    db.Skills().At(0)->Conditions.Set(1, 1);
    db.Items().At(0)->Name = "Pocima";
    db.Items().At(0)->HeroUsable.SetCount(2);
    db.Items().At(0)->HeroUsable.Set(2, 0);
    db.Monsters().At(0)->Name = "Limo";
    TVudMonGroupItem* troop = db.MonGroups().At(0);
    troop->Name = "Limos";
    troop->TerrainAllowed.SetCount(2);
    troop->TerrainAllowed.Set(1, 0);
    troop->Pages.Obtain(1)->Script.Lines = {{10110, 0, "Ataque", {}}, {0, 0}};
    db.Statuses().Obtain(2)->Name = "Veneno";
    db.Attribs().Obtain(2)->Name = "Fuego";
    db.CommonEvents().At(0)->Name = "Comun";
    db.CommonEvents().At(0)->Script.Lines = {{10110, 0, "Hola", {}}, {0, 0}};
    db.System().SetPartySize(2);
    db.System().SetPartyMember(1, 2);
    db.Switches().Obtain(2)->Name = "Puerta";
    db.Variables().At(0)->Name = "Oro";
}

ByteVec dataBaseImage(const TVudDataBase& db)
{
    TWriter w;
    db.SaveImage(w);
    return w.Buf;
}

} // namespace

// ---- the sweeps ------------------------------------------------------------------------------

TEST(DamageSweep, MapWithEventsPagesAndCommands)
{
    const fs::path dir = freshDir("sweep-map");
    const TProjectFolders folders{dir, {}, {}};
    const ByteVec original = smallMap();
    auto map = std::make_shared<TVudMap>();
    TKind kind;
    kind.File = dir / MapFileName(1);
    kind.Content = &chunkcontent::ofMap;
    kind.Load = [&, map] {
        TOutcome out;
        map->LoadFromProject(folders, 1); // lenient: never throws
        out.Saved = map->SaveToFileBytes();
        return finish(dir / MapFileName(1), out);
    };
    kind.Save = [&, map] { map->SaveToProject(folders, 1); };
    sweep(kind, original);
}

TEST(DamageSweep, MapTree)
{
    const fs::path dir = freshDir("sweep-tree");
    TVudMapTree built;
    buildTree(built);
    TWriter w;
    built.SaveTreeToStream(w);
    const ByteVec original = w.Buf;
    auto tree = std::make_shared<TVudMapTree>();
    tree->Folders = {dir, dir / "scratch", {}};
    TKind kind;
    kind.File = dir / kMapTreeFileName;
    kind.Content = &chunkcontent::ofTree;
    kind.Load = [&, tree] {
        TOutcome out;
        try {
            tree->LoadFromFile();
        } catch (const EVudError&) {
            // The project does not open: nothing is written over the file.
            TakeLoadProblems();
            out.Refused = true;
            return out;
        }
        TWriter bytes;
        tree->SaveTreeToStream(bytes);
        out.Saved = bytes.Buf;
        return finish(dir / kMapTreeFileName, out);
    };
    kind.Save = [tree] { tree->SaveToFile(); };
    sweep(kind, original);
}

TEST(DamageSweep, SmallDataBase)
{
    const fs::path dir = freshDir("sweep-db");
    TVudDataBase built;
    buildDataBase(built);
    const ByteVec original = dataBaseImage(built);
    auto db = std::make_shared<TVudDataBase>();
    TKind kind;
    kind.File = dir / TVudDataBase::FileName;
    kind.Content = &chunkcontent::ofDataBase;
    kind.Load = [&, db] {
        TOutcome out;
        db->LoadFromProject(dir); // lenient: keeps what it read and reports the rest
        out.Saved = dataBaseImage(*db);
        return finish(dir / TVudDataBase::FileName, out);
    };
    kind.Save = [&, db] { db->SaveToProject(dir); };
    sweep(kind, original);
}

// ---- no false alarms ----------------------------------------------------------------------

TEST(DamageSweep, FilesOfOurOwnAndTheTestDataLoadWithoutAReport)
{
    const LenientScope lenient;
    const fs::path data = fs::path(TF_TEST_DATA);
    for (const fs::path& file : {data / "storage/maps/Map0001.lmu",
                                 data / "storage/maps/Map0002.lmu", data / "script/Map0001.lmu"}) {
        SCOPED_TRACE(file.string());
        TVudMap map;
        map.LoadFromFile(file);
        EXPECT_TRUE(TakeLoadProblems().empty());
    }
    for (const fs::path& folder : {data / "storage/maps", data / "script"}) {
        SCOPED_TRACE(folder.string());
        TVudMapTree tree;
        tree.Folders = {folder, {}, {}};
        ASSERT_NO_THROW(tree.LoadFromFile());
        EXPECT_TRUE(TakeLoadProblems().empty());
    }
    for (const fs::path& file : {data / "storage/records/rich.ldb", data / "script/TFPLAY.ldb"}) {
        SCOPED_TRACE(file.string());
        TVudDataBase db;
        db.LoadFromFile(file);
        EXPECT_FALSE(db.LoadFailed()) << db.LoadProblem();
        EXPECT_TRUE(TakeLoadProblems().empty());
    }
    // These two give their first hero a chunk no hero record knows (33): a save would drop it,
    // so the file is told, and that is all there is to tell.
    for (const fs::path& file :
         {data / "storage/db/sample.ldb", data / "storage/db/shuffled.ldb"}) {
        SCOPED_TRACE(file.string());
        const ByteVec bytes = ReadWholeFile(file);
        const TToleratedDamage damage;
        TVudDataBase db;
        TReader r(bytes);
        db.LoadFromStream(r);
        EXPECT_EQ(damage.Count, 1);
        EXPECT_NE(damage.FirstReason.find("no conoce"), std::string::npos) << damage.FirstReason;
    }

    // A tree grown and cut by the editor's own operations, and a database of every section.
    const fs::path dir = freshDir("sweep-own");
    TVudMapTree tree;
    buildTree(tree);
    tree.AddMap(2, 5)->NodeType = ntMap;
    tree.AddMap(4, 6)->NodeType = ntMap;
    tree.DeleteMap(2);
    tree.AddMap(1, 2)->NodeType = ntMap;
    tree.Folders = {dir, dir / "scratch", {}};
    tree.SaveToFile();
    TVudMapTree back;
    back.Folders = tree.Folders;
    back.LoadFromFile();
    EXPECT_TRUE(TakeLoadProblems().empty());
    EXPECT_EQ(back.Order, tree.Order);
}
