// The project's one history without any widget: every kind of step done, undone and redone over
// a project folder, compared byte for byte; steps of different maps interleaved; a deleted map
// brought back after a save; files changed outside refusing the undo; a long random sequence
// undone to the start.
#include "LD_MapTree.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Reads the whole file in 4096-byte chunks. A file that is missing or cannot be opened gives an
// empty vector, so a deleted map file compares as empty.
TBytes readFile(const fs::path& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    TBytes bytes;
    if (!f)
        return bytes;
    std::uint8_t buf[4096];
    // Reading stops at the first read that returns nothing, whether that comes from the end of the
    // file or from an error.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

// A map's content without its save counter (a save or a stash counts up).
TBytes content(const TBytes& fileBytes)
{
    // The bytes are parsed and written again with SaveCount set to 0, so two files that differ
    // only in how often they were saved give the same content.
    TVudMap map;
    TReader r(fileBytes);
    map.LoadFromFileBytes(r);
    map.SaveCount = 0;
    return map.SaveToFileBytes();
}

// The project as the author sees it: the files of its folder, its tree and each map's content
// (from the open map, its work copy or its file).
struct TSnapshot {
    // Files holds each entry directly inside the project folder, by file name (not recursive);
    // Tree holds the serialised tree; Maps holds each map node's content with its save count set
    // to 0.
    std::map<std::string, TBytes> Files;
    TBytes Tree;
    std::map<int, TBytes> Maps;
    bool operator==(const TSnapshot&) const = default;
};

// Folds each byte into a 64-bit value with an xor and then a multiply. It is used only to print
// short tags in failure messages.
std::uint64_t hashOf(const TBytes& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// A failure names the parts, not the object's bytes.
void PrintTo(const TSnapshot& s, std::ostream* os)
{
    *os << "files:";
    for (const auto& [name, bytes] : s.Files)
        *os << " " << name << "#" << hashOf(bytes) % 100000;
    *os << " tree#" << hashOf(s.Tree) % 100000 << " maps:";
    for (const auto& [id, bytes] : s.Maps)
        *os << " " << id << "#" << hashOf(bytes) % 100000;
}

// The project has root 0, map 1 "Pueblo" (20×15, one event), map 2 "Cueva" under it (30×20, two
// events) and area 3 "Bosque" under map 1. Map 1 is loaded and shown, and the refusals are
// gathered.
class ProjectHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Root = fs::temp_directory_path() / ("tf-history-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "proj");
        fs::create_directories(Root / "work");
        Folders = {Root / "proj", Root / "work", {}};
        TVudMapTree tree;
        tree.Folders = Folders;
        tree.ClearTree();
        tree.AddMap(0, 0)->NodeType = ntRoot;
        addNode(tree, 0, 1, ntMap, "Pueblo");
        addNode(tree, 1, 2, ntMap, "Cueva");
        TVudMapTreeItem* area = addNode(tree, 1, 3, ntArea, "Bosque");
        area->AreaRect[2] = 5, area->AreaRect[3] = 4;
        tree.ActiveMapID = 1;
        tree.StartPosition.Set(0, 1, 2, 2);
        tree.SaveToFile();
        saveMap(1, 20, 15, 1);
        saveMap(2, 30, 20, 2);
        Project.SetFolders(Folders);
        Project.LoadMapTree("Juego");
        Project.LoadMap(1);
        Project.Refused.Connect([this](const std::string& why) { Refusals.push_back(why); });
    }
    void TearDown() override { fs::remove_all(Root); }

    // Clears the node AddMap returned before setting its type and name, so the test's nodes carry
    // only those two values.
    static TVudMapTreeItem* addNode(TVudMapTree& tree, int parent, int id, std::uint8_t type,
                                    const char* name)
    {
        TVudMapTreeItem* node = tree.AddMap(parent, id);
        node->Clear();
        node->NodeType = type;
        node->Name = name;
        return node;
    }
    // The lower layer is filled with 5000 + id, so the maps' tiles differ. Events 1 to `events`
    // sit at (e, e), named "EV000" followed by e, which gives "EV0001" for event 1.
    void saveMap(int id, int w, int h, int events)
    {
        TVudMap map;
        map.Clear();
        map.Resize(w, h);
        map.FillLayer(0, std::uint16_t(5000 + id));
        for (int e = 1; e <= events; ++e) {
            TVudEventItem* event = map.Events.Obtain(e);
            event->Name = "EV000" + std::to_string(e);
            event->X = e, event->Y = e;
        }
        map.SaveToProject(Folders, id);
    }

    // With `shown` false, which map is shown does not count (showing one is no step).
    TSnapshot snapshot(bool shown = true)
    {
        TSnapshot s;
        for (const auto& file : fs::directory_iterator(Folders.Project))
            s.Files[file.path().filename().string()] = readFile(file.path());
        TWriter w;
        // ActiveMapID is set to 0 only while the tree is written and then put back, so a snapshot
        // without the shown map changes nothing in the project.
        const int active = Project.MapTree().ActiveMapID;
        if (!shown)
            Project.MapTree().ActiveMapID = 0;
        Project.MapTree().SaveTreeToStream(w);
        Project.MapTree().ActiveMapID = active;
        s.Tree = std::move(w.Buf);
        TVudMapTree& tree = Project.MapTree();
        for (int i = 0; i < tree.Count(); ++i) {
            const TVudMapTreeItem* node = tree.At(i);
            if (node->NodeType != ntMap)
                continue;
            // Each map is read from where its newest content lives: the open map in memory,
            // otherwise its work copy if the node is marked Modified, otherwise the project file.
            if (Project.Map().ID == node->ID)
                s.Maps[node->ID] = content(Project.Map().SaveToFileBytes());
            else if (node->Modified)
                s.Maps[node->ID] = content(readFile(Folders.Scratch / MapFileName(node->ID)));
            else
                s.Maps[node->ID] = content(readFile(Folders.Project / MapFileName(node->ID)));
        }
        return s;
    }
    // The tree's and the maps' content only (the files differ once saved in between).
    TSnapshot contentOnly()
    {
        // The file bytes are dropped; only the tree and the maps' content are compared.
        TSnapshot s = snapshot(false);
        s.Files.clear();
        return s;
    }

    // A single cell of layer 0, written through the map document's Edit, so each call adds one
    // step named "Lápiz".
    void paint(int x, int y, std::uint16_t tile)
    {
        TVudMap& map = Project.Map();
        Project.MapDocument().Edit("Lápiz", [&] { map.WriteCells(0, x, y, 1, 1, &tile); });
    }

    fs::path Root;
    TProjectFolders Folders;
    TProject Project;
    std::vector<std::string> Refusals;
};

struct TStepCase {
    const char* Kind;
    std::function<void(TProject&)> Do;
    const char* Text; // what the "Edición" menu names
};

TEST_F(ProjectHistoryTest, EveryKindOfStepUndoesAndRedoesByteForByte)
{
    // Shows map 1 before the edit, so the edit always lands on map 1 whichever map is shown at the
    // time.
    const auto editMap = [](const char* text, std::function<void(TProject&)> change) {
        return [text, change](TProject& p) {
            p.ShowMap(1);
            p.MapDocument().Edit(text, [&] { change(p); });
        };
    };
    const std::vector<TStepCase> cases = {
        {"cells",
         editMap("Lápiz",
                 [](TProject& p) {
                     const std::uint16_t tiles[3] = {5090, 5091, 5092};
                     p.Map().WriteCells(0, 4, 4, 3, 1, tiles);
                 }),
         "Lápiz"},
        {"event moved", editMap("Mover evento", [](TProject& p) { p.Map().Events.Find(1)->X = 9; }),
         "Mover evento"},
        {"start position",
         editMap("Mover posición inicial",
                 [](TProject& p) { p.MapTree().StartPosition.Set(0, 1, 7, 8); }),
         "Mover posición inicial"},
        {"map properties and rename",
         editMap("Propiedades del mapa",
                 [](TProject& p) {
                     p.MapTree().Find(1)->Name = "Aldea";
                     p.Map().ChipSetID = 2;
                 }),
         "Propiedades del mapa"},
        {"map shift", editMap("Mover Mapa", [](TProject& p) { p.Map().Shift(3, 2); }),
         "Mover Mapa"},
        {"new map",
         [](TProject& p) {
             TVudMapTreeItem values;
             values.Clear();
             values.Name = "Torre";
             TVudMap map;
             map.Clear();
             map.Resize(25, 25);
             // New nodes get id 4, the first free id after ids 0 to 3 from SetUp. An ASSERT inside
             // the lambda only leaves the lambda, and the test goes on.
             ASSERT_EQ(p.NewMap(1, values, map), 4);
         },
         "nuevo mapa 'Torre'"},
        {"new area",
         [](TProject& p) {
             TVudMapTreeItem values;
             values.Clear();
             values.Name = "Lago";
             values.AreaRect[2] = 3, values.AreaRect[3] = 3;
             ASSERT_EQ(p.NewArea(2, values), 4);
         },
         "nueva área 'Lago'"},
        {"delete a map with events", [](TProject& p) { p.DeleteNode(2); }, "borrar mapa 'Cueva'"},
        {"delete the shown map and its children", [](TProject& p) { p.DeleteNode(1); },
         "borrar mapa 'Pueblo'"},
        {"delete an area", [](TProject& p) { p.DeleteNode(3); }, "borrar área 'Bosque'"},
        {"move", [](TProject& p) { ASSERT_TRUE(p.MoveNode(2, 0)); }, "mover en el árbol 'Cueva'"},
        {"reorder", [](TProject& p) { ASSERT_TRUE(p.MoveNode(2, 1)); },
         "mover en el árbol 'Cueva'"},
        {"paste",
         [](TProject& p) {
             // Copies map 2's file content and its tree entry as streams, then pastes them under
             // the root as "Cueva 2".
             TVudMap copy;
             copy.LoadFromProject(p.Folders(), 2);
             TWriter map, entry;
             copy.SaveToStream(map);
             p.MapTree().Find(2)->SaveToStream(entry);
             ASSERT_EQ(p.PasteMap(0, "Cueva 2", map.Buf, entry.Buf), 4);
         },
         "pegar mapa 'Cueva 2'"},
        {"area properties",
         [](TProject& p) {
             TVudMapTreeItem values;
             values.Clear();
             values.Name = "Pantano";
             values.AreaRect[0] = 1;
             p.SetAreaProperties(3, values);
         },
         "propiedades del área 'Bosque'"},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        // TearDown removes the folder, Close drops the project's state and SetUp builds both
        // again, so every case starts from the same project and an empty history.
        TearDown();
        Project.Close();
        SetUp();
        // The snapshots take the shown map and every file byte, so the undo must also restore
        // which map is shown and what is on disk.
        const TSnapshot before = snapshot();
        c.Do(Project);
        const TSnapshot after = snapshot();
        // A case that changed nothing would make the undo and redo checks below pass without
        // testing anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(Project.History().CanUndo());
        EXPECT_EQ(Project.History().UndoText(), c.Text);
        ASSERT_TRUE(Project.Undo());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(Project.History().RedoText(), c.Text);
        ASSERT_TRUE(Project.Redo());
        EXPECT_EQ(snapshot(), after);
        // A second undo after the redo checks that the redo left the step in a state that can be
        // undone again.
        ASSERT_TRUE(Project.Undo());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(Refusals.empty());
    }
}

TEST_F(ProjectHistoryTest, StepsOfDifferentMapsAndKindsUndoInOrderShowingTheirMap)
{
    // States are taken with the shown map left out, since ShowMap adds no step and the undo shows
    // each step's map.
    std::vector<TSnapshot> states{snapshot(false)};
    paint(0, 0, 5100);
    states.push_back(snapshot(false));
    TVudMapTreeItem values;
    values.Clear();
    values.Name = "Torre";
    TVudMap blank;
    blank.Clear();
    ASSERT_EQ(Project.NewMap(1, values, blank), 4);
    states.push_back(snapshot(false));
    // NewMap shows the map it creates, so the next paint lands on map 4.
    ASSERT_EQ(Project.Map().ID, 4);
    paint(1, 1, 5200); // on the new map
    states.push_back(snapshot(false));
    Project.ShowMap(2);
    Project.MapDocument().Edit("Mover evento", [&] { Project.Map().Events.Find(2)->Y = 9; });
    states.push_back(snapshot(false));
    ASSERT_TRUE(Project.MoveNode(4, 2));
    states.push_back(snapshot(false));
    // Map 4 was moved under map 2, so deleting map 2 removes map 4 as well.
    Project.DeleteNode(2); // the moved map goes with it
    states.push_back(snapshot(false));
    // The six steps are: paint, new map, paint, event move, tree move and delete. The ShowMap call
    // adds none.
    EXPECT_EQ(Project.History().UndoCount(), 6);

    std::vector<int> shown;
    Project.MapShown.Connect([&](int id) { shown.push_back(id); });
    // Undoes from the newest step back, comparing each result with the state recorded just before
    // that step.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(Project.Undo()) << k;
        EXPECT_EQ(snapshot(false), states[k - 1]) << "after undoing step " << k;
    }
    // Each map step showed its own map first.
    EXPECT_EQ(Project.Map().ID, 1);
    // Undoing the paint on map 4 must have shown map 4 after the delete and the move were undone.
    EXPECT_NE(std::find(shown.begin(), shown.end(), 4), shown.end());
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(Project.Redo()) << k;
        EXPECT_EQ(snapshot(false), states[k]) << "after redoing step " << k;
    }
}

