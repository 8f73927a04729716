/*
 * Records map edits as undoable steps and replays them. While a recording is open the map reports
 * each cell write, resize and shift to a TMapEdit through its Journal; the edit keeps each cell's
 * first old and latest new value, indexed by a hash that becomes a full-map grid once enough cells
 * are touched. Commit finishes the edit, adds before-and-after TMapState snapshots when
 * properties, events or start positions changed, and either merges it into the newest step or
 * pushes it. Steps live in the history's own list, cleared when the map is reloaded, or go to a
 * TMapHistoryLink when one is set.
 */
#include "MapUndo.h"

#include "HistoryTrim.h"
#include "LD_MapTree.h"

#include <algorithm>

namespace {

void putInt(TWriter& w, std::int32_t v)
{
    w.Write(&v, sizeof v);
}

std::int32_t getInt(TReader& r)
{
    std::int32_t v = 0;
    r.Read(&v, sizeof v);
    return v;
}

} // namespace

// --- TMapState ------------------------------------------------------------------------------

TMapState TMapState::Capture(const TVudMap& map, const TVudMapTree* tree)
{
    TMapState s;
    TWriter w;
    // Nine fixed ints, then the panorama name, then the events: Restore reads the same sequence,
    // so both lists must change together.
    for (std::int32_t v : {map.ChipSetID, std::int32_t(map.ScrollType),
                           std::int32_t(map.UsePanorama), std::int32_t(map.PanoramaHScroll),
                           std::int32_t(map.PanoramaVScroll), std::int32_t(map.PanoramaHAuto),
                           map.PanoramaHSpeed, std::int32_t(map.PanoramaVAuto), map.PanoramaVSpeed})
        putInt(w, v);
    WriteBerString(w, map.PanoramaName);
    map.Events.SaveToStream(w);
    s.Fields = std::move(w.Buf);
    // Without a tree HasTree stays false, and Restore then leaves start positions and entry alone.
    if (tree) {
        s.HasTree = true;
        for (int slot = 0; slot < 4; ++slot) {
            s.Start[slot][0] = tree->StartPosition.MapID(slot);
            s.Start[slot][1] = tree->StartPosition.X(slot);
            s.Start[slot][2] = tree->StartPosition.Y(slot);
        }
        // Entry stays empty when the map has no tree entry.
        if (const TVudMapTreeItem* entry = tree->Find(map.ID)) {
            TWriter e;
            entry->SaveToStream(e);
            s.Entry = std::move(e.Buf);
        }
    }
    return s;
}

bool TMapState::operator==(const TMapState& other) const
{
    if (Fields != other.Fields || Entry != other.Entry || HasTree != other.HasTree)
        return false;
    for (int slot = 0; slot < 4; ++slot)
        for (int k = 0; k < 3; ++k)
            if (Start[slot][k] != other.Start[slot][k])
                return false;
    return true;
}

void TMapState::Restore(TVudMap& map, TVudMapTree* tree) const
{
    TReader r(Fields);
    map.ChipSetID = getInt(r);
    // The scroll type is read in sequence but applied only after the events are loaded, through
    // SetScrollType.
    const auto scroll = std::uint8_t(getInt(r));
    map.UsePanorama = std::uint8_t(getInt(r));
    map.PanoramaHScroll = std::uint8_t(getInt(r));
    map.PanoramaVScroll = std::uint8_t(getInt(r));
    map.PanoramaHAuto = std::uint8_t(getInt(r));
    map.PanoramaHSpeed = getInt(r);
    map.PanoramaVAuto = std::uint8_t(getInt(r));
    map.PanoramaVSpeed = getInt(r);
    ReadBerString(r, map.PanoramaName);
    map.Events.LoadFromStream(r);
    map.SetScrollType(scroll);
    map.Modified = true;
    // A state captured without a tree, or restored without one, changes only the map.
    if (!tree || !HasTree)
        return;
    for (int slot = 0; slot < 4; ++slot)
        tree->StartPosition.Set(slot, Start[slot][0], Start[slot][1], Start[slot][2]);
    TVudMapTreeItem* entry = tree->Find(map.ID);
    // Only the name and settings are copied onto the existing entry; the entry object itself is
    // kept.
    if (entry && !Entry.empty()) {
        TVudMapTreeItem saved;
        TReader e(Entry);
        saved.LoadFromStream(e);
        entry->Name = saved.Name;
        entry->AssignSettings(saved);
    }
}

