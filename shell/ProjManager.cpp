#include "ProjManager.h"

#include "DataBase.h"
#include "FileCopier.h"
#include "FolderTree.h"
#include "Hourglass.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "Materials.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjNew.h"
#include "ProjOpen.h"
#include "ProjectLock.h"
#include "ProjectNames.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "TextCodec.h"
#include "VudError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kCreateFailed = "No se pudo crear el proyecto.";

bool copyTemplate(const QString& templateName, const QString& target)
{
    return CopyFileKeepingMode(ProgramFolder() + templateName, target);
}

// The program folder's lib/ (what the run time needs beyond a plain desktop: libraries, font,
// soundfont, licences) goes with every project, so test play and game disks find it beside
// TFPLAY.exe. Nothing to copy is no failure: the run time then uses the system's libraries.
bool copyTemplateFolder(const QString& name, const QString& target)
{
    const QString from = ProgramFolder() + name;
    if (!QFileInfo(from).isDir())
        return true;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = target + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !CopyFileKeepingMode(file, to))
            return false;
    }
    return true;
}

// The run time must start from the project whatever mode its template had.
bool makeExecutable(const QString& file)
{
    auto p = QFile::permissions(file);
    p |= QFile::ExeOwner | QFile::ExeUser;
    if (p & QFile::ReadGroup)
        p |= QFile::ExeGroup;
    if (p & QFile::ReadOther)
        p |= QFile::ExeOther;
    return QFile::setPermissions(file, p);
}
} // namespace

TProjectManager::TProjectManager(QWidget* owner) : owner(owner)
{
    WriteApplicationPath();
}

TProjectManager::~TProjectManager() = default;

void TProjectManager::lockProject(const QString& folder)
{
    if (lock && lock->IsTaken() && lock->Folder() == folder)
        return;
    auto next = std::make_unique<TProjectLock>(folder);
    switch (next->Take()) {
    case TLockResult::Taken:
    case TLockResult::ReadOnly: // nothing can be saved there, so there is nothing to protect
        break;
    case TLockResult::TakenOver:
        if (QDir::cleanPath(folder) != QDir::cleanPath(crashKnown))
            Messages().Information(StaleLockTakenMessage(next->Holder()));
        break;
    case TLockResult::Held:
        throw EVudError(ProjectInUseMessage(next->Holder()).toStdString());
    case TLockResult::Failed:
        throw EVudError(ProjectLockFailedMessage(folder).toStdString());
    }
    lock = std::move(next);
}

void TProjectManager::CreateProject(const QString& name, const QString& title)
{
    if (opened)
        return;
    // A name that is no single folder would make the clean-up below delete the wrong tree.
    if (!IsProjectFolderName(name))
        throw EVudError(kCreateFailed);
    const QString base = ReadProjectBasePath();
    // Before anything is written: a folder another editor has is not ours to fill or delete.
    lockProject(base + name);
    folderName = name;
    SetCurrentProjectFolder(base + name);
    bool success = true;
    try {
        if (OnCreateProject)
            OnCreateProject(*this, title, success);
        if (success) {
            OpenProject(name);
            success = opened; // a project that did not open was not created
        }
    } catch (...) {
        success = false;
    }
    if (success)
        return;
    lock.reset(); // its file goes with the folder
    DeleteFolderTree(base + name);
    folderName.clear();
    SetCurrentProjectFolder(QString());
    throw EVudError(kCreateFailed);
}

void TProjectManager::OpenProject(const QString& name)
{
    if (opened || !IsProjectFolderName(name))
        return;
    const QString base = ReadProjectBasePath();
    // A folder that cannot be entered is no project to open.
    if (const QFileInfo folder(base + name); !folder.isDir() || !folder.isExecutable())
        return;
    // First the lock: what is cleaned up or read below may be another editor's save under way.
    lockProject(base + name);
    SetCurrentProjectFolder(base + name);
    folderName = name;
    RemoveProjectSaveLeftovers(base + name);
    bool success = false;
    try {
        if (OnOpenProject)
            OnOpenProject(*this, success);
    } catch (...) {
        SetCurrentProjectFolder(QString());
        folderName.clear();
        lock.reset();
        throw;
    }
    if (success) {
        opened = true;
        WriteOpenedProjectFolder(name);
    } else {
        // Closed means no current project folder either, or material look-ups would use it.
        SetCurrentProjectFolder(QString());
        folderName.clear();
        lock.reset();
    }
}

