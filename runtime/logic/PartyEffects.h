// What items and skills do to heroes, the same in battle and in the menu on the map.
#pragma once

class TVudDataBase;
class TVudItemItem;
class TVudSkillItem;
struct TGameHero;

inline constexpr int kItemCommon = 0, kItemWeapon = 1, kItemShield = 2, kItemAccessory = 5,
                     kItemMedicine = 6, kItemBook = 7, kItemMaterial = 8, kItemUnique = 9,
                     kItemSwitch = 10;
inline constexpr int kSkillNormal = 0, kSkillTeleport = 1, kSkillEscape = 2, kSkillSwitch = 3;
// Skill scopes from this one on aim at the party.
inline constexpr int kScopeSelf = 2, kScopeAlly = 3, kScopeParty = 4;

struct TRecovery {
    int Hp = 0, Mp = 0;
};

// HP and MP a medicine gives back to a hero of these maxima: the percentage plus the fixed amount.
TRecovery MedicineRecovery(const TVudItemItem& item, int maxHp, int maxMp);
// A material's permanent changes to the hero's parameters.
void ApplyGains(TGameHero& hero, const TVudItemItem& item);
// The MP a skill costs the hero, halved by every piece of equipment that halves it.
int SkillMpCost(const TVudDataBase& db, const TGameHero* hero, const TVudSkillItem& skill);
