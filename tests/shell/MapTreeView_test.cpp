// The map tree view against a temporary project: work copies, save and revert, copy and paste,
// delete, drag and drop, and the refusal of a broken tree file.
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "MapTreeFixture.h"
#include "VudError.h"

namespace fs = std::filesystem;

namespace {
// New map and new area open their dialog modally: take its defaults.
void acceptNextDialog()
{
    // A zero-delay shot runs once the modal dialog's event loop has started, and accepts it with
    // its defaults. If no modal dialog is up, it does nothing.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
}

const std::vector<TNodeSpec> kTwoMaps = {{1, 0, ntMap, "Pueblo"}, {2, 0, ntMap, "Bosque"}};
} // namespace

TEST_F(MapTreeTest, LoadNamesRootFillsControlAndSelectsCurrentMap)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {2, 1, ntMap, "Casa"}, {3, 1, ntArea, "Plaza"}});
    OpenView();
    // The root's name is taken from the game title written in SetUp, replacing the "Juego" that
    // MakeProject stored.
    EXPECT_EQ(Tree.Find(0)->Name, "La Leyenda");
    QTreeWidget* tv = View->TreeView();
    ASSERT_EQ(tv->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tv->topLevelItem(0);
    EXPECT_EQ(root->text(0), "La Leyenda");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Pueblo");
    // The view lists areas, so Pueblo shows both Casa and Plaza.
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(View->SelectedID(), 1);
    EXPECT_EQ(Map.ID, 1);
    EXPECT_EQ(Map.LowerLayer().Get(0, 0), 5001);
    // Loading selects the current map and emits MapSelected once.
    EXPECT_EQ(Selections, 1);
    EXPECT_FALSE(View->MapsChanged());
}

TEST_F(MapTreeTest, EditsGoToWorkCopiesUntilSavedAndRevertDiscardsThem)
{
    MakeProject(kTwoMaps);
    OpenView();
    const auto treeBefore = FileBytes(Project / kMapTreeFileName);
    const auto map1Before = FileBytes(ProjectFile(1));
    bool lastChanged = false;
    QObject::connect(View.get(), &TFormMapTree::MapsModifiedChanged,
                     [&](bool c) { lastChanged = c; });

    // Leaving map 1 stashes its edit in a work copy and marks its entry. MapsModifiedChanged then
    // reports true.
    Map.SetCell(0, 4, 4, 5100); // as the paint engine does
    ASSERT_TRUE(View->SelectNode(2));
    EXPECT_TRUE(fs::exists(WorkFile(1)));
    EXPECT_TRUE(Tree.Find(1)->Modified);
    EXPECT_TRUE(View->MapsChanged());
    EXPECT_TRUE(lastChanged);
    EXPECT_EQ(Map.ID, 2);
    Map.SetCell(0, 1, 1, 5002);
    ASSERT_TRUE(View->SelectNode(1));
    // Back on map 1, the edit comes from the work copy, while the project's tree file and map file
    // keep their bytes.
    EXPECT_EQ(Map.LowerLayer().Get(4, 4), 5100) << "map 1 shows its edits from the work copy";
    EXPECT_TRUE(Tree.Find(2)->Modified);
    EXPECT_EQ(FileBytes(Project / kMapTreeFileName), treeBefore);
    EXPECT_EQ(FileBytes(ProjectFile(1)), map1Before);

    // Revert deletes both work copies, clears the changed state and reloads map 1 from its project
    // file, so (4,4) is 0 again.
    View->RevertAllMaps();
    EXPECT_FALSE(fs::exists(WorkFile(1)));
    EXPECT_FALSE(fs::exists(WorkFile(2)));
    EXPECT_FALSE(View->MapsChanged());
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ(Map.ID, 1);
    EXPECT_EQ(Map.LowerLayer().Get(4, 4), 0);
    ASSERT_TRUE(View->SelectNode(2));
    EXPECT_EQ(Map.LowerLayer().Get(1, 1), 0);

    // Edit again and save: the work copy moves into the project, the tree file is written.
    Map.SetCell(0, 2, 2, 5033);
    ASSERT_TRUE(View->SelectNode(1));
    ASSERT_TRUE(fs::exists(WorkFile(2)));
    // This edit is only in the map object, not yet in a work copy.
    Map.SetCell(0, 3, 3, 5044); // still in the map object: saving stashes it first
    View->SaveAllMaps();
    EXPECT_FALSE(View->MapsChanged());
    EXPECT_FALSE(fs::exists(WorkFile(1)));
    EXPECT_FALSE(fs::exists(WorkFile(2)));
    TVudMap saved;
    saved.LoadFromProject(Tree.Folders, 2);
    EXPECT_EQ(saved.LowerLayer().Get(2, 2), 5033);
    saved.LoadFromProject(Tree.Folders, 1);
    EXPECT_EQ(saved.LowerLayer().Get(3, 3), 5044);
    TVudMapTree reread;
    reread.Folders = Tree.Folders;
    reread.LoadFromFile();
    // The saved tree file keeps map 1 as the current entry.
    EXPECT_EQ(reread.ActiveMapID, 1);
}

