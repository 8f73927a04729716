/*
 * Connects the map and its undo history to the document's signals, so every view hears of cells,
 * size, history and restored state; the destructor unhooks the callbacks because they capture
 * this.
 */
#include "MapDocument.h"

TMapDocument::TMapDocument()
{
    FMap.OnCellsChanged = [this](int x, int y, int w, int h) { CellsChanged(x, y, w, h); };
    FMap.OnResized = [this](int w, int h) { Resized(w, h); };
    FHistory.OnChanged = [this] { HistoryChanged(); };
    FHistory.OnApplied = [this](const TMapEdit& edit) {
        // Cell-only steps reach views through the map's cell writes; other steps also need
        // StateRestored.
        if (edit.ChangesMoreThanCells())
            StateRestored();
    };
}

TMapDocument::~TMapDocument()
{
    FMap.OnCellsChanged = nullptr;
    FMap.OnResized = nullptr;
    FHistory.OnChanged = nullptr;
    FHistory.OnApplied = nullptr;
}

void TMapDocument::SetMapTree(TVudMapTree* tree)
{
    FTree = tree;
    FHistory.SetTree(tree);
}

void TMapDocument::Edit(const std::string& text, const std::function<void()>& change)
{
    FHistory.Edit(FMap, text, change);
}

bool TMapDocument::Undo()
{
    return FHistory.Undo();
}

bool TMapDocument::Redo()
{
    return FHistory.Redo();
}

void TMapDocument::MapReloaded()
{
    // The history notices the reload by itself; the views are told here.
    HistoryChanged();
    Reloaded();
}
