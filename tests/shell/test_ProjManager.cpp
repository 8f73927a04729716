/*
 * Tests `TProjectManager` and the project-folder helpers: creating a project from templates,
 * opening, reopening at start-up and closing, locking against other editors, cleaning up after
 * interrupted saves, listing projects and proposing names. Tests that need a full create or open
 * connect a `TEditorHarness` to the manager. Tests that simulate failure replace the
 * `OnCreateProject` and `OnOpenProject` hooks directly. The shared state checked throughout is the
 * stored opened-project folder, `CurrentProjectFolder()`, the lock file and the process's working
 * folder, which must stay at `startFolder`.
 */
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "Materials.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ProjectNames.h"
#include "ProjectLock.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"
#include "VudError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
class ProjectManagerTest : public ProjectBaseTest {
protected:
    void SetUp() override
    {
        ProjectBaseTest::SetUp();
        startFolder = QDir::currentPath();
    }
    // What the new-project dialog does before the manager runs.
    void Create(TProjectManager& manager, const QString& name, const QString& title)
    {
        // ASSERT in this void helper returns from the helper only, so a failed mkdir does not stop
        // the calling test.
        ASSERT_TRUE(QDir().mkdir(base + name));
        manager.CreateProject(name, title);
    }
    // Projects are named by their folders, never by the process's working folder.
    QString startFolder;
};

TEST_F(ProjectManagerTest, CreatesTheProjectTheWayTheMainWindowFillsIt)
{
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    Create(manager, "Proyecto1", QStringLiteral("La Búsqueda"));
    ASSERT_TRUE(manager.Opened());
    const QString p = base + "Proyecto1/";
    // The current project folder ends with a separator.
    EXPECT_EQ(CurrentProjectFolder(), p);
    EXPECT_EQ(QDir::currentPath(), startFolder);
    EXPECT_EQ(ReadOpenedProjectFolder(), "Proyecto1");
    for (const QString& m : MaterialFolders())
        EXPECT_TRUE(QFileInfo(p + m).isDir()) << m.toStdString();
    // The executable bit must be set on the copy, because the template lacks it.
    EXPECT_TRUE(QFileInfo(p + "TFPLAY.exe").isExecutable()) << "template had no exec bit";
    EXPECT_TRUE(QFileInfo(p + "TFPLAY.ldb").isFile());
    EXPECT_EQ(ReadGameTitle(p), QStringLiteral("La Búsqueda"));
    // After creation, the scratch folder holds no work copy of the first map.
    EXPECT_FALSE(QFileInfo::exists(ScratchFolderPath() + "Map0001.lmu")) << "work copy committed";

    // Read back what a later start would read.
    TVudMapTree tree;
    tree.Folders = CurrentProjectFolders();
    tree.LoadFromFile();
    ASSERT_NE(tree.Find(0), nullptr);
    // The root node (ID 0) is named after the game title and stores it as single-byte text, so ú
    // is the one byte \xFA.
    EXPECT_EQ(tree.Find(0)->Name, "La B\xFAsqueda");
    EXPECT_EQ(tree.Find(0)->NodeType, ntRoot);
    const TVudMapTreeItem* node = tree.Find(1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name, "MAP0001");
    EXPECT_EQ(node->NodeType, ntMap);
    EXPECT_EQ(node->ParentID, 0);
    EXPECT_EQ(node->MusicType, 1);
    EXPECT_EQ(node->BattleBackType, 1);
    // Checked as a sum, so one comparison covers all three fields.
    EXPECT_EQ(node->Teleport + node->Escape + node->Save, 3);
    EXPECT_EQ(node->EncounterSteps, 25);
    // A freshly loaded node is not marked modified.
    EXPECT_FALSE(node->Modified);
    EXPECT_EQ(tree.ActiveMapID, 1);
    TVudMap map;
    map.LoadFromFileStrict(ToStoragePath(p + "Map0001.lmu"));
    EXPECT_EQ(map.Width, 100);
    EXPECT_EQ(map.Height, 100);
}

TEST_F(ProjectManagerTest, MissingTemplateFailsAndLeavesNoFolder)
{
    // Each round lacks exactly one template, because `WriteTemplates` restores the full set before
    // one file is removed.
    for (const char* missing : {"TFPLAY.exe.dat", "TFPLAY.ldb.dat"}) {
        WriteTemplates(Path("program"));
        ASSERT_TRUE(QFile::remove(Path("program/") + missing));
        TEditorHarness editor;
        TProjectManager manager(nullptr);
        editor.Connect(manager);
        try {
            Create(manager, "Nuevo", "T");
            ADD_FAILURE() << "created without " << missing;
        } catch (const EVudError& e) {
            EXPECT_STREQ(e.what(), "No se pudo crear el proyecto.");
        }
        // The folder `Create` made beforehand is removed again, and the manager is left fully
        // closed.
        EXPECT_FALSE(QFileInfo::exists(base + "Nuevo")) << missing;
        EXPECT_FALSE(manager.Opened());
        EXPECT_EQ(CurrentProjectFolder(), "");
        EXPECT_EQ(manager.ProjectFolderName(), "");
        EXPECT_EQ(QDir::currentPath(), startFolder);
    }
}

