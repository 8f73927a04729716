/*
 * Builds what the shell tests need on disk: template files in a program folder, and projects
 * created and closed through TProjectManager. TEditorHarness owns the editor's database, map tree
 * and map, and wires the manager's create, open and close callbacks the way the main window does.
 * PrepareProjectBase must run before MakeProject, since MakeProject creates the project inside the
 * stored base folder. WriteStaleProjectLock fakes a crashed editor's lock file.
 */
#include "ShellFixture.h"

#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ProjectLock.h"
#include "ScratchFolder.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <stdexcept>

void WriteTemplates(const QString& programFolder)
{
    QDir().mkpath(programFolder);
    QFile exe(programFolder + "/TFPLAY.exe.dat");
    if (!exe.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the run time template");
    // A shell script that exits 0; the permissions set below leave it without any exec bit.
    exe.write("#!/bin/sh\nexit 0\n");
    exe.close();
    QFile::setPermissions(exe.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    TVudDataBase db;
    db.Reset();
    // A freshly reset database, saved under its storage form of the path.
    db.SaveToFile(ToStoragePath(programFolder + "/TFPLAY.ldb.dat"));
}

// The harness owns these three objects and deletes them in its destructor.
TEditorHarness::TEditorHarness()
    : DataBase(new TVudDataBase), MapTree(new TVudMapTree), Map(new TVudMap)
{
}

TEditorHarness::~TEditorHarness()
{
    delete DataBase;
    delete MapTree;
    delete Map;
}

void TEditorHarness::Connect(TProjectManager& manager)
{
    // A folder that cannot be filled fails the creation; otherwise the first map tree and map are
    // written with the title.
    manager.OnCreateProject = [this](TProjectManager&, const QString& title, bool& success) {
        if (!FillNewProjectFolder(CurrentProjectFolder(), title)) {
            success = false;
            return;
        }
        WriteInitialMapTreeAndMap(*MapTree, *Map, title);
    };
    manager.OnOpenProject = [this](TProjectManager&, bool& success) {
        LoadProjectData(*DataBase, *MapTree);
        success = true;
    };
    // Closes counts the close callbacks, so tests can check how many times the manager closed a
    // project.
    manager.OnCloseProject = [this](TProjectManager&) {
        MapTree->ClearTree();
        ++Closes;
    };
}

void MakeProject(const QString& name, const QString& title)
{
    // The project folder has to exist before the manager creates the project in it.
    QDir().mkpath(ReadProjectBasePath() + name);
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    manager.CreateProject(name, title);
    manager.CloseProject();
}

bool PrepareProjectBase(const QString& base, const QString& programFolder)
{
    QDir().mkpath(base);
    WriteProjectBasePath(base);
    WriteTemplates(programFolder);
    // Runs last, after the templates are written.
    return ResetScratchFolder();
}

qint64 WriteStaleProjectLock(const QString& projectFolder)
{
    QProcess ended;
    // A short shell that exits at once supplies a process number that is sure to be unused after
    // it ends.
    ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    ended.waitForStarted();
    const qint64 pid = ended.processId();
    ended.waitForFinished(); // reaped: the number names no process now
    QFile lock(ProjectLockPath(projectFolder));
    if (!lock.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the lock file");
    // Lines: process number, program name, this machine's host name.
    lock.write(QByteArray::number(pid) + "\nTaleforge\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    return pid;
}
