// The teleport command's dialog with the real place chooser.
#include <QLabel>
#include <QPushButton>

#include "EvCmdKinds.h"
#include "EvCmdTestKit.h"
#include "MapPosSetter.h"
#include "MapSetPlace.h"
#include "MapTreeFixture.h"
#include "PlaceChooserHook.h"

TEST_F(MapTreeTest, TeleportStartsAtTheEditedEventAndTakesTheChosenPlace)
{
    // Map 2 gets a non-zero scroll so the last check can show that choosing a place leaves the
    // tree's stored view of that map alone.
    MakeProject({{1, 0, ntMap, "Pueblo"}, {2, 0, ntMap, "Bosque"}});
    Tree.LoadFromFile();
    Tree.ActiveMapID = 1;
    Tree.Find(2)->ScrollX = 64;
    TVudMap editorMap;
    editorMap.Clear();
    // The editor's map is 2 while the active map is 1, and the label expects 0002, so the chooser
    // starts on the edited map, not the active one.
    editorMap.ID = 2;
    TVudEventItem event;
    event.X = 3;
    event.Y = 4;
    // SetPlaceChooser({}) at the end takes the chooser out again so later tests do not get it.
    InstallPlaceChooser();

    auto dialog =
        CreateEvCmdDialog(10810, nullptr, {1, &event, &Tree, &editorMap, nullptr, nullptr});
    QString shown;
    TModalWatcher watcher([&](QWidget* w) {
        auto* chooser = qobject_cast<TFormMapSetPlace*>(w);
        ASSERT_NE(chooser, nullptr);
        shown = chooser->LabelPlace()->text();
        EXPECT_EQ(chooser->PosSetter()->Position(), QPoint(3, 4));
        chooser->ButtonOk()->click();
    });
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(shown, QStringLiteral("0002:Bosque (003,004)"));
    ASSERT_EQ(dialog->Lines.Count(), 1);
    // The params come out as map, X, Y: the start place 2, 3, 4 is kept unchanged because OK is
    // pressed without moving.
    EXPECT_EQ(dialog->Lines.Line(0)->Params, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(Tree.Find(2)->ScrollX, 64) << "the editor's view of the map stays where it was";
    SetPlaceChooser({});
}