TEST_F(MapTreeTest, WorkCopyThatCannotBeWrittenIsReportedAndTheEditsStay)
{
    MakeProject(kTwoMaps);
    OpenView();
    // A plain file takes the scratch folder's place.
    fs::remove_all(Scratch);
    {
        std::ofstream(Scratch) << "not a folder";
    } // every write into it fails
    Map.SetCell(0, 4, 4, 5100);
    View->SelectNode(2);
    // One error box naming map 0001 is shown. The selection, the current entry and the map object
    // all stay on map 1, with its edit and Modified flag kept.
    ASSERT_EQ(Boxes.fake.shown.size(), 1);
    EXPECT_EQ(Boxes.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Boxes.fake.shown[0].text.contains("0001"));
    EXPECT_EQ(View->SelectedID(), 1);
    EXPECT_EQ(Tree.ActiveMapID, 1);
    EXPECT_EQ(Map.ID, 1);
    EXPECT_TRUE(Map.Modified);
    EXPECT_EQ(Map.LowerLayer().Get(4, 4), 5100);
    // Saving has to write the same map and throws, so the changes are still pending.
    EXPECT_THROW(View->SaveAllMaps(), EVudError);
    EXPECT_TRUE(View->MapsChanged());

    // Clicked with the mouse, the highlight stays on the map that is shown.
    QTreeWidget* tv = View->TreeView();
    View->show();
    QTreeWidgetItem* other = tv->topLevelItem(0)->child(1);
    // A click on Bosque fails in the same way, and the highlight must move back to map 1.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(other).center());
    QApplication::processEvents();
    EXPECT_EQ(Map.ID, 1);
    EXPECT_EQ(View->SelectedID(), 1);
    ASSERT_EQ(tv->selectedItems().size(), 1);
    EXPECT_EQ(tv->selectedItems()[0]->data(0, Qt::UserRole).toInt(), 1)
        << "highlight follows the map shown";

    // A real message box turns the event loop while the click is still being handled.
    struct TModalBox : ScriptedMessageService {
        MessageAnswer Show(MessageIcon icon, const QString& text, MessageButtons buttons) override
        {
            QTest::qWait(30);
            return ScriptedMessageService::Show(icon, text, buttons);
        }
    } modal;
    SetMessageService(&modal);
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(other).center());
    QApplication::processEvents();
    // Puts back the fixture's scripted service before the checks.
    SetMessageService(&Boxes.fake);
    ASSERT_EQ(modal.shown.size(), 1);
    EXPECT_EQ(Map.ID, 1);
    ASSERT_EQ(tv->selectedItems().size(), 1);
    EXPECT_EQ(tv->selectedItems()[0]->data(0, Qt::UserRole).toInt(), 1)
        << "highlight follows the map shown after a message that was read";
}

TEST_F(MapTreeTest, AreaLoadsItsMapAndCentresTheView)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {5, 1, ntArea, "Plaza"}});
    OpenView();
    ASSERT_TRUE(View->SelectNode(5));
    EXPECT_EQ(Map.ID, 1);
    EXPECT_EQ(Tree.ActiveMapID, 5);
    // area 2..8 x 3..9: centre (5, 6) cells = (160, 192) pixels, picture 320 x 240
    EXPECT_EQ(Tree.Find(5)->ScrollX, (2 + 8) * 16 - 160);
    EXPECT_EQ(Tree.Find(5)->ScrollY, (3 + 9) * 16 - 120);
    // An edit made while an area is current belongs to its map.
    Map.SetCell(0, 0, 0, 5077);
    // Selecting the root stashes map 1's edit in its work copy and unloads the map object.
    ASSERT_TRUE(View->SelectNode(0));
    EXPECT_TRUE(Tree.Find(1)->Modified);
    EXPECT_TRUE(fs::exists(WorkFile(1)));
    EXPECT_EQ(Map.Width, 0) << "the root unloads the map";
}

