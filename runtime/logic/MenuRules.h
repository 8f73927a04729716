// What the main menu lets the party do on the map: use items and skills, change equipment. Plain
// rules over the game state; the menu (MainMenu.h) chooses, these act.
#pragma once
#include <array>
#include <vector>

class TGameSession;
class TGameState;
class TVudDataBase;

// Whom an item or skill is aimed at.
enum class TAim {
    None,   // no one: a switch, a teleport or escape
    Self,   // the hero who uses the skill
    One,    // one hero of the party
    Party,  // the whole party
    Places, // a teleport destination
};

TAim ItemAim(const TVudDataBase& db, int itemID);
// The party has it and it does something on the map (key items and equipment do not).
bool ItemUsableOnMap(const TGameSession& session, int itemID);
// Uses one on the party member at `place` (-1: the whole party; the teleport destination for
// an item that teleports). False, with nothing spent, when it would do nothing.
bool UseItemOnMap(TGameSession& session, int itemID, int place);

TAim SkillAim(const TVudDataBase& db, int skillID);
// The hero knows it, stands, can pay its MP and it does something on the map now.
bool SkillUsableOnMap(const TGameSession& session, int heroID, int skillID);
// The hero uses it on the member at `place` (-1 the whole party, the destination for a
// teleport); the MP is paid only when it did something.
bool UseSkillOnMap(TGameSession& session, int heroID, int skillID, int place);
// Whether using it leaves the menu (teleport, escape, a switch for the map's events to see).
bool ItemLeavesMenu(const TVudDataBase& db, int itemID);
bool SkillLeavesMenu(const TVudDataBase& db, int skillID);

// ---- equipment: slots 0 weapon, 1 shield, 2 armour, 3 helmet, 4 accessory ----
inline constexpr int kEquipSlots = 5;
bool EquipmentFixed(const TVudDataBase& db, int heroID);
// Whether the item may go into the slot of that hero (kind, hands, the heroes who may wear it).
bool Fits(const TGameState& state, int heroID, int slot, int itemID);
// Items of the bag that fit the slot, in ID order.
std::vector<int> EquipChoices(const TGameState& state, int heroID, int slot);
// Puts the item (0: nothing) into the slot; what it replaces, and the other hand's item a
// two-handed weapon needs free, go back to the bag. False, with nothing changed, when refused.
bool Equip(TGameState& state, int heroID, int slot, int itemID);
// Attack, defence, spirit and agility now, and as they would be with the item in that slot.
using TFourStats = std::array<int, 4>;
TFourStats HeroStats(const TGameState& state, int heroID);
TFourStats StatsWith(const TGameState& state, int heroID, int slot, int itemID);
