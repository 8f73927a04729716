/*
 * Keeps one script's undo log as a deque of edits, with Done splitting the applied steps from the
 * undone ones after them. Undo and Redo ask the editing object to apply a step and wipe the whole
 * log when it refuses.
 */
#include "ScriptHistory.h"

void TScriptHistory::Push(TScriptEdit edit)
{
    Steps.erase(Steps.begin() + std::ptrdiff_t(Done), Steps.end());
    Steps.push_back(std::move(edit));
    if (Steps.size() > Limit)
        Steps.pop_front();
    Done = Steps.size();
}

void TScriptHistory::Clear()
{
    Steps.clear();
    Done = 0;
}

std::optional<TScriptEdit> TScriptHistory::Undo(TScriptEditing& editing)
{
    if (!CanUndo())
        return std::nullopt;
    const TScriptEdit& step = Steps[Done - 1];
    if (!editing.Undo(step)) {
        Clear();
        return std::nullopt;
    }
    --Done;
    return Reversed(step);
}

std::optional<TScriptEdit> TScriptHistory::Redo(TScriptEditing& editing)
{
    if (!CanRedo())
        return std::nullopt;
    const TScriptEdit& step = Steps[Done];
    if (!editing.Redo(step)) {
        Clear();
        return std::nullopt;
    }
    ++Done;
    return step;
}
