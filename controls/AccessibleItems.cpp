/*
 * Children of a custom-drawn widget's accessible object are made by MakeItem only when child()
 * first asks for an index. Each one is registered with Qt's accessibility registry and its id is
 * cached in FItems, so later calls return the same object. indexOfChild maps an object back to its
 * index through that cache, and the destructor unregisters every cached id. An item answers only
 * while isValid holds; otherwise it gives empty text, an empty rect or an invalid state.
 */
#include "AccessibleItems.h"

#include <QWidget>
#include <QWindow>

TAccessibleItems::~TAccessibleItems()
{
    // Deleting by id removes each item from Qt's registry and frees it.
    for (QAccessible::Id id : std::as_const(FItems))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TAccessibleItems::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A cached id returns the object made on an earlier call.
    if (auto it = FItems.constFind(index); it != FItems.constEnd())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* item = MakeItem(index);
    FItems.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TAccessibleItems::indexOfChild(const QAccessibleInterface* child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    // A child never cached here matches no id and yields -1.
    for (auto it = FItems.constBegin(); it != FItems.constEnd(); ++it)
        if (it.value() == id)
            return it.key();
    return -1;
}

QWindow* TAccessibleItem::window() const
{
    return FOwner ? FOwner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TAccessibleItem::parent() const
{
    return QAccessible::queryAccessibleInterface(FOwner.data());
}

QString TAccessibleItem::text(QAccessible::Text t) const
{
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
        return {};
    return ItemText();
}

QRect TAccessibleItem::rect() const
{
    return isValid() ? ItemRect() : QRect();
}

QAccessible::State TAccessibleItem::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // Every valid item starts out selectable, and ItemState then adds the item's own flags.
    s.selectable = true;
    ItemState(s);
    return s;
}

void* TAccessibleItem::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

void TAccessibleItem::doAction(const QString& name)
{
    if (isValid() && actionNames().contains(name))
        Press();
}
