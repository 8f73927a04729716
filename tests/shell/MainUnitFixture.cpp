/*
 * Drives the main window the way a user would. A cell is clicked at the pixel centre of its
 * rectangle. A dialog is answered by a step queued before the action that opens it, because the
 * action blocks in the dialog's own event loop. OnNextModal acts once, on the modal window it
 * finds. ModalSteps polls every 5 ms and acts once on each new modal window.
 */
#include "MainUnitFixture.h"

#include "MainUnit.h"
#include "MapEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

void PaintCellWithMouse(TFormVudMain& window, QPoint cell)
{
    TFormMapEditor* editor = window.MapEditor();
    QWidget* box = editor->PaintBox();
    const QPoint p = editor->CellRectToPixels(QRect(cell, QSize(1, 1))).center();
    // Checks that the centre maps back to the same cell, so a cell off the visible picture throws
    // instead of painting a different one.
    if (editor->CellAt(p) != cell)
        throw std::runtime_error("cell not on the visible picture");
    QTest::mouseMove(box, p);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, p);
}

void OnNextModal(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            throw std::runtime_error("no modal dialog");
        step(modal);
    });
}

void CreateProjectThroughDialog(TFormVudMain& window, const QString& title)
{
    OnNextModal([title](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("EditTitle"))->setText(title);
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    window.Action_ProjectNew->trigger();
}

void OpenFirstProjectThroughDialog(TFormVudMain& window)
{
    OnNextModal([](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonOpen"))->click();
    });
    window.Action_ProjectOpen->trigger();
}

ModalSteps::ModalSteps(std::function<void(QWidget*)> act) : FAct(std::move(act))
{
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        // Drops entries whose dialog has already been destroyed.
        FSeen.removeAll(QPointer<QWidget>());
        if (!w || FSeen.contains(w))
            return;
        FSeen << w;
        QTimer::singleShot(0, w, [this, w] { FAct(w); });
    });
    FTimer.start();
}
