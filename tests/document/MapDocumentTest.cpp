// The map document without any widget: a map from a project folder painted through the
// document's history, a hundred steps undone and redone, saved and reverted, with listeners
// that hear exactly what changed.
#include "MapDocument.h"
#include "LD_MapTree.h"
#include "MapPaint.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class MapDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("tf-document-" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        // A project's map 1: 40 × 30 of plain tiles.
        TVudMap map;
        map.Clear();
        map.Resize(40, 30);
        map.FillLayer(0, 5010);
        map.SaveToFile(Folder / MapFileName(1));
        Tree.ClearTree();
        Tree.AddMap(0, 1)->Name = "MAP0001";
        Tree.ActiveMapID = 1;
        Doc.SetMapTree(&Tree);
        open();
    }
    void TearDown() override { fs::remove_all(Folder); }
    void open()
    {
        Doc.Map().LoadFromFile(Folder / MapFileName(1));
        Doc.Map().ID = 1;
        Doc.MapReloaded();
    }

    fs::path Folder;
    TVudMapTree Tree;
    TMapDocument Doc;
};

// Both layers' cells (the file also counts its saves).
std::vector<std::uint16_t> cells(const TVudMap& map)
{
    std::vector<std::uint16_t> all = map.LowerLayer().Cells;
    all.insert(all.end(), map.UpperLayer().Cells.begin(), map.UpperLayer().Cells.end());
    return all;
}

struct TRect {
    int X, Y, W, H;
    friend bool operator==(const TRect&, const TRect&) = default;
};

TEST_F(MapDocumentTest, PaintUndoAHundredStepsRedoSaveAndRevert)
{
    TMapPaintEngine pen(Doc.Map());
    pen.SetHistory(&Doc.History());
    pen.Reload();
    pen.Brush().SetSingle(5020);
    int historyChanges = 0;
    Doc.HistoryChanged.Connect([&] { ++historyChanges; });
    const auto opened = cells(Doc.Map());
    std::vector<std::vector<std::uint16_t>> states;
    for (int i = 0; i < 100; ++i) {
        pen.Brush().SetSingle(std::uint16_t(5020 + i % 7));
        pen.BeginStroke(mtPen, i % 40, i / 40, i % 40, i / 40);
        pen.MoveStroke(i % 40, i / 40 + 3, i % 40, i / 40 + 3);
        pen.EndStroke();
        states.push_back(cells(Doc.Map()));
    }
    EXPECT_EQ(historyChanges, 100);
    EXPECT_EQ(Doc.History().UndoCount(), 100);

    // Saving keeps the history.
    Doc.Map().SaveToFile(Folder / MapFileName(1));
    EXPECT_FALSE(Doc.Map().Modified);
    for (int i = 98; i >= -1; --i) {
        ASSERT_TRUE(Doc.Undo()) << i;
        ASSERT_EQ(cells(Doc.Map()), i >= 0 ? states[std::size_t(i)] : opened) << i;
    }
    EXPECT_FALSE(Doc.Undo());
    EXPECT_TRUE(Doc.Map().Modified) << "undone past the save";
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Doc.Redo());
    EXPECT_EQ(cells(Doc.Map()), states.back());

    // Reverting reads the saved file again: a history for the old content cannot apply.
    Doc.Undo();
    open();
    EXPECT_EQ(cells(Doc.Map()), states.back());
    EXPECT_FALSE(Doc.History().CanUndo());
    EXPECT_FALSE(Doc.History().CanRedo());
}

