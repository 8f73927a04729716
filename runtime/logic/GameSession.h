// A game being played on its maps, without any drawing: the state, the current map's world with
// its events' pages, the triggers, the main interpreter and the parallel ones, the message window
// and the screen effects the scripts ask for. The map scene draws it; headless play drives it
// from an input file. One Frame() is one logic frame (60 a second).
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Battle.h"
#include "GameMenu.h"
#include "GameState.h"
#include "GameWorld.h"
#include "Interpreter.h"
#include "ScriptDebug.h"
#include "SaveSlots.h"

class TVudDataBase;
class TVudMap;
class TVudChipSetItem;
class TVudCommonEventItem;
class TVudMapTree;
class TBattleRun;
struct TSaveGame;

enum class TGameKey { Up, Down, Left, Right, Decision, Cancel, Shift, Count };

struct TFrameInput {
    std::array<bool, size_t(TGameKey::Count)> Pressed{}; // went down this frame
    std::array<bool, size_t(TGameKey::Count)> Held{};
    bool Through = false; // test play: walk through walls
    bool pressed(TGameKey k) const { return Pressed[size_t(k)]; }
    bool held(TGameKey k) const { return Held[size_t(k)]; }
};

// The message window: lines, then choices or a number to enter below them.
struct TMessageWindow {
    bool Open = false;
    std::vector<std::string> Lines; // Windows-1252
    std::vector<std::string> Choices;
    int Cursor = 0;
    int CancelType = 0; // 0 none, 1-4 as that choice, 5 its own branch
    int Digits = 0;     // a number to enter when above 0
    int Number = 0;
    int Result = -1; // choice taken (4 the cancel branch) once closed
};

struct TMessageLook {
    std::string Face; // empty: no face
    int FaceIndex = 0;
    bool FaceRight = false, FaceMirrored = false;
    int Window = 0;          // 0 normal, 1 transparent
    int Position = 2;        // 0 top, 1 middle, 2 bottom
    bool EventsMove = false; // events walk on while a message shows
};

// A value that moves to a target over some frames.
struct TFade {
    double Now = 0, Target = 0;
    void Set(double target, int frames, int& left)
    {
        Target = target;
        if (frames <= 0)
            Now = target;
        left = frames;
    }
};

// The screen going to black (erasing) or coming back (showing) between the map and a battle, in
// one of the system record's styles.
struct TScreenTransition {
    bool Erasing = false;
    int Style = 0; // index into the erase or show list
    int Left = 0, Total = 0;
    bool Black = false; // erased and not yet shown again
    bool Active() const { return Left > 0; }
    // How much of the picture is gone: 0 all shown .. 1 all black.
    double Covered() const
    {
        if (Left <= 0 || Total <= 0)
            return Black ? 1.0 : 0.0;
        const double done = double(Total - Left) / Total;
        return Erasing ? done : 1.0 - done;
    }
};

struct TPicture {
    bool Shown = false;
    std::string Name;
    double X = 0, Y = 0, Zoom = 100, Transparency = 0;
    double TargetX = 0, TargetY = 0, TargetZoom = 100, TargetTransparency = 0;
    int FramesLeft = 0;
    bool ScrollsWithMap = false, TransparentColour = true;
    int Red = 100, Green = 100, Blue = 100, Chroma = 100;
    int Effect = 0, EffectStrength = 0;
};

struct TScreenState {
    bool Hidden = false;                            // erased by a script
    std::array<double, 4> Tone{100, 100, 100, 100}; // red, green, blue, saturation in %
    std::array<double, 4> ToneFrom{100, 100, 100, 100}, ToneTo{100, 100, 100, 100};
    int ToneFrames = 0, ToneLeft = 0;
    std::array<int, 3> FlashColour{};
    double FlashStrength = 0; // 0..31
    int FlashFrames = 0, FlashLeft = 0;
    int ShakeStrength = 0, ShakeSpeed = 0, ShakeLeft = 0;
    int ShakeOffset = 0;    // pixels now
    int PanX = 0, PanY = 0; // pixels
    int PanTargetX = 0, PanTargetY = 0, PanSpeed = 0;
    bool PanLocked = false;
    int Weather = 0, WeatherStrength = 0;
    std::array<TPicture, 50> Pictures;
    // A battle animation playing on the map, over a character (an event ID, or 10001 for the
    // hero) or over the whole screen; its frame now.
    int Animation = 0, AnimationLeft = 0, AnimationTotal = 0, AnimationFrame = 0;
    int AnimationTarget = 0;
    bool AnimationWhole = false;
    bool AnimationShown = false; // a frame to show now (the last one with none left after it)
    bool HeroTransparent = false;
    bool TimerShown = false; // the timer's minutes and seconds in a corner
};

