#include "GameWindow.h"

#include "AudioCoordinator.h"
#include "Cp1252.h"
#include "GameMaterials.h"
#include "GameOverScene.h"
#include "GameProject.h"
#include "MapScene.h"
#include "PlainIni.h"
#include "TitleScreen.h"
#include "Widgets.h"

#include "DebugLink.h"
#include "GameSession.h"
#include "TestPlayControls.h"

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
    : FProject(project), FArgs(args), FTitle(PlainGameTitle(project.Folder)),
      FStartMap(project.MapID), FStartX(project.StartX), FStartY(project.StartY)
{
    if (FArgs.Mode == TPlayArgs::TMode::TestPlay)
        makeControls();
}

void TGameWindow::makeControls()
{
    FControls = std::make_unique<TTestPlayControls>();
    FControls->OnRestart = [this] { post([this] { restart(); }); };
    FControls->OnMute = [this](bool muted) {
        FMuted = muted;
        SetMusicVolume(muted ? 0 : FMusicVolume);
        if (muted)
            StopSoundEffects();
    };
    auto playing = [this](std::string& error) {
        const bool title = dynamic_cast<TTitleScreen*>(FScene.get()) != nullptr;
        if (FSession && (MapScene() || title) && FSaveSlots.Usable())
            return true;
        error = FSaveSlots.Usable() ? "no hay partida en juego" : "no hay dónde guardar";
        return false;
    };
    FControls->OnSaveState = [this, playing](std::string& error) {
        if (!playing(error))
            return false;
        if (FSession->AtTitle() || FSession->InBattle()) {
            error = "sólo en el mapa";
            return false;
        }
        return FSession->SaveToFile(QuickSaveFile(), error);
    };
    FControls->OnLoadState = [this, playing](std::string& error) {
        if (!playing(error))
            return false;
        // The game goes on from it at the next frame, as a load from the title does.
        if (!FSession->LoadFromFile(QuickSaveFile(), error)) {
            std::fprintf(stderr, "TFPLAY: %s\n", error.c_str());
            return false;
        }
        return true;
    };
}

std::filesystem::path TGameWindow::QuickSaveFile() const
{
    return FSaveSlots.Folder / "Quick.tfsave";
}

void TGameWindow::restart()
{
    // From the title when the game starts there, else a new game at the start position.
    if (FArgs.ShowTitle || !FSession) {
        ShowTitle();
        return;
    }
    // Scenes other than the map play no frame of the session: the title takes the new game.
    if (!MapScene())
        ShowTitle();
    FSession->RequestNewGame();
}

TGameWindow::~TGameWindow()
{
    FScene.reset();
    FSession.reset();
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
    if (FControls) {
        if (e.Kind == K::KeyDown && FControls->KeyDown(e.Key, e.Repeat)) {
            runPosted();
            return;
        }
        if (e.Kind == K::KeyUp)
            FControls->KeyUp(e.Key);
        if (e.Kind == K::FocusLost)
            FControls->FocusLost();
    }
    // The test-play tools beyond the map's own: full screen and back to the title.
    if (FArgs.Mode == TPlayArgs::TMode::TestPlay && e.Kind == K::KeyDown && !e.Repeat) {
        if (e.Key == TKey::F4) {
            if (OnToggleFullScreen)
                OnToggleFullScreen();
            return;
        }
        if (e.Key == TKey::F12) {
            post([this] { ShowTitle(); });
            runPosted();
            return;
        }
    }
    if (FScene) {
        switch (e.Kind) {
        case K::KeyDown:
            FScene->KeyDown(e.Key, e.Repeat);
            break;
        case K::KeyUp:
            FScene->KeyUp(e.Key);
            break;
        case K::MouseMove:
            if (e.X >= 0)
                FScene->MouseMove(e.X, e.Y);
            break;
        case K::MouseDown:
            if (e.X >= 0)
                FScene->MouseDown(e.X, e.Y);
            break;
        case K::FocusLost:
            FScene->FocusLost();
            break;
        default:
            break;
        }
    }
    runPosted();
}

