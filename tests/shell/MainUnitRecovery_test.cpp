// Unsaved maps of an editor that was killed: the next start offers them back; Yes restores
// them exactly, No deletes them; an editor that still runs is never touched.
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "RegistryStore.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#if __has_include("MapTreeView.h")
#include "MapTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {
constexpr std::uint16_t kGrass = 5010;
constexpr std::uint16_t kTree = 10005;
const char* const kChildVariable = "TF_RECOVERY_CHILD";

void paint(TFormVudMain& w, int modeTag, std::uint16_t tile, QPoint cell)
{
    w.MapMode(modeTag);
    w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(tile);
    PaintCellWithMouse(w, cell);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RecoveryTest : public ProjectBaseTest {
protected:
    void TearDown() override
    {
        for (QProcess* p : children) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        ProjectBaseTest::TearDown();
    }
    // A project with two maps, saved; and another project, for the editor that keeps running
    // (one project is never open in two editors).
    void makeProject()
    {
        TFormVudMain w(nullptr, false);
        w.show();
        for (const char* title : {"Rescate", "Otro"}) {
            CreateProjectThroughDialog(w, QString::fromUtf8(title));
            ASSERT_TRUE(w.ProjectManager().Opened());
            QTimer::singleShot(0, [] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    d->accept();
            });
            w.MapTreeView()->NewMap();
            ASSERT_EQ(w.MapTree().ActiveMapID, 2);
            w.SaveAllMaps();
            ASSERT_TRUE(w.MapTreeView()->SelectNode(1));
            w.ProjectManager().CloseProject();
            w.UpdateActions();
        }
        ASSERT_TRUE(QFileInfo::exists(base + "Proyecto2/Map0002.lmu"));
        WriteOpenedProjectFolder("Proyecto1");
    }
    // Another editor (this program in child mode) that edits both maps of `project` and keeps
    // running.
    QProcess* startEditor(const QString& name, const QString& project = "Proyecto1")
    {
        auto* p = new QProcess;
        children << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, dir.path() + '|' + name + '|' + project);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecoveryChild.*"});
        return p;
    }
    // The scratch folder the child named `name` works in, once it is ready.
    QString waitReady(const QString& name)
    {
        QString folder;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                folder = QString::fromUtf8(readAll(Path("ready-" + name)));
                return !folder.isEmpty();
            },
            60000))
            << name.toStdString();
        return folder;
    }
    QList<QProcess*> children;
};
} // namespace

// Run only as another editor started by the tests below.
TEST(RecoveryChild, EditsTwoMapsAndRuns)
{
    const QStringList arg = qEnvironmentVariable(kChildVariable).split('|');
    if (arg.size() != 3)
        GTEST_SKIP() << "started by RecoveryTest only";
    const QString root = arg[0] + '/';
    SetProgramFolderForTests(root + "program");
    RegistryStore::SetRootForTests(root + "registry");
    SetScratchParentForTests(root + "scratch");
    ASSERT_TRUE(ResetScratchFolder());
    TFormVudMain w(nullptr, false);
    w.show();
    w.ProjectManager().OpenProject(arg[2]);
    ASSERT_TRUE(w.ProjectManager().Opened());
    ASSERT_TRUE(w.MapTreeView()->SelectNode(1));
    paint(w, 1, kGrass, {2, 3});
    ASSERT_TRUE(w.MapTreeView()->SelectNode(2));
    paint(w, 2, kTree, {4, 5});
    // The shown map reaches its work copy without leaving it.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QFile::exists(ScratchFolderPath() + "Map0002.lmu"); }, 10000));
    QFile ready(root + "ready-" + arg[1]);
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write(ScratchFolderPath().toUtf8());
    ready.close();
    QTest::qWait(120000); // until killed
}

