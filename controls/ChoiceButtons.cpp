/*
 * Gives checkable buttons that belong to an exclusive choice a radio-button accessible object,
 * through a factory installed once with Qt. isChoice decides which buttons qualify: those in an
 * exclusive button group, auto-exclusive ones, or a tool button whose default action is in an
 * exclusive action group. The object names the button from its accessible name, its text or its
 * action, reports the checked state and presses by clicking. RefreshChoiceButtons drops accessible
 * objects made before a button qualified, so the next query builds the factory's kind.
 */
#include "ChoiceButtons.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {
bool isChoice(QAbstractButton* b)
{
    // Radio buttons already read as such, so they are excluded.
    if (!b->isCheckable() || qobject_cast<QRadioButton*>(b))
        return false;
    if ((b->group() && b->group()->exclusive()) || b->autoExclusive())
        return true;
    auto* tool = qobject_cast<QToolButton*>(b);
    QAction* a = tool ? tool->defaultAction() : nullptr;
    return a && a->actionGroup() && a->actionGroup()->isExclusive();
}

class TChoiceButtonAccessible : public QAccessibleWidget {
public:
    explicit TChoiceButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = button()->text();
            auto* tool = qobject_cast<QToolButton*>(button());
            if (name.isEmpty() && tool && tool->defaultAction())
                name = tool->defaultAction()->text();
            // The pattern removes each single '&' mnemonic mark and turns '&&' into one '&', so
            // "&Mapa" becomes "Mapa".
            name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            return name.trimmed();
        }
        // When the accessible description is empty, the tool tip is used instead.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return button()->toolTip();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        // A disabled button offers no action.
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& name) override
    {
        // Choosing the chosen one again leaves it chosen, as a click does.
        if (widget()->isEnabled() && (name == pressAction() || name == toggleAction()))
            button()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* choiceButtons(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Returning null lets Qt fall back to its other factories for buttons that are not choices.
    return button && isChoice(button) ? new TChoiceButtonAccessible(button) : nullptr;
}
} // namespace

void RefreshChoiceButtons(QWidget* root)
{
    if (!root)
        return;
    // A button is often asked for its accessibility while it is made, before it joins its group:
    // what was made for it then is dropped, and the next question gets the choice's.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!isChoice(b))
            continue;
        QAccessibleInterface* current = QAccessible::queryAccessibleInterface(b);
        if (current && !dynamic_cast<TChoiceButtonAccessible*>(current))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

void InstallChoiceButtonAccessibility()
{
    // The static initializer runs the installation only on the first call, so repeated calls add
    // no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(choiceButtons);
        return true;
    }();
    (void)installed;
}