TEST_F(MapDocumentTest, EveryListenerHearsExactlyTheChangedRectangles)
{
    std::vector<TRect> first, second;
    Doc.CellsChanged.Connect([&](int x, int y, int w, int h) { first.push_back({x, y, w, h}); });
    const int id = Doc.CellsChanged.Connect([&](int x, int y, int w, int h) {
        second.push_back({x, y, w, h});
    });
    TMapPaintEngine pen(Doc.Map());
    pen.SetHistory(&Doc.History());
    pen.Reload();
    pen.Layer = emUpper;
    pen.Brush().SetSingle(10003);
    pen.BeginStroke(mtPen, 5, 5, 5, 5);
    pen.MoveStroke(8, 5, 8, 5);
    pen.EndStroke();
    const std::vector<TRect> painted{{5, 5, 1, 1}, {6, 5, 1, 1}, {7, 5, 1, 1}, {8, 5, 1, 1}};
    EXPECT_EQ(first, painted);
    EXPECT_EQ(second, painted);
    first.clear();
    Doc.CellsChanged.Disconnect(id);
    Doc.Undo();
    EXPECT_EQ(first, (std::vector<TRect>{{5, 5, 4, 1}})) << "one run of the row";
    EXPECT_EQ(second.size(), painted.size()) << "a listener that left hears nothing more";
}

TEST_F(MapDocumentTest, PropertiesResizeAndShiftAreStepsAndAreReported)
{
    std::vector<TRect> sizes;
    int restored = 0;
    Doc.Resized.Connect([&](int w, int h) { sizes.push_back({0, 0, w, h}); });
    Doc.StateRestored.Connect([&] { ++restored; });
    Doc.Map().SetCell(1, 39, 29, 10009); // falls off when the map shrinks
    TVudEventItem* event = Doc.Map().Events.Obtain(1);
    event->X = 35, event->Y = 2;
    Tree.StartPosition.Set(0, 1, 38, 28);
    const auto before = Doc.Map().SaveToFileBytes();

    Doc.Edit("Propiedades del mapa", [&] {
        Doc.Map().Resize(20, 15);
        Doc.Map().ChipSetID = 2;
        Doc.Map().Events.Delete(1); // outside the smaller map
        Tree.StartPosition.Set(0, 0, 0, 0);
        Tree.Find(1)->Name = "Cueva";
    });
    EXPECT_EQ(sizes, (std::vector<TRect>{{0, 0, 20, 15}}));
    ASSERT_TRUE(Doc.Undo());
    EXPECT_EQ(sizes.back(), (TRect{0, 0, 40, 30}));
    EXPECT_EQ(Doc.Map().SaveToFileBytes(), before);
    EXPECT_EQ(Tree.StartPosition.X(0), 38);
    EXPECT_EQ(Tree.Find(1)->Name, "MAP0001");
    ASSERT_TRUE(Doc.Redo());
    EXPECT_EQ(Doc.Map().ChipSetID, 2);
    EXPECT_EQ(Tree.Find(1)->Name, "Cueva");
    EXPECT_EQ(restored, 2);

    Doc.Undo();
    Doc.Edit("Mover Mapa", [&] { Doc.Map().Shift(3, -1); });
    EXPECT_EQ(Doc.Map().Events.Find(1)->X, 38);
    EXPECT_EQ(Doc.Map().UpperLayer().Get(2, 28), 10009);
    Doc.Undo();
    EXPECT_EQ(Doc.Map().SaveToFileBytes(), before);
    // A properties dialog confirmed without a change is no step.
    const int steps = Doc.History().UndoCount();
    Doc.Edit("Propiedades del mapa", [] {});
    EXPECT_EQ(Doc.History().UndoCount(), steps);
}

