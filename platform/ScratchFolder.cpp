#include "ScratchFolder.h"

#include "FolderTree.h"
#include "ProgramFolder.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const char* const kLockName = ".lock";

QString& parentOverride()
{
    static QString parent;
    return parent;
}

QString parentFolder()
{
    return parentOverride().isEmpty() ? QDir::tempPath() : parentOverride();
}

// The system temporary folder is shared between users: the name carries ours, and our process.
QString prefix()
{
    return QStringLiteral("TF_WORK-%1-").arg(getuid());
}

QString scratchPath()
{
    return WithTrailingSeparator(parentFolder()) + prefix() + QString::number(getpid());
}

bool isOurs(const QFileInfo& info)
{
    return !info.isSymLink() && info.isDir() && info.ownerId() == getuid();
}

// The lock this process holds on its folder's lock file, and which folder it is for.
struct TLock {
    int Fd = -1;
    QString Folder;
} gLock;

void releaseLock()
{
    if (gLock.Fd >= 0)
        ::close(gLock.Fd);
    gLock = {};
}

bool takeLock(const QString& folder)
{
    if (gLock.Fd >= 0 && gLock.Folder == folder && QFileInfo::exists(folder + '/' + kLockName))
        return true;
    releaseLock();
    const QByteArray name = QFile::encodeName(folder + '/' + kLockName);
    // Not inherited by the programs we start (the run time), so it goes with this process.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    gLock = {fd, folder};
    return true;
}

// Makes the folder when missing, checks it is a private folder of ours and locks it.
bool makeSafe(const QString& path)
{
    QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !isOurs(info)))
        return false;
    if (!info.exists() &&
        !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // mkdir may have raced with someone else's link: check what we got.
    info = QFileInfo(path);
    if (!isOurs(info))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return takeLock(path);
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}
} // namespace

QString ScratchFolderPath()
{
    return scratchPath() + '/';
}

TProjectFolders CurrentProjectFolders()
{
    return {ToStoragePath(CurrentProjectFolder()), ToStoragePath(scratchPath()),
            [] { return EnsureScratchFolder(); }};
}

void SetScratchParentForTests(const QString& parent)
{
    parentOverride() = parent;
}

bool ResetScratchFolder()
{
    const QString path = scratchPath();
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !isOurs(info)))
        return false;
    // A folder under our own process number is ours, or left by a dead process of that number.
    if (info.exists()) {
        releaseLock();
        DeleteFolderTree(path);
    }
    return makeSafe(path);
}

bool EnsureScratchFolder()
{
    const QString path = scratchPath();
    if (gLock.Folder == path && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() &&
        QFileInfo::exists(path + '/' + kLockName))
        return true;
    return makeSafe(path);
}

void RemoveScratchFolder()
{
    const QString path = scratchPath();
    if (gLock.Folder == path)
        releaseLock();
    if (isOurs(QFileInfo(path)))
        DeleteFolderTree(path);
}

bool ScratchFolderInUse(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    if (gLock.Fd >= 0 && QDir::cleanPath(gLock.Folder) == path)
        return true;
    const QByteArray name = QFile::encodeName(path + '/' + kLockName);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // No lock file (yet): the process number in the name decides.
        const QString base = QFileInfo(path).fileName();
        return !base.startsWith(prefix()) || processRuns(base.mid(prefix().size()).toLongLong());
    }
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QStringList StaleScratchFolders()
{
    QStringList stale;
    const QDir parent(parentFolder());
    const QStringList names =
        parent.entryList({prefix() + '*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        bool number = false;
        name.mid(prefix().size()).toLongLong(&number);
        const QString path = parent.filePath(name);
        if (!number || !isOurs(QFileInfo(path)) || ScratchFolderInUse(path))
            continue;
        stale << path + '/';
    }
    return stale;
}

QString TStagingFolder::Path()
{
    return ScratchFolderPath() + QStringLiteral("GameDisk/");
}

QString TStagingFolder::Prepare()
{
    // The scratch folder may hold the editor's work copies: only GameDisk inside it is ours to
    // empty.
    const QString work = QDir::cleanPath(ScratchFolderPath());
    if (QFileInfo(work).isSymLink())
        return work;
    const bool existed = QFileInfo(work).isDir();
    if (!EnsureScratchFolder())
        return work;
    madeWorkFolder = !existed;
    const QString staging = QDir::cleanPath(Path());
    DeleteFolderTree(staging);
    // A folder just made by us, inside a scratch folder of ours, or someone else could reach into
    // it.
    if (!QDir().mkdir(staging) || QFileInfo(staging).isSymLink() ||
        QFileInfo(staging).ownerId() != QFileInfo(work).ownerId())
        return staging;
    return QString();
}

void TStagingFolder::Remove()
{
    const QString staging = QDir::cleanPath(Path());
    if (!QFileInfo(staging).isSymLink())
        DeleteFolderTree(staging);
    if (madeWorkFolder)
        RemoveScratchFolder();
    madeWorkFolder = false;
}