TEST_F(MapTreeTest, TreeFileWithoutRootIsRefused)
{
    // The tree file has no root entry.
    MakeProject(kTwoMaps, false);
    View = std::make_unique<TFormMapTree>();
    View->SetMapTree(&Tree);
    View->SetMap(&Map);
    try {
        View->LoadMapTree();
        FAIL() << "loaded";
    } catch (const EVudError& e) {
        EXPECT_STREQ(e.what(),
                     "Los datos del árbol de mapas están corruptos. No se puede leer el proyecto.");
    }
    // A file that is not a map tree at all is refused the same way (the tree is left empty).
    {
        // A file that is not a tree at all also throws, and the view leaves Tree with no entries.
        std::ofstream(Project / kMapTreeFileName, std::ios::binary) << "garbage";
    }
    EXPECT_THROW(View->LoadMapTree(), EVudError);
    EXPECT_EQ(Tree.Count(), 0);
}

TEST_F(MapTreeTest, CopyAndPasteGiveANewIDAndTheSameContent)
{
    MakeProject({{1, 0, ntMap, "Castle"}, {3, 0, ntMap, "MAP0003"}});
    OpenView();
    Tree.Find(1)->EncounterSteps = 40;
    // Upper-layer cell (6,7) changes only in memory. The copy takes the map object, not the file.
    Map.SetCell(1, 6, 7, 10005); // unsaved edit: the copy takes the map object as it is
    View->CopyMap();
    ASSERT_TRUE(View->ClipboardHasMap());
    // Pasting under the root gives ID 2, the lowest free one, at depth 1. The paste is marked
    // modified and goes only to a work copy.
    ASSERT_TRUE(View->SelectNode(0));
    View->PasteMap();
    EXPECT_EQ(View->SelectedID(), 2);
    const TVudMapTreeItem* pasted = Tree.Find(2);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Name, "Castle");
    EXPECT_EQ(pasted->ParentID, 0);
    EXPECT_EQ(pasted->Depth, 1);
    EXPECT_EQ(pasted->NodeType, ntMap);
    EXPECT_EQ(pasted->EncounterSteps, 40);
    EXPECT_TRUE(pasted->Modified);
    ASSERT_TRUE(fs::exists(WorkFile(2)));
    EXPECT_EQ(Map.ID, 2);
    EXPECT_EQ(Map.UpperLayer().Get(6, 7), 10005);
    // 5001 comes from map 1's file, so the pasted content is map 1's plus the unsaved edit.
    EXPECT_EQ(Map.LowerLayer().Get(0, 0), 5001);

    // A default name follows the new ID; pasted under a map it becomes its child.
    ASSERT_TRUE(View->SelectNode(3));
    // Map 3 has the default name MAP0003, so its copy is renamed to MAP0004 to follow its new ID.
    // Pasted under map 1, it becomes a child at depth 2.
    View->CopyMap();
    ASSERT_TRUE(View->SelectNode(1));
    View->PasteMap();
    ASSERT_NE(Tree.Find(4), nullptr);
    EXPECT_EQ(Tree.Find(4)->Name, "MAP0004");
    EXPECT_EQ(Tree.Find(4)->ParentID, 1);
    EXPECT_EQ(Tree.Find(4)->Depth, 2);
    EXPECT_EQ(Map.LowerLayer().Get(0, 0), 5003);
    EXPECT_TRUE(Boxes.fake.shown.isEmpty());

    View->SaveAllMaps();
    TVudMap saved;
    saved.LoadFromProject(Tree.Folders, 2);
    EXPECT_EQ(saved.UpperLayer().Get(6, 7), 10005);
}

