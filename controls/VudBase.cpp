/*
 * Every editor form routes F1 to its help button and, on each show, names fields, refreshes choice
 * buttons and places itself once. Context menus that bubble up from another widget are swallowed.
 * Each child gets the form as its event filter, and event() covers the form itself; both decide
 * through passedOn and LandedOn.
 */
#include "VudBase.h"

#include "ChoiceButtons.h"
#include "DialogPlacement.h"
#include "FieldNames.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

TFormVudBase::TFormVudBase(QWidget* owner) : QDialog(owner)
{
    InstallChoiceButtonAccessibility();
}

void TFormVudBase::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1 with an enabled, visible help button is consumed; every other key goes on to
    // QDialog's default handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        auto* help = findChild<QAbstractButton*>(QStringLiteral("ButtonHelp"));
        if (help && help->isEnabled() && help->isVisible()) {
            help->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFormVudBase::showEvent(QShowEvent* event)
{
    // Runs on every show, so children added since the last show are watched too; removing first
    // keeps one entry per child.
    watchChildren();
    NameFieldsByLabels(this);
    RefreshChoiceButtons(this);
    // Placement happens once, and only for a top-level window; an embedded view keeps its layout
    // position.
    if (!placed && isWindow()) {
        placed = true;
        PlaceDialog(this, parentWidget(), PlacementOffset);
    }
    QDialog::showEvent(event);
}

void TFormVudBase::watchChildren()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

bool TFormVudBase::LandedOn(QWidget* control, QWidget* clicked)
{
    // No widget under the pointer counts as landing on the control.
    if (!clicked || clicked == control)
        return true;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control);
        area && area->viewport() == clicked)
        return true;
    return control->focusProxy() == clicked;
}

bool TFormVudBase::passedOn(QWidget* control, QEvent* event)
{
    if (!control || event->type() != QEvent::ContextMenu)
        return false;
    auto* e = static_cast<QContextMenuEvent*>(event);
    // Menus opened from the keyboard are never swallowed.
    return e->reason() == QContextMenuEvent::Mouse &&
           !LandedOn(control, QApplication::widgetAt(e->globalPos()));
}

bool TFormVudBase::eventFilter(QObject* watched, QEvent* event)
{
    if (passedOn(qobject_cast<QWidget*>(watched), event)) {
        event->accept(); // handled: no menu, and no further passing on
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormVudBase::event(QEvent* event)
{
    if (passedOn(this, event)) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}
