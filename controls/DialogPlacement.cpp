/*
 * Computes the dialog's position with DialogPosition and moves the dialog there, sizing it first
 * when it has no explicit size.
 */
#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint DialogPosition(const QRect& ownerFrame, const QPoint& ownerClient, const QSize& dialog,
                      const QRect& screen, std::optional<QPoint> offset)
{
    QPoint p = offset ? ownerClient + *offset
                      : QPoint(ownerFrame.x() + (ownerFrame.width() - dialog.width()) / 2,
                               ownerFrame.y() + (ownerFrame.height() - dialog.height()) / 2);
    // Each axis is clamped to [left, left + width - size]. For example, on a screen 1920 wide, a
    // dialog 400 wide at x=1700 moves to 1520. A dialog wider than the screen ends at the left
    // edge, because max is applied last.
    p.setX(
        std::max(screen.left(), std::min(p.x(), screen.left() + screen.width() - dialog.width())));
    p.setY(
        std::max(screen.top(), std::min(p.y(), screen.top() + screen.height() - dialog.height())));
    return p;
}

void PlaceDialog(QWidget* dialog, QWidget* owner, std::optional<QPoint> offset)
{
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    QWidget* top = owner ? owner->window() : nullptr;
    QScreen* screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    // With no screen, the 800x600 rectangle at the origin is used.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QRect ownerFrame = top ? top->frameGeometry() : avail;
    const QPoint client = top ? top->mapToGlobal(QPoint(0, 0)) : avail.topLeft();
    // The offset is dropped when there is no owner, so the dialog is centred.
    dialog->move(DialogPosition(ownerFrame, client, dialog->frameGeometry().size(), avail,
                                top ? offset : std::nullopt));
}
