// The messages the real editor shows while it starts, answered the way a person who reads them
// answers: seconds later, after the start-up picture has gone by itself. The editor must go on
// to its main window and end cleanly.
#include "EditorWindowFixture.h"

#include "BattleTestRun.h"
#include "LD_Map.h"
#include "Splash.h"

#include <X11/keysym.h>

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Longer than the start-up picture stays.
constexpr int kReadingTime = TFormSplash::ShowTimeMs + 1500;

void cutFile(const fs::path& file, double fraction)
{
    fs::resize_file(file, std::uintmax_t(double(fs::file_size(file)) * fraction));
}

int lowerCell(const fs::path& mapFile, int x, int y)
{
    TVudMap map;
    map.LoadFromFileStrict(mapFile);
    return map.LowerLayer().Get(x, y);
}
} // namespace

class EditorStartupMessagesTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        project = editor->ProjectBase() / "Meseta";
        MakeProject(project, "Meseta", 20, 15, kTile);
        editor->SetLastProject(project);
    }

    // Starts the editor, waits for its first message and answers it with `key` once a person
    // would have read it; the editor must then show its main window.
    void StartAndAnswerLate(unsigned long key)
    {
        Start(false);
        const TFoundWindow message = display.WaitWindow(TWindowKind::Dialog, 30000);
        ASSERT_TRUE(message) << "no message at start: " << editor->ErrorOutput();
        Pause(kReadingTime);
        ASSERT_TRUE(editor->Running()) << "ended before the message was answered";
        display.Focus(message);
        display.Key(key);
        Pause(1500);
        ASSERT_TRUE(editor->Running()) << "ended after the message was answered (status "
                                       << editor->WaitExit(0) << "): " << editor->ErrorOutput();
        mainWindow = WaitForMainWindow();
    }

    // A stroke of the pen over the map, kept only in the editor's work copy when it is killed.
    void LeaveUnsavedStroke()
    {
        Start();
        display.Key(XK_F5);
        const TCellMatch map = WaitForMap(project / "Map0001.lmu", 100);
        ASSERT_GE(map.Cells, 100) << map.Describe();
        const TPRect from = map.CellOnScreen(2, 2, 32);
        display.Drag(from.X + 16, from.Y + 16, from.X + 16 + 3 * 32, from.Y + 16);
        Pause(3000); // the work copy is written every two seconds
        editor->Kill();
        ASSERT_EQ(lowerCell(project / "Map0001.lmu", 2, 2), kTile) << "the stroke was saved";
    }

    static constexpr int kTile = 5003;
    fs::path project;
};

TEST_F(EditorStartupMessagesTest, TheDamagedFileWarning)
{
    cutFile(project / "Map0001.lmu", 0.6);
    StartAndAnswerLate(XK_Return);
    CloseEditor();
}

TEST_F(EditorStartupMessagesTest, TheFailedReopen)
{
    std::ofstream(project / "TFPLAY.lmt", std::ios::binary | std::ios::trunc) << "no es un árbol";
    StartAndAnswerLate(XK_Return);
    CloseEditor();
}

TEST_F(EditorStartupMessagesTest, TheBattleTestRestore)
{
    fs::copy_file(project / "TFPLAY.ldb", project / kBattleTestBackupName);
    StartAndAnswerLate(XK_Return);
    EXPECT_FALSE(fs::exists(project / kBattleTestBackupName));
    CloseEditor();
}

TEST_F(EditorStartupMessagesTest, RecoveringUnsavedWorkAnsweredYes)
{
    LeaveUnsavedStroke();
    StartAndAnswerLate(XK_Return); // "Sí" is the default button
    display.Key(XK_s, {XK_Control_L});
    int cell = kTile;
    for (int i = 0; i < 50 && cell == kTile; ++i, Pause(100))
        cell = lowerCell(project / "Map0001.lmu", 2, 2);
    EXPECT_NE(cell, kTile) << "the recovered stroke was not saved";
    const TCellMatch map = WaitForMap(project / "Map0001.lmu", 100);
    EXPECT_TRUE(map.Wrong.empty()) << map.Describe();
    CloseEditor();
}

TEST_F(EditorStartupMessagesTest, RecoveringUnsavedWorkAnsweredNo)
{
    LeaveUnsavedStroke();
    StartAndAnswerLate(XK_Escape);
    const TCellMatch map = WaitForMap(project / "Map0001.lmu", 100);
    EXPECT_TRUE(map.Wrong.empty()) << map.Describe();
    CloseEditor();
    EXPECT_EQ(lowerCell(project / "Map0001.lmu", 2, 2), kTile);
}

TEST_F(EditorStartupMessagesTest, ASecondStartBringsTheRunningEditorForwardOrSaysItRuns)
{
    Start();
    // Another program's window lies over the editor.
    display.Cover(0, 0, 1400, 940);
    ASSERT_NE(display.TopWindow(), mainWindow.Id);
    QProcess second;
    editor->StartAnother(second);
    if (!second.waitForFinished(15000)) {
        SaveScreen("second-start.png");
        second.kill();
        second.waitForFinished();
        FAIL() << "the second start did not end: " << second.readAllStandardError().toStdString();
    }
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(display.Windows(TWindowKind::Dialog).empty()) << "a message for a running editor";
    for (int i = 0; i < 30 && display.TopWindow() != mainWindow.Id; ++i)
        Pause(100);
    EXPECT_EQ(display.TopWindow(), mainWindow.Id) << "the running editor did not come forward";

    // A running editor that does not answer: the later start says so and ends when read.
    ASSERT_EQ(kill(pid_t(editor->ProcessId()), SIGSTOP), 0);
    QProcess third;
    editor->StartAnother(third);
    const TFoundWindow message = display.WaitWindow(TWindowKind::Dialog, 15000);
    EXPECT_TRUE(message) << "the later start ended without a word";
    if (message) {
        EXPECT_EQ(third.state(), QProcess::Running);
        display.Focus(message);
        display.Key(XK_Return);
    }
    EXPECT_TRUE(third.waitForFinished(10000));
    EXPECT_EQ(third.exitCode(), 0);
    kill(pid_t(editor->ProcessId()), SIGCONT);
    CloseEditor();
}
