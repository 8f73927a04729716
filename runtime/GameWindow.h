// The game: one scene at a time (title, map or battle test), 320 x 240, shown by main's window
// twice as large or filling the screen. Esc or closing the window ends the game. Everything a
// scene asks for (a new game, a teleport, quitting) happens after the scene's own call returns.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "MissingMaterials.h"
#include "PlayArgs.h"
#include "SaveSlots.h"
#include "Scene.h"

struct TGameProject;
class TVudMusic;
class TMapScene;
class TDialog;
class TGameSession;
class TDebugLink;
class TTestPlayControls;

class TGameWindow {
public:
    // The project must outlive the window; a teleport changes its map.
    TGameWindow(TGameProject& project, const TPlayArgs& args);
    ~TGameWindow();
    TGameWindow(const TGameWindow&) = delete;
    TGameWindow& operator=(const TGameWindow&) = delete;

    // Shows the first scene the command line asks for.
    void Start();
    // The title over the game's session: new game, load game, end game.
    void ShowTitle();
    void ShowMap();
    void ShowBattleTest();
    // The game-over screen, then the title.
    void ShowGameOver();

    TScene* Scene() const { return FScene.get(); }
    TMapScene* MapScene() const;
    // The game's title (UTF-8), for the window's caption.
    const std::string& Title() const { return FTitle; }
    bool Closed() const { return FClosed; }
    // The message shown over the game, null when none.
    const TDialog* MessageBox() const { return FMessageBox.get(); }
    void Close();

    // Input and time from main's window; each runs what the scene asked for afterwards.
    void Handle(const TInputEvent& event);
    void Tick();
    // The current frame (black once closed).
    const TCanvas& Frame();

    // One line describing the scene just shown (see the summary lines in main.cpp).
    std::function<void(const std::string& summary)> OnSceneReady;
    // F4 in test play: the program's window goes to full screen and back.
    std::function<void()> OnToggleFullScreen;
    // The seed of the game's random numbers (the clock unless the command line gives one).
    void SetSeed(uint32_t seed) { FSeed = seed; }
    // Where the game's saves live (none: nothing can be saved).
    void SetSaveSlots(TSaveSlots slots) { FSaveSlots = std::move(slots); }
    TGameSession* Session() const { return FSession.get(); }
    // Test play's debugging link over the session (the caller keeps it): read every tick, and
    // while it holds the game paused the frame stands still.
    void SetDebugLink(TDebugLink* link) { FLink = link; }
    // The test-play keys (null unless TestPlay).
    TTestPlayControls* Controls() const { return FControls.get(); }
    // Test play's quick slot, beside the test play's saves.
    std::filesystem::path QuickSaveFile() const;

private:
    void setScene(std::unique_ptr<TScene> scene);
    void post(std::function<void()> action);
    void runPosted();
    // The game's session, made once: the title, a new game and a loaded one all play in it.
    void makeSession();
    // After each frame: a teleport shows the new map, game over and the title their screens, a
    // game begun or loaded on the title its map, "end game" closes.
    void followSession();
    void playMusic(const TVudMusic* music);
    void makeControls();
    void restart();
    void playFrames(int frames);
    std::string projectLabel() const;
    void ready(const std::string& summary);
    // Names on stderr and in one message over the game what a new map cannot find (once each).
    void reportMissing(const std::vector<TGameMaterialRef>& missing);

    TGameProject& FProject;
    TPlayArgs FArgs;
    std::string FTitle;
    std::unique_ptr<TScene> FScene;
    std::vector<std::function<void()>> FPosted;
    std::string FMusicFile; // what plays now, empty for silence
    std::unique_ptr<TGameSession> FSession;
    uint32_t FSeed = 1;
    TSaveSlots FSaveSlots;
    int FStartMap = 0, FStartX = 0, FStartY = 0; // where a new game starts
    int FRestoresShown = 0;
    int FArrivalsShown = 0;
    bool FBattleTest = false; // the window closes when the battle ends
    bool FArrivalFade = false;
    bool FClosed = false;
    std::unique_ptr<TDialog> FMessageBox;
    std::vector<TGameMaterialRef> FUnread; // what the message on screen names
    TMissingMaterialLog FReported;
    TCanvas FOverlay;
    TDebugLink* FLink = nullptr;
    std::unique_ptr<TTestPlayControls> FControls;
    bool FMuted = false;
    int FMusicVolume = 100;
    TCanvas FNoticed; // the frame with the test-play notice over it
    TCanvas FBlack{TScene::FrameWidth, TScene::FrameHeight};
};
