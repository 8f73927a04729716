/*
 * Keeps one writer per project folder with a QLockFile, and reads who holds the lock so the editor
 * can refuse a second opener by name or report a takeover. Take reads any existing lock first
 * through readHolder, which fills a TLockHolder from the file's owner and QLockFile's lock info,
 * and marks it OtherMachine by host name or by the machine id line. A lock from another machine is
 * never taken. Otherwise tryLock decides, and its error picks the result. Release and the
 * destructor unlock, and the message functions turn a holder into text.
 */
#include "ProjectLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QSysInfo>

namespace {
// A lock file that names no process is only written for a moment; one that stays unreadable
// longer was left half-written by a crash.
constexpr qint64 kUnreadableStaleMs = 60 * 1000;

// QLockFile judges a lock by the machine's name alone, and two machines sharing a folder may well
// have the same (default) name; the machine id it also writes tells them apart.
bool fromAnotherMachine(const QString& path)
{
    const QByteArray ours = QSysInfo::machineUniqueId();
    QFile f(path);
    // An empty id cannot tell machines apart, and an unopenable file proves nothing, so both
    // answer false.
    if (ours.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    // The machine id is the fourth line of the lock file (index 3). A file with fewer lines, or
    // with an empty fourth line, counts as this machine.
    return lines.size() > 3 && !lines[3].isEmpty() && lines[3] != ours;
}

bool readHolder(const QString& path, TLockHolder& holder)
{
    holder = {};
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // The owner comes from the file system before the lock info is parsed, so User is set even
    // when the parse then fails.
    holder.User = info.owner();
    QLockFile reader(path);
    qint64 pid = 0;
    QString host, program;
    if (!reader.getLockInfo(&pid, &host, &program))
        return false;
    holder.Pid = pid;
    holder.Host = host;
    holder.Program = program;
    holder.OtherMachine =
        (!host.isEmpty() && host != QSysInfo::machineHostName()) || fromAnotherMachine(path);
    return true;
}

bool unreadableAndOld(const QString& path)
{
    TLockHolder ignored;
    const QFileInfo info(path);
    // Only an existing file that readHolder cannot parse, last changed more than
    // kUnreadableStaleMs (one minute) ago, qualifies. A younger unreadable file may still be in
    // the middle of being written.
    return info.exists() && !readHolder(path, ignored) &&
           info.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableStaleMs;
}
} // namespace

QString TLockHolder::Describe() const
{
    QStringList parts;
    if (!User.isEmpty())
        parts << QStringLiteral("usuario %1").arg(User);
    if (!Host.isEmpty())
        parts << QStringLiteral("equipo %1").arg(Host);
    if (!Program.isEmpty())
        parts << QStringLiteral("programa %1").arg(Program);
    if (Pid > 0)
        parts << QStringLiteral("proceso %1").arg(Pid);
    return parts.join(QStringLiteral(", "));
}

TProjectLock::TProjectLock(const QString& projectFolder) : folder(projectFolder)
{
}

TProjectLock::~TProjectLock()
{
    Release();
}

TLockResult TProjectLock::Take()
{
    if (IsTaken())
        return TLockResult::Taken;
    const QString path = ProjectLockPath(folder);
    // Read before trying: when the take succeeds over an existing file, that process had ended.
    TLockHolder before;
    // existed is true for a readable lock, or for an unreadable one older than a minute. An
    // unreadable young file counts as absent, and tryLock alone decides.
    const bool existed = readHolder(path, before) || unreadableAndOld(path);
    if (existed && before.OtherMachine) {
        holder = before;
        return TLockResult::Held;
    }
    // Clearing drops the User that readHolder may have set from an unreadable young file, so
    // holder never describes a file that did not count.
    if (!existed)
        before = {};
    else if (before.Pid == 0)
        QFile::remove(path); // QLockFile never treats an unreadable file as stale
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // only a dead owner makes a lock stale, however old it is
    if (lock->tryLock(0)) {
        file = std::move(lock);
        holder = before;
        // Succeeding over an existing file means its process had ended. holder keeps what was read
        // beforehand, for StaleLockTakenMessage.
        return existed ? TLockResult::TakenOver : TLockResult::Taken;
    }
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        // A live process holds the lock. holder is read again here, since the file may have
        // changed since the first read.
        readHolder(path, holder);
        return TLockResult::Held;
    case QLockFile::PermissionError:
        holder = {};
        return TLockResult::ReadOnly;
    default:
        holder = {};
        return TLockResult::Failed;
    }
}

void TProjectLock::Release()
{
    if (file)
        file->unlock();
    file.reset();
}

bool TProjectLock::IsTaken() const
{
    // Holding a QLockFile object is not enough: it counts only while that object still reports the
    // lock as held.
    return file && file->isLocked();
}

QString ProjectLockFileName()
{
    return QStringLiteral("TFPLAY.lck");
}

QString ProjectLockPath(const QString& projectFolder)
{
    return QDir(projectFolder).filePath(ProjectLockFileName());
}

QString ProjectInUseNote(const TLockHolder& holder)
{
    const QString who = holder.Describe();
    // Example: a holder with only Pid 1234 gives a note ending " (proceso 1234)."; an empty
    // description adds no parentheses.
    return QStringLiteral("El proyecto está abierto en otro editor%1.")
        .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who));
}

QString ProjectInUseMessage(const TLockHolder& holder)
{
    QString text =
        ProjectInUseNote(holder) +
        QStringLiteral(" Ciérrelo allí antes de abrirlo aquí: con dos editores a la vez, "
                       "al guardar uno se perderían los cambios guardados por el otro.");
    // The advice to delete the file is given only for another machine, because on this machine
    // Take already takes over the lock of a dead process.
    if (holder.OtherMachine)
        text += QStringLiteral(" Si en aquel equipo ya no hay ningún editor en marcha, borre el "
                               "archivo %1 de la carpeta del proyecto.")
                    .arg(ProjectLockFileName());
    return text;
}

QString StaleLockTakenMessage(const TLockHolder& holder)
{
    const QString who = holder.Describe();
    return QStringLiteral("El proyecto seguía marcado como abierto por un editor que ya no está en "
                          "marcha%1; probablemente terminó de forma inesperada. Ahora lo abre "
                          "este editor.")
        .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who));
}

QString ProjectLockFailedMessage(const QString& projectFolder)
{
    return QStringLiteral("No se puede abrir el proyecto para editarlo: no se puede crear el "
                          "archivo %1.")
        .arg(QDir::toNativeSeparators(ProjectLockPath(projectFolder)));
}
