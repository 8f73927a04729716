/*
 * Models the script list without a window: rows parsed from their text, breakpoint marks, a
 * cursor, an anchor, a selection and a scroll position. Every row change ends in reapplyCursor,
 * which clamps the scroll and runs select. select moves the cursor and anchor and calls widen.
 * widen stretches the cursor-to-anchor range to whole commands at its shallowest depth. Keys and
 * the drag timer also go through select, so the selection is always recomputed the same way.
 */
#include "ScriptListModel.h"

#include <algorithm>

// Counts blank pairs from the start. For "    <>Text" the loop stops at n = 2, because the
// characters at offsets 4 and 5 are not both blanks. A single leftover blank does not count.
int TScriptListModel::RowIndent(std::string_view text)
{
    int n = 0;
    // The size test comes first so the two character reads never go past the end of the text.
    while (text.size() >= size_t(n) * 2 + 2 && text[size_t(n) * 2] == ' ' &&
           text[size_t(n) * 2 + 1] == ' ')
        ++n;
    return n;
}

bool TScriptListModel::IsCommandRow(std::string_view text)
{
    // Skips exactly the indent's blanks, so "  <>x" is a command at depth 1. A row with an odd
    // blank before "<>" is not a command.
    return text.substr(size_t(RowIndent(text)) * 2).starts_with("<>");
}

TScriptListModel::TRow TScriptListModel::makeRow(std::string text)
{
    TRow row;
    row.Indent = RowIndent(text);
    row.Command = IsCommandRow(text);
    row.Text = std::move(text);
    return row;
}

// ---- rows ---------------------------------------------------------------------------------

void TScriptListModel::SetMarked(int row, bool on)
{
    if (row >= 0 && row < Count())
        Rows[size_t(row)].Mark = on;
}

std::vector<int> TScriptListModel::MarkedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < Count(); ++i)
        if (Rows[size_t(i)].Mark)
            rows.push_back(i);
    return rows;
}

void TScriptListModel::SetMarkedRows(const std::vector<int>& rows)
{
    for (TRow& r : Rows)
        r.Mark = false;
    for (int row : rows)
        SetMarked(row, true);
}

void TScriptListModel::Clear()
{
    Rows.clear();
    reapplyCursor();
}

void TScriptListModel::InsertRows(int row, const std::vector<std::string>& texts)
{
    row = std::clamp(row, 0, Count());
    std::vector<TRow> added;
    added.reserve(texts.size());
    for (const std::string& t : texts)
        added.push_back(makeRow(t));
    Rows.insert(Rows.begin() + row, std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
    reapplyCursor();
}

void TScriptListModel::DeleteRows(int row, int n)
{
    row = std::clamp(row, 0, Count());
    n = std::clamp(n, 0, Count() - row);
    Rows.erase(Rows.begin() + row, Rows.begin() + row + n);
    reapplyCursor();
}

void TScriptListModel::PutRow(int row, std::string text)
{
    if (row < 0 || row >= Count())
        return;
    // The mark belongs to the row position, not to its text, so replacing the text keeps it.
    const bool mark = Rows[size_t(row)].Mark;
    Rows[size_t(row)] = makeRow(std::move(text));
    Rows[size_t(row)].Mark = mark;
    reapplyCursor();
}

void TScriptListModel::Refill(const std::vector<std::string>& texts)
{
    // With the same row count the rows are rebuilt in place, so cursor, Top and marks survive.
    // Otherwise everything starts over.
    if (texts.size() == Rows.size()) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const bool mark = Rows[i].Mark;
            Rows[i] = makeRow(texts[i]);
            Rows[i].Mark = mark;
        }
        reapplyCursor();
        return;
    }
    Rows.clear();
    Rows.reserve(texts.size());
    for (const std::string& t : texts)
        Rows.push_back(makeRow(t));
    // Cursor -1 makes reapplyCursor put the cursor on row 0.
    Cursor = -1;
    Top = 0;
    reapplyCursor();
}

