/*
 * Battle formulas as pure arithmetic over their inputs and a TDice that wraps the game's shared
 * mt19937. Intermediate values are held in int64_t and clamped back, damage and amounts into
 * 0..kDamageLimit. Every random outcome uses draws from that one generator in a fixed order, so a
 * change in call or draw order changes the results for a given seed.
 */
#include "BattleRules.h"

#include <algorithm>
#include <cstdint>

namespace {
int capDamage(int64_t v)
{
    return int(std::clamp<int64_t>(v, 0, kDamageLimit));
}

// A guard halves what reaches its bearer; a strong guard quarters it.
int64_t guarded(int64_t v, bool defending, bool strong)
{
    // Integer division: 7 damage becomes 3 when defending and 1 when defending strongly.
    return defending ? v / (strong ? 4 : 2) : v;
}
} // namespace

int TDice::Roll(int lo, int hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    // The span is computed in 64 bits so the whole int range fits, and the draw is taken modulo
    // it: Roll(3, 5) has span 3, and a draw of 10 gives 3 + 1 = 4.
    const uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
    return int(lo + int64_t(FG() % span));
}

bool TDice::Percent(int percent)
{
    if (percent <= 0)
        return false;
    if (percent >= 100)
        return true;
    // Roll(0, 99) < percent: percent 25 is true for the 25 values 0..24.
    return Roll(0, 99) < percent;
}

bool TDice::OneIn(int n)
{
    return n <= 1 || Roll(1, n) == 1;
}

int TurnSpeed(int agility, bool firstStrike, TDice& dice)
{
    // Agility below 1 counts as 1, so agility 50 with a roll of 80 gives 40. The 100000 bonus
    // beats any plain speed for agility up to 83333.
    const int speed = std::max(1, agility) * dice.Roll(80, 120) / 100;
    return firstStrike ? speed + 100000 : speed;
}

TAttackOutcome PhysicalAttack(const TAttackInput& in, TDice& dice)
{
    TAttackOutcome out;
    // Draws come in order: hit, then evasion, then variance, then critical. A miss or dodge ends
    // the attack with fewer draws.
    if (!dice.Percent(in.HitRate)) {
        out.Missed = true;
        return out;
    }
    if (in.TargetEvades && !in.IgnoreEvasion && dice.Percent(kEvasionPercent)) {
        out.Dodged = true;
        return out;
    }
    // Attack 100 against defence 40 gives 50 - 10 = 40; a variance roll of -20 makes it 40 - 8 =
    // 32; a critical triples that to 96.
    int64_t damage = std::max(0, in.Attack / 2 - in.Defence / 4);
    damage += damage * dice.Roll(-20, 20) / 100;
    if (!in.PreventCritical) {
        const bool byRate = in.CriticalOneIn > 0 && dice.OneIn(in.CriticalOneIn);
        // The one-in draw happens only when CriticalOneIn is set, and the percent draw only when
        // that one failed.
        out.Critical = byRate || dice.Percent(in.CriticalPercent);
    }
    if (out.Critical)
        damage *= kCriticalFactor;
    if (in.Charged)
        damage *= 2;
    // A negative attribute rate counts as 0.
    damage = damage * std::max(0, in.AttributeRate) / 100;
    out.Damage = capDamage(guarded(damage, in.Defending, in.StrongDefence));
    return out;
}

int SkillAmount(const TSkillInput& in, TDice& dice)
{
    // Base 10, attack 100 at influence 2 and spirit 50 at influence 4 give 10 + 10 + 5 = 25 before
    // the target's share is taken off.
    int64_t amount = int64_t(in.BaseEffect) + int64_t(in.UserAttack) * in.AttackInfluence / 20 +
                     int64_t(in.UserSpirit) * in.MagicInfluence / 40;
    if (in.Offensive && !in.IgnoreDefence)
        amount -= int64_t(in.TargetDefence) * in.AttackInfluence / 40 +
                  int64_t(in.TargetSpirit) * in.MagicInfluence / 80;
    amount = std::max<int64_t>(amount, 0);
    // Variance is clamped to 0..10 and maps to ±0..±50 %.
    const int variance = std::clamp(in.Variance, 0, 10) * 5;
    if (variance > 0)
        amount += amount * dice.Roll(-variance, variance) / 100;
    amount = amount * std::max(0, in.AttributeRate) / 100;
    if (in.Offensive)
        amount = guarded(amount, in.Defending, in.StrongDefence);
    return capDamage(amount);
}

