// The battle test's party: up to four slots, each a hero with a level and five equipment items.
// A slot never holds a hero another slot holds; new slots take the first free hero.
#pragma once
#include <array>
#include <vector>

class TVudPlayer;
class TVudTestPlayer;

struct TTestSlot {
    int HeroID = 1;
    int Level = 1;
    std::array<int, 5> Equipment{}; // weapon, shield, armour, helmet, accessory
    bool operator==(const TTestSlot&) const = default;
};

struct TTestParty {
    static constexpr int MaxSize = 4;
    std::array<TTestSlot, MaxSize> Slots;
    int Size = 0;
};

// The system record's party as working copies, and back: one entry per slot up to the size.
TTestParty ReadTestParty(const TVudTestPlayer& stored);
void WriteTestParty(const TTestParty& party, TVudTestPlayer& stored);

// The hero's initial level and equipment; level 1 and nothing for a missing hero.
TTestSlot InitialTestSlot(const TVudPlayer& heroes, int heroID);
// Changes the size; each new slot gets the lowest hero ID that no earlier slot holds, with that
// hero's initial state. The size is cut to the number of heroes.
void ResizeTestParty(TTestParty& party, int size, const TVudPlayer& heroes);
// The heroes slot `slot` may choose: every hero no other slot of the party holds.
std::vector<int> TestSlotChoices(const TTestParty& party, int slot, const TVudPlayer& heroes);
// The level kept within the hero's initial and maximum level.
int ClampTestLevel(const TVudPlayer& heroes, int heroID, int level);
