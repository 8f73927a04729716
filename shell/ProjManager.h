// The project manager: which project is open, and creating, opening and closing project folders.
// What a project's data means is loaded and unloaded by the main window through the callbacks;
// the manager itself only touches folders and files.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TProjectLock;
class TVudDataBase;
class TVudMap;
class TVudMapTree;
class TProjectManager;

using TCreateProjectEvent =
    std::function<void(TProjectManager& sender, const QString& title, bool& success)>;
using TOpenProjectEvent = std::function<void(TProjectManager& sender, bool& success)>;
using TCloseProjectEvent = std::function<void(TProjectManager& sender)>;

class TProjectManager {
public:
    // Writes "ApplicationPath".
    explicit TProjectManager(QWidget* owner);
    // Releases the project's lock (the project itself is not closed: nothing is written).
    ~TProjectManager();

    // Fills the (already created) folder through OnCreateProject and opens it; on any failure
    // the folder is deleted and EVudError("No se pudo crear el proyecto.") is raised.
    void CreateProject(const QString& folderName, const QString& title);
    // Set by the new project dialog for OnCreateProject: start from the sample game.
    bool StartFromSample = false;
    // Errors of OnOpenProject are passed on after the clean-up. A project another editor has
    // open is refused with EVudError naming it: two editors would save over each other.
    void OpenProject(const QString& folderName);
    void CloseProject();
    // Opens the project that was open when the editor last ended; failures are silent.
    void ReopenLastProject();

    // Run the dialogs and, on OK, create or open the project.
    void ShowNewProjectDialog();
    void ShowOpenProjectDialog();

    bool Opened() const { return opened; }
    const QString& ProjectFolderName() const { return folderName; }
    QWidget* Owner() const { return owner; }

    TCreateProjectEvent OnCreateProject;
    TOpenProjectEvent OnOpenProject;
    TCloseProjectEvent OnCloseProject;

    // The user was just asked about the unsaved work of an editor that ended without closing
    // `projectFolder`: taking over its lock needs no second message.
    void SetCrashKnown(const QString& projectFolder) { crashKnown = projectFolder; }

private:
    // Takes the lock of `folder` (kept when it is already ours); throws EVudError when another
    // process has it.
    void lockProject(const QString& folder);

    QWidget* owner;
    bool opened = false;
    QString folderName;
    std::unique_ptr<TProjectLock> lock;
    QString crashKnown;
};

// The main window's share of creating a project, in steps: the material folders, the two
// templates from the program folder (TFPLAY.exe made executable) and TFPLAY.ini. False at the
// first step that fails.
bool FillNewProjectFolder(const QString& projectFolder, const QString& title);
// In the current project folder: the map tree (root named after the title, map "MAP0001") and
// map 1 of 100 x 100 cells, written through its work copy in the scratch folder. `tree` and
// `map` are the editor's objects; they hold the new project (and its folders) afterwards.
void WriteInitialMapTreeAndMap(TVudMapTree& tree, TVudMap& map, const QString& title);
// Reads the current project's database and map tree (which keeps the project's folders);
// loading errors pass on (EVudError).
void LoadProjectData(TVudDataBase& database, TVudMapTree& tree);
