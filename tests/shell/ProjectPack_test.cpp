/*
 * Tests the game packer by running TGamePacker on the fixture's project into a plain folder or a
 * fake floppy drive. They check the files put on the disk, the names inside the archive, the
 * response lines and command line given to the archiver, how volumes are split and named, and the
 * order of disk prompts. After success, cancel or failure, no flag may remain in the project and
 * no staging folder may be left behind. The archiver and copy hooks are replaced to force
 * failures.
 */
#include "ProjectPackFixture.h"

#include "IniFile.h"
#include "ProjectLock.h"
#include "ScratchFolder.h"
#include "Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Yields an empty array when the file cannot be opened, so the comparisons below see the contents
// or nothing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stands in for the archiver entry point (handle, command, output buffer, buffer size): it writes
// its message into the buffer, cut to `size`, and returns 3, a nonzero result the packer must
// report with that message.
int failingUnlha(void*, const char*, char* out, unsigned long size)
{
    if (out && size > 0)
        qstrncpy(out, "disco lleno", size);
    return 3;
}
} // namespace

TEST_F(PackTest, FolderDestinationGetsTheFiveFilesAndTheArchiveListsThePlayableFiles)
{
    // The trailing slash makes every name appended below land inside the folder.
    const QString dest = Path("disk/");
    // Originals of damaged files the editor kept are the author's, never the players'.
    WriteFile(QString(project).remove(0, dir.path().size() + 1) +
              QStringLiteral("Dañados/Map0001.lmu.2026-01-01-120000"));
    TGamePacker packer = Packer(dest);
    ASSERT_TRUE(packer.Run()) << packer.Error().toStdString();

    EXPECT_EQ(FileNames(dest),
              QStringList({"Game.lzh", "Setup.exe", "Setup.ini", "UNLHA32.DLL", "UNLHA32.TXT"}));
    const IniFile setup(dest + "Setup.ini");
    EXPECT_EQ(setup.ReadString("Setup", "ProjectName", ""), "Game");
    EXPECT_EQ(setup.ReadString("Setup", "GameTitle", ""), QStringLiteral("Mi Juego"));
    EXPECT_EQ(setup.ReadString("Setup", "DiskNumber", ""), "0");
    EXPECT_TRUE(QFileInfo(dest + "Setup.exe").isExecutable());
    EXPECT_EQ(readAll(dest + "UNLHA32.TXT"),
              readAll(QStringLiteral(TF_PROGRAM_DIR "/UNLHA32.TXT")));
    // The kept original under Dañados/ must not appear, since the archive must equal `playable`
    // exactly.
    EXPECT_EQ(ArchiveNames(dest + "Game.lzh"), playable);
    // A folder destination needs no disk changes, so nothing is asked or told.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(FlagInProject());
    EXPECT_FALSE(StagingExists());
}

// Nor does the lock of the editor that has the project open and packs it.
TEST_F(PackTest, TemporariesOfInterruptedSavesNeverReachTheArchive)
{
    // The lock is held for the whole run; the last two checks expect the packer to leave it in
    // place.
    TProjectLock editor(project);
    ASSERT_EQ(editor.Take(), TLockResult::Taken);
    for (const QString& name :
         {QStringLiteral(".Map0001.lmu.tmp5-0"), QStringLiteral("CharSet/.hero.png.tmp5-1")}) {
        QFile f(project + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("medio");
        // Flushed before setting the time, since a write reaching the disk afterwards would reset
        // the modification time.
        f.flush(); // a later flush would date the file again
        // Dated an hour back; the check after the run expects the packer to have deleted the
        // CharSet temporary.
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                      QFileDevice::FileModificationTime);
    }
    // Nor the author's test-play breakpoints.
    WriteFile("projects/Game/Depurador.txt", "1:1:1:1\n");
    const QString dest = Path("disk/");
    TGamePacker packer = Packer(dest);
    ASSERT_TRUE(packer.Run()) << packer.Error().toStdString();
    EXPECT_EQ(ArchiveNames(dest + "Game.lzh"), playable);
    EXPECT_FALSE(QFileInfo::exists(project + "CharSet/.hero.png.tmp5-1"));
    EXPECT_TRUE(editor.IsTaken());
    EXPECT_TRUE(QFileInfo::exists(ProjectLockPath(project))) << "the editor still has it";
}

