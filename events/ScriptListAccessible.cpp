#include "ScriptListAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "AccessibleItems.h"
#include "ScriptListBox.h"

namespace {

class TScriptRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TScriptRowAccessible(TScriptListBox* box, int row) : Box(box), Row(row) {}

    bool isValid() const override { return Box && Row < Box->Model().Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Box ? Box->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Box.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return QString::fromUtf8(Box->Model().Text(Row));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const TScriptListModel& m = Box->Model();
        const int h = Box->RowHeight();
        const QRect band(0, (Row - m.TopIndex()) * h, Box->viewport()->width(), h);
        return QRect(Box->viewport()->mapToGlobal(band.topLeft()), band.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TScriptListModel& m = Box->Model();
        s.selectable = true;
        s.focusable = true;
        s.selected = m.IsSelected(Row);
        s.focused = Box->hasFocus() && m.ItemIndex() == Row;
        s.invisible = Row < m.TopIndex() || Row >= m.TopIndex() + m.VisibleRows() + 1;
        s.offscreen = s.invisible;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        if (!isValid() || (name != pressAction() && name != setFocusAction()))
            return;
        Box->setFocus();
        Box->SetCursorRow(Row);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TScriptListBox> Box;
    int Row;
};

class TScriptListAccessible : public TAccessibleItems {
public:
    explicit TScriptListAccessible(TScriptListBox* box) : TAccessibleItems(box, QAccessible::List) {}

    TScriptListBox* box() const { return static_cast<TScriptListBox*>(widget()); }
    int childCount() const override { return box()->Model().Count(); }

    QAccessibleInterface* childAt(int x, int y) const override
    {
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
    QAccessibleInterface* MakeItem(int index) const override { return new TScriptRowAccessible(box(), index); }
};

} // namespace

QAccessibleInterface* ScriptListAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TScriptListBox") && object && object->isWidgetType())
        return new TScriptListAccessible(static_cast<TScriptListBox*>(object));
    return nullptr;
}
