// Experience, levels, parameters, skills, equipment, HP, MP, conditions, full recovery, damage,
// and a hero's name, title and graphics.
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "Interpreter.h"
#include "LD_Item.h"

#include <algorithm>

namespace {
// Item types 1 to 5 are equipment; subtracting kFirstEquipType turns a type into slot 0 to 4.
constexpr int kFirstEquipType = 1, kLastEquipType = 5; // weapon .. accessory
// This is the number of equipment slots, and also the Param(3) value that means every slot at
// once.
constexpr int kAllSlots = 5;

// Returns the slot's item to the party's stock and empties the slot. An empty slot (0) gives
// nothing back.
void unequip(TGameState& s, TGameHero& h, int slot)
{
    int& item = h.Equipment[size_t(slot)];
    if (item > 0)
        s.SetItemCount(item, s.ItemCount(item) + 1);
    item = 0;
}

void equip(TGameState& s, TGameHero& h, int itemID)
{
    const TVudItemItem* item = s.DataBase().Items().Find(itemID);
    // Only what the party carries, and only gear, can be put on.
    if (!item || item->ItemType < kFirstEquipType || item->ItemType > kLastEquipType ||
        s.ItemCount(itemID) <= 0)
        return;
    // For example, an item of type 3 goes to slot 2. The item already there goes back to the stock
    // before the new item's count drops by one.
    const int slot = item->ItemType - kFirstEquipType;
    unequip(s, h, slot);
    s.SetItemCount(itemID, s.ItemCount(itemID) - 1);
    h.Equipment[size_t(slot)] = itemID;
}
} // namespace

// Param(0) 0 targets the whole party, 1 the hero ID in Param(1), and 2 the ID held in variable
// Param(1). Other values give no hero, so the command does nothing.
std::vector<int> TInterpreter::targetHeroes(const TVudEventScriptLine& l) const
{
    const TGameState& s = FSession.State();
    // Names, titles and graphics name their hero directly.
    if (l.Code >= ccHeroName)
        return {l.Param(0)};
    switch (l.Param(0)) {
    case 0:
        return s.Party();
    case 1:
        return {l.Param(1)};
    case 2:
        return {s.Variable(l.Param(1))};
    default:
        return {};
    }
}

bool TInterpreter::heroCommand(const TVudEventScriptLine& l)
{
    TGameState& s = FSession.State();
    // Each target is handled on its own, and an ID with no hero is skipped.
    for (int id : targetHeroes(l)) {
        TGameHero* h = s.Hero(id);
        if (!h)
            continue;
        // Param(2) 0 adds and any other value subtracts, for the commands that use a sign.
        const int sign = l.Param(2) == 0 ? 1 : -1;
        switch (l.Code) {
        case ccExperience:
            s.SetExperience(*h, h->Exp + sign * operand(l, l.Param(3), l.Param(4)));
            break;
        case ccLevel:
            // The level is kept within 1 to 99; for example, level 98 plus 5 becomes 99.
            s.SetLevel(*h, int(std::clamp<int64_t>(
                               h->Level + sign * operand(l, l.Param(3), l.Param(4)), 1, 99)));
            break;
        case ccStatistic: {
            // A stat index out of range falls on the first or last stat instead of leaving the
            // array.
            const int stat = std::clamp<int>(l.Param(3), 0, TGameHero::StatCount - 1);
            const int64_t amount =
                std::clamp<int64_t>(operand(l, l.Param(4), l.Param(5)), -999, 999);
            int& bonus = h->Bonus[size_t(stat)];
            // Both the amount and the resulting bonus stay within -999 to 999; for example, a
            // bonus of 900 plus 200 stops at 999.
            bonus = int(std::clamp<int64_t>(bonus + sign * amount, -999, 999));
            // A lowered maximum must not leave HP or MP above it.
            h->Hp = std::min(h->Hp, s.MaxHp(*h));
            h->Mp = std::min(h->Mp, s.MaxMp(*h));
            break;
        }
        case ccSkill: {
            const int skill = int(operand(l, l.Param(3), l.Param(4)));
            // Learning a skill checks that it exists in the database; forgetting erases any ID,
            // and one the hero lacks changes nothing.
            if (l.Param(2) == 0) {
                if (s.DataBase().Skills().Find(skill))
                    h->Skills.insert(skill);
            } else {
                h->Skills.erase(skill);
            }
            break;
        }
        case ccEquipment:
            if (l.Param(2) == 0)
                equip(s, *h, int(operand(l, l.Param(3), l.Param(4))));
            else if (l.Param(3) == kAllSlots)
                for (int slot = 0; slot < kAllSlots; ++slot)
                    unequip(s, *h, slot);
            else if (l.Param(3) >= 0 && l.Param(3) < kAllSlots)
                unequip(s, *h, l.Param(3));
            break;
        case ccHeroHp:
            s.SetHp(*h, h->Hp + sign * operand(l, l.Param(3), l.Param(4)),
                    sign > 0 || l.Param(5) != 0);
            break;
        case ccHeroMp:
            s.SetMp(*h, h->Mp + sign * operand(l, l.Param(3), l.Param(4)));
            break;
        case ccHeroCondition:
            // Only statuses found in the database are added, while removal accepts any ID.
            if (l.Param(2) == 0 && s.DataBase().Statuses().Find(l.Param(3)))
                h->Conditions.insert(l.Param(3));
            else if (l.Param(2) != 0)
                h->Conditions.erase(l.Param(3));
            break;
        case ccFullHeal:
            s.FullRecovery(*h);
            break;
        case ccDamage: {
            // Attack less the hero's defence and spirit by their weight, give or take the variance
            // in steps of 5 %.
            const int64_t attack = std::clamp<int32_t>(l.Param(2), 0, 999);
            // For example, attack 100, defence 80 at weight 50 and spirit 40 at weight 20 give 100
            // - 80*50/200 - 40*20/400 = 100 - 20 - 2 = 78.
            int64_t damage =
                attack -
                s.Stat(*h, TGameHero::stDefence) * std::clamp<int32_t>(l.Param(3), 0, 100) / 200 -
                s.Stat(*h, TGameHero::stSpirit) * std::clamp<int32_t>(l.Param(4), 0, 100) / 400;
            const int variance = std::clamp<int32_t>(l.Param(5), 0, 10);
            // Variance 3 scales the damage by a percentage from s.Random(-15, 15). For example, at
            // -15, 78 becomes 78 + 78*(-15)/100 = 78 - 11 = 67.
            if (variance > 0 && damage > 0)
                damage += damage * s.Random(-variance * 5, variance * 5) / 100;
            // A negative result becomes 0, so this command never heals.
            damage = std::max<int64_t>(damage, 0);
            s.SetHp(*h, h->Hp - damage);
            // When Param(6) is set, the damage dealt is stored in variable Param(7).
            if (l.Param(6) != 0)
                s.SetVariable(l.Param(7), damage);
            break;
        }
        case ccHeroName:
            h->Name = l.Text;
            break;
        case ccHeroTitle:
            h->Title = l.Text;
            break;
        case ccHeroGraphic:
            h->CharSet = l.Text;
            h->CharIndex = l.Param(1);
            h->Transparent = l.Param(2) != 0;
            break;
        case ccHeroFace:
            h->Face = l.Text;
            h->FaceIndex = l.Param(1);
            break;
        default:
            break;
        }
    }
    // Hero commands never stop the script.
    return true;
}
