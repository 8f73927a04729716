// "Buscar en el Proyecto": the dialog over a project in memory (search, highlight, replace with
// its preview), and through the main window a double click that opens the event editor on the
// found page and line.
#include "AtomicFile.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "DataBaseForm.h"
#include "ED_Event.h"
#include "EventDialogHooks.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapDocument.h"
#include "MapEditor.h"
#include "ProjManager.h"
#include "Project.h"
#include "ProjectFindDialog.h"
#include "ScriptListBox.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// ProjectFindTest works on a project held only in memory; the window tests create a real project
// through the main window's dialog.
class ProjectFindTest : public SandboxTest {};
class ProjectFindWindowTest : public ProjectBaseTest {};

// A project in memory where lirio appears in item 3's name, in common event 2's comment and on the
// second line of page 2 of event 4, while page 1 has none. That gives three hits for a search and
// two texts for a replace.
struct TSmallProject {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map;

    TSmallProject()
    {
        DataBase.Reset();
        DataBase.Items().Obtain(3)->Name = "Lirio seco";
        TVudCommonEventItem* common = DataBase.CommonEvents().Obtain(2);
        common->Name = "Jard\xEDn";
        common->Script.Lines = {{ccComment, 0, "Un lirio"}, {0, 0}};
        Tree.ClearTree();
        Tree.AddMap(0, 0)->Name = "Juego";
        TVudMapTreeItem* node = Tree.AddMap(0, 1);
        node->Name = "Pueblo";
        node->NodeType = ntMap;
        Map.Clear();
        Map.ID = 1;
        TVudEventItem* event = Map.Events.Obtain(4);
        event->Name = "Viejo";
        event->Pages.ItemByID(1)->Script.Lines = {{ccMessage, 0, "Hola."}, {0, 0}};
        event->Pages.Obtain(2)->Script.Lines = {
            {ccMessage, 0, "Un saludo."}, {ccMessageMore, 0, "Mira el lirio."}, {0, 0}};
    }
};

TEST_F(ProjectFindTest, SearchesHighlightsAndOpensTheFoundPlace)
{
    TSmallProject p;
    TFormProjectFind dialog({&p.DataBase, &p.Tree, &p.Map});
    dialog.show();
    // Every edit, check box, button and tree must carry an accessible name; the object name in the
    // failure message says which one lacks it.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QPushButton*>(w) || qobject_cast<QTreeWidget*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }

    // Upper-case LIRIO still finds lirio and Lirio, so the search ignores case even with whole
    // word on.
    dialog.EditFind()->setText(QStringLiteral("LIRIO"));
    dialog.findChild<QCheckBox*>(QStringLiteral("CheckWholeWord"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("ButtonFind"))->click();
    QTreeWidget* list = dialog.Results();
    // Three rows in this order: the map event's line, then the item name, then the common event.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Mapa 0001:Pueblo, evento 0004:Viejo, página 2"));
    EXPECT_EQ(row->text(1), QStringLiteral("2"));
    const QString text = row->text(2);
    // kSpansRole holds a list of points for the row, x the start and y the length of a match in
    // the shown text; mid with them gives back the matched word.
    const QPoint span = row->data(2, TFormProjectFind::kSpansRole).toList().value(0).toPoint();
    EXPECT_EQ(text.mid(span.x(), span.y()), QStringLiteral("lirio")) << text.toStdString();
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Items 0003"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Evento común 0002:Jardín"));
    EXPECT_TRUE(dialog.Summary()->text().startsWith(QStringLiteral("3 resultados")));

    TFindHit opened;
    dialog.OnOpen = [&](const TFindHit& h) { opened = h; };
    emit list->itemActivated(row, 2);
    EXPECT_EQ(opened.Where.MapID, 1);
    EXPECT_EQ(opened.Where.OwnerID, 4);
    EXPECT_EQ(opened.Where.Page, 2);
    EXPECT_EQ(opened.Where.Line, 2);

    // Only the open map: the names and the common event drop out.
    dialog.findChild<QCheckBox*>(QStringLiteral("CheckCurrentMap"))->setChecked(true);
    // With only the current map searched, the item and common event rows drop out and the map line
    // stays.
    ASSERT_TRUE(dialog.Find());
    EXPECT_EQ(list->topLevelItemCount(), 1);

    dialog.findChild<QCheckBox*>(QStringLiteral("CheckRegex"))->setChecked(true);
    // An unbalanced parenthesis is no valid regular expression: Find returns false, empties the
    // list and says why in the summary.
    dialog.EditFind()->setText(QStringLiteral("(lirio"));
    EXPECT_FALSE(dialog.Find());
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.Summary()->text().contains(QStringLiteral("expresión regular")));
}

TEST_F(ProjectFindTest, ReplaceShowsEveryChangeAndRefusesWhatCannotBeStored)
{
    TSmallProject p;
    TFormProjectFind dialog({&p.DataBase, &p.Tree, &p.Map});
    std::vector<TReplaceChange> made;
    // OnReplace gets the whole plan and applies it to the map with ID 1 and to the database;
    // returning true tells the dialog the change was made.
    dialog.OnReplace = [&](const std::vector<TReplaceChange>& plan) {
        made = plan;
        ApplyReplaceToMap(p.Map, 1, plan);
        ApplyReplaceToDataBase(p.DataBase, plan);
        return true;
    };
    auto* replace = dialog.findChild<QPushButton*>(QStringLiteral("ButtonReplace"));
    dialog.EditFind()->setText(QStringLiteral("lirio"));

    // A check mark is not in the stored code page: the preview names the line, nothing changes.
    dialog.EditReplace()->setText(QStringLiteral("\u2713"));
    EXPECT_FALSE(dialog.PreviewReplace());
    EXPECT_FALSE(replace->isEnabled());
    ASSERT_EQ(dialog.Preview()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.Preview()->topLevelItem(0)->text(1), QStringLiteral("2"));
    EXPECT_TRUE(
        dialog.Preview()->topLevelItem(0)->text(3).startsWith(QStringLiteral("No se puede")));
    // Replace without a good preview returns false, and OnReplace never runs.
    EXPECT_FALSE(dialog.Replace());
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(dialog.Summary()->text().contains(QStringLiteral("No se ha cambiado nada")));

    dialog.EditReplace()->setText(QStringLiteral("rosa"));
    ASSERT_TRUE(dialog.PreviewReplace());
    ASSERT_TRUE(replace->isEnabled());
    EXPECT_EQ(dialog.Preview()->topLevelItem(0)->text(2), QStringLiteral("Mira el lirio."));
    EXPECT_EQ(dialog.Preview()->topLevelItem(0)->text(3), QStringLiteral("Mira el rosa."));
    // Any change to the replace text turns the Replace button off until a new preview is made.
    dialog.EditReplace()->setText(QStringLiteral("rosal")); // the preview no longer holds
    EXPECT_FALSE(replace->isEnabled());
    ASSERT_TRUE(dialog.PreviewReplace());
    replace->click();
    // Two changes, the map line and the common event comment; the item name is not part of the
    // plan.
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(p.Map.Events.Find(4)->Pages.Find(2)->Script.Line(1)->Text, "Mira el rosal.");
    EXPECT_EQ(p.DataBase.CommonEvents().Find(2)->Script.Line(0)->Text, "Un rosal");
    // What is left are the names, which replace does not touch.
    EXPECT_EQ(dialog.Results()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.Summary()->text().startsWith(QStringLiteral("Se han cambiado 2 textos.")));
}

