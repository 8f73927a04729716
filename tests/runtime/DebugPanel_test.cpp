// The editor's debugger against the real run time: the game played headless on the sample
// project with a debugging link to the editor's link class and to the "Depurador" panel
// (offscreen). A breakpoint is hit, a variable read and changed, a step taken, the game
// continued; a game killed while paused is said once and leaves the panel working.
#include "DebugLink.h"
#include "DebugPanel.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "Settings.h"
#include "TestSandbox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TScriptPlace place(const char* text)
{
    std::string error;
    return *ParseScriptPlace(text, error);
}

class DebugPanelTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        project = Path("P") + '/';
        QString error;
        ASSERT_TRUE(MakeSampleProject(project, TF_PROGRAM_DIR, error)) << error.toStdString();
        RegistryStore::SetRootForTests(Path("childconfig/Taleforge/registry"));
        WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
        RegistryStore::SetRootForTests(Path("registry"));
        SetPlainRegistryRoot(Path("registry").toStdString());
        // Up one cell, right until the villager stands in front, then through both messages.
        QFile keys(Path("keys.txt"));
        ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
        keys.write("0 up\n30 right\n60 right\n90 decision\n100 decision\n110 decision\n");
    }
    void TearDown() override
    {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
        SandboxTest::TearDown();
    }

    // The socket's path must fit a socket address: kept short.
    bool listen(TDebugLink& link)
    {
        socket = Path("s.sock");
        return link.Listen(socket);
    }
    void startGame()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", Path("childconfig"));
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        env.insert("SDL_AUDIODRIVER", "dummy");
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(project);
        game.start(project + "TFPLAY.exe",
                   {"TestPlay", "HideTitle", "Window", "--headless", "--input", Path("keys.txt"),
                    "--state", Path("state.json"), "--debug-link", socket});
        ASSERT_TRUE(game.waitForStarted(10000));
    }
    // Waits until `done` holds, running the event loop; false after 20 seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }

    QString project, socket;
    QProcess game;
};

