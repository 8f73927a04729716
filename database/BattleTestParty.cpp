/*
 * Converts the stored battle-test party to and from a working copy of at most four slots, and
 * keeps that copy consistent with the hero list. Reading caps the party at MaxSize, and writing
 * rebuilds the record from scratch. Resizing fills each new slot with the lowest hero ID that no
 * earlier slot holds, together with that hero's initial state. The choices offered for a slot
 * leave out heroes held by other slots, and levels are clamped to the hero's own range.
 */
#include "BattleTestParty.h"

#include <algorithm>

#include "LD_Player.h"
#include "LD_System.h"
#include "PlayerGrowth.h"

TTestParty ReadTestParty(const TVudTestPlayer& stored)
{
    TTestParty party;
    // Stored entries past MaxSize are ignored; for example, six stored entries give a Size of 4.
    party.Size = std::min(stored.Count(), TTestParty::MaxSize);
    for (int i = 0; i < party.Size; ++i) {
        const TVudTestPlayerItem* e = stored.At(i);
        TTestSlot& s = party.Slots[size_t(i)];
        s.HeroID = e->HeroID;
        s.Level = e->Level;
        for (int k = 0; k < 5; ++k)
            s.Equipment[size_t(k)] = e->Equipment(k);
    }
    return party;
}

void WriteTestParty(const TTestParty& party, TVudTestPlayer& stored)
{
    // Clearing first leaves exactly Size entries, so entries from an earlier, larger party do not
    // survive.
    stored.Clear();
    for (int i = 0; i < party.Size; ++i) {
        const TTestSlot& s = party.Slots[size_t(i)];
        TVudTestPlayerItem* e = stored.Append();
        e->HeroID = s.HeroID;
        e->Level = s.Level;
        for (int k = 0; k < 5; ++k)
            e->SetEquipment(k, s.Equipment[size_t(k)]);
    }
}

TTestSlot InitialTestSlot(const TVudPlayer& heroes, int heroID)
{
    TTestSlot s;
    s.HeroID = heroID;
    // An ID of 0 or below, or one not found, keeps the slot defaults: level 1 and five zero
    // equipment entries.
    if (const TVudPlayerItem* hero = heroID > 0 ? heroes.Find(heroID) : nullptr) {
        s.Level = hero->InitialLevel;
        s.Equipment = InitialEquipmentOf(*hero);
    }
    return s;
}

void ResizeTestParty(TTestParty& party, int size, const TVudPlayer& heroes)
{
    // The upper bound is at least 0, so the bounds never cross. With two heroes, a request for 4
    // gives 2.
    size = std::clamp(size, 0, std::min(TTestParty::MaxSize, heroes.Count()));
    // Shrinking skips this loop; slots past the new size keep their old contents but lie outside
    // Size.
    for (int k = party.Size; k < size; ++k) {
        int id = 1;
        auto heldBefore = [&](int hero) {
            for (int j = 0; j < k; ++j)
                if (party.Slots[size_t(j)].HeroID == hero)
                    return true;
            return false;
        };
        // The ID search counts up from 1. If slots 0 and 1 hold heroes 1 and 3, slot 2 gets hero
        // 2.
        while (heldBefore(id))
            ++id;
        party.Slots[size_t(k)] = InitialTestSlot(heroes, id);
    }
    party.Size = size;
}

std::vector<int> TestSlotChoices(const TTestParty& party, int slot, const TVudPlayer& heroes)
{
    std::vector<int> ids;
    for (int i = 0; i < heroes.Count(); ++i) {
        const int id = heroes.At(i)->ID;
        bool taken = false;
        for (int j = 0; j < party.Size; ++j)
            taken = taken || (j != slot && party.Slots[size_t(j)].HeroID == id);
        if (!taken)
            ids.push_back(id);
    }
    return ids;
}

int ClampTestLevel(const TVudPlayer& heroes, int heroID, int level)
{
    const TVudPlayerItem* hero = heroID > 0 ? heroes.Find(heroID) : nullptr;
    // Without a known hero, the level is held to 1..50.
    if (!hero)
        return std::clamp(level, 1, 50);
    const int low = std::clamp(int(hero->InitialLevel), 1, 50);
    // The high bound is raised to at least low. An InitialLevel of 10 with a MaxLevel of 5 gives
    // the range 10..10.
    const int high = std::clamp(int(hero->MaxLevel), low, 50);
    return std::clamp(level, low, high);
}
