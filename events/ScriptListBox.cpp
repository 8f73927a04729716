/*
 * A scroll area that paints the rows of its TScriptListModel and turns keys, clicks, drags and the
 * scroll bar into model calls. Cursor and selection moves go through change(), which compares
 * cursor, selection and top row before and after and repaints and signals only when one moved;
 * edits made from outside call RowsChanged instead. syncScrollBar copies the model's top row into
 * the scroll bar, and FSyncing keeps that copy from being read back as a user scroll. A left press
 * starts a drag whose timer keeps moving the cursor while the pointer is above or below the
 * viewport.
 */
#include "ScriptListBox.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include "ScriptListAccessible.h"

TScriptListBox::TScriptListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setBackgroundRole(QPalette::Base);
    // A function-local static runs installFactory once for the program however many lists are
    // built; the comma expression only gives the static its value.
    static const bool accessible = (QAccessible::installFactory(ScriptListAccessibleFactory), true);
    (void)accessible;
    // Every 50 ms during a drag the timer moves the cursor, since mouse moves alone never scroll
    // the list.
    FAutoScroll.setInterval(50);
    connect(&FAutoScroll, &QTimer::timeout, this, &TScriptListBox::autoScroll);
    // Sets the model's VisibleRows before the first paint or key uses it.
    syncScrollBar();
}

int TScriptListBox::RowHeight() const
{
    // The taller of a digit's ink box and the font's line height, so no glyph is clipped between
    // rows.
    return std::max(fontMetrics().boundingRect(QStringLiteral("0")).height(),
                    fontMetrics().height());
}

int TScriptListBox::MarginWidth() const
{
    return 14;
}

void TScriptListBox::ToggleMark(int row)
{
    if (row < 0 || row >= FModel.Count())
        return;
    FModel.SetMarked(row, !FModel.IsMarked(row));
    viewport()->update();
    emit MarkToggled(row);
}

void TScriptListBox::RowsChanged()
{
    syncScrollBar();
    viewport()->update();
    emit SelectionChanged();
}

template <class F> void TScriptListBox::change(F&& f)
{
    // Snapshot of everything a change can move, compared after f runs.
    const int cursor = FModel.ItemIndex(), first = FModel.SelStart(), last = FModel.SelEnd();
    const int top = FModel.TopIndex();
    f();
    // Only a moved top row needs the scroll bar brought along.
    if (top != FModel.TopIndex())
        syncScrollBar();
    if (cursor != FModel.ItemIndex() || first != FModel.SelStart() || last != FModel.SelEnd() ||
        top != FModel.TopIndex()) {
        viewport()->update();
        emit SelectionChanged();
    }
}

void TScriptListBox::SetCursorRow(int row)
{
    change([&] { FModel.SetItemIndex(row); });
}

void TScriptListBox::syncScrollBar()
{
    FSyncing = true;
    // Whole rows only: a 100 pixel viewport with 16 pixel rows gives 6; the partial seventh row is
    // still painted.
    FModel.SetVisibleRows(viewport()->height() / RowHeight());
    QScrollBar* bar = verticalScrollBar();
    const int visible = FModel.VisibleRows();
    if (!FModel.Scrollable()) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
    } else {
        bar->setEnabled(true);
        // The maximum is the top row that shows the last page: 40 rows with 6 visible gives a
        // range of 0 to 34.
        bar->setRange(0, FModel.Count() - visible);
        bar->setPageStep(visible);
        bar->setSingleStep(1);
    }
    // Set while FSyncing is true, so scrollContentsBy ignores the resulting scroll.
    bar->setValue(FModel.TopIndex());
    FSyncing = false;
}

void TScriptListBox::scrollContentsBy(int, int)
{
    if (FSyncing)
        return;
    // The scroll bar moved: the cursor stays where it is.
    FModel.SetTopIndex(verticalScrollBar()->value());
    viewport()->update();
}

void TScriptListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    syncScrollBar();
}

void TScriptListBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        syncScrollBar();
}

void TScriptListBox::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int h = RowHeight();
    const int width = viewport()->width();
    const bool focused = hasFocus();
    const QPalette& pal = palette();
    const int margin = MarginWidth();
    // Two rows past VisibleRows cover the partly shown bottom row; Count caps it for short
    // scripts.
    const int end = std::min(FModel.Count(), FModel.TopIndex() + FModel.VisibleRows() + 2);
    for (int row = FModel.TopIndex(); row < end; ++row) {
        const QRect band(0, (row - FModel.TopIndex()) * h, width, h);
        // The selection shows only while the list has the focus; the margin stays plain.
        const bool selected = focused && FModel.IsSelected(row);
        p.fillRect(band.adjusted(margin, 0, 0, 0),
                   pal.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (FModel.IsMarked(row)) {
            // A red dot in the margin, as debuggers mark a line to stop at.
            const int d = std::clamp(h - 6, 4, 10);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(120, 0, 0));
            p.setBrush(QColor(220, 30, 30));
            // Centred across the margin and down the row's band.
            p.drawEllipse(QRect((margin - d) / 2, band.top() + (h - d) / 2, d, d));
            p.restore();
        }
        p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(band.adjusted(margin + 2, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromUtf8(FModel.Text(row)));
        // The focus frame follows the same rule as the selection: only on the cursor row while the
        // list has the focus.
        if (focused && row == FModel.ItemIndex()) {
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = band.adjusted(margin, 0, 0, 0);
            opt.backgroundColor = pal.color(selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        }
    }
}

void TScriptListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus in and out repaint because selection and focus frame both depend on hasFocus.
    viewport()->update();
}

void TScriptListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TScriptListBox::keyPressEvent(QKeyEvent* event)
{
    // During a drag the mouse owns the cursor; keys are dropped, not passed on.
    if (FDragging)
        return;
    TListKey key;
    switch (event->key()) {
    // Left and Right move like Up and Down, the list having a single column.
    case Qt::Key_Up:
    case Qt::Key_Left:
        key = TListKey::Up;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        key = TListKey::Down;
        break;
    case Qt::Key_PageUp:
        key = TListKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = TListKey::PageDown;
        break;
    case Qt::Key_Home:
        key = TListKey::Home;
        break;
    case Qt::Key_End:
        key = TListKey::End;
        break;
    case Qt::Key_F9:
        // Only a bare F9 toggles; with any modifier it falls through to the base class like an
        // unknown key.
        if (event->modifiers() == Qt::NoModifier) {
            ToggleMark(FModel.ItemIndex());
            return;
        }
        [[fallthrough]];
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Shift is handed to the model, which decides how the selection grows.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    change([&] { FModel.Key(key, shift); });
}

void TScriptListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A left click in the margin sets or clears the mark of the row beside it; the cursor stays.
    if (event->button() == Qt::LeftButton && event->position().x() < MarginWidth()) {
        ToggleMark(FModel.RowAt(int(event->position().y()), RowHeight()));
        event->accept();
        return;
    }
    // A right press ends a drag; the menu opens on the release.
    if (event->button() == Qt::RightButton)
        stopDragging();
    // Only a row of zero or more is applied below; the drag still starts whatever RowAt returns.
    const int row = FModel.RowAt(int(event->position().y()), RowHeight());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A right press inside the selection keeps it for the pop-up menu.
    if (row >= 0 && !(event->button() == Qt::RightButton && FModel.IsSelected(row)))
        change([&] { FModel.SetItemIndex(row, shift); });
    // Only the left button drags; pointer y and Shift are stored for the timer, which has no event
    // of its own.
    if (event->button() == Qt::LeftButton) {
        FDragging = true;
        FPointerY = int(event->position().y());
        FPointerShift = shift;
        FAutoScroll.start();
    }
    event->accept();
}

void TScriptListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    const int y = int(event->position().y());
    FPointerY = y;
    FPointerShift = event->modifiers() & Qt::ShiftModifier;
    if (y < 0 || y >= viewport()->height())
        return; // the timer scrolls
    // Moves inside the viewport set the cursor at once; the Shift read here is the move's own.
    const int row = FModel.RowAt(y, RowHeight());
    if (row >= 0)
        change([&] { FModel.SetItemIndex(row, event->modifiers() & Qt::ShiftModifier); });
}

void TScriptListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A left release ends the drag whether or not it happens over the list.
    if (event->button() == Qt::LeftButton)
        stopDragging();
    // Only over the list: moving away before letting go is how the menu is called off.
    if (event->button() == Qt::RightButton &&
        viewport()->rect().contains(event->position().toPoint())) {
        emit MenuRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Other releases, and right releases away from the list, go to the base class.
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TScriptListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's request comes with the press; the release answers it instead.
    if (event->reason() != QContextMenuEvent::Mouse)
        emit MenuRequested(viewport()->mapToGlobal(QPoint(0, 0)));
    event->accept();
}

void TScriptListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // In the margin the second click is one more toggle, never the command's dialog.
    if (event->button() == Qt::LeftButton && event->position().x() < MarginWidth())
        ToggleMark(FModel.RowAt(int(event->position().y()), RowHeight()));
    else if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
    event->accept();
}

void TScriptListBox::stopDragging()
{
    FDragging = false;
    FAutoScroll.stop();
}

void TScriptListBox::autoScroll()
{
    // A tick with no drag running just stops the timer.
    if (!FDragging) {
        stopDragging();
        return;
    }
    // The pointer as the last move reported it; the press grabs the mouse, so moves outside
    // the list still arrive.
    change([&] { FModel.AutoScroll(FPointerY, RowHeight(), FPointerShift); });
}

bool TScriptListBox::event(QEvent* event)
{
    // Deactivation or hiding ends the drag, since the left release may never reach the list.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)
        stopDragging();
    // F9 in the list is the breakpoint key, before any window's F9 (test play, battle test).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver a bare F9 as a key press to the list instead
            // of firing a shortcut, and keyPressEvent then toggles the mark.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}
