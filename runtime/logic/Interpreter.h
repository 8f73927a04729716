// One event interpreter: runs a script line by line, a frame at a time. The game has one main
// interpreter (what it runs blocks the player) and one per parallel process. Commands read their
// parameters by the layouts of the command catalogue; a missing parameter reads as 0.
#pragma once
#include "ScriptDebug.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LD_Event.h"

class TGameMenu;
class TGameSession;
class TGameState;

class TInterpreter {
public:
    static constexpr int CallDepthLimit = 100;
    static constexpr int CommandsPerFrameLimit = 100000;

    TInterpreter(TGameSession& session, bool main) : FSession(session), FMain(main) {}
    ~TInterpreter();
    TInterpreter(const TInterpreter&) = delete;
    TInterpreter& operator=(const TInterpreter&) = delete;

    // Where a script comes from, for error messages and for "this event".
    struct TOrigin {
        int EventID = 0; // map event, 0 for a common event
        int PageID = 0;
        int CommonID = 0; // common event, 0 for a map event
    };

    // Starts a script from its first line; `keep` holds what owns the lines (the map).
    void Start(const TVudEventScriptList& script, std::shared_ptr<const void> keep, TOrigin origin,
               bool byDecisionKey = false);
    bool Running() const { return !FStack.empty(); }
    // Runs until a command waits, the script ends or the guard trips.
    void Update();
    void Clear();
    bool IsMain() const { return FMain; }
    // Where a script stands, frame by frame from the one first started, for a saved game.
    struct TPlace {
        TOrigin Origin;
        int Pc = 0; // the next line
    };
    // Empty unless the script waits for a menu (a save called by the script).
    std::vector<TPlace> MenuWaitPlaces() const;
    bool ByDecisionKey() const { return FByDecisionKey; }
    // Goes on from where a saved game's script stood; false, running nothing, when one of its
    // scripts is not in the game any more.
    bool Resume(const std::vector<TPlace>& places, bool byDecisionKey);
    // The map event that started the script (0: a common event or nothing).
    int EventID() const { return FStack.empty() ? 0 : FStack.front().Origin.EventID; }
    // The line running now (the one waited on) or about to run; nothing when not running.
    std::optional<TScriptPlace> Place() const; // InterpDebug.cpp
    // The line being run now (while a command runs).
    std::optional<TScriptPlace> RunningPlace() const;
    // How many scripts deep it runs (calls add one).
    int Depth() const { return int(FStack.size()); }

private:
    struct TFrame {
        const TVudEventScriptList* Script = nullptr;
        std::shared_ptr<const void> Keep;
        TOrigin Origin;
        int Pc = 0;
    };
    enum class TWait { None, Window, Frames, Routes, Key, Teleport, Battle, Menu };

    TFrame& top() { return FStack.back(); }
    // Where a frame's next line lies, for breakpoints and watches.
    TScriptPlace placeOf(const TFrame& f) const; // InterpDebug.cpp
    const TVudEventScriptLine& line(int i) const;
    int count() const;
    bool waiting();
    // Executes the line at the program counter; false when the interpreter must yield.
    bool execute(const TVudEventScriptLine& line);
    void error(const std::string& what);
    void skip(int code, bool unsupported);
    int thisEvent() const;

    // Block structure.
    int findBlockEnd(int from, int endCode) const;
    void jumpAfter(int index) { top().Pc = index + 1; }
    void jumpToBranch(int header, int branchCode, int branch, int endCode);

    // Command families, each in its own file.
    bool messageCommand(const TVudEventScriptLine& l); // InterpMessages.cpp
    void afterWindow();
    bool dataCommand(const TVudEventScriptLine& l); // InterpData.cpp
    int64_t operand(const TVudEventScriptLine& l, int mode, int value) const;
    int64_t variableOperand(const TVudEventScriptLine& l);
    bool heroCommand(const TVudEventScriptLine& l); // InterpHeroes.cpp
    std::vector<int> targetHeroes(const TVudEventScriptLine& l) const;
    bool mapCommand(const TVudEventScriptLine& l);    // InterpMap.cpp
    bool screenCommand(const TVudEventScriptLine& l); // InterpScreen.cpp
    bool systemCommand(const TVudEventScriptLine& l); // InterpSystem.cpp
    bool flowCommand(const TVudEventScriptLine& l);   // InterpFlow.cpp
    bool condition(const TVudEventScriptLine& l) const;
    bool callEvent(const TVudEventScriptLine& l);
    bool battleCommand(const TVudEventScriptLine& l); // InterpBattle.cpp
    bool startBattle(const TVudEventScriptLine& l);
    void afterBattle();
    void jumpToLabel(int header, int labelCode, int endCode);
    // Opens a menu over the map and waits for it to close; then afterMenu() follows the
    // branch of the command that opened it by the menu's result.
    bool waitForMenu(std::unique_ptr<TGameMenu> menu);
    bool menuCommand(const TVudEventScriptLine& l); // InterpMenus.cpp
    void afterMenu();
    void jumpToMenuBranch(int header, int firstLabel, int branch, int endCode);

    TGameSession& FSession;
    bool FMain;
    std::vector<TFrame> FStack;
    TWait FWait = TWait::None;
    int FWaitFrames = 0;
    int FWindowLine = -1; // choices or number input awaiting the window's answer
    int FKeyVariable = 0; // key input waiting for a key
    std::vector<int> FKeyAccepted;
    bool FByDecisionKey = false;
    int FCommands = 0;    // executed this frame
    int FBattleLine = -1; // the battle command waiting for its battle to end
    int FMenuLine = -1;   // the command waiting for its menu to close
};
