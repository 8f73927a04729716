// Joins a script list's breakpoint marks to the project's breakpoints: the marks of the script
// shown come from them, and what the author toggles or edits goes back into them at once.
#pragma once
#include <QObject>
#include <functional>
#include <optional>

#include "Breakpoints.h"

class TScriptListBox;

// The open project's breakpoints; null while no project is open (marks then go nowhere).
TBreakpoints* ScriptBreakpointStore();
void SetScriptBreakpointStore(TBreakpoints* store);

class TScriptBreakpoints : public QObject {
    Q_OBJECT
public:
    // `script` names the script the list shows now (its place with Line 0); none when it shows
    // none that a game can stop in.
    TScriptBreakpoints(TScriptListBox* list, std::function<std::optional<TScriptPlace>()> script);

    // Another script is shown: its marks from the project.
    void ScriptShown();
    // Lines were inserted or deleted: the marks moved with them, and so do the project's.
    void LinesEdited();

private:
    void store();

    TScriptListBox* FList;
    std::function<std::optional<TScriptPlace>()> FScript;
};

// The event editor and the database window apply their scripts only when the author says so:
// then the breakpoints moved by their edits stay where they went; when the edits are given up,
// the breakpoints go back to where they were before the first of them.
void KeepScriptEdits();
void DropScriptEdits();
// A page of a map event or troop (`owner`) was put in or taken out: the breakpoints of the later
// pages move with them (given up with the other edits).
void ScriptPageInserted(const TScriptPlace& owner, int pageID);
void ScriptPageRemoved(const TScriptPlace& owner, int pageID);