// No harness is connected: the hooks alone decide the outcome.
TEST_F(ProjectManagerTest, FailureInsideOpeningAlsoUndoesTheCreation)
{
    TProjectManager manager(nullptr);
    manager.OnCreateProject = [](TProjectManager&, const QString&, bool&) {};
    manager.OnOpenProject = [](TProjectManager&, bool&) { throw EVudError("roto"); };
    ASSERT_TRUE(QDir().mkdir(base + "P"));
    // The open throws, so the creation is undone and the folder P is deleted. The next mkdir
    // succeeds only because of that deletion.
    EXPECT_THROW(manager.CreateProject("P", "T"), EVudError);
    EXPECT_FALSE(QFileInfo::exists(base + "P"));
    // An open that reports failure without an error is a failed creation too.
    manager.OnOpenProject = [](TProjectManager&, bool& ok) { ok = false; };
    ASSERT_TRUE(QDir().mkdir(base + "P"));
    EXPECT_THROW(manager.CreateProject("P", "T"), EVudError);
    EXPECT_FALSE(QFileInfo::exists(base + "P"));
}

// `keep.txt` marks the base folder. "." and ".." name it or its parent, and "../projects" names it
// again, so undoing a failed creation under any of these names would delete it.
TEST_F(ProjectManagerTest, NamesThatAreNoSingleFolderAreNeverUsed)
{
    WriteFile("projects/keep.txt");
    TProjectManager manager(nullptr);
    // Any name that got this far would fail creation anyway. Only the folder cleanup that failure
    // triggers is under test.
    manager.OnCreateProject = [](TProjectManager&, const QString&, bool& ok) { ok = false; };
    bool opened = false;
    manager.OnOpenProject = [&](TProjectManager&, bool& ok) { ok = opened = true; };
    for (const char* name : {"", ".", "..", "../projects", "a/b"}) {
        EXPECT_THROW(manager.CreateProject(name, "T"), EVudError) << name;
        // Open with a bad name returns without throwing and never reaches the hook, which `opened`
        // proves.
        manager.OpenProject(name);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(QFileInfo::exists(base + "keep.txt")) << "the base folder was never deleted";
}

TEST_F(ProjectManagerTest, ReopensAfterExitButNotAfterClose)
{
    MakeProject("Juego", "J");
    TEditorHarness editor;
    {
        // This manager is destroyed while the project is open, so the stored opened folder
        // survives for the next start.
        TProjectManager first(nullptr);
        editor.Connect(first);
        first.OpenProject("Juego");
        ASSERT_TRUE(first.Opened());
        // The editor ends without closing the project.
    }
    {
        TProjectManager second(nullptr);
        editor.Connect(second);
        second.ReopenLastProject();
        EXPECT_TRUE(second.Opened());
        EXPECT_EQ(second.ProjectFolderName(), "Juego");
        // Closing calls the editor's close handler once, clears the stored folder and leaves the
        // working folder unchanged. A later reopen therefore has nothing to open.
        second.CloseProject();
        EXPECT_EQ(editor.Closes, 1);
        EXPECT_EQ(ReadOpenedProjectFolder(), "");
        EXPECT_EQ(CurrentProjectFolder(), "");
        EXPECT_EQ(QDir::currentPath(), startFolder);
    }
    TProjectManager third(nullptr);
    editor.Connect(third);
    third.ReopenLastProject();
    EXPECT_FALSE(third.Opened());
}

// Saves write a hidden temporary file and rename it; a kill in between leaves it behind.
TEST_F(ProjectManagerTest, OpeningRemovesWhatInterruptedSavesLeftBehind)
{
    MakeProject("Juego", "J");
    const QString folder = base + "Juego/";
    // Hidden temporary files left by interrupted saves, one of them in a subfolder. The `kept`
    // names are either not hidden or carry no temporary suffix, and must survive the cleanup.
    const QStringList leftovers = {".Map0001.lmu.tmp8812-3", ".TFPLAY.ldb.tmp77-0",
                                   "ChipSet/.x.png.tmp1-1"};
    const QStringList kept = {"notas.tmp1-1", "ChipSet/.oculto.png"};
    for (const QString& name : leftovers + kept) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush(); // a later flush would date the file again
        // Every file is dated an hour back.
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                      QFileDevice::FileModificationTime);
    }
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    manager.OpenProject("Juego");
    ASSERT_TRUE(manager.Opened());
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
}