// --- TMapEdit -------------------------------------------------------------------------------

void TMapEdit::Track(int width, int height)
{
    // Negative sizes count as zero, which leaves every cell off the grid.
    FGridW = std::max(width, 0), FGridH = std::max(height, 0);
}

std::uint32_t* TMapEdit::slotOf(int layer, int x, int y)
{
    std::vector<std::uint32_t>& slots = FSlots[layer];
    const bool onGrid = x < FGridW && y < FGridH;
    // Slots hold index + 1, so 0 means the cell has not been touched yet in this edit.
    if (onGrid && !slots.empty())
        return &slots[std::size_t(x) + std::size_t(y) * std::size_t(FGridW)];
    // A small edit keeps its index in a hash, so that a few cells on a large map do not cost a
    // grid of the whole map; past a share of the map the grid is cheaper.
    if (onGrid && FCells[layer].size() >= gridThreshold()) {
        slots.assign(std::size_t(FGridW) * std::size_t(FGridH), 0);
        auto& far = FFarSlots[layer];
        // Entries inside the grid move into it; those outside it stay in the hash.
        for (auto it = far.begin(); it != far.end();) {
            const int fx = int(it->first >> 32), fy = int(std::uint32_t(it->first));
            if (fx < FGridW && fy < FGridH) {
                slots[std::size_t(fx) + std::size_t(fy) * std::size_t(FGridW)] = it->second;
                it = far.erase(it);
            } else {
                ++it;
            }
        }
        return &slots[std::size_t(x) + std::size_t(y) * std::size_t(FGridW)];
    }
    // Key: x in the high 32 bits, y in the low 32; a missing key is created with slot 0.
    return &FFarSlots[layer][std::uint64_t(x) << 32 | std::uint32_t(y)];
}

std::size_t TMapEdit::gridThreshold() const
{
    return std::max<std::size_t>(1024, std::size_t(FGridW) * std::size_t(FGridH) / 64);
}

void TMapEdit::CellChanging(int layer, int x, int y, std::uint16_t oldValue, std::uint16_t newValue)
{
    // Any nonzero layer is recorded as layer 1.
    layer = layer ? 1 : 0;
    std::vector<std::uint32_t>& grid = FSlots[layer];
    // The first case of slotOf, done inline for the common grid path.
    std::uint32_t* slot = !grid.empty() && x < FGridW && y < FGridH
                              ? &grid[std::size_t(x) + std::size_t(y) * std::size_t(FGridW)]
                              : slotOf(layer, x, y);
    // Already touched: only New changes, so painting A to B then B to C records A to C.
    if (*slot) {
        FCells[layer][*slot - 1].New = newValue;
        return;
    }
    FCells[layer].push_back({std::uint16_t(x), std::uint16_t(y), oldValue, newValue});
    *slot = std::uint32_t(FCells[layer].size());
}

void TMapEdit::RowChanging(int layer, int x, int y, int n, const std::uint16_t* oldValues,
                           const std::uint16_t* newValues)
{
    layer = layer ? 1 : 0;
    std::vector<std::uint32_t>& grid = FSlots[layer];
    // Without a grid, or when the run leaves it, the base class handles the row.
    if (grid.empty() || x < 0 || y >= FGridH || x + n > FGridW) {
        TMapCellJournal::RowChanging(layer, x, y, n, oldValues, newValues);
        return;
    }
    // On the grid a run is one stretch of slots.
    std::vector<TCell>& cells = FCells[layer];
    std::uint32_t* slots = &grid[std::size_t(x) + std::size_t(y) * std::size_t(FGridW)];
    for (int i = 0; i < n; ++i) {
        // Writes that keep a value record nothing.
        if (oldValues[i] == newValues[i])
            continue;
        if (slots[i]) {
            cells[slots[i] - 1].New = newValues[i];
            continue;
        }
        cells.push_back({std::uint16_t(x + i), std::uint16_t(y), oldValues[i], newValues[i]});
        slots[i] = std::uint32_t(cells.size());
    }
}

void TMapEdit::Resizing(int oldW, int oldH, int newW, int newH)
{
    // The first old size is kept across repeated resizes: 20x15 to 30x15 to 40x20 records 20x15 to
    // 40x20.
    if (!FResized)
        FOldW = oldW, FOldH = oldH;
    FResized = true;
    FNewW = newW, FNewH = newH;
}

