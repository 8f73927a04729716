/*
 * Tests the map tree: how its nodes and encounter records serialize, how adding, deleting and ID
 * allocation keep the pre-order list Order and the node depths in step, how loading repairs
 * inconsistent files and reports it, and how SaveToFile moves work copies from the scratch folder
 * into the project folder. Helpers in the anonymous namespaces build trees from (parent, id)
 * pairs, turn trees into bytes and create a fresh temporary folder for each test. Tests that read
 * damaged files turn the global lenient mode on just around the calls that need it and off again.
 * The disk-failure test mounts its own small tmpfs, so a full or read-only disk is real.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "AtomicFile.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LoadProblems.h"
#include "TestRecords.h"

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

namespace {
// Deletes whatever an earlier run left under this name before creating the folder again, so each
// test starts from an empty folder of its own.
fs::path freshDir(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Root 0 with maps added as (parent, id) pairs, in order.
void build(TVudMapTree& tree, std::initializer_list<std::pair<int, int>> maps)
{
    // Starts from an empty tree, so a second call in the same test does not mix two trees.
    tree.ClearTree();
    tree.AddMap(0, 0)->NodeType = ntRoot;
    for (auto [parent, id] : maps) {
        TVudMapTreeItem* n = tree.AddMap(parent, id);
        n->NodeType = ntMap;
        // Clear gives each map node the cleared defaults, such as 25 encounter steps, which a
        // freshly constructed node does not have; the root is not cleared.
        n->Clear();
    }
}

// Writes the whole tree into a fresh writer and returns its buffer, so trees can be compared byte
// for byte.
ByteVec treeBytes(const TVudMapTree& tree)
{
    TWriter w;
    tree.SaveTreeToStream(w);
    return w.Buf;
}

// Holds a fresh project folder and a fresh scratch folder named after the test, plus the
// TProjectFolders built from them with its third member left empty.
struct TestFolders {
    fs::path project, scratch;
    TProjectFolders f;
    explicit TestFolders(const std::string& name)
        : project(freshDir(name + "-project")),
          scratch(freshDir(name + "-scratch")), f{project, scratch, {}}
    {
    }
};
} // namespace

TEST(MapTreeRecords, ByteExamples)
{
    TVudEncountItem e;
    e.TroopID = 0;
    // A TroopID of 0 writes no field at all, only a single zero byte, so loading it back yields 1
    // rather than 0.
    EXPECT_EQ(Save(e), ByteVec{0x00});
    TVudEncountItem back;
    Load(back, Save(e));
    EXPECT_EQ(back.TroopID, 1);

    TVudMapTreeItem node;
    // After Clear, the encounter-step value is one the save leaves out, so no 0x2C byte appears
    // anywhere; once the steps are set to 0 they must be written as 0x2C, 0x01, 0x00.
    node.Clear();
    const ByteVec cleared = Save(node);
    const ByteVec steps = {0x2C, 0x01, 0x00};
    EXPECT_EQ(std::find(cleared.begin(), cleared.end(), 0x2C), cleared.end());
    node.EncounterSteps = 0;
    const ByteVec zero = Save(node);
    EXPECT_NE(std::search(zero.begin(), zero.end(), steps.begin(), steps.end()), zero.end());
}

TEST(MapTreeRecords, FreshNodeIsNotClearedButLoadIs)
{
    TVudMapTreeItem fresh;
    // A default-constructed node has 0 encounter steps and "(OFF)" music; Clear changes the steps
    // to 25 but leaves the name and depth alone.
    EXPECT_EQ(fresh.EncounterSteps, 0);
    EXPECT_EQ(fresh.Music.Name, "(OFF)");
    fresh.Name = "Bosque";
    fresh.Depth = 2;
    fresh.Clear();
    EXPECT_EQ(fresh.Name, "Bosque");
    EXPECT_EQ(fresh.Depth, 2);
    EXPECT_EQ(fresh.EncounterSteps, 25);
}

TEST(MapTreeFile, RootOnlyTree)
{
    TVudMapTree tree;
    tree.AddMap(0, 0)->Name = "Juego";
    const ByteVec
        expect = {10,   'V',  'u',  'd',  'M',  'a',  'p',  'T',  'r',  'e',  'e',
                  0x01, 0x00,                                                 // one node, ID 0
                  0x01, 0x05, 'J',  'u',  'e',  'g',  'o',  0x04, 0x01, 0x00, // name, type
                  0x0B, 0x01, 0x00, 0x0C, 0x08, 0x01, 0x05, '(',  'O',  'F',  'F',
                  ')',  0x00, 0x15, 0x01, 0x00, 0x1F, 0x01, 0x00, 0x20, 0x01, 0x00,
                  0x21, 0x01, 0x00, 0x29, 0x01, 0x00, 0x2C, 0x01, 0x00, // fresh node: steps 0
                  0x33, 0x10, 0,    0,    0,    0,    0,    0,    0,    0,    0,
                  0,    0,    0,    0,    0,    0,    0,    0x00, 0x01, 0x00, // order: [0]
                  0x00,                                                       // active map
                  0x00};                                                      // start positions
    EXPECT_EQ(treeBytes(tree), expect);
    // Loading the expected bytes and saving again must give them back unchanged, so a round trip
    // neither loses nor adds anything.
    TVudMapTree back;
    TReader r(expect);
    back.LoadTreeFromStream(r);
    EXPECT_EQ(treeBytes(back), expect);
}

TEST(MapTreeOps, AddMapPlacesUnderItsParent)
{
    TVudMapTree tree;
    build(tree, {{0, 1}, {1, 2}, {0, 3}, {3, 4}});
    EXPECT_EQ(tree.Order, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // Order is a pre-order, so a new child goes after the last node of its parent's subtree. Node
    // 1's subtree is 1, 2, so 5 goes before 3. For 6 under 2, the next node, 5, is no deeper than
    // 2, so 6 follows 2 directly.
    tree.AddMap(1, 5); // after 1's subtree, before 3
    tree.AddMap(2, 6); // 2 is followed by a shallower node: the subtree ends there
    EXPECT_EQ(tree.Order, (std::vector<int32_t>{0, 1, 2, 6, 5, 3, 4}));
    // Depth is the parent's depth plus one: the chain 0, 1, 2, 6 gives 0, 1, 2, 3.
    EXPECT_EQ(tree.Find(6)->Depth, 3);
    tree.AddMap(77, 8); // unknown parent: appended
    EXPECT_EQ(tree.Order.back(), 8);
}

TEST(MapTreeOps, FreeMapIDIsTheSmallestGap)
{
    TVudMapTree tree;
    // An empty tree still hands out 1, never the root's 0.
    EXPECT_EQ(tree.FreeMapID(), 1);
    build(tree, {{0, 1}, {0, 2}, {0, 4}});
    // FreeMapID returns the smallest unused ID above 0: with 1, 2 and 4 taken that is 3, and once
    // 3 is added it is 5.
    EXPECT_EQ(tree.FreeMapID(), 3);
    tree.AddMap(0, 3);
    EXPECT_EQ(tree.FreeMapID(), 5);
    // Taking every ID up to kMaxMapID leaves no gap, which FreeMapID reports as 0.
    for (int id = 5; id <= kMaxMapID; ++id)
        tree.Obtain(id);
    EXPECT_EQ(tree.FreeMapID(), 0);
}

TEST(MapTreeOps, DeleteMapTakesItsSubtreeAndItsStartPositions)
{
    TVudMapTree tree;
    build(tree, {{0, 1}, {1, 2}, {1, 3}, {0, 4}});
    tree.StartPosition.Set(TVudMapStartPosition::spParty, 3, 5, 6); // a child of the deleted map
    tree.StartPosition.Set(TVudMapStartPosition::spBoat, 1, 2, 2);
    tree.StartPosition.Set(TVudMapStartPosition::spShip, 4, 1, 1);
    // Deleting map 1 also removes its children 2 and 3, and each removed ID is recorded in
    // DeletedMaps. The start positions on maps 1 and 3 are reset to map 0 with zero coordinates,
    // while the one on map 4 survives. The deletion marks the tree modified.
    tree.DeleteMap(1);
    EXPECT_EQ(tree.DeletedMaps, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(tree.Order, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.StartPosition.MapID(0), 0);
    EXPECT_EQ(tree.StartPosition.X(0), 0);
    EXPECT_EQ(tree.StartPosition.MapID(1), 0);
    EXPECT_EQ(tree.StartPosition.MapID(2), 4);
    EXPECT_TRUE(tree.IsModified());
    tree.DeleteMap(42); // not in the tree: nothing happens
    EXPECT_EQ(tree.Count(), 2);
}

TEST(MapTreeFile, LoadMakesTheTreeConsistent)
{
    // Each case stores a tree with broken parent links or a broken order, loads it, and checks the
    // order and the depths that the load rebuilds; wantDepth follows the order of wantOrder.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> nodes; // id, parent
        std::vector<int32_t> order;
        std::vector<int32_t> wantOrder;
        std::vector<int32_t> wantDepth; // per wantOrder entry
    } cases[] = {
        {"unknown and repeated entries dropped",
         {{0, 0}, {1, 0}, {2, 1}},
         {0, 9, 1, 1, 2, 2},
         {0, 1, 2},
         {0, 1, 2}},
        {"missing nodes appended", {{0, 0}, {1, 0}, {2, 0}}, {0, 2}, {0, 2, 1}, {0, 1, 1}},
        {"dangling parent goes to the root",
         {{0, 0}, {1, 7}, {2, 1}},
         {0, 1, 2},
         {0, 1, 2},
         {0, 1, 2}},
        {"cycle broken at the root",
         {{0, 0}, {1, 2}, {2, 1}, {3, 3}},
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         {0, 1, 2, 1}},
        {"order regrouped as a pre-order",
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}},
         {0, 1, 2, 3},
         {0, 1, 3, 2},
         {0, 1, 2, 1}},
    };
    // In the cycle case, 1 and 2 name each other as parent and 3 names itself. The load hangs 1
    // from the root, which leaves 2 under 1 at depth 2 and 3 at depth 1. In the regroup case, node
    // 3, a child of 1, moves from after 2 to right after 1.
    for (const auto& c : cases) {
        // Only regrouping the order loses nothing: that tree is stored with its right depths
        // and its load is not told; every other repair is.
        const bool regroupOnly = std::string(c.what) == "order regrouped as a pre-order";
        TVudMapTree tree;
        for (auto [id, parent] : c.nodes) {
            TVudMapTreeItem* n = tree.Obtain(id);
            n->ParentID = parent;
            // Every stored depth is a bogus 42, except in the regroup case. So in the repaired
            // cases the depths checked after loading come from the parent links, not from the
            // file.
            n->Depth = 42;
            for (size_t k = 0; regroupOnly && k < c.wantOrder.size(); ++k)
                if (c.wantOrder[k] == id)
                    n->Depth = c.wantDepth[k];
        }
        tree.Order = c.order;
        const ByteVec bytes = treeBytes(tree);
        TVudMapTree back;
        TReader r(bytes);
        // The counter is created just before the load and checked after it: every case except the
        // pure regroup must count exactly one tolerated repair.
        const TToleratedDamage damage;
        back.LoadTreeFromStream(r);
        EXPECT_EQ(damage.Count, regroupOnly ? 0 : 1) << c.what;
        EXPECT_EQ(back.Order, c.wantOrder) << c.what;
        std::vector<int32_t> depths;
        for (int32_t id : back.Order)
            depths.push_back(back.Find(id)->Depth);
        EXPECT_EQ(depths, c.wantDepth) << c.what;
    }
    // A tree the editor wrote is left exactly as it was.
    TVudMapTree tree;
    // build stores correct depths and a true pre-order, so this tree must come back byte for byte
    // and with no repair.
    build(tree, {{0, 1}, {1, 2}, {0, 3}});
    const ByteVec bytes = treeBytes(tree);
    TVudMapTree back;
    TReader r(bytes);
    const TToleratedDamage damage;
    back.LoadTreeFromStream(r);
    EXPECT_EQ(treeBytes(back), bytes);
    EXPECT_EQ(damage.Count, 0);
}

TEST(MapTreeFile, ReloadKeepsNothingOfTheTreeItReplaces)
{
    // The first tree's node 1 hangs from node 2 and has a name; in the second, node 1 hangs from
    // the root and has none, so its file holds neither a parent nor a name.
    TVudMapTree first;
    build(first, {{0, 2}, {2, 1}});
    first.Find(1)->Name = "Viejo";
    first.Find(1)->AreaRect[2] = 9;
    TVudMapTree second;
    build(second, {{0, 1}, {1, 2}});
    second.Find(1)->Name.clear();
    const ByteVec firstBytes = treeBytes(first), secondBytes = treeBytes(second);

    TVudMapTree tree;
    TReader r1(firstBytes);
    tree.LoadTreeFromStream(r1);
    TReader r2(secondBytes);
    const TToleratedDamage damage;
    tree.LoadTreeFromStream(r2);
    EXPECT_EQ(damage.Count, 0);
    // Fields that the second file leaves out for node 1 must fall back to their defaults, not to
    // the values that the first load left behind.
    EXPECT_EQ(tree.Find(1)->ParentID, 0);
    EXPECT_TRUE(tree.Find(1)->Name.empty());
    EXPECT_EQ(tree.Find(1)->AreaRect[2], 0);
    EXPECT_EQ(treeBytes(tree), secondBytes);
}

TEST(MapTreeFile, DanglingParentIsRepairedToldAndTheOriginalKeptAtTheSave)
{
    TestFolders dirs("tree-dangling");
    TVudMapTree tree;
    build(tree, {{0, 1}, {1, 2}, {0, 3}});
    tree.Find(2)->ParentID = 7; // no node 7
    const ByteVec damaged = treeBytes(tree);
    // The damaged bytes are written into the project folder, so LoadFromFile reads them as it
    // would read any project file.
    SaveFileAtomic(dirs.project / kMapTreeFileName, damaged);

    // Lenient mode lets the load repair the tree instead of failing, and it is on only around the
    // load. The damaged-file bookkeeping is reset first, so the problem and the kept copy checked
    // below come from this load.
    SetLenientMode(true);
    ForgetDamagedFiles();
    TVudMapTree back;
    back.Folders = dirs.f;
    back.LoadFromFile();
    SetLenientMode(false);
    // Node 2's unknown parent 7 becomes the root, so its depth drops to 1, while the stored order
    // is kept.
    EXPECT_EQ(back.Find(2)->ParentID, 0) << "hangs from the root";
    EXPECT_EQ(back.Find(2)->Depth, 1);
    EXPECT_EQ(back.Order, (std::vector<int32_t>{0, 1, 2, 3}));
    // Exactly one problem is reported. It names the tree file, describes it as the map tree and
    // gives the root as the reason.
    const auto problems = TakeLoadProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].File, dirs.project / kMapTreeFileName);
    EXPECT_NE(problems[0].What.find("árbol de mapas"), std::string::npos);
    EXPECT_NE(problems[0].Reason.find("raíz"), std::string::npos) << problems[0].Reason;

    // The first save after a repaired load keeps the damaged original, unchanged, in the project's
    // damaged folder and clears the file's damaged mark. A second save then has nothing left to
    // keep.
    back.SaveToFile();
    const auto kept = TakeKeptOriginals();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Copy.parent_path(), dirs.project / kDamagedFolderName);
    EXPECT_EQ(ReadWholeFile(kept[0].Copy), damaged);
    EXPECT_FALSE(IsDamagedFile(dirs.project / kMapTreeFileName));
    back.SaveToFile();
    EXPECT_TRUE(TakeKeptOriginals().empty()) << "the repaired tree is now what the file holds";
}

TEST(MapTreeFile, MalformedFilesRaiseAndLeaveAnEmptyTree)
{
    TVudMapTree tree;
    build(tree, {{0, 1}, {1, 2}});
    // The start position and the encounter add those sections to the file, so the cuts below also
    // fall inside them.
    tree.StartPosition.Set(0, 1, 3, 4);
    tree.Find(2)->Encounters.Obtain(1)->TroopID = 3;
    const ByteVec full = treeBytes(tree);
    // Every proper prefix of a valid file, from empty up to one byte short, must throw EReadError
    // and leave the tree empty rather than half loaded.
    for (size_t n = 0; n < full.size(); ++n) {
        TVudMapTree back;
        const ByteVec cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        TReader r(cut);
        EXPECT_THROW(back.LoadTreeFromStream(r), EReadError) << n;
        EXPECT_EQ(back.Count(), 0);
        EXPECT_TRUE(back.Order.empty());
    }
    // A file with the right header followed by bytes that cannot form a valid tree must also
    // throw.
    ByteVec bomb = {10,  'V', 'u',  'd',  'M',  'a',  'p',  'T',  'r',
                    'e', 'e', 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00};
    TVudMapTree back;
    TReader r(bomb);
    EXPECT_THROW(back.LoadTreeFromStream(r), EReadError);
}

TEST(MapTreeSave, CommitsWorkCopiesDeletesFilesAndWritesTheTree)
{
    TestFolders folders("tree-save");
    TVudMapTree tree;
    tree.Folders = folders.f;
    build(tree, {{0, 1}, {1, 2}, {1, 3}, {0, 5}});
    TVudMap map;
    map.Clear();
    // Maps 1, 2, 3 and 5 are first saved to the project. Then a changed map 5 goes to the scratch
    // folder as a work copy, and its node is flagged modified.
    for (int id : {1, 2, 3, 5})
        map.SaveToProject(folders.f, id);
    map.ChipSetID = 7;
    map.SaveWork(folders.f, 5);
    tree.Find(5)->Modified = true;

    // Deleting map 1 also removes 2 and 3, so the save must delete all three project files and
    // commit only map 5.
    tree.DeleteMap(1);
    tree.SaveToFile();
    EXPECT_FALSE(tree.IsModified());
    for (int id : {1, 2, 3})
        EXPECT_FALSE(fs::exists(folders.project / MapFileName(id))) << id;
    // The commit moves the work copy into the project: the scratch file is gone and the project
    // file holds ChipSetID 7.
    EXPECT_FALSE(fs::exists(folders.scratch / "Map0005.lmu"));
    TVudMap committed;
    committed.LoadFromProject(folders.f, 5);
    EXPECT_EQ(committed.ChipSetID, 7);
    EXPECT_EQ(committed.SaveCount, 6); // four project saves, the work copy, the commit

    TVudMapTree reloaded;
    reloaded.Folders = folders.f;
    reloaded.LoadFromFile();
    EXPECT_EQ(reloaded.Order, (std::vector<int32_t>{0, 5}));
}

TEST(MapTreeSave, ReusedIDKeepsItsFileAsAMapAndLosesItAsAnArea)
{
    for (const uint8_t type : {uint8_t(ntMap), uint8_t(ntArea)}) {
        TestFolders folders("tree-readd");
        TVudMapTree tree;
        tree.Folders = folders.f;
        build(tree, {{0, 5}});
        TVudMap map;
        map.Clear();
        map.SaveToProject(folders.f, 5);
        // ID 5 is deleted and then added again before any save. Its project file survives only
        // when 5 comes back as a map node; as an area node the file is deleted.
        tree.DeleteMap(5);
        tree.AddMap(0, 5)->NodeType = type;
        tree.SaveToFile();
        EXPECT_EQ(fs::exists(folders.project / "Map0005.lmu"), type == ntMap) << int(type);
    }
}

TEST(MapTreeSave, LostWorkCopyIsNotCommitted)
{
    TestFolders folders("tree-lost");
    TVudMapTree tree;
    tree.Folders = folders.f;
    build(tree, {{0, 1}, {0, 2}});
    TVudMap map;
    map.Clear();
    map.ChipSetID = 3;
    map.SaveToProject(folders.f, 1);
    map.SaveToProject(folders.f, 2);
    map.ChipSetID = 9;
    map.SaveWork(folders.f, 2);
    // Map 2 has a work copy with ChipSetID 9, while map 1 is flagged modified without one.
    tree.Find(1)->Modified = true; // its work copy is missing
    tree.Find(2)->Modified = true;
    SetLenientMode(true); // even the editor's lenient loading must not commit an empty map
    // The save throws an EVudError naming map 0001, but map 2 is still committed and the tree file
    // is still written. Map 1's project file keeps ChipSetID 3, and its node stays modified.
    try {
        tree.SaveToFile();
        FAIL();
    } catch (const EVudError& e) {
        EXPECT_NE(std::string(e.what()).find("0001"), std::string::npos) << e.what();
    }
    SetLenientMode(false);
    TVudMap back;
    back.LoadFromProject(folders.f, 1);
    EXPECT_EQ(back.ChipSetID, 3);
    back.LoadFromProject(folders.f, 2);
    EXPECT_EQ(back.ChipSetID, 9);
    EXPECT_TRUE(tree.Find(1)->Modified);
    EXPECT_FALSE(tree.Find(2)->Modified);
    EXPECT_TRUE(fs::exists(folders.project / kMapTreeFileName));
}

TEST(MapTreeSave, EmptyTreeWritesNothingAndLoadDropsWorkCopies)
{
    TestFolders folders("tree-empty");
    TVudMapTree tree;
    tree.Folders = folders.f;
    // A tree without even a root writes no tree file at all.
    tree.SaveToFile();
    EXPECT_FALSE(fs::exists(folders.project / kMapTreeFileName));

    build(tree, {{0, 1}});
    tree.SaveToFile();
    TVudMap map;
    map.Clear();
    map.SaveWork(folders.f, 1);
    tree.Find(1)->Modified = true;
    tree.DeletedMaps.push_back(4);
    // LoadFromFile drops unsaved state: the scratch work copy is deleted and the tree is no longer
    // modified, even with a deleted ID still pending.
    tree.LoadFromFile();
    EXPECT_FALSE(fs::exists(folders.scratch / "Map0001.lmu"));
    EXPECT_FALSE(tree.IsModified());
    // The scratch folder holds no tree file, so loading from it as the project folder throws.
    tree.Folders.Project = folders.scratch;
    EXPECT_THROW(tree.LoadFromFile(), EVudError);
    // Without a project folder nothing is read or written relative to the working folder.
    tree.Folders = {};
    EXPECT_THROW(tree.SaveToFile(), EVudError);
    EXPECT_THROW(tree.LoadFromFile(), EVudError);
    EXPECT_THROW(map.SaveToProject({}, 1), EVudError);
    // None of the failed calls may have left a tree file or a map file in the working directory.
    EXPECT_FALSE(fs::exists(kMapTreeFileName));
    EXPECT_FALSE(fs::exists(MapFileName(1)));
}

namespace {
// A small file system of its own, so a full disk and a read-only one are real.
struct ScopedTmpfs {
    fs::path dir;
    bool mounted = false;
    // Mounts a tmpfs of kib KiB over a fresh directory. Mounting needs privileges, so a failure is
    // only recorded in mounted, and the test that uses it skips.
    explicit ScopedTmpfs(const std::string& name, int kib) : dir(freshDir(name))
    {
        const std::string cmd = "mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs '" +
                                dir.string() + "' 2>/dev/null";
        mounted = std::system(cmd.c_str()) == 0;
    }
    // Changes the mount options in place, for example to "rw" or "ro", and reports whether mount
    // succeeded.
    bool Remount(const char* options)
    {
        return std::system(("mount -o remount," + std::string(options) + " '" + dir.string() +
                            "' 2>/dev/null")
                               .c_str()) == 0;
    }
    // Unmounts only when the constructor's mount succeeded.
    ~ScopedTmpfs()
    {
        if (mounted)
            std::system(("umount '" + dir.string() + "'").c_str());
    }
};

// Lists the name and content of every file in a folder, sorted so that two listings compare equal
// whatever order the directory iteration returns.
std::vector<std::pair<std::string, ByteVec>> folderContent(const fs::path& dir)
{
    std::vector<std::pair<std::string, ByteVec>> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.emplace_back(e.path().filename().string(), ReadWholeFile(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST(MapTreeSave, FullOrReadOnlyDiskChangesNoProjectFileAndNamesTheCauseAndEveryUnsavedFile)
{
    ScopedTmpfs disk("tree-disk", 256);
    if (!disk.mounted)
        GTEST_SKIP() << "no permission to mount a small file system here";
    const fs::path scratch = freshDir("tree-disk-scratch");
    const TProjectFolders f{disk.dir, scratch, {}};
    TVudMapTree tree;
    tree.Folders = f;
    build(tree, {{0, 1}, {0, 2}});
    TVudMap map;
    map.Clear();
    map.SaveToProject(f, 1);
    map.SaveToProject(f, 2);
    // This first save writes the tree file, so the project holds maps 1 and 2 and the tree before
    // the failing attempts.
    tree.SaveToFile();
    // Map 1's new content fits on the disk, map 2's (a large map) does not.
    map.ChipSetID = 4;
    map.SaveWork(f, 1);
    map.SetWidth(400);
    map.SetHeight(400);
    map.SaveWork(f, 2);
    tree.Find(1)->Modified = true;
    tree.Find(2)->Modified = true;
    tree.Find(2)->Name = "Cueva";
    // A snapshot of the project folder, which both failing saves must leave exactly as it is.
    const auto before = folderContent(disk.dir);

    struct TCase {
        const char* options;
        const char* cause;
    };
    // The disk is first remounted writable, where the large map fills it, and then read-only. Each
    // failure must name its cause and all three files left unsaved, and must not blame a missing
    // work copy.
    for (const TCase& c : {TCase{"rw", "el disco está lleno"}, TCase{"ro", "solo lectura"}}) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(disk.Remount(c.options));
        try {
            tree.SaveToFile();
            FAIL() << "a save that could not be written must not pass for a success";
        } catch (const EVudError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
            for (const char* name : {"Map0001.lmu", "Map0002.lmu", "TFPLAY.lmt"})
                EXPECT_NE(text.find(name), std::string::npos) << name << ": " << text;
            EXPECT_EQ(text.find("falta su copia de trabajo"), std::string::npos) << text;
        }
        // No project file changes and no temporary file is left behind. Both nodes stay modified,
        // and their work copies stay in scratch for another attempt.
        EXPECT_EQ(folderContent(disk.dir), before) << "every project file as it was, no leftovers";
        EXPECT_TRUE(tree.Find(1)->Modified);
        EXPECT_TRUE(tree.Find(2)->Modified);
        EXPECT_TRUE(fs::exists(scratch / "Map0001.lmu")) << "the work copies stay for the next try";
        EXPECT_TRUE(fs::exists(scratch / "Map0002.lmu"));
    }
}
