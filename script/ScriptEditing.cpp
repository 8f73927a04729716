/*
 * Runs the editing commands on a script and on the list model that shows its lines as rows,
 * keeping the two one-to-one. Each change edits Script.Lines and the same rows of List, then
 * returns a TScriptEdit for the undo history. MenuState is the gate each command checks first, and
 * begin records the cursor and anchor before a change. Undo and Redo replay an edit through
 * replace only when holds finds the expected lines at its place. Breakpoint marks live on the
 * rows, and replace and Edit carry them across a replacement.
 */
#include "ScriptEditing.h"

#include <algorithm>

#include "CommandCodes.h"
#include "ScriptText.h"

namespace {

// The same threshold as in the clipboard code: codes from here on are labels and continuations of
// the command above them.
constexpr int32_t kFirstLabelCode = 20000;

// Copies lines first..last inclusive; the caller must pass a range inside the script.
TVudEventScriptList linesOf(const TVudEventScriptList& script, int first, int last)
{
    TVudEventScriptList part;
    part.Lines.assign(script.Lines.begin() + first, script.Lines.begin() + last + 1);
    return part;
}

} // namespace

// The anchor before the reversed change is set to the edit's CursorAfter, so taking an edit back
// starts from a selection with no separate anchor.
TScriptEdit Reversed(const TScriptEdit& edit)
{
    TScriptEdit back;
    back.At = edit.At;
    back.Removed = edit.Inserted;
    back.Inserted = edit.Removed;
    back.CursorBefore = back.AnchorBefore = edit.CursorAfter;
    back.CursorAfter = edit.CursorBefore;
    return back;
}

bool TScriptEditing::inStep() const
{
    // Only the counts are compared, not the row texts.
    return Script.Count() == List.Count();
}

std::vector<std::string> TScriptEditing::texts(int at, int n) const
{
    // Rows are rendered from Script itself, so the lines must already be in the script; n of 0 or
    // less gives no rows.
    std::vector<std::string> out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        Names.GetLineText(*Script.Line(at + i), out[size_t(i)]);
    return out;
}

void TScriptEditing::Refill()
{
    List.Refill(texts(0, Script.Count()));
}

TScriptMenuState TScriptEditing::MenuState(bool clipboardHasLines) const
{
    TScriptMenuState s;
    s.SelectAll = List.Count() > 1;
    const int first = List.SelStart();
    const int last = List.SelEnd();
    // With no selection, a selection past the script's end, or rows out of step with the script,
    // everything except Select All stays off.
    if (first < 0 || last < first || last >= Script.Count() || !inStep())
        return s;
    s.Insert = s.Edit = s.Cut = s.Copy = s.Delete = true;
    s.Paste = clipboardHasLines;
    // Only lines at the depth of the selection's first line are checked; deeper lines are bodies
    // of selected commands.
    const int32_t d = Script.Line(first)->Indent;
    for (int i = first; i <= last; ++i) {
        const TVudEventScriptLine& line = *Script.Line(i);
        if (line.Indent != d)
            continue;
        // An end line at the top depth cannot be edited, cut, copied or deleted.
        if (line.Code == ccEnd || line.Code == ccBlockEnd)
            s.Edit = s.Cut = s.Copy = s.Delete = false;
        // A second ordinary command at the top depth means more than one command is selected, so
        // Insert and Edit are turned off. A block head selected with its body and its closing
        // label leaves Edit on.
        if (i > first && line.Code < kFirstLabelCode)
            s.Insert = s.Edit = false;
    }
    return s;
}