void TMapEdit::Finish()
{
    for (int l = 0; l < 2; ++l)
        putInRowOrder(l);
    // Swapping with empty containers releases their memory, which clear alone would keep.
    for (auto& slots : FSlots)
        std::vector<std::uint32_t>().swap(slots);
    for (auto& far : FFarSlots)
        std::unordered_map<std::uint64_t, std::uint32_t>().swap(far);
    FGridW = FGridH = 0;
    // A size that ended where it started is no resize.
    if (FResized && FOldW == FNewW && FOldH == FNewH)
        FResized = false;
}

// Row by row, so that undo writes runs of cells; cells that came back to their old value go.
// Edits mostly record in that order already; a large one is read off its grid in order.
void TMapEdit::putInRowOrder(int layer)
{
    std::vector<TCell>& cells = FCells[layer];
    const auto before = [](const TCell& a, const TCell& b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    };
    const auto same = [](const TCell& c) { return c.Old == c.New; };
    const std::vector<std::uint32_t>& slots = FSlots[layer];
    // Three ways to the same row-major list without unchanged cells: already sorted; read off the
    // grid, whose order is row-major, when no cell lives in the hash; or filter then sort.
    if (std::is_sorted(cells.begin(), cells.end(), before)) {
        std::erase_if(cells, same);
    } else if (!slots.empty() && FFarSlots[layer].empty()) {
        std::vector<TCell> ordered;
        ordered.reserve(cells.size());
        for (const std::uint32_t slot : slots)
            if (slot && !same(cells[slot - 1]))
                ordered.push_back(cells[slot - 1]);
        cells = std::move(ordered);
    } else {
        std::erase_if(cells, same);
        std::sort(cells.begin(), cells.end(), before);
    }
    // Bytes counts capacity, so the spare room is released.
    cells.shrink_to_fit();
}

void TMapEdit::MergeFrom(TMapEdit& later)
{
    for (int l = 0; l < 2; ++l) {
        std::unordered_map<std::uint64_t, std::size_t> at;
        // X and Y are 16 bits each, so X << 16 | Y is unique per cell.
        for (std::size_t i = 0; i < FCells[l].size(); ++i)
            at[std::uint64_t(FCells[l][i].X) << 16 | FCells[l][i].Y] = i;
        for (const TCell& c : later.FCells[l]) {
            const auto found = at.find(std::uint64_t(c.X) << 16 | c.Y);
            // A cell both edits touched keeps this edit's old value and takes the later new one.
            if (found != at.end())
                FCells[l][found->second].New = c.New;
            else
                FCells[l].push_back(c);
        }
    }
    if (later.FResized)
        Resizing(later.FOldW, later.FOldH, later.FNewW, later.FNewH);
    ShiftX += later.ShiftX, ShiftY += later.ShiftY;
    if (later.After) {
        // The earliest before-state and the latest after-state together span both edits.
        if (!Before)
            Before = std::move(later.Before);
        After = std::move(later.After);
    }
    // Finish sorts the appended cells back into row order and drops cells that returned to their
    // first value.
    Finish();
}

bool TMapEdit::Empty() const
{
    return FCells[0].empty() && FCells[1].empty() && !FResized && !ShiftX && !ShiftY && !Before;
}

std::size_t TMapEdit::Bytes() const
{
    std::size_t n = sizeof *this + FText.size();
    for (const auto& cells : FCells)
        n += cells.capacity() * sizeof(TCell);
    if (Before)
        n += Before->Bytes();
    if (After)
        n += After->Bytes();
    return n;
}

void TMapEdit::writeCells(TVudMap& map, bool old) const
{
    std::vector<std::uint16_t> run;
    for (int l = 0; l < 2; ++l) {
        const std::vector<TCell>& cells = FCells[l];
        // Runs of neighbouring cells on a row go in as one block, so a listener hears of rows
        // rather than of single cells.
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t j = i + 1;
            // Example: cells at x 3, 4, 5 and 9 on row 5 give one write 3 wide at x 3 and one 1
            // wide at x 9; this relies on the row order Finish leaves.
            while (j < cells.size() && cells[j].Y == cells[i].Y && cells[j].X == cells[j - 1].X + 1)
                ++j;
            run.clear();
            for (std::size_t k = i; k < j; ++k)
                run.push_back(old ? cells[k].Old : cells[k].New);
            map.WriteCells(l, cells[i].X, cells[i].Y, int(j - i), 1, run.data());
            i = j;
        }
    }
}