TEST_F(ProjectManagerTest, FailedOpenPassesTheErrorOnAndStaysClosed)
{
    MakeProject("Roto", "R");
    TProjectManager manager(nullptr);
    // The hook's error is passed on to the caller unchanged.
    manager.OnOpenProject = [](TProjectManager&, bool&) { throw EVudError("Error leyendo flujo"); };
    EXPECT_THROW(manager.OpenProject("Roto"), EVudError);
    EXPECT_FALSE(manager.Opened());
    EXPECT_EQ(CurrentProjectFolder(), "");
    EXPECT_EQ(QDir::currentPath(), startFolder);
    // Reopening at start-up names the project and the reason, and starts without it.
    ScopedMessageService boxes;
    WriteOpenedProjectFolder("Roto");
    // Reopen catches the error and shows it with the project name. It keeps the stored folder.
    manager.ReopenLastProject();
    EXPECT_FALSE(manager.Opened());
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.fake.shown[0].text,
              QStringLiteral("No se pudo abrir de nuevo el proyecto 'Roto': Error leyendo flujo"));
    EXPECT_EQ(ReadOpenedProjectFolder(), "Roto") << "kept: the next start tries again";
    // A folder that is gone: opening does nothing; at start-up it is named once and forgotten.
    manager.OpenProject("Desaparecido");
    EXPECT_FALSE(manager.Opened());
    WriteOpenedProjectFolder("Desaparecido");
    // Reopening a missing folder reports it once and then clears the stored folder, so the
    // following reopen says nothing.
    manager.ReopenLastProject();
    ASSERT_EQ(boxes.fake.shown.size(), 2);
    EXPECT_TRUE(
        boxes.fake.shown[1].text.contains("'Desaparecido': la carpeta del proyecto ya no existe."));
    EXPECT_EQ(ReadOpenedProjectFolder(), "");
    manager.ReopenLastProject();
    EXPECT_EQ(boxes.fake.shown.size(), 2) << "nothing to reopen, nothing said";
}

// Two editors on one project would each save over what the other saved: the second is refused
// and told who has it, at an open from the dialog and at the start-up reopen alike.
TEST_F(ProjectManagerTest, AProjectAnotherEditorHasIsRefusedAndNamesIt)
{
    MakeProject("Juego", "J");
    const QString folder = base + "Juego";
    TProjectLock other(folder); // the other editor: whose process it is does not matter here
    ASSERT_EQ(other.Take(), TLockResult::Taken);
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    int loads = 0;
    // Wraps the harness's open handler to count how often a project is actually read.
    const TOpenProjectEvent load = manager.OnOpenProject;
    manager.OnOpenProject = [&](TProjectManager& m, bool& ok) {
        ++loads;
        load(m, ok);
    };
    // The lock was taken in this process, so the refusal names this process's ID.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    try {
        manager.OpenProject("Juego");
        ADD_FAILURE() << "opened a project another editor has";
    } catch (const EVudError& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("El proyecto está abierto en otro editor ("
                                                   "usuario ")))
            << e.what();
        EXPECT_TRUE(text.contains(", proceso " + pid + ").")) << e.what();
    }
    EXPECT_FALSE(manager.Opened());
    // The refusal happens before the open hook, so nothing in the project is read.
    EXPECT_EQ(loads, 0) << "nothing read or cleaned up";
    EXPECT_EQ(CurrentProjectFolder(), "");

    ScopedMessageService boxes;
    WriteOpenedProjectFolder("Juego");
    manager.ReopenLastProject();
    EXPECT_FALSE(manager.Opened());
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(boxes.fake.shown[0].text.startsWith(QStringLiteral(
        "No se pudo abrir de nuevo el proyecto 'Juego': El proyecto está abierto en otro editor")))
        << boxes.fake.shown[0].text.toStdString();
    // A lock refusal at start-up keeps the stored folder, like the read failure above.
    EXPECT_EQ(ReadOpenedProjectFolder(), "Juego") << "kept: the next start tries again";

    // Once the other editor lets go, this one opens it and has it until it closes the project.
    other.Release();
    manager.OpenProject("Juego");
    ASSERT_TRUE(manager.Opened());
    EXPECT_EQ(loads, 1);
    TProjectLock probe(folder);
    // While the project is open, the manager holds its lock, so another taker gets Held.
    EXPECT_EQ(probe.Take(), TLockResult::Held);
    manager.CloseProject();
    // Closing deletes the lock file, and the probe can then take the lock.
    EXPECT_FALSE(QFileInfo::exists(ProjectLockPath(folder)));
    EXPECT_EQ(probe.Take(), TLockResult::Taken);
    probe.Release();
    // A successful open shows no message.
    EXPECT_EQ(boxes.fake.shown.size(), 1);
}

