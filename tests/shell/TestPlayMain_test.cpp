// "Prueba" (F9) in the main window: a painted map is saved after the question, and the project's
// own TFPLAY.exe runs in the project folder with the menu's two flags.
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestPlayFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWindow>

namespace {
constexpr std::uint16_t kGrass = 5010;

// Prepares a project base with a program folder before each test creates its project through the
// dialog.
class TestPlayMainTest : public TestPlayTest {
protected:
    void SetUp() override
    {
        TestPlayTest::SetUp();
        base = Path("mis proyectos/");
        ASSERT_TRUE(PrepareProjectBase(base, Path("program")));
    }
    QString base;
};
} // namespace

TEST_F(TestPlayMainTest, F9SavesThePaintedMapAndRunsTheProjectsGame)
{
    TFormVudMain w(nullptr, false);
    w.show();
    w.UpdateActions();
    EXPECT_FALSE(w.Action_GameTestPlay->isEnabled()) << "no project open";
    CreateProjectThroughDialog(w, QStringLiteral("Prueba"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    project = CurrentProjectFolder();
    ASSERT_TRUE(QFile::remove(project + "TFPLAY.exe"));
    InstallFakeGame();
    // A party start on map 1 lets the action run the game rather than explain how to set a start.
    w.MapTree().StartPosition.Set(0, 1, 5, 5);
    w.UpdateActions();
    EXPECT_TRUE(w.Action_GameTestPlay->isEnabled());

    w.MapMode(1);
    w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(kGrass);
    // Painting marks the map changed, which is what makes F9 ask the save question.
    PaintCellWithMouse(w, {3, 4});
    ASSERT_TRUE(w.MapsChanged());
    // These two flags must come out as ShowTitle and Window on the command line.
    w.Action_GameShowTitle->setChecked(true);
    w.Action_GameFullScreen->setChecked(false);

    ScopedMessageService boxes;
    // Yes to the save question, so the map is saved and the game runs.
    boxes.fake.answers = {MessageAnswer::Yes};
    w.activateWindow();
    // F9 reaches the shortcut only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F9);

    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Warning);
    // The Yes saved the map and cleared the changed flag, and reading the file back shows the
    // painted cell reached the disk before the game ran.
    EXPECT_FALSE(w.MapsChanged());
    TVudMap saved;
    saved.LoadFromFileStrict(ToStoragePath(project + "Map0001.lmu"));
    EXPECT_EQ(saved.LowerLayer().Get(3, 4), kGrass);

    const TFakeGameRecord record = Record();
    ASSERT_TRUE(record.Ran);
    // With the debugger's socket in this editor's scratch folder.
    EXPECT_EQ(record.Arguments,
              QStringList({project + "TFPLAY.exe", "TestPlay", "ShowTitle", "Window",
                           "--debug-link", ScratchFolderPath() + "debug.sock"}));
    // Canonical paths are compared, so a trailing '/' or another spelling of the same folder does
    // not matter.
    EXPECT_EQ(QFileInfo(record.WorkingFolder).canonicalFilePath(),
              QFileInfo(project).canonicalFilePath());
}

TEST_F(TestPlayMainTest, EditorStaysOpenWhileTheGameRuns)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Prueba"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    project = CurrentProjectFolder();
    ASSERT_TRUE(QFile::remove(project + "TFPLAY.exe"));
    InstallFakeGame();
    w.MapTree().StartPosition.Set(0, 1, 5, 5);
    HoldGame();

    ScopedMessageService boxes;
    bool editorStayed = false;
    // Runs once the wait box is modal, that is, while the held game is still running.
    WhenModalShows([&](QWidget*) {
        // What the window system's close button and Alt+F4 on the editor amount to.
        w.windowHandle()->close();
        // Gives the close request time to be handled before the check.
        QTest::qWait(100);
        editorStayed = w.isVisible() && w.ProjectManager().Opened();
        // Without this the held game would keep running until its one-minute limit.
        ReleaseGame();
    });
    w.Action_GameTestPlay->trigger();
    EXPECT_TRUE(editorStayed);
    EXPECT_TRUE(Record().Ran);
    // No save question is asked, since nothing was painted, and no failure box is shown.
    EXPECT_TRUE(boxes.fake.shown.isEmpty());
}

TEST_F(TestPlayMainTest, WithoutAPartyStartF9SaysHowToSetItAndRunsNothing)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Nuevo"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    project = CurrentProjectFolder();
    ASSERT_TRUE(QFile::remove(project + "TFPLAY.exe"));
    InstallFakeGame();
    // A start on a map the tree does not have is no start either.
    for (int mapID : {0, 7}) {
        SCOPED_TRACE(mapID);
        w.MapTree().StartPosition.Set(0, mapID, 1, 1);
        // A fresh message service for each pass, so shown holds only this pass's box.
        ScopedMessageService boxes;
        w.Action_GameTestPlay->trigger();
        ASSERT_EQ(boxes.fake.shown.size(), 1);
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Information);
        EXPECT_TRUE(boxes.fake.shown[0].text.contains("posición inicial del grupo"));
        EXPECT_TRUE(
            boxes.fake.shown[0].text.contains("\"Configurar como posición inicial del grupo\""));
        // No record file means the game was never started.
        EXPECT_FALSE(Record().Ran);
    }
}