TEST_F(PackTest, RuntimePackageFoldersJoinTheArchiveAndMissingFoldersAreSkipped)
{
    MakeRuntimePackage();
    // Neither the project nor the run-time package has a "Movie" folder now.
    ASSERT_TRUE(QDir(project + "Movie").removeRecursively());
    const QString dest = Path("disk/");
    TGamePacker packer = Packer(dest, true);
    ASSERT_TRUE(packer.Run()) << packer.Error().toStdString();

    // The project's Movie/ entry goes, and the two files the run-time package holds are added;
    // sorting puts them where a sorted listing of the archive places them.
    QStringList expected = playable;
    expected.removeOne("Movie/");
    expected << "Music/field.mid"
             << "System/frame.png";
    expected.sort();
    EXPECT_EQ(ArchiveNames(dest + "Game.lzh"), expected);
    EXPECT_FALSE(FlagInProject());
    EXPECT_FALSE(StagingExists());
}

TEST_F(PackTest, ResponseLinesListBaseFoldersThenWhatExistsInThem)
{
    const QString rtp = MakeRuntimePackage();
    ASSERT_TRUE(QDir(project + "Movie").removeRecursively());
    // Layout: the quoted run-time package base, the folders that exist in it, the quoted project
    // base, its thirteen folders (Movie is gone), the four TFPLAY files, the map wildcard, and the
    // package base quoted again at the end.
    QStringList expected = {'"' + rtp + '"', "Music", "Sound", "System", '"' + project + '"'};
    for (const char* m : {"Backdrop", "Battle", "CharSet", "ChipSet", "FaceSet", "GameOver",
                          "Monster", "Music", "Panorama", "Picture", "Sound", "System", "Title"})
        expected << m;
    expected << "TFPLAY.exe"
             << "TFPLAY.ldb"
             << "TFPLAY.ini"
             << "TFPLAY.lmt"
             << "Map????.lmu" << '"' + rtp + '"';
    EXPECT_EQ(PackResponseLines(project, rtp), expected);
    // Without the package: the project part alone.
    EXPECT_EQ(PackResponseLines(project, QString()), expected.mid(4, expected.size() - 5));
    // Archive path and response file path are passed as given: the archive in quotes, the list
    // after '@'.
    EXPECT_EQ(PackCommandLine("/t/G.lzh", "/t/Response.lst"),
              "a -+ -r2 -d -jsl \"/t/G.lzh\" @/t/Response.lst");
}

TEST_F(PackTest, TheGamesLibFolderComesFromTheProjectOrElseFromTheProgramFolder)
{
    const QStringList base = PackResponseLines(project, QString());
    // Neither has one: nothing more.
    EXPECT_EQ(PackResponseLines(project, QString(), Path("program")), base);
    // A project made before projects carried lib/: the editor's own goes onto the disk.
    WriteFile("program/lib/soundfont.sf2");
    // The program's lib/ is listed under its own quoted base, appended after the project part.
    const QStringList withProgramLib = base + QStringList{'"' + Path("program/") + '"', "lib"};
    EXPECT_EQ(PackResponseLines(project, QString(), Path("program")), withProgramLib);
    // The project's own wins.
    WriteFile("projects/Game/lib/soundfont.sf2");
    ASSERT_TRUE(QFileInfo(project + "lib").isDir())
        << "the fixture's project lies where the test writes";
    // Once the project has lib/, only "lib" is added under the project base already listed, and
    // the program's copy is ignored.
    const QStringList withOwnLib = base + QStringList{"lib"};
    EXPECT_EQ(PackResponseLines(project, QString(), Path("program")), withOwnLib);
}

TEST_F(PackTest, SplitCutsTheFirstVolumeAtItsSizeAndTheRestAtTheFloppySize)
{
    // Each case gives an archive size and the volume sizes expected: the first volume holds at
    // most 640000 bytes and each later one at most 1440000, so one byte over either limit opens a
    // new one-byte volume.
    const struct {
        qint64 size;
        QList<qint64> volumes;
    } cases[] = {
        {640000, {640000}},
        {640001, {640000, 1}},
        {640000 + 1440000, {640000, 1440000}},
        {640000 + 1440000 + 1, {640000, 1440000, 1}},
    };
    for (const auto& c : cases) {
        // The size doubles as the noise seed, so each case gets different bytes.
        const QByteArray bytes = NoiseBytes(c.size, quint32(c.size));
        const QString folder = Path(QStringLiteral("split%1/").arg(c.size));
        WriteFile(QStringLiteral("split%1/G.lzh").arg(c.size), bytes);
        const QStringList volumes = SplitArchive(folder + "G.lzh", "G");
        ASSERT_EQ(volumes.size(), c.volumes.size()) << c.size;
        QByteArray joined;
        for (int i = 0; i < volumes.size(); ++i) {
            EXPECT_EQ(QFileInfo(volumes[i]).fileName(), PackVolumeName("G", i + 1));
            EXPECT_EQ(QFileInfo(volumes[i]).size(), c.volumes[i]) << c.size << " volume " << i + 1;
            joined += readAll(volumes[i]);
        }
        // Joining the volumes in order must give back the archive byte for byte.
        EXPECT_TRUE(joined == bytes) << c.size;
    }
    // Volume numbers are zero-padded to three digits after a dot.
    EXPECT_EQ(PackVolumeName("G", 12), "G.012");
}

