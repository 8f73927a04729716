#include "ProjectLock.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {
// The lock_holder program: another process that takes the folder's lock and keeps it.
class Holder {
public:
    // `wait`: until it has tried; otherwise WaitForLine does that later.
    explicit Holder(const QString& folder, bool wait = true)
    {
        process.start(QStringLiteral(TF_LOCK_HOLDER), {folder});
        if (wait)
            WaitForLine();
    }
    void WaitForLine()
    {
        if (process.waitForStarted(5000) && process.waitForReadyRead(10000))
            line = QString::fromUtf8(process.readLine()).trimmed();
    }
    ~Holder()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            process.waitForFinished(5000);
        }
    }
    qint64 Pid() const { return process.processId(); }
    void Release()
    {
        process.write("release\n");
        process.waitForFinished(5000);
    }
    // A crash: the process ends without a chance to remove its lock file.
    void Kill()
    {
        process.kill();
        process.waitForFinished(5000); // reaped, so its number names no process any more
    }

    QString line; // "taken 0", "held 1234", ...

private:
    QProcess process;
};

// A lock file as a process of `host` (and of the machine with id `machine`, when given) would
// have left it.
void writeLockFile(const QString& path, qint64 pid, const QString& host, const QString& program,
                   const QByteArray& machine = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n');
    if (!machine.isEmpty())
        f.write(machine + '\n' + QSysInfo::bootUniqueId() + '\n');
}

// The number of a process that has ended (and was reaped).
qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral(TF_LOCK_HOLDER), {});
    p.waitForStarted(5000);
    const qint64 pid = p.processId();
    p.waitForFinished(5000);
    return pid;
}

class ProjectLockTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(project));
    }
    const QString project = Path("projects/Juego");
    QString lockFile() const { return project + "/TFPLAY.lck"; }
};

TEST_F(ProjectLockTest, ASecondTakerIsRefusedAndToldWhoHasTheProject)
{
    TProjectLock first(project);
    ASSERT_EQ(first.Take(), TLockResult::Taken);
    EXPECT_TRUE(first.IsTaken());
    EXPECT_TRUE(QFileInfo(lockFile()).isFile());

    // Another lock object, then another process: both find it taken, with the same holder.
    TProjectLock second(project);
    EXPECT_EQ(second.Take(), TLockResult::Held);
    EXPECT_FALSE(second.IsTaken());
    EXPECT_EQ(second.Holder().Pid, QCoreApplication::applicationPid());
    EXPECT_EQ(second.Holder().Host, QSysInfo::machineHostName());
    EXPECT_EQ(second.Holder().Program, "test_platform");
    EXPECT_EQ(second.Holder().User, QFileInfo(lockFile()).owner());
    EXPECT_FALSE(second.Holder().User.isEmpty());
    const QString message = ProjectInUseMessage(second.Holder());
    EXPECT_TRUE(message.startsWith("El proyecto está abierto en otro editor (usuario "))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("proceso %1").arg(QCoreApplication::applicationPid())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QSysInfo::machineHostName())) << message.toStdString();
    {
        Holder other(project);
        EXPECT_EQ(other.line, QStringLiteral("held %1").arg(QCoreApplication::applicationPid()));
    }

    // Released (here by closing): gone from the folder, and the next taker simply takes it.
    first.Release();
    EXPECT_FALSE(first.IsTaken());
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_EQ(second.Take(), TLockResult::Taken);
    second.Release();
    {
        TProjectLock scoped(project);
        EXPECT_EQ(scoped.Take(), TLockResult::Taken);
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "released when the lock object goes";
}

TEST_F(ProjectLockTest, AnotherProcessHoldsItUntilItReleasesOrDies)
{
    {
        Holder other(project);
        ASSERT_EQ(other.line, "taken 0");
        TProjectLock mine(project);
        EXPECT_EQ(mine.Take(), TLockResult::Held);
        EXPECT_EQ(mine.Holder().Pid, other.Pid());
        EXPECT_EQ(mine.Holder().Program, "lock_holder");
        other.Release();
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
        EXPECT_EQ(mine.Take(), TLockResult::Taken) << "a released lock is no stale lock";
    }
    // A crash leaves the file; its process no longer runs on this machine, so it is taken over
    // and the notice names the process that had it.
    Holder crashed(project);
    ASSERT_EQ(crashed.line, "taken 0");
    const qint64 pid = crashed.Pid();
    crashed.Kill();
    ASSERT_TRUE(QFileInfo::exists(lockFile()));
    TProjectLock mine(project);
    EXPECT_EQ(mine.Take(), TLockResult::TakenOver);
    EXPECT_EQ(mine.Holder().Pid, pid);
    EXPECT_EQ(mine.Holder().Program, "lock_holder");
    const QString notice = StaleLockTakenMessage(mine.Holder());
    EXPECT_TRUE(notice.contains(QStringLiteral("proceso %1").arg(pid))) << notice.toStdString();
    Holder later(project);
    EXPECT_EQ(later.line, QStringLiteral("held %1").arg(QCoreApplication::applicationPid()));
}

