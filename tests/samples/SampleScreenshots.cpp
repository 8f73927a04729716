// Pictures of the sample game for docs/screenshots: its walkthrough played frame by frame as
// automated play plays it, and the screen drawn at eight moments: the title, the village, the shop,
// the ship on the river, the forest, the cave, the boss battle and the ending. Usage:
//   sample_screenshots <output folder>
#include "Cp1252.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "GameProject.h"
#include "GameSession.h"
#include "HeadlessPlay.h"
#include "KeyScript.h"
#include "LD_System.h"
#include "MapScene.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SaveSlots.h"
#include "Settings.h"
#include "TitleScreen.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sample_screenshots <output folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    QTemporaryDir tmp;
    QStandardPaths::setTestModeEnabled(true);
    RegistryStore::SetRootForTests(tmp.path() + "/registry");
    SetPlainRegistryRoot((tmp.path() + "/registry").toStdString());
    WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
    const fs::path folder = fs::path(tmp.path().toStdString()) / "LaLeyenda";
    fs::copy(fs::path(TF_SOURCE_DIR) / "samples" / "LaLeyenda", folder,
             fs::copy_options::recursive);
    TGameProject game;
    LoadGameProject(game, folder.string() + "/", false);
    InstallGameMaterials(folder.string() + "/");
    std::vector<TKeyPress> presses;
    std::string error;
    if (!ReadKeyPressFile((folder / "walkthrough.txt").string(), presses, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto loader = [&game](int id, int x, int y, std::string& why) -> std::shared_ptr<TVudMap> {
        try {
            if (id != game.MapID)
                LoadGameMap(game, id, x, y);
            return GameMapCopy(game, id, x, y);
        } catch (const std::exception& e) {
            why = e.what();
            return nullptr;
        }
    };
    // A picture of the game as it stands: the title screen, or the map scene (with a battle or a
    // menu over it). A scene drawn in a battle takes part in its pacing, so one play stops at its
    // battle picture and the ending comes from a second play.
    // Playing moves the project's map along: every play starts from the start position.
    const int startMap = game.MapID, startX = game.StartX, startY = game.StartY;
    auto play = [&](std::map<long, const char*> shots, bool ending) {
        TGameSession session(*game.DataBase, loader, 7);
        session.SetMapTree(&game.Tree);
        session.SetSaveSlots({fs::path(tmp.path().toStdString()) / "saves", "La Leyenda de Brisa"});
        session.SetNewGamePlace(startMap, startX, startY);
        session.GoToTitle();
        long last = ending ? presses.back().Frame : shots.rbegin()->first;
        std::vector<long> holdUntil(size_t(TGameKey::Count), -1);
        size_t next = 0;
        bool all = true;
        for (long frame = 0; frame <= last; ++frame) {
            TFrameInput in;
            for (; next < presses.size() && presses[next].Frame == frame; ++next) {
                in.Pressed[size_t(presses[next].Key)] = true;
                holdUntil[size_t(presses[next].Key)] = frame + presses[next].Hold - 1;
            }
            for (size_t k = 0; k < holdUntil.size(); ++k)
                in.Held[k] = holdUntil[k] >= frame;
            session.Frame(in);
            // The ending's first message as it opens (back in the village, the boss beaten).
            if (ending && shots.empty() && session.WindowOpen() && !session.InBattle() &&
                session.State().Switch(5) && session.MapID() == 1)
                shots.emplace(last = frame + 1, "sample-ending.png");
            const auto shot = shots.find(frame);
            if (shot == shots.end())
                continue;
            TCanvas picture;
            if (session.AtTitle()) {
                const TVudSystem& system = game.DataBase->System();
                TTitleScreen title(
                    session, LoadGameMaterialImage("Title", Cp1252ToUtf8(system.TitleName), false),
                    "La Leyenda de Brisa");
                picture = title.Frame();
            } else {
                TMapScene scene(game, session);
                picture = scene.Frame();
            }
            const bool written = SaveCanvasPng(picture.Scaled(2), out / shot->second);
            std::printf("%s %s\n", written ? "wrote" : "FAILED", (out / shot->second).c_str());
            all &= written;
        }
        return all && !shots.empty();
    };
    const bool scenes = play({{5, "sample-title.png"},
                              {270, "sample-village.png"},
                              {850, "sample-shop.png"},
                              {2375, "sample-ship.png"},
                              {3600, "sample-forest.png"},
                              {12850, "sample-cave.png"},
                              {17432, "sample-boss-battle.png"}},
                             false);
    const bool ending = play({}, true);
    return scenes && ending ? 0 : 1;
}
