// The one undo history of the open project. Every editor adds its steps here: map painting and
// map edits (tagged with their map), the map tree's operations and the database window's
// applies. A step keeps only what it changed and knows how to put it back and forth on the
// project.
//
// Memory: the newest 200 steps are always kept; older ones go once the steps together hold more
// than 256 MiB, and never more than 2000 steps are kept. A map step holds its changed cells
// (8 bytes a cell and layer) and, for property and event edits, the map's record without its
// layers twice; a tree step holds the tree file twice and the files of the maps it touched; a
// database step the changed records before and after (DataBaseStep.h).
#pragma once

#include "Signal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TProject;

class TProjectStep {
public:
    virtual ~TProjectStep() = default;
    // The step in the words of the "Edición" menu ("borrar mapa 'Cueva'").
    virtual std::string Text() const = 0;
    // Why the step cannot be undone or redone now (its files changed outside the editor);
    // empty when it can.
    virtual std::string Refusal(const TProject&) const { return {}; }
    virtual void Undo(TProject& project) = 0;
    virtual void Redo(TProject& project) = 0;
    virtual std::size_t Bytes() const = 0;
    // The map the step belongs to (it is shown before the step is applied); 0 for none.
    virtual int MapID() const { return 0; }
};

class TProjectHistory {
public:
    static constexpr int MinSteps = 200;
    static constexpr std::size_t MemoryBudget = std::size_t(256) << 20;
    static constexpr int MaxSteps = 2000;

    // A step already done to the project; whatever waited to be redone is dropped.
    void Push(std::unique_ptr<TProjectStep> step);
    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }
    int UndoCount() const { return int(FDone); }
    int RedoCount() const { return int(FSteps.size() - FDone); }
    std::string UndoText() const;
    std::string RedoText() const;
    // The newest done step when nothing waits to be redone (a drag that goes on joins it).
    TProjectStep* Newest() const;
    // Applies the step; a refused step stays where it is and its reason is returned.
    std::string Undo(TProject& project);
    std::string Redo(TProject& project);
    void Clear();
    std::size_t MemoryBytes() const;
    // Tells the listeners when a step was added, merged into the newest, undone or redone.
    void Touched() { Changed(); }

    TSignal<> Changed;

private:
    void trim();

    std::vector<std::unique_ptr<TProjectStep>> FSteps;
    std::size_t FDone = 0; // steps [0, FDone) are done
};