TEST_F(ProjectHistoryTest, ADeletedMapWithEventsComesBackAlsoAfterTheSave)
{
    // The file's bytes before the delete, to compare with what the undo brings back.
    const TBytes file = readFile(Folders.Project / MapFileName(2));
    Project.DeleteNode(2);
    EXPECT_TRUE(Project.MapsChanged());
    // The save removes the deleted map's file, yet the delete step stays in the history.
    Project.SaveAllMaps();
    EXPECT_FALSE(fs::exists(Folders.Project / MapFileName(2)));
    EXPECT_FALSE(Project.MapsChanged());
    EXPECT_EQ(Project.History().UndoText(), "borrar mapa 'Cueva'") << "kept across the save";

    ASSERT_TRUE(Project.Undo());
    EXPECT_TRUE(Project.MapsChanged()) << "undoing past a save marks the maps changed";
    ASSERT_NE(Project.MapTree().Find(2), nullptr);
    Project.ShowMap(2);
    EXPECT_EQ(Project.Map().Events.Count(), 2);
    EXPECT_EQ(Project.Map().Width, 30);
    Project.SaveAllMaps();
    TVudMap saved;
    saved.LoadFromFileStrict(Folders.Project / MapFileName(2));
    // Compared by content, because the save after the undo raised the file's save count.
    EXPECT_EQ(content(readFile(Folders.Project / MapFileName(2))), content(file));
    EXPECT_EQ(saved.Events.Count(), 2);

    // Redone and saved again, undone again: the file comes back a second time.
    ASSERT_TRUE(Project.Redo());
    // The same round again: the redo and a save remove the file, and the undo and a save write it
    // back.
    Project.SaveAllMaps();
    EXPECT_FALSE(fs::exists(Folders.Project / MapFileName(2)));
    ASSERT_TRUE(Project.Undo());
    Project.SaveAllMaps();
    EXPECT_EQ(content(readFile(Folders.Project / MapFileName(2))), content(file));

    // A map step of a saved map undone: the map differs from its file again.
    paint(0, 0, 5300);
    Project.SaveAllMaps();
    ASSERT_TRUE(Project.Undo());
    EXPECT_TRUE(Project.MapsChanged());
    EXPECT_TRUE(Refusals.empty());
}

