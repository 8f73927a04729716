// The undo history of the map being edited. Each edit is a command that keeps only what it
// changed: the cells with their old and new values, a size change, a shift, and where needed the
// map's properties, events and start positions before and after. Undo and redo write through the
// map's one writer, so views hear of exactly the cells that came back.
#pragma once

#include "LD_Map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TVudMapTree;

// What an edit changes besides cells: the map's properties and events, the settings of its tree
// entry and the four start positions.
struct TMapState {
    static TMapState Capture(const TVudMap& map, const TVudMapTree* tree);
    void Restore(TVudMap& map, TVudMapTree* tree) const;
    std::size_t Bytes() const { return Fields.size() + Entry.size() + 64; }
    bool operator==(const TMapState& other) const;

    std::vector<std::uint8_t> Fields; // the map record without its layers
    std::vector<std::uint8_t> Entry;  // the tree entry of the map (empty: none)
    std::int32_t Start[4][3] = {};    // map ID, x, y of party, boat, ship, airship
    bool HasTree = false;
};

class TMapEdit : public TMapCellJournal {
public:
    explicit TMapEdit(std::string text) : FText(std::move(text)) {}
    const std::string& Text() const { return FText; }

    // Sizes the index of touched cells to the map before recording (cells outside use a slower
    // one).
    void Track(int width, int height);
    void CellChanging(int layer, int x, int y, std::uint16_t oldValue,
                      std::uint16_t newValue) override;
    void RowChanging(int layer, int x, int y, int n, const std::uint16_t* oldValues,
                     const std::uint16_t* newValues) override;
    void Resizing(int oldW, int oldH, int newW, int newH) override;
    void Shifted(int dx, int dy) override { ShiftX += dx, ShiftY += dy; }
    // Recording is over: cells that came back to their old value are dropped, the index freed.
    void Finish();
    // The later edit's changes on top of these (the first old value of every cell is kept).
    void MergeFrom(TMapEdit& later);
    bool Empty() const;
    std::size_t Bytes() const;
    std::size_t CellCount() const { return FCells[0].size() + FCells[1].size(); }
    // Besides cells: the size, a shift, properties, events or start positions.
    bool ChangesMoreThanCells() const { return FResized || ShiftX || ShiftY || Before; }

    void Undo(TVudMap& map, TVudMapTree* tree) const;
    void Redo(TVudMap& map, TVudMapTree* tree) const;

    // A whole-map shift by (ShiftX, ShiftY); undone by the opposite shift.
    int ShiftX = 0, ShiftY = 0;
    std::unique_ptr<TMapState> Before, After;

private:
    struct TCell {
        std::uint16_t X, Y, Old, New;
    };
    void writeCells(TVudMap& map, bool old) const;
    std::uint32_t* slotOf(int layer, int x, int y);
    std::size_t gridThreshold() const;
    void putInRowOrder(int layer);

    std::string FText;
    std::vector<TCell> FCells[2];
    bool FResized = false;
    int FOldW = 0, FOldH = 0, FNewW = 0, FNewH = 0;
    // While recording: where each touched cell's entry is (index + 1), so its first old value
    // stays; in a hash while the edit is small, then in a grid of the map.
    int FGridW = 0, FGridH = 0;
    std::vector<std::uint32_t> FSlots[2];
    std::unordered_map<std::uint64_t, std::uint32_t> FFarSlots[2];
};

// Where a map history keeps its steps when its map belongs to a project: the project's one
// history, which tags them with their map. Without a link the map history keeps its own.
class TMapHistoryLink {
public:
    virtual ~TMapHistoryLink() = default;
    virtual void PushEdit(std::unique_ptr<TMapEdit> edit) = 0;
    // The newest step if it is an edit of the shown map and nothing waits to be redone.
    virtual TMapEdit* NewestEdit() = 0;
    virtual bool UndoStep() = 0;
    virtual bool RedoStep() = 0;
    virtual int UndoSteps() const = 0;
    virtual int RedoSteps() const = 0;
    virtual std::string UndoStepText() const = 0;
    virtual std::string RedoStepText() const = 0;
    virtual std::size_t StepBytes() const = 0;
};

class TMapUndoHistory {
public:
    // At least this many steps are kept; beyond them the oldest go once the budget is used up.
    static constexpr int MinSteps = 100;
    static constexpr std::size_t MemoryBudget = std::size_t(64) << 20;
    static constexpr int MaxSteps = 1000;

    // The tree whose entry and start positions state edits restore (may stay null).
    void SetTree(TVudMapTree* tree) { FTree = tree; }
    // Steps go to the link from now on and survive loading another map (not owned).
    void SetLink(TMapHistoryLink* link) { FLink = link; }
    // Undoes or redoes a step of the link's on `map` (already the map it belongs to).
    void Apply(const TMapEdit& edit, TVudMap& map, bool undo);

    // Records the map's cell writes until Commit or Abort. With `merge` the changes join the
    // newest step (a selection dragged again is still the same move); otherwise the recording
    // already counts as a step.
    void Begin(TVudMap& map, const std::string& text, bool merge = false);
    bool Recording() const { return FRecording != nullptr; }
    // Ends the recording; an edit that changed nothing is dropped. With the two states the step
    // also brings back the map's properties, events and start positions.
    void Commit(std::unique_ptr<TMapState> before = {}, std::unique_ptr<TMapState> after = {});
    // Puts back what the recording changed; nothing is kept.
    void Abort();
    // An edit of the map's properties, events or start positions (cells and size included):
    // `change` runs between two captures of them and the whole is one step.
    void Edit(TVudMap& map, const std::string& text, const std::function<void()>& change);
    // A finished edit (already done to the map).
    void Push(TVudMap& map, std::unique_ptr<TMapEdit> edit);

    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    // The step the last Undo or Redo applied (null after other changes of the history).
    const TMapEdit* LastApplied() const { return FLastApplied; }
    // Another kind of step was applied or the steps changed: LastApplied is null again.
    void ForgetApplied() { FLastApplied = nullptr; }
    int UndoCount() const;
    int RedoCount() const;
    std::string UndoText() const;
    std::string RedoText() const;
    void Clear();
    std::size_t MemoryBytes() const;

    // Whenever what can be undone or redone changes.
    std::function<void()> OnChanged;
    // After a step was undone or redone.
    std::function<void(const TMapEdit&)> OnApplied;

private:
    bool current() const;
    void attach(TVudMap& map);
    void trim();
    void changed();

    TVudMap* FMap = nullptr;
    TMapHistoryLink* FLink = nullptr;
    std::uint64_t FLoadCount = 0; // the map load the steps belong to
    TVudMapTree* FTree = nullptr;
    std::vector<std::unique_ptr<TMapEdit>> FSteps;
    std::size_t FDone = 0; // steps [0, FDone) are done, the rest can be redone
    std::unique_ptr<TMapEdit> FRecording;
    bool FMergeRecording = false;
    const TMapEdit* FLastApplied = nullptr;
};
