// Shared pieces of the command dialog tests: the application, and a watcher that acts on each
// modal window that opens while a test presses buttons.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "RememberedValues.h"

inline QApplication& evCmdApp()
{
    static int argc = 1;
    static char name[] = "test_evcmd";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = qobject_cast<QApplication*>(QApplication::instance())
                                        ? qobject_cast<QApplication*>(QApplication::instance())
                                        : new QApplication(argc, argv);
    return *instance;
}

// Calls `act` once for every new modal window (the window, then closes it when act did not).
// The action runs outside the polling timer's slot, so a window it opens is seen in turn.
class TModalWatcher {
public:
    explicit TModalWatcher(std::function<void(QWidget*)> act = {}) : FAct(std::move(act))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            FHandled.removeAll(QPointer<QWidget>());
            if (!w || FHandled.contains(w))
                return;
            FHandled << w;
            Seen << w->windowTitle();
            QTimer::singleShot(0, w, [this, w] {
                if (FAct)
                    FAct(w);
                if (w->isVisible())
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
            });
        });
        FTimer.start();
    }
    QStringList Seen;

private:
    std::function<void(QWidget*)> FAct;
    QTimer FTimer;
    QList<QPointer<QWidget>> FHandled;
};

// Every test starts with the values a new editor run has.
struct TFreshMemory {
    TFreshMemory() { Remembered().Reset(); }
    ~TFreshMemory() { Remembered().Reset(); }
};

// Types text as key presses, letters beyond ASCII included (QTest's key clicks take only ASCII).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