TEST_F(PackTest, FloppyDisksArePromptedInTurnUntilReadyAndEmpty)
{
    // Large enough for two volumes, whatever the archiver makes of it.
    WriteFile("projects/Game/Movie/intro.avi", NoiseBytes(700000, 7));
    const QString floppy = Path("floppy");
    QDir().mkpath(floppy);
    // The drive starts with no disk ready (false), so the first prompt for disk 1 cannot be
    // satisfied.
    drives.AddDrive(floppy, FakeDriveProbe::Kind::Floppy, false);
    const QString disk1 = Path("disk1/");
    onAsk = [&](int) {
        // Counts the prompts already recorded to script what is in the drive at each one.
        const int prompt = int(asked.size());
        if (prompt == 2) // disk 1 is now in the drive
            drives.AddDrive(floppy, FakeDriveProbe::Kind::Floppy, true);
        if (prompt == 4) { // the first prompt for disk 2 was answered with disk 1 still inside
            // Moves disk 1's contents aside and leaves an empty floppy behind, as if disk 2 had
            // been put in.
            QDir().rename(floppy, disk1);
            QDir().mkpath(floppy);
        }
        return true;
    };
    TGamePacker packer = Packer(floppy);
    ASSERT_TRUE(packer.Run()) << packer.Error().toStdString();

    // Only disk 2 is told about.
    EXPECT_EQ(told, QList<int>({2}));
    // Each disk is asked twice: disk 1 because the drive was not ready, disk 2 because disk 1 was
    // still inside.
    EXPECT_EQ(asked, QList<int>({1, 1, 2, 2}));
    EXPECT_EQ(FileNames(disk1),
              QStringList({"Game.001", "Setup.exe", "Setup.ini", "UNLHA32.DLL", "UNLHA32.TXT"}));
    EXPECT_EQ(QFileInfo(disk1 + "Game.001").size(), kFirstVolumeSize);
    // The installer setup on disk 1 records two disks.
    EXPECT_EQ(IniFile(disk1 + "Setup.ini").ReadInteger("Setup", "DiskNumber", 0), 2);
    EXPECT_EQ(FileNames(floppy), QStringList({"Game.002"}));
    EXPECT_FALSE(FlagInProject());
    EXPECT_FALSE(StagingExists());
}

TEST_F(PackTest, CancelAtAnyDiskPromptInterruptsAndCleansUp)
{
    WriteFile("projects/Game/Movie/intro.avi", NoiseBytes(700000, 7));
    MakeRuntimePackage();
    const QString floppy = Path("floppy");
    drives.AddDrive(floppy, FakeDriveProbe::Kind::Floppy);
    // Cancelling at disk 1 and at disk 2 are tried in turn on a freshly emptied floppy, with the
    // recorded prompts cleared each time.
    for (int cancelAt : {1, 2}) {
        QDir(floppy).removeRecursively();
        QDir().mkpath(floppy);
        asked.clear();
        onAsk = [&](int disk) {
            // Emptying the floppy when disk 2 is asked for means that, if the prompt is answered,
            // the drive holds an empty disk.
            if (disk == 2) { // disk 1 taken out
                QDir(floppy).removeRecursively();
                QDir().mkpath(floppy);
            }
            // Returning false at the prompt for `cancelAt` is the user's cancel.
            return disk != cancelAt;
        };
        TGamePacker packer = Packer(floppy, true);
        EXPECT_FALSE(packer.Run()) << cancelAt;
        // A cancel is not a failure: no error text is set.
        EXPECT_TRUE(packer.Error().isEmpty()) << packer.Error().toStdString();
        EXPECT_EQ(asked.last(), cancelAt);
        EXPECT_FALSE(FlagInProject()) << cancelAt;
        EXPECT_FALSE(StagingExists()) << cancelAt;
    }
}

