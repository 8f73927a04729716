/*
 * Decides which item may fill each of a hero's five equipment slots and keeps the two hands
 * consistent. EquipmentSlotKind gives the item kind a slot wants. MayEquip adds the hero's
 * usability flag. EquipmentChoices and ShownEquipment build on MayEquip, and ChooseEquipment
 * applies the two-handed rules through IsTwoHandedWeapon.
 */
#include "PlayerEquipment.h"

#include "LD_Item.h"
#include "LD_Player.h"

int EquipmentSlotKind(const TVudPlayerItem& hero, int slot)
{
    if (slot == 1 && hero.TwoWeapons)
        return ikWeapon;
    // Slot s wants kind s + 1, so slot 0 is ikWeapon and slot 4 is ikAccessory. An out-of-range
    // slot gives -1, which no TItemKind equals, so MayEquip refuses it.
    return (slot >= 0 && slot < 5) ? slot + 1 : -1;
}

bool MayEquip(const TVudPlayerItem& hero, const TVudItemItem& item, int slot)
{
    return item.ItemType == EquipmentSlotKind(hero, slot) && item.HeroUsable.Get(hero.ID) != 0;
}

std::vector<int> EquipmentChoices(const TVudPlayerItem& hero, const TVudItem& items, int slot)
{
    // The list starts with 0 (nothing held), followed by allowed IDs in item-list order.
    std::vector<int> ids{0};
    for (int i = 0; i < items.Count(); ++i)
        if (MayEquip(hero, *items.At(i), slot))
            ids.push_back(items.At(i)->ID);
    return ids;
}

int ShownEquipment(const TVudPlayerItem& hero, const TVudItem& items, int slot, int itemID)
{
    const TVudItemItem* item = itemID > 0 ? items.Find(itemID) : nullptr;
    // A stored ID that no longer exists, or that the hero may not hold there, displays as empty.
    return (item && MayEquip(hero, *item, slot)) ? itemID : 0;
}

bool IsTwoHandedWeapon(const TVudItem& items, int itemID)
{
    const TVudItemItem* item = itemID > 0 ? items.Find(itemID) : nullptr;
    return item && item->ItemType == ikWeapon && item->TwoHanded;
}

void ChooseEquipment(TEquipmentSlots& held, int slot, int itemID, const TVudItem& items)
{
    if (slot < 0 || slot >= 5)
        return;
    held[size_t(slot)] = itemID;
    // Example: held = {weapon 7 (two-handed), 3}; choosing item 4 for slot 1 stores 4 and then
    // empties slot 0. Choosing 0 for slot 1 never touches slot 0, but anything chosen for slot 0
    // is checked against slot 1.
    if (slot == 0 && (IsTwoHandedWeapon(items, itemID) || IsTwoHandedWeapon(items, held[1])))
        held[1] = 0;
    else if (slot == 1 && itemID != 0 &&
             (IsTwoHandedWeapon(items, itemID) || IsTwoHandedWeapon(items, held[0])))
        held[0] = 0;
}