// The project: its tree read from the folder, the edited map saved into the project and
// reverted, the listeners told when maps start and stop waiting to be saved.
TEST(ProjectTest, OpenPaintSaveUndoAndRevert)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tf-project-" + std::to_string(::getpid()));
    fs::create_directories(folder / "work");
    const TProjectFolders folders{folder, folder / "work", {}};
    {
        TVudMapTree tree;
        tree.Folders = folders;
        tree.ClearTree();
        tree.AddMap(0, 0)->NodeType = ntRoot;
        TVudMapTreeItem* node = tree.AddMap(0, 1);
        node->NodeType = ntMap;
        node->Name = "MAP0001";
        tree.ActiveMapID = 1;
        tree.SaveToFile();
        TVudMap map;
        map.Clear();
        map.SaveToProject(folders, 1);
    }
    TProject project;
    project.SetFolders(folders);
    std::vector<bool> told;
    project.MapsChangedChanged.Connect([&](bool changed) { told.push_back(changed); });
    project.LoadMapTree("Juego");
    EXPECT_EQ(project.MapTree().Find(0)->Name, "Juego");
    project.LoadMap(1);
    ASSERT_EQ(project.Map().ID, 1);

    TMapPaintEngine pen(project.Map());
    pen.SetHistory(&project.MapDocument().History());
    pen.Reload();
    pen.Brush().SetSingle(5030);
    for (int i = 0; i < 3; ++i) {
        pen.BeginStroke(mtPen, i, 0, i, 0);
        pen.EndStroke();
    }
    EXPECT_TRUE(project.MapsChanged());
    project.SaveAllMaps();
    EXPECT_FALSE(project.MapsChanged());
    TVudMap saved;
    saved.LoadFromFileStrict(folder / MapFileName(1));
    EXPECT_EQ(saved.LowerLayer().Get(2, 0), 5030);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // The history outlives the save; undoing makes the map differ from the file again.
    ASSERT_TRUE(project.MapDocument().Undo());
    EXPECT_TRUE(project.MapsChanged());
    project.RevertAllMaps("Juego");
    project.LoadMap(1);
    EXPECT_EQ(project.Map().LowerLayer().Get(2, 0), 5030) << "back to the saved map";
    EXPECT_FALSE(project.MapsChanged());
    EXPECT_FALSE(project.MapDocument().History().CanUndo());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));

    // A map changed as a whole (pasted, shifted) goes straight into its work copy.
    project.WriteWorkCopy(1);
    EXPECT_TRUE(fs::exists(folder / "work" / MapFileName(1)));
    EXPECT_TRUE(project.MapTree().Find(1)->Modified);
    project.Close();
    EXPECT_EQ(project.MapTree().Count(), 0);
    fs::remove_all(folder);
}

// The scratch folder removed under a running editor: the open map still holds its edits, so
// leaving it writes them into a new work copy and the save keeps them.
TEST(ProjectTest, AWorkCopyGoneWithItsFolderIsWrittenAgainFromTheOpenMap)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tf-workgone-" + std::to_string(::getpid()));
    const fs::path work = folder / "work";
    fs::create_directories(work);
    const TProjectFolders folders{folder, work, [work] {
                                      std::error_code ec;
                                      fs::create_directories(work, ec);
                                      return !ec;
                                  }};
    {
        TVudMapTree tree;
        tree.Folders = folders;
        tree.AddMap(0, 0)->NodeType = ntRoot;
        for (int id : {1, 2})
            tree.AddMap(0, id)->NodeType = ntMap;
        tree.ActiveMapID = 1;
        tree.SaveToFile();
        TVudMap map;
        map.Clear();
        map.SaveToProject(folders, 1);
        map.SaveToProject(folders, 2);
    }
    TProject project;
    project.SetFolders(folders);
    project.LoadMapTree("Juego");
    project.LoadMap(1);
    project.MapDocument().Edit("Lápiz", [&] { project.Map().SetCell(0, 4, 3, 5030); });
    project.StashCurrentMap(); // the editor's periodic work copy
    ASSERT_FALSE(project.Map().Modified);
    fs::remove_all(work);

    project.StashCurrentMap(); // leaving the map
    EXPECT_TRUE(fs::exists(work / MapFileName(1)));
    project.MapTree().ActiveMapID = 2;
    project.LoadMap(2);
    project.MapTree().ActiveMapID = 1;
    project.LoadMap(1);
    EXPECT_EQ(project.Map().LowerLayer().Get(4, 3), 5030);
    project.SaveAllMaps();
    TVudMap saved;
    saved.LoadFromFileStrict(folder / MapFileName(1));
    EXPECT_EQ(saved.LowerLayer().Get(4, 3), 5030);
    fs::remove_all(folder);
}

} // namespace
