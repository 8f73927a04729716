/*
 * Keeps a script list's marked rows and the project breakpoints in step through one file-wide
 * store pointer that may be null. Rows count from 0 and stored lines from 1. Showing a script
 * loads its lines into the marks, and a toggle or line edit writes all the marks back as the
 * script's line set. The free functions pass edit bookkeeping on to the store and do nothing
 * without one.
 */
#include "ScriptBreakpoints.h"

#include "ScriptListBox.h"

namespace {
TBreakpoints* gStore = nullptr;
}

TBreakpoints* ScriptBreakpointStore()
{
    return gStore;
}

void SetScriptBreakpointStore(TBreakpoints* store)
{
    gStore = store;
}

TScriptBreakpoints::TScriptBreakpoints(TScriptListBox* list,
                                       std::function<std::optional<TScriptPlace>()> script)
    : QObject(list), FList(list), FScript(std::move(script))
{
    connect(list, &TScriptListBox::MarkToggled, this, [this] { store(); });
}

void TScriptBreakpoints::ScriptShown()
{
    const std::optional<TScriptPlace> script = FScript();
    std::vector<int> rows;
    if (script && gStore)
        for (int line : gStore->LinesOf(*script))
            rows.push_back(line - 1);
    // With no script or no store, the marks are cleared.
    FList->Model().SetMarkedRows(rows);
    FList->viewport()->update();
}

void TScriptBreakpoints::LinesEdited()
{
    if (gStore)
        gStore->MarkBeforeEdits();
    store();
}

void KeepScriptEdits()
{
    if (gStore)
        gStore->KeepEdits();
}

void DropScriptEdits()
{
    if (gStore)
        gStore->UndoEdits();
}

void ScriptPageInserted(const TScriptPlace& owner, int pageID)
{
    if (!gStore)
        return;
    gStore->MarkBeforeEdits();
    gStore->PageInserted(owner, pageID);
}

void ScriptPageRemoved(const TScriptPlace& owner, int pageID)
{
    if (!gStore)
        return;
    gStore->MarkBeforeEdits();
    gStore->PageRemoved(owner, pageID);
}

void TScriptBreakpoints::store()
{
    const std::optional<TScriptPlace> script = FScript();
    if (!script || !gStore)
        return;
    std::vector<int> lines;
    for (int row : FList->Model().MarkedRows())
        lines.push_back(row + 1);
    gStore->SetLinesOf(*script, lines);
}