// One battle fought, for automated play.
struct TBattleRecord {
    int Troop = 0;
    TBattleResult Result = TBattleResult::None;
    int Turns = 0;
};

class TGameSession {
public:
    // Map `id` of the project with the party entering at (x, y); null with the reason otherwise.
    using TMapLoader =
        std::function<std::shared_ptr<TVudMap>(int id, int x, int y, std::string& error)>;

    // The database must outlive the session.
    TGameSession(const TVudDataBase& db, TMapLoader loader, uint32_t seed);
    ~TGameSession();

    // Enters a map with the party at (x, y); false with `Error()` set when it cannot be read.
    bool Start(int mapID, int x, int y, TDir facing = TDir::Down);
    // One logic frame with this frame's keys.
    void Frame(const TFrameInput& input);

    TGameState& State() { return FState; }
    const TGameState& State() const { return FState; }
    const TVudDataBase& DataBase() const { return FDb; }
    // False before the first map is entered (a game started at the title).
    bool HasMap() const { return FWorld != nullptr; }
    TGameWorld& World() { return *FWorld; }
    const TGameWorld& World() const { return *FWorld; }
    const TVudMap& Map() const { return *FMap; }
    std::shared_ptr<const TVudMap> MapHandle() const { return FMap; }
    int MapID() const { return FMapID; }
    const TVudChipSetItem* ChipSet() const { return FChipSet; }
    // Bumped whenever the map changes (teleport, tile set, tile swap): the scene redraws it.
    int MapGeneration() const { return FMapGeneration; }
    long Frames() const { return FFrames; }
    // Counts the maps entered (the start and every teleport to another map).
    int Arrivals() const { return FArrivals; }

    const TMessageWindow& Window() const { return FWindow; }
    const TMessageLook& Look() const { return FLook; }
    TScreenState& Screen() { return FScreen; }
    const TScreenState& Screen() const { return FScreen; }
    // Whether the player walks: no script of the main interpreter, no window, no teleport.
    bool PlayerFree() const;
    // The event turned to the hero while it speaks, 0 for none.
    int TalkingTo() const;

    // What was shown (UTF-8, a window's lines joined by "\n") and chosen, for automated play.
    const std::vector<std::string>& ShownMessages() const { return FShownMessages; }
    const std::vector<int>& ChosenChoices() const { return FChosen; }
    const std::map<int, int>& Skipped() const { return FSkipped; }

    // The game ends: game over, back to the title, a script error.
    bool GameOver() const { return FGameOver; }
    bool ToTitle() const { return FToTitle; }
    const std::string& Error() const { return FError; }
    // Music and sounds the scripts ask for; the scene plays them, headless play ignores them.
    std::function<void(const std::string& name, int fadeIn, int volume, int tempo, int balance)>
        OnMusic;
    std::function<void(const std::string& name, int volume, int tempo, int balance)> OnSound;
    std::function<void(int ms)> OnFadeMusic;
    // An error is written here (stderr by default).
    std::function<void(const std::string& line)> OnLog;
    // A script error stops only that script, unless this is set (headless play ends the run).
    bool StopOnError = false;

    // Runs a script in the main interpreter as if an event on this map had started it (0: none);
    // the script must outlive its run.
    void StartScript(const TVudEventScriptList& script, int eventID = 0);
    bool MainRunning() const { return FMain.Running(); }

    // The map tree gives each map its random encounters and battle background; without one
    // (tests) there are none.
    void SetMapTree(const TVudMapTree* tree);
    const TVudMapTree* MapTree() const { return FTree; }
    // The editor's battle test: the party becomes the system record's test party, at its levels
    // and in its equipment, fully recovered.
    void UseBattleTestParty();
    // A battle in place of the map until it ends; the battle scene draws Battle().
    void StartBattle(const TBattleSetup& setup);
    bool InBattle() const { return FBattle != nullptr; }
    // The battle is on screen (the map stays there while the battle start erases it).
    bool BattleShown() const { return FBattle && FBattleShown; }
    // The transition under way (or the black it left); nothing else moves while one plays.
    const TScreenTransition& Transition() const { return FTransition; }
    TBattleRun* Battle() { return FBattle.get(); }
    const TBattleRun* Battle() const { return FBattle.get(); }
    // The result of the battle that ended last, once (None after it was taken).
    TBattleResult TakeBattleResult() { return std::exchange(FBattleResult, TBattleResult::None); }
    const std::vector<TBattleRecord>& Battles() const { return FBattles; }
    // Every battle message line shown, UTF-8, in order.
    const std::vector<std::string>& BattleMessages() const { return FBattleMessages; }
    // The battle background of the map where the party stands (its own, its parent's, or the
    // terrain's under the party), Windows-1252.
    std::string BattleBackdrop() const;

