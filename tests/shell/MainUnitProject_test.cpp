// The main window with a project: create, paint, save, close, reopen; the save question; the
// stored edit mode and zoom.
#include "AtomicFile.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "SampleGame.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "Stream.h"
#include "TestSandbox.h"
#include "TextCodec.h"

#if __has_include("MapTreeView.h")
#include "MapTreeView.h"
#endif
#if __has_include("ChipSelector.h")
#include "ChipSelector.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
constexpr std::uint16_t kGrass = 5010; // a plain lower tile
constexpr std::uint16_t kTree = 10005; // an upper tile

// savedMap reads map 1 back from the files under base, apart from the window's in-memory map, so a
// test can tell what a save wrote from what is only shown.
class MainProjectTest : public ProjectBaseTest {
protected:
    // Map 1 as the project folder holds it.
    TVudMap savedMap(const QString& project = "Proyecto1")
    {
        // A fresh map on each call, so every check reads the file as it is at that moment.
        TVudMap map;
        map.LoadFromFileStrict(ToStoragePath(base + project + "/Map0001.lmu"));
        return map;
    }
    void paint(TFormVudMain& w, int modeTag, std::uint16_t tile, QPoint cell)
    {
        // The mode must be set before the brush, because Brush is looked up by the edit mode the
        // command just set. For example, modeTag 2 puts kTree on the upper brush, and the tests
        // then read it from UpperLayer.
        w.MapMode(modeTag);
        w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(tile);
        PaintCellWithMouse(w, cell);
    }
};

// A whole round on one project: the dialog creates it, then two strokes go on two layers, a save,
// a close that asks nothing, and a reopen that restores both tiles and the mode the project was
// closed in.
TEST_F(MainProjectTest, CreatePaintSaveCloseReopen)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("La Búsqueda"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    // The commands are refreshed explicitly before their enabled and checked states are read.
    w.UpdateActions();
    EXPECT_FALSE(w.Action_ProjectNew->isEnabled());
    EXPECT_TRUE(w.Action_ProjectClose->isEnabled());
    EXPECT_FALSE(w.Action_MapRevert->isEnabled()) << "nothing changed yet";
    EXPECT_FALSE(w.Action_MapSave->isEnabled());
    EXPECT_TRUE(w.Action_MapModeLayer1->isChecked());
    EXPECT_TRUE(w.Action_MapScale1->isChecked());
    EXPECT_TRUE(w.Action_MapToolPen->isChecked());
    EXPECT_EQ(w.StatusText(1), QStringLiteral("Modo edición inferior"));
    EXPECT_EQ(w.Map().LowerLayer().Width, 100);

    // Mode 1 paints the lower layer and mode 2 the upper one, as the two checks below read them.
    paint(w, 1, kGrass, {2, 3});
    paint(w, 2, kTree, {4, 5});
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 3), kGrass);
    EXPECT_EQ(w.Map().UpperLayer().Get(4, 5), kTree);
    EXPECT_TRUE(w.StatusText(2).startsWith("MAP0001 ("));
    w.UpdateActions();
    EXPECT_TRUE(w.Action_MapRevert->isEnabled());
    EXPECT_TRUE(w.Action_MapToolUndo->isEnabled());

    // After this save the map matches its file, so the save command turns off again below.
    w.Action_MapSave->trigger();
    EXPECT_EQ(savedMap().LowerLayer().Get(2, 3), kGrass);
    EXPECT_EQ(savedMap().UpperLayer().Get(4, 5), kTree);
    w.UpdateActions();
    EXPECT_FALSE(w.Action_MapSave->isEnabled());

    // From here on, message boxes go to a fake that records each one in shown and answers from its
    // answers list.
    ScopedMessageService boxes;
    w.Action_ProjectClose->trigger();
    EXPECT_TRUE(boxes.fake.shown.isEmpty()) << "nothing changed since the save: no question";
    EXPECT_FALSE(w.ProjectManager().Opened());
    EXPECT_TRUE(w.StatusText(1).isEmpty());
    // The stored mode is one less than the command tag: the last stroke was made with tag 2
    // (upper), so 1 is stored. Reopening then gives emUpper.
    EXPECT_EQ(ReadMapEditMode(base + "Proyecto1"), 1) << "closed in upper mode";

    OpenFirstProjectThroughDialog(w);
    ASSERT_TRUE(w.ProjectManager().Opened());
    EXPECT_EQ(w.MapEditor()->EditMode(), emUpper);
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 3), kGrass);
    EXPECT_EQ(w.Map().UpperLayer().Get(4, 5), kTree);
}