TEST_F(DebugPanelTest, TheLinkStopsTheRealGameAtABreakpointStepsAndChangesAValue)
{
    TDebugLink link;
    ASSERT_TRUE(listen(link)) << link.ErrorText().toStdString();
    link.SetBreakpoints({place("1:1:1:3")}); // the villager's "Buen viaje."
    QSignalSpy hello(&link, &TDebugLink::Hello);
    QSignalSpy paused(&link, &TDebugLink::Paused);
    QSignalSpy states(&link, &TDebugLink::StateChanged);
    QSignalSpy lost(&link, &TDebugLink::Lost);
    startGame();

    ASSERT_TRUE(waitFor([&] { return paused.count() == 1 && states.count() >= 1; }))
        << hello.count() << " " << paused.count() << " " << states.count() << " " << game.state()
        << " " << game.exitCode() << game.readAllStandardError().toStdString()
        << game.readAllStandardOutput().toStdString();
    EXPECT_EQ(hello.count(), 1);
    EXPECT_EQ(hello.at(0).at(0).toInt(), 1);
    EXPECT_EQ(paused.at(0).at(0).toString(), "break");
    EXPECT_EQ(paused.at(0).at(1).toString(), "1:1:1:3");
    const TDebugState& s = link.State();
    EXPECT_TRUE(s.Paused);
    ASSERT_FALSE(s.Interps.empty());
    EXPECT_EQ(s.Interps[0].Name, "main");
    ASSERT_TRUE(s.Interps[0].Place);
    EXPECT_EQ(*s.Interps[0].Place, place("1:1:1:3"));
    EXPECT_TRUE(s.PartyKnown);
    EXPECT_EQ(s.PartyMap, 1);
    EXPECT_EQ(s.PartyX, 9);
    EXPECT_EQ(s.PartyY, 10);
    ASSERT_GE(s.Variables.size(), 1u);
    EXPECT_EQ(s.Variables[0], 0);

    // A value changed while stopped comes back in a new state block.
    const int before = states.count();
    link.SetVariable(1, 42);
    ASSERT_TRUE(waitFor([&] { return states.count() > before; }));
    EXPECT_EQ(link.State().Variables[0], 42);

    // One step: the message runs (the input's last decision closes it), the stop is before line 4.
    link.Step();
    ASSERT_TRUE(waitFor([&] { return paused.count() == 2; }));
    EXPECT_EQ(paused.at(1).at(0).toString(), "step");
    EXPECT_EQ(paused.at(1).at(1).toString(), "1:1:1:4");

    link.Continue();
    ASSERT_TRUE(game.waitForFinished(20000));
    EXPECT_EQ(game.exitCode(), 0) << game.readAllStandardError().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(lost.count(), 0) << "a game that said bye was not lost";
    QFile state(Path("state.json"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_TRUE(state.readAll().contains("\"variables\": {\"1\": 42}"));
}

TEST_F(DebugPanelTest, ThePanelShowsTheStoppedGameAndSaysOnceWhenItIsKilled)
{
    TDebugLink link;
    ASSERT_TRUE(listen(link));
    link.SetBreakpoints({place("1:1:1:1")});
    TFormDebugPanel panel(link);
    std::vector<TScriptPlace> opened;
    panel.OnOpenPlace = [&](const TScriptPlace& p) { opened.push_back(p); };
    panel.SetNames({"Puerta abierta"}, {"Monedas", "Pasos"});
    panel.SetProcess([this] { return game.state() != QProcess::NotRunning; });
    panel.show();
    startGame();

    ASSERT_TRUE(waitFor([&] { return link.IsPaused() && !opened.empty(); }));
    EXPECT_TRUE(panel.Status()->text().contains("Mapa 1, evento 1, página 1, línea 1"))
        << panel.Status()->text().toStdString();
    EXPECT_EQ(opened[0], place("1:1:1:1")) << "the editor is asked to show the line";
    EXPECT_EQ(panel.Party()->text(), "Grupo: mapa 1, celda (9, 10)");
    ASSERT_GE(panel.Interps()->topLevelItemCount(), 1);
    EXPECT_EQ(panel.Interps()->topLevelItem(0)->text(1), "Mapa 1, evento 1, página 1, línea 1");
    EXPECT_TRUE(panel.ButtonContinue()->isEnabled());
    EXPECT_FALSE(panel.ButtonPause()->isEnabled());
    QTableWidget* vars = panel.Variables();
    ASSERT_GE(vars->rowCount(), 2);
    EXPECT_EQ(vars->item(0, TFormDebugPanel::colName)->text(), "Monedas");
    EXPECT_EQ(vars->item(0, TFormDebugPanel::colValue)->text(), "0");

    // Typed into the value cell: sent to the game, which answers with the new value.
    vars->item(1, TFormDebugPanel::colValue)->setText("7");
    ASSERT_TRUE(waitFor(
        [&] { return link.State().Variables.size() >= 2 && link.State().Variables[1] == 7; }));
    EXPECT_EQ(vars->item(1, TFormDebugPanel::colValue)->text(), "7");
    // The filter keeps the rows whose name or number matches.
    panel.Filter()->setText("pas");
    EXPECT_TRUE(vars->isRowHidden(0));
    EXPECT_FALSE(vars->isRowHidden(1));

    // "Paso" from the panel: the message runs (the input closes it), the stop is on a later line.
    ASSERT_TRUE(panel.ButtonStep()->isEnabled());
    panel.ButtonStep()->click();
    ASSERT_TRUE(waitFor([&] { return panel.Status()->text().startsWith("Paso: "); }))
        << panel.Status()->text().toStdString();
    ASSERT_TRUE(waitFor([&] { return link.IsPaused(); }));
    EXPECT_EQ(panel.Status()->text(), "Paso: Mapa 1, evento 1, página 1, línea 3.");

    // Killed while stopped: said once, the panel stays to say so until it is closed.
    QSignalSpy lost(&link, &TDebugLink::Lost);
    game.kill();
    ASSERT_TRUE(waitFor([&] { return lost.count() > 0; }));
    QTest::qWait(100);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(panel.Status()->text(), QString::fromUtf8(kDebugLinkLost));
    EXPECT_FALSE(panel.ButtonContinue()->isEnabled());
    EXPECT_FALSE(panel.ButtonPause()->isEnabled());
    panel.ButtonStep()->click(); // nothing to send it to: no harm
    // The game has gone: the panel stays to say why until it is closed.
    ASSERT_TRUE(waitFor([&] { return panel.ButtonClose()->isVisible(); }));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Status()->text(), QString::fromUtf8(kDebugLinkLost));
    panel.ButtonClose()->click();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
