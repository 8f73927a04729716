// The map tree view's dialogs on a temporary project: map properties, new map, new area, area
// properties and map shift store what OK says into the tree and the map, and Cancel nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "DataBase.h"
#include "ED_Area.h"
#include "MapTreeFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs `answer` on the next modal dialog (within two seconds); the answer closes it.
void WhenModal(std::function<void(QDialog*)> answer)
{
    // The timer is created on the heap because it must outlive this call: the caller opens the
    // modal dialog only after WhenModal returns. The timer deletes itself from its own slot.
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Polls every 5 ms until a modal QDialog is active. If none appears within 2000 ms, the timer
    // stops without calling answer, and the test's own checks then fail.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(dialog);
    });
    timer->start(5);
}

template <class T> T* child(QDialog* d, const QString& name)
{
    // A missing widget records a non-fatal failure naming it, and null is still returned.
    T* w = d->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Serialises an entry through SaveToStream. Comparing these bytes before and after a dialog checks
// every stored field at once.
std::vector<uint8_t> entryBytes(const TVudMapTreeItem& entry)
{
    TWriter w;
    entry.SaveToStream(w);
    return w.Buf;
}

class MapTreeDialogsTest : public MapTreeTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first for the temporary project. The names below fill the
        // dialogs' chipset and monster group combos.
        MapTreeTest::SetUp();
        DataBase.Reset();
        DataBase.ChipSets().At(0)->Name = "Campo";
        DataBase.ChipSets().Obtain(2)->Name = "Pueblo";
        DataBase.ChipSets().Obtain(3)->Name = "Mazmorra";
        DataBase.MonGroups().At(0)->Name = "Limo";
        DataBase.MonGroups().Obtain(2)->Name = "Lobos";
    }
};

TEST_F(MapTreeDialogsTest, MapPropertiesStoreIntoTheEntryAndTheMapAndDropWhatFallsOutside)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {2, 1, ntMap, "Casa"}});
    {
        // Map 2 is enlarged to 30 by 30 and saved, with a tile at (19,14) and events at (5,5) and
        // (25,3). Shrinking to 20 by 15 keeps the tile at the last cell and event 1, and drops
        // event 2.
        TVudMap big;
        big.LoadFromProject(Tree.Folders, 2);
        big.SetWidth(30);
        big.SetHeight(30);
        big.SetCell(0, 19, 14, 5077);
        big.Events.Obtain(1)->X = 5, big.Events.Obtain(1)->Y = 5;
        big.Events.Obtain(2)->X = 25, big.Events.Obtain(2)->Y = 3;
        big.SaveToProject(Tree.Folders, 2);
    }
    OpenView();
    // The party on map 2 at (25,3) falls outside the new 20 by 15 size. The boat at (2,2) stays
    // inside, and the ship is on another map.
    Tree.StartPosition.Set(TVudMapStartPosition::spParty, 2, 25, 3);
    Tree.StartPosition.Set(TVudMapStartPosition::spBoat, 2, 2, 2);
    Tree.StartPosition.Set(TVudMapStartPosition::spShip, 1, 19, 14);
    ASSERT_TRUE(View->SelectNode(2));
    bool keptPosition = false;
    // Connected after the selection, so it records KeepPosition only when the properties change
    // emits MapSelected.
    QObject::connect(View.get(), &TFormMapTree::MapSelected,
                     [&] { keptPosition = View->KeepPosition(); });

    QString title;
    WhenModal([&](QDialog* d) {
        title = d->windowTitle();
        // Map 2's parent is map 1, not the root, so the "as parent" music choice is offered.
        EXPECT_TRUE(child<QRadioButton>(d, "RadioMusic0")->isEnabled())
            << "a sub-map may take its parent's";
        child<QLineEdit>(d, "EditName")->setText("Castillo");
        child<QSpinBox>(d, "SpinWidth")->setValue(20);
        child<QSpinBox>(d, "SpinHeight")->setValue(15);
        // Combo index 2 is stored as ChipSetID 3, as checked below: the index is the ID less one.
        child<QComboBox>(d, "ComboChipSet")->setCurrentIndex(2);
        child<QRadioButton>(d, "RadioTeleport2")->setChecked(true);
        child<QRadioButton>(d, "RadioBattleBack1")->setChecked(true);
        child<QSpinBox>(d, "SpinSteps")->setValue(40);
        child<QPushButton>(d, "ButtonOk")->click();
    });
    // MapProperties runs the modal dialog. The queued answer clicks OK from inside it, and the
    // call returns after that.
    View->MapProperties();
    EXPECT_EQ(title, "Propiedades del mapa - ID:0002");
    const TVudMapTreeItem* entry = Tree.Find(2);
    EXPECT_EQ(entry->Name, "Castillo");
    EXPECT_EQ(entry->ParentID, 1);
    EXPECT_EQ(entry->Teleport, 2);
    EXPECT_EQ(entry->BattleBackType, 1);
    EXPECT_EQ(entry->MusicType, 0);
    EXPECT_EQ(entry->EncounterSteps, 40);
    EXPECT_EQ(View->TreeView()->currentItem()->text(0), "Castillo");
    EXPECT_EQ(Map.Width, 20);
    EXPECT_EQ(Map.Height, 15);
    EXPECT_EQ(Map.ChipSetID, 3);
    EXPECT_EQ(Map.LowerLayer().Get(19, 14), 5077);
    EXPECT_NE(Map.Events.Find(1), nullptr);
    EXPECT_EQ(Map.Events.Find(2), nullptr) << "the event outside the new size is gone";
    // The party start lay outside the shrunken map, so its map ID and X are cleared to 0.
    EXPECT_EQ(Tree.StartPosition.MapID(TVudMapStartPosition::spParty), 0);
    EXPECT_EQ(Tree.StartPosition.X(TVudMapStartPosition::spParty), 0);
    EXPECT_EQ(Tree.StartPosition.MapID(TVudMapStartPosition::spBoat), 2);
    EXPECT_EQ(Tree.StartPosition.MapID(TVudMapStartPosition::spShip), 1)
        << "another map's place stays";
    EXPECT_TRUE(Map.Modified);
    EXPECT_TRUE(keptPosition);
    EXPECT_TRUE(View->MapsChanged());
    EXPECT_TRUE(Boxes.fake.shown.isEmpty());

    // Saving writes the tree file and map 2. The reread shows the new name, the teleport choice,
    // width 20 and one event stored on disk.
    View->SaveAllMaps();
    TVudMapTree reread;
    reread.Folders = Tree.Folders;
    reread.LoadFromFile();
    EXPECT_EQ(reread.Find(2)->Name, "Castillo");
    EXPECT_EQ(reread.Find(2)->Teleport, 2);
    TVudMap saved;
    saved.LoadFromProject(Tree.Folders, 2);
    EXPECT_EQ(saved.Width, 20);
    EXPECT_EQ(saved.Events.Count(), 1);
}