// Closing must leave nothing behind for the next project: the view goes back to the no-map state,
// and start positions set in the first project must not reach the second one's saved tree.
TEST_F(MainProjectTest, ANewProjectAfterAClosedOneStartsEmpty)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Primero"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    // Two start-position slots are filled in the first project so the second can be checked for
    // leftovers.
    w.MapTree().StartPosition.Set(0, 1, 7, 8);
    w.MapTree().StartPosition.Set(1, 1, 3, 4);
    w.Action_ProjectClose->trigger();
    ASSERT_FALSE(w.ProjectManager().Opened());

    // The view shows the no-map state, not a default-sized empty map.
    EXPECT_EQ(w.Map().Width, 0);
    // The paint box is found by its object name. After a close its geometry must be empty.
    const QWidget* box = w.MapEditor()->findChild<QWidget*>(QStringLiteral("PaintBox"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->geometry().isEmpty()) << "a stale picture stays after closing";

    CreateProjectThroughDialog(w, QStringLiteral("Segundo"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    const QString folder = CurrentProjectFolder();
    // The second project gets a folder of its own rather than the first one's Proyecto1.
    EXPECT_FALSE(folder.endsWith("Proyecto1/"));
    TVudMapTree saved;
    // The tree is read from the file the new project wrote, not from the window's copy, so the
    // check covers what reached disk.
    const auto bytes = ReadWholeFile(ToStoragePath(folder + "TFPLAY.lmt"));
    TReader in(bytes);
    saved.LoadTreeFromStream(in);
    // All four slots are checked, even though only slots 0 and 1 were set.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(saved.StartPosition.MapID(slot), 0)
            << "slot " << slot << " came from the closed project";
    EXPECT_EQ(w.MapTree().StartPosition.MapID(0), 0);
}

#if __has_include("MapTreeView.h")
// A map added through the tree keeps its own edits apart from map 1's, and both survive a close
// with a save and a reopen.
TEST_F(MainProjectTest, AMapAddedInTheTreeIsPaintedSavedAndReopened)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Juego"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    TFormMapTree* tree = w.MapTreeView();
    if (!tree)
        GTEST_SKIP() << "the map tree view is not built in";
    paint(w, 1, kGrass, {2, 2});
    ASSERT_TRUE(tree->SelectNode(1));
    // The new map dialog opens modally: take its defaults.
    QTimer::singleShot(0, [] {
        // Queued before NewMap, which blocks in the dialog. Accepting takes the dialog's defaults.
        // If the modal widget is not a QDialog, qobject_cast yields null and nothing is done.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    tree->NewMap();
    // The new map becomes active with the next ID, 2, after map 1.
    const int added = w.MapTree().ActiveMapID;
    ASSERT_EQ(added, 2);
    // Two cells of the new map are compared instead of a fixed tile, so no particular fill tile is
    // assumed.
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 2), w.Map().LowerLayer().Get(3, 3))
        << "a new empty map is shown";
    paint(w, 2, kTree, {6, 1});
    ASSERT_TRUE(tree->SelectNode(1));
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 2), kGrass) << "map 1 comes back from its work copy";
    w.UpdateActions();
    // Save is on because map 1's stroke and the new map are both still unsaved.
    EXPECT_TRUE(w.Action_MapSave->isEnabled());

    ScopedMessageService boxes;
    // A single Yes answers the save question that the close asks.
    boxes.fake.answers = {MessageAnswer::Yes};
    w.Action_ProjectClose->trigger();
    ASSERT_FALSE(w.ProjectManager().Opened());
    // Map 2 reaches the project folder only through that save.
    EXPECT_TRUE(QFileInfo::exists(base + "Proyecto1/Map0002.lmu"));

    OpenFirstProjectThroughDialog(w);
    ASSERT_TRUE(w.ProjectManager().Opened());
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 2), kGrass);
    // Selecting map 2 shows it, so its upper stroke can be read back.
    ASSERT_TRUE(tree->SelectNode(2));
    EXPECT_EQ(w.Map().UpperLayer().Get(6, 1), kTree);
    // The check accepts either an empty status field or one naming MAP0002.
    EXPECT_TRUE(w.StatusText(2).isEmpty() || w.StatusText(2).startsWith("MAP0002"));
}
#endif