TEST_F(PackTest, FailuresInterruptWithTheirReasonAndLeaveNoFlag)
{
    MakeRuntimePackage();
    const struct {
        const char* what;
        std::function<void(TGamePacker&)> prepare;
        // Message fragments expected: the archiver's own text, the library's name when there is no
        // archiver, and the first file the copy was given.
        QString reason; // part of the message; empty: cancelled, no message
    } cases[] = {
        {"archiver fails", [](TGamePacker& p) { p.Unlha = failingUnlha; }, "disco lleno"},
        {"no archiver", [](TGamePacker& p) { p.Unlha = nullptr; }, "Unlha32.dll"},
        {"copy cancelled",
         [](TGamePacker& p) {
             // Returning false without naming a file counts as the user cancelling the copy.
             p.Copy = [](const QStringList&, const QStringList&, QString&) { return false; };
         },
         QString()},
        {"copy fails",
         [](TGamePacker& p) {
             p.Copy = [](const QStringList& from, const QStringList&, QString& failed) {
                 failed = from.first();
                 return false;
             };
         },
         "Setup.ini"},
    };
    for (const auto& c : cases) {
        // Each case gets its own destination, so no archive from one case can satisfy another's
        // check.
        const QString dest = Path(QStringLiteral("disk-%1/").arg(c.what));
        TGamePacker packer = Packer(dest, true);
        c.prepare(packer);
        EXPECT_FALSE(packer.Run()) << c.what;
        if (c.reason.isEmpty())
            EXPECT_TRUE(packer.Error().isEmpty()) << c.what;
        else
            EXPECT_TRUE(packer.Error().contains(c.reason))
                << c.what << ": " << packer.Error().toStdString();
        EXPECT_FALSE(FlagInProject()) << c.what;
        EXPECT_FALSE(StagingExists()) << c.what;
        // Even when the failure happens after archiving, the archive must not be left on the disk.
        EXPECT_FALSE(QFileInfo::exists(dest + "Game.lzh")) << c.what;
    }
}

TEST_F(PackTest, RefusedBeforePackingWhenTheDiskCouldNotWork)
{
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString reason;
    } cases[] = {
        {"empty title", [this] { WriteGameTitle(project, "  "); },
         QStringLiteral("no tiene título")},
        {"no database", [this] { QFile::remove(project + "TFPLAY.ldb"); }, "TFPLAY.ldb"},
        {"no installer", [this] { QFile::remove(Path("program/Setup.exe.dat")); }, "Setup.exe.dat"},
    };
    // Kept so that every case can put the database back.
    const QByteArray database = readAll(project + "TFPLAY.ldb");
    for (const auto& c : cases) {
        // Each case alone: the title and the database back as they were.
        WriteGameTitle(project, QStringLiteral("Mi Juego"));
        WriteFile("projects/Game/TFPLAY.ldb", database);
        c.prepare();
        const QString dest = Path(QStringLiteral("disk-%1/").arg(c.what));
        TGamePacker packer = Packer(dest);
        EXPECT_FALSE(packer.Run()) << c.what;
        EXPECT_TRUE(packer.Error().contains(c.reason))
            << c.what << ": " << packer.Error().toStdString();
        // Refusals come before anything is written: the destination folder is not even created.
        EXPECT_FALSE(QFileInfo::exists(dest)) << c.what;
        EXPECT_FALSE(StagingExists()) << c.what;
    }
    // Into the staging folder, which goes at the end: refused rather than reported complete.
    WriteFile("program/Setup.exe.dat", "stand-in");
    // A destination inside the scratch folder's GameDisk staging area, which is removed at the end
    // of the run.
    TGamePacker packer = Packer(ScratchFolderPath() + "GameDisk/out");
    EXPECT_FALSE(packer.Run());
    EXPECT_EQ(packer.Error(), QStringLiteral("No se puede establecer la ruta especificada."));
}

TEST_F(PackTest, AFlagThatCannotBeWrittenFailsTheRun)
{
    // A folder where the ini should be: neither writing nor removing the key can work.
    QFile::remove(project + "TFPLAY.ini");
    // A folder named TFPLAY.ini leaves the settings file neither writable nor removable.
    QDir().mkpath(project + "TFPLAY.ini");
    MakeRuntimePackage();
    TGamePacker packer = Packer(Path("disk/"), true);
    EXPECT_FALSE(packer.Run());
    EXPECT_TRUE(packer.Error().contains("TFPLAY.ini")) << packer.Error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("disk/Game.lzh")));
    EXPECT_FALSE(StagingExists());
}
