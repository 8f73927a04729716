// The editor's main window: it owns the open project's objects (database, map tree, the one map
// being edited), embeds the map editor, the tile palette and the map tree view, and carries the
// menus, the two tool bars and the status bar. It answers the project manager's callbacks and
// decides when maps are saved or discarded.
#pragma once
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

#include "ScriptPlace.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class TFormChipSelector;
class TFormMapEditor;
class TFormMapTree;
class TMapDocument;
class TProject;
class TProjectManager;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

class TFormVudMain : public QMainWindow {
    Q_OBJECT
public:
    // Creates everything and reopens the last project; `reopenLast` false leaves it closed.
    explicit TFormVudMain(QWidget* parent = nullptr, bool reopenLast = true);
    ~TFormVudMain() override;

    // The save question; true = the project may close (or none is open).
    bool QueryCloseProject();

    // The project manager's callbacks.
    void OnCreateProject(TProjectManager& sender, const QString& title, bool& success);
    void OnOpenProject(TProjectManager& sender, bool& success);
    void OnCloseProject(TProjectManager& sender);

    // Refreshes every command's enabled state; the map document's notifications call it, so
    // nothing has to ask on a timer.
    void UpdateActions();

    // Maps edited and not yet saved into the project folder.
    bool MapsChanged() const;
    // Moves the edited map into its work copy, then every work copy into the project.
    void SaveAllMaps();

    TProjectManager& ProjectManager() { return *FProjectManager; }
    TVudDataBase& DataBase() { return *FDataBase; }
    TVudMapTree& MapTree() { return *FMapTree; }
    TVudMap& Map() { return *FMap; }
    TMapDocument& MapDocument() { return *FMapDoc; }
    TProject& Project() { return *FProject; }
    TFormMapEditor* MapEditor() const { return FMapEditor; }
    TFormChipSelector* Palette() const { return FPalette; }
    TFormMapTree* MapTreeView() const { return FTreeView; }
    QString StatusText(int panel) const;

    // Commands, named after what they do.
    QAction* Action_ProjectNew;
    QAction* Action_ProjectOpen;
    QAction* Action_ProjectClose;
    QAction* Action_ProjectPack;
    QAction* Action_Exit;
    QAction* Action_MapSave;
    QAction* Action_MapRevert;
    QAction* Action_MapModeLayer1;
    QAction* Action_MapModeLayer2;
    QAction* Action_MapModeEvent;
    QAction* Action_MapScale1;
    QAction* Action_MapScale2;
    QAction* Action_MapScale3;
    QAction* Action_MapScale4;
    QAction* Action_ToolDataBase;
    QAction* Action_ToolMaterial;
    QAction* Action_ToolSelectMusic;
    QAction* Action_GameTestPlay;
    QAction* Action_GameFullScreen;
    QAction* Action_GameShowTitle;
    QAction* Action_HelpContents;
    QAction* Action_HelpAbout;
    QAction* Action_MapToolUndo;
    QAction* Action_MapToolRedo;
    // The "Edición" menu's entries: they name the step they undo or redo.
    QAction* Action_EditUndo;
    QAction* Action_EditRedo;
    QAction* Action_MapToolSelect;
    QAction* Action_MapToolZoom;
    QAction* Action_MapToolPen;
    QAction* Action_MapToolRect;
    QAction* Action_MapToolEllipse;
    QAction* Action_MapToolSeedFill;

    // Command handlers (the tests run them directly).
    void ProjectNew();
    void ProjectOpen();
    void ProjectClose();
    void MapSave();
    void MapRevert();
    void MapMode(int tag);
    void MapScale(int tag);
    void MapTool(int tag);
    void ToolDataBase();
    // The database window on tab `tab` (TDataBaseTab) with record `id` selected.
    // On a common event or troop, `line` (from 1) of its script (of troop page `page`) too.
    void ToolDataBaseAt(int tab, int id, int page = 0, int line = 0);
    void ToolMaterial();
    void ToolSelectMusic();
    // Asked by the material manager before a used material's last file goes (installed with the
    // event dialogs, which know where things are used); true to delete.
    std::function<bool(QWidget* owner, const QString& folder, const QString& name)>
        ConfirmMaterialDelete;
    // Shows a script line: the event editor on that page and line, or the database window on
    // the common event or troop (installed with the event dialogs). The debugger calls it.
    std::function<void(const TScriptPlace&)> OpenScriptPlace;
    void HelpContents();
    void HelpAbout();

    // The embedded views' callbacks.
    void MapSelected();
    void CursorMoved();
    void BrushPicked();
    void LayerToggled();
    void ScaleChanged();
    void PaletteBrushChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars(QWidget* leftPanel);
    void createStatusBar();
    QWidget* createLeftPanel();
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        const QString& icon, std::function<void()> run);
    void loadMapTree();
    void refreshPalette();
    void clearPaletteSelection();
    void writeEditSettings();
    void showError(const std::exception& e);
    // One message for what lenient loads could not read, one for the originals a save kept.
    void tellLoadProblems();
    void tellKeptOriginals();
    void updateDamageNote();
    // Start-up: offers back the unsaved maps of an editor that did not end; true when it
    // opened their project.
    bool recoverUnsavedWork();
    // Keeps the shown map's edits in its work copy while the user works, so a crash loses
    // at most the last moments.
    void keepWorkCopy();
    void observeMapDocument();
    void mapStateRestored();
    // Undoes or redoes the project's newest step (the map editor's, the tree's, ...).
    void undoStep(bool undo);
    void updateUndoActions(bool open);
    QString currentMapName() const;

    // The open project: database, map tree, the map being edited and its work copies.
    std::unique_ptr<TProject> FProject;
    TVudDataBase* FDataBase = nullptr;
    TVudMapTree* FMapTree = nullptr;
    // The map being edited, its undo history and its change notifications (the project's).
    TMapDocument* FMapDoc = nullptr;
    TVudMap* FMap = nullptr;
    std::unique_ptr<TProjectManager> FProjectManager;
    TFormMapEditor* FMapEditor = nullptr;
    // The palette and the map tree view, or plain panes where they are not built in.
    QWidget* FChipSelector = nullptr;
    QWidget* FMapTreeView = nullptr;
    TFormChipSelector* FPalette = nullptr;
    TFormMapTree* FTreeView = nullptr;
    QSplitter* FLeftSplitter = nullptr;
    QSplitter* FMainSplitter = nullptr;
    QToolBar* FToolBar1 = nullptr;
    QToolBar* FToolBar2 = nullptr;
    QLabel* FPanels[3] = {};
    QLabel* FDamageNote = nullptr;
    QActionGroup* FModeGroup = nullptr;
    QActionGroup* FScaleGroup = nullptr;
    QActionGroup* FToolGroup = nullptr;
    QTimer* FWorkCopyTimer = nullptr;
    QString FMapName;
    bool FAudioOpen = false;
    bool FOpening = false; // the project's files are being read: their problems are told at the end
    QSet<QString> FToldDamaged;
};

// The cell size of a zoom command's tag (1..4 → 32, 16, 8, 4) and back (unknown sizes → 1).
int CellSizeOfScaleTag(int tag);
int ScaleTagOfCellSize(int cellSize);
// "MapEditZoom" (0..3) from a cell size, and the zoom tag that a stored value opens with.
int StoredZoomOfCellSize(int cellSize);
int ScaleTagOfStoredZoom(int stored);
// "MapEditMode" (0 lower, 1 upper, 2 events) from an edit mode, and the mode tag it opens with.
int StoredModeOfEditMode(int mode);
int ModeTagOfStoredMode(int stored);