void TProjectManager::CloseProject()
{
    if (!opened)
        return;
    if (OnCloseProject)
        OnCloseProject(*this);
    SetCurrentProjectFolder(QString());
    WriteOpenedProjectFolder(QString());
    opened = false;
    folderName.clear();
    lock.reset();
}

void TProjectManager::ReopenLastProject()
{
    const QString name = ReadOpenedProjectFolder();
    if (name.isEmpty())
        return;
    QString reason;
    try {
        OpenProject(name);
        if (opened)
            return;
        if (QDir(ReadProjectBasePath() + name).exists()) {
            reason = QStringLiteral("no se puede leer la carpeta del proyecto.");
        } else {
            // Gone for good: not asked again at every start.
            reason = QStringLiteral("la carpeta del proyecto ya no existe.");
            WriteOpenedProjectFolder(QString());
        }
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("error desconocido.");
    }
    // The editor starts without it, and the user learns why instead of finding nothing open.
    Messages().Error(
        QStringLiteral("No se pudo abrir de nuevo el proyecto '%1': %2").arg(name, reason));
}

void TProjectManager::ShowNewProjectDialog()
{
    TFormProjectNew dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    StartFromSample = dialog.FromSample();
    try {
        CreateProject(dialog.FolderName(), dialog.GameTitle());
    } catch (...) {
        StartFromSample = false;
        throw;
    }
    StartFromSample = false;
}

void TProjectManager::ShowOpenProjectDialog()
{
    TFormProjectOpen dialog(owner);
    if (dialog.exec() == QDialog::Accepted)
        OpenProject(dialog.FolderName());
}

bool FillNewProjectFolder(const QString& projectFolder, const QString& title)
{
    const QString folder = WithTrailingSeparator(projectFolder);
    for (const QString& m : MaterialFolders()) {
        if (!QDir().mkdir(folder + m))
            return false;
    }
    if (!copyTemplate(QStringLiteral("TFPLAY.exe.dat"), folder + QStringLiteral("TFPLAY.exe")) ||
        !makeExecutable(folder + QStringLiteral("TFPLAY.exe")) ||
        !copyTemplate(QStringLiteral("TFPLAY.ldb.dat"), folder + QStringLiteral("TFPLAY.ldb")) ||
        !copyTemplateFolder(QStringLiteral("lib"), folder + QStringLiteral("lib/")))
        return false;
    return WriteGameTitle(folder, title);
}

void WriteInitialMapTreeAndMap(TVudMapTree& tree, TVudMap& map, const QString& title)
{
    tree.ClearTree();
    tree.Folders = CurrentProjectFolders();
    TVudMapTreeItem* root = tree.AddMap(0, 0);
    root->NodeType = ntRoot;
    root->Name = ToCp1252(title);
    TVudMapTreeItem* first = tree.AddMap(0, 1);
    first->NodeType = ntMap;
    first->Name = "MAP0001";
    first->MusicType = first->BattleBackType = 1;
    first->Teleport = first->Escape = first->Save = 1;
    first->EncounterSteps = 25;
    first->Modified = true;

    map.Clear();
    map.SetWidth(100);
    map.SetHeight(100);
    map.SaveWork(tree.Folders, 1);
    tree.ActiveMapID = 1;
    // Moves the work copy of map 1 into the project and writes TFPLAY.lmt.
    tree.SaveToFile();
}

void LoadProjectData(TVudDataBase& database, TVudMapTree& tree)
{
    database.LoadFromProject(ToStoragePath(CurrentProjectFolder()));
    tree.Folders = CurrentProjectFolders();
    tree.LoadFromFile();
}
