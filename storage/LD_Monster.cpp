/*
 * Gives enemies and their action patterns chunk tables, with reset values that match the member
 * defaults. An action's skill, transform target and condition switch count as references only for
 * the ActionKind or ConditionType that uses them. The switches an action turns on or off are
 * recorded as set only while SwitchOn or SwitchOff is nonzero. Condition and attribute ranks
 * travel as count and block chunk pairs through GetVarData, and they are trimmed to the database's
 * limits before each save.
 */
#include "LD_Monster.h"

using A = TVudMonsterActItem;

namespace {
// Downcast for the table's lambdas, which sit only in the action item's table.
const A& act(const TCatalogBaseItem& r)
{
    return static_cast<const A&>(r);
}
} // namespace

// ActionKind 1 makes SkillID a skill reference and 2 makes TransformID an enemy reference, while
// ConditionSwitchID is a switch reference only for ConditionType 1; Rating defaults to 50.
const TFieldTable TVudMonsterActItem::Table = {
    Bytes<&A::ActionKind>(1, "ActionKind"),
    Bytes<&A::BasicAction>(2, "BasicAction"),
    Names(Integer<&A::SkillID>(3, "SkillID", 1), TRefKind::Skill,
          [](const TCatalogBaseItem& r) { return act(r).ActionKind == 1; }),
    Names(Integer<&A::TransformID>(4, "TransformID", 1), TRefKind::Enemy,
          [](const TCatalogBaseItem& r) { return act(r).ActionKind == 2; }),
    Bytes<&A::ConditionType>(5, "ConditionType"),
    Integer<&A::ConditionMin>(6, "ConditionMin", 0),
    Integer<&A::ConditionMax>(7, "ConditionMax", 0),
    Names(Integer<&A::ConditionSwitchID>(8, "ConditionSwitchID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) { return act(r).ConditionType == 1; }),
    Byte<&A::SwitchOn>(9, "SwitchOn", 0),
    SetsSwitch(Integer<&A::SwitchOnID>(10, "SwitchOnID", 1),
               [](const TCatalogBaseItem& r) { return act(r).SwitchOn != 0; }),
    Byte<&A::SwitchOff>(11, "SwitchOff", 0),
    SetsSwitch(Integer<&A::SwitchOffID>(12, "SwitchOffID", 1),
               [](const TCatalogBaseItem& r) { return act(r).SwitchOff != 0; }),
    Integer<&A::Rating>(13, "Rating", 50),
};

void TVudMonsterActItem::Clear()
{
    ActionKind = 0;
    BasicAction = 0;
    SkillID = 1;
    TransformID = 1;
    ConditionType = 0;
    ConditionMin = 0;
    ConditionMax = 0;
    ConditionSwitchID = 1;
    SwitchOn = 0;
    SwitchOnID = 1;
    SwitchOff = 0;
    SwitchOffID = 1;
    Rating = 50;
}

using M = TVudMonsterItem;

// Chunk numbers leave gaps (15 to 20, 23 to 25 and more); DropItemID is an item reference with no
// condition and a default of 0, unlike the IDs that start at 1.
const TFieldTable TVudMonsterItem::Table = {
    String<&M::Name>(1, "Name", true),
    MaterialIn(String<&M::BattlerName>(2, "BattlerName", true), "Monster"),
    Integer<&M::Hue>(3, "Hue", 0),
    Integer<&M::MaxHp>(4, "MaxHp", 10),
    Integer<&M::MaxMp>(5, "MaxMp", 10),
    Integer<&M::Attack>(6, "Attack", 10),
    Integer<&M::Defense>(7, "Defense", 10),
    Integer<&M::Spirit>(8, "Spirit", 10),
    Integer<&M::Agility>(9, "Agility", 10),
    Byte<&M::Transparent>(10, "Transparent", 0),
    Integer<&M::Exp>(11, "Exp", 0),
    Integer<&M::Gold>(12, "Gold", 0),
    Names(Integer<&M::DropItemID>(13, "DropItemID", 0), TRefKind::Item),
    Integer<&M::DropChance>(14, "DropChance", 100),
    Byte<&M::CriticalEnabled>(21, "CriticalEnabled", 0),
    Integer<&M::CriticalRate>(22, "CriticalRate", 30),
    Byte<&M::OftenMiss>(26, "OftenMiss", 0),
    Byte<&M::Flying>(28, "Flying", 0),
    Custom(31, "ConditionCount", vkInteger),
    Custom(32, "ConditionRanks", vkBlock),
    Custom(33, "AttributeCount", vkInteger),
    Custom(34, "AttributeRanks", vkBlock),
    Nested<&M::Actions>(42, "Actions"),
};

// Chunks 31 and 32 carry ConditionRanks and chunks 33 and 34 carry AttributeRanks, each as a count
// followed by a block; any other ID goes to the base handler.
void TVudMonsterItem::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    switch (ID) {
    case 31:
        DefineIdArrayCount(vd, ConditionRanks, Reading);
        return;
    case 32:
        DefineIdArrayBlock(vd, ConditionRanks);
        return;
    case 33:
        DefineIdArrayCount(vd, AttributeRanks, Reading);
        return;
    case 34:
        DefineIdArrayBlock(vd, AttributeRanks);
        return;
    default:
        TCatalogItem::GetVarData(ID, vd, Reading);
    }
}

// Emptying Actions and then appending one entry leaves a cleared enemy with a single default
// action, whose constructor gives it Rating 50.
void TVudMonsterItem::Clear()
{
    Name.clear();
    BattlerName.clear();
    Hue = 0;
    MaxHp = MaxMp = Attack = Defense = Spirit = Agility = 10;
    Transparent = 0;
    Exp = Gold = 0;
    DropItemID = 0;
    DropChance = 100;
    CriticalEnabled = 0;
    CriticalRate = 30;
    OftenMiss = Flying = 0;
    ConditionRanks.Clear();
    AttributeRanks.Clear();
    Actions.Clear();
    Actions.Append();
}

// Both rank arrays are trimmed to the current condition and attribute limits before the chunks are
// written, so the saved counts follow the database; this changes the in-memory arrays, which their
// mutable declaration allows inside a const save.
void TVudMonsterItem::SaveToStream(TWriter& s) const
{
    ConditionRanks.Trim(VudConditionLimit());
    AttributeRanks.Trim(VudAttributeLimit());
    SaveChunks(s);
}

// Both rank arrays get the same count check, since each arrives as a separate count chunk and
// block chunk.
void TVudMonsterItem::CheckLoaded() const
{
    CheckIdArrayCount(ConditionRanks);
    CheckIdArrayCount(AttributeRanks);
}
