/*
 * Keeps the project's steps in one vector, with FDone splitting the done steps from those waiting
 * to be redone. Push drops the redo tail, appends, trims by memory and count, then signals
 * Changed. Undo and Redo first ask the step for a refusal, and move FDone only after the step has
 * run without throwing.
 */
#include "ProjectHistory.h"

#include "HistoryTrim.h"

void TProjectHistory::Push(std::unique_ptr<TProjectStep> step)
{
    if (!step)
        return;
    // Drops whatever waited to be redone: with 5 steps and FDone 3, steps 3 and 4 are destroyed
    // before the new step goes in.
    FSteps.resize(FDone);
    FSteps.push_back(std::move(step));
    FDone = FSteps.size();
    trim();
    Changed();
}

void TProjectHistory::trim()
{
    // The total memory of every step is summed once for each push.
    TrimHistory(FSteps, FDone, MemoryBytes(), std::size_t(MinSteps), std::size_t(MaxSteps),
                MemoryBudget);
}

std::string TProjectHistory::UndoText() const
{
    return CanUndo() ? FSteps[FDone - 1]->Text() : std::string();
}

std::string TProjectHistory::RedoText() const
{
    return CanRedo() ? FSteps[FDone]->Text() : std::string();
}

TProjectStep* TProjectHistory::Newest() const
{
    // Null while a redo tail exists, so a drag that goes on never merges into a step that sits
    // before undone ones.
    return CanUndo() && !CanRedo() ? FSteps[FDone - 1].get() : nullptr;
}

std::string TProjectHistory::Undo(TProject& project)
{
    if (!CanUndo())
        return {};
    TProjectStep& step = *FSteps[FDone - 1];
    std::string refusal = step.Refusal(project);
    if (!refusal.empty())
        return refusal;
    // A step that fails half way (a file that cannot be written) stays to be undone again.
    step.Undo(project);
    // Reached only when step.Undo did not throw, so a half-done step keeps its place.
    --FDone;
    Changed();
    return {};
}

std::string TProjectHistory::Redo(TProject& project)
{
    if (!CanRedo())
        return {};
    TProjectStep& step = *FSteps[FDone];
    std::string refusal = step.Refusal(project);
    if (!refusal.empty())
        return refusal;
    step.Redo(project);
    ++FDone;
    Changed();
    return {};
}

void TProjectHistory::Clear()
{
    const bool had = !FSteps.empty();
    FSteps.clear();
    FDone = 0;
    // Listeners hear nothing when the history was already empty.
    if (had)
        Changed();
}

std::size_t TProjectHistory::MemoryBytes() const
{
    std::size_t n = 0;
    for (const auto& step : FSteps)
        n += step->Bytes();
    return n;
}
