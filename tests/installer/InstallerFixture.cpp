/*
 * Builds the sandbox that each installer test runs in and the fakes handed to Setup. At static
 * initialisation, before test discovery, HOME, the XDG folders and TMPDIR point into
 * TF_INSTALLER_SANDBOX. Each test's SetUp then repoints them into a home inside its own temporary
 * folder, and TearDown points them back. One QApplication, made by a global test environment,
 * serves the whole run. ScriptedPrompter and FakeDrives stand in for Setup's prompts and drives,
 * while the helpers build a project, pack it through the archiver library and lay out a game disk,
 * whole or cut into volumes.
 */
#include "InstallerFixture.h"

#include "IniFile.h"
#include "PlainIni.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "ScratchFolder.h"
#include "TextCodec.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// Each suffix is appended to the home folder; HOME is mapped to the home folder itself.
const char* const kEnv[][2] = {{"HOME", ""},
                               {"XDG_CONFIG_HOME", "/.config"},
                               {"XDG_DATA_HOME", "/.local/share"},
                               {"XDG_CACHE_HOME", "/.cache"},
                               {"XDG_STATE_HOME", "/.local/state"},
                               {"TMPDIR", "/tmp"}};

void pointHomeAt(const QString& home)
{
    for (const auto& [name, sub] : kEnv) {
        const QString path = home + QLatin1String(sub);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    // Set to an empty value rather than pointed into the home.
    qputenv("XDG_RUNTIME_DIR", QByteArray());
}

// Before anything else runs, even test discovery: nothing may reach the real home.
const bool sandboxed = [] {
    pointHomeAt(QStringLiteral(TF_INSTALLER_SANDBOX));
    return true;
}();

class Application : public ::testing::Environment {
public:
    void SetUp() override
    {
        // These are static because QApplication requires argc and argv to stay valid for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "test_installer";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    void TearDown() override { delete app; }

private:
    QApplication* app = nullptr;
};
// Registration runs at static initialisation; gtest owns the environment and runs its SetUp once
// before all tests.
const auto* registered = ::testing::AddGlobalTestEnvironment(new Application);

const QStringList kMaterialFolders = {"Backdrop", "Battle",  "CharSet", "ChipSet", "FaceSet",
                                      "GameOver", "Monster", "Movie",   "Music",   "Panorama",
                                      "Picture",  "Sound",   "System",  "Title"};
} // namespace

TSetupAnswer ScriptedPrompter::Show(TSetupIcon, const std::string& text, TSetupButtons buttons)
{
    shown.push_back(text);
    // The hook runs before the queue is read, so it can change state, or queue answers, for this
    // very message.
    if (onShow)
        onShow(text);
    if (answers.empty())
        return buttons == TSetupButtons::YesNo ? TSetupAnswer::No : TSetupAnswer::Ok;
    const TSetupAnswer a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompter::Progress(std::uint64_t done, std::uint64_t total)
{
    lastDone = done;
    lastTotal = total;
    return true;
}

QStringList ScriptedPrompter::Texts() const
{
    QStringList out;
    for (const std::string& s : shown)
        out << QString::fromStdString(s);
    return out;
}

void FakeDrives::AddDrive(const std::string& root, Kind kind, bool ready)
{
    // cleanPath makes "/media/cd/" and "/media/cd" one key, and a later AddDrive for the same root
    // replaces the earlier one.
    drives[QDir::cleanPath(QString::fromStdString(root)).toStdString()] = {kind, ready};
}

// Longest mount-point prefix wins. With "/media" and "/media/cd" declared, "/media/cd/x" gives
// "/media/cd", while "/media/cdx" gives "/media" because a match needs the root itself or the root
// followed by '/'. Relative paths are made absolute against the current folder first.
std::string FakeDrives::DriveRoot(const std::string& path) const
{
    const std::string p =
        QDir::cleanPath(QDir(QString::fromStdString(path)).absolutePath()).toStdString();
    std::string best = "/";
    for (const auto& [root, drive] : drives) {
        if ((p == root || p.rfind(root + '/', 0) == 0) && root.size() > best.size())
            best = root;
    }
    return best;
}

const FakeDrives::Drive* FakeDrives::find(const std::string& path) const
{
    const auto it = drives.find(DriveRoot(path));
    // Null when the root is the undeclared "/".
    return it == drives.end() ? nullptr : &it->second;
}

bool FakeDrives::IsReady(const std::string& path) const
{
    const Drive* d = find(path);
    // Unknown paths count as ready, and IsFloppy and IsCdRom say no for them, matching "/" as a
    // ready hard disk.
    return !d || d->ready;
}

bool FakeDrives::IsFloppy(const std::string& path) const
{
    const Drive* d = find(path);
    return d && d->kind == Kind::Floppy;
}

bool FakeDrives::IsCdRom(const std::string& path) const
{
    const Drive* d = find(path);
    return d && d->kind == Kind::CdRom;
}

void InstallerTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Canonical paths resolve symlinks before comparing. The temporary folder lands in the sandbox
    // because TMPDIR was pointed there at static initialisation or by the last TearDown.
    ASSERT_TRUE(
        QFileInfo(dir.path())
            .canonicalFilePath()
            .startsWith(QFileInfo(QStringLiteral(TF_INSTALLER_SANDBOX)).canonicalFilePath()));
    pointHomeAt(Home());
    // Empty values clear the roots, so nothing set by an earlier test carries over into this one.
    RegistryStore::SetRootForTests(QString());
    SetPlainRegistryRoot({});
    SetScratchParentForTests(QString());
}

void InstallerTest::TearDown()
{
    // This keeps the environment from pointing at the temporary folder, which is removed with
    // `dir`.
    pointHomeAt(QStringLiteral(TF_INSTALLER_SANDBOX));
}

void InstallerTest::WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT in this void helper returns only from the helper, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QByteArray InstallerTest::ReadFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString InstallerTest::MakeProject(const QString& parent, const QString& name)
{
    const QString p = parent + '/' + name;
    for (const QString& m : kMaterialFolders)
        QDir().mkpath(p + '/' + m);
    WriteFile(p + "/TFPLAY.exe", "#!/bin/sh\nexit 0\n");
    // TFPLAY.exe is a shell script made owner-executable so that it can run here.
    QFile::setPermissions(p + "/TFPLAY.exe",
                          QFile::permissions(p + "/TFPLAY.exe") | QFile::ExeOwner);
    WriteFile(p + "/TFPLAY.ldb", QByteArray(3000, '\x11'));
    WriteFile(p + "/TFPLAY.lmt", QByteArray(400, '\x22'));
    WriteFile(p + "/TFPLAY.ini", "[TFPLAY]\r\nGameTitle=Prueba\r\n");
    WriteFile(p + "/Map0001.lmu", QByteArray(20000, 'm'));
    WriteFile(p + "/Map0002.lmu", "map two");
    WriteFile(p + "/CharSet/Heroe.png", QByteArray(5000, 'c'));
    WriteFile(p + "/Music/Tema.mid", QByteArray(1200, 'q'));
    WriteFile(p + "/ChipSet/Mundo/Extra.png", "sub folder");
    // Left out by the pack list.
    WriteFile(p + "/Notas.txt", "notes");
    WriteFile(p + "/Map0003.lmu.bak", "backup");
    return p;
}

QStringList InstallerTest::Tree(const QString& folder)
{
    QStringList out;
    // Hidden entries are included, and folders are listed with a trailing '/'.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(folder).relativeFilePath(it.filePath());
        out << (it.fileInfo().isDir() ? rel + '/' : rel);
    }
    // Sorted because the iterator's order is unspecified.
    out.sort();
    return out;
}

