#include "SingleInstance.h"

#include "ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString lockFolder()
{
    return WithTrailingSeparator(folderOverride().isEmpty() ? QDir::tempPath() : folderOverride());
}

const QByteArray kActivate = "activate\n";
// Sent back once the request was handled, so a later instance knows it was heard.
const QByteArray kShown = "shown\n";
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name(name)
{
}

SingleInstance::~SingleInstance()
{
    Release();
}

void SingleInstance::SetFolderForTests(const QString& folder)
{
    folderOverride() = folder;
}

QString SingleInstance::serverName() const
{
    // Per user and per sandbox, so tests never meet a real editor.
    const QByteArray tag =
        QCryptographicHash::hash(lockFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("%1-%2-%3").arg(name).arg(getuid()).arg(QString::fromLatin1(tag));
}

QLocalServer::SocketOptions SingleInstance::socketOptions() const
{
#ifdef Q_OS_LINUX
    // A socket's path holds about a hundred bytes: in a deep temporary folder the first instance
    // could not listen at all, and every later start would wait for it in vain. Such a name
    // lives in the abstract namespace, which has no path.
    const QString path = QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + serverName();
    if (QFile::encodeName(path).size() > 100)
        return QLocalServer::AbstractNamespaceOption;
#endif
    return QLocalServer::UserAccessOption;
}

bool SingleInstance::Acquire()
{
    if (lock)
        return true;
    auto file = std::make_unique<QLockFile>(lockFolder() + serverName() + QStringLiteral(".lock"));
    file->setStaleLockTime(0); // only a dead owner makes the lock stale
    if (!file->tryLock(0))
        return false;
    lock = std::move(file);
    // We hold the lock, so any socket left under this name belongs to a dead instance.
    QLocalServer::removeServer(serverName());
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(socketOptions());
    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith(kActivate.trimmed())) {
                    emit ActivationRequested();
                    s->write(kShown);
                }
                s->disconnectFromServer(); // after what is pending was written
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    server->listen(serverName());
    return true;
}

bool SingleInstance::NotifyRunning(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The first instance may hold the lock but not listen yet: retry briefly.
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        if (socketOptions() == QLocalServer::AbstractNamespaceOption)
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(serverName());
        if (socket.waitForConnected(200)) {
            // A connection alone proves nothing: a hung instance's socket still accepts one.
            socket.write(kActivate);
            QByteArray reply;
            while (!reply.contains('\n') && clock.elapsed() < timeoutMs &&
                   socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed()))))
                reply += socket.readAll();
            reply += socket.readAll();
            socket.abort();
            return reply.startsWith(kShown);
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::Release()
{
    server.reset();
    if (lock)
        lock->unlock();
    lock.reset();
}