void TMapEdit::Undo(TVudMap& map, TVudMapTree* tree) const
{
    // Undo runs Redo's steps in reverse: shift back, size back, old cells, then the before-state.
    if (ShiftX || ShiftY)
        map.Shift(-ShiftX, -ShiftY);
    if (FResized)
        map.Resize(FOldW, FOldH);
    writeCells(map, true);
    if (Before)
        Before->Restore(map, tree);
    if (ShiftX || ShiftY || FResized)
        map.Modified = true;
}

void TMapEdit::Redo(TVudMap& map, TVudMapTree* tree) const
{
    if (FResized)
        map.Resize(FNewW, FNewH);
    writeCells(map, false);
    if (ShiftX || ShiftY)
        map.Shift(ShiftX, ShiftY);
    if (After)
        After->Restore(map, tree);
    if (ShiftX || ShiftY || FResized)
        map.Modified = true;
}

// --- TMapUndoHistory ------------------------------------------------------------------------

bool TMapUndoHistory::current() const
{
    // With a link any attached map counts; alone, the map must still hold the load the steps were
    // recorded on.
    if (FLink)
        return FMap != nullptr;
    return FMap && FMap->LoadCount() == FLoadCount;
}

void TMapUndoHistory::attach(TVudMap& map)
{
    if (FMap == &map && current())
        return;
    if (FLink) {
        // The project's history tags each step with its map: nothing is dropped on a reload.
        FMap = &map;
        FLoadCount = map.LoadCount();
        return;
    }
    // Steps of a map that has been reloaded since cannot apply to what it holds now.
    const bool had = !FSteps.empty();
    FSteps.clear();
    FDone = 0;
    FLastApplied = nullptr;
    FMap = &map;
    FLoadCount = map.LoadCount();
    // Views are told only if steps were actually dropped.
    if (had)
        changed();
}

void TMapUndoHistory::Begin(TVudMap& map, const std::string& text, bool merge)
{
    if (FRecording)
        Commit();
    attach(map);
    // Merging needs a newest step and, without a link, nothing waiting to be redone; otherwise the
    // recording will become a step of its own.
    FMergeRecording =
        merge && (FLink ? FLink->NewestEdit() != nullptr : FDone > 0 && FDone == FSteps.size());
    FRecording = std::make_unique<TMapEdit>(text);
    FRecording->Track(map.Width, map.Height);
    // From here the map reports its writes to the recording until Commit or Abort clears Journal.
    map.Journal = FRecording.get();
}

void TMapUndoHistory::Commit(std::unique_ptr<TMapState> before, std::unique_ptr<TMapState> after)
{
    if (!FRecording)
        return;
    if (FMap)
        FMap->Journal = nullptr;
    std::unique_ptr<TMapEdit> edit = std::move(FRecording);
    edit->Finish();
    // Equal states are dropped, so a property edit that changed nothing leaves only its cells.
    if (before && after && !(*before == *after)) {
        edit->Before = std::move(before);
        edit->After = std::move(after);
    }
    if (edit->Empty())
        return;
    // The linked newest edit is asked for again here, since it may differ from what it was at
    // Begin.
    if (FMergeRecording && FLink) {
        if (TMapEdit* newest = FLink->NewestEdit()) {
            newest->MergeFrom(*edit);
            changed();
            return;
        }
    } else if (FMergeRecording && FDone > 0 && FDone == FSteps.size()) {
        FSteps[FDone - 1]->MergeFrom(*edit);
        changed();
        return;
    }
    Push(*FMap, std::move(edit));
}

void TMapUndoHistory::Edit(TVudMap& map, const std::string& text,
                           const std::function<void()>& change)
{
    auto before = std::make_unique<TMapState>(TMapState::Capture(map, FTree));
    Begin(map, text);
    try {
        change();
    } catch (...) {
        // What was done up to the failure stays undoable.
        Commit(std::move(before), std::make_unique<TMapState>(TMapState::Capture(map, FTree)));
        throw;
    }
    auto after = std::make_unique<TMapState>(TMapState::Capture(map, FTree));
    // An edit of events or properties leaves the map to be saved, like a painted cell.
    if (!(*before == *after))
        map.Modified = true;
    Commit(std::move(before), std::move(after));
}

void TMapUndoHistory::Abort()
{
    if (!FRecording)
        return;
    // Undoing the finished recording writes back every old value; the edit is then discarded.
    FMap->Journal = nullptr;
    std::unique_ptr<TMapEdit> edit = std::move(FRecording);
    edit->Finish();
    edit->Undo(*FMap, FTree);
}

