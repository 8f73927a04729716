// Pictures of the game for docs/screenshots, at the window's size (twice the frame): the sample
// project with the hero walked up to the villager and the decision key pressed; scripts showing a
// message with a face, a choice, a tinted and shaking screen with a picture, a jump and a flash,
// and the test-play overlay of switches and variables; then the same game on a machine without
// the run-time package, its stand-ins and the message naming what is missing. Usage:
//   runtime_screenshot <output folder> [program folder with RTP/, TFPLAY.exe.dat, TFPLAY.ldb.dat]
// Everything it writes besides the picture goes to a temporary folder.
#include "BattleFlow.h"
#include "CommandCodes.h"
#include "Cp1252.h"
#include "GameProject.h"
#include "GameSession.h"
#include "GameWindow.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_MoveRoute.h"
#include "LD_Vocabulary.h"
#include "MapScene.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "SaveSlots.h"
#include "ScreenshotGame.h"
#include "Settings.h"
#include "TitleScreen.h"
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
    TGameProject game;
    if (!PrepareScreenshotGame(tmp.path(), program, game))
        return 1;
    const QString folder = tmp.path() + "/game/";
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

    // Scripts run in a fresh game each, pictured a moment after they start.
    auto scripted = [&](const char* name, std::vector<TVudEventScriptLine> lines, int ticks,
                        TKey key = TKey::None) {
        lines.push_back({ccEnd, 0});
        TVudEventScriptList script;
        script.Lines = std::move(lines);
        TGameWindow shot(game, play);
        shot.Start();
        shot.Session()->StartScript(script);
        for (int i = 0; i < ticks; ++i)
            shot.Tick();
        if (key != TKey::None) {
            TInputEvent e;
            e.Kind = TInputEvent::TKind::KeyDown;
            e.Key = key;
            shot.Handle(e);
            shot.Tick();
        }
        const QString file = out + "/" + name;
        const bool written = SaveCanvasPng(shot.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        return written;
    };
    // Texts are stored in Windows-1252.
    auto cp = [](const char* utf8) {
        std::string out;
        Utf8ToCp1252(utf8, out);
        return out;
    };
    bool all = ok;
    all &= scripted("runtime-message-face.png",
                    {{ccFace, 0, "CarasAldeanos", {1, 0, 0}},
                     {ccMessage, 0, cp("¡Bienvenido a la pradera!"), {}},
                     {ccMessageMore, 0, cp("El faro está al otro lado del lago;"), {}},
                     {ccMessageMore, 0, cp("sigue el camino hacia el norte."), {}}},
                    20);
    all &= scripted("runtime-choices.png",
                    {{ccMessage, 0, cp("¿Quieres cruzar el lago en barca?"), {}},
                     {ccChoices, 0, cp("Sí, vamos/No, gracias/Cuéntame más"), {2}},
                     {ccChoiceBranch, 0, "", {0}},
                     {ccBlockEnd, 1},
                     {ccChoiceBranch, 0, "", {1}},
                     {ccBlockEnd, 1},
                     {ccChoiceBranch, 0, "", {2}},
                     {ccBlockEnd, 1},
                     {ccChoicesEnd, 0}},
                    20, TKey::Down);
    all &= scripted(
        "runtime-tone-shake-picture.png",
        {{ccTone, 0, "", {150, 70, 60, 60, 0, 0}},
         {ccShake, 0, "", {7, 6, 100, 0}},
         {ccShowPicture, 0, "Carta", {1, 0, 220, 90, 0, 60, 20, 1, 100, 100, 100, 100, 0, 0}},
         {ccWeather, 0, "", {1, 2}}},
        13);
    // The hero half way through a jump over two cells, the villager flashing red.
    {
        TVudMoveRoute jump;
        jump.Repeat = 0;
        for (int code : {24, 1, 1, 25})
            jump.AddCommand().Code = code;
        TVudEventScriptLine route{ccMoveRoute, 0};
        PutMoveRouteInLine(route, kEventHero, 8, jump);
        all &= scripted("runtime-jump-flash.png",
                        {route, {ccCharacterFlash, 0, "", {1, 31, 6, 0, 26, 20, 0}}}, 17);
    }
    // The first battle animation played over the villager.
    all &= scripted("runtime-map-animation.png", {{ccAnimation, 0, "", {1, 1, 0, 0}}}, 8);
    {
        TGameWindow tools(game, play);
        tools.Start();
        tools.Session()->State().SetSwitch(1, true);
        tools.Session()->State().SetVariable(2, 1250);
        TInputEvent e;
        e.Kind = TInputEvent::TKind::KeyDown;
        for (TKey key : {TKey::F9, TKey::Down, TKey::Down}) {
            e.Key = key;
            tools.Handle(e);
            tools.Tick();
        }
        const QString file = out + "/runtime-f9-overlay.png";
        const bool written = SaveCanvasPng(tools.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        all &= written;
    }

    // The airship in flight over the map with its shadow below, the boat waiting beside it.
    {
        TGameWindow flight(game, play);
        flight.Start();
        TGameSession& session = *flight.Session();
        const TCellPos hero = session.World().Hero();
        session.PlaceVehicle(kVehicleAirship, session.MapID(), hero.X, hero.Y);
        session.PlaceVehicle(kVehicleBoat, session.MapID(), hero.X + 2, hero.Y + 2);
        session.BoardOrLeave();
        TInputEvent e;
        e.Kind = TInputEvent::TKind::KeyDown;
        e.Key = TKey::Left;
        flight.Handle(e);
        for (int i = 0; i < 10; ++i)
            flight.Tick();
        const QString file = out + "/runtime-airship.png";
        const bool written = session.Boarded() == kVehicleAirship &&
                             SaveCanvasPng(flight.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        all &= written;
    }

    // A battle against the first troop: the party's command window after the opening lines, then
    // pressing the decision key whenever a command window waits, the screen as the fight ends.
    {
        TGameWindow fight(game, play);
        fight.Start();
        TVudEventScriptList script;
        script.Lines = {{ccBattle, 0, "", {0, 1, 0, 1, 1, 0}}, {ccEnd, 0}};
        fight.Session()->StartScript(script);
        auto enter = [&] {
            TInputEvent e;
            e.Kind = TInputEvent::TKind::KeyDown;
            e.Key = TKey::Enter;
            fight.Handle(e);
            e.Kind = TInputEvent::TKind::KeyUp;
            fight.Handle(e);
        };
        int ticks = 0;
        const TBattleRun* run = nullptr;
        for (; ticks < 600 && (!(run = fight.Session()->Battle()) ||
                               run->Phase() != TBattleRun::TPhase::PartyCommand);
             ++ticks) {
            fight.Tick();
            fight.Frame(); // drawn every frame, as on screen
        }
        const QString start = out + "/runtime-battle-start.png";
        bool written = run && SaveCanvasPng(fight.Frame().Scaled(2), start.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(start));
        all &= written;
        // The first blow's animation halfway through, then the last lines of the battle.
        bool animated = false;
        for (ticks = 0; ticks < 20000 && (run = fight.Session()->Battle()) && !animated; ++ticks) {
            if (run->Phase() != TBattleRun::TPhase::Messages && ticks % 4 == 0)
                enter();
            fight.Tick();
            fight.Frame(); // drawn every frame, as on screen
            animated = run->Animation() && run->AnimationFrame() == 4;
        }
        const QString blow = out + "/runtime-battle-animation.png";
        written = animated && SaveCanvasPng(fight.Frame().Scaled(2), blow.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(blow));
        all &= written;
        for (ticks = 0;
             ticks < 20000 && (run = fight.Session()->Battle()) &&
             !(run->Fight().Over() && run->Shown() + 1 >= run->Fight().Messages().size());
             ++ticks) {
            if (run->Phase() != TBattleRun::TPhase::Messages && ticks % 4 == 0)
                enter();
            fight.Tick();
            fight.Frame(); // drawn every frame, as on screen
        }
        const QString end = out + "/runtime-battle-end.png";
        written = run && SaveCanvasPng(fight.Frame().Scaled(2), end.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(end));
        all &= written;
    }

    // A won battle worth a level: the troop's enemies give plenty of experience, and the
    // picture is the level-up line.
    {
        const TVudMonGroupItem* troop = game.DataBase->MonGroups().Find(1);
        for (int i = 0; troop && i < troop->Members.Count(); ++i)
            if (TVudMonsterItem* m =
                    game.DataBase->Monsters().Find(troop->Members.At(i)->MonsterID))
                m->Exp = 400;
        TGameWindow fight(game, play);
        fight.Start();
        TVudEventScriptList script;
        script.Lines = {{ccBattle, 0, "", {0, 1, 0, 1, 1, 0}}, {ccEnd, 0}};
        fight.Session()->StartScript(script);
        const std::string levelUp = game.DataBase->Vocabulary().LevelUp;
        auto levelShown = [&levelUp](const TBattleRun* run) {
            const auto& lines = run->Fight().Messages();
            return run->Phase() == TBattleRun::TPhase::Messages && run->Shown() > 0 &&
                   run->Shown() <= lines.size() && !levelUp.empty() &&
                   lines[run->Shown() - 1].find(levelUp) != std::string::npos;
        };
        // On the way: the map half dissolved as the battle starts.
        for (int ticks = 0; ticks < 60; ++ticks) {
            fight.Tick();
            const TScreenTransition& t = fight.Session()->Transition();
            if (t.Active() && t.Erasing && t.Left * 2 == t.Total)
                break;
        }
        const TScreenTransition& t = fight.Session()->Transition();
        const QString midway = out + "/runtime-battle-transition.png";
        const bool erasing =
            t.Active() && t.Erasing && SaveCanvasPng(fight.Frame().Scaled(2), midway.toStdString());
        std::printf("%s %s\n", erasing ? "wrote" : "FAILED", qPrintable(midway));
        all &= erasing;
        const TBattleRun* run = nullptr;
        bool found = false;
        for (int ticks = 0; ticks < 20000 && !found; ++ticks) {
            run = fight.Session()->Battle();
            if (ticks > 10 && !run)
                break;
            if (run && run->Phase() != TBattleRun::TPhase::Messages && ticks % 4 == 0) {
                TInputEvent e;
                e.Kind = TInputEvent::TKind::KeyDown;
                e.Key = TKey::Enter;
                fight.Handle(e);
                e.Kind = TInputEvent::TKind::KeyUp;
                fight.Handle(e);
            }
            fight.Tick();
            fight.Frame(); // drawn every frame, as on screen
            run = fight.Session()->Battle();
            found = run && fight.Session()->BattleShown() && levelShown(run);
        }
        const QString file = out + "/runtime-battle-level-up.png";
        const bool written = found && SaveCanvasPng(fight.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        all &= written;
    }

    {
        // A lost game: the game-over screen.
        TGameWindow lost(game, play);
        lost.Start();
        TVudEventScriptList script;
        script.Lines = {{ccGameOver, 0}, {ccEnd, 0}};
        lost.Session()->StartScript(script);
        for (int i = 0; i < 5; ++i)
            lost.Tick();
        const QString file = out + "/runtime-game-over.png";
        const bool written = std::string(lost.Scene()->Name()) == "GameOverScene" &&
                             SaveCanvasPng(lost.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        all &= written;
    }

    // Menus a script opens over the map, pictured after a few keys: a shop's goods, an inn's
    // greeting, the name entry grid.
    auto menuShot = [&](const char* name, std::vector<TVudEventScriptLine> lines,
                        std::vector<TKey> keys) {
        lines.push_back({ccEnd, 0});
        TVudEventScriptList script;
        script.Lines = std::move(lines);
        TGameWindow shot(game, play);
        shot.Start();
        shot.Session()->StartScript(script);
        for (int i = 0; i < 5; ++i)
            shot.Tick();
        for (TKey key : keys) {
            TInputEvent e;
            e.Kind = TInputEvent::TKind::KeyDown;
            e.Key = key;
            shot.Handle(e);
            e.Kind = TInputEvent::TKind::KeyUp;
            shot.Handle(e);
            for (int i = 0; i < 4; ++i)
                shot.Tick();
        }
        const QString file = out + "/" + name;
        const bool written =
            shot.Session()->MenuOpen() && SaveCanvasPng(shot.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        return written;
    };
    all &= menuShot("runtime-shop.png",
                    {{ccMoney, 0, "", {0, 0, 350}},
                     {ccItems, 0, "", {0, 0, 1, 0, 3}},
                     {ccShop, 0, "", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}},
                    {TKey::Enter, TKey::Down, TKey::Down, TKey::Down, TKey::Down, TKey::Down});
    all &= menuShot("runtime-shop-quantity.png",
                    {{ccMoney, 0, "", {0, 0, 350}}, {ccShop, 0, "", {1, 1, 0, 0, 1, 2, 3, 4}}},
                    {TKey::Enter, TKey::Up, TKey::Up});
    all &= menuShot("runtime-inn.png", {{ccMoney, 0, "", {0, 0, 350}}, {ccInn, 0, "", {0, 25, 0}}},
                    {});
    all &= menuShot("runtime-name-entry.png", {{ccEnterName, 0, "", {1, 0, 1}}},
                    {TKey::X, TKey::Down, TKey::Down, TKey::Right, TKey::Right, TKey::Right,
                     TKey::Right, TKey::Enter, TKey::Down});
    {
        // Two saves, then the save list over the map and the title with "load game" open to it.
        TPlayArgs titled = play;
        titled.ShowTitle = true;
        const TSaveSlots saveSlots{(tmp.path() + "/saves").toStdString(), "La Pradera"};
        TGameWindow saving(game, play);
        saving.SetSaveSlots(saveSlots);
        saving.Start();
        std::string error;
        saving.Session()->SaveToSlot(1, error);
        saving.Session()->State().SetLevel(*saving.Session()->State().Hero(1), 7);
        for (int i = 0; i < 600; ++i)
            saving.Tick();
        saving.Session()->SaveToSlot(3, error);
        TVudEventScriptList script;
        script.Lines = {{ccCallSave, 0}, {ccEnd, 0}};
        saving.Session()->StartScript(script);
        for (int i = 0; i < 5; ++i)
            saving.Tick();
        {
            // The cursor on slot 2, between the two saves.
            TInputEvent e;
            e.Kind = TInputEvent::TKind::KeyDown;
            e.Key = TKey::Down;
            saving.Handle(e);
            saving.Tick();
        }
        const QString list = out + "/runtime-save-menu.png";
        bool written = SaveCanvasPng(saving.Frame().Scaled(2), list.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(list));
        all &= written;
        TGameWindow title(game, titled);
        title.SetSaveSlots(saveSlots);
        title.Start();
        TInputEvent e;
        e.Kind = TInputEvent::TKind::KeyDown;
        e.Key = TKey::Down;
        title.Handle(e);
        for (int i = 0; i < 10; ++i)
            title.Tick();
        const QString file = out + "/runtime-title.png";
        written = std::string(title.Scene()->Name()) == "TitleScene" &&
                  SaveCanvasPng(title.Frame().Scaled(2), file.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
        all &= written;
        // A game without a title picture: its name over a plain screen.
        TTitleScreen plain(*title.Session(), TCanvas(), "La Leyenda del Valle");
        const QString plainFile = out + "/runtime-title-plain.png";
        written = SaveCanvasPng(plain.Frame().Scaled(2), plainFile.toStdString());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(plainFile));
        all &= written;
    }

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
    return all && shot ? 0 : 1;
}
