// Not a test: the "Depurador" panel beside the sample game stopped at a breakpoint on the
// villager's last line, saved as a picture (run under Xvfb, with a screen of 1600x900):
//   debugpanel_screenshot <output folder>
// The game runs in its window when its run time links there, else headless (the panel alone).
#include "DebugLink.h"
#include "DebugPanel.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "Settings.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
bool waitFor(const std::function<bool()>& done, int ms)
{
    for (int i = 0; i < ms / 10 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// Plays the sample game against `link` until it stops at the breakpoint; false when it does not.
bool playToBreakpoint(QProcess& game, TDebugLink& link, const QString& project, const QString& keys,
                      const QString& socket, bool windowed)
{
    QStringList args = {"TestPlay", "HideTitle", "Window", "--debug-link", socket};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", project + "../childconfig");
    env.insert("SDL_AUDIODRIVER", "dummy");
    if (windowed)
        env.insert("TFPLAY_KEYS", keys);
    else
        args << "--headless"
             << "--input" << keys << "--state" << project + "../state.json";
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(project);
    game.start(project + "TFPLAY.exe", args);
    return game.waitForStarted(10000) && waitFor([&] { return link.IsPaused(); }, 15000);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTemporaryDir dir;
    const QString project = dir.path() + "/P/";
    QString error;
    if (!MakeSampleProject(project, TF_PROGRAM_DIR, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    RegistryStore::SetRootForTests(dir.path() + "/childconfig/Taleforge/registry");
    WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
    QFile keys(dir.path() + "/keys.txt");
    if (!keys.open(QIODevice::WriteOnly))
        return 1;
    keys.write("0 up\n30 right\n60 right\n90 decision\n100 decision\n110 decision\n");
    keys.close();

    std::string placeError;
    bool windowed = true;
    for (;;) {
        TDebugLink link;
        if (!link.Listen(dir.path() + "/s.sock"))
            return 1;
        link.SetBreakpoints({*ParseScriptPlace("1:1:1:3", placeError)});
        TFormDebugPanel panel(link);
        panel.SetNames({"Puerta del faro abierta", "Barca reparada"}, {"Monedas", "Pasos"});
        panel.resize(460, 640);
        panel.show();
        // No window manager: the game's window is centred on the screen, the panel goes beside it.
        const QRect screen = panel.screen()->geometry();
        const QRect gameRect((screen.width() - 640) / 2, (screen.height() - 480) / 2, 640, 480);
        panel.move(gameRect.right() + 12, gameRect.top() - 80);
        QProcess game;
        if (!playToBreakpoint(game, link, project, keys.fileName(), link.Path(), windowed)) {
            game.kill();
            game.waitForFinished(5000);
            if (!windowed)
                return 1;
            windowed = false; // this run time links only headless
            continue;
        }
        QTest::qWait(windowed ? 1500 : 300);
        const QRect both = gameRect.united(panel.frameGeometry()).adjusted(-8, -8, 8, 8);
        const QPixmap shot = windowed ? panel.screen()->grabWindow(0, both.x(), both.y(),
                                                                   both.width(), both.height())
                                      : panel.grab();
        link.Continue();
        game.waitForFinished(10000);
        return shot.save(QString::fromLocal8Bit(argv[1]) + "/debug-panel-paused-game.png") ? 0 : 1;
    }
}