#if __has_include("MapTreeView.h")
// One history for the whole project: a stroke on map 1, a new map, a stroke on it, the new map
// deleted. The "Edición" menu names each step; undoing walks back through them and shows map 1
// again for its own stroke.
TEST_F(MainProjectTest, TheEditionMenuWalksBackThroughTheTreeAndBothMaps)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Juego"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    TFormMapTree* tree = w.MapTreeView();
    if (!tree)
        GTEST_SKIP() << "the map tree view is not built in";
    // The tile before the stroke is read first, so the final undo can be compared against it.
    const std::uint16_t ground = w.Map().LowerLayer().Get(2, 2);
    paint(w, 1, kGrass, {2, 2});
    // Undo's text names the newest step, here the pen stroke.
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: lápiz"));
    ASSERT_TRUE(tree->SelectNode(1));
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    tree->NewMap();
    ASSERT_EQ(w.MapTree().ActiveMapID, 2);
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: nuevo mapa 'MAP0002'"));
    paint(w, 2, kTree, {6, 1});
    {
        // The fake lives only for the deletion, inside this block, and answers Yes to up to two
        // questions.
        ScopedMessageService boxes;
        boxes.fake.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
        tree->DeleteNode();
    }
    ASSERT_EQ(w.MapTree().Find(2), nullptr);
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: borrar mapa 'MAP0002'"));

    // The history now holds four steps: map 1's stroke, the new map, map 2's stroke, and the
    // deletion. Each undo takes back the newest remaining one.
    w.Action_EditUndo->trigger();
    ASSERT_NE(w.MapTree().Find(2), nullptr) << "the deleted map is back";
    EXPECT_EQ(tree->SelectedID(), 2);
    EXPECT_EQ(w.Map().UpperLayer().Get(6, 1), kTree) << "with its stroke";
    EXPECT_EQ(w.Action_EditRedo->text(), QStringLiteral("Rehacer: borrar mapa 'MAP0002'"));
    w.Action_EditUndo->trigger();
    // The second undo removes map 2's stroke, and map 2 stays shown.
    EXPECT_NE(w.Map().UpperLayer().Get(6, 1), kTree);
    w.Action_EditUndo->trigger();
    EXPECT_EQ(w.MapTree().Find(2), nullptr) << "the new map undone";
    w.Action_EditUndo->trigger();
    // The fourth undo takes back map 1's stroke, which shows map 1 again both in the view and in
    // the tree.
    EXPECT_EQ(w.Map().ID, 1);
    EXPECT_EQ(tree->SelectedID(), 1);
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 2), ground);
    // With the history empty, undo is off and its text carries no step name.
    EXPECT_FALSE(w.Action_EditUndo->isEnabled());
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer"));

    // Redone to the end: the deletion again.
    for (int i = 0; i < 4; ++i)
        w.Action_EditRedo->trigger();
    // Four redos replay all four steps, ending with map 2 deleted again and map 1's grass in
    // place.
    EXPECT_EQ(w.MapTree().Find(2), nullptr);
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 2), kGrass);

    // A stroke on map 2 undone while the root is selected: map 2 is shown again for it.
    w.Action_EditUndo->trigger(); // the deletion
    // Undoing the deletion brings map 2 back, so it can be selected and painted with one more
    // stroke.
    ASSERT_TRUE(tree->SelectNode(2));
    paint(w, 1, kTree, {4, 4});
    // Node 0 is selected, so the undo below must itself move the view to the map its step belongs
    // to.
    ASSERT_TRUE(tree->SelectNode(0));
    w.Action_EditUndo->trigger();
    // The undo selected map 2 in the tree and showed it.
    EXPECT_EQ(tree->SelectedID(), 2);
    EXPECT_EQ(w.Map().ID, 2);
    EXPECT_NE(w.Map().LowerLayer().Get(4, 4), kTree);
    w.Action_EditRedo->trigger();
    EXPECT_EQ(w.Map().LowerLayer().Get(4, 4), kTree);
}
#endif

