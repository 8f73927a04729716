// Two editors on one project: real editor processes, each with its own home, temporary and
// runtime folders (so the one-editor-per-user check does not join them), meet on one project.
// The second is refused with a message naming the first, and the first's saved edits survive.
// What a real editor shows in a box it also writes to its log when asked (taleforge.messages).
#include "LD_Map.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ProjectLock.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <memory>

namespace {
constexpr std::uint16_t kGrass = 5010;
constexpr std::uint16_t kTree = 10005;
constexpr int kWaitMs = 30000;

// The real editor program with folders of its own under `home`, told to reopen `project` of
// `base` as if it had been open when that editor last ended. `registry` is the test's own
// registry root, set again once the editor's is written.
class TEditorProcess {
public:
    TEditorProcess(const QString& home, const QString& base, const QString& project,
                   const QString& registry)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "taleforge.messages.info=true");
        const std::pair<const char*, const char*> folders[] = {{"HOME", ""},
                                                               {"TMPDIR", "/tmp"},
                                                               {"XDG_RUNTIME_DIR", "/run"},
                                                               {"XDG_CONFIG_HOME", "/config"},
                                                               {"XDG_DATA_HOME", "/data"},
                                                               {"XDG_CACHE_HOME", "/cache"},
                                                               {"XDG_STATE_HOME", "/state"}};
        for (const auto& [name, sub] : folders) {
            const QString path = home + QLatin1String(sub);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(name, path);
        }
        // Its registry, written here through the same code with the root pointed at it.
        RegistryStore::SetRootForTests(home + "/config/Taleforge/registry");
        WriteProjectBasePath(base);
        WriteOpenedProjectFolder(project);
        // The start-up checks want a run-time package: a tiny one of its own.
        QDir().mkpath(home + "/rtp/System");
        QFile(home + "/rtp/System/frame.png").open(QIODevice::WriteOnly);
        WriteRuntimePackagePathValue(home + "/rtp");
        RegistryStore::SetRootForTests(registry);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TF_PROGRAM_DIR) + "/Taleforge", {});
    }
    ~TEditorProcess() { Kill(); }

    qint64 Pid() const { return process.processId(); }
    // Waits until the editor logs a line holding `text`; the whole log so far.
    bool WaitForLog(const QString& text)
    {
        QElapsedTimer clock;
        clock.start();
        while (!log.contains(text) && clock.elapsed() < kWaitMs &&
               process.state() != QProcess::NotRunning) {
            QTest::qWait(50);
            log += QString::fromUtf8(process.readAll());
        }
        log += QString::fromUtf8(process.readAll());
        return log.contains(text);
    }
    // A crash as far as the project is concerned: no chance to release anything.
    void Kill()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }

    QString log;

private:
    QProcess process;
};

// The process number the project's lock file names (0: none), read without touching the lock.
qint64 lockOwner(const QString& projectFolder)
{
    QFile f(ProjectLockPath(projectFolder));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

bool waitForLockOwner(const QString& projectFolder, qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (lockOwner(projectFolder) != pid && clock.elapsed() < kWaitMs)
        QTest::qWait(50);
    return lockOwner(projectFolder) == pid;
}

// Every file of the project but the lock, with its content.
QMap<QString, QByteArray> projectFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == ProjectLockFileName())
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path),
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

QString holderOf(qint64 pid, const QString& program)
{
    return QStringLiteral("equipo %1, programa %2, proceso %3)")
        .arg(QSysInfo::machineHostName(), program)
        .arg(pid);
}

class EditorLockTest : public ProjectBaseTest {
protected:
    void SetUp() override
    {
        ProjectBaseTest::SetUp();
        if (!QFileInfo(QStringLiteral(TF_PROGRAM_DIR) + "/Taleforge").isExecutable())
            GTEST_SKIP() << "the editor program is not built";
    }
    std::unique_ptr<TEditorProcess> startEditor(const QString& name, const QString& project)
    {
        return std::make_unique<TEditorProcess>(Path(name), base, project, Path("registry"));
    }
    TVudMap savedMap(const QString& project)
    {
        TVudMap map;
        map.LoadFromFileStrict(ToStoragePath(base + project + "/Map0001.lmu"));
        return map;
    }
};

TEST_F(EditorLockTest, TwoEditorProcessesTheSecondIsRefusedAndACrashedOnesLockIsTakenOver)
{
    MakeProject("Juego", "J");
    const QString project = base + "Juego";
    auto first = startEditor("first", "Juego");
    ASSERT_TRUE(waitForLockOwner(project, first->Pid())) << first->log.toStdString();
    const auto before = projectFiles(project);

    auto second = startEditor("second", "Juego");
    const QString refusal = QStringLiteral("taleforge.messages: No se pudo abrir de nuevo el "
                                           "proyecto 'Juego': El proyecto está abierto en otro "
                                           "editor (usuario ");
    ASSERT_TRUE(second->WaitForLog(refusal)) << second->log.toStdString();
    EXPECT_TRUE(second->log.contains(holderOf(first->Pid(), "Taleforge")))
        << second->log.toStdString();
    EXPECT_EQ(lockOwner(project), first->Pid());
    second->Kill();
    EXPECT_EQ(projectFiles(project), before) << "the refused editor wrote into the project";

    // The first editor crashes; the next one takes its lock over and says so.
    const qint64 crashed = first->Pid();
    first->Kill();
    ASSERT_EQ(lockOwner(project), crashed) << "a crash leaves the lock file";
    auto third = startEditor("third", "Juego");
    ASSERT_TRUE(third->WaitForLog(QStringLiteral(
        "taleforge.messages: El proyecto seguía marcado como abierto por un editor que ya no está "
        "en marcha (usuario ")))
        << third->log.toStdString();
    EXPECT_TRUE(third->log.contains(holderOf(crashed, "Taleforge"))) << third->log.toStdString();
    EXPECT_EQ(lockOwner(project), third->Pid());
}

TEST_F(EditorLockTest, TheFirstEditorsSavedEditsSurviveASecondEditor)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Juego"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    const QString project = base + "Proyecto1";
    w.MapMode(1);
    w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(kGrass);
    PaintCellWithMouse(w, {2, 3});
    w.Action_MapSave->trigger();

    // Another editor process starts on the same project: refused, naming this one.
    {
        auto second = startEditor("second", "Proyecto1");
        ASSERT_TRUE(
            second->WaitForLog(QStringLiteral("El proyecto está abierto en otro editor (usuario ")))
            << second->log.toStdString();
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        EXPECT_TRUE(second->log.contains(holderOf(QCoreApplication::applicationPid(), self)))
            << second->log.toStdString();
    }

    // This editor goes on, saves again and closes: everything it saved is there.
    w.MapMode(2);
    w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(kTree);
    PaintCellWithMouse(w, {4, 5});
    ScopedMessageService boxes;
    w.Action_MapSave->trigger();
    w.Action_ProjectClose->trigger();
    EXPECT_TRUE(boxes.fake.shown.isEmpty());
    EXPECT_FALSE(w.ProjectManager().Opened());
    EXPECT_EQ(savedMap("Proyecto1").LowerLayer().Get(2, 3), kGrass);
    EXPECT_EQ(savedMap("Proyecto1").UpperLayer().Get(4, 5), kTree);
    EXPECT_FALSE(QFileInfo::exists(ProjectLockPath(project))) << "closed: the lock is gone";
}
} // namespace