void TMapUndoHistory::Push(TVudMap& map, std::unique_ptr<TMapEdit> edit)
{
    attach(map);
    if (!edit || edit->Empty())
        return;
    FLastApplied = nullptr;
    if (FLink) {
        FLink->PushEdit(std::move(edit));
        return;
    }
    // A new step discards the redo branch: with 5 steps and 3 done, steps 4 and 5 go, the new one
    // becomes the fourth and FDone is 4.
    FSteps.resize(FDone);
    FSteps.push_back(std::move(edit));
    FDone = FSteps.size();
    trim();
    changed();
}

void TMapUndoHistory::trim()
{
    // Example: 1001 small steps lose the oldest one and FDone drops by one; with 100 steps or
    // fewer nothing goes, even over 64 MiB.
    TrimHistory(FSteps, FDone, MemoryBytes(), std::size_t(MinSteps), std::size_t(MaxSteps),
                MemoryBudget);
}

bool TMapUndoHistory::CanUndo() const
{
    return UndoCount() > 0;
}

bool TMapUndoHistory::CanRedo() const
{
    // Nothing can be redone while a recording is open.
    if (FLink)
        return !FRecording && FLink->RedoSteps() > 0;
    return current() && !FRecording && FDone < FSteps.size();
}

bool TMapUndoHistory::Undo()
{
    // An open recording is committed first, so it is the step being undone.
    if (FRecording)
        Commit();
    if (FLink)
        return FLink->UndoStep();
    if (!current() || FDone == 0)
        return false;
    --FDone;
    FSteps[FDone]->Undo(*FMap, FTree);
    FLastApplied = FSteps[FDone].get();
    changed();
    // OnApplied fires after OnChanged, with the step just undone.
    if (OnApplied)
        OnApplied(*FSteps[FDone]);
    return true;
}

bool TMapUndoHistory::Redo()
{
    if (FRecording)
        Commit();
    if (FLink)
        return FLink->RedoStep();
    if (!CanRedo())
        return false;
    FSteps[FDone]->Redo(*FMap, FTree);
    ++FDone;
    FLastApplied = FSteps[FDone - 1].get();
    changed();
    if (OnApplied)
        OnApplied(*FSteps[FDone - 1]);
    return true;
}

void TMapUndoHistory::Apply(const TMapEdit& edit, TVudMap& map, bool undo)
{
    attach(map);
    if (undo)
        edit.Undo(map, FTree);
    else
        edit.Redo(map, FTree);
    // Steps of the link set LastApplied too, like local undo and redo.
    FLastApplied = &edit;
    if (OnApplied)
        OnApplied(edit);
}

int TMapUndoHistory::UndoCount() const
{
    // An open recording that will not merge already counts as one undoable step.
    if (FLink)
        return FLink->UndoSteps() + (FRecording && !FMergeRecording ? 1 : 0);
    return current() ? int(FDone) + (FRecording && !FMergeRecording ? 1 : 0) : 0;
}

int TMapUndoHistory::RedoCount() const
{
    if (FLink)
        return FRecording ? 0 : FLink->RedoSteps();
    return current() ? int(FSteps.size() - FDone) : 0;
}

std::string TMapUndoHistory::UndoText() const
{
    if (FRecording && !FMergeRecording)
        return FRecording->Text();
    if (FLink)
        return FLink->UndoStepText();
    return current() && FDone > 0 ? FSteps[FDone - 1]->Text() : std::string();
}

std::string TMapUndoHistory::RedoText() const
{
    if (FLink)
        return CanRedo() ? FLink->RedoStepText() : std::string();
    return CanRedo() ? FSteps[FDone]->Text() : std::string();
}

void TMapUndoHistory::Clear()
{
    if (FRecording)
        Commit();
    if (FLink)
        return; // the project's history goes with the project, not with the map
    const bool had = !FSteps.empty();
    FSteps.clear();
    FDone = 0;
    FLastApplied = nullptr;
    if (had)
        changed();
}

std::size_t TMapUndoHistory::MemoryBytes() const
{
    if (FLink)
        return FLink->StepBytes();
    std::size_t n = 0;
    for (const auto& step : FSteps)
        n += step->Bytes();
    return n;
}

void TMapUndoHistory::changed()
{
    if (OnChanged)
        OnChanged();
}