    // The boat, the ship and the airship. The one ridden moves with the hero.
    const TVehicleState& Vehicles() const { return FState.Vehicles(); }
    int Boarded() const { return FState.Vehicles().Boarded; }
    // The vehicle waiting on a cell of this map, kVehicleNone when none.
    int VehicleAt(TCellPos cell) const;
    // Boards the vehicle in front of the hero (the airship: the one under him), or leaves the
    // one ridden where its rules allow; false when nothing happened.
    bool BoardOrLeave();
    // Moves a waiting vehicle (the one ridden stays with the party).
    void PlaceVehicle(int kind, int mapID, int x, int y);
    void SetVehicleLook(int kind, const std::string& charSet, int index);

    // Test play's breakpoints and watches (null: none, as in every player's game); the caller
    // keeps it. Set it again after changing its watches.
    void SetDebug(TScriptDebug* debug);
    TScriptDebug* Debug() const { return FDebug; }
    // The scripts running now, for the debugger: NAME is "main", "parallel:MAP:EVENT",
    // "common:ID" (a parallel common event) or "battle".
    struct TRunningScript {
        std::string Name;
        TScriptPlace Place;
    };
    std::vector<TRunningScript> RunningScripts() const; // InterpDebug.cpp

    // Menus over the map, the newest on top; a menu may open another over itself.
    void OpenMenu(std::unique_ptr<TGameMenu> menu);
    bool MenuOpen() const { return !FMenus.empty(); }
    TGameMenu* TopMenu() { return FMenus.empty() ? nullptr : FMenus.back().get(); }
    const TGameMenu* TopMenu() const { return FMenus.empty() ? nullptr : FMenus.back().get(); }
    // The result of the menu that closed last, once (-1 after it was taken).
    int TakeMenuResult() { return std::exchange(FMenuResult, -1); }

    // Saving, loading and the title. Saves go to the slots' folder (none: saving is refused).
    void SetSaveSlots(TSaveSlots slots) { FSaveSlots = std::move(slots); }
    const TSaveSlots& SaveSlots() const { return FSaveSlots; }
    // Logic frames played in this game, over every sitting (not at the title).
    int64_t PlayTime() const { return FPlayTime; }
    TSaveGame Snapshot() const;
    // Writes slot 1..15; false with the reason (naming the file).
    bool SaveToSlot(int slot, std::string& error);
    // Reads slot 1..15; the game goes on from it once this frame is over. False with the reason
    // (naming the file) when it cannot be read or its map entered; the game then stays as it is.
    bool LoadFromSlot(int slot, std::string& error);
    // The same with any file (test play's quick slot).
    bool SaveToFile(const std::filesystem::path& file, std::string& error);
    bool LoadFromFile(const std::filesystem::path& file, std::string& error);
    // Puts the game where a save left it, at once; false with the reason, changing nothing.
    bool Restore(const TSaveGame& save, std::string& error);
    // Counts the saves restored.
    int Restores() const { return FRestores; }
    // Where a new game starts (the start of Start() unless set).
    void SetNewGamePlace(int mapID, int x, int y) { FNewGamePlace = {mapID, x, y}; }
    // The title: everything of the game stops, the title menu opens with the title music.
    void GoToTitle();
    bool AtTitle() const { return FAtTitle; }
    // A new game from the start place, once this frame is over.
    void RequestNewGame() { FNewGameRequested = true; }
    // "End game" on the title.
    void RequestQuit() { FQuit = true; }
    bool QuitRequested() const { return FQuit; }

    // ---- for the interpreter ----
    void OpenWindow(TMessageWindow window);
    bool WindowOpen() const { return FWindow.Open; }
    int TakeWindowResult();
    TMessageLook& MessageLook() { return FLook; }
    void RequestTeleport(int mapID, int x, int y, int facing = -1);
    bool TeleportPending() const { return FTeleport.Pending; }
    // The erase and show screen commands: a transition of the erase or show list, or -1 for
    // the system's teleport ones.
    void EraseScreen(int style);
    void ShowScreen(int style);
    void EraseEvent(int eventID);
    void SetGameOver() { FGameOver = true; }
    void SetToTitle() { FToTitle = true; }
    void ScriptError(const std::string& where, const std::string& what);
    void Log(const std::string& line);
    void CountSkipped(int code, bool unsupported);
    const TVudCommonEventItem* CommonEvent(int id) const;
    // The key of this frame as a key-input code (1 down, 2 left, 3 right, 4 up, 5 decision,
    // 6 cancel, 7 shift; 0 none) among `accepted`: pressed this frame, or held unless
    // `pressedOnly`.
    int KeyCode(const std::vector<int>& accepted, bool pressedOnly) const;
    // A map event's value for variables: 0 map, 1 x, 2 y, 3 facing, 4 and 5 its cell's top-left
    // pixel on the screen.
    int EventValue(int eventID, int what) const;
    void SetChipSet(int id);
    void ReplaceTile(int layer, int from, int to);
    void SetPanorama(const std::string& name, const std::vector<int32_t>& scroll);
    void SetEncounterRate(int steps)
    {
        FEncounterRate = steps;
        FEncounterThreshold = -1;
    }
    void PlayMusic(const std::string& name, int fadeIn, int volume, int tempo, int balance);
    struct TMusic {
        std::string Name;
        int FadeIn = 0, Volume = 100, Tempo = 100, Balance = 50;
    };
    // What plays now (an inn puts it back after the night).
    const TMusic& Music() const { return FMusic; }
    void MemorizeMusic() { FMemorizedMusic = FMusic; }
    void PlayMemorizedMusic();
    void PlaySound(const std::string& name, int volume, int tempo, int balance);
    // Movies are not shown: each one is named once in the log.
    void NoteMovie(const std::string& name);
    void FadeMusic(int ms);
    std::shared_ptr<const TVudMap> MapKeep() const { return FMap; }

private:
    struct TParallel {
        std::unique_ptr<TInterpreter> Run;
        int EventID = 0, CommonID = 0;
        const void* Page = nullptr;
    };