TEST_F(ProjectHistoryTest, AFileChangedOutsideTheEditorRefusesTheUndo)
{
    // After this save, map 2 has no file, and undoing the delete would write one.
    Project.DeleteNode(2);
    Project.SaveAllMaps();
    // Someone puts another map file where the deleted one was.
    TVudMap other;
    other.Clear();
    other.Resize(7, 7);
    other.SaveToProject(Folders, 2);
    const TBytes theirs = readFile(Folders.Project / MapFileName(2));
    const TSnapshot before = snapshot();
    // The undo would overwrite that outside file, so it is refused and the project, its files and
    // the history stay as they were.
    EXPECT_FALSE(Project.Undo());
    ASSERT_EQ(Refusals.size(), 1u);
    EXPECT_NE(Refusals[0].find(MapFileName(2)), std::string::npos) << Refusals[0];
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(Project.History().CanUndo()) << "the step stays";
    EXPECT_EQ(readFile(Folders.Project / MapFileName(2)), theirs);

    // A new map's work copy edited outside: its undo would drop those edits.
    TVudMapTreeItem values;
    values.Clear();
    values.Name = "Torre";
    TVudMap blank;
    blank.Clear();
    // Id 2 is free again now that the node is gone from the tree, so the new map takes it.
    ASSERT_EQ(Project.NewMap(1, values, blank), 2);
    Project.ShowMap(1);
    // Writes another map into map 2's work copy from outside the editor.
    other.SaveWork(Folders, 2);
    EXPECT_FALSE(Project.Undo());
    // One refusal from the first part plus this one.
    EXPECT_EQ(Refusals.size(), 2u);
    EXPECT_NE(Project.MapTree().Find(2), nullptr);
}

