/*
 * Turns a read-only line edit into a clickable box: a left-button release inside it, or Space,
 * Return or Enter, calls OnClick when it is set.
 */
#include "ClickBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

TClickBox::TClickBox(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
}

void TClickBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A press dragged off the box is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

void TClickBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keys are consumed only when OnClick is set; otherwise the line edit handles them.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && OnClick) {
        OnClick();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
