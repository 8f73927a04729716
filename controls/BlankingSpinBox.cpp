/*
 * Blanks the spin box text while it is disabled by returning an empty string, and rewrites the
 * editor text on each enable change.
 */
#include "BlankingSpinBox.h"

#include <QEvent>
#include <QLineEdit>

QString TBlankingSpinBox::textFromValue(int value) const
{
    return isEnabled() ? QSpinBox::textFromValue(value) : QString();
}

void TBlankingSpinBox::changeEvent(QEvent* event)
{
    QSpinBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        lineEdit()->setText(textFromValue(value()));
}