TEST_F(MapTreeDialogsTest, CancelStoresNothing)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {5, 1, ntArea, "Plaza"}});
    OpenView();
    // One answer serves every dialog: it changes only the fields that dialog has, since findChild
    // returns null for the others, and then presses Cancel.
    auto cancelAfterChanges = [](QDialog* d) {
        if (auto* name = d->findChild<QLineEdit*>("EditName"))
            name->setText("Otro");
        if (auto* width = d->findChild<QSpinBox*>("SpinWidth"))
            width->setValue(50);
        if (auto* count = d->findChild<QSpinBox*>("SpinCount"))
            count->setValue(3);
        child<QPushButton>(d, "ButtonCancel")->click();
    };
    ASSERT_TRUE(View->SelectNode(5));
    // The area's serialised bytes before the dialog; any stored change would alter them.
    const auto areaBefore = entryBytes(*Tree.Find(5));
    WhenModal(cancelAfterChanges);
    View->AreaProperties();
    EXPECT_EQ(entryBytes(*Tree.Find(5)), areaBefore);
    EXPECT_FALSE(Tree.Find(5)->Modified);

    ASSERT_TRUE(View->SelectNode(1));
    const auto entryBefore = entryBytes(*Tree.Find(1));
    const auto mapBefore = Map.SaveToFileBytes();
    const int count = Tree.Count();
    const int selections = Selections;
    // The four commands run in turn on map 1. A fresh WhenModal is queued before each call,
    // because every answer closes its dialog and the timer ends with it.
    for (void (TFormMapTree::*command)() : {&TFormMapTree::MapProperties, &TFormMapTree::NewMap,
                                            &TFormMapTree::NewArea, &TFormMapTree::ShiftMap}) {
        WhenModal(cancelAfterChanges);
        (View.get()->*command)();
    }
    EXPECT_EQ(Tree.Count(), count);
    EXPECT_EQ(entryBytes(*Tree.Find(1)), entryBefore);
    // Comparing the map's serialised bytes covers its size and contents together.
    EXPECT_EQ(Map.SaveToFileBytes(), mapBefore);
    EXPECT_FALSE(Map.Modified);
    EXPECT_FALSE(View->MapsChanged());
    // A change made by a dialog would emit MapSelected; none did.
    EXPECT_EQ(Selections, selections) << "no dialog reported a change";
    // A cancelled command writes no work copy for map 1.
    EXPECT_FALSE(fs::exists(WorkFile(1)));
    EXPECT_TRUE(Boxes.fake.shown.isEmpty());
}

