// tfdata pack: the same disk from the command line.
#include "ProjectPackFixture.h"

#include "IniFile.h"
#include "ProjectLock.h"
#include "RegistryStore.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

namespace {
// Runs the built tfdata program as a child process against the fixture's project, so these checks
// cover the command line rather than the packer class called directly.
class PackCommandTest : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        // tfdata reads the registry where any program of ours would: under XDG_CONFIG_HOME.
        RegistryStore::SetRootForTests(Path("config/Taleforge/registry"));
        // TMPDIR points here in Environment(), so the first test can require this folder to be
        // empty once a pack has ended.
        QDir().mkpath(Path("tmp"));
    }
    // Only the exit code and standard error are kept; standard output is read by no test here.
    struct TRun {
        int rc;
        QString err;
    };
    // Starts from the test's own environment and redirects XDG_CONFIG_HOME and TMPDIR into the
    // sandbox, so the child reads the registry this fixture writes and makes its scratch folders
    // where the test can look at them.
    QProcessEnvironment Environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", Path("config"));
        env.insert("TMPDIR", Path("tmp"));
        return env;
    }
    // "pack" is put in front of the arguments, so Run({project, Path("disk")}) runs `tfdata pack
    // <project> <disk>`.
    TRun Run(const QStringList& args)
    {
        QProcess tfdata;
        tfdata.setProcessEnvironment(Environment());
        // Separate channels keep standard error on its own, so `err` holds only the program's
        // messages.
        tfdata.setProcessChannelMode(QProcess::SeparateChannels);
        tfdata.start(QStringLiteral(TF_TFDATA), QStringList{"pack"} + args);
        // With standard input closed, a child that tries to read input gets end of file instead of
        // waiting out the 60 second limit.
        tfdata.closeWriteChannel();
        // On a timeout this check fails but the function still returns, using whatever exit code
        // and error text QProcess holds at that point.
        EXPECT_TRUE(tfdata.waitForFinished(60000));
        return {tfdata.exitCode(), QString::fromUtf8(tfdata.readAllStandardError())};
    }
};
} // namespace

TEST_F(PackCommandTest, PacksLikeTheDialog)
{
    // A plain pack with no "--rtp": the disk folder must hold exactly these five files, in sorted
    // order.
    const TRun plain = Run({project, Path("disk")});
    ASSERT_EQ(plain.rc, 0) << plain.err.toStdString();
    EXPECT_EQ(FileNames(Path("disk")),
              QStringList({"Game.lzh", "Setup.exe", "Setup.ini", "UNLHA32.DLL", "UNLHA32.TXT"}));
    EXPECT_EQ(IniFile(Path("disk/Setup.ini")).ReadString("Setup", "DiskNumber", ""), "0");
    // The project predates lib/: the program folder's goes onto the disk instead.
    QStringList names = ArchiveNames(Path("disk/Game.lzh"));
    // The lib/ entries are checked on their own and then removed, so what is left can be compared
    // with `playable`, the list for a plain project.
    const QStringList carried = names.filter(QRegularExpression("^lib/"));
    for (const char* file :
         {"lib/", "lib/soundfont.sf2", "lib/DejaVuSans.ttf", "lib/DejaVu-LICENSE.txt"})
        EXPECT_TRUE(carried.contains(QLatin1String(file))) << file;
    // Both lists are sorted, so removing each carried entry leaves a list that must match
    // `playable` exactly.
    for (const QString& file : carried)
        names.removeOne(file);
    EXPECT_EQ(names, playable);

    // The package is registered under the registry root set in SetUp, which the child also reads
    // through XDG_CONFIG_HOME.
    MakeRuntimePackage();
    const TRun rtp = Run({"--rtp", project, Path("disk-rtp")});
    ASSERT_EQ(rtp.rc, 0) << rtp.err.toStdString();
    // field.mid exists only in the run-time package, so finding it in the archive shows that
    // "--rtp" took effect.
    EXPECT_TRUE(ArchiveNames(Path("disk-rtp/Game.lzh")).contains("Music/field.mid"));
    EXPECT_FALSE(FlagInProject());
    // The staging folder and the TF_WORK it made are gone.
    EXPECT_TRUE(QDir(Path("tmp")).isEmpty());
}

