/*
 * Before main, a static initializer points HOME, TMPDIR and the XDG folders into subfolders of the
 * build's sandbox directory and stores that root in TF_SANDBOX. A global gtest environment then
 * checks that the home, temp and test-mode config locations really lie inside that root, aborting
 * otherwise, and creates the one QApplication all tests share. SandboxTest gives each test a
 * QTemporaryDir and redirects the program folder, registry root, scratch parent and
 * single-instance folder into it. TearDown then resets the shared hooks.
 */
#include "TestSandbox.h"

#include "PlainIni.h"

#include "DriveProbe.h"
#include "HelpService.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
bool inside(const QString& path, const QString& root)
{
    // Both paths are made absolute and cleaned so relative or "a/../b" spellings compare equal.
    // Adding '/' to the root keeps "/sandboxx" from counting as inside "/sandbox", and an empty
    // root never contains anything.
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    return !root.isEmpty() && (p == r || p.startsWith(r + '/'));
}

// A run outside the sandbox must not pass quietly: stop the whole program.
void require(bool ok, const QString& what)
{
    if (!ok) {
        fprintf(stderr, "not sandboxed: %s (run the tests through ctest)\n", qPrintable(what));
        std::abort();
    }
}

// Runs before main(): every folder the code under test could derive from the environment points
// into the sandbox, whoever starts the program.
const bool sandboxed = [] {
    // TF_SANDBOX_DIR is a macro supplied by the build, so the root is fixed at compile time.
    const QString root = QStringLiteral(TF_SANDBOX_DIR);
    const std::pair<const char*, const char*> vars[] = {
        {"HOME", "home"},          {"TMPDIR", "tmp"},           {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}};
    for (const auto& [name, sub] : vars) {
        const QString path = root + '/' + QLatin1String(sub);
        // Created up front so each variable names a folder that already exists.
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    qputenv("TF_SANDBOX", root.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QByteArray());
    return true;
}();

class Application : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString sandbox = qEnvironmentVariable("TF_SANDBOX");
        // Refuse to run at all outside the sandbox the build prepared.
        require(!sandbox.isEmpty(), QStringLiteral("TF_SANDBOX not set"));
        require(inside(QDir::homePath(), sandbox), QDir::homePath());
        require(inside(QDir::tempPath(), sandbox), QDir::tempPath());
        // Must come before the config check, since test mode changes what writableLocation
        // returns.
        QStandardPaths::setTestModeEnabled(true);
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        require(inside(config, sandbox), config);
        // QApplication keeps referring to argc and argv for its whole life, so they are static and
        // outlive SetUp.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    void TearDown() override { delete app; }

private:
    QApplication* app = nullptr;
};

// Registration happens during static initialization; gtest takes ownership of the environment and
// calls SetUp before the first test.
const auto* registered = ::testing::AddGlobalTestEnvironment(new Application);
} // namespace

void SandboxTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    QDir(dir.path()).mkpath(QStringLiteral("scratch"));
    SetProgramFolderForTests(Path(QStringLiteral("program")));
    RegistryStore::SetRootForTests(Path(QStringLiteral("registry")));
    // The player's programs read the same store without Qt.
    SetPlainRegistryRoot(Path(QStringLiteral("registry")).toStdString());
    SetScratchParentForTests(Path(QStringLiteral("scratch")));
    SingleInstance::SetFolderForTests(Path(QStringLiteral("scratch")));
    // Cleared at both ends so no test inherits another test's project folder.
    SetCurrentProjectFolder(QString());
    SetHelpOpenerForTests([](const QUrl&) {});
}

void SandboxTest::TearDown()
{
    SetDriveProbe(nullptr);
    SetMessageService(nullptr);
    SetCurrentProjectFolder(QString());
    SetProgramFolderForTests(QString());
    // Leaves the per-test folder, which QTemporaryDir removes when the fixture is destroyed, so
    // the process is not left inside a deleted directory.
    QDir::setCurrent(QDir::tempPath());
}

QString SandboxTest::Path(const QString& relative) const
{
    // No check on `relative`: Path("") gives the folder followed by '/'.
    return dir.path() + '/' + relative;
}

void SandboxTest::WriteFile(const QString& relative, const QByteArray& content)
{
    const QString p = Path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