void TGameWindow::Tick()
{
    if (FClosed)
        return;
    // The debugger is heard every tick, paused or not; paused, the frame stands still.
    const bool linkGoes = !FLink || FLink->BeforeFrame(false);
    const int frames = FControls ? FControls->Tick() : 1;
    playFrames(linkGoes ? frames : 0);
}

void TGameWindow::playFrames(int frames)
{
    for (int i = 0; i < frames && !FClosed; ++i) {
        if (FScene)
            FScene->Tick();
        if (FLink)
            FLink->AfterFrame();
        followSession();
        runPosted();
        if (FLink && FLink->Paused())
            break;
    }
}

void TGameWindow::followSession()
{
    if (FSession && FSession->AtTitle()) {
        if (FSession->QuitRequested())
            post([this] { Close(); });
        return;
    }
    // A new game begun or a save loaded on the title; a start map that cannot be read (said on
    // the error output) ends the game.
    if (FSession && dynamic_cast<TTitleScreen*>(FScene.get())) {
        post([this] {
            if (FSession->HasMap())
                ShowMap();
            else
                Close();
        });
        return;
    }
    TMapScene* scene = MapScene();
    if (!scene || !FSession)
        return;
    if (FBattleTest) {
        if (!FSession->InBattle())
            post([this] { Close(); });
        return;
    }
    if (FSession->GameOver()) {
        post([this] { ShowGameOver(); });
        return;
    }
    if (FSession->ToTitle()) {
        post([this] { ShowTitle(); });
        return;
    }
    if (FSession->Arrivals() != FArrivalsShown) {
        // A teleport: the party arrives facing the way it went, the new map lighting up.
        FArrivalFade = true;
        post([this] { ShowMap(); });
    }
}

const TCanvas& TGameWindow::Frame()
{
    if (!FScene || FClosed)
        return FBlack;
    const bool linkPaused = FLink && FLink->Paused();
    if (!FMessageBox && FControls && FControls->Shows(linkPaused)) {
        FNoticed = FScene->Frame();
        FControls->Draw(FNoticed, linkPaused);
        return FNoticed;
    }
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
    const std::string file =
        none ? std::string() : ResolveGameMaterial("Music", Cp1252ToUtf8(music->Name));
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
    FMusicVolume = music->Volume;
    SetMusicVolume(FMuted ? 0 : music->Volume);
    SetMusicTempo(music->Tempo);
    SetMusicBalance(music->Balance);
}

void TGameWindow::ShowTitle()
{
    if (!FSession)
        makeSession();
    // The map scene goes first: it draws the session's map, which the title leaves behind.
    setScene(nullptr);
    FSession->GoToTitle();
    const TVudSystem& system = FProject.DataBase->System();
    setScene(std::make_unique<TTitleScreen>(
        *FSession, LoadGameMaterialImage("Title", Cp1252ToUtf8(system.TitleName), false), FTitle));
    ready("title screen");
}

void TGameWindow::ShowGameOver()
{
    const TVudSystem& system = FProject.DataBase->System();
    auto scene = std::make_unique<TGameOverScene>(
        LoadGameMaterialImage("GameOver", Cp1252ToUtf8(system.GameOverName), false));
    scene->OnDone = [this] { post([this] { ShowTitle(); }); };
    setScene(std::move(scene));
    // The game-over tune as scripts may have changed it.
    TVudMusic music = system.GameOverMusic;
    if (FSession) {
        const TGameMusic& m = FSession->State().System().Music[TSystemSettings::muGameOver];
        music.Name = m.Name;
        music.FadeIn = m.FadeIn;
        music.Volume = m.Volume;
        music.Tempo = m.Tempo;
        music.Balance = m.Balance;
    }
    playMusic(&music);
    ready("game over");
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
                                 kMessageScale * TScene::FrameWidth,
                                 kMessageScale * TScene::FrameHeight, [this](TMessageResult) {
                                     // Not from inside the dialog's own call.
                                     post([this] {
                                         FMessageBox.reset();
                                         FUnread.clear();
                                     });
                                 });
}