TEST_F(MapTreeTest, BrokenClipboardBlockPastesNothing)
{
    MakeProject(kTwoMaps);
    OpenView();
    View->CopyMap();
    // The copied block under the clipboard type is the base for each broken variant.
    const QByteArray good =
        QApplication::clipboard()->mimeData()->data("application/x-taleforge-568");
    QByteArray longer = good + QByteArray("\x01\x02", 2);
    longer[0] = char(uint8_t(good[0]) + 2); // a length that matches, trailing bytes after the entry
    // Four variants: 3 bytes only; cut by 5 with the length byte unchanged; cut by 5 with the
    // length byte lowered by 5 to match; and the longer one with trailing bytes.
    const QList<QByteArray> bad = {
        good.left(3),
        good.left(good.size() - 5), // length field larger than the data
        [&] {
            QByteArray b = good.left(good.size() - 5);
            b[0] = char(uint8_t(good[0]) - 5);
            return b;
        }(),
        longer,
    };
    const int count = Tree.Count();
    const auto order = Tree.Order;
    // Each block must leave the tree's count, its order and the shown map unchanged, and show
    // exactly one message.
    for (const QByteArray& block : bad) {
        auto* mime = new QMimeData;
        mime->setData("application/x-taleforge-568", block);
        QApplication::clipboard()->setMimeData(mime);
        Boxes.fake.shown.clear();
        View->PasteMap();
        EXPECT_EQ(Tree.Count(), count);
        EXPECT_EQ(Tree.Order, order);
        EXPECT_EQ(Map.ID, 1);
        EXPECT_EQ(Boxes.fake.shown.size(), 1);
    }
    EXPECT_FALSE(View->MapsChanged());
}

TEST_F(MapTreeTest, DeletingAMapWithTwoChildrenRemovesThreeFilesAtTheNextSave)
{
    MakeProject({{1, 0, ntMap, "Pueblo"},
                 {2, 1, ntMap, "Casa"},
                 {3, 1, ntMap, "Tienda"},
                 {4, 0, ntMap, "Bosque"}});
    Tree.LoadFromFile();
    // The party starts on map 3, Pueblo's child, so the delete clears it. The boat on map 4 stays.
    Tree.StartPosition.Set(TVudMapStartPosition::spParty, 3, 4, 5);
    Tree.StartPosition.Set(TVudMapStartPosition::spBoat, 4, 1, 1);
    Tree.SaveToFile();
    OpenView();
    ASSERT_TRUE(View->SelectNode(1));
    // Answering No keeps the map. The Yes answer then deletes Pueblo with both children.
    Boxes.fake.answers = {MessageAnswer::No};
    View->DeleteNode();
    EXPECT_NE(Tree.Find(1), nullptr);
    Boxes.fake.answers = {MessageAnswer::Yes};
    View->DeleteNode();
    EXPECT_EQ(Boxes.fake.shown.back().text,
              QString::fromUtf8("Se eliminará \"Pueblo\". ¿Continuar?"));
    EXPECT_EQ(Boxes.fake.shown.back().icon, MessageIcon::Question);
    EXPECT_EQ(Tree.Find(1), nullptr);
    EXPECT_EQ(Tree.Find(2), nullptr);
    EXPECT_EQ(Tree.Find(3), nullptr);
    EXPECT_EQ(View->SelectedID(), 0);
    EXPECT_EQ(View->TreeView()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(Tree.StartPosition.MapID(TVudMapStartPosition::spParty), 0);
    EXPECT_EQ(Tree.StartPosition.MapID(TVudMapStartPosition::spBoat), 4);
    EXPECT_TRUE(View->MapsChanged());
    // The files stay until the save, so a revert before saving could still bring the maps back.
    for (int id : {1, 2, 3})
        EXPECT_TRUE(fs::exists(ProjectFile(id))) << id;
    View->SaveAllMaps();
    for (int id : {1, 2, 3})
        EXPECT_FALSE(fs::exists(ProjectFile(id))) << id;
    EXPECT_TRUE(fs::exists(ProjectFile(4)));
    EXPECT_FALSE(View->MapsChanged());
}

TEST_F(MapTreeTest, DragAndDropReparentsAndKeepsDepths)
{
    MakeProject({{1, 0, ntMap, "Pueblo"},
                 {2, 1, ntMap, "Casa"},
                 {3, 2, ntMap, "Sotano"},
                 {4, 0, ntMap, "Bosque"},
                 {5, 1, ntArea, "Plaza"}});
    OpenView();
    // refused: onto itself, onto its own descendant, onto an area, an area onto another map,
    // the root anywhere
    EXPECT_FALSE(View->CanDropOn(1, 1));
    EXPECT_FALSE(View->CanDropOn(1, 3));
    EXPECT_FALSE(View->CanDropOn(2, 5));
    EXPECT_FALSE(View->CanDropOn(5, 4));
    EXPECT_FALSE(View->CanDropOn(0, 4));
    EXPECT_TRUE(View->CanDropOn(5, 1));
    // MoveMap refuses the same moves as CanDropOn and changes nothing.
    EXPECT_FALSE(View->MoveMap(1, 3));

    ASSERT_TRUE(View->MoveMap(2, 4));
    EXPECT_EQ(Tree.Find(2)->ParentID, 4);
    EXPECT_EQ(Tree.Find(2)->Depth, 2);
    EXPECT_EQ(Tree.Find(3)->Depth, 3);
    // The subtree 2, 3 moves behind Bosque (4) in the order. Plaza stays after Pueblo, and depths
    // follow the new parent: 2 and 3.
    EXPECT_EQ(Tree.Order, (std::vector<int32_t>{0, 1, 5, 4, 2, 3}));
    // The move marks the root entry changed, which is what the tree file save looks for.
    EXPECT_TRUE(Tree.Find(0)->Modified);
    EXPECT_TRUE(View->MapsChanged());
    QTreeWidgetItem* bosque = View->TreeView()->topLevelItem(0)->child(1);
    ASSERT_EQ(bosque->childCount(), 1);
    EXPECT_EQ(bosque->child(0)->text(0), "Casa");

    View->SaveAllMaps();
    TVudMapTree reread;
    reread.Folders = Tree.Folders;
    reread.LoadFromFile();
    EXPECT_EQ(reread.Order, Tree.Order);
    EXPECT_EQ(reread.Find(3)->Depth, 3);
    EXPECT_FALSE(View->MapsChanged());
}

TEST_F(MapTreeTest, NewMapAndNewAreaTakeTheFreeIDs)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {3, 0, ntMap, "Bosque"}});
    OpenView();
    // The map goes under the selected map 1 with ID 2, filling the gap, and the area takes the
    // next free ID, 4.
    acceptNextDialog();
    View->NewMap();
    ASSERT_NE(Tree.Find(2), nullptr);
    EXPECT_EQ(Tree.Find(2)->Name, "MAP0002");
    EXPECT_EQ(Tree.Find(2)->ParentID, 1);
    EXPECT_EQ(Map.ID, 2);
    // The new map waits in its work copy (an undo takes it back from there).
    EXPECT_TRUE(Tree.Find(2)->Modified);
    ASSERT_TRUE(View->SelectNode(1));
    acceptNextDialog();
    View->NewArea();
    ASSERT_NE(Tree.Find(4), nullptr);
    EXPECT_EQ(Tree.Find(4)->Name, "AREA0004");
    EXPECT_EQ(Tree.Find(4)->NodeType, ntArea);
    // A new area with default values covers the whole 20 by 15 map.
    EXPECT_EQ(Tree.Find(4)->AreaRect[2], 20);
    EXPECT_EQ(Tree.Find(4)->AreaRect[3], 15);
    View->SaveAllMaps();
    EXPECT_TRUE(fs::exists(ProjectFile(2)));
    // Areas never get a map file of their own.
    EXPECT_FALSE(fs::exists(ProjectFile(4)));
}

