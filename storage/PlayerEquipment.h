// Which items a hero may hold in each equipment slot, and the two-handed rules between the two
// hand slots. Shared by the hero page and the battle test, over plain item IDs per slot
// (weapon, shield or second weapon, armour, helmet, accessory; 0 = nothing).
//
//   EquipmentSlotKind(hero, slot)          item kind the slot lists (1 weapon .. 5 accessory)
//   EquipmentChoices(hero, items, slot)    0 first, then every item the hero may hold there
//   ShownEquipment(hero, items, slot, id)  id when it is one of the choices, else 0
//   ChooseEquipment(held, slot, id, items) stores id and empties the other hand as needed
#pragma once
#include <array>
#include <vector>

class TVudPlayerItem;
class TVudItem;
class TVudItemItem;

using TEquipmentSlots = std::array<int, 5>;

enum TItemKind {
    ikNormal,
    ikWeapon,
    ikShield,
    ikArmor,
    ikHelmet,
    ikAccessory,
    ikMedicine,
    ikBook,
    ikMaterial,
    ikUnique,
    ikSwitch,
    ItemKindCount
};

// With the two-weapon option the second slot lists weapons instead of shields.
int EquipmentSlotKind(const TVudPlayerItem& hero, int slot);
bool MayEquip(const TVudPlayerItem& hero, const TVudItemItem& item, int slot);
std::vector<int> EquipmentChoices(const TVudPlayerItem& hero, const TVudItem& items, int slot);
int ShownEquipment(const TVudPlayerItem& hero, const TVudItem& items, int slot, int itemID);

bool IsTwoHandedWeapon(const TVudItem& items, int itemID);
// A two-handed weapon chosen for either hand empties the other; anything chosen for the first
// hand empties the second when that holds a two-handed weapon; something chosen for the second
// hand empties the first when that holds a two-handed weapon. Other slots just take the item.
void ChooseEquipment(TEquipmentSlots& held, int slot, int itemID, const TVudItem& items);