void TGameWindow::makeSession()
{
    // Every map the party enters is read when it gets there; the project follows along, so its
    // map is the one being played.
    auto loader = [this](int id, int x, int y, std::string& error) -> std::shared_ptr<TVudMap> {
        try {
            if (id != FProject.MapID)
                LoadGameMap(FProject, id, x, y);
            return GameMapCopy(FProject, id, x, y);
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    };
    FSession = std::make_unique<TGameSession>(*FProject.DataBase, loader, FSeed);
    FSession->SetMapTree(&FProject.Tree);
    FSession->SetSaveSlots(FSaveSlots);
    FSession->SetNewGamePlace(FStartMap, FStartX, FStartY);
    FSession->OnMusic = [this](const std::string& name, int fadeIn, int volume, int tempo,
                               int balance) {
        TVudMusic music;
        music.Name = name;
        music.FadeIn = fadeIn;
        music.Volume = volume;
        music.Tempo = tempo;
        music.Balance = balance;
        playMusic(&music);
    };
    FSession->OnFadeMusic = [this](int ms) {
        FadeOutMusic(ms);
        FMusicFile.clear();
    };
    FSession->OnSound = [this](const std::string& name, int volume, int tempo, int balance) {
        if (FMuted)
            return;
        const std::string file = ResolveGameMaterial("Sound", Cp1252ToUtf8(name));
        if (!file.empty())
            PlaySoundEffect(file, volume, tempo, balance);
    };
}

void TGameWindow::ShowMap()
{
    if (!FSession) {
        makeSession();
        if (!FSession->Start(FProject.MapID, FProject.StartX, FProject.StartY)) {
            std::fprintf(stderr, "TFPLAY: %s\n", FSession->Error().c_str());
            FSession.reset();
            Close();
            return;
        }
    }
    if (!FSession->HasMap()) {
        std::fprintf(stderr, "TFPLAY: %s\n", FSession->Error().c_str());
        Close();
        return;
    }
    FArrivalsShown = FSession->Arrivals();
    auto scene = std::make_unique<TMapScene>(FProject, *FSession, FArrivalFade);
    scene->SetTestPlay(FArgs.Mode == TPlayArgs::TMode::TestPlay);
    FArrivalFade = false;
    const TCellPos hero = scene->World().Hero();
    const int events = scene->EventCount();
    const std::vector<TGameMaterialRef> missing = scene->MissingMaterials();
    const TVudMap& map = FSession->Map();
    setScene(std::move(scene));
    reportMissing(missing);
    // A loaded game plays the music it was saved with.
    if (FSession->Restores() == FRestoresShown)
        playMusic(MapMusic(FProject.Tree, FProject.MapID));
    FRestoresShown = FSession->Restores();
    ready("map " + fourDigits(FProject.MapID) + " (" + std::to_string(map.Width) + "x" +
          std::to_string(map.Height) + "), hero at (" + std::to_string(hero.X) + "," +
          std::to_string(hero.Y) + "), " + std::to_string(events) + " events");
}

void TGameWindow::ShowBattleTest()
{
    // The test is fought on a field of its own: an empty map the party never sees, the test
    // party, the test backdrop; when the battle ends the editor comes back.
    auto field = std::make_shared<TVudMap>();
    field->SetWidth(20);
    field->SetHeight(15);
    FSession = std::make_unique<TGameSession>(
        *FProject.DataBase, [field](int, int, int, std::string&) { return field; }, FSeed);
    FSession->Start(FProject.MapID, 0, 0);
    FSession->UseBattleTestParty();
    TBattleSetup setup;
    setup.TroopID = FArgs.TroopID;
    setup.Backdrop = FProject.DataBase->System().BattleTestBackdrop;
    setup.DefeatBranch = true; // a lost test ends the test, not the game
    setup.FromBlack = true;
    FSession->StartBattle(setup);
    FBattleTest = true;
    setScene(std::make_unique<TMapScene>(FProject, *FSession));
    playMusic(&FProject.DataBase->System().BattleMusic);
    ready("battle test, troop " + fourDigits(FArgs.TroopID));
}
