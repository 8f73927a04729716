// The map being edited, without widgets: the one map object, its undo history, and the change
// notifications that any number of views subscribe to: cells that changed (exactly their
// rectangles), a new size, another map loaded, and the history (what can be undone or redone).
// Views repaint from these; nothing asks the map on a timer whether it changed.
#pragma once

#include "LD_Map.h"
#include "MapUndo.h"
#include "Signal.h"

#include <functional>
#include <string>

class TVudMapTree;

class TMapDocument {
public:
    TMapDocument();
    ~TMapDocument();
    TMapDocument(const TMapDocument&) = delete;
    TMapDocument& operator=(const TMapDocument&) = delete;

    TVudMap& Map() { return FMap; }
    const TVudMap& Map() const { return FMap; }
    TMapUndoHistory& History() { return FHistory; }
    // The tree whose entry and start positions the map's edits change (not owned; may be null).
    void SetMapTree(TVudMapTree* tree);
    TVudMapTree* MapTree() const { return FTree; }

    // An edit of the map's properties, events or start positions (cells and size included):
    // `change` runs between the two captures and the whole is one undo step.
    void Edit(const std::string& text, const std::function<void()>& change);
    bool Undo();
    bool Redo();
    // The owner loaded another map into Map() (or unloaded it): views start over.
    void MapReloaded();

    TSignal<int, int, int, int> CellsChanged; // x, y, width, height
    TSignal<int, int> Resized;                // width, height
    TSignal<> Reloaded;
    TSignal<> HistoryChanged;
    // After an undo or redo that changed more than cells (properties, events, size, a shift).
    TSignal<> StateRestored;

private:
    void afterStep(int loadsBefore, bool stateBefore);

    TVudMap FMap;
    TVudMapTree* FTree = nullptr;
    TMapUndoHistory FHistory;
};