// A stroke on a map that is not shown is undone on the map read again: not when another program
// changed that map's file since the editor last read or wrote it.
TEST_F(ProjectHistoryTest, AMapStepOfAMapChangedOutsideIsRefused)
{
    paint(3, 3, 5400);
    Project.ShowMap(2);
    paint(1, 1, 5401);
    // Leaving map 2 writes its stroke into map 2's work copy.
    Project.ShowMap(1); // map 2's stroke goes into its work copy
    TVudMap other;
    other.Clear();
    other.Resize(9, 9);
    // An outside write over that work copy; undoing map 2's stroke from it would lose that
    // content.
    other.SaveWork(Folders, 2);
    EXPECT_FALSE(Project.Undo());
    ASSERT_EQ(Refusals.size(), 1u);
    // The refusal text must contain this literal.
    EXPECT_NE(Refusals[0].find("Map0002"), std::string::npos) << Refusals[0];
    // The refused step did not show map 2 first.
    EXPECT_EQ(Project.Map().ID, 1) << "nothing was shown for the refused step";
    // Both strokes are still in the history.
    EXPECT_EQ(Project.History().UndoCount(), 2);
}

// Many steps of every kind, with saves among them, undone to the start: the project's content
// is the original one, and saving it gives the original files.
TEST_F(ProjectHistoryTest, ARandomSequenceUndoneToTheStartGivesTheOriginalProject)
{
    const TSnapshot original = snapshot(false);
    // A fixed seed, so the same sequence runs every time and a failure can be repeated.
    std::mt19937 random(20261214);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Picks the id of a node other than the root, only map nodes if asked. It returns 0 when there
    // is none, and the callers then use the root or skip the step.
    const auto someNode = [&](bool mapsOnly) {
        std::vector<int> ids;
        for (int i = 0; i < Project.MapTree().Count(); ++i) {
            const TVudMapTreeItem* n = Project.MapTree().At(i);
            if (n->ID != 0 && (!mapsOnly || n->NodeType == ntMap))
                ids.push_back(n->ID);
        }
        return ids.empty() ? 0 : ids[std::size_t(pick(int(ids.size())))];
    };
    int steps = 0;
    for (int round = 0; round < 1000; ++round) {
        const int before = Project.History().UndoCount();
        // Cases 0 and 1 both paint, so a paint comes up twice as often as any other kind of step.
        switch (pick(9)) {
        case 0:
        case 1:
            if (Project.Map().Width > 0)
                paint(pick(Project.Map().Width), pick(Project.Map().Height),
                      std::uint16_t(5000 + pick(50)));
            break;
        case 2:
            if (Project.Map().Width > 0)
                Project.MapDocument().Edit("Mover evento", [&] {
                    TVudEventItem* e = Project.Map().Events.Obtain(1 + pick(3));
                    e->X = pick(Project.Map().Width), e->Y = pick(Project.Map().Height);
                });
            break;
        case 3: {
            TVudMapTreeItem values;
            values.Clear();
            values.Name = "Nuevo";
            TVudMap map;
            map.Clear();
            map.Resize(20 + pick(10), 15 + pick(10));
            Project.NewMap(someNode(true), values, map);
            break;
        }
        case 4: {
            TVudMapTreeItem values;
            values.Clear();
            values.Name = "Zona";
            values.AreaRect[2] = 2, values.AreaRect[3] = 2;
            Project.NewArea(someNode(true), values);
            break;
        }
        case 5:
            // Deletes only while the tree holds more than three nodes, the root included.
            if (Project.MapTree().Count() > 3)
                Project.DeleteNode(someNode(false));
            break;
        case 6:
            // Half the moves go to the root and half go under a map. The result is not checked,
            // because a move may be refused.
            Project.MoveNode(someNode(false), pick(2) ? 0 : someNode(true));
            break;
        case 7:
            if (const int id = someNode(true))
                Project.ShowMap(id);
            break;
        case 8:
            // One round in four of this case saves. Otherwise, when an undo is possible, half of
            // these rounds undo, and the next step then drops the redo branch.
            if (pick(4) == 0)
                Project.SaveAllMaps();
            else if (Project.History().CanUndo() && pick(2))
                Project.Undo(); // an undo in between: the redo branch is dropped later
            break;
        }
        // Counts a round only if it added a step; saves, shows, refused actions and undos add
        // none.
        steps += Project.History().UndoCount() > before;
    }
    // More than half of the 1000 rounds must have added a step, so the sequence is long enough to
    // test.
    EXPECT_GT(steps, 500);
    ASSERT_LE(Project.History().UndoCount(), TProjectHistory::MaxSteps);
    while (Project.History().CanUndo())
        ASSERT_TRUE(Project.Undo()) << Refusals.back();
    // Compared without files, because the saves in between raised the files' save counts.
    EXPECT_EQ(contentOnly(), [&] {
        TSnapshot s = original;
        s.Files.clear();
        return s;
    }());
    Project.SaveAllMaps();
    const TSnapshot saved = snapshot(false);
    EXPECT_EQ(saved.Tree, original.Tree);
    EXPECT_EQ(saved.Maps, original.Maps);
    ASSERT_EQ(saved.Files.size(), original.Files.size());
    for (const auto& [name, bytes] : original.Files) {
        // The tree file is left out here because its saved form holds the shown map; it is checked
        // below.
        if (name != kMapTreeFileName) {
            EXPECT_EQ(content(saved.Files.at(name)), content(bytes)) << name;
        }
    }
    // The saved tree file is the original tree (the shown map aside).
    TVudMapTree reread;
    TReader r(saved.Files.at(kMapTreeFileName));
    reread.LoadTreeFromStream(r);
    reread.ActiveMapID = 0;
    TWriter w;
    reread.SaveTreeToStream(w);
    EXPECT_EQ(w.Buf, original.Tree);
}

} // namespace

