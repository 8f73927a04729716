// Pictures of the game for docs/screenshots, at the window's size (twice the frame): the sample
// project with the hero walked up to the villager and the decision key pressed; then the same
// game on a machine without the run-time package, its stand-ins and the message naming what is
// missing. Usage:
//   runtime_screenshot <output folder> [program folder with RTP/, TFPLAY.exe.dat, TFPLAY.ldb.dat]
// Everything it writes besides the picture goes to a temporary folder.
#include "GameProject.h"
#include "GameWindow.h"
#include "MapScene.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "Settings.h"
#include "VudError.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: runtime_screenshot <output folder> [program folder]\n");
        return 2;
    }
    const QString out = args[1];
    const QString program = args.size() > 2 ? args[2] : QStringLiteral(TF_PROGRAM_DIR);
    QDir().mkpath(out);
    QTemporaryDir tmp;
    QStandardPaths::setTestModeEnabled(true);
    RegistryStore::SetRootForTests(tmp.path() + "/registry");
    SetPlainRegistryRoot((tmp.path() + "/registry").toStdString());
    WriteRuntimePackagePathValue(program + "/RTP");
    QString error;
    const QString folder = tmp.path() + "/game/";
    if (!MakeSampleProject(folder, program, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TGameProject game;
    LoadGameProject(game, folder.toStdString(), false);
    InstallGameMaterials(folder.toStdString());
    TPlayArgs play;
    play.Mode = TPlayArgs::TMode::TestPlay;
    play.ShowTitle = play.FullScreen = false;
    TGameWindow window(game, play);
    window.Start();
    auto press = [&](TKey key, int ticks) {
        TInputEvent e;
        e.Kind = TInputEvent::TKind::KeyDown;
        e.Key = key;
        window.Handle(e);
        e.Kind = TInputEvent::TKind::KeyUp;
        window.Handle(e);
        for (int i = 0; i < ticks; ++i)
            window.Tick();
    };
    for (TKey key : {TKey::Up, TKey::Right, TKey::Right})
        press(key, 400 / TScene::FrameMs);
    press(TKey::Enter, 300 / TScene::FrameMs);
    const QString file = out + "/runtime-map-message.png";
    const bool ok = SaveCanvasPng(window.Frame().Scaled(2), file.toStdString());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));

    // No package on this machine: the stand-ins and the message over the game.
    QDir().mkpath(tmp.path() + "/no-rtp");
    WriteRuntimePackagePathValue(tmp.path() + "/no-rtp");
    InstallGameMaterials(folder.toStdString());
    SetLenientMode(true); // as the program plays: what cannot be read is drawn empty
    TGameWindow bare(game, play);
    bare.Start();
    for (int i = 0; i < 300 / TScene::FrameMs; ++i)
        bare.Tick();
    const QString missing = out + "/runtime-missing-materials.png";
    const bool shot = bare.MessageBox() && SaveCanvasPng(bare.Frame(), missing.toStdString());
    std::printf("%s %s\n", shot ? "wrote" : "FAILED", qPrintable(missing));
    return ok && shot ? 0 : 1;
}
