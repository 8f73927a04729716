// One battle as plain rules: the party against a troop, turn by turn, without drawing or input.
// The battle flow (BattleFlow.h) feeds it the heroes' commands and paces its messages; tests and
// the soak drive it directly. Heroes are the game state's own (their HP, MP and conditions change
// in place); enemies live here. Every draw comes from the game state's generator.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BattleRules.h"

class TGameState;
class TVudDataBase;
class TVudMonsterItem;
class TVudMonsterActItem;
class TVudSkillItem;
class TVudItemItem;
struct TGameHero;

struct TBattleSetup {
    int TroopID = 0;
    std::string Backdrop; // Windows-1252; empty: none
    int EscapeMode = 1;   // 0 impossible, 1 possible, 2 possible with its own branch
    bool DefeatBranch = false;
    bool FirstStrike = false;
    bool FromBlack = false; // no map to erase first (the battle test): the battle just shows
};

enum class TBattleResult { None, Victory, Defeat, Escape, Aborted };
const char* BattleResultName(TBattleResult r);

inline constexpr int kBattleTurnLimit = 1000;
enum TBattleParam { bpAttack, bpDefence, bpSpirit, bpAgility, BattleParamCount };

// Where a battler stands: a side and a place on it (party position, troop member index).
struct TBattlerRef {
    bool Hero = false;
    int Index = 0;
    bool operator==(const TBattlerRef&) const = default;
};

struct TBattleAction {
    enum TKind {
        None,
        Attack,
        DoubleAttack,
        Skill,
        Item,
        Defend,
        Observe,
        Charge,
        SelfDestruct,
        Flee,
        Transform,
    };
    TKind Kind = None;
    int SkillID = 0, ItemID = 0, TransformID = 0;
    bool TargetHeroes = false; // the side of the target
    int Target = -1;           // place on that side; -1 the whole side
    int SwitchOn = 0, SwitchOff = 0;
};

// A battle animation an action or event plays: on enemies (troop member indices) or on the party
// (party positions); an empty list for the whole side.
struct TBattleAnimation {
    int ID = 0;
    bool OnHeroes = false;
    std::vector<int> Targets;
};

struct TBattler {
    TBattlerRef Ref;
    int ID = 0; // hero or enemy record
    const TVudMonsterItem* Monster = nullptr;
    int Hp = 0, Mp = 0;       // enemies only: heroes keep theirs in the game state
    std::set<int> Conditions; // enemies only
    std::map<int, int> Turns; // condition -> turns it has lasted
    std::array<int, BattleParamCount> Change{};
    std::map<int, int> RankShift; // attribute -> change of the defence rank in this battle
    bool Hidden = false;   // not yet shown by a battle event
    bool Gone = false;     // fled, self-destructed, or a member with a bad enemy ID
    bool Defeated = false; // knocked out by the party: counts for the rewards
    bool Defending = false, Charged = false;
    TBattleAction Next;
    int Speed = 0;
};

class TBattle {
public:
    TBattle(TGameState& state, const TBattleSetup& setup);

    // Opening messages; an empty troop ends at once as a victory with nothing gained.
    void Begin();
    // A new turn: guards drop, the turn limit is checked. False when the battle is over.
    bool StartTurn();
    // Heroes who take a command from the player this turn (able to act, not under AI control).
    bool TakesCommand(int hero) const;
    void SetHeroAction(int hero, const TBattleAction& action);
    // The hero chooses by itself (the "auto" command, AI control).
    void AutoChoose(int hero);
    // Whether an enemy's action is a choice now (its condition holds, it can pay for it), and
    // the action it stands for.
    bool ActionValid(const TBattler& enemy, const TVudMonsterActItem& act) const;
    TBattleAction ActionOf(const TBattler& enemy, const TVudMonsterActItem& act);
    // Everyone else chooses, and the turn's order is drawn. `partyActs` false: only the enemies
    // act (a failed escape, or the enemies' turn after a first strike was used).
    void PrepareActions(bool partyActs = true, bool enemiesAct = true);
    // Runs the next action in order; false when none is left this turn.
    bool StepAction();
    // Conditions tick at the end of a turn.
    void EndTurn();
    // The party's attempt to flee; true when it got away.
    bool TryEscape();
    // Checks whether one side has won and, when so, ends the battle with its messages and
    // rewards. Returns the result (None while it goes on).
    TBattleResult CheckEnd();
    // Ends the battle now (a battle event's "end battle", the turn limit).
    void End(TBattleResult result, bool withRewards);

