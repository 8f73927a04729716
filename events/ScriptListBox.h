// The list every event script is shown and edited in: draws the rows of its model and feeds it
// the mouse and the keys. Only the visible rows are drawn, so long scripts stay smooth.
#pragma once
#include <QAbstractScrollArea>
#include <QTimer>

#include "ScriptListModel.h"

class TScriptListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TScriptListBox(QWidget* parent = nullptr);

    TScriptListModel& Model() { return FModel; }
    const TScriptListModel& Model() const { return FModel; }
    // After the model's rows changed from outside (editing commands, a new page).
    void RowsChanged();
    // Puts the cursor on a row, as a click without Shift does.
    void SetCursorRow(int row);

    int RowHeight() const;
    // The strip left of the rows where breakpoint marks are drawn and clicked.
    int MarginWidth() const;
    // Sets or clears the breakpoint mark of a row, as F9 or a click in the margin does.
    void ToggleMark(int row);
    bool Dragging() const { return FDragging; }

signals:
    // The cursor or the selection moved.
    void SelectionChanged();
    void DoubleClicked();
    // The pop-up menu is wanted at a point on the screen: the right button was released over
    // the list, or the menu key was pressed (then at the list's top-left corner).
    void MenuRequested(const QPoint& globalPos);
    // The author set or cleared the breakpoint mark of a row.
    void MarkToggled(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A dialog or another window took the mouse: the drag ends.
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void syncScrollBar();
    // Runs a change of the model and repaints what it moved.
    template <class F> void change(F&& f);
    void autoScroll();
    void stopDragging();

    TScriptListModel FModel;
    QTimer FAutoScroll;
    bool FDragging = false;
    int FPointerY = 0;
    bool FPointerShift = false;
    bool FSyncing = false;
};