int CombinedAttributeRate(std::span<const int> rates)
{
    if (rates.empty())
        return 100;
    return *std::max_element(rates.begin(), rates.end());
}

int ClampParameterChange(int base, int change)
{
    // Base 100 holds the change within -50..+100.
    return std::clamp(change, -(base / 2), std::max(0, base));
}

int BattleParameter(int base, int change)
{
    return std::clamp(base + ClampParameterChange(base, change), 1, 999);
}

int EscapeChance(int partyAgility, int enemyAgility, int failures, bool firstStrikeTurn)
{
    if (firstStrikeTurn)
        return 100;
    const int enemy = std::max(1, enemyAgility);
    // Enemy agility is at least 1, so there is no division by zero. Party 60 against enemy 40
    // after one failure gives 50 + 25 + 10 = 85.
    const int64_t chance = 50 + int64_t(50) * (partyAgility - enemy) / enemy + 10 * failures;
    return int(std::clamp<int64_t>(chance, 0, 100));
}

bool ConditionRecovers(int turnsHeld, int holdTurns, int recoveryPercent, TDice& dice)
{
    return turnsHeld > holdTurns && dice.Percent(recoveryPercent);
}

int ConditionTurnLoss(int now, int maximum, int ratePercent, int fixed, int floor)
{
    const int64_t loss = int64_t(maximum) * std::clamp(ratePercent, 0, 100) / 100 +
                         std::clamp(fixed, 0, kDamageLimit);
    // The loss never takes HP below floor: now 30, floor 1 and loss 50 give 29; it is 0 once HP is
    // already at or below floor.
    return int(std::clamp<int64_t>(loss, 0, std::max(0, now - floor)));
}

bool TurnMatches(int turn, int every, int from)
{
    // Every 3 from 2 matches turns 2, 5, 8 and so on; the difference is taken in 64 bits.
    if (every <= 0)
        return turn == from;
    return turn >= from && (int64_t(turn) - from) % every == 0;
}

int ChooseRated(const std::vector<int>& ratings, const std::vector<bool>& valid, TDice& dice)
{
    bool any = false;
    int best = 0;
    for (size_t i = 0; i < ratings.size() && i < valid.size(); ++i)
        if (valid[i]) {
            // The first pass finds the best rating among valid entries only.
            best = any ? std::max(best, ratings[i]) : ratings[i];
            any = true;
        }
    if (!any)
        return -1;
    // In 64 bits: a damaged record may rate anywhere in the integer range.
    auto weight = [&](size_t i) -> int {
        // The best rating weighs 10, one 9 below weighs 1, and anything lower weighs 0: ratings
        // 50, 45 and 30 weigh 10, 5 and 0.
        const int64_t w = int64_t(ratings[i]) - best + 10;
        return valid[i] && w > 0 ? int(w) : 0;
    };
    int64_t total = 0;
    for (size_t i = 0; i < ratings.size() && i < valid.size(); ++i)
        total += weight(i);
    // total is at least 10, since the best valid entry weighs 10. The pick lands on the first
    // entry whose running weight exceeds it.
    int64_t pick = dice.Roll(0, int(std::min<int64_t>(total, INT32_MAX) - 1));
    for (size_t i = 0; i < ratings.size() && i < valid.size(); ++i) {
        pick -= weight(i);
        if (pick < 0)
            return int(i);
    }
    return -1;
}
