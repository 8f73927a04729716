/*
 * Implements the per-ID byte arrays, the per-thread lists that bound them on save, the sorting of
 * learning lists, and the hero record. A hero stores ConditionRanks and AttributeRanks as a count
 * chunk plus a block chunk, both routed through GetVarData. SaveToStream first trims the arrays to
 * the current thread's limit lists and then writes the chunks. After a load, CheckLoaded notes any
 * count chunk that disagrees with its block. TVudArrayLimitScope installs limit lists and restores
 * the previous ones when destroyed, so scopes can nest.
 */
#include "LD_Player.h"

#include <algorithm>

#include "DataBase.h"
#include "LoadProblems.h"

// ---- per-ID arrays -----------------------------------------------------------------------

uint8_t TVudIdArray::Get(int id) const
{
    // IDs are 1-based, so ID 1 is byte 0. With 3 bytes stored, Get(0) and Get(4) both return
    // Neutral.
    return (id >= 1 && id <= Count()) ? Bytes[size_t(id - 1)] : Neutral;
}

void TVudIdArray::Set(int id, uint8_t value)
{
    if (id >= 1 && id <= Count())
        Bytes[size_t(id - 1)] = value;
}

// A negative count becomes 0. Growing fills the new entries with GrowFill, and shrinking drops the
// tail.
void TVudIdArray::SetCount(int count)
{
    Bytes.resize(size_t(std::max(count, 0)), GrowFill);
}

// Cuts to limit first, then drops trailing Neutral bytes. Example: bytes {2,1,2,2}, Neutral 2,
// limit 3: n becomes 3, byte 2 is neutral so n becomes 2, byte 1 is 1 so the loop stops, leaving
// {2,1}. With limit -1 the cut is skipped.
void TVudIdArray::Trim(int limit)
{
    size_t n = Bytes.size();
    if (limit >= 0)
        n = std::min(n, size_t(limit));
    while (n > 0 && Bytes[n - 1] == Neutral)
        --n;
    Bytes.resize(n);
}

namespace {
// Per thread: a database saved on a worker must not cut another thread's records.
thread_local const TCatalog* gConditionList = nullptr;
thread_local const TCatalog* gAttributeList = nullptr;
} // namespace

// Keeps the pointers without owning them; VudConditionLimit and VudAttributeLimit read them on
// this thread until they are replaced.
void SetVudArrayLimitLists(const TCatalog* conditions, const TCatalog* attributes)
{
    gConditionList = conditions;
    gAttributeList = attributes;
}

// Saves the thread's current lists before installing the new ones, so the destructor can put them
// back and nested scopes unwind in order.
TVudArrayLimitScope::TVudArrayLimitScope(const TCatalog* conditions, const TCatalog* attributes)
    : FConditions(gConditionList), FAttributes(gAttributeList)
{
    SetVudArrayLimitLists(conditions, attributes);
}

TVudArrayLimitScope::~TVudArrayLimitScope()
{
    SetVudArrayLimitLists(FConditions, FAttributes);
}

// Returns -1, which Trim treats as no limit, when this thread has no list set; otherwise returns
// the list's entry count.
int VudConditionLimit()
{
    return gConditionList ? gConditionList->Count() : -1;
}
int VudAttributeLimit()
{
    return gAttributeList ? gAttributeList->Count() : -1;
}

void DefineIdArrayCount(TCatalogVarData& vd, TVudIdArray& array, bool reading)
{
    // Read into a scratch field and ignored: the block that follows says how many entries exist.
    if (!reading)
        array.CountChunk = array.Count();
    // Both directions go through CountChunk: on save it is refreshed from the byte count just
    // above, and on load the reader fills it.
    vd.DefineInteger(&array.CountChunk, 0);
}

void DefineIdArrayBlock(TCatalogVarData& vd, TVudIdArray& array)
{
    vd.Define(vkBlock, &array.Bytes, 0);
}

void CheckIdArrayCount(const TVudIdArray& array)
{
    // CountChunk stays at -1 when no count chunk was read, because Clear sets it so. A missing
    // count is therefore not noted; only a count that was read and differs from the block size is.
    if (array.CountChunk >= 0 && array.CountChunk != array.Count())
        TToleratedDamage::Note("el número guardado de una tabla no es el de sus valores");
}

// ---- learning list -----------------------------------------------------------------------

