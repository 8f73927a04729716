// The place chooser on a temporary project.
#include <QLabel>
#include <QPushButton>

#include "MapPosSetter.h"
#include "MapSetPlace.h"
#include "MapTreeFixture.h"

TEST_F(MapTreeTest, PlaceChooserShowsTheGivenPlaceAndRestoresTheCurrentMap)
{
    // Areas get no map file, so only maps 1 and 2 have lower cell (0,0) set, to 5001 and 5002.
    MakeProject({{1, 0, ntMap, "Pueblo"}, {2, 0, ntMap, "Bosque"}, {5, 1, ntArea, "Plaza"}});
    Tree.LoadFromFile();
    Tree.ActiveMapID = 5;
    // The dialog previews this map in place of map 2's file. A cell of 5123 at (9,9) cannot come
    // from MakeProject, so it shows which map was used.
    TVudMap editorMap; // the editor's unsaved map 2
    editorMap.Clear();
    editorMap.ID = 2;
    editorMap.SetCell(0, 9, 9, 5123);

    TFormMapSetPlace dlg;
    dlg.MapTree = &Tree;
    dlg.MapID = 2;
    dlg.Cell = {3, 4};
    dlg.EditorMap = &editorMap;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Elegir Lugar");
    EXPECT_EQ(dlg.TreeView()->SelectedID(), 2);
    EXPECT_EQ(dlg.PosSetter()->Map()->LowerLayer().Get(9, 9), 5123);
    EXPECT_EQ(dlg.PosSetter()->Position(), QPoint(3, 4));
    // The scroll is worked out from the given cell and written into the tree entry. For x = 3 at
    // 32 pixels a cell: 96 - 160 = -64.
    EXPECT_EQ(Tree.Find(2)->ScrollX, 3 * 32 - 160);
    EXPECT_EQ(dlg.LabelPlace()->text(), "0002:Bosque (003,004)");
    EXPECT_TRUE(dlg.ButtonOk()->isEnabled());
    // MakeProject expands every node, so Plaza would sit under Pueblo if areas were listed.
    // ShowAreas is not set here, and the count is zero.
    EXPECT_EQ(dlg.TreeView()->TreeView()->topLevelItem(0)->child(0)->childCount(), 0)
        << "areas hidden";

    // Node 0 is the root. Choosing it clears MapID to 0, empties the label and disables OK.
    dlg.TreeView()->SelectNode(0);
    EXPECT_EQ(dlg.MapID, 0);
    EXPECT_EQ(dlg.LabelPlace()->text(), "");
    EXPECT_FALSE(dlg.ButtonOk()->isEnabled());
    dlg.TreeView()->SelectNode(1);
    EXPECT_EQ(dlg.LabelPlace()->text(), "0001:Pueblo");
    EXPECT_FALSE(dlg.ButtonOk()->isEnabled()) << "a cell is required";
    // Once NeedCell is cleared, choosing a map without a cell is enough to enable OK.
    dlg.NeedCell = false;
    dlg.TreeView()->SelectNode(2);
    EXPECT_TRUE(dlg.ButtonOk()->isEnabled());
    EXPECT_EQ(dlg.PosSetter()->Map()->LowerLayer().Get(9, 9), 5123) << "map 2 is the editor's map";
    dlg.TreeView()->SelectNode(1);
    // Map 1 has no editor copy, so it is read from its project file, where MakeProject wrote 5000
    // + 1.
    EXPECT_EQ(dlg.PosSetter()->Map()->LowerLayer().Get(0, 0), 5001);

    EXPECT_FALSE(dlg.TreeView()->MapsChanged());
    dlg.hide();
    // Hiding the dialog gives the tree back the current entry it had before, the area 5, even
    // after browsing maps 0, 1 and 2.
    EXPECT_EQ(Tree.ActiveMapID, 5);
    EXPECT_EQ(Tree.Find(1)->Expanded, 1);
}

TEST_F(MapTreeTest, PlaceChooserWithoutAMapStartsOnTheAreasMapAndCanLock)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {5, 1, ntArea, "Plaza"}});
    Tree.LoadFromFile();
    Tree.ActiveMapID = 5;
    TFormMapSetPlace dlg;
    dlg.MapTree = &Tree;
    dlg.Lock = true;
    dlg.show();
    // With no MapID given, the chooser starts from the tree's current entry. That is area 5, so it
    // takes the area's map 1.
    EXPECT_EQ(dlg.MapID, 1);
    EXPECT_EQ(dlg.TreeView()->SelectedID(), 1);
    // Lock disables the tree control, so the starting map cannot be changed.
    EXPECT_FALSE(dlg.TreeView()->TreeView()->isEnabled());
    EXPECT_EQ(dlg.PosSetter()->CellSize(), 16);
    // Each button named ButtonZoom1 to ButtonZoom3 sets the cell size that the static ZoomCellSize
    // gives for its tag.
    for (int tag : {1, 2, 3}) {
        dlg.findChild<QPushButton*>(QString("ButtonZoom%1").arg(tag))->click();
        EXPECT_EQ(dlg.PosSetter()->CellSize(), TFormMapSetPlace::ZoomCellSize(tag));
    }
    dlg.hide();
    EXPECT_EQ(Tree.ActiveMapID, 5);
}
