// The accessible object of a custom-drawn list, grid or canvas: its rows or items are children
// made when a screen reader asks for them and kept, so each keeps its identity between calls.
#pragma once
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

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

// One item of such a list: a list item with a name, a place on screen, a selectable state and a
// press action; it turns invalid when its list shrinks or goes.
class TAccessibleItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAccessibleItem(QWidget* owner, int index) : FOwner(owner), FIndex(index) {}

    bool isValid() const override { return FOwner && FIndex < ItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QWidget* Owner() const { return FOwner.data(); }
    int Index() const { return FIndex; }
    // Asked only while the item is valid.
    virtual int ItemCount() const = 0;
    virtual QString ItemText() const = 0;
    // In screen coordinates.
    virtual QRect ItemRect() const = 0;
    // Adds selected, focused, off-screen... to a selectable state.
    virtual void ItemState(QAccessible::State& state) const = 0;
    virtual void Press() = 0;

private:
    QPointer<QWidget> FOwner;
    int FIndex;
};