TEST_F(ProjectFindWindowTest, TheToolMenuFindsAndADoubleClickOpensTheEventOnItsLine)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Buscar"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    InstallEventDialogHooks(w);
    auto* find = w.findChild<QAction*>(QStringLiteral("Action_ToolFind"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Buscar en el &Proyecto..."));
    EXPECT_EQ(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    EXPECT_TRUE(w.findChild<QMenu*>(QStringLiteral("MenuTools"))->actions().contains(find));
    ASSERT_TRUE(find->isEnabled());

    // The ID is kept to show that opening the found event does not switch maps.
    const int mapID = w.Map().ID;
    // The edit goes through the map document, so the new event is in the open map the search
    // reads.
    w.MapDocument().Edit("prueba", [&] {
        TVudEventItem* event = w.Map().Events.Obtain(7);
        event->Name = "Viejo";
        event->X = 2;
        event->Y = 2;
        event->Pages.Obtain(2)->Script.Lines = {
            {ccMessage, 0, "Un saludo."}, {ccMessageMore, 0, "Mira el lirio."}, {0, 0}};
    });

    int page = -1, line = -1;
    bool found = false;
    ModalSteps steps([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<TFormProjectFind*>(modal)) {
            dialog->EditFind()->setText(QStringLiteral("lirio"));
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonFind"))->click();
            ASSERT_EQ(dialog->Results()->topLevelItemCount(), 1);
            found = true;
            // After this step returns, so that the event editor is a step of its own.
            QTimer::singleShot(0, dialog, [dialog] {
                emit dialog->Results()->itemActivated(dialog->Results()->topLevelItem(0), 0);
                dialog->reject();
            });
        } else if (auto* form = qobject_cast<TFormEDEvent*>(modal)) {
            page = form->Tabs()->currentIndex();
            line = form->ScriptList()->Model().ItemIndex();
            form->reject();
        }
    });
    find->trigger();
    EXPECT_TRUE(found);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(w.Map().ID, mapID);
    // Opening the event also puts the map editor into event mode.
    EXPECT_EQ(w.MapEditor()->EditMode(), emEvents);
    // Clears the open-map handler so no later test reaches this window.
    SetOpenMapHandler({});
}

// Replace through the main window: the open map as one undo step, another map into its work
// copy (saved or reverted with the other map edits), the database saved at once.
TEST_F(ProjectFindWindowTest, ReplaceChangesEveryPlaceInOneStep)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Reemplazar"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    InstallEventDialogHooks(w);
    TVudMapTree& tree = w.Project().MapTree();
    const int openID = w.Map().ID;
    w.MapDocument().Edit("prueba", [&] {
        w.Map().Events.Obtain(1)->Pages.ItemByID(1)->Script.Lines = {
            {ccMessage, 0, "El lirio del pueblo."}, {0, 0}};
    });
    // A second map, saved in the project and not open.
    const int otherID = openID + 1;
    TVudMapTreeItem* node = tree.AddMap(0, otherID);
    node->Name = "Cueva";
    node->NodeType = ntMap;
    TVudMap other;
    other.Clear();
    other.Events.Obtain(3)->Pages.ItemByID(1)->Script.Lines = {{ccComment, 0, "Un lirio"}, {0, 0}};
    // Written straight to the project's map file, so the window does not have this map open.
    SaveFileAtomic(tree.Folders.Project / MapFileName(otherID), other.SaveToFileBytes());
    // Changed only in memory; the reload below shows the replace saved the database to the
    // project.
    w.DataBase().CommonEvents().Obtain(1)->Script.Lines = {{ccMessage, 0, "Hay lirio."}, {0, 0}};

    int made = -1;
    ModalSteps steps([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<TFormProjectFind*>(modal)) {
            dialog->EditFind()->setText(QStringLiteral("lirio"));
            dialog->EditReplace()->setText(QStringLiteral("rosa"));
            if (dialog->PreviewReplace()) {
                made = dialog->Preview()->topLevelItemCount();
                dialog->Replace();
            }
            dialog->reject();
        }
    });
    w.findChild<QAction*>(QStringLiteral("Action_ToolFind"))->trigger();
    // Three planned changes: the open map's line, the closed map's comment and the common event's
    // message.
    EXPECT_EQ(made, 3);

    const auto text = [](const TVudMap& m, int event) {
        return m.Events.Find(event)->Pages.At(0)->Script.Line(0)->Text;
    };
    EXPECT_EQ(text(w.Map(), 1), "El rosa del pueblo.");
    // The closed map's change goes into its work copy and the tree marks it modified, while the
    // project file keeps the old text.
    ASSERT_TRUE(TVudMap::HasWork(tree.Folders, otherID));
    EXPECT_TRUE(tree.Find(otherID)->Modified);
    TVudMap work;
    work.LoadWork(tree.Folders, otherID);
    EXPECT_EQ(text(work, 3), "Un rosa");
    TVudMap saved; // the project's own file waits for "Guardar"
    saved.LoadFromFileStrict(tree.Folders.Project / MapFileName(otherID));
    EXPECT_EQ(text(saved, 3), "Un lirio");
    TVudDataBase db;
    db.LoadFromProject(tree.Folders.Project);
    EXPECT_EQ(db.CommonEvents().Find(1)->Script.Line(0)->Text, "Hay rosa.");

    // Undo takes the open map's change back in one step.
    ASSERT_TRUE(w.MapDocument().Undo());
    EXPECT_EQ(text(w.Map(), 1), "El lirio del pueblo.");
    SetOpenMapHandler({});
}

TEST_F(ProjectFindWindowTest, ARecordNameOpensTheDataBaseWindowOnTheRecord)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Registros"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    InstallEventDialogHooks(w);
    w.DataBase().Items().Obtain(3)->Name = "Lirio seco";

    int tab = -1, record = -1;
    ModalSteps steps([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<TFormProjectFind*>(modal)) {
            dialog->EditFind()->setText(QStringLiteral("lirio seco"));
            ASSERT_TRUE(dialog->Find());
            ASSERT_EQ(dialog->Results()->topLevelItemCount(), 1);
            // Deferred as in the find test, so the database window shows as its own modal step.
            QTimer::singleShot(0, dialog, [dialog] {
                emit dialog->Results()->itemActivated(dialog->Results()->topLevelItem(0), 0);
                dialog->reject();
            });
        } else if (auto* form = qobject_cast<TFormDataBase*>(modal)) {
            QCoreApplication::processEvents(); // the window goes to the record once it shows
            tab = form->TabControl()->currentIndex();
            if (auto* page = qobject_cast<TFormDataListPage*>(form->Page()))
                if (TCatalogItem* selected = page->SelectedRecord())
                    record = selected->ID;
            form->reject();
        }
    });
    w.findChild<QAction*>(QStringLiteral("Action_ToolFind"))->trigger();
    // The item name's row opens the database window on the items tab with record 3 selected.
    EXPECT_EQ(tab, int(TFormDataBase::tabItems));
    EXPECT_EQ(record, 3);
    SetOpenMapHandler({});
}

} // namespace