TEST_F(RecoveryTest, KilledEditorsMapsAreOfferedBackAndARunningEditorIsLeftAlone)
{
    makeProject();
    const QByteArray savedMap1 = readAll(base + "Proyecto1/Map0001.lmu");
    QProcess* running = startEditor("running", "Proyecto2");
    QProcess* victim = startEditor("victim");
    const QString runningFolder = waitReady("running");
    const QString victimFolder = waitReady("victim");
    ASSERT_FALSE(runningFolder.isEmpty());
    ASSERT_FALSE(victimFolder.isEmpty());
    const QByteArray work1 = readAll(victimFolder + "Map0001.lmu");
    const QByteArray work2 = readAll(victimFolder + "Map0002.lmu");
    victim->kill(); // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(victim->waitForFinished(10000));
    const QStringList runningFiles = QDir(runningFolder).entryList(QDir::Files | QDir::Hidden);

    {
        ScopedMessageService boxes;
        boxes.fake.answers = {MessageAnswer::Yes};
        TFormVudMain w(nullptr, true);
        // Only the killed editor's maps are offered; the project it left locked is taken over
        // without a second message (the question already said that editor ended).
        ASSERT_EQ(boxes.fake.shown.size(), 1);
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Question);
        const QString question = boxes.fake.shown[0].text;
        EXPECT_TRUE(question.startsWith(
            "Se encontraron cambios sin guardar del proyecto 'Proyecto1' (2 mapas, "))
            << question.toStdString();
        EXPECT_TRUE(question.endsWith("). ¿Recuperarlos?"));
        ASSERT_TRUE(w.ProjectManager().Opened());
        EXPECT_TRUE(w.MapsChanged());
        EXPECT_EQ(w.Map().ID, 2);
        EXPECT_EQ(w.Map().UpperLayer().Get(4, 5), kTree);
        EXPECT_EQ(readAll(ScratchFolderPath() + "Map0001.lmu"), work1)
            << "exactly as before the crash";
        EXPECT_EQ(readAll(ScratchFolderPath() + "Map0002.lmu"), work2);
        ASSERT_TRUE(w.MapTreeView()->SelectNode(1));
        EXPECT_EQ(w.Map().LowerLayer().Get(2, 3), kGrass);
        EXPECT_FALSE(QFileInfo::exists(victimFolder)) << "given back, then removed";
        EXPECT_EQ(readAll(base + "Proyecto1/Map0001.lmu"), savedMap1)
            << "nothing saved until the user says so";
        w.SaveAllMaps();
        TVudMap saved;
        saved.LoadFromFileStrict(ToStoragePath(base + "Proyecto1/Map0002.lmu"));
        EXPECT_EQ(saved.UpperLayer().Get(4, 5), kTree);
    }
    EXPECT_EQ(QDir(runningFolder).entryList(QDir::Files | QDir::Hidden), runningFiles)
        << "a running editor is never touched";
    EXPECT_EQ(running->state(), QProcess::Running);

    // No: the maps are deleted and the project opens as it was saved.
    QProcess* second = startEditor("second");
    const QString secondFolder = waitReady("second");
    second->kill();
    ASSERT_TRUE(second->waitForFinished(10000));
    {
        ScopedMessageService boxes;
        boxes.fake.answers = {MessageAnswer::No};
        TFormVudMain w(nullptr, true);
        ASSERT_EQ(boxes.fake.shown.size(), 1) << "the question; the lock is taken over quietly";
        EXPECT_FALSE(QFileInfo::exists(secondFolder));
        ASSERT_TRUE(w.ProjectManager().Opened()) << "the last project reopens as usual";
        EXPECT_FALSE(w.MapsChanged());
    }
    EXPECT_TRUE(QFileInfo::exists(runningFolder));
}

// The work folder deleted under the running editor after the shown map's edits went into their
// work copy: another map and back shows them still, and "Guardar Mapas" writes them.
TEST_F(RecoveryTest, EditsOutliveTheirWorkFolderBeingDeleted)
{
    makeProject();
    TFormVudMain w(nullptr, false);
    w.show();
    w.ProjectManager().OpenProject("Proyecto1");
    ASSERT_TRUE(w.ProjectManager().Opened());
    ASSERT_TRUE(w.MapTreeView()->SelectNode(1));
    paint(w, 1, kGrass, {2, 3});
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QFile::exists(ScratchFolderPath() + "Map0001.lmu"); }, 10000));
    ASSERT_TRUE(QDir(ScratchFolderPath()).removeRecursively());
    ASSERT_TRUE(w.MapTreeView()->SelectNode(2));
    ASSERT_TRUE(w.MapTreeView()->SelectNode(1));
    EXPECT_EQ(w.Map().LowerLayer().Get(2, 3), kGrass);
    w.Action_MapSave->trigger();
    EXPECT_FALSE(w.MapsChanged());
    TVudMap saved;
    saved.LoadFromFileStrict(ToStoragePath(base + "Proyecto1/Map0001.lmu"));
    EXPECT_EQ(saved.LowerLayer().Get(2, 3), kGrass);
}
#endif
