// The accessible object of a custom-drawn list, grid or canvas: its rows or items are children
// made when a screen reader asks for them and kept, so each keeps its identity between calls.
#pragma once
#include <QAccessibleWidget>
#include <QHash>

class TAccessibleItems : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    ~TAccessibleItems() override;

    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

protected:
    // A new accessible object for item `index` (0 <= index < childCount()).
    virtual QAccessibleInterface* MakeItem(int index) const = 0;

private:
    mutable QHash<int, QAccessible::Id> FItems;
};
