// Test play with the debugger: the game gets the link's socket on its command line, the
// "Depurador" panel stands in for the wait box, and a stand-in game speaking the protocol from
// this process checks what the editor sends, what it does with what it reads (a breakpoint hit
// opens the line; lines it cannot read are said, never trusted) and a link that breaks.
#include "DebugPanel.h"
#include "MessageService.h"
#include "ScratchFolder.h"
#include "TestPlayFixture.h"

#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

TScriptPlace place(const char* text)
{
    std::string error;
    return *ParseScriptPlace(text, error);
}

bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// What the editor sent so far, line by line.
QStringList received(QLocalSocket& game, QByteArray& buffer)
{
    buffer += game.readAll();
    return QString::fromUtf8(buffer).split('\n', Qt::SkipEmptyParts);
}

TEST_F(TestPlayTest, TheDebuggerTalksToTheGameThroughThePanel)
{
    InstallFakeGame();
    HoldGame();
    ScopedMessageService boxes;
    CountingSound sound;
    TBreakpoints breakpoints;
    breakpoints.Set(place("1:2:1:3"), true);
    std::vector<TScriptPlace> opened;
    TTestPlayDebug debug;
    debug.Breakpoints = &breakpoints;
    debug.SwitchNames = {"Puerta"};
    debug.VariableNames = {"Oro"};
    debug.OpenPlace = [&](const TScriptPlace& p) { opened.push_back(p); };
    QStringList sent, afterToggle, fromTable;
    QString title, hitStatus, watchStatus, unreadable, lostStatus;
    bool closedWhileRunning = false;
    bool buttonsOff = false, stayed = false;
    debug.PanelShown = [&](TFormDebugPanel& panel) {
        title = panel.windowTitle();
        QLocalSocket game;
        game.connectToServer(ScratchFolderPath() + "debug.sock");
        if (!game.waitForConnected(5000))
            return ReleaseGame();
        QByteArray in;
        waitFor([&] { return received(game, in).contains("continue"); });
        sent = received(game, in);
        game.write("hello 1 Mi Juego\npaused break 1:2:1:3\nstate begin paused\n"
                   "interp main 1:2:1:3\nparty 1 4 5\nswitches 1 1\nvariables 1 250\n"
                   "state end\n");
        waitFor([&] { return !opened.empty(); });
        hitStatus = panel.Status()->text();
        // Set while stopped (in the event opened there): sent on at once.
        in.clear();
        breakpoints.Set(place("common:2:1"), true);
        waitFor([&] { return received(game, in).contains("break add common:2:1"); });
        afterToggle = received(game, in);
        afterToggle.removeAll("snapshot"); // the panel asks for the values now and then
        // "Pausar cuando cambie" on the switch, and the switch turned off from its value cell.
        in.clear();
        QTableWidget* switches = panel.Switches();
        switches->item(0, TFormDebugPanel::colWatch)->setCheckState(Qt::Checked);
        switches->item(0, TFormDebugPanel::colValue)->setCheckState(Qt::Unchecked);
        waitFor([&] { return received(game, in).contains("set switch 1 0"); });
        fromTable = received(game, in);
        fromTable.removeAll("snapshot");
        // A watch hit: where, what changed, and the editor shows the line.
        game.write("running\npaused watch common:2:1 variable:1 250 0\n");
        waitFor([&] { return opened.size() == 2; });
        watchStatus = panel.Status()->text();
        // A line far too long and a state block that is not one: said, nothing taken from them.
        game.write(QByteArray(70 * 1024, 'x') + "\nstate begin paused\nswitches 5 1\nstate end\n");
        waitFor([&] { return panel.Status()->text().contains("estado"); });
        unreadable = panel.Status()->text();
        panel.close();
        closedWhileRunning = panel.isVisible();
        // The game goes without a word.
        game.abort();
        waitFor([&] { return panel.Status()->text() == QString::fromUtf8(kDebugLinkLost); });
        QTest::qWait(100);
        lostStatus = panel.Status()->text();
        buttonsOff = !panel.ButtonPause()->isEnabled() && !panel.ButtonContinue()->isEnabled();
        ReleaseGame();
        // Ended after the link was lost: the panel waits to be closed.
        stayed = waitFor([&] { return panel.ButtonClose()->isVisible(); }) && panel.isVisible();
        panel.ButtonClose()->click();
    };
    TTestPlayHost host;
    host.ProjectFolder = project;
    host.Sound = &sound;
    host.Debug = &debug;
    host.StartMapID = 2; // "Probar desde aquí" takes the link too
    host.StartX = 3;
    host.StartY = 4;
    EXPECT_EQ(StartTestPlay(host), TTestPlayResult::Played);

    const TFakeGameRecord record = Record();
    ASSERT_TRUE(record.Ran);
    EXPECT_EQ(record.Arguments.mid(1),
              QStringList({"TestPlay", "HideTitle", "Window", "--start", "2,3,4", "--debug-link",
                           ScratchFolderPath() + "debug.sock"}));
    EXPECT_EQ(title, "Depurador");
    EXPECT_EQ(sent, QStringList({"break clear", "break add 1:2:1:3", "continue"}));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], place("1:2:1:3"));
    EXPECT_EQ(opened[1], place("common:2:1"));
    EXPECT_EQ(watchStatus, "Detenido: la variable 1 «Oro» cambió de 250 a 0 en Evento común 2, "
                           "línea 1.");
    EXPECT_EQ(hitStatus, "Detenido en un punto de parada: Mapa 1, evento 2, página 1, línea 3.");
    EXPECT_EQ(afterToggle,
              QStringList({"break clear", "break add 1:2:1:3", "break add common:2:1"}));
    EXPECT_EQ(fromTable, QStringList({"watch add switch:1", "set switch 1 0"}));
    EXPECT_TRUE(unreadable.contains("no se puede leer")) << unreadable.toStdString();
    EXPECT_TRUE(closedWhileRunning) << "the panel stays while the game runs";
    EXPECT_EQ(lostStatus, QString::fromUtf8(kDebugLinkLost));
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(sound.Recreated, 1);
    // After the play, changes go nowhere and nothing listens any more.
    breakpoints.Set(place("common:3:1"), true);
    EXPECT_EQ(breakpoints.Changed.Count(), 0);
}

} // namespace