void TScriptEditing::replace(int at, int removeCount, const std::vector<TVudEventScriptLine>& lines)
{
    // Breakpoints stay on the lines still there (the whole script edited as text, an undo), in
    // order; a command changed in place (the same command first) keeps the one on its first line.
    std::vector<size_t> marked;
    // Each marked removed line looks for an equal new line from `from` on. A match takes the mark,
    // and `from` moves past it, so marks keep their order and no new line takes two. For example,
    // removed A (marked), B, C (marked) replaced by A, C marks rows 0 and 1. An unmatched first
    // line still marks row 0 when the new first line has the same code; any other unmatched mark
    // is dropped.
    size_t from = 0;
    for (int i = 0; i < removeCount; ++i) {
        if (!List.IsMarked(at + i))
            continue;
        const auto same = std::find(lines.begin() + std::ptrdiff_t(from), lines.end(),
                                    Script.Lines[size_t(at + i)]);
        if (same != lines.end())
            marked.push_back(size_t(same - lines.begin()));
        else if (i == 0 && !lines.empty() && lines[0].Code == Script.Lines[size_t(at)].Code)
            marked.push_back(0);
        else
            continue;
        from = std::max(from, marked.back() + 1);
    }
    // The script changes before the rows, because texts renders from the script.
    Script.Lines.erase(Script.Lines.begin() + at, Script.Lines.begin() + at + removeCount);
    Script.Lines.insert(Script.Lines.begin() + at, lines.begin(), lines.end());
    List.DeleteRows(at, removeCount);
    List.InsertRows(at, texts(at, int(lines.size())));
    // Stored positions are relative to `at`.
    for (size_t row : marked)
        List.SetMarked(at + int(row), true);
}

int TScriptEditing::insertLines(int at, const TVudEventScriptList& lines)
{
    Script.InsertLines(at, lines, 0);
    List.InsertRows(at, texts(at, lines.Count()));
    return lines.Count();
}

std::optional<TScriptEdit> TScriptEditing::Insert(TScriptCommandSource& source)
{
    // Checked again once the chooser returns, because the selection can change while it is open.
    if (!MenuState(false).Insert)
        return std::nullopt;
    const std::optional<TVudEventScriptList> lines = source.NewCommand();
    if (!lines || lines->Lines.empty() || !MenuState(false).Insert)
        return std::nullopt;
    TScriptEdit edit = begin(List.SelStart());
    const int n = insertLines(edit.At, *lines);
    // Read back from the script rather than taken from the source, since insertLines re-bases the
    // lines.
    edit.Inserted = linesOf(Script, edit.At, edit.At + n - 1);
    // The cursor keeps its row number, now the new command's, and moves on to the next
    // command row: into the body of a new block, past a single command.
    List.Key(TListKey::Down);
    edit.CursorAfter = List.ItemIndex();
    return edit;
}

std::optional<TScriptEdit> TScriptEditing::Edit(TScriptCommandSource& source)
{
    if (!MenuState(false).Edit)
        return std::nullopt;
    const int first = List.SelStart();
    const int last = List.SelEnd();
    const std::optional<TVudEventScriptList> lines =
        source.EditCommand(linesOf(Script, first, last));
    // Refused when the selection moved while the dialog was open, since the rows to remove would
    // no longer be the ones that were edited.
    if (!lines || lines->Lines.empty() || List.SelStart() != first || List.SelEnd() != last)
        return std::nullopt;
    TScriptEdit edit = begin(first);
    edit.Removed = linesOf(Script, first, last);
    // Only the first row gets the mark back; marks on the command's other rows are lost with
    // DeleteRows.
    const bool marked = List.IsMarked(first); // the edited command keeps its breakpoint
    Script.Lines.erase(Script.Lines.begin() + first, Script.Lines.begin() + last + 1);
    List.DeleteRows(first, last - first + 1);
    const int n = insertLines(first, *lines);
    List.SetMarked(first, marked);
    edit.Inserted = linesOf(Script, first, first + n - 1);
    // The cursor goes back to the row number it had before the edit.
    List.SetItemIndex(edit.CursorBefore);
    edit.CursorAfter = List.ItemIndex();
    return edit;
}

std::vector<uint8_t> TScriptEditing::Copy() const
{
    if (!MenuState(false).Copy)
        return {};
    return EncodeCommandClipboard(Script, List.SelStart(), List.SelEnd());
}

