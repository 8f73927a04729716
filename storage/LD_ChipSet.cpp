/*
 * Holds a chip set record: its name, its source material, a terrain ID and passage flags for each
 * lower tile, the upper tile flags and the water settings. The field table drives loading and
 * saving. GetVarData keeps the three tile tables out of the file while they still hold the values
 * Clear writes, so Clear and that check must stay in step.
 */
#include "LD_ChipSet.h"

#include <algorithm>

const TFieldTable TVudChipSetItem::Table = {
    String<&TVudChipSetItem::Name>(1, "Name", true),
    MaterialIn(String<&TVudChipSetItem::ChipSetName>(2, "ChipSetName", true), "ChipSet"),
    // Dropped on save while they hold only their defaults (GetVarData).
    AskedOnSave(NamesEach(Bytes<&TVudChipSetItem::TerrainIDs>(3, "TerrainIDs"), TRefKind::Terrain)),
    AskedOnSave(Bytes<&TVudChipSetItem::LowerFlags>(4, "LowerFlags")),
    AskedOnSave(Bytes<&TVudChipSetItem::UpperFlags>(5, "UpperFlags")),
    Integer<&TVudChipSetItem::WaterSequence>(11, "WaterSequence", 0),
    Integer<&TVudChipSetItem::WaterSpeed>(12, "WaterSpeed", 0),
};

void TVudChipSetItem::Clear()
{
    Name.clear();
    ChipSetName.clear();
    // Terrain 1 is the default that GetVarData looks for in chunk 3.
    std::fill(std::begin(TerrainIDs), std::end(TerrainIDs), uint16_t(1));
    std::fill(std::begin(LowerFlags), std::end(LowerFlags), uint8_t(cpAll));
    std::fill(std::begin(UpperFlags), std::end(UpperFlags), uint8_t(cpAll));
    // GetVarData skips upper tile 0 when it tests chunk 5, so this 31 alone never puts the table
    // in the file.
    UpperFlags[0] = 31; // the empty upper tile
    WaterSequence = 0;
    WaterSpeed = 0;
}

void TVudChipSetItem::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    // When reading, vd stays as the base call set it, so defaults are judged only on save.
    TCatalogBaseItem::GetVarData(ID, vd, Reading);
    if (Reading)
        return;
    // Tables holding only their defaults stay out of the file. Upper tile 0 does not count:
    // the reader gives it 31 again.
    auto allAre = [](const auto* first, const auto* last, int value) {
        return std::all_of(first, last, [value](auto v) { return int(v) == value; });
    };
    bool plain = false;
    if (ID == 3)
        plain = allAre(std::begin(TerrainIDs), std::end(TerrainIDs), 1);
    else if (ID == 4)
        plain = allAre(std::begin(LowerFlags), std::end(LowerFlags), cpAll);
    else if (ID == 5)
        plain = allAre(std::begin(UpperFlags) + 1, std::end(UpperFlags), cpAll);
    // vkNone drops the chunk. For example, a chip set whose LowerFlags are all cpAll writes no
    // chunk 4.
    if (plain)
        vd.Kind = vkNone;
}

int TVudChipSetItem::TerrainID(int lower) const
{
    // Indexes outside 0..LowerCount-1 read as 0, and the setters below do nothing for them.
    return (lower >= 0 && lower < LowerCount) ? TerrainIDs[lower] : 0;
}

void TVudChipSetItem::SetTerrainID(int lower, int terrainID)
{
    if (lower >= 0 && lower < LowerCount)
        TerrainIDs[lower] = uint16_t(terrainID);
}

int TVudChipSetItem::LowerFlag(int lower) const
{
    return (lower >= 0 && lower < LowerCount) ? LowerFlags[lower] : 0;
}

void TVudChipSetItem::SetLowerFlag(int lower, int flags)
{
    if (lower >= 0 && lower < LowerCount)
        LowerFlags[lower] = uint8_t(flags);
}

int TVudChipSetItem::UpperFlag(int upper) const
{
    return (upper >= 0 && upper < UpperCount) ? UpperFlags[upper] : 0;
}

void TVudChipSetItem::SetUpperFlag(int upper, int flags)
{
    if (upper >= 0 && upper < UpperCount)
        UpperFlags[upper] = uint8_t(flags);
}
