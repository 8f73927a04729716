/*
 * Exercises the platform file helpers inside each test's sandbox folder: deleting a folder tree,
 * the per-process scratch folder and its stale-folder detection, the copier with progress and
 * cancel, durable saves under a file-size limit, and drive probing through a fake probe and the
 * real one. Every path is built with Path or WriteFile, so all files live in the test's temporary
 * folder. SandboxTest::TearDown puts the drive probe back afterwards.
 */
#include "DriveProbe.h"
#include "DurableSave.h"
#include "FileCopier.h"
#include "FolderTree.h"
#include "LD_Map.h"
#include "ScratchFolder.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
using FileSystemTest = SandboxTest;

TEST_F(FileSystemTest, FolderTreeDeletionStaysInsideAndRemovesDotFolders)
{
    WriteFile("outside/keep.txt");
    WriteFile("tree/a.txt");
    WriteFile("tree/.git/objects/x");
    WriteFile("tree/sub/deeper/b.txt");
    WriteFile("tree/ro.txt");
    // A read-only file and a folder without write permission: deletion must still succeed with
    // entries it cannot remove as they are.
    QFile::setPermissions(Path("tree/ro.txt"), QFile::ReadOwner);
    QFile::setPermissions(Path("tree/sub/deeper"), QFile::ReadOwner | QFile::ExeOwner);
    // Links into "outside" must be removed, not followed, as the check on keep.txt below shows.
    ASSERT_TRUE(QFile::link(Path("outside"), Path("tree/linkdir")));
    ASSERT_TRUE(QFile::link(Path("outside/keep.txt"), Path("tree/linkfile")));
    EXPECT_TRUE(DeleteFolderTree(Path("tree")));
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_TRUE(QFile::exists(Path("outside/keep.txt")));
    // A link given as the tree itself goes, its target stays.
    ASSERT_TRUE(QFile::link(Path("outside"), Path("alias")));
    EXPECT_TRUE(DeleteFolderTree(Path("alias")));
    EXPECT_TRUE(QFile::exists(Path("outside/keep.txt")));
    // An empty path is refused rather than taken as the current folder.
    EXPECT_FALSE(DeleteFolderTree(""));
}

TEST_F(FileSystemTest, ScratchFolderIsPrivateAndRefusesLinks)
{
    ASSERT_TRUE(ResetScratchFolder());
    const QString scratch = ScratchFolderPath();
    // ScratchFolderPath ends with '/', and the storage path does not, hence chopped(1).
    EXPECT_EQ(QString::fromStdString(CurrentProjectFolders().Scratch.string()), scratch.chopped(1))
        << "storage is given it";
    EXPECT_TRUE(scratch.startsWith(Path("scratch/TF_WORK-")));
    // 0x0077 covers every group and other bit of QFile::Permissions (0x0070 for group, 0x0007 for
    // others).
    EXPECT_EQ(QFileInfo(scratch).permissions() & 0x0077, 0) << "no access for group or others";
    // Drops the temporary folder and its '/' so the scratch path becomes relative for WriteFile.
    WriteFile(QString(scratch).remove(0, dir.path().size() + 1) + "Map0001.lmu");
    ASSERT_TRUE(ResetScratchFolder());
    EXPECT_TRUE(QDir(scratch).isEmpty()) << "emptied at start-up";
    RemoveScratchFolder();
    EXPECT_FALSE(QFileInfo::exists(scratch));

    QDir().mkpath(Path("elsewhere"));
    // The scratch folder's own name becomes a link to "elsewhere": reset must refuse it and leave
    // the target's files alone.
    ASSERT_TRUE(QFile::link(Path("elsewhere"), scratch.chopped(1)));
    WriteFile("elsewhere/precious");
    EXPECT_FALSE(ResetScratchFolder());
    EXPECT_TRUE(QFile::exists(Path("elsewhere/precious")));
}

