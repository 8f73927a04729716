// The undo and redo steps of one script list. The oldest steps fall away past the limit; the
// editors clear it whenever the list shows another page.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>

#include "ScriptEditing.h"

class TScriptHistory {
public:
    static constexpr size_t kDefaultSteps = 100;
    explicit TScriptHistory(size_t steps = kDefaultSteps) : Limit(steps < 1 ? 1 : steps) {}

    // A new edit drops every step that was undone.
    void Push(TScriptEdit edit);
    void Clear();
    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }
    size_t Size() const { return Steps.size(); }

    // Each returns the change made to the script, nothing when there was no step. When the
    // script no longer matches the step (changed behind the history's back) nothing changes
    // and the history is cleared, so no later step can corrupt it.
    std::optional<TScriptEdit> Undo(TScriptEditing& editing);
    std::optional<TScriptEdit> Redo(TScriptEditing& editing);

private:
    std::deque<TScriptEdit> Steps;
    size_t Done = 0; // steps applied; the ones after them are undone
    size_t Limit;
};
