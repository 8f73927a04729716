#include <gtest/gtest.h>

#include "LD_Item.h"
#include "LD_Player.h"
#include "PlayerEquipment.h"

namespace {
struct Armoury {
    TVudItem items;
    Armoury()
    {
        auto add = [&](int kind, bool twoHanded = false) {
            TVudItemItem* it = items.Append();
            it->ItemType = uint8_t(kind);
            it->TwoHanded = twoHanded;
            return it;
        };
        add(ikWeapon);                     // 1 sword
        add(ikWeapon, true);               // 2 great sword
        add(ikShield);                     // 3
        add(ikArmor);                      // 4
        add(ikHelmet);                     // 5
        add(ikAccessory);                  // 6
        TVudItemItem* axe = add(ikWeapon); // 7, not for hero 1
        axe->HeroUsable.SetCount(2);
        axe->HeroUsable.Set(1, 0);
        axe->HeroUsable.Set(2, 1);
        add(ikNormal, true); // 8: a "two-handed" flag on a non-weapon means nothing
    }
};
} // namespace

TEST(PlayerEquipment, ListsHoldTheKindsTheHeroMayEquip)
{
    Armoury a;
    TVudPlayerItem hero;
    hero.ID = 1;
    EXPECT_EQ(EquipmentChoices(hero, a.items, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EquipmentChoices(hero, a.items, 1), (std::vector<int>{0, 3}));
    EXPECT_EQ(EquipmentChoices(hero, a.items, 2), (std::vector<int>{0, 4}));
    EXPECT_EQ(EquipmentChoices(hero, a.items, 4), (std::vector<int>{0, 6}));
    hero.ID = 2;
    EXPECT_EQ(EquipmentChoices(hero, a.items, 0), (std::vector<int>{0, 1, 2, 7}));
    hero.ID = 1;
    hero.TwoWeapons = 1;
    EXPECT_EQ(EquipmentSlotKind(hero, 1), ikWeapon);
    EXPECT_EQ(EquipmentChoices(hero, a.items, 1), (std::vector<int>{0, 1, 2}));
    // A stored item outside its list shows as nothing.
    EXPECT_EQ(ShownEquipment(hero, a.items, 1, 3), 0);
    EXPECT_EQ(ShownEquipment(hero, a.items, 1, 1), 1);
    EXPECT_EQ(ShownEquipment(hero, a.items, 0, 7), 0);
    EXPECT_EQ(ShownEquipment(hero, a.items, 0, 99), 0);
}

TEST(PlayerEquipment, TwoHandedWeaponsEmptyTheOtherHand)
{
    Armoury a;
    struct Case {
        TEquipmentSlots before;
        int slot, id;
        TEquipmentSlots after;
    };
    const Case cases[] = {
        {{1, 3, 4, 5, 6}, 0, 2, {2, 0, 4, 5, 6}}, // two-handed in the first hand
        {{1, 2, 0, 0, 0}, 0, 1, {1, 0, 0, 0, 0}}, // the second hand held a two-handed weapon
        {{1, 3, 0, 0, 0}, 0, 0, {0, 3, 0, 0, 0}}, // emptying the first hand keeps the second
        {{2, 0, 0, 0, 0}, 1, 3, {0, 3, 0, 0, 0}}, // a shield beside a two-handed weapon
        {{1, 0, 0, 0, 0}, 1, 2, {0, 2, 0, 0, 0}}, // two-handed in the second hand
        {{2, 0, 0, 0, 0}, 1, 0, {2, 0, 0, 0, 0}}, // emptying the second hand changes nothing
        {{1, 0, 0, 0, 0}, 1, 1, {1, 1, 0, 0, 0}}, // two one-handed weapons
        {{2, 0, 0, 0, 0}, 2, 4, {2, 0, 4, 0, 0}}, // other slots are independent
        {{1, 0, 0, 0, 0}, 1, 8, {1, 8, 0, 0, 0}}, // not a weapon: the flag does not count
        {{1, 3, 0, 0, 0}, 7, 2, {1, 3, 0, 0, 0}}, // no such slot
    };
    for (const Case& c : cases) {
        TEquipmentSlots slots = c.before;
        ChooseEquipment(slots, c.slot, c.id, a.items);
        EXPECT_EQ(slots, c.after) << "slot " << c.slot << " item " << c.id;
    }
}