TEST_F(ProjectLockTest, ProcessesRacingForOneProjectGetOneLock)
{
    // Once on a free project, once over a crashed holder's lock: exactly one wins each time.
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "stale lock" : "free");
        if (stale)
            writeLockFile(lockFile(), deadPid(), QSysInfo::machineHostName(), "Taleforge");
        std::vector<std::unique_ptr<Holder>> racers;
        for (int i = 0; i < 6; ++i)
            racers.push_back(std::make_unique<Holder>(project, false));
        int winners = 0;
        for (const auto& r : racers) {
            r->WaitForLine();
            // Over a stale lock the winner may find it already cleared by a loser: either way.
            if (r->line.startsWith(stale ? "taken" : "taken "))
                ++winners;
            else
                EXPECT_TRUE(r->line.startsWith("held ")) << r->line.toStdString();
        }
        EXPECT_EQ(winners, 1);
        racers.clear();
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
    }
}

TEST_F(ProjectLockTest, LeftoverLockFilesAreJudgedByWhoLeftThem)
{
    using R = TLockResult;
    const QString host = QSysInfo::machineHostName();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const qint64 self = QCoreApplication::applicationPid();
    const struct {
        const char* what;
        qint64 pid;
        QString host;
        QByteArray machine; // as Qt writes it; empty: an older lock file without it
        QByteArray raw;     // written instead of a holder, when there is no pid
        qint64 age;         // seconds
        R expected;
    } cases[] = {
        // clang-format off
        {"dead process of this machine", deadPid(), host, machine, {}, 0, R::TakenOver},
        {"the same, older file", deadPid(), host, {}, {}, 0, R::TakenOver},
        // Whether a process on another machine still runs cannot be told from here.
        {"dead number on another machine", deadPid(), "otro-equipo", {}, {}, 3600, R::Held},
        {"another machine of the same name", deadPid(), host, "0123456789abcdef", {}, 0, R::Held},
        // However long an editor has had the project open.
        {"live process of this machine", self, host, machine, {}, 3600, R::Held},
        {"unreadable, just written", 0, {}, {}, "basura", 0, R::Held},
        {"unreadable and old: a crash while writing it", 0, {}, {}, "", 3600, R::TakenOver},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockFile());
        if (c.pid > 0) {
            writeLockFile(lockFile(), c.pid, c.host, "test_platform", c.machine);
        } else {
            QFile f(lockFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.raw);
        }
        if (c.age > 0) {
            QFile f(lockFile());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(-c.age),
                          QFileDevice::FileModificationTime);
        }
        TProjectLock lock(project);
        EXPECT_EQ(lock.Take(), c.expected);
        if (c.expected == R::Held && c.pid > 0) {
            EXPECT_EQ(lock.Holder().Pid, c.pid);
            EXPECT_EQ(lock.Holder().Host, c.host);
            // Only there can it be told whether that editor still runs: the user is told how to
            // free a project whose editor is gone with its machine.
            const bool there = c.pid != self;
            EXPECT_EQ(lock.Holder().OtherMachine, there);
            EXPECT_EQ(ProjectInUseMessage(lock.Holder())
                          .endsWith(QStringLiteral(
                              " borre el archivo TFPLAY.lck de la carpeta del proyecto.")),
                      there);
        }
        if (c.expected == TLockResult::TakenOver) {
            EXPECT_EQ(lock.Holder().Pid, c.pid);
            EXPECT_TRUE(lock.IsTaken());
        }
        lock.Release();
    }
}

TEST_F(ProjectLockTest, AFolderThatCannotBeWrittenIsReadOnlyNotLocked)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    ASSERT_TRUE(QFile::setPermissions(project, QFile::ReadOwner | QFile::ExeOwner));
    TProjectLock lock(project);
    EXPECT_EQ(lock.Take(), TLockResult::ReadOnly);
    EXPECT_FALSE(lock.IsTaken());
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace
