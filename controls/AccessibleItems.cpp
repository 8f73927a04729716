#include "AccessibleItems.h"

TAccessibleItems::~TAccessibleItems()
{
    for (QAccessible::Id id : std::as_const(FItems))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TAccessibleItems::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (auto it = FItems.constFind(index); it != FItems.constEnd())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* item = MakeItem(index);
    FItems.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TAccessibleItems::indexOfChild(const QAccessibleInterface* child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto it = FItems.constBegin(); it != FItems.constEnd(); ++it)
        if (it.value() == id)
            return it.key();
    return -1;
}
