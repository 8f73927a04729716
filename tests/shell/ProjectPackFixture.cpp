/*
 * Builds the sandbox that the pack tests share: a projects base path, templates and the built
 * installer files linked into a program folder, a fresh scratch folder, and a project "Game" with
 * a few materials and some files that are not part of the game. SetUp also builds `playable`, the
 * sorted archive listing a plain pack of that project must produce. The helpers create a
 * TGamePacker whose disk callbacks record into `asked` and `told`, write a small run-time package,
 * and read archive listings through the lhasa command. The fake drive probe is installed in SetUp
 * and removed in TearDown, before the sandbox is taken down.
 */
#include "ProjectPackFixture.h"

#include "IniFile.h"
#include "Materials.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

// Seeded, so the same size and seed always give the same bytes; each byte is the low 8 bits of one
// 32-bit draw.
QByteArray NoiseBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.generate() & 0xff);
    return bytes;
}

void PackTest::SetUp()
{
    SandboxTest::SetUp();
    const QString base = Path("projects/");
    QDir().mkpath(base);
    WriteProjectBasePath(base);
    WriteTemplates(Path("program"));
    // The installer set as the build made it; links keep the sandbox small.
    for (const QString& f : kInstallerFiles) {
        // Every installer file is checked before any is linked, so a missing one skips the test
        // instead of leaving a half-linked program folder.
        if (!QFileInfo::exists(QStringLiteral(TF_PROGRAM_DIR "/") + f))
            GTEST_SKIP() << f.toStdString()
                         << " is not built (a build without archiver or installer)";
    }
    for (const QString& f : kInstallerFiles)
        ASSERT_TRUE(QFile::link(QStringLiteral(TF_PROGRAM_DIR "/") + f, Path("program/") + f))
            << f.toStdString();
    ASSERT_TRUE(ResetScratchFolder());
    MakeProject("Game", QStringLiteral("Mi Juego"));
    project = base + "Game/";
    WriteFile("projects/Game/Music/theme.mid", "MThd");
    WriteFile("projects/Game/CharSet/hero.png", "png");
    // Not part of the game.
    WriteFile("projects/Game/notes.txt", "notes");
    WriteFile("projects/Game/Map0001.lmu.bak", "old");
    WriteFile("projects/Game/Backup/Map0001.lmu", "old");
    // Each material folder is listed with a trailing slash, the same way lhasa lists folder
    // entries.
    for (const QString& m : MaterialFolders())
        playable << m + '/';
    playable << "CharSet/hero.png"
             << "Music/theme.mid"
             << "Map0001.lmu"
             << "TFPLAY.exe"
             << "TFPLAY.ini"
             << "TFPLAY.ldb"
             << "TFPLAY.lmt";
    // Sorted so it can be compared directly with ArchiveNames, which sorts as well.
    playable.sort();
    // By default every disk prompt is answered OK; tests replace this to script disk swaps.
    onAsk = [](int) { return true; };
    // Cleared again in TearDown, so no later test sees a probe that points into a removed sandbox.
    SetDriveProbe(&drives);
}

void PackTest::TearDown()
{
    SetDriveProbe(nullptr);
    SandboxTest::TearDown();
}

TGamePacker PackTest::Packer(const QString& destination, bool includeRtp)
{
    TGamePacker packer({project, destination, includeRtp, RuntimePackagePath(), Path("program")});
    // The archiver library is loaded from the sandbox program folder, which is the linked build
    // output.
    packer.Unlha = LoadUnlha(Path("program").toStdString());
    packer.Copy = CopyWithoutProgress;
    // The disk number is recorded before `onAsk` runs, so `asked` also holds the prompt that was
    // cancelled.
    packer.AskDisk = [this](int disk) {
        asked << disk;
        return onAsk(disk);
    };
    packer.TellDiskCount = [this](int count) { told << count; };
    return packer;
}

QString PackTest::MakeRuntimePackage()
{
    // Sound is an empty folder and there is no Movie folder, so the package has exactly two files.
    WriteFile("rtp/System/frame.png", "png");
    WriteFile("rtp/Music/field.mid", "MThd");
    QDir().mkpath(Path("rtp/Sound"));
    WriteRuntimePackagePathValue(Path("rtp"));
    return Path("rtp/");
}

QStringList PackTest::ArchiveNames(const QString& archive)
{
    QProcess lhasa;
    lhasa.start(QStringLiteral("lhasa"), {QStringLiteral("l"), archive});
    EXPECT_TRUE(lhasa.waitForFinished(30000));
    EXPECT_EQ(lhasa.exitCode(), 0) << lhasa.readAllStandardError().toStdString();
    // The members sit between the two dashed rules; the name is the last column.
    QStringList names;
    // Counts dashed rule lines: member rows are the non-blank lines after the first rule and
    // before the second.
    int rules = 0;
    for (const QString& line : QString::fromUtf8(lhasa.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("----------"))) {
            ++rules;
            continue;
        }
        // Takes the text after the last space on each row as the member name.
        if (rules == 1 && !line.trimmed().isEmpty())
            names << line.section(' ', -1);
    }
    names.sort();
    return names;
}

QStringList PackTest::FileNames(const QString& folder)
{
    // Hidden files are included so that nothing the pack wrote can escape the exact comparison.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

bool PackTest::FlagInProject() const
{
    return IniFile(ProjectIniPath(project))
        .ValueExists(QStringLiteral("TFPLAY"), QStringLiteral("FullPackageFlag"));
}

// The staging folder is named GameDisk inside the current scratch folder.
bool PackTest::StagingExists() const
{
    return QFileInfo::exists(ScratchFolderPath() + QStringLiteral("GameDisk"));
}
