// "Comprobar proyecto": the tool menu's command, and the dialog over a project in memory.
#include "DataBase.h"
#include "EventDialogHooks.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "ProjectCheckDialog.h"
#include "TestSandbox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

namespace {

class ProjectCheckTest : public SandboxTest {};

TEST_F(ProjectCheckTest, TheToolMenuOffersItWhenAProjectIsOpen)
{
    // The window is built with no project open; the test only needs the check action to follow the
    // music tool action's enabled state.
    TFormVudMain w(nullptr, false);
    InstallEventDialogHooks(w);
    auto* check = w.findChild<QAction*>(QStringLiteral("Action_ToolCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("&Comprobar proyecto..."));
    EXPECT_TRUE(w.findChild<QMenu*>(QStringLiteral("MenuTools"))->actions().contains(check));
    EXPECT_EQ(check->isEnabled(), w.Action_ToolSelectMusic->isEnabled());
    // Flipping the music action to the other state shows the check action tracks it rather than
    // merely starting out equal.
    w.Action_ToolSelectMusic->setEnabled(!check->isEnabled());
    EXPECT_EQ(check->isEnabled(), w.Action_ToolSelectMusic->isEnabled());
}

TEST_F(ProjectCheckTest, ListsEachProblemAndOpensItsMap)
{
    TVudDataBase db;
    db.Reset();
    TVudMapTree tree;
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    TVudMapTreeItem* town = tree.AddMap(0, 3);
    town->Name = "Pueblo";
    town->NodeType = ntMap;
    tree.StartPosition.PartyMapID = 3;
    TVudMap map;
    map.Clear();
    map.ID = 3;
    // One line on event 1, page 1 refers to item 57, which the reset database lacks, giving the
    // single error row.
    map.Events.Obtain(1)->Pages.ItemByID(1)->Script.Lines = {{10320, 0, "", {0, 0, 57, 0, 1}},
                                                             {0, 0}};
    int opened = 0, event = 0;
    // The handler records what a double click asks to open; it is cleared at the end so no later
    // test calls into these locals.
    SetOpenMapHandler([&](int id, int eventID) { opened = id, event = eventID; });

    TFormProjectCheck dialog({&db, &tree, &map});
    dialog.show();
    ASSERT_TRUE(dialog.Check());
    QTreeWidget* list = dialog.Problems();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Error"));
    EXPECT_EQ(row->text(1), QStringLiteral("MAP0003 Pueblo, evento 1, página 1, línea 1"));
    EXPECT_EQ(row->text(2), QStringLiteral("el objeto 57 no existe"));
    EXPECT_EQ(
        dialog.findChild<QLabel*>(QStringLiteral("CheckSummary"))->text(),
        QStringLiteral("1 error y 0 avisos. Haga doble clic en una fila de un mapa para abrirlo."));
    // Activating the row must open map 3 with event 1.
    emit list->itemActivated(row, 0);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(event, 1);

    // Pointing the line at item 1 instead lets a second Check empty the list and change the
    // summary, so Check rebuilds its results each time.
    map.Events.At(0)->Pages.ItemByID(1)->Script.Lines = {{10320, 0, "", {0, 0, 1, 0, 1}}, {0, 0}};
    ASSERT_TRUE(dialog.Check());
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("CheckSummary"))->text(),
              QStringLiteral("No se ha encontrado ningún problema."));
    SetOpenMapHandler({});
}

} // namespace
