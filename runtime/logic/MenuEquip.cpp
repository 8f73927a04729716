// Changing a hero's equipment from the menu: which items fit a slot, the two-handed rule, fixed
// equipment, and the bag taking back what comes off.
#include "MenuRules.h"

#include "DataBase.h"
#include "GameState.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "PartyEffects.h"

#include <map>

namespace {
constexpr int kHands = 2; // slots 0 and 1 hold what the hands carry

bool twoWeapons(const TVudDataBase& db, int heroID)
{
    const TVudPlayerItem* p = db.Players().Find(heroID);
    return p && p->TwoWeapons;
}

// The item kind a slot takes: a hero who fights with two weapons carries a second one instead of
// a shield.
int kindOf(const TVudDataBase& db, int heroID, int slot)
{
    if (slot == 1 && twoWeapons(db, heroID))
        return kItemWeapon;
    return slot + kItemWeapon;
}

bool twoHanded(const TVudDataBase& db, int itemID)
{
    const TVudItemItem* it = db.Items().Find(itemID);
    return it && it->ItemType == kItemWeapon && it->TwoHanded;
}

// The equipment after putting the item into the slot, with what came off.
std::array<int, 5> after(const TGameState& s, const TGameHero& hero, int slot, int itemID,
                         std::vector<int>* off)
{
    std::array<int, 5> eq = hero.Equipment;
    auto take = [&](int at) {
        if (eq[size_t(at)] != 0 && off)
            off->push_back(eq[size_t(at)]);
        eq[size_t(at)] = 0;
    };
    take(slot);
    eq[size_t(slot)] = itemID;
    if (slot < kHands) {
        const int other = 1 - slot;
        if (twoHanded(s.DataBase(), itemID) || twoHanded(s.DataBase(), eq[size_t(other)]))
            take(other);
    }
    return eq;
}
} // namespace

bool EquipmentFixed(const TVudDataBase& db, int heroID)
{
    const TVudPlayerItem* p = db.Players().Find(heroID);
    return p && p->FixedEquipment;
}

bool Fits(const TGameState& state, int heroID, int slot, int itemID)
{
    if (slot < 0 || slot >= kEquipSlots)
        return false;
    if (itemID == 0)
        return true;
    const TVudItemItem* it = state.DataBase().Items().Find(itemID);
    return it && it->ItemType == kindOf(state.DataBase(), heroID, slot) &&
           it->HeroUsable.Get(heroID) != 0;
}

std::vector<int> EquipChoices(const TGameState& state, int heroID, int slot)
{
    std::vector<int> out;
    for (const auto& [id, count] : state.Items())
        if (count > 0 && Fits(state, heroID, slot, id))
            out.push_back(id);
    return out;
}

bool Equip(TGameState& state, int heroID, int slot, int itemID)
{
    TGameHero* hero = state.Hero(heroID);
    if (!hero || EquipmentFixed(state.DataBase(), heroID) || !Fits(state, heroID, slot, itemID))
        return false;
    if (hero->Equipment[size_t(slot)] == itemID)
        return true;
    if (itemID != 0 && state.ItemCount(itemID) <= 0)
        return false;
    std::vector<int> off;
    const std::array<int, 5> eq = after(state, *hero, slot, itemID, &off);
    // The bag holds 99 of a kind: what would not fit stays on the hero.
    std::map<int, int> counts;
    if (itemID != 0)
        counts[itemID] = state.ItemCount(itemID) - 1;
    for (int id : off)
        counts.try_emplace(id, state.ItemCount(id)).first->second += 1;
    for (const auto& [id, count] : counts)
        if (count > kItemLimit)
            return false;
    hero->Equipment = eq;
    for (const auto& [id, count] : counts)
        state.SetItemCount(id, count);
    return true;
}

TFourStats HeroStats(const TGameState& state, int heroID)
{
    TFourStats out{};
    if (const TGameHero* hero = state.Hero(heroID))
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = state.Stat(*hero, TGameHero::stAttack + i);
    return out;
}

TFourStats StatsWith(const TGameState& state, int heroID, int slot, int itemID)
{
    const TGameHero* hero = state.Hero(heroID);
    if (!hero || slot < 0 || slot >= kEquipSlots)
        return HeroStats(state, heroID);
    TGameHero trial = *hero;
    trial.Equipment = after(state, *hero, slot, itemID, nullptr);
    TFourStats out{};
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = state.Stat(trial, TGameHero::stAttack + i);
    return out;
}