QStringList InstallerTest::PlayableTree(const QString& project)
{
    QStringList out;
    for (const QString& entry : Tree(project)) {
        const QString top = entry.section('/', 0, 0);
        if (kMaterialFolders.contains(top) || entry.startsWith(QLatin1String("TFPLAY.")) ||
            QRegularExpression(QStringLiteral("^Map....\\.lmu$")).match(entry).hasMatch())
            out << entry;
    }
    return out;
}

TUnlhaFn InstallerTest::Unlha()
{
    // Loaded once per process; resolve gives null when the library or its entry point is missing.
    static QLibrary lib(QStringLiteral(TF_PROGRAM_DIR "/UNLHA32.DLL"));
    if (!lib.isLoaded())
        lib.load();
    return reinterpret_cast<TUnlhaFn>(lib.resolve("Unlha"));
}

void InstallerTest::Pack(const QString& project, const QString& archive)
{
    // The response file of a game disk without the run-time package.
    // Response files and command lines are Windows-1252, like the editor writes them.
    QByteArray list = "\"" + ToCp1252Bytes(project) + "/\"\r\n";
    for (const QString& m : kMaterialFolders)
        list += m.toLatin1() + "\r\n";
    list += "TFPLAY.exe\r\nTFPLAY.ldb\r\nTFPLAY.ini\r\nTFPLAY.lmt\r\nMap????.lmu\r\n";
    const QString response = Path("staging/Response.lst");
    WriteFile(response, list);
    const QByteArray command =
        ToCp1252Bytes(QStringLiteral("a -+ -r2 -d -jsl \"%1\" @%2").arg(archive, response));
    TUnlhaFn unlha = Unlha();
    ASSERT_NE(unlha, nullptr);
    // No window, no output buffer and size 0; a return of 0 is success.
    ASSERT_EQ(unlha(nullptr, command.constData(), nullptr, 0), 0);
}

QString InstallerTest::MakeDisk(const QString& project, const QString& title, int volumes)
{
    const QString name = QFileInfo(project).fileName();
    const QString disk = Path("disk");
    QDir().mkpath(disk);
    const QString archive = Path("staging/") + name + ".lzh";
    Pack(project, archive);
    QFile::copy(QStringLiteral(TF_SETUP_PROGRAM), disk + "/Setup.exe");
    QFile::copy(QStringLiteral(TF_PROGRAM_DIR "/UNLHA32.DLL"), disk + "/UNLHA32.DLL");
    IniFile ini(disk + "/Setup.ini");
    ini.WriteString("Setup", "ProjectName", name);
    ini.WriteString("Setup", "GameTitle", title);
    ini.WriteInteger("Setup", "DiskNumber", volumes);
    // With no volumes the archive is copied whole as <name>.lzh.
    if (volumes == 0) {
        QFile::copy(archive, disk + '/' + name + ".lzh");
        return disk;
    }
    const QByteArray data = ReadFile(archive);
    // Adding 1 makes `volumes` pieces cover every byte. For 1000 bytes and 3 volumes the pieces
    // are 334, 334 and 332; for 2 bytes and 3 volumes they are 1, 1 and an empty third file.
    const qsizetype piece = data.size() / volumes + 1;
    for (int i = 1; i <= volumes; ++i)
        WriteFile(disk + QStringLiteral("/%1.%2").arg(name).arg(i, 3, 10, QChar('0')),
                  data.mid((i - 1) * piece, piece));
    return disk;
}
