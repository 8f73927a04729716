#include "GameWindow.h"

#include "AudioCoordinator.h"
#include "BattleTestScene.h"
#include "Cp1252.h"
#include "GameMaterials.h"
#include "GameProject.h"
#include "MapScene.h"
#include "PlainIni.h"
#include "TitleScene.h"
#include "Widgets.h"

#include <cstdio>

namespace {
constexpr int kMessageScale = 2;

std::string fourDigits(int id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", id);
    return text;
}
} // namespace

TGameWindow::TGameWindow(TGameProject& project, const TPlayArgs& args)
    : FProject(project), FArgs(args), FTitle(PlainGameTitle(project.Folder))
{
}

TGameWindow::~TGameWindow()
{
    FScene.reset();
    StopMusic();
}

TMapScene* TGameWindow::MapScene() const
{
    return dynamic_cast<TMapScene*>(FScene.get());
}

std::string TGameWindow::projectLabel() const
{
    return "TFPLAY: project \"" + FProject.Folder + "\"";
}

void TGameWindow::ready(const std::string& summary)
{
    if (OnSceneReady)
        OnSceneReady(projectLabel() + ", " + summary);
}

void TGameWindow::Start()
{
    if (FArgs.Mode == TPlayArgs::TMode::BattleTest)
        ShowBattleTest();
    else if (FArgs.ShowTitle)
        ShowTitle();
    else
        ShowMap();
}

void TGameWindow::Close()
{
    FClosed = true;
}

void TGameWindow::setScene(std::unique_ptr<TScene> scene)
{
    FScene = std::move(scene);
}

void TGameWindow::post(std::function<void()> action)
{
    FPosted.push_back(std::move(action));
}

void TGameWindow::runPosted()
{
    // An action may post again (a teleport that fails lights the map up): run until none is left.
    while (!FPosted.empty()) {
        auto actions = std::move(FPosted);
        FPosted.clear();
        for (auto& action : actions)
            action();
    }
}

void TGameWindow::Handle(const TInputEvent& e)
{
    if (FClosed)
        return;
    using K = TInputEvent::TKind;
    if (e.Kind == K::Close || (e.Kind == K::KeyDown && e.Key == TKey::Escape)) {
        Close();
        return;
    }
    // A message over the game takes the keys and clicks; keys let go still reach the scene.
    if (FMessageBox && e.Kind != K::KeyUp && e.Kind != K::FocusLost) {
        FMessageBox->Handle(e);
        runPosted();
        return;
    }
    if (FScene) {
        switch (e.Kind) {
        case K::KeyDown: FScene->KeyDown(e.Key, e.Repeat); break;
        case K::KeyUp: FScene->KeyUp(e.Key); break;
        case K::MouseMove:
            if (e.X >= 0)
                FScene->MouseMove(e.X, e.Y);
            break;
        case K::MouseDown:
            if (e.X >= 0)
                FScene->MouseDown(e.X, e.Y);
            break;
        case K::FocusLost: FScene->FocusLost(); break;
        default: break;
        }
    }
    runPosted();
}

void TGameWindow::Tick()
{
    if (FClosed)
        return;
    if (FScene)
        FScene->Tick();
    runPosted();
}

const TCanvas& TGameWindow::Frame()
{
    if (!FScene || FClosed)
        return FBlack;
    if (!FMessageBox)
        return FScene->Frame();
    // Drawn at twice the game's size: the dialog's text is too large for 320 x 240.
    FOverlay = FScene->Frame().Scaled(kMessageScale);
    FMessageBox->Draw(FOverlay);
    return FOverlay;
}

void TGameWindow::playMusic(const TVudMusic* music)
{
    // Sound is a nicety: a missing file or device leaves the game silent, never stops it.
    const bool none = !music || music->Name.empty() || music->Name == "(OFF)";
    const std::string file = none ? std::string() : ResolveGameMaterial("Music", Cp1252ToUtf8(music->Name));
    // Walking into a map with the same music keeps it playing where it is.
    if (!file.empty() && file == FMusicFile)
        return;
    FMusicFile = file;
    if (file.empty()) {
        StopMusic();
        return;
    }
    if (!PlayMusic(file))
        return;
    FadeInMusic(music->FadeIn);
    SetMusicVolume(music->Volume);
    SetMusicTempo(music->Tempo);
    SetMusicBalance(music->Balance);
}