#if __has_include("ChipSelector.h")
TEST_F(MainProjectTest, ThePaletteAndTheBrushFollowEachOther)
{
    // With the folder recorded as the last one opened, the default constructor reopens the
    // project.
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    TFormChipSelector* palette = w.Palette();
    if (!palette)
        GTEST_SKIP() << "the palette is not built in";
    // Tag 2 is upper mode, and the palette switches with the map editor.
    w.MapMode(2);
    EXPECT_EQ(palette->PaletteMode(), emUpper) << "the mode command switches the palette too";
    // The selection is set directly and BrushChanged is emitted by hand, so the brush follows the
    // palette only through that signal.
    palette->SelectPaletteRect(QRect(1, 2, 2, 3));
    emit palette->BrushChanged();
    const TVudCurrentChip& brush = w.MapEditor()->Brush(emUpper);
    // The 2 x 3 rectangle at (1, 2) gives a brush 2 wide and 3 high. Its cell (1, 2) is the
    // palette tile at (1 + 1, 2 + 2) = (2, 4).
    EXPECT_EQ(brush.Width, 2);
    EXPECT_EQ(brush.Height, 3);
    EXPECT_EQ(brush.At(1, 2), TFormChipSelector::PaletteTileAt(emUpper, 2, 4));

    // A 1 x 1 pick on the map selects its tile in the palette; a larger one clears the selection.
    const int tile = TFormChipSelector::PaletteTileAt(emUpper, 3, 1);
    w.MapEditor()->Brush(emUpper).SetSingle(std::uint16_t(tile));
    // A 1 x 1 brush holding the tile at palette (3, 1) selects exactly that palette cell.
    w.BrushPicked();
    EXPECT_EQ(palette->PaletteSelection(), QRect(3, 1, 1, 1));
    w.MapEditor()->Brush(emUpper).SetSize(2, 2);
    w.BrushPicked();
    // A negative x marks the cleared selection.
    EXPECT_LT(palette->PaletteSelection().x(), 0);
}
#endif

TEST_F(MainProjectTest, StoredModeAndZoomOpenTheProject)
{
    MakeProject("P", "Juego");
    // Each row gives a stored mode and zoom, then the edit mode, cell size and mode command
    // expected on reopening. Stored mode 9 is outside the three modes and opens in lower mode.
    // Zoom 2 opens at 8-pixel cells and zoom 7 at 32.
    const struct {
        int mode, zoom, editMode, cellSize;
        QAction* TFormVudMain::*modeAction;
    } cases[] = {
        {2, 7, emEvents, 32, &TFormVudMain::Action_MapModeEvent},
        {1, 2, emUpper, 8, &TFormVudMain::Action_MapModeLayer2},
        {0, 3, emLower, 4, &TFormVudMain::Action_MapModeLayer1},
        {9, 1, emLower, 16, &TFormVudMain::Action_MapModeLayer1},
    };
    for (const auto& c : cases) {
        // The trace packs both inputs: mode 2 with zoom 7 shows as 207.
        SCOPED_TRACE(c.mode * 100 + c.zoom);
        WriteMapEditMode(base + "P", c.mode);
        WriteMapEditZoom(base + "P", c.zoom);
        WriteOpenedProjectFolder("P");
        // Built inside the loop, so each case reopens the project from the values just written.
        TFormVudMain w; // reopens the last project
        ASSERT_TRUE(w.ProjectManager().Opened());
        EXPECT_EQ(w.MapEditor()->EditMode(), c.editMode);
        EXPECT_EQ(w.MapEditor()->CellSize(), c.cellSize);
        // The pointer to member picks this row's mode command on this window.
        EXPECT_TRUE((w.*c.modeAction)->isChecked());
        int checked = 0;
        for (QAction* a :
             {w.Action_MapScale1, w.Action_MapScale2, w.Action_MapScale3, w.Action_MapScale4})
            checked += a->isChecked();
        // Exactly one of the four zoom commands may be checked.
        EXPECT_EQ(checked, 1) << "the zoom commands are one exclusive group";
        w.UpdateActions();
        // The pen is off only in event mode.
        EXPECT_EQ(w.Action_MapToolPen->isEnabled(), c.editMode != emEvents);
    }
}