    TBattleResult Result() const { return FResult; }
    bool Over() const { return FResult != TBattleResult::None; }
    int Turn() const { return FTurn; }
    const TBattleSetup& Setup() const { return FSetup; }
    bool EscapeAllowed() const { return FSetup.EscapeMode != 0; }

    // Every message line so far, UTF-8, in order.
    const std::vector<std::string>& Messages() const { return FMessages; }
    // Errors (bad IDs, the turn limit): one line each, also for stderr.
    std::function<void(const std::string&)> OnLog;

    std::vector<TBattler>& Heroes() { return FHeroes; }
    std::vector<TBattler>& Enemies() { return FEnemies; }
    const std::vector<TBattler>& Heroes() const { return FHeroes; }
    const std::vector<TBattler>& Enemies() const { return FEnemies; }
    TBattler& At(TBattlerRef r) { return (r.Hero ? FHeroes : FEnemies)[size_t(r.Index)]; }
    const TBattler& At(TBattlerRef r) const
    {
        return (r.Hero ? FHeroes : FEnemies)[size_t(r.Index)];
    }

    // ---- values the flow, the events and the tests read ----
    TGameHero* HeroOf(const TBattler& b) const;
    std::string NameOf(const TBattler& b) const; // Windows-1252
    int HpOf(const TBattler& b) const;
    int MpOf(const TBattler& b) const;
    int MaxHpOf(const TBattler& b) const;
    int MaxMpOf(const TBattler& b) const;
    int Param(const TBattler& b, int param) const;
    int BaseParam(const TBattler& b, int param) const; // before the battle's changes
    bool Alive(const TBattler& b) const;               // on the field and standing
    bool Present(const TBattler& b) const;             // on the field (shown, not gone)
    bool CanAct(const TBattler& b) const;              // alive and no condition forbids acting
    int Restriction(const TBattler& b) const;          // of the strongest condition: 0 none, 1-3
    std::set<int>& ConditionsOf(TBattler& b);
    const std::set<int>& ConditionsOf(const TBattler& b) const;
    int FirstAlive(bool heroes) const; // -1 none
    int AliveCount(bool heroes) const;
    // Skills a hero may choose in battle, in ID order, and whether one is usable now.
    std::vector<int> BattleSkills(const TBattler& hero) const;
    bool SkillUsable(const TBattler& user, int skillID) const;
    std::vector<int> BattleItems(const TBattler& hero) const;
    int PartyFatigue() const; // percent of HP and MP the party has lost
    int PartyLevel() const;   // mean level

    // ---- changes made by battle events and actions ----
    void SetHp(TBattler& b, int64_t hp, bool mayKnockOut = true);
    void SetMp(TBattler& b, int64_t mp);
    // True when it took hold (not already there); messages as the condition says.
    bool AddCondition(TBattler& b, int conditionID, bool withMessage);
    void RemoveCondition(TBattler& b, int conditionID, bool withMessage);
    void ShowEnemy(int member);
    // Queues an animation to play; an ID the database lacks is named once and skipped.
    void Animate(int id, bool onHeroes, std::vector<int> targets);
    const std::vector<TBattleAnimation>& Animations() const { return FAnimations; }
    void Say(const std::string& cp1252);
    void Log(const std::string& line);

    TGameState& State() { return FState; }
    const TGameState& State() const { return FState; }
    const TVudDataBase& DataBase() const { return FDb; }
    TDice& Dice() { return FDice; }
    int EscapeFailures() const { return FEscapeFailures; }

private:
    friend class TBattleActions;
    void addHero(int heroID);
    void addEnemy(int member, int monsterID, bool hidden);
    int randomAlive(bool heroes);
    void chooseForHero(int hero);
    void chooseForEnemy(int enemy);
    void rewards();
    void conditionTick(TBattler& b);
    void knockOut(TBattler& b);

    TGameState& FState;
    const TVudDataBase& FDb;
    TBattleSetup FSetup;
    TDice FDice;
    std::vector<TBattler> FHeroes, FEnemies;
    std::vector<TBattlerRef> FOrder;
    size_t FNext = 0;
    int FTurn = 0;
    int FEscapeFailures = 0;
    TBattleResult FResult = TBattleResult::None;
    std::vector<std::string> FMessages;
    std::vector<TBattleAnimation> FAnimations;
    std::set<std::string> FLogged;
};