// The cursor is put again on its row even when it did not move: the rows under the old
// selection may no longer be whole commands.
void TScriptListModel::reapplyCursor()
{
    // Count may have shrunk, so Top is clamped again before the cursor is placed.
    SetTopIndex(Top);
    // A cursor past the new end moves to the last row. force makes widen run even when the cursor
    // row is unchanged.
    select(Cursor < 0 ? 0 : std::min(Cursor, Count() - 1), false, true);
}

// ---- cursor and selection -----------------------------------------------------------------

void TScriptListModel::SetItemIndex(int r, bool shift)
{
    select(r, shift, false);
}

void TScriptListModel::select(int r, bool shift, bool force)
{
    // With no rows every position is -1, which HasSelection and IsSelected read as nothing
    // selected.
    if (Rows.empty()) {
        Cursor = AnchorRow = First = Last = -1;
        Top = 0;
        return;
    }
    // Any r below 0, and any r past the end, ends up on a real row.
    r = std::clamp(r, -1, Count() - 1);
    if (r < 0)
        r = 0;
    // Without shift, or when the anchor no longer lies in the list, the anchor follows the cursor,
    // so the selection starts over.
    const bool anchorMoves = !shift || AnchorRow < 0 || AnchorRow >= Count();
    // Nothing is recomputed when neither the cursor nor the anchor moves. The last row is always
    // taken again.
    if (r == Cursor && r != Count() - 1 && !force && !anchorMoves)
        return;
    if (anchorMoves)
        AnchorRow = r;
    Cursor = r;
    scrollToCursor();
    widen();
}

// Computes First and Last from the cursor and the anchor. Only commands at the shallowest indent d
// in the range count. Example: rows "<>If" (depth 0), "  <>Text" (depth 1), "<>End" (depth 0),
// with the cursor and anchor on row 0. Then d is 0, start and end are 0, the scan below finds
// "<>End" at row 2, and the selection becomes rows 0..1.
void TScriptListModel::widen()
{
    const int top = std::min(Cursor, AnchorRow);
    const int bottom = std::max(Cursor, AnchorRow);
    // d is the smallest indent of any row between the two ends, command or not.
    int d = Rows[size_t(top)].Indent;
    for (int i = top; i <= bottom; ++i)
        d = std::min(d, Rows[size_t(i)].Indent);
    auto atDepth = [&](int i) { return Rows[size_t(i)].Command && Rows[size_t(i)].Indent == d; };

    int start = -1;
    for (int i = top; i <= bottom && start < 0; ++i)
        if (atDepth(i))
            start = i;
    if (start < 0) {
        First = Last = -1;
        return;
    }
    // end is the last command at depth d in the range.
    int end = start;
    for (int i = bottom; i >= top; --i)
        if (atDepth(i)) {
            end = i;
            break;
        }
    // The found command takes its labels and bodies up to the next command at its depth.
    for (int i = end + 1; i < Count() && Rows[size_t(i)].Indent >= d; ++i)
        if (atDepth(i)) {
            end = i - 1;
            break;
        }
    // The end-of-script row is selected only alone.
    const int lastRow = Count() - 1;
    // Unless the cursor and start are both on the end row, the range stops one row before it.
    if (end == lastRow && (Cursor < lastRow || start < lastRow))
        end = lastRow - 1;
    // A range whose only command is the end-of-script row holds no whole command.
    if (end < start) {
        First = Last = -1;
        return;
    }
    First = start;
    Last = end;
}

void TScriptListModel::SetSelStart(int r)
{
    First = r;
    AnchorRow = r;
}

void TScriptListModel::SetSelEnd(int r)
{
    Last = r;
}

void TScriptListModel::SelectAll()
{
    // The end-of-script row is left out, so a list holding only that row has nothing to select.
    if (Count() < 2)
        return;
    SetSelStart(0);
    SetSelEnd(Count() - 2);
}