TEST_F(MainProjectTest, AnsweringNoKeepsTheMapsAsLastSavedAndCancelKeepsTheProjectOpen)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    ASSERT_TRUE(w.ProjectManager().Opened());
    // One stroke and a zoom change, so the close has both unsaved edits and a new zoom to store.
    paint(w, 1, kGrass, {1, 1});
    w.MapScale(2);

    ScopedMessageService boxes;
    // Cancel leaves the project open after exactly one question.
    boxes.fake.answers = {MessageAnswer::Cancel};
    w.Action_ProjectClose->trigger();
    EXPECT_TRUE(w.ProjectManager().Opened());
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(
        boxes.fake.shown[0].text,
        QStringLiteral("Se guardarán todos los cambios efectuados en los mapas. ¿Continuar?"));
    EXPECT_EQ(boxes.fake.shown[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Warning);
    // MapScale(2) is stored as 1, one less than the command's number, as with the edit mode. The
    // reopen below then shows 16-pixel cells for it.
    EXPECT_EQ(ReadMapEditZoom(base + "Proyecto1"), 1) << "written also when the close is cancelled";

    // No closes the project without saving, so the file keeps its old tile.
    boxes.fake.answers = {MessageAnswer::No};
    w.Action_ProjectClose->trigger();
    EXPECT_FALSE(w.ProjectManager().Opened());
    EXPECT_NE(savedMap().LowerLayer().Get(1, 1), kGrass);

    OpenFirstProjectThroughDialog(w);
    EXPECT_NE(w.Map().LowerLayer().Get(1, 1), kGrass);
    EXPECT_EQ(w.MapEditor()->CellSize(), 16);
}

TEST_F(MainProjectTest, UndoAndRedoReachBackPastSavingAndModeChanges)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    const int before = w.Map().LowerLayer().Get(1, 1);
    // Five lower strokes put kGrass + i on cell (1 + i, 1), so cell (1, 1) holds kGrass + 0.
    for (int i = 0; i < 5; ++i)
        paint(w, 1, std::uint16_t(kGrass + i), {1 + i, 1});
    paint(w, 2, kTree, {2, 2});
    w.Action_MapSave->trigger();
    // Tag 3 is event mode, one more than stored mode 2, which opens in emEvents.
    w.MapMode(3);
    w.UpdateActions();
    EXPECT_TRUE(w.Action_MapToolUndo->isEnabled()) << "saving and event mode keep the history";
    EXPECT_FALSE(w.Action_MapToolRedo->isEnabled());
    // The first undo takes back the newest step, the upper stroke.
    w.Action_MapToolUndo->trigger();
    EXPECT_EQ(w.Map().UpperLayer().Get(2, 2), 10000);
    // Five more undos remove the lower strokes newest first, leaving cell (1, 1) with its original
    // tile.
    for (int i = 0; i < 5; ++i)
        w.Action_MapToolUndo->trigger();
    EXPECT_EQ(w.Map().LowerLayer().Get(1, 1), before);
    w.UpdateActions();
    EXPECT_FALSE(w.Action_MapToolUndo->isEnabled());
    EXPECT_TRUE(w.Action_MapToolRedo->isEnabled());
    EXPECT_TRUE(w.Action_MapSave->isEnabled())
        << "undone past the save: the map differs from the file";
    w.Action_MapToolRedo->trigger();
    // Redo replays the oldest stroke first, so cell (1, 1) gets kGrass + 0 again.
    EXPECT_EQ(w.Map().LowerLayer().Get(1, 1), kGrass);
}

