// Pictures of the main menu for docs/screenshots, at the window's size (twice the frame): the
// sample project's party, wounded and carrying a few things, with the menu opened by the cancel
// key, its item list; then the equipment screen choosing a weapon, parameters before and after.
// Usage:
//   menu_screenshot <output folder> [program folder with RTP/, TFPLAY.exe.dat, TFPLAY.ldb.dat]
#include "GameProject.h"
#include "GameSession.h"
#include "GameWindow.h"
#include "LD_Item.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "ScreenshotGame.h"
#include "Settings.h"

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
        std::fprintf(stderr, "usage: menu_screenshot <output folder> [program folder]\n");
        return 2;
    }
    const QString out = args[1];
    const QString program = args.size() > 2 ? args[2] : QStringLiteral(TF_PROGRAM_DIR);
    QDir().mkpath(out);
    QTemporaryDir tmp;
    TGameProject game;
    if (!PrepareScreenshotGame(tmp.path(), program, game))
        return 1;
    TPlayArgs play;
    play.Mode = TPlayArgs::TMode::TestPlay;
    play.ShowTitle = play.FullScreen = false;
    TGameWindow window(game, play);
    window.Start();
    TGameState& state = window.Session()->State();
    // Something of every kind in the bag, the leader wounded.
    const TVudItem& items = game.DataBase->Items();
    for (int i = 0; i < items.Count() && i < 12; ++i)
        state.SetItemCount(items.At(i)->ID, 1 + i % 3);
    state.SetMoney(1250);
    if (!state.Party().empty())
        if (TGameHero* h = state.Hero(state.Party()[0]))
            state.SetHp(*h, state.MaxHp(*h) / 3);
    auto press = [&](TKey key) {
        TInputEvent e;
        e.Kind = TInputEvent::TKind::KeyDown;
        e.Key = key;
        window.Handle(e);
        e.Kind = TInputEvent::TKind::KeyUp;
        window.Handle(e);
        for (int i = 0; i < 4; ++i)
            window.Tick();
    };
    auto shoot = [&](const char* name) {
        const QString file = out + "/" + name;
        const bool ok = SaveCanvasPng(window.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
        return ok;
    };
    for (int i = 0; i < 30; ++i)
        window.Tick();
    press(TKey::X);
    bool all = window.Session()->MenuOpen() && shoot("runtime-main-menu.png");
    press(TKey::Enter);
    all &= shoot("runtime-menu-items.png");
    press(TKey::X);
    for (TKey key : {TKey::Down, TKey::Down, TKey::Enter, TKey::Enter, TKey::Enter, TKey::Right})
        press(key);
    all &= shoot("runtime-equipment.png");
    return all ? 0 : 1;
}
