/*
 * Computes the numbers that items and skills apply to heroes: medicine recovery from a percentage
 * plus a fixed amount, material bonuses kept within ±999, and skill MP costs after equipment
 * halving.
 */
#include "PartyEffects.h"

#include "BattleRules.h"
#include "DataBase.h"
#include "GameState.h"
#include "LD_Item.h"
#include "LD_Skill.h"

#include <algorithm>

TRecovery MedicineRecovery(const TVudItemItem& item, int maxHp, int maxMp)
{
    TRecovery r;
    // The rate is held to 0 to 100 percent and the product truncates: max HP 250 at 30% plus 50
    // fixed gives 75 + 50 = 125.
    r.Hp = maxHp * std::clamp<int>(item.HpRecoveryRate, 0, 100) / 100 +
           std::clamp<int>(item.HpRecovery, 0, kDamageLimit);
    r.Mp = maxMp * std::clamp<int>(item.MpRecoveryRate, 0, 100) / 100 +
           std::clamp<int>(item.MpRecovery, 0, kDamageLimit);
    return r;
}

void ApplyGains(TGameHero& hero, const TVudItemItem& item)
{
    const int32_t gains[] = {item.MaxHpGain,   item.MaxMpGain,  item.AttackGain,
                             item.DefenseGain, item.SpiritGain, item.AgilityGain};
    for (size_t g = 0; g < 6; ++g)
        hero.Bonus[g] = std::clamp(hero.Bonus[g] + gains[g], -999, 999);
}

int SkillMpCost(const TVudDataBase& db, const TGameHero* hero, const TVudSkillItem& skill)
{
    int cost = std::max(0, skill.MpCost);
    if (hero)
        for (int item : hero->Equipment)
            if (const TVudItemItem* it = db.Items().Find(item); it && it->HalfMp)
                cost /= 2;
    return cost;
}