// Ctrl+Z and Ctrl+Shift+Z reach the project's history, except while a text field has the focus:
// the field undoes its own typing.
TEST_F(MainProjectTest, TheUndoKeysLeaveTextFieldsTheirOwnUndo)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    // The window must be active for the key presses to reach its shortcuts.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    paint(w, 1, kGrass, {3, 3});
    // The text field is a child of the window, so its keys are sent inside the same window as the
    // project's shortcuts.
    auto* field = new QLineEdit(&w);
    field->show();
    field->setFocus();
    QTest::keyClicks(field, "Cueva");
    // With the field focused, Ctrl+Z goes to the field's own undo and not to the map.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(field->text(), QStringLiteral("Cueva")) << "the field undid its typing";
    EXPECT_EQ(w.Map().LowerLayer().Get(3, 3), kGrass) << "the map was left alone";

    w.MapEditor()->setFocus();
    QTest::keyClick(w.MapEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(w.Map().LowerLayer().Get(3, 3), kGrass);
    // Ctrl+Shift+Z redoes the stroke. The next two presses show that Ctrl+Y redoes it as well.
    QTest::keyClick(w.MapEditor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Map().LowerLayer().Get(3, 3), kGrass);
    QTest::keyClick(w.MapEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.MapEditor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.Map().LowerLayer().Get(3, 3), kGrass);
}

TEST_F(MainProjectTest, CommandsFollowTheMapDocumentWithoutPolling)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    // Only the work-copy keeper runs: it writes the shown map's edits aside, it asks nothing.
    for (QTimer* t : w.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(!t->isActive() || t->objectName() == "WorkCopyTimer") << t->interval() << " ms";
    // Save was off on opening, and the stroke alone turns it on, with no UpdateActions call in
    // between.
    EXPECT_FALSE(w.Action_MapSave->isEnabled());
    paint(w, 1, kGrass, {3, 3}); // nobody asks the window to look again
    EXPECT_TRUE(w.Action_MapSave->isEnabled());
    EXPECT_TRUE(w.Action_MapToolUndo->isEnabled());
    // Undo is called on the editor directly, bypassing the command, and the commands still follow
    // it.
    w.MapEditor()->Undo();
    EXPECT_TRUE(w.Action_MapToolRedo->isEnabled());
    EXPECT_FALSE(w.Action_MapToolUndo->isEnabled());
}

TEST_F(MainProjectTest, RevertDiscardsEveryChangeSinceTheLastSave)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    w.UpdateActions();
    EXPECT_FALSE(w.Action_MapRevert->isEnabled());
    paint(w, 1, kGrass, {3, 3});
    w.UpdateActions();
    ASSERT_TRUE(w.Action_MapRevert->isEnabled());

    ScopedMessageService boxes;
    // No keeps the edits, so the first revert changes nothing.
    boxes.fake.answers = {MessageAnswer::No};
    w.Action_MapRevert->trigger();
    EXPECT_EQ(w.Map().LowerLayer().Get(3, 3), kGrass) << "No keeps the edits";
    boxes.fake.answers = {MessageAnswer::Yes};
    w.Action_MapRevert->trigger();
    EXPECT_NE(w.Map().LowerLayer().Get(3, 3), kGrass);
    EXPECT_EQ(boxes.fake.shown.last().icon, MessageIcon::Question);
    w.UpdateActions();
    // Reverting also empties the history, so undo turns off along with revert.
    EXPECT_FALSE(w.Action_MapRevert->isEnabled());
    EXPECT_FALSE(w.Action_MapToolUndo->isEnabled());
}

