// The script list without its window: one row per command line, the cursor, the anchor of a
// shift selection and the selection, which always covers whole commands. The list knows no
// command codes: depth and kind of a row come from its text (leading blank pairs, then "<>").
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class TListKey { Up, Down, PageUp, PageDown, Home, End };

class TScriptListModel {
public:
    // Number of leading two-blank pairs.
    static int RowIndent(std::string_view text);
    // "<>" right after the indent; a broken line's text has no blanks and counts at depth 0.
    static bool IsCommandRow(std::string_view text);

    int Count() const { return int(Rows.size()); }
    const std::string& Text(int row) const { return Rows[size_t(row)].Text; }
    int Indent(int row) const { return Rows[size_t(row)].Indent; }
    bool IsCommand(int row) const { return Rows[size_t(row)].Command; }

    // Breakpoint marks travel with their rows when rows are inserted or deleted above them.
    bool IsMarked(int row) const { return row >= 0 && row < Count() && Rows[size_t(row)].Mark; }
    void SetMarked(int row, bool on);
    // Marked rows, ascending; setting them clears every other row's mark.
    std::vector<int> MarkedRows() const;
    void SetMarkedRows(const std::vector<int>& rows);

    // Row changes; each re-applies the cursor so the selection fits the new rows.
    void Clear();
    void InsertRows(int row, const std::vector<std::string>& texts);
    void DeleteRows(int row, int n);
    void PutRow(int row, std::string text);
    // A page is shown: the same number of lines replaces the texts in place and keeps cursor,
    // scroll position and marks; otherwise the list starts over with the cursor on row 0.
    void Refill(const std::vector<std::string>& texts);

    int ItemIndex() const { return Cursor; }
    int Anchor() const { return AnchorRow; }
    int SelStart() const { return First; }
    int SelEnd() const { return Last; }
    bool HasSelection() const { return First >= 0; }
    bool IsSelected(int row) const { return First >= 0 && row >= First && row <= Last; }

    // Puts the cursor on r and widens the selection from the anchor (kept when `shift`) to
    // whole commands.
    void SetItemIndex(int r, bool shift = false);
    // One end set directly (select all); SelStart also moves the anchor.
    void SetSelStart(int r);
    void SetSelEnd(int r);
    void SelectAll();
    // Cursor keys; no change when the key has nowhere to go.
    void Key(TListKey key, bool shift = false);

    // Whole rows the window shows; it tells the model whenever its height changes.
    int VisibleRows() const { return Visible; }
    void SetVisibleRows(int n);
    int TopIndex() const { return Top; }
    // Clamped to 0 .. Count - VisibleRows; the cursor stays where it is.
    void SetTopIndex(int r);
    // Whether the scroll bar has anything to scroll.
    bool Scrollable() const { return Visible < Count(); }

    // The row under a point of the client area, -1 when none.
    int RowAt(int y, int rowHeight) const;
    // One tick of the drag timer with the pointer at y (client coordinates): past the top or
    // the last whole row the list scrolls and takes the cursor along.
    void AutoScroll(int y, int rowHeight, bool shift);

private:
    struct TRow {
        std::string Text;
        int Indent = 0;
        bool Command = false;
        bool Mark = false;
    };
    static TRow makeRow(std::string text);
    void reapplyCursor();
    void select(int r, bool shift, bool force);
    void widen();
    void scrollToCursor();
    int commandAbove(int row) const; // nearest command row strictly above, -1 if none
    int commandBelow(int row) const;

    std::vector<TRow> Rows;
    int Cursor = -1;
    int AnchorRow = -1;
    int First = -1;
    int Last = -1;
    int Top = 0;
    int Visible = 1;
};
