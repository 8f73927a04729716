/*
 * Gives troop members, battle event triggers, battle event pages and troops their chunk tables and
 * reset values. Each table entry pairs a chunk number and name with a member and its default, and
 * each Clear sets the same defaults the table gives. A trigger's switch, variable and hero IDs are
 * tied to its flag bits through small lambdas. A troop's terrain list travels as two custom chunks
 * that GetVarData hands to the ID array helpers.
 */
#include "LD_MonGroup.h"

// ---- troop member ------------------------------------------------------------------------

const TFieldTable TVudMonGroupMonsterItem::Table = {
    Names(Integer<&TVudMonGroupMonsterItem::MonsterID>(1, "MonsterID", 1), TRefKind::Enemy),
    Integer<&TVudMonGroupMonsterItem::X>(2, "X", 0),
    Integer<&TVudMonGroupMonsterItem::Y>(3, "Y", 0),
    Byte<&TVudMonGroupMonsterItem::Invisible>(4, "Invisible", 0),
};

void TVudMonGroupMonsterItem::Clear()
{
    MonsterID = 1;
    X = 0;
    Y = 0;
    Invisible = 0;
}

// ---- battle event trigger ----------------------------------------------------------------

using G = TVudBattleEventTrigger;

namespace {
// Reads one bit of a trigger's Flags; the cast assumes the item is a TVudBattleEventTrigger, which
// holds because these lambdas sit only in that type's table.
bool flagged(const TCatalogBaseItem& r, int flag)
{
    return (static_cast<const G&>(r).Flags & flag) != 0;
}
} // namespace

// Switch A, switch B, the variable and the hero count as references only while their flag bit is
// set, so a trigger with Flags 0 keeps its IDs of 1 but names nothing; the value, turn, fatigue
// and HP fields are plain numbers with no reference.
const TFieldTable TVudBattleEventTrigger::Table = {
    Bytes<&G::Flags>(1, "Flags"),
    Names(Integer<&G::SwitchAID>(2, "SwitchAID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) { return flagged(r, G::tfSwitchA); }),
    Names(Integer<&G::SwitchBID>(3, "SwitchBID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) { return flagged(r, G::tfSwitchB); }),
    Names(Integer<&G::VariableID>(4, "VariableID", 1), TRefKind::Variable,
          [](const TCatalogBaseItem& r) { return flagged(r, G::tfVariable); }),
    Integer<&G::VariableValue>(5, "VariableValue", 0),
    Integer<&G::TurnA>(6, "TurnA", 0),
    Integer<&G::TurnB>(7, "TurnB", 0),
    Integer<&G::FatigueMin>(8, "FatigueMin", 0),
    Integer<&G::FatigueMax>(9, "FatigueMax", 100),
    Integer<&G::EnemyIndex>(10, "EnemyIndex", 0),
    Integer<&G::EnemyHpMin>(11, "EnemyHpMin", 0),
    Integer<&G::EnemyHpMax>(12, "EnemyHpMax", 100),
    Names(Integer<&G::HeroID>(13, "HeroID", 1), TRefKind::Hero,
          [](const TCatalogBaseItem& r) { return flagged(r, G::tfHeroHp); }),
    Integer<&G::HeroHpMin>(14, "HeroHpMin", 0),
    Integer<&G::HeroHpMax>(15, "HeroHpMax", 100),
};

// Same defaults as the table: the fatigue and both HP ranges run 0..100, and every ID starts at 1.
void TVudBattleEventTrigger::Clear()
{
    Flags = 0;
    SwitchAID = SwitchBID = VariableID = 1;
    VariableValue = 0;
    TurnA = TurnB = 0;
    FatigueMin = 0;
    FatigueMax = 100;
    EnemyIndex = 0;
    EnemyHpMin = 0;
    EnemyHpMax = 100;
    HeroID = 1;
    HeroHpMin = 0;
    HeroHpMax = 100;
}

// ---- battle event page -------------------------------------------------------------------

const TFieldTable TVudBattleEventPageItem::Table = {
    Nested<&TVudBattleEventPageItem::Trigger>(2, "Trigger"),
    Integer<&TVudBattleEventPageItem::ScriptSize>(11, "ScriptSize", 0),
    Block<&TVudBattleEventPageItem::ScriptData>(12, "ScriptData"),
};

// The nested trigger is a member of this derived type that the base Clear cannot reach, so it is
// reset here before the base resets the page's own fields.
void TVudBattleEventPageItem::Clear()
{
    Trigger.Clear();
    TVudBaseEventPageItem::Clear();
}

// ---- troop -------------------------------------------------------------------------------

const TFieldTable TVudMonGroupItem::Table = {
    String<&TVudMonGroupItem::Name>(1, "Name", true),
    Nested<&TVudMonGroupItem::Members>(2, "Members"),
    Custom(4, "TerrainCount", vkInteger),
    Custom(5, "TerrainAllowed", vkBlock),
    Nested<&TVudMonGroupItem::Pages>(11, "Pages"),
};

// Chunk 4 is TerrainAllowed's count and chunk 5 its bytes; Reading is passed on only to the count
// helper, and any other ID goes to the base handler.
void TVudMonGroupItem::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    switch (ID) {
    case 4:
        DefineIdArrayCount(vd, TerrainAllowed, Reading);
        return;
    case 5:
        DefineIdArrayBlock(vd, TerrainAllowed);
        return;
    default:
        TCatalogItem::GetVarData(ID, vd, Reading);
    }
}

// After emptying Pages, Obtain(1) gives the cleared troop a page again instead of leaving it with
// none.
void TVudMonGroupItem::Clear()
{
    Name.clear();
    Members.Clear();
    TerrainAllowed.Clear();
    Pages.Clear();
    Pages.Obtain(1);
}

// TerrainAllowed's count and bytes arrive in the separate chunks 4 and 5, so after loading they
// are handed to CheckIdArrayCount together.
void TVudMonGroupItem::CheckLoaded() const
{
    CheckIdArrayCount(TerrainAllowed);
}