TEST_F(MapTreeTest, MenusFollowTheNodeKindAndReadOnlyHasNone)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {5, 1, ntArea, "Plaza"}});
    OpenView();
    QStringList captions;
    // Pueblo's menu has the full map command set. The area's menu begins with its properties.
    for (QAction* a : View->PopupMenu(1)->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Propie&dades del Mapa...", "&Nuevo Mapa...", "N&ueva Area...",
                                     "&Copiar", "&Pegar", "&Eliminar...", "Move&r Mapa..."}));
    EXPECT_EQ(View->PopupMenu(2)->actions()[0]->text(),
              QString::fromUtf8("P&ropiedades del área..."));
    // The tree control carries the current node's actions: 7 on a map, 2 on an area.
    EXPECT_EQ(View->TreeView()->actions().size(), 7);
    View->SelectNode(5);
    EXPECT_EQ(View->TreeView()->actions().size(), 2);
    QApplication::clipboard()->clear();
    View->SelectNode(0);
    // With the clipboard cleared, the root menu's second action is disabled.
    EXPECT_FALSE(View->PopupMenu(0)->actions()[1]->isEnabled());
    View->SetReadOnly(true);
    // In read-only mode the view has no actions and accepts no drops. Collapsing an item leaves
    // the entry's Expanded unchanged.
    EXPECT_TRUE(View->TreeView()->actions().isEmpty());
    EXPECT_FALSE(View->CanDropOn(1, 0));
    const auto order = Tree.Order;
    View->TreeView()->topLevelItem(0)->child(0)->setExpanded(false);
    EXPECT_EQ(Tree.Find(1)->Expanded, 1) << "a read-only view leaves the entries alone";
}