namespace {

// A step that only weighs something.
class TWeight : public TProjectStep {
public:
    // A step whose undo and redo do nothing and which reports a fixed size, so only the reported
    // bytes decide what the history drops.
    explicit TWeight(std::size_t bytes) : FBytes(bytes) {}
    std::string Text() const override { return "peso"; }
    void Undo(TProject&) override {}
    void Redo(TProject&) override {}
    std::size_t Bytes() const override { return FBytes; }

private:
    std::size_t FBytes;
};

// The stated bound: the newest 200 steps stay whatever they weigh; beyond them the budget
// decides, and never more than the most steps.
TEST(ProjectHistoryBoundTest, TwoHundredStepsStayAndTheBudgetDropsTheOldest)
{
    // The worked numbers: 250 steps of 4 MiB (4 << 20) each keep only MinSteps; 150 such steps
    // stay, being no more than MinSteps; 300 steps of 512 KiB (512 << 10) make 150 MiB and all
    // stay; 2500 steps of 1 KiB each stop at MaxSteps.
    const struct {
        int Pushed;
        std::size_t Weight;
        int Kept;
    } cases[] = {
        {250, std::size_t(4) << 20, TProjectHistory::MinSteps}, // heavy: only the 200 newest
        {150, std::size_t(4) << 20, 150},                       // heavy but few: all
        {300, std::size_t(512) << 10, 300},                     // 150 MiB: under the budget
        {2500, 1024, TProjectHistory::MaxSteps},                // light: up to the most
    };
    for (const auto& c : cases) {
        TProjectHistory history;
        for (int i = 0; i < c.Pushed; ++i)
            history.Push(std::make_unique<TWeight>(c.Weight));
        EXPECT_EQ(history.UndoCount(), c.Kept) << c.Pushed << " steps of " << c.Weight;
        // The budget is checked only above MinSteps, because the newest MinSteps steps stay
        // whatever they weigh.
        if (c.Kept > TProjectHistory::MinSteps) {
            EXPECT_LE(history.MemoryBytes(), TProjectHistory::MemoryBudget);
        }
    }
}

} // namespace