    bool enterMap(int mapID, int x, int y, TDir facing);
    bool newGame();
    // Whether a save's map can be read and its place lies on it.
    bool canEnter(const TSaveGame& save, std::string& error) const;
    // Ends whatever runs: scripts, menus, a battle, the window, a teleport.
    void stopEverything();
    void applyPending();
    void refreshPages();
    void playerInput(const TFrameInput& in);
    void windowInput(const TFrameInput& in);
    void startEvent(int eventID, bool byDecisionKey);
    void runParallels();
    void runMain();
    void doTeleport();
    // A teleport erases the screen, moves the party and shows it again, each the system's way.
    void beginTeleport();
    void tickScreen();
    void battleFrame(const TFrameInput& in);
    void menuFrame(const TFrameInput& in);
    void endBattle();
    enum class TAfterTransition { Nothing, ShowBattle, LeaveBattle, Teleport, HideScreen };
    void beginTransition(bool erasing, int style, TAfterTransition then);
    void transitionDone();
    void encounterStep();
    void placeVehicles();
    bool vehicleMayEnter(int kind, TCellPos cell) const;
    void applyVehicleRule();
    void followParty();
    bool boardVehicle();
    bool leaveVehicle();
    std::vector<int> encounterTroops(int terrain) const;

    const TVudDataBase& FDb;
    TMapLoader FLoader;
    TGameState FState;
    std::shared_ptr<TVudMap> FMap;
    std::unique_ptr<TGameWorld> FWorld;
    const TVudChipSetItem* FChipSet = nullptr;
    int FMapID = 0;
    int FMapGeneration = 0;
    int FArrivals = 0;
    uint64_t FPagesGeneration = ~uint64_t(0);
    std::set<int> FErased;
    std::set<std::string> FMoviesNamed;
    TScriptDebug* FDebug = nullptr;
    TInterpreter FMain;
    std::vector<TParallel> FParallels;
    TMessageWindow FWindow;
    TMessageLook FLook;
    TScreenState FScreen;
    struct {
        bool Pending = false;
        int MapID = 0, X = 0, Y = 0, Facing = -1;
    } FTeleport;
    TFrameInput FInput;
    long FFrames = 0;
    int FTalkingTo = 0;
    int FEncounterRate = 0;
    int64_t FEncounterProgress = 0, FEncounterThreshold = -1; // -1: not drawn yet
    const TVudMapTree* FTree = nullptr;
    std::unique_ptr<TBattleRun> FBattle;
    TBattleResult FBattleResult = TBattleResult::None;
    std::vector<TBattleRecord> FBattles;
    std::vector<std::string> FBattleMessages;
    TMusic FMusicBeforeBattle, FMusicBeforeVehicle;
    bool FVictoryPlayed = false;
    bool FBattleShown = false;
    TScreenTransition FTransition;
    std::vector<std::unique_ptr<TGameMenu>> FMenus;
    int FMenuResult = -1;
    TAfterTransition FAfterTransition = TAfterTransition::Nothing;
    TMusic FMusic, FMemorizedMusic;
    std::vector<std::string> FShownMessages;
    std::vector<int> FChosen;
    std::map<int, int> FSkipped;
    bool FGameOver = false, FToTitle = false;
    std::string FError;
    TSaveSlots FSaveSlots;
    int64_t FPlayTime = 0;
    struct {
        int MapID = 0, X = 0, Y = 0;
    } FNewGamePlace;
    bool FAtTitle = false, FNewGameRequested = false, FQuit = false;
    int FRestores = 0;
    std::unique_ptr<TSaveGame> FPendingLoad;
};