const TFieldTable TVudPlayerLearningItem::Table = {
    Integer<&TVudPlayerLearningItem::Level>(1, "Level", 1),
    Names(Integer<&TVudPlayerLearningItem::SkillID>(2, "SkillID", 1), TRefKind::Skill),
};

void TVudPlayerLearningItem::Clear()
{
    Level = 1;
    SkillID = 1;
}

void TVudPlayerLearning::SortByLevel()
{
    // Entries with the same Level are ordered by SkillID, so the result does not depend on input
    // order. Example: (3,7),(1,9),(3,2) sorts to (1,9),(3,2),(3,7).
    Sort([](const TCatalogItem& a, const TCatalogItem& b) {
        const auto& x = static_cast<const TVudPlayerLearningItem&>(a);
        const auto& y = static_cast<const TVudPlayerLearningItem&>(b);
        return x.Level != y.Level ? x.Level < y.Level : x.SkillID < y.SkillID;
    });
}

// ---- hero --------------------------------------------------------------------------------

namespace {
// Levels 1..50 of the three default curves: HP/MP, attack/defence, spirit/agility.
constexpr uint16_t kDefaultCurves[3][TVudPlayerItem::LevelCount] = {
    {40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112, 120, 127, 135, 143,
     151, 160, 168, 177, 186, 195, 205, 215, 225, 236, 247, 258, 269, 281, 293, 305, 318,
     331, 345, 359, 373, 388, 404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600},
    {15, 16, 18, 19, 20,  22,  23,  25,  26,  28,  30,  31,  33,  35,  37,  38, 40,
     42, 44, 47, 49, 51,  53,  55,  58,  60,  63,  65,  68,  71,  74,  77,  80, 83,
     86, 89, 93, 96, 100, 103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150},
    {20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,  61,  64,  68,  72,
     76,  81,  85,  89,  94,  98,  103, 108, 113, 119, 124, 129, 135, 141, 147, 153, 160,
     166, 173, 180, 187, 194, 202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300},
};
} // namespace

// The chunk IDs have gaps. Chunks 71 to 74 are Custom entries with no member pointer; GetVarData
// below answers them.
const TFieldTable TVudPlayerItem::Table = {
    String<&TVudPlayerItem::Name>(1, "Name", true),
    String<&TVudPlayerItem::Title>(2, "Title", true),
    MaterialIn(String<&TVudPlayerItem::CharSetName>(3, "CharSetName", true), "CharSet"),
    Integer<&TVudPlayerItem::CharSetIndex>(4, "CharSetIndex", 0),
    Byte<&TVudPlayerItem::Transparent>(5, "Transparent", 0),
    Integer<&TVudPlayerItem::InitialLevel>(7, "InitialLevel", 1),
    Integer<&TVudPlayerItem::MaxLevel>(8, "MaxLevel", 50),
    Byte<&TVudPlayerItem::CriticalEnabled>(9, "CriticalEnabled", 1),
    Integer<&TVudPlayerItem::CriticalRate>(10, "CriticalRate", 30),
    MaterialIn(String<&TVudPlayerItem::FaceName>(15, "FaceName", true), "FaceSet"),
    Integer<&TVudPlayerItem::FaceIndex>(16, "FaceIndex", 0),
    Byte<&TVudPlayerItem::TwoWeapons>(21, "TwoWeapons", 0),
    Byte<&TVudPlayerItem::FixedEquipment>(22, "FixedEquipment", 0),
    Byte<&TVudPlayerItem::AiControl>(23, "AiControl", 0),
    Byte<&TVudPlayerItem::StrongDefense>(24, "StrongDefense", 0),
    Bytes<&TVudPlayerItem::Curves>(31, "Curves"),
    Integer<&TVudPlayerItem::ExpBase>(41, "ExpBase", 30),
    Integer<&TVudPlayerItem::ExpExtra>(42, "ExpExtra", 30),
    Integer<&TVudPlayerItem::ExpCorrection>(43, "ExpCorrection", 0),
    NamesEach(Bytes<&TVudPlayerItem::InitialEquipment>(51, "InitialEquipment"), TRefKind::Item),
    Names(Integer<&TVudPlayerItem::UnarmedAnimation>(56, "UnarmedAnimation", 1),
          TRefKind::Animation),
    Nested<&TVudPlayerItem::Learning>(63, "Learning"),
    Byte<&TVudPlayerItem::CustomCommand>(66, "CustomCommand", 0),
    String<&TVudPlayerItem::CommandName>(67, "CommandName", true),
    Custom(71, "ConditionCount", vkInteger),
    Custom(72, "ConditionRanks", vkBlock),
    Custom(73, "AttributeCount", vkInteger),
    Custom(74, "AttributeRanks", vkBlock),
};

