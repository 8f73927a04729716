// The battle formulas as plain functions of plain numbers: turn order, physical attacks, skill
// effects, attribute rates, conditions taking hold and wearing off, escape chances and the enemies'
// choice among their actions. Every draw comes from the game's one random generator, so a seed
// gives the same battle on every system. The README's "Battle rules" section states them.
#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <vector>

// Draws from the game's generator with the same mapping as the game state's Random.
class TDice {
public:
    explicit TDice(std::mt19937& g) : FG(g) {}
    // Uniform in lo..hi.
    int Roll(int lo, int hi);
    // True with `percent` chance; 0 and below never, 100 and above always (no draw then).
    bool Percent(int percent);
    // True once in `n` (n <= 1: always, without a draw).
    bool OneIn(int n);

private:
    std::mt19937& FG;
};

// Agility with a variance of 20 % either way; a first-strike weapon puts its bearer ahead of
// everyone without one.
int TurnSpeed(int agility, bool firstStrike, TDice& dice);

struct TAttackInput {
    int Attack = 0, Defence = 0;
    int HitRate = 90;        // percent, the attacker's conditions already applied
    int CriticalOneIn = 0;   // one critical in this many attacks; 0 none
    int CriticalPercent = 0; // a weapon's own critical chance
    bool PreventCritical = false;
    bool TargetEvades = false; // armour that dodges physical attacks
    bool IgnoreEvasion = false;
    bool Defending = false, StrongDefence = false;
    bool Charged = false;    // gathered strength last turn
    int AttributeRate = 100; // percent
};

struct TAttackOutcome {
    bool Missed = false, Dodged = false, Critical = false;
    int Damage = 0;
};

inline constexpr int kDamageLimit = 9999;
inline constexpr int kEvasionPercent = 25;
inline constexpr int kCriticalFactor = 3;

TAttackOutcome PhysicalAttack(const TAttackInput& in, TDice& dice);

struct TSkillInput {
    int BaseEffect = 0, AttackInfluence = 0, MagicInfluence = 0, Variance = 0;
    int UserAttack = 0, UserSpirit = 0;
    int TargetDefence = 0, TargetSpirit = 0;
    bool Offensive = true, IgnoreDefence = false;
    bool Defending = false, StrongDefence = false;
    int AttributeRate = 100;
};

// The amount a skill moves HP, MP or a parameter by (never negative).
int SkillAmount(const TSkillInput& in, TDice& dice);

// The rate of several attributes together: the highest of them, 100 % for none.
int CombinedAttributeRate(std::span<const int> rates);

// A parameter after the battle's changes: the change is held within -half and +the whole base,
// the result within 1..999.
int BattleParameter(int base, int change);
int ClampParameterChange(int base, int change);

// Chance in percent that the party escapes: 50 % at equal mean agility, moved by their ratio,
// 10 % more for every failed try, always on a first-strike turn 1.
int EscapeChance(int partyAgility, int enemyAgility, int failures, bool firstStrikeTurn);

// What wears off at the end of a turn: `turnsHeld` counts the turns the condition has lasted,
// this one included. It can recover once it has lasted more than `holdTurns` turns.
bool ConditionRecovers(int turnsHeld, int holdTurns, int recoveryPercent, TDice& dice);
// HP (or MP) a condition takes at the end of a turn: the percentage of the maximum plus the fixed
// amount, leaving at least `floor`.
int ConditionTurnLoss(int now, int maximum, int ratePercent, int fixed, int floor);

// A turn condition "every A turns, from turn B": turn == B when A is 0, else turn >= B and
// (turn - B) divisible by A.
bool TurnMatches(int turn, int every, int from);

// The enemies' choice: among the valid actions, those whose rating lies within 9 of the best
// valid rating, drawn with weight (rating - best + 10). -1 when none is valid.
int ChooseRated(const std::vector<int>& ratings, const std::vector<bool>& valid, TDice& dice);