TEST_F(FileSystemTest, ScratchFoldersArePerProcessComeBackAndTellStaleFromRunning)
{
    ASSERT_TRUE(ResetScratchFolder());
    const QString scratch = ScratchFolderPath();
    // The folder name ends with this process's id, e.g. "...-1234/".
    EXPECT_TRUE(scratch.endsWith(QStringLiteral("-%1/").arg(QCoreApplication::applicationPid())));
    // Gone while the program runs: the next work copy makes it again, private.
    DeleteFolderTree(scratch);
    TVudMap map;
    map.Clear();
    // SaveWork must recreate the folder deleted just above, with the same private mode.
    ASSERT_NO_THROW(map.SaveWork(CurrentProjectFolders(), 3));
    EXPECT_TRUE(QFile::exists(scratch + "Map0003.lmu"));
    EXPECT_EQ(QFileInfo(scratch).permissions() & 0x0077, 0);
    EXPECT_TRUE(ScratchFolderInUse(scratch)) << "ours, and held";

    // Everything before the last '-' of the name plus a '-', e.g. "TF_WORK-1234" gives "TF_WORK-",
    // so the new folders differ only in their process number.
    const QString prefix = QDir(scratch).dirName().section('-', 0, -2) + '-';
    const QString dead = Path("scratch/" + prefix + "2147483000"); // no such process
    // Named after the parent process, which is alive, and given no lock file.
    const QString unlocked = Path("scratch/" + prefix + QString::number(getppid()));
    const QString locked = Path("scratch/" + prefix + "2147483001");
    for (const QString& f : {dead, unlocked, locked})
        QDir().mkpath(f);
    WriteFile("scratch/" + prefix + "2147483001/.lock", "");
    // Another running program holds the lock of its folder.
    QProcess holder;
    // One process that takes the lock and then becomes the sleeper, so killing it frees the lock.
    holder.start("sh", {"-c", "exec 9>>\"$0\" && flock 9 && exec sleep 30", locked + "/.lock"});
    ASSERT_TRUE(holder.waitForStarted());
    // Polls for up to 10 s, since the shell takes the lock some time after it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScratchFolderInUse(locked); }, 10000));
    EXPECT_TRUE(ScratchFolderInUse(unlocked)) << "no lock yet: the process number decides";
    // Only `dead` is stale: `unlocked` has a live process, `locked` has a held lock, and our own
    // folder is in use.
    EXPECT_EQ(StaleScratchFolders(), QStringList{dead + '/'});
    holder.kill();
    holder.waitForFinished();
    // Once the holder is killed its lock is free, and with no process of that number the folder
    // counts as stale.
    EXPECT_EQ(StaleScratchFolders(), (QStringList{dead + '/', locked + '/'}));
    // A link in a scratch folder's place is never taken for one.
    ASSERT_TRUE(QFile::link(Path("elsewhere-none"), Path("scratch/" + prefix + "2147483002")));
    // Still two: the dangling link with a scratch-style name is not listed.
    EXPECT_EQ(StaleScratchFolders().size(), 2);
    RemoveScratchFolder();
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

TEST_F(FileSystemTest, CopierKeepsModeOverwritesAndCreatesFolders)
{
    WriteFile("src/TFPLAY.exe.dat", "#!/bin/sh\n");
    QFile::setPermissions(Path("src/TFPLAY.exe.dat"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Large enough that the test expects more than two progress calls over both files.
    WriteFile("src/TFPLAY.ldb.dat", QByteArray(600 * 1024, 'd'));
    // An existing target that the copy must overwrite.
    WriteFile("dst/TFPLAY.ldb", "old");
    FileCopier copier;
    int calls = 0;
    copier.Progress = [&](qint64 done, qint64 total) {
        ++calls;
        EXPECT_LE(done, total);
        return true;
    };
    // "dst/new" does not exist yet; the copier must create it.
    ASSERT_TRUE(copier.Copy({Path("src/TFPLAY.exe.dat"), Path("src/TFPLAY.ldb.dat")},
                            {Path("dst/new/TFPLAY.exe"), Path("dst/TFPLAY.ldb")}));
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(QFileInfo(Path("dst/new/TFPLAY.exe")).isExecutable());
    EXPECT_EQ(QFileInfo(Path("dst/TFPLAY.ldb")).size(), 600 * 1024);
}

TEST_F(FileSystemTest, CancelOrMissingSourceIsFailureWithoutPartialTarget)
{
    WriteFile("src/big", QByteArray(1024 * 1024, 'b'));
    FileCopier copier;
    // Returning false cancels, which happens once 300 KiB of the 1 MiB file are done.
    copier.Progress = [](qint64 done, qint64) { return done < 300 * 1024; };
    EXPECT_FALSE(copier.Copy({Path("src/big")}, {Path("dst/big")}));
    // A cancel names no failed file, unlike an I/O error.
    EXPECT_TRUE(copier.FailedFile().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("dst/big")));
    EXPECT_FALSE(CopyFileKeepingMode(Path("src/none"), Path("dst/none")));
    EXPECT_FALSE(QFileInfo::exists(Path("dst/none")));
}

TEST_F(FileSystemTest, DurableCommitReplacesOrKeepsTheOldFileWhole)
{
    WriteFile("TFPLAY.ini", "old");
    {
        QSaveFile f(Path("TFPLAY.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
        EXPECT_TRUE(CommitDurably(f));
    }
    QFile read(Path("TFPLAY.ini"));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "new");
    read.close();

    // A disk that fills up on the way: the commit fails and the old file stays as it was.
    auto* oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    // A 4096-byte file-size limit, well below the 64 KiB written next.
    full.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool committed = WriteFileDurably(Path("TFPLAY.ini"), QByteArray(64 * 1024, 'x'));
    // Limit and handler are restored before any assertion, so a failure does not leave them for
    // later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(committed);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "new");
    // Exactly one file, hidden ones included, contains "TFPLAY": no temporary file remains after
    // the failed commit.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden).filter("TFPLAY").size(), 1);
}

TEST_F(FileSystemTest, DriveProbes)
{
    FakeDriveProbe fake;
    fake.AddDrive("/media/floppy", FakeDriveProbe::Kind::Floppy);
    fake.AddDrive("/media/cdrom", FakeDriveProbe::Kind::CdRom, false);
    EXPECT_TRUE(fake.IsFloppy("/media/floppy"));
    // Paths under a drive belong to it, but only at a '/' boundary: "/media/floppyx" does not.
    EXPECT_TRUE(fake.IsFloppy("/media/floppy/GAME/"));
    EXPECT_FALSE(fake.IsFloppy("/media/floppyx"));
    EXPECT_TRUE(fake.IsCdRom("/media/cdrom/x"));
    EXPECT_FALSE(fake.IsReady("/media/cdrom"));
    // A path under no added drive is ready.
    EXPECT_TRUE(fake.IsReady(Path("")));
    EXPECT_EQ(fake.DriveRoot("/media/floppy/a/b"), "/media/floppy");
    // "/" is listed though never added, and the roots come out sorted, not in the order they were
    // added.
    EXPECT_EQ(fake.MountedRoots(), (QStringList{"/", "/media/cdrom", "/media/floppy"}));
    SetDriveProbe(&fake);
    EXPECT_TRUE(Drives().IsFloppy("/media/floppy"));
    SetDriveProbe(nullptr);
    // The real probe on the sandbox: a ready disk that is neither floppy nor CD-ROM.
    EXPECT_TRUE(Drives().IsReady(Path("not/yet/created")));
    EXPECT_FALSE(Drives().IsFloppy(Path("")));
    EXPECT_FALSE(Drives().IsCdRom(Path("")));
    EXPECT_FALSE(Drives().DriveRoot(Path("")).isEmpty());
    EXPECT_TRUE(Drives().MountedRoots().contains(Drives().DriveRoot(Path(""))));
}
} // namespace