// Handles only the four array chunks. The count chunk (71, 73) and block chunk (72, 74) of each
// array share one TVudIdArray, and every other ID goes to the base.
void TVudPlayerItem::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    switch (ID) {
    case 71:
        DefineIdArrayCount(vd, ConditionRanks, Reading);
        return;
    case 72:
        DefineIdArrayBlock(vd, ConditionRanks);
        return;
    case 73:
        DefineIdArrayCount(vd, AttributeRanks, Reading);
        return;
    case 74:
        DefineIdArrayBlock(vd, AttributeRanks);
        return;
    default:
        TCatalogItem::GetVarData(ID, vd, Reading);
    }
}

void TVudPlayerItem::Clear()
{
    Name.clear();
    Title.clear();
    CharSetName.clear();
    CharSetIndex = 0;
    Transparent = 0;
    InitialLevel = 1;
    MaxLevel = 50;
    CriticalEnabled = 1;
    CriticalRate = 30;
    FaceName.clear();
    FaceIndex = 0;
    TwoWeapons = FixedEquipment = AiControl = StrongDefense = 0;
    // The six curves come in pairs that share one default row via c / 2: curves 0 and 1 use row 0,
    // curves 2 and 3 use row 1, and curves 4 and 5 use row 2.
    for (int c = 0; c < CurveCount; ++c)
        for (int l = 0; l < LevelCount; ++l)
            Curves[c][l] = kDefaultCurves[c / 2][l];
    ExpBase = 30;
    ExpExtra = 30;
    ExpCorrection = 0;
    std::fill(std::begin(InitialEquipment), std::end(InitialEquipment), uint16_t(0));
    UnarmedAnimation = 1;
    Learning.Clear();
    CustomCommand = 0;
    CommandName.clear();
    // The emptied arrays have Neutral 2, so every condition or attribute rank reads 2 through Get
    // until bytes are set.
    ConditionRanks.Clear();
    AttributeRanks.Clear();
}

// Trimming happens before writing, so the saved blocks hold no more entries than the thread's
// lists and no trailing 2s, which is the neutral value of both arrays.
void TVudPlayerItem::SaveToStream(TWriter& s) const
{
    ConditionRanks.Trim(VudConditionLimit());
    AttributeRanks.Trim(VudAttributeLimit());
    SaveChunks(s);
}

// Uses the same curve / 2 row mapping as Clear, with 1-based levels. Arguments out of range return
// 0 instead of reading past the table.
int TVudPlayerItem::DefaultCurve(int curve, int level)
{
    if (curve < 0 || curve >= CurveCount || level < 1 || level > LevelCount)
        return 0;
    return kDefaultCurves[curve / 2][level - 1];
}

int TVudPlayerItem::Curve(int curve, int level) const
{
    if (curve < 0 || curve >= CurveCount || level < 1 || level > LevelCount)
        return 0;
    return Curves[curve][level - 1];
}

// value is truncated to 16 bits, so 70000 is stored as 4464.
void TVudPlayerItem::SetCurve(int curve, int level, int value)
{
    if (curve >= 0 && curve < CurveCount && level >= 1 && level <= LevelCount)
        Curves[curve][level - 1] = uint16_t(value);
}

int TVudPlayerItem::Equipment(int slot) const
{
    return (slot >= 0 && slot < EquipmentSlots) ? InitialEquipment[slot] : 0;
}

// itemID is truncated to 16 bits, as in SetCurve.
void TVudPlayerItem::SetEquipment(int slot, int itemID)
{
    if (slot >= 0 && slot < EquipmentSlots)
        InitialEquipment[slot] = uint16_t(itemID);
}

// Each check only notes a mismatch; neither one changes the arrays.
void TVudPlayerItem::CheckLoaded() const
{
    CheckIdArrayCount(ConditionRanks);
    CheckIdArrayCount(AttributeRanks);
}