TEST_F(MapTreeDialogsTest, NewMapTakesTheDialogsValuesAndTheRootsChoices)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}});
    OpenView();
    // The new map's chipset combo defaults to this value. Index 1 is chipset 2, by the index = ID
    // - 1 rule seen with map properties.
    Map.ChipSetID = 2; // the selected map's chipset

    // Under a map: the parent's chipset, "as parent" choices allowed.
    QString title;
    int chipIndex = -1;
    WhenModal([&](QDialog* d) {
        title = d->windowTitle();
        chipIndex = child<QComboBox>(d, "ComboChipSet")->currentIndex();
        child<QSpinBox>(d, "SpinWidth")->setValue(40);
        child<QRadioButton>(d, "RadioMusic2")->setChecked(true);
        child<QPushButton>(d, "ButtonOk")->click();
    });
    View->NewMap();
    // ID 2 is the lowest one not in use.
    EXPECT_EQ(title, "Nuevo mapa - ID:0002");
    EXPECT_EQ(chipIndex, 1);
    const TVudMapTreeItem* sub = Tree.Find(2);
    ASSERT_NE(sub, nullptr);
    // With the name left alone, it defaults to MAP plus the four-digit ID. The width 40 comes from
    // the dialog and the height 15 is the default.
    EXPECT_EQ(sub->Name, "MAP0002");
    EXPECT_EQ(sub->ParentID, 1);
    EXPECT_EQ(sub->NodeType, ntMap);
    EXPECT_EQ(sub->MusicType, 2);
    EXPECT_EQ(sub->Music.Name, "(OFF)");
    EXPECT_EQ(sub->Teleport, 0);
    EXPECT_EQ(sub->EncounterSteps, 25);
    EXPECT_EQ(Map.ID, 2);
    EXPECT_EQ(Map.Width, 40);
    EXPECT_EQ(Map.Height, 15);
    EXPECT_EQ(Map.ChipSetID, 2);
    // The new map waits in its work copy (an undo takes it back from there).
    EXPECT_TRUE(Tree.Find(2)->Modified);
    EXPECT_EQ(View->SelectedID(), 2);

    // Under the root: the five choices are stored as 1.
    ASSERT_TRUE(View->SelectNode(0));
    bool asParentEnabled = true;
    WhenModal([&](QDialog* d) {
        asParentEnabled = child<QRadioButton>(d, "RadioSave0")->isEnabled();
        child<QLineEdit>(d, "EditName")->setText("Mundo");
        child<QPushButton>(d, "ButtonOk")->click();
    });
    View->NewMap();
    EXPECT_FALSE(asParentEnabled);
    const TVudMapTreeItem* top = Tree.Find(3);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Name, "Mundo");
    EXPECT_EQ(top->ParentID, 0);
    for (uint8_t v : {top->MusicType, top->BattleBackType, top->Teleport, top->Escape, top->Save})
        EXPECT_EQ(v, 1);
    // Under the root, the chipset is 1 rather than the selected map's 2.
    EXPECT_EQ(Map.ChipSetID, 1);
    View->SaveAllMaps();
    // New maps get project files only when they are saved.
    EXPECT_TRUE(fs::exists(ProjectFile(2)));
    EXPECT_TRUE(fs::exists(ProjectFile(3)));
}

TEST_F(MapTreeDialogsTest, NewAreaAndAreaPropertiesStoreNameRectangleAndEncounters)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}});
    OpenView();
    QString shownRect;
    WhenModal([&](QDialog* d) {
        shownRect = child<QLineEdit>(d, "EditArea")->text();
        child<QPushButton>(d, "ButtonOk")->click();
    });
    View->NewArea();
    const TVudMapTreeItem* area = Tree.Find(2);
    ASSERT_NE(area, nullptr);
    // The dialog shows the rectangle with inclusive corners (19,14). The entry stores right and
    // bottom one past the edge, 20 and 15, which covers the whole 20 by 15 map.
    EXPECT_EQ(shownRect, "(000,000) - (019,014)");
    EXPECT_EQ(area->Name, "AREA0002");
    EXPECT_EQ(area->NodeType, ntArea);
    EXPECT_EQ(std::vector<int>(area->AreaRect, area->AreaRect + 4),
              (std::vector<int>{0, 0, 20, 15}));
    EXPECT_TRUE(area->Modified);
    EXPECT_EQ(View->SelectedID(), 2);

    // Cleared so that the check below shows AreaProperties sets Modified again.
    Tree.Find(2)->Modified = false;
    WhenModal([&](QDialog* d) {
        child<QLineEdit>(d, "EditName")->setText("Plaza");
        // The inclusive rectangle (3,4)-(7,9) is stored as 3, 4, 8, 10, with right and bottom one
        // past.
        static_cast<TFormEDArea*>(d)->SetArea(QRect(QPoint(3, 4), QPoint(7, 9)));
        child<QPushButton>(d, "ButtonOk")->click();
    });
    View->AreaProperties();
    EXPECT_EQ(area->Name, "Plaza");
    EXPECT_EQ(View->TreeView()->currentItem()->text(0), "Plaza");
    EXPECT_EQ(std::vector<int>(area->AreaRect, area->AreaRect + 4),
              (std::vector<int>{3, 4, 8, 10}));
    EXPECT_TRUE(area->Modified);
    View->SaveAllMaps();
    TVudMapTree reread;
    reread.Folders = Tree.Folders;
    reread.LoadFromFile();
    EXPECT_EQ(reread.Find(2)->Name, "Plaza");
    // AreaRect[3], the bottom edge, survives the save as 10.
    EXPECT_EQ(reread.Find(2)->AreaRect[3], 10);
}

TEST_F(MapTreeDialogsTest, ShiftMovesCellsEventsAndStartPositionsAndWritesTheWorkCopy)
{
    MakeProject({{1, 0, ntMap, "Pueblo"}, {2, 0, ntMap, "Bosque"}});
    OpenView();
    // Event 1 sits on the right edge. The party starts on map 1 at (18,14) and the boat on map 2.
    Map.Events.Obtain(1)->X = 19;
    Map.Events.Obtain(1)->Y = 0;
    Tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, 18, 14);
    Tree.StartPosition.Set(TVudMapStartPosition::spBoat, 2, 18, 14);
    struct Case {
        const char* radio;
        int count;
        QPoint cell, event, party;
    };
    // Cell (0,0) holds 5001; each case starts where the previous one left things.
    const Case cases[] = {
        {"RadioRight", 3, {3, 0}, {2, 0}, {1, 14}},
        {"RadioUp", 1, {3, 14}, {2, 14}, {1, 13}},
        {"RadioLeft", 20, {3, 14}, {2, 14}, {1, 13}},
    };
    // Shifts wrap around the 20 by 15 map. Right 3 moves cell (0,0) to (3,0), event x 19 to 22 mod
    // 20 = 2, and party x 18 to 21 mod 20 = 1. Up 1 moves row 0 to 14 and party y 14 to 13. Left
    // 20 is a full turn, so nothing moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        WhenModal([&](QDialog* d) {
            child<QRadioButton>(d, c.radio)->setChecked(true);
            child<QSpinBox>(d, "SpinCount")->setValue(c.count);
            child<QPushButton>(d, "ButtonOk")->click();
        });
        View->ShiftMap();
        EXPECT_EQ(Map.LowerLayer().Get(c.cell.x(), c.cell.y()), 5001);
        EXPECT_EQ(QPoint(Map.Events.Find(1)->X, Map.Events.Find(1)->Y), c.event);
        EXPECT_EQ(QPoint(Tree.StartPosition.X(0), Tree.StartPosition.Y(0)), c.party);
        EXPECT_EQ(Tree.StartPosition.X(TVudMapStartPosition::spBoat), 18)
            << "another map's place stays";
        EXPECT_TRUE(Tree.Find(1)->Modified);
        // Every shift writes map 1's work copy at once.
        EXPECT_TRUE(fs::exists(WorkFile(1)));
    }
    TVudMap work;
    // LoadWork reads the work copy. It holds the state after the last case, cell (3,14).
    work.LoadWork(Tree.Folders, 1);
    EXPECT_EQ(work.LowerLayer().Get(3, 14), 5001);
}

} // namespace
