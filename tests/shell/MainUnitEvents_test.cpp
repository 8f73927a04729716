// Events end to end through the main window: a double click in event mode opens the event
// editor on a new event, a message goes into its script through the command chooser, and after
// applying and saving the map file holds it, as the command-line tool shows.
#include "CommandCodes.h"
#include "CommandDialogs.h"
#include "DataBase.h"
#include "DataBaseForm.h"
#include "EDCommonEvent.h"
#include "ED_Event.h"
#include "EvCmd10110.h"
#include "EvCmdList.h"
#include "EventDialogHooks.h"
#include "FixedMemo.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "Project.h"
#include "ProjectUses.h"
#include "ScratchFolder.h"
#include "ScriptListBox.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

class MainEventsTest : public ProjectBaseTest {};

TEST_F(MainEventsTest, ADoubleClickedEventWithAMessageIsSavedIntoTheMapFile)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Eventos"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.MapMode(3);
    TFormMapEditor* editor = w.MapEditor();
    const QPoint cell(3, 4);
    const QPoint p = editor->CellRectToPixels(QRect(cell, QSize(1, 1))).center();

    bool editorSeen = false;
    ModalSteps steps([&](QWidget* modal) {
        if (auto* form = qobject_cast<TFormEDEvent*>(modal)) {
            editorSeen = true;
            EXPECT_EQ(form->EditName()->text(), QStringLiteral("EV0001"));
            form->ScriptList()->SetCursorRow(0);
            form->ScriptCommands()->UpdateActions();
            form->ScriptCommands()->InsertAction()->trigger(); // the chooser and the dialog, below
            EXPECT_EQ(form->Event.Pages.At(0)->Script.Count(), 2);
            form->ButtonApply()->click();
            form->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        } else if (auto* chooser = qobject_cast<TFormEvCmdList*>(modal)) {
            chooser->Button(FindCommandDialog(ccMessage)->ChooserIndex)->click();
        } else if (auto* message = qobject_cast<TFormEvCmd10110*>(modal)) {
            message->Memo()->SetLines({QStringLiteral("Hola desde el evento")});
            message->ButtonOk()->click();
        }
    });
    QTest::mouseMove(editor->PaintBox(), p);
    QTest::mousePress(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_TRUE(editorSeen);
    const TVudEventItem* e = w.Map().Events.Find(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->X, 3);
    EXPECT_EQ(e->Y, 4);
    EXPECT_EQ(editor->EventMap().EventAt(3, 4), 1);
    ASSERT_TRUE(w.Action_MapSave->isEnabled()) << "the new event waits to be saved";
    w.Action_MapSave->trigger();

    const QString mapFile = base + "Proyecto1/Map0001.lmu";
    TVudMap saved;
    saved.LoadFromFileStrict(ToStoragePath(mapFile));
    ASSERT_TRUE(saved.Events.Find(1));
    EXPECT_EQ(saved.Events.Find(1)->Pages.At(0)->Script.Line(0)->Text, "Hola desde el evento");
#ifdef TF_TFDATA
    QProcess tfdata;
    tfdata.start(QStringLiteral(TF_TFDATA), {QStringLiteral("script"), mapFile,
                                             QStringLiteral("--event"), QStringLiteral("1")});
    ASSERT_TRUE(tfdata.waitForFinished(30000));
    EXPECT_EQ(tfdata.exitCode(), 0) << tfdata.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(tfdata.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Hola desde el evento"))) << out.toStdString();
#endif

    // A double click on a use of the event (uses lists, project check) leads back to it.
    InstallEventDialogHooks(w);
    w.MapMode(1);
    OpenMapInEditor(1, 1);
    EXPECT_EQ(editor->EditMode(), emEvents);
    EXPECT_EQ(editor->SelectedCell(), cell);
    OpenMapInEditor(1, 99); // gone meanwhile: the map opens, nothing else changes
    EXPECT_EQ(editor->SelectedCell(), cell);
    SetOpenMapHandler({});
}

// The "Edición" menu names event steps by the event: a delete is undone and redone from it.
TEST_F(MainEventsTest, TheEditionMenuNamesADeletedEvent)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Eventos"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.MapMode(3);
    TFormMapEditor* editor = w.MapEditor();
    TVudEventItem mayor;
    mayor.ID = 1;
    mayor.Name = "Alcalde";
    mayor.X = 3, mayor.Y = 4;
    editor->EventManager().Apply(1, mayor);
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: crear evento 'Alcalde'"));

    const QPoint p = editor->CellRectToPixels(QRect(QPoint(3, 4), QSize(1, 1))).center();
    QTest::mousePress(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    editor->EventDelete();
    ASSERT_FALSE(w.Map().Events.Find(1));
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: borrar evento 'Alcalde'"));

    w.Action_EditUndo->trigger();
    ASSERT_TRUE(w.Map().Events.Find(1)) << "the deleted event is back";
    EXPECT_EQ(editor->EventMap().EventAt(3, 4), 1);
    EXPECT_EQ(w.Action_EditRedo->text(), QStringLiteral("Rehacer: borrar evento 'Alcalde'"));
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: crear evento 'Alcalde'"));
    w.Action_EditRedo->trigger();
    EXPECT_FALSE(w.Map().Events.Find(1));

    // Start positions live in the tree: their steps bring them back too.
    const TVudMapStartPosition start = w.MapTree().StartPosition;
    ASSERT_TRUE(editor->EventManager().SetPartyStartAt(5, 6));
    EXPECT_EQ(w.Action_EditUndo->text(),
              QStringLiteral("Deshacer: fijar posición inicial del grupo"));
    EXPECT_EQ(w.MapTree().StartPosition.PartyX, 5);
    w.Action_EditUndo->trigger();
    EXPECT_EQ(w.MapTree().StartPosition.PartyMapID, start.PartyMapID);
    EXPECT_EQ(w.MapTree().StartPosition.PartyX, start.PartyX);
    EXPECT_EQ(w.MapTree().StartPosition.PartyY, start.PartyY);
}

// Breakpoints through the main window: the debugger's "show this line" opens the event editor
// on it, F9 there sets a breakpoint kept in the project folder, and a breakpoint whose line went
// away while the project was closed is dropped with one note when it opens again.
TEST_F(MainEventsTest, BreakpointsSetInTheEventEditorAreKeptWithTheProject)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Paradas"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    const QString folder = CurrentProjectFolder();
    TVudEventItem* e = w.Map().Events.Insert(1);
    e->X = 2;
    e->Y = 2;
    e->Pages.At(0)->Script.Lines = {{10110, 0, "Uno"}, {10110, 0, "Dos"}, {0, 0}};
    w.Map().Modified = true;
    w.SaveAllMaps();
    InstallEventDialogHooks(w);
    ASSERT_TRUE(w.OpenScriptPlace);

    int cursor = -1;
    std::vector<int> marks;
    std::string error;
    {
        ModalSteps steps([&](QWidget* modal) {
            auto* form = qobject_cast<TFormEDEvent*>(modal);
            if (!form)
                return;
            QTest::qWait(20); // the editor puts the cursor on the line once shown
            cursor = form->ScriptList()->Model().ItemIndex();
            form->ScriptList()->setFocus();
            QTest::keyClick(form->ScriptList(), Qt::Key_F9);
            marks = form->ScriptList()->Model().MarkedRows();
            form->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
        });
        w.OpenScriptPlace(*ParseScriptPlace("1:1:1:2", error));
    }
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(marks, std::vector<int>{1});
    QFile file(folder + "Depurador.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_EQ(file.readAll(), "1:1:1:2\n");
    file.close();

    // Shown again from the project when the event opens again.
    {
        ModalSteps again([&](QWidget* modal) {
            if (auto* form = qobject_cast<TFormEDEvent*>(modal)) {
                QTest::qWait(20);
                marks = form->ScriptList()->Model().MarkedRows();
                form->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
            }
        });
        marks.clear();
        w.OpenScriptPlace(*ParseScriptPlace("1:1:1:1", error));
    }
    EXPECT_EQ(marks, std::vector<int>{1});

    // A common event's line opens in the database window, on that line.
    TVudCommonEventItem* common = w.DataBase().CommonEvents().Obtain(1);
    common->Script.Lines = {{10110, 0, "A"}, {10110, 0, "B"}, {10110, 0, "C"}, {0, 0}};
    int commonCursor = -1;
    {
        ModalSteps steps([&](QWidget* modal) {
            if (auto* form = qobject_cast<TFormDataBase*>(modal)) {
                QTest::qWait(50);
                if (auto* page = form->findChild<TFormEDCommonEvent*>())
                    commonCursor = page->ScriptList()->Model().ItemIndex();
                form->reject();
            }
        });
        w.OpenScriptPlace(*ParseScriptPlace("common:1:3", error));
    }
    EXPECT_EQ(commonCursor, 2);

    // Closed, a line past the script's end written in, opened: one note, the line gone.
    w.ProjectManager().CloseProject();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1:1:1:2\n1:1:1:7\n");
    file.close();
    ScopedMessageService boxes;
    w.ProjectManager().OpenProject(QDir(folder).dirName());
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_TRUE(boxes.fake.shown[0].text.contains("1:1:1:7"))
        << boxes.fake.shown[0].text.toStdString();
    EXPECT_EQ(w.Project().Breakpoints().Places().size(), 1u);
    SetOpenMapHandler({});
}

} // namespace
