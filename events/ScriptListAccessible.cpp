/*
 * Exposes a TScriptListBox to assistive tools through a factory the list installs: a list
 * interface whose children are row items built on demand by MakeItem. Each row reads its text,
 * mark, selection, focus and screen rectangle from the list's model when asked, so nothing is
 * cached and rows stay right after edits or scrolling. Pressing a row focuses the list and puts
 * the cursor on it, and the toggle action flips the row's breakpoint mark through ToggleMark, the
 * path F9 also takes.
 */
#include "ScriptListAccessible.h"

#include "AccessibleItems.h"
#include "ScriptListBox.h"

namespace {

class TScriptRowAccessible : public TAccessibleItem {
public:
    TScriptRowAccessible(TScriptListBox* box, int row) : TAccessibleItem(box, row) {}
    QStringList actionNames() const override
    {
        // Toggle is offered beside press and set-focus so an assistive tool can reach breakpoints
        // without the margin or F9.
        return {pressAction(), setFocusAction(), toggleAction()};
    }
    // Toggling a row sets or clears its breakpoint, as F9 does.
    void doAction(const QString& name) override
    {
        if (name == toggleAction())
            box()->ToggleMark(Index());
        else
            TAccessibleItem::doAction(name);
    }

protected:
    TScriptListBox* box() const { return static_cast<TScriptListBox*>(Owner()); }
    int ItemCount() const override { return box()->Model().Count(); }
    QString ItemText() const override
    {
        QString text = QString::fromUtf8(box()->Model().Text(Index()));
        // No accessible state flag carries the breakpoint here, so it is appended to the text the
        // row reads out.
        if (box()->Model().IsMarked(Index()))
            text += QStringLiteral(", punto de parada");
        return text;
    }

    QRect ItemRect() const override
    {
        const int h = box()->RowHeight();
        // The band is offset by the scroll position: with a row height of 16 and TopIndex 10, row
        // 12 starts at y 32 and rows above the top get a negative y.
        const QRect band(0, (Index() - box()->Model().TopIndex()) * h, box()->viewport()->width(),
                         h);
        // Accessibility geometry is in screen coordinates, hence the mapping from the viewport.
        return QRect(box()->viewport()->mapToGlobal(band.topLeft()), band.size());
    }

    void ItemState(QAccessible::State& s) const override
    {
        const TScriptListModel& m = box()->Model();
        const int row = Index();
        s.focusable = true;
        s.selected = m.IsSelected(row);
        s.focused = box()->hasFocus() && m.ItemIndex() == row;
        // The window runs one row past VisibleRows, so a partly shown bottom row still counts as
        // on screen.
        s.invisible = row < m.TopIndex() || row >= m.TopIndex() + m.VisibleRows() + 1;
        s.offscreen = s.invisible;
    }

    void Press() override
    {
        box()->setFocus();
        box()->SetCursorRow(Index());
    }
};

class TScriptListAccessible : public TAccessibleItems {
public:
    explicit TScriptListAccessible(TScriptListBox* box) : TAccessibleItems(box, QAccessible::List)
    {
    }

    TScriptListBox* box() const { return static_cast<TScriptListBox*>(widget()); }
    int childCount() const override { return box()->Model().Count(); }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Screen points outside the viewport, including the frame and scroll bar, hit no row.
        const QPoint p = box()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!box()->viewport()->rect().contains(p))
            return nullptr;
        return child(box()->Model().RowAt(p.y(), box()->RowHeight()));
    }

    QAccessibleInterface* focusChild() const override
    {
        return box()->hasFocus() ? child(box()->Model().ItemIndex()) : nullptr;
    }

protected:
    QAccessibleInterface* MakeItem(int index) const override
    {
        return new TScriptRowAccessible(box(), index);
    }
};

} // namespace

QAccessibleInterface* ScriptListAccessibleFactory(const QString& className, QObject* object)
{
    // Any other class or a non-widget object gets null, which leaves it to Qt's other factories.
    if (className == QLatin1String("TScriptListBox") && object && object->isWidgetType())
        return new TScriptListAccessible(static_cast<TScriptListBox*>(object));
    return nullptr;
}