int TScriptListModel::commandAbove(int row) const
{
    // A row past the end starts the search at the last row. A row of -1 starts below 0 and returns
    // -1.
    for (int i = std::min(row, Count()) - 1; i >= 0; --i)
        if (Rows[size_t(i)].Command)
            return i;
    return -1;
}

int TScriptListModel::commandBelow(int row) const
{
    // A cursor of -1 starts the search at row 0.
    for (int i = std::max(row + 1, 0); i < Count(); ++i)
        if (Rows[size_t(i)].Command)
            return i;
    return -1;
}

void TScriptListModel::Key(TListKey key, bool shift)
{
    if (Rows.empty())
        return;
    int target = -1;
    switch (key) {
    case TListKey::Up:
        target = commandAbove(Cursor);
        break;
    case TListKey::Down:
        target = commandBelow(Cursor);
        break;
    case TListKey::PageUp: {
        // Half a page up, then the nearest command strictly above that point. Example: cursor 30
        // and 20 visible rows give t = 20, and a command at 19 or higher is chosen. With no
        // command above, the cursor goes to t itself.
        const int t = std::max(Cursor - Visible / 2, 0);
        const int c = commandAbove(t);
        target = c >= 0 ? c : t;
        break;
    }
    case TListKey::PageDown: {
        // A command is sought below the half-page point. Without one, the cursor lands on t, which
        // may be a non-command row.
        const int t = std::min(Cursor + Visible / 2, Count() - 1);
        const int c = commandBelow(t);
        target = c >= 0 ? c : t;
        break;
    }
    case TListKey::Home:
        target = 0;
        break;
    case TListKey::End:
        target = Count() - 1;
        break;
    }
    if (target >= 0)
        select(target, shift, false);
}

// ---- scrolling ----------------------------------------------------------------------------

void TScriptListModel::SetVisibleRows(int n)
{
    Visible = std::max(n, 0);
    SetTopIndex(Top);
}

void TScriptListModel::SetTopIndex(int r)
{
    // Top lies in 0..Count-Visible. Example: 10 rows in a 20-row window give Top 0.
    Top = std::max(std::min(r, Count() - Visible), 0);
}

void TScriptListModel::scrollToCursor()
{
    // A window with 0 visible rows is treated as 1 row, so the cursor still scrolls into view.
    // Example: Top 5, 10 visible rows and cursor 16 give Top 7.
    const int v = std::max(Visible, 1);
    if (Cursor < Top)
        SetTopIndex(Cursor);
    else if (Cursor > Top + v - 1)
        SetTopIndex(Cursor - v + 1);
}

int TScriptListModel::RowAt(int y, int rowHeight) const
{
    if (y < 0 || rowHeight <= 0)
        return -1;
    // y is split into whole rows counted from Top. Rows past the end give -1.
    const int r = Top + y / rowHeight;
    return r < Count() ? r : -1;
}

void TScriptListModel::AutoScroll(int y, int rowHeight, bool shift)
{
    if (Rows.empty() || rowHeight <= 0)
        return;
    // Above the client area the list scrolls 1 row, or 2 when the pointer is more than a row
    // height above. The cursor goes to the new top row.
    if (y < 0) {
        SetTopIndex(Top - (y < -rowHeight ? 2 : 1));
        select(Top, shift, false);
        return;
    }
    const int v = std::max(Visible, 1);
    // The top edge of the last whole visible row. Example: 10 rows of 16 pixels give 144, so y =
    // 150 scrolls 1 row and y = 176 scrolls 2.
    const int lastRowTop = (v - 1) * rowHeight;
    if (y < lastRowTop)
        return;
    SetTopIndex(Top + (y >= lastRowTop + 2 * rowHeight ? 2 : 1));
    select(std::min(Top + v - 1, Count() - 1), shift, false);
}
