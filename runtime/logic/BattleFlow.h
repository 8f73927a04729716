// A battle as the player meets it, a logic frame at a time: the command windows and their
// cursors, the message lines shown one after another, and the troop's battle event pages run by
// an interpreter of their own. The battle scene draws it; headless play presses its keys.
//
// Cursors start where a player expects them: "fight", then "attack" for each hero, then the
// first living enemy, so pressing only decision fights every turn with plain attacks.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Battle.h"
#include "Interpreter.h"

class TGameSession;
class TVudAnimationItem;
struct TFrameInput;

class TBattleRun {
public:
    enum class TPhase {
        Messages,     // lines being shown, pages being run, actions being taken
        PartyCommand, // fight, auto, escape
        HeroCommand,  // attack, skill, defend, item
        SkillList,
        ItemList,
        EnemyTarget,
        AllyTarget,
        Done,
    };
    static constexpr int LineFrames = 20; // how long one message line stays

    TBattleRun(TGameSession& session, const TBattleSetup& setup);
    ~TBattleRun();
    // The troop's battle pages run here.
    const TInterpreter& Events() const { return FEvents; }

    void Frame(const TFrameInput& in);
    bool Done() const { return FPhase == TPhase::Done; }

    TBattle& Fight() { return FBattle; }
    const TBattle& Fight() const { return FBattle; }
    TPhase Phase() const { return FPhase; }
    int Cursor() const { return FCursor; }
    int ActingHero() const { return FHero; }
    // Lines of Fight().Messages() shown so far (the last one is on screen).
    size_t Shown() const { return FShown; }
    // What the list windows hold now (skill or item IDs).
    const std::vector<int>& List() const { return FList; }
    const std::string& Backdrop() const { return FBackdrop; }
    void SetBackdrop(const std::string& name) { FBackdrop = name; }
    // The battle animation playing now (null for none) and its frame, counted from 0. Each
    // animation frame lasts AnimationTicks logic frames; the battle waits for it.
    static constexpr int AnimationTicks = 2;
    // Logic frames an animation plays (none for a missing record).
    static int AnimationLength(const TVudAnimationItem* record);
    // The sounds timed to start with a frame of an animation.
    static void PlayFrameSounds(TGameSession& session, const TVudAnimationItem& record, int frame);
    const TBattleAnimation* Animation() const;
    int AnimationFrame() const { return FAnimationTick / AnimationTicks; }

private:
    void refuse(); // the buzzer for a choice that cannot be taken
    bool pacing();
    bool animating();
    bool runPages();
    void nextTurn();
    void act();
    void beginCommands();
    void nextHero(int from);
    void previousHero();
    void choose(const TBattleAction& a);
    void partyCommand(const TFrameInput& in);
    void heroCommand(const TFrameInput& in);
    void listInput(const TFrameInput& in);
    void targetInput(const TFrameInput& in);
    void pickTarget(bool enemies, int scope);
    bool moveCursor(const TFrameInput& in, int count, bool sideways = false);

    TGameSession& FSession;
    TBattle FBattle;
    TInterpreter FEvents;
    TPhase FPhase = TPhase::Messages;
    bool FActing = false;    // the turn's actions are under way
    bool FCheckPages = true; // look for a due page before going on
    std::set<int> FPagesRun; // this turn
    size_t FShown = 0;
    int FHold = 0;
    int FCursor = 0, FHero = -1;
    std::vector<int> FList;
    TBattleAction FPending; // the hero's action while its target is chosen
    TPhase FBack = TPhase::HeroCommand;
    std::string FBackdrop;
    size_t FAnimation = 0; // index of the animation playing (or next) in Fight().Animations()
    int FAnimationTick = 0;
};