TEST_F(PackCommandTest, FailuresExitWithOneAndAReason)
{
    // An empty title must stop the pack before anything is written, so no disk folder may appear.
    WriteGameTitle(project, QString());
    const TRun untitled = Run({project, Path("disk")});
    EXPECT_EQ(untitled.rc, 1);
    // The command line reports the same title problem text that the dialog shows.
    EXPECT_TRUE(untitled.err.contains(GamePackTitleProblem(project))) << untitled.err.toStdString();
    EXPECT_TRUE(untitled.err.contains(QStringLiteral("interrumpida")));
    EXPECT_FALSE(QDir(Path("disk")).exists());
    // A project with no destination, and a call with a trailing "--floppy", must each exit with
    // code 1 and some message on standard error.
    for (const QStringList& args :
         {QStringList{project}, QStringList{project, Path("d"), "--floppy"}}) {
        const TRun bad = Run(args);
        EXPECT_EQ(bad.rc, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(bad.err.isEmpty());
    }
}

// Packing writes the project's ini: a project an editor has open is left alone.
TEST_F(PackCommandTest, AProjectOpenInAnEditorIsNotPacked)
{
    // The ini bytes are saved first so the refused run can be shown to have left them unchanged.
    QFile iniFile(ProjectIniPath(project));
    ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
    const QByteArray before = iniFile.readAll();
    iniFile.close();
    {
        // The lock taken here plays the part of an open editor for as long as this block lasts.
        TProjectLock editor(project);
        ASSERT_EQ(editor.Take(), TLockResult::Taken);
        const TRun refused = Run({project, Path("disk")});
        EXPECT_EQ(refused.rc, 1);
        EXPECT_TRUE(refused.err.contains(
            QStringLiteral("El proyecto está abierto en otro editor (usuario ")))
            << refused.err.toStdString();
        EXPECT_FALSE(QDir(Path("disk")).exists());
        ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
        // A byte-for-byte comparison: the refused pack did not rewrite the ini at all.
        EXPECT_EQ(iniFile.readAll(), before);
        iniFile.close();
    }
    // The lock is released when the block ends, so the same command must now succeed.
    const TRun packed = Run({project, Path("disk")});
    EXPECT_EQ(packed.rc, 0) << packed.err.toStdString();
    // The pack's own lock is gone after it exits, so it does not leave the project looking open.
    EXPECT_FALSE(QFileInfo::exists(ProjectLockPath(project)));
}

#ifdef TF_EDITOR
// Every program has its own scratch folder: two packs and an editor starting beside them, all
// with one temporary folder, never empty or remove each other's. (The packs pack two projects:
// two packs of one project at once are refused, each writes the project's ini.)
TEST_F(PackCommandTest, TwoPacksAndAnEditorStartingAtOnceAllSucceed)
{
    // The editor gets its own HOME, while its temporary folder stays the shared one from
    // Environment().
    QDir().mkpath(Path("editor-home"));
    MakeRuntimePackage(); // the editor's start-up checks want one
    // A recursive copy of the project gives the second pack a separate project, so the two packs
    // are not refused for sharing one ini.
    const QString projects[] = {project, Path("projects/Copia/")};
    std::filesystem::copy(project.toStdString(), projects[1].toStdString(),
                          std::filesystem::copy_options::recursive);
    // Five rounds run the same start-up race again, since one round may not overlap the programs.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QProcess editor;
        QProcessEnvironment env = Environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", Path("editor-home"));
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The editor and both packs are started without waiting between them, so their start-ups
        // overlap.
        QProcess packs[2];
        editor.start(QStringLiteral(TF_EDITOR), {});
        for (int i = 0; i < 2; ++i) {
            packs[i].setProcessEnvironment(Environment());
            packs[i].setProcessChannelMode(QProcess::SeparateChannels);
            packs[i].start(
                QStringLiteral(TF_TFDATA),
                {"pack", projects[i], Path(QStringLiteral("disk%1-%2").arg(round).arg(i))});
            packs[i].closeWriteChannel();
        }
        ASSERT_TRUE(editor.waitForStarted(10000));
        // The editor's scratch folder name is built from the temporary folder's owner id and the
        // editor's process id; the test waits for that folder to appear.
        const QString editorFolder = QStringLiteral("TF_WORK-%1-%2")
                                         .arg(QFileInfo(Path("tmp")).ownerId())
                                         .arg(editor.processId());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(Path("tmp/") + editorFolder); }, 30000))
            << "the editor got as far as its scratch folder";
        for (int i = 0; i < 2; ++i) {
            // It may have ended while the test waited for the editor.
            ASSERT_TRUE(packs[i].state() == QProcess::NotRunning ||
                        packs[i].waitForFinished(60000));
            EXPECT_EQ(packs[i].exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(packs[i].exitCode(), 0) << packs[i].readAllStandardError().toStdString();
            // Each archive is named after its project's folder, "Game" for the first pack and
            // "Copia" for the second.
            const QString archive = Path(QStringLiteral("disk%1-%2/%3.lzh")
                                             .arg(round)
                                             .arg(i)
                                             .arg(QDir(projects[i]).dirName()));
            QProcess lhasa;
            // `lhasa t` tests the archive; exit code 0 means a pack that was running alongside the
            // others still wrote a readable archive.
            lhasa.start(QStringLiteral("lhasa"), {QStringLiteral("t"), archive});
            ASSERT_TRUE(lhasa.waitForFinished(30000));
            EXPECT_EQ(lhasa.exitCode(), 0) << lhasa.readAllStandardOutput().toStdString()
                                           << lhasa.readAllStandardError().toStdString();
        }
        // After both packs have finished, the editor's folder must still exist.
        EXPECT_TRUE(QFileInfo::exists(Path("tmp/") + editorFolder))
            << "the packs left the editor's folder alone";
        // The editor is killed at the end of each round so the next round starts a fresh one with
        // a new process id.
        editor.kill();
        editor.waitForFinished(10000);
    }
}
#endif
