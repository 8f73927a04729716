// Troops (database section 15): enemies placed on the battle field, with battle event pages.
#pragma once
#include "LD_Event.h"
#include "LD_Player.h"

// One enemy placed in a troop: MonsterID is an enemy reference, X and Y its place on the battle
// field, and Invisible a byte flag.
class TVudMonGroupMonsterItem : public TCatalogItem {
public:
    int32_t MonsterID = 1;
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Invisible = 0;

    TVudMonGroupMonsterItem() { Clear(); }
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void Clear() override;
};

class TVudMonGroupMonster : public TCatalogOf<TVudMonGroupMonsterItem> {};

class TVudBattleEventTrigger : public TCatalogBaseItem {
public:
    // Each value is a distinct bit, so several combine in Flags; the table ties the switch,
    // variable and hero IDs to tfSwitchA, tfSwitchB, tfVariable and tfHeroHp, while tfTurn,
    // tfFatigue and tfEnemyHp govern no reference.
    enum : uint8_t {
        tfSwitchA = 1,
        tfSwitchB = 2,
        tfVariable = 4,
        tfTurn = 8,
        tfFatigue = 16,
        tfEnemyHp = 32,
        tfHeroHp = 64,
    };
    uint8_t Flags = 0;
    int32_t SwitchAID = 1;
    int32_t SwitchBID = 1;
    int32_t VariableID = 1;
    int32_t VariableValue = 0;
    int32_t TurnA = 0;
    int32_t TurnB = 0;
    // The fatigue range and both HP ranges default to 0..100, the same values Clear and the table
    // use.
    int32_t FatigueMin = 0;
    int32_t FatigueMax = 100;
    // EnemyIndex starts at 0 while HeroID starts at 1: the table treats the enemy as a plain
    // number and the hero as a database reference.
    int32_t EnemyIndex = 0;
    int32_t EnemyHpMin = 0;
    int32_t EnemyHpMax = 100;
    int32_t HeroID = 1;
    int32_t HeroHpMin = 0;
    int32_t HeroHpMax = 100;

    TVudBattleEventTrigger() { Clear(); }
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void Clear() override;
};

// A battle event page: the trigger as nested chunk 2, plus the script size and data that the base
// page holds in chunks 11 and 12.
class TVudBattleEventPageItem : public TVudBaseEventPageItem {
public:
    TVudBattleEventTrigger Trigger;

    TVudBattleEventPageItem() { Clear(); }
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void Clear() override;
};

class TVudBattleEventPage : public TCatalogOf<TVudBattleEventPageItem> {};

// A troop: its placed members, the terrains it is allowed on, and its battle event pages; Clear
// always leaves it with one page.
class TVudMonGroupItem : public TCatalogItem {
public:
    TVudMonGroupMonster Members;
    // Terrains beyond the array allow the troop; never trimmed.
    TVudIdArray TerrainAllowed{1, 1};
    TVudBattleEventPage Pages;

    TVudMonGroupItem() { Clear(); }
    static const TFieldTable Table;
    const TFieldTable* Fields() const override { return &Table; }
    void GetVarData(int ID, TCatalogVarData& vd, bool Reading) override;
    void Clear() override;

protected:
    void CheckLoaded() const override;
};

class TVudMonGroup : public TCatalogOf<TVudMonGroupItem> {
public:
    TVudMonGroup() : TCatalogOf("Grupo enemigo no válido.") {}
};
