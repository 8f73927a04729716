/*
 * Keeps, for each layer, the values cells had when the backup was last taken. Values are filled in
 * lazily as the map reports writes through the TMapCellJournal callbacks. Get answers from a kept
 * value when there is one and from the live layer otherwise, so unchanged cells cost nothing.
 * fits() decides whether the kept data still describes this map; a resize, a shift, a reload, a
 * size change or another watcher makes it stale, and Take or Set then starts over with Reset.
 */
#include "MapBackup.h"

#include <algorithm>

TMapBackup::~TMapBackup()
{
    // Unregisters only while still the watcher, so a registration made by another backup survives.
    if (FMap.Watcher == this)
        FMap.Watcher = nullptr;
}

void TMapBackup::Reset()
{
    FWidth = std::max(FMap.Width, 0), FHeight = std::max(FMap.Height, 0);
    const std::size_t cells = std::size_t(FWidth) * std::size_t(FHeight);
    for (int l = 0; l < 2; ++l) {
        FValues[l].assign(cells, 0);
        FKept[l].assign(cells, 0);
        FPlaces[l].clear();
    }
    // The load count tells a reloaded map apart from the same map, so Take resets after a reload.
    FLoadCount = FMap.LoadCount();
    FStale = false;
    FMap.Watcher = this;
}

bool TMapBackup::fits() const
{
    return !FStale && FMap.Width == FWidth && FMap.Height == FHeight &&
           FMap.LoadCount() == FLoadCount && FMap.Watcher == this;
}

void TMapBackup::Take()
{
    if (!fits()) {
        Reset();
        return;
    }
    for (int l = 0; l < 2; ++l) {
        // Only the recorded places are cleared, so Take costs what changed since the last one.
        for (const std::uint32_t at : FPlaces[l])
            FKept[l][at] = 0;
        FPlaces[l].clear();
    }
}

int TMapBackup::Get(int layer, int x, int y) const
{
    const TVudMapLayer& live = FMap.Layer(layer);
    if (live.Width <= 0 || live.Height <= 0)
        return -1;
    // Wrapping layers fold out-of-range coordinates back in: x = -1 on a width-20 layer gives ((-1
    // % 20) + 20) % 20 = 19.
    if ((x < 0 || x >= live.Width) && live.WrapX)
        x = ((x % live.Width) + live.Width) % live.Width;
    if ((y < 0 || y >= live.Height) && live.WrapY)
        y = ((y % live.Height) + live.Height) % live.Height;
    if (x < 0 || x >= live.Width || y < 0 || y >= live.Height)
        return -1;
    const std::size_t at = std::size_t(x) + std::size_t(y) * std::size_t(live.Width);
    const int l = layer ? 1 : 0;
    // When the backup does not fit, the live value is returned, because kept data may belong to
    // another size or load.
    if (fits() && FKept[l][at])
        return FValues[l][at];
    return live.Cells[at];
}

void TMapBackup::keep(int layer, std::size_t at, std::uint16_t value, bool overwrite)
{
    const int l = layer ? 1 : 0;
    // A cell already kept holds its first value from CellChanging; only Set, with overwrite,
    // replaces it.
    if (FKept[l][at]) {
        if (overwrite)
            FValues[l][at] = value;
        return;
    }
    FKept[l][at] = 1;
    FValues[l][at] = value;
    FPlaces[l].push_back(std::uint32_t(at));
}

void TMapBackup::Set(int layer, int x, int y, std::uint16_t value)
{
    if (!fits())
        Reset();
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
        keep(layer, std::size_t(x) + std::size_t(y) * std::size_t(FWidth), value, true);
}

void TMapBackup::CellChanging(int layer, int x, int y, std::uint16_t oldValue, std::uint16_t)
{
    // The first value a cell had since the backup was taken is the backup's.
    if (!FStale && x < FWidth && y < FHeight)
        keep(layer, std::size_t(x) + std::size_t(y) * std::size_t(FWidth), oldValue, false);
}

void TMapBackup::RowChanging(int layer, int x, int y, int n, const std::uint16_t* oldValues,
                             const std::uint16_t* newValues)
{
    if (FStale)
        return;
    // Skipped while stale; otherwise the base journal's row handling runs.
    TMapCellJournal::RowChanging(layer, x, y, n, oldValues, newValues);
}