TEST_F(MainProjectTest, AMapSaveThatFailsIsShownAndTheCloseIsCancelled)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    TFormVudMain w;
    w.show();
    paint(w, 1, kGrass, {0, 0});
    // A folder where the map file belongs: the map cannot be written into the project.
    const QString file = base + "Proyecto1/Map0001.lmu";
    // Replacing the map file with a folder that has a subfolder inside makes the map's write fail.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + "/blocked"));

    ScopedMessageService boxes;
    boxes.fake.answers = {MessageAnswer::Yes};
    w.Action_ProjectClose->trigger();
    EXPECT_TRUE(w.ProjectManager().Opened()) << "the edits would be lost";
    // Two boxes appear: the save question, then the error.
    ASSERT_EQ(boxes.fake.shown.size(), 2);
    EXPECT_EQ(boxes.fake.shown[1].icon, MessageIcon::Error);
    boxes.fake.answers = {MessageAnswer::Yes};
    // close() returns false while the save keeps failing.
    EXPECT_FALSE(w.close()) << "closing the window asks again and is refused again";

    // With the folder removed, the same close saves and goes through.
    ASSERT_TRUE(QDir(file).removeRecursively());
    boxes.fake.answers = {MessageAnswer::Yes};
    w.Action_ProjectClose->trigger();
    EXPECT_FALSE(w.ProjectManager().Opened());
    EXPECT_EQ(savedMap().LowerLayer().Get(0, 0), kGrass);
}

TEST_F(MainProjectTest, ClosingWithoutChangesStillWritesTheMapTree)
{
    MakeProject("Proyecto1", "Juego");
    WriteOpenedProjectFolder("Proyecto1");
    const QString lmt = base + "Proyecto1/TFPLAY.lmt";
    {
        TFormVudMain w;
        w.show();
        ASSERT_TRUE(w.ProjectManager().Opened());
        // Removed after the project opened, so its reappearance shows that the close wrote it.
        QFile::remove(lmt);
        ScopedMessageService boxes;
        // Closing the window with no edits asks nothing.
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(boxes.fake.shown.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(lmt));
    // Ending the editor leaves the project recorded as the last one opened.
    EXPECT_EQ(ReadOpenedProjectFolder(), "Proyecto1") << "ending the editor keeps the last project";
}
} // namespace

// "Empezar desde el juego de ejemplo": the new project holds the sample game, its village
// shown and both its maps in the tree, with the title the author gave.
TEST_F(MainProjectTest, ANewProjectStartedFromTheSampleGameHoldsIt)
{
    // The program folder of the tests holds the templates; the sample goes beside them.
    const QDir source(TF_SOURCE_DIR "/samples/LaLeyenda");
    // The sample's data files are copied into the program folder's Sample subfolder. The assertion
    // below checks that the sample is then reported available.
    QDir().mkpath(ProgramFolder() + "Sample");
    for (const QString& name :
         source.entryList({"TFPLAY.ldb", "TFPLAY.lmt", "Map*.lmu"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), ProgramFolder() + "Sample/" + name));
    ASSERT_TRUE(SampleGameAvailable());
    TFormVudMain w(nullptr, false);
    w.show();
    // Queued before the new-project command, which blocks in the dialog. The step ticks the sample
    // box, gives a title and confirms.
    OnNextModal([](QWidget* dialog) {
        auto* sample = dialog->findChild<QCheckBox*>(QStringLiteral("CheckSample"));
        ASSERT_TRUE(sample && sample->isEnabled());
        sample->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("EditTitle"))->setText("Mi leyenda");
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    w.Action_ProjectNew->trigger();
    ASSERT_TRUE(w.ProjectManager().Opened());
    // The name is compared through ToCp1252, the form in which the tree holds its names.
    EXPECT_EQ(w.MapTree().Find(1)->Name, ToCp1252(QStringLiteral("Aldea de Brisa")));
    EXPECT_NE(w.MapTree().Find(2), nullptr);
    // The shown village holds more than three events, so the sample's maps arrived with their
    // events.
    EXPECT_GT(w.Map().Events.Count(), 3);
    EXPECT_TRUE(QFile::exists(base + "Proyecto1/Map0002.lmu"));
    EXPECT_EQ(ReadGameTitle(base + "Proyecto1/"), QStringLiteral("Mi leyenda"));
    // Removes the copied sample so that later tests find no sample in the program folder.
    QDir(ProgramFolder() + "Sample").removeRecursively();
}
