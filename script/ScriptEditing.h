// The script editing commands of the three script editors (map event pages, common events,
// troop pages): insert, edit, cut, copy, paste, delete and select all on a script and the list
// that shows it, with the rules that decide when each one may run.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EventCode.h"
#include "LD_Event.h"
#include "ScriptClipboard.h"
#include "ScriptListModel.h"

// The command chooser and the command dialogs, as each editor opens them.
class TScriptCommandSource {
public:
    virtual ~TScriptCommandSource() = default;
    // The lines of a new command; nothing when cancelled.
    virtual std::optional<TVudEventScriptList> NewCommand() = 0;
    // The edited lines of the command given; nothing when cancelled or when its code has no
    // dialog.
    virtual std::optional<TVudEventScriptList> EditCommand(const TVudEventScriptList& lines) = 0;
};

struct TScriptMenuState {
    bool Insert = false;
    bool Edit = false;
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool Delete = false;
    bool SelectAll = false;
};

// One change of a script: the lines from At on that were removed and the ones put there
// instead, as they stand in the script, with the cursor (and the anchor of the selection it
// made) before and after. Enough to take the change back and to make it again.
struct TScriptEdit {
    int At = 0;
    TVudEventScriptList Removed;
    TVudEventScriptList Inserted;
    int CursorBefore = -1;
    int AnchorBefore = -1;
    int CursorAfter = -1;
};

// The change that takes `edit` back.
TScriptEdit Reversed(const TScriptEdit& edit);

class TScriptEditing {
public:
    TScriptEditing(TVudEventScriptList& script, TScriptListModel& list,
                   const TEventScriptConverter& names, TPasteFilter filter)
        : Script(script), List(list), Names(names), Filter(filter)
    {
    }

    // The commands this script may hold (map event, common event or troop page).
    TPasteFilter PasteFilter() const { return Filter; }

    // The rows from the script's lines (after the shown page changed or names were renamed).
    void Refill();

    // What may run now. Every command checks it again itself, so a shortcut pressed after
    // the selection changed cannot cut the end of the script or half a block.
    TScriptMenuState MenuState(bool clipboardHasLines) const;

    // Each change returns what it did, for the undo history; nothing when nothing changed.
    std::optional<TScriptEdit> Insert(TScriptCommandSource& source);
    std::optional<TScriptEdit> Edit(TScriptCommandSource& source);
    // The clipboard block of the selected commands; empty when copying is not allowed.
    std::vector<uint8_t> Copy() const;
    // Copies into `clipboard`, then deletes.
    std::optional<TScriptEdit> Cut(std::vector<uint8_t>& clipboard);
    // The block's lines that this kind of script can hold go in before the selection.
    std::optional<TScriptEdit> Paste(std::span<const uint8_t> block);
    std::optional<TScriptEdit> Delete();
    void SelectAll() { List.SelectAll(); }
    // The whole script replaced by `lines` (the script edited as text) as one change; nothing
    // when the lines are the same or the rows are not the script's.
    std::optional<TScriptEdit> ReplaceAll(const TVudEventScriptList& lines);
    // The script in the script language, with the names of the records it refers to.
    std::string Text() const;

    // Take an edit back or make it again, selection included. Refused (false, nothing changed)
    // when the script no longer holds the lines the edit left there or took away.
    bool Undo(const TScriptEdit& edit);
    bool Redo(const TScriptEdit& edit);

private:
    bool inStep() const; // the rows are the script's lines
    void replace(int at, int removeCount, const std::vector<TVudEventScriptLine>& lines);
    std::vector<std::string> texts(int at, int n) const;
    // Inserts re-based lines at `at`; returns how many went in.
    int insertLines(int at, const TVudEventScriptList& lines);
    TScriptEdit begin(int at) const;
    bool holds(int at, const TVudEventScriptList& lines) const;

    TVudEventScriptList& Script;
    TScriptListModel& List;
    const TEventScriptConverter& Names;
    TPasteFilter Filter;
};
