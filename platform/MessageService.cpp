/*
 * Routes every message box through one replaceable service. Messages() hands out the installed
 * service or, when none is set, a function-local QtMessageService that builds a modal QMessageBox
 * with Spanish captions. All boxes share one settable title as their caption. The scripted variant
 * records each box and answers from its queue instead of showing anything. SetMessageService only
 * stores a pointer, so the installed object must outlive its use.
 */
#include "MessageService.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

// Off unless asked for (QT_LOGGING_RULES="taleforge.messages.info=true"): then every box's text
// also goes to the log, so a script or a test can tell what a running editor showed.
Q_LOGGING_CATEGORY(lcMessageBoxes, "taleforge.messages", QtWarningMsg)

namespace {
// A null pointer here means the real boxes are used.
MessageService*& current()
{
    static MessageService* service = nullptr;
    return service;
}

QString& title()
{
    static QString t = QStringLiteral("Taleforge StudioV");
    return t;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}
} // namespace

// Each added button is paired with its answer, so the clicked button can be mapped back to an
// answer after exec returns.
MessageAnswer QtMessageService::Show(MessageIcon icon, const QString& text, MessageButtons buttons)
{
    QMessageBox box(qtIcon(icon), ApplicationTitle(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPair<QPushButton*, MessageAnswer>> map;
    auto add = [&](const QString& caption, QMessageBox::ButtonRole role, MessageAnswer answer) {
        map.append({box.addButton(caption, role), answer});
    };
    switch (buttons) {
    case MessageButtons::Ok:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, MessageAnswer::Ok);
        break;
    case MessageButtons::OkCancel:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, MessageAnswer::Ok);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, MessageAnswer::Cancel);
        break;
    case MessageButtons::YesNo:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, MessageAnswer::Yes);
        add(QStringLiteral("No"), QMessageBox::NoRole, MessageAnswer::No);
        break;
    case MessageButtons::YesNoCancel:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, MessageAnswer::Yes);
        add(QStringLiteral("No"), QMessageBox::NoRole, MessageAnswer::No);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, MessageAnswer::Cancel);
        break;
    }
    // Every MessageButtons value adds at least one button, so front() always exists. The first
    // button added (Aceptar or Sí) is the default, so Enter gives Ok or Yes.
    box.setDefaultButton(map.front().first);
    // Logged before exec, so the text is in the log while the box is still waiting for an answer.
    qCInfo(lcMessageBoxes).noquote() << text;
    box.exec();
    for (const auto& [button, answer] : map) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Closed with Escape or the title bar: the most cautious answer.
    return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
           : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                              : MessageAnswer::Cancel;
}

// Never blocks. With the queue empty, only MessageButtons::Ok gets Ok, and every other set,
// OkCancel included, answers No.
MessageAnswer ScriptedMessageService::Show(MessageIcon icon, const QString& text,
                                           MessageButtons buttons)
{
    shown.append({icon, text, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

// Built on the first call and used whenever no other service is installed.
MessageService& Messages()
{
    static QtMessageService real;
    return current() ? *current() : real;
}

void SetMessageService(MessageService* service)
{
    current() = service;
}

QString ApplicationTitle()
{
    return title();
}

void SetApplicationTitle(const QString& t)
{
    title() = t;
}
