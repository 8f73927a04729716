// Both layers of a map as they were when the backup was last taken. Only the cells changed since
// are kept (the map tells it of every write), so taking a backup costs what changed since the
// last one, not what the map holds: a pen press on a large map stays as cheap as on a small one.
#pragma once
#include "LD_Map.h"

#include <cstdint>
#include <vector>

class TMapBackup : public TMapCellJournal {
public:
    explicit TMapBackup(TVudMap& map) : FMap(map) {}
    ~TMapBackup() override;
    TMapBackup(const TMapBackup&) = delete;
    TMapBackup& operator=(const TMapBackup&) = delete;

    // Sized to the map as it is now, and watching it.
    void Reset();
    // The map as it is now.
    void Take();
    // Stops keeping cells until the next Take: an edit of much of the map is cheaper to forget
    // than to keep, when nothing reads the backup before the next stroke.
    void Suspend() { FStale = true; }
    // As TVudMapLayer::Get of the layer when the backup was taken (-1 outside the map).
    int Get(int layer, int x, int y) const;
    // The backup's own value of a cell (a lifted selection leaves the vacating tile behind).
    void Set(int layer, int x, int y, std::uint16_t value);

    void CellChanging(int layer, int x, int y, std::uint16_t oldValue,
                      std::uint16_t newValue) override;
    void RowChanging(int layer, int x, int y, int n, const std::uint16_t* oldValues,
                     const std::uint16_t* newValues) override;
    void Resizing(int, int, int, int) override { FStale = true; }
    void Shifted(int, int) override { FStale = true; }

private:
    bool fits() const;
    void keep(int layer, std::size_t at, std::uint16_t value, bool overwrite);

    TVudMap& FMap;
    int FWidth = 0, FHeight = 0;
    std::uint64_t FLoadCount = ~std::uint64_t(0);
    bool FStale = true;
    // Per layer: the kept value of each cell and whether it is kept, and the kept cells' places
    // (so that taking a new backup forgets only those).
    std::vector<std::uint16_t> FValues[2];
    std::vector<std::uint8_t> FKept[2];
    std::vector<std::uint32_t> FPlaces[2];
};