void TGameWindow::ShowTitle()
{
    const TVudSystem& system = FProject.DataBase->System();
    auto scene = std::make_unique<TTitleScene>(LoadGameMaterialImage("Title", Cp1252ToUtf8(system.TitleName), false));
    scene->SetTitleText(FTitle);
    scene->OnNewGame = [this] { post([this] { ShowMap(); }); };
    scene->OnQuit = [this] { post([this] { Close(); }); };
    setScene(std::move(scene));
    playMusic(&system.TitleMusic);
    ready("title screen");
}

void TGameWindow::ShowMap()
{
    auto scene = std::make_unique<TMapScene>(FProject, FArrivalFade);
    FArrivalFade = false;
    scene->World().PlaceHero({FProject.StartX, FProject.StartY}, FArrivalFacing);
    scene->OnTeleport = [this](int mapID, int x, int y) { post([=, this] { teleport(mapID, x, y); }); };
    const TCellPos hero = scene->World().Hero();
    const int events = scene->EventCount();
    const std::vector<TGameMaterialRef> missing = scene->MissingMaterials();
    setScene(std::move(scene));
    reportMissing(missing);
    playMusic(MapMusic(FProject.Tree, FProject.MapID));
    ready("map " + fourDigits(FProject.MapID) + " (" + std::to_string(FProject.Map.Width) + "x" +
          std::to_string(FProject.Map.Height) + "), hero at (" + std::to_string(hero.X) + "," +
          std::to_string(hero.Y) + "), " + std::to_string(events) + " events");
}

void TGameWindow::reportMissing(const std::vector<TGameMaterialRef>& missing)
{
    const std::vector<TGameMaterialRef> fresh = FReported.TakeNew(missing);
    if (fresh.empty())
        return;
    for (const TGameMaterialRef& m : fresh)
        std::fprintf(stderr, "%s\n", MissingMaterialLine(m).c_str());
    std::fflush(stderr);
    // One message: a later map's names join those not yet read.
    FUnread.insert(FUnread.end(), fresh.begin(), fresh.end());
    FMessageBox = MakeMessageBox(FTitle, MissingMaterialsMessage(FUnread), TMessageButtons::Ok,
                                 kMessageScale * TScene::FrameWidth, kMessageScale * TScene::FrameHeight,
                                 [this](TMessageResult) {
                                     // Not from inside the dialog's own call.
                                     post([this] {
                                         FMessageBox.reset();
                                         FUnread.clear();
                                     });
                                 });
}

void TGameWindow::teleport(int mapID, int x, int y)
{
    // A destination that cannot be entered leaves the party where it is.
    try {
        CheckGameMap(FProject, mapID, x, y);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TFPLAY: %s\n", e.what());
        if (TMapScene* scene = MapScene())
            scene->LightUp();
        return;
    }
    // The party arrives facing the way it went, the new map lighting up.
    FArrivalFade = true;
    FArrivalFacing = MapScene() ? MapScene()->World().Facing() : TDir::Down;
    // The old scene draws the project's map: it goes before the map changes.
    FScene.reset();
    try {
        LoadGameMap(FProject, mapID, x, y);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TFPLAY: %s\n", e.what());
        Close();
        return;
    }
    ShowMap();
}

void TGameWindow::ShowBattleTest()
{
    auto scene = std::make_unique<TBattleTestScene>(*FProject.DataBase, FArgs.TroopID, &ResolveGameMaterial);
    scene->OnQuit = [this] { post([this] { Close(); }); };
    setScene(std::move(scene));
    playMusic(&FProject.DataBase->System().BattleMusic);
    ready("battle test, troop " + fourDigits(FArgs.TroopID));
}