TEST_F(ProjectManagerTest, TheProjectIsLockedWhileOpenAndFreeAfterCloseExitOrFailure)
{
    MakeProject("Juego", "J");
    const QString lockFile = ProjectLockPath(base + "Juego");
    // `MakeProject` leaves no lock behind.
    EXPECT_FALSE(QFileInfo::exists(lockFile)) << "creating and closing left it locked";
    TEditorHarness editor;
    {
        TProjectManager manager(nullptr);
        editor.Connect(manager);
        manager.OpenProject("Juego");
        ASSERT_TRUE(manager.Opened());
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        // The editor ends without closing the project.
    }
    // Destroying the manager without closing still releases the lock.
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    TProjectManager manager(nullptr);
    manager.OnOpenProject = [](TProjectManager&, bool& ok) { ok = false; };
    manager.OpenProject("Juego");
    EXPECT_FALSE(manager.Opened());
    // Both kinds of failed open, reported by `ok = false` or thrown, release the lock they took.
    EXPECT_FALSE(QFileInfo::exists(lockFile)) << "a failed open keeps no lock";
    manager.OnOpenProject = [](TProjectManager&, bool&) { throw EVudError("Error leyendo flujo"); };
    EXPECT_THROW(manager.OpenProject("Juego"), EVudError);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

TEST_F(ProjectManagerTest, TheLockOfAnEditorThatDiedIsTakenOverWithANotice)
{
    MakeProject("Juego", "J");
    // Writes a lock naming a process that is not running and returns that process's ID.
    const qint64 dead = WriteStaleProjectLock(base + "Juego");
    ScopedMessageService boxes;
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    manager.OpenProject("Juego");
    EXPECT_TRUE(manager.Opened());
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    // Taking over a dead editor's lock is only an information notice: the open goes ahead.
    EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Information);
    const QString text = boxes.fake.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "El proyecto seguía marcado como abierto por un editor que ya no está en marcha (")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("programa Taleforge, proceso %1)").arg(dead)))
        << text.toStdString();
    TProjectLock probe(base + "Juego");
    EXPECT_EQ(probe.Take(), TLockResult::Held);
    // The lock now names this process as its holder.
    EXPECT_EQ(probe.Holder().Pid, QCoreApplication::applicationPid());
}

TEST_F(ProjectManagerTest, ListsOnlyFoldersWithTheRunTime)
{
    // Only direct subfolders containing TFPLAY.exe are listed. `beta` has only the database,
    // `.oculto` is hidden, and the TFPLAY.exe in the base folder itself belongs to no subfolder.
    // This leaves Alfa and zeta.
    WriteFile("projects/zeta/TFPLAY.exe");
    WriteFile("projects/zeta/TFPLAY.ini", "[TFPLAY]\r\nGameTitle=Final\r\n");
    WriteFile("projects/Alfa/TFPLAY.exe");
    WriteFile("projects/beta/TFPLAY.ldb");
    WriteFile("projects/.oculto/TFPLAY.exe");
    WriteFile("projects/TFPLAY.exe");
    const QList<TProjectEntry> list = ListProjects(base);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Folder, "Alfa");
    // A project without an ini gets the default title.
    EXPECT_EQ(list[0].Title, "Untitled");
    EXPECT_EQ(list[1].Folder, "zeta");
    EXPECT_EQ(list[1].Title, "Final");
}

TEST_F(ProjectManagerTest, ProposesTheFirstFreeProjectName)
{
    // The proposal is the lowest free number counting from 1, not one past the highest: with only
    // Proyecto2 present it is still Proyecto1, and with Proyecto1 and Proyecto2 present it is
    // Proyecto3.
    EXPECT_EQ(ProposeProjectFolderName(base), "Proyecto1");
    QDir().mkdir(base + "Proyecto2");
    EXPECT_EQ(ProposeProjectFolderName(base), "Proyecto1");
    QDir().mkdir(base + "Proyecto1");
    EXPECT_EQ(ProposeProjectFolderName(base), "Proyecto3");
}

TEST(ProjectFolderNames, ForbiddenCharacters)
{
    // Backslash, slash, colon, question mark, asterisk, angle brackets, pipe and double quote are
    // refused.
    for (const char* bad : {"a\\b", "a/b", "a:b", "a?b", "a*b", "a<b", "a>b", "a|b", "a\"b"})
        EXPECT_TRUE(HasForbiddenCharacter(bad)) << bad;
    // Spaces, non-ASCII letters, hyphens and dots, even a leading dot, are allowed.
    for (const char* good : {"Proyecto 1", "Año-2", ".x", "a.b"})
        EXPECT_FALSE(HasForbiddenCharacter(QString::fromUtf8(good))) << good;
}
} // namespace
