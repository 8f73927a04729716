// One writer per project. While an editor (or a command that writes a project) has a project, a
// lock file in the project folder names the process that has it; a second one is refused with
// that name instead of both saving over each other. The file is a QLockFile: created
// atomically, and a lock whose process died on this machine (a crash, a kill) is stale and is
// taken over. The user is the lock file's owner, so it cannot be faked or go missing.
#pragma once
#include <QString>
#include <memory>

class QLockFile;

struct TLockHolder {
    QString User;
    QString Host;
    QString Program;
    qint64 Pid = 0;
    // Whether that process runs on another machine can only be told there.
    bool OtherMachine = false;

    // "usuario ana, equipo estudio, programa Taleforge, proceso 1234"; the parts that could not
    // be read are left out.
    QString Describe() const;
};

enum class TLockResult {
    Taken,     // the project is ours
    TakenOver, // ours, after the lock of a process that no longer runs; Holder() names it
    Held,      // another live process has it; Holder() names it
    ReadOnly,  // the folder cannot be written: no lock, and no save could succeed either
    Failed,    // the lock file could not be made for another reason
};

class TProjectLock {
public:
    explicit TProjectLock(const QString& projectFolder);
    TProjectLock(const TProjectLock&) = delete;
    TProjectLock& operator=(const TProjectLock&) = delete;
    // Releases the lock.
    ~TProjectLock();

    TLockResult Take();
    void Release();
    bool IsTaken() const;
    const QString& Folder() const { return folder; }
    const TLockHolder& Holder() const { return holder; }

private:
    QString folder;
    std::unique_ptr<QLockFile> file;
    TLockHolder holder;
};

// "TFPLAY.lck": never part of a game disk.
QString ProjectLockFileName();
QString ProjectLockPath(const QString& projectFolder);

// What the editor says when another process has the project, and when it took over the lock of
// one that ended without releasing it. The note is the first sentence alone, for callers that
// go on in their own words.
QString ProjectInUseNote(const TLockHolder& holder);
QString ProjectInUseMessage(const TLockHolder& holder);
QString StaleLockTakenMessage(const TLockHolder& holder);
QString ProjectLockFailedMessage(const QString& projectFolder);