std::optional<TScriptEdit> TScriptEditing::Cut(std::vector<uint8_t>& clipboard)
{
    if (!MenuState(false).Cut)
        return std::nullopt;
    // Copy and Delete each check MenuState again. When the block is empty, the clipboard is left
    // untouched and nothing is deleted.
    std::vector<uint8_t> block = Copy();
    if (block.empty())
        return std::nullopt; // too large for the clipboard: the lines stay
    clipboard = std::move(block);
    return Delete();
}

std::optional<TScriptEdit> TScriptEditing::Paste(std::span<const uint8_t> block)
{
    // Passing true makes the flag depend on the selection alone; whether the block is usable is
    // decided by decoding it.
    if (!MenuState(true).Paste)
        return std::nullopt;
    std::optional<TVudEventScriptList> lines = DecodeCommandClipboard(block);
    if (!lines)
        return std::nullopt;
    // A block whose lines are all filtered out yields no change.
    FilterPastedLines(*lines, Filter);
    if (lines->Lines.empty())
        return std::nullopt;
    TScriptEdit edit = begin(List.SelStart());
    const int n = insertLines(edit.At, *lines);
    edit.Inserted = linesOf(Script, edit.At, edit.At + n - 1);
    // The cursor stays on the command it was on.
    List.SetItemIndex(edit.CursorBefore + n);
    edit.CursorAfter = List.ItemIndex();
    return edit;
}

std::optional<TScriptEdit> TScriptEditing::Delete()
{
    if (!MenuState(false).Delete)
        return std::nullopt;
    TScriptEdit edit = begin(List.SelStart());
    edit.Removed = linesOf(Script, List.SelStart(), List.SelEnd());
    // Going through replace with no new lines means no mark finds a match, so the deleted rows'
    // breakpoints are dropped.
    replace(edit.At, edit.Removed.Count(), {});
    // Row At now holds the line that followed the deleted ones.
    List.SetItemIndex(edit.At);
    edit.CursorAfter = List.ItemIndex();
    return edit;
}

std::optional<TScriptEdit> TScriptEditing::ReplaceAll(const TVudEventScriptList& lines)
{
    // Identical lines produce no change and so no undo entry.
    if (!inStep() || lines == Script)
        return std::nullopt;
    TScriptEdit edit = begin(0);
    edit.Removed = Script;
    replace(0, Script.Count(), lines.Lines);
    edit.Inserted = Script;
    // The cursor keeps its row where the new script still has it.
    List.SetItemIndex(std::min(edit.CursorBefore, Script.Count() - 1));
    edit.CursorAfter = List.ItemIndex();
    return edit;
}

std::string TScriptEditing::Text() const
{
    return ScriptToText(Script, &Names);
}

// Removed and Inserted are left for the caller to fill.
TScriptEdit TScriptEditing::begin(int at) const
{
    TScriptEdit edit;
    edit.At = at;
    edit.CursorBefore = List.ItemIndex();
    edit.AnchorBefore = List.Anchor();
    return edit;
}

// An empty list is held at any position up to the script's end.
bool TScriptEditing::holds(int at, const TVudEventScriptList& lines) const
{
    return inStep() && at >= 0 && at + lines.Count() <= Script.Count() &&
           std::equal(lines.Lines.begin(), lines.Lines.end(), Script.Lines.begin() + at);
}

bool TScriptEditing::Undo(const TScriptEdit& edit)
{
    if (!holds(edit.At, edit.Inserted))
        return false;
    replace(edit.At, edit.Inserted.Count(), edit.Removed.Lines);
    // The anchor first, then the cursor with Shift: the selection widens as it did before.
    List.SetItemIndex(edit.AnchorBefore < 0 ? edit.CursorBefore : edit.AnchorBefore);
    List.SetItemIndex(edit.CursorBefore, true);
    return true;
}

bool TScriptEditing::Redo(const TScriptEdit& edit)
{
    // The lines the edit took away must be back at At before it can be made again.
    if (!holds(edit.At, edit.Removed))
        return false;
    replace(edit.At, edit.Removed.Count(), edit.Inserted.Lines);
    List.SetItemIndex(edit.CursorAfter);
    return true;
}
