/*
 * The editor's main window: actions, menus, tool bars, a fixed-width left panel (palette and map
 * tree) beside the map editor, and a status bar of three panels plus a damage note. It owns the
 * project and borrows pointers to its database, map tree, map document and map, which the map
 * editor and views also use, so the destructor removes them first. Project manager callbacks load
 * and reset that state, document and project signals refresh the views, and UpdateActions
 * recomputes every enabled state after each command. Modes, scales and tools are 1-based tags: an
 * action's data, its place in its group, and the input of MapMode, MapScale and MapTool.
 */
#include "MainUnit.h"
#include "SampleGame.h"

#include <QPointer>

#include "AboutBox.h"
#include "AudioCoordinator.h"
#include "ChoiceButtons.h"
#include "DamageReport.h"
#include "DataBase.h"
#include "DataBaseForm.h"
#include "DataBaseStep.h"
#include "EDCommonEvent.h"
#include "EDMonGroup.h"
#include "EDMonGroupBattleTest.h"
#include "HelpService.h"
#include "Hourglass.h"
#include "MapDocument.h"
#include "MapEditor.h"
#include "MaterialBase.h"
#include "Materials.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ProjPack.h"
#include "Project.h"
#include "ScratchFolder.h"
#include "ScriptBreakpoints.h"
#include "ScriptListBox.h"
#include "SelMusic.h"
#include "Settings.h"
#include "TestPlay.h"
#include "TextCodec.h"
#include "VudError.h"
#include "WorkRecovery.h"
#ifdef TF_HAVE_EVENTS
#include "EventDialogHooks.h"
#endif
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LoadProblems.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#if __has_include("ChipSelector.h")
#include "ChipSelector.h"
#define TF_HAVE_PALETTE 1
#endif
#include "MapTreeView.h"

namespace {
// Both the window's object name and the key of its saved placement.
const char* const kPlacementName = "FormVudMain";
const char* const kSaveQuestion =
    "Se guardarán todos los cambios efectuados en los mapas. ¿Continuar?";
const char* const kRevertQuestion =
    "Se descartarán todos los cambios efectuados en los mapas. ¿Continuar?";
// The palette's width, and the least the left panel may have.
constexpr int kPaneWidth = 214;

// A pane that will hold an embedded view once it exists.
[[maybe_unused]] QWidget* placeholderPane(const char* name, QWidget* parent)
{
    // Takes the palette's place when no chip selector can be built.
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Base);
    return w;
}

// The mode shown in status panel 1; no edit mode gives an empty panel.
QString modeText(int mode)
{
    switch (mode) {
    case emLower:
        return QStringLiteral("Modo edición inferior");
    case emUpper:
        return QStringLiteral("Modo edición superior");
    case emEvents:
        return QStringLiteral("Edición de Eventos");
    default:
        return QString();
    }
}
} // namespace

// The pictures of the icons and the splash live in this static library.
static void initResources()
{
    Q_INIT_RESOURCE(MainUnit);
}

namespace {
// Tile sets and character sets are looked up like every material: project, then run-time package.
std::filesystem::path resolveMaterial(const std::string& name, const std::string& folder)
{
    // Names are stored in code page 1252. Anything not found, or found but not a regular file,
    // becomes an empty path.
    const QString dir = QString::fromStdString(folder);
    const QString file = ResolveMaterialFile(FromCp1252(name), dir, MaterialExtensions(dir));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    return ToStoragePath(file);
}

// A common event's or troop page's script line in the database window (troop pages count from 1).
void showScriptLine(TFormDataBase& form, int page, int line)
{
    if (line <= 0)
        return;
    TScriptListBox* list = nullptr;
    if (auto* troop = form.findChild<TFormEDMonGroup*>(); troop && troop->isVisible() && page > 0) {
        troop->PageTabs()->setCurrentIndex(page - 1);
        list = troop->ScriptList();
    } else if (auto* common = form.findChild<TFormEDCommonEvent*>();
               common && common->isVisible()) {
        list = common->ScriptList();
    }
    if (list) {
        list->setFocus();
        list->SetCursorRow(line - 1);
    }
}

// "Prueba" (F9): the open project in the game, with the two flags of the "Proyecto" menu; from
// the map editor's "Probar desde aquí", with the party on that cell.
void testPlay(TFormVudMain& w, int startMapID = 0, int startX = 0, int startY = 0)
{
    // Both the host and the debug settings are locals, and StartTestPlay gets them by address. The
    // start map 0 means the project's own start.
    TTestPlayHost host;
    host.StartMapID = startMapID;
    host.StartX = startX;
    host.StartY = startY;
    host.Owner = &w;
    host.ProjectFolder = CurrentProjectFolder();
    host.ShowTitle = w.Action_GameShowTitle->isChecked();
    host.FullScreen = w.Action_GameFullScreen->isChecked();
    host.HasPartyStart = [&w] { return w.MapTree().HasPartyStart(); };
    host.MapsChanged = [&w] { return w.MapsChanged(); };
    host.SaveAllMaps = [&w] { w.SaveAllMaps(); };
    host.UpdateActions = [&w] { w.UpdateActions(); };
    TTestPlayDebug debug;
    debug.Breakpoints = &w.Project().Breakpoints();
    // The catalog's order is kept, so entry 0 names switch or variable 1.
    const auto names = [](const TCatalog& list) {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << FromCp1252(list.Item(i)->Name);
        return out;
    };
    debug.SwitchNames = names(w.DataBase().Switches());
    debug.VariableNames = names(w.DataBase().Variables());
    // Breakpoints and watches open their script line through OpenScriptPlace, and only when a
    // handler has been installed.
    debug.OpenPlace = [&w](const TScriptPlace& place) {
        if (w.OpenScriptPlace)
            w.OpenScriptPlace(place);
    };
    host.Debug = &debug;
    StartTestPlay(host);
}

// "Crear Instalación...": the disk carries the project folder, so changed maps are saved first.
void projectPack(TFormVudMain& w)
{
    // When the author agrees but the save still leaves changes, the save failed and no
    // installation is built.
    if (w.MapsChanged()) {
        if (!Messages().WarningYesNo(QString::fromUtf8(kSaveQuestion)))
            return;
        w.SaveAllMaps();
        if (w.MapsChanged())
            return;
    }
    w.UpdateActions();
    TFormProjectPack dialog(&w, CurrentProjectFolder());
    dialog.exec();
}
} // namespace

// Tags 1 to 4 are the zoom actions 1/1 to 1/8. Tag 3, for example, gives 8-pixel cells; any
// unknown tag gives the full 32.
int CellSizeOfScaleTag(int tag)
{
    switch (tag) {
    case 2:
        return 16;
    case 3:
        return 8;
    case 4:
        return 4;
    default:
        return 32;
    }
}

// The inverse of CellSizeOfScaleTag; a size it does not know counts as 1/1.
int ScaleTagOfCellSize(int cellSize)
{
    switch (cellSize) {
    case 16:
        return 2;
    case 8:
        return 3;
    case 4:
        return 4;
    default:
        return 1;
    }
}

// The zoom stored in the project settings, 0 to 3: 32 px gives 0 and 4 px gives 3.
int StoredZoomOfCellSize(int cellSize)
{
    return ScaleTagOfCellSize(cellSize) - 1;
}

int ScaleTagOfStoredZoom(int stored)
{
    // Stored 2 gives tag 3 (8 px); values outside 1 to 3, including 0, give 1/1.
    return stored >= 1 && stored <= 3 ? stored + 1 : 1;
}

int StoredModeOfEditMode(int mode)
{
    // Stored as 0 lower, 1 upper, 2 events; no mode is stored as lower.
    return mode == emUpper ? 1 : mode == emEvents ? 2 : 0;
}

int ModeTagOfStoredMode(int stored)
{
    // The inverse: stored 2 gives tag 3 (events), and anything else other than 1 gives the lower
    // layer.
    return stored == 1 ? 2 : stored == 2 ? 3 : 1;
}

namespace {
// The battle test runs the game as test play does, in the same wait box.
void installBattleTest(QAction* fullScreen)
{
    // The troop editor's battle test reaches the game runner, the preview sound and the full
    // screen flag through these hooks.
    TBattleTestHooks& hooks = BattleTestHooks();
    hooks.RunGame = [](QWidget* owner, const QString& folder, const QStringList& arguments,
                       const QString& caption) {
        return RunGameAndWait(owner, folder, arguments, caption);
    };
    hooks.ReleaseSound = [] { SystemPreviewSound().Release(); };
    hooks.RecreateSound = [] { SystemPreviewSound().Recreate(); };
    // Guarded by QPointer: once the action is gone, the flag stored in the settings is read
    // instead.
    hooks.FullScreen = [action = QPointer<QAction>(fullScreen)] {
        return action ? action->isChecked() : ReadFullScreenFlag();
    };
}
} // namespace

TFormVudMain::TFormVudMain(QWidget* parent, bool reopenLast) : QMainWindow(parent)
{
    // Resources and the material resolver come first, because the views built below load icons and
    // tile sets.
    initResources();
    InstallChoiceButtonAccessibility();
    SetMaterialResolver(resolveMaterial);
    setObjectName(QLatin1String(kPlacementName));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    // Missing IDs, unreadable maps and images are tolerated for the whole run.
    SetLenientMode(true);
    FAudioOpen = OpenAudio();
    FProject = std::make_unique<TProject>();
    // These pointers stay valid while FProject lives; the destructor nulls them before resetting
    // it.
    FDataBase = &FProject->DataBase();
    FMapTree = &FProject->MapTree();
    FMapDoc = &FProject->MapDocument();
    FMap = &FProject->Map();
    ResetScratchFolder();

    createActions();
    // Needs the actions from createActions, and must exist before the event hooks and the left
    // panel, which use its graphics.
    FMapEditor = new TFormMapEditor(this);
    FMapEditor->setObjectName(QStringLiteral("MapEditor"));
    FMapEditor->SetMapTree(FMapTree);
    FMapEditor->SetMap(FMap);
    // The view and the palette take the map's tile set from the project's database.
    FMapEditor->SetDataBase(FDataBase);
    FMapEditor->UseDocument(&FMapDoc->History());
    // No edit mode until a project is opened.
    FMapEditor->SetEditMode(emNone);
    FMapEditor->OnCursorMoved = [this](TFormMapEditor*) { CursorMoved(); };
    FMapEditor->OnBrushPicked = [this](TFormMapEditor*) { BrushPicked(); };
    FMapEditor->OnLayerToggled = [this](TFormMapEditor*) { LayerToggled(); };
    // "Probar desde aquí" starts a test play with the party on the chosen cell of that map.
    FMapEditor->OnPlayFromHere = [this](TFormMapEditor*, int mapID, int x, int y) {
        testPlay(*this, mapID, x, y);
    };
    FMapEditor->OnScaleChanged = [this](TFormMapViewer*) { ScaleChanged(); };
#ifdef TF_HAVE_EVENTS
    InstallEventEditing(*this);
#endif

    QWidget* left = createLeftPanel();
    FMainSplitter = new QSplitter(Qt::Horizontal, this);
    FMainSplitter->setObjectName(QStringLiteral("SplitterMain"));
    FMainSplitter->addWidget(left);
    FMainSplitter->addWidget(FMapEditor);
    FMainSplitter->setChildrenCollapsible(false);
    FMainSplitter->setStretchFactor(1, 1);
    // Present but fixed: the palette decides the left panel's width.
    FMainSplitter->handle(1)->setEnabled(false);
    setCentralWidget(FMainSplitter);
    createMenus();
    // The second tool bar goes into the left panel, so the pane width below can be measured
    // against it.
    createToolBars(left);
    createStatusBar();
    observeMapDocument();
    // The left panel is as wide as the palette, or as its tool bar needs.
    const int paneWidth = std::max(kPaneWidth, FToolBar2->sizeHint().width());
    left->setFixedWidth(paneWidth);
    // The editor's share is far larger than any window, so it takes all the width the fixed left
    // panel leaves.
    FMainSplitter->setSizes({paneWidth, 4000});

    // The two game flags are read before the battle test hooks, which read the full screen action.
    Action_GameFullScreen->setChecked(ReadFullScreenFlag());
    Action_GameShowTitle->setChecked(ReadShowTitleFlag());
    installBattleTest(Action_GameFullScreen);

    setMinimumSize(720, 573);
    resize(800, 600);
    // Applied after the default size, so a saved placement wins and a first run gets 800 by 600.
    restoreGeometry(ReadWindowPlacement(QLatin1String(kPlacementName)));

    // Built after the views, since its callbacks load into them; a project recovered from unsaved
    // work replaces reopening the last one.
    FProjectManager = std::make_unique<TProjectManager>(this);
    FProjectManager->OnCreateProject = [this](TProjectManager& m, const QString& t, bool& ok) {
        OnCreateProject(m, t, ok);
    };
    FProjectManager->OnOpenProject = [this](TProjectManager& m, bool& ok) { OnOpenProject(m, ok); };
    FProjectManager->OnCloseProject = [this](TProjectManager& m) { OnCloseProject(m); };
    if (reopenLast && !recoverUnsavedWork())
        FProjectManager->ReopenLastProject();

    // Keeps the shown map's edits in its work copy: a crash loses at most the last moments.
    FWorkCopyTimer = new QTimer(this);
    FWorkCopyTimer->setObjectName(QStringLiteral("WorkCopyTimer"));
    connect(FWorkCopyTimer, &QTimer::timeout, this, &TFormVudMain::keepWorkCopy);
    // Every 2 seconds.
    FWorkCopyTimer->start(2000);
    UpdateActions();
}

TFormVudMain::~TFormVudMain()
{
    // Stopped first so that no work copy is written while the views and the project are torn down.
    FWorkCopyTimer->stop();
    if (FAudioOpen)
        CloseAudio();
    // The project manager goes before the views and the project that its callbacks reach.
    FProjectManager.reset();
    // The views reference the map and the tree: let them go first.
    delete FMapEditor;
    FMapEditor = nullptr;
    RemoveScratchFolder();
    FMap = nullptr;
    FMapDoc = nullptr;
    FMapTree = nullptr;
    FDataBase = nullptr;
    // The global breakpoint store is cleared only if it still points at this project's
    // breakpoints.
    if (ScriptBreakpointStore() == &FProject->Breakpoints())
        SetScriptBreakpointStore(nullptr);
    // The tree view listens to the project until it goes.
    if (FTreeView)
        FTreeView->SetProject(nullptr);
    FProject.reset();
    SetMaterialResolver({});
    // Settings are written last, while the window and its actions still exist.
    WriteWindowPlacement(QLatin1String(kPlacementName), saveGeometry());
    WriteFullScreenFlag(Action_GameFullScreen->isChecked());
    WriteShowTitleFlag(Action_GameShowTitle->isChecked());
}

QAction* TFormVudMain::makeAction(const char* name, const QString& caption, const QString& hint,
                                  const QString& icon, std::function<void()> run)
{
    // Parented to the window, so each action lives as long as it does.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(hint);
    QString tip = caption;
    // The tool tip is the caption without its accelerator and ellipsis: "&Abrir Proyecto..."
    // becomes "Abrir Proyecto".
    a->setToolTip(tip.remove(QLatin1Char('&')).remove(QStringLiteral("...")).trimmed());
    if (!icon.isEmpty())
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
    // Without a command, as for the two checkable game flags, nothing is connected.
    if (run) {
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                run();
            } catch (const std::bad_alloc&) {
                Messages().Error(QStringLiteral("Sin memoria"));
                QApplication::exit(1);
            } catch (const std::exception& e) {
                showError(e);
            }
        });
    }
    return a;
}

void TFormVudMain::createActions()
{
    // Each group is exclusive, so checking one mode, scale or tool unchecks the others.
    auto group = [this](QActionGroup*& g) {
        g = new QActionGroup(this);
        g->setExclusive(true);
        return g;
    };
    Action_ProjectNew =
        makeAction("Action_ProjectNew", QStringLiteral("&Nuevo Proyecto..."),
                   QStringLiteral("Crear un nuevo proyecto"), "new", [this] { ProjectNew(); });
    Action_ProjectOpen =
        makeAction("Action_ProjectOpen", QStringLiteral("&Abrir Proyecto..."),
                   QStringLiteral("Abrir un proyecto"), "open", [this] { ProjectOpen(); });
    Action_ProjectClose = makeAction("Action_ProjectClose", QStringLiteral("Cerrar Proyecto"),
                                     QStringLiteral("Cerrar el proyecto actual"), "close",
                                     [this] { ProjectClose(); });
    Action_ProjectPack =
        makeAction("Action_ProjectPack", QStringLiteral("Crear Instalación..."),
                   QStringLiteral("Crea la instalación de tu juego para distribuirlo"), "pack",
                   [this] { projectPack(*this); });
    Action_Exit =
        makeAction("Action_Exit", QStringLiteral("Sa&lir"),
                   QStringLiteral("Sale de Taleforge Studio"), QString(), [this] { close(); });
    Action_Exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Action_MapSave = makeAction("Action_MapSave", QStringLiteral("&Guardar MApas..."),
                                QStringLiteral("Guardas los cambios realizados en los mapas"),
                                "save", [this] { MapSave(); });
    Action_MapSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Action_MapRevert = makeAction(
        "Action_MapRevert", QStringLiteral("&Revertir Mapas..."),
        QStringLiteral("Devuelve los mapas al estado de la ultima vez que se guardó el proyecto"),
        "revert", [this] { MapRevert(); });
    Action_MapRevert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    group(FModeGroup);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
        Qt::Key key;
    } modes[] = {
        {"Action_MapModeLayer1", "&Modo Inferior", "Para colocar la parte inferior de los ChipSets",
         "lower", Qt::Key_F5},
        {"Action_MapModeLayer2", "&Modo Edición Superior", "Para la parte superior de los ChipSets",
         "upper", Qt::Key_F6},
        {"Action_MapModeEvent", "&Editor de Eventos", "Modo editor de Eventos", "event",
         Qt::Key_F7},
    };
    QAction** modeActions[] = {&Action_MapModeLayer1, &Action_MapModeLayer2, &Action_MapModeEvent};
    // Each mode action carries its tag (1 to 3) as data and gives it to MapMode; F5 to F7 choose
    // them.
    for (int i = 0; i < 3; ++i) {
        QAction* a = makeAction(modes[i].name, QString::fromUtf8(modes[i].caption),
                                QString::fromUtf8(modes[i].hint), QLatin1String(modes[i].icon),
                                [this, i] { MapMode(i + 1); });
        a->setShortcut(QKeySequence(modes[i].key));
        a->setCheckable(true);
        a->setData(i + 1);
        FModeGroup->addAction(a);
        *modeActions[i] = a;
    }

    group(FScaleGroup);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
    } scales[] = {
        {"Action_MapScale1", "Zoom &1/1", "Zoom Mapa 1/1 (Normal)", "zoom1"},
        {"Action_MapScale2", "Zoom 1/&2", "Zoom Mapa 1/2", "zoom2"},
        {"Action_MapScale3", "Zoom 1/&4", "Zoom Mapa 1/4", "zoom4"},
        {"Action_MapScale4", "Zoom 1/&8", "Zoom Mapa 1/8", "zoom8"},
    };
    QAction** scaleActions[] = {&Action_MapScale1, &Action_MapScale2, &Action_MapScale3,
                                &Action_MapScale4};
    // Tags 1 to 4, no shortcuts.
    for (int i = 0; i < 4; ++i) {
        QAction* a = makeAction(scales[i].name, QString::fromUtf8(scales[i].caption),
                                QString::fromUtf8(scales[i].hint), QLatin1String(scales[i].icon),
                                [this, i] { MapScale(i + 1); });
        a->setCheckable(true);
        a->setData(i + 1);
        FScaleGroup->addAction(a);
        *scaleActions[i] = a;
    }

    Action_ToolDataBase = makeAction(
        "Action_ToolDataBase", QStringLiteral("&Base de Datos..."),
        QStringLiteral("Base de Datos | Crear Personajes, ChipSet, Items, Armas, Magias, etc."),
        "database", [this] { ToolDataBase(); });
    Action_ToolDataBase->setShortcut(QKeySequence(Qt::Key_F8));
    Action_ToolMaterial =
        makeAction("Action_ToolMaterial", QStringLiteral("Gestor de &Archivos..."),
                   QStringLiteral("Organiza el material de tu proyecto, importar, exportar, etc"),
                   "material", [this] { ToolMaterial(); });
    Action_ToolSelectMusic = makeAction(
        "Action_ToolSelectMusic", QStringLiteral("&Selector de Musica ..."),
        QStringLiteral("Prueba la música de tu proyecto"), "music", [this] { ToolSelectMusic(); });
    Action_GameTestPlay = makeAction("Action_GameTestPlay", QStringLiteral("Prueba"),
                                     QStringLiteral("Hace una prueba del proyecto"), "play",
                                     [this] { testPlay(*this); });
    Action_GameTestPlay->setShortcut(QKeySequence(Qt::Key_F9));
    Action_GameFullScreen = makeAction(
        "Action_GameFullScreen", QStringLiteral("&Pantalla Completa"),
        QStringLiteral("Usa la pantalla Completa en el modo de prueba"), "fullscreen", nullptr);
    Action_GameFullScreen->setCheckable(true);
    Action_GameShowTitle =
        makeAction("Action_GameShowTitle", QStringLiteral("Mostrar Titulo"),
                   QStringLiteral("Mostrar Titulo en el modo de Prueba"), "title", nullptr);
    Action_GameShowTitle->setCheckable(true);
    Action_HelpContents =
        makeAction("Action_HelpContents", QStringLiteral("Ayuda"), QStringLiteral("Contenidos"),
                   "help", [this] { HelpContents(); });
    Action_HelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    Action_HelpContents->setShortcutContext(Qt::WindowShortcut);
    Action_HelpAbout = makeAction(
        "Action_HelpAbout", QStringLiteral("Información de la v&ersión..."),
        QStringLiteral("Información de la versión 1.51"), QString(), [this] { HelpAbout(); });

    // The tool bar's undo and redo share undoStep with the Edit menu's items.
    Action_MapToolUndo =
        makeAction("Action_MapToolUndo", QStringLiteral("Desacer"),
                   QStringLiteral("Desacer ultima accion"), "undo", [this] { undoStep(true); });
    Action_MapToolRedo = makeAction("Action_MapToolRedo", QStringLiteral("Rehacer"),
                                    QStringLiteral("Rehacer la ultima accion deshecha"), "redo",
                                    [this] { undoStep(false); });
    // Text fields take these keys for themselves (their own undo) while they have the focus.
    Action_EditUndo = makeAction("Action_EditUndo", QStringLiteral("Deshacer"), QString(),
                                 QString(), [this] { undoStep(true); });
    Action_EditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Action_EditRedo = makeAction("Action_EditRedo", QStringLiteral("Rehacer"), QString(), QString(),
                                 [this] { undoStep(false); });
    Action_EditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Window context: these keys work anywhere in this window but not in other windows.
    for (QAction* a : {Action_EditUndo, Action_EditRedo})
        a->setShortcutContext(Qt::WindowShortcut);

    group(FToolGroup);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
    } tools[] = {
        {"Action_MapToolSelect", "Selecionador", "Seleciona una parte de mapa", "select"},
        {"Action_MapToolZoom", "Tamaño", "Aumenta o disminuye como se muestra el  Mapa",
         "zoomtool"},
        {"Action_MapToolPen", "Lapiz", "Dibuja con un lapiz (Normal)", "pen"},
        {"Action_MapToolRect", "Rectangulo", "Dibujar usando un Rectangulo", "rect"},
        {"Action_MapToolEllipse", "Circunferencia", "Dibuja usando una Circunferencia", "ellipse"},
        {"Action_MapToolSeedFill", "Rellenar", "Rellena un espacio seleccionado", "fill"},
    };
    QAction** toolActions[] = {&Action_MapToolSelect,  &Action_MapToolZoom,
                               &Action_MapToolPen,     &Action_MapToolRect,
                               &Action_MapToolEllipse, &Action_MapToolSeedFill};
    // Tags 1 to 6; MapTool hands the editor a 0-based tool, so the pen (tag 3) is tool 2.
    for (int i = 0; i < 6; ++i) {
        QAction* a = makeAction(tools[i].name, QString::fromUtf8(tools[i].caption),
                                QString::fromUtf8(tools[i].hint), QLatin1String(tools[i].icon),
                                [this, i] { MapTool(i + 1); });
        a->setCheckable(true);
        a->setData(i + 1);
        FToolGroup->addAction(a);
        *toolActions[i] = a;
    }
}

void TFormVudMain::createMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* project = bar->addMenu(QStringLiteral("&Proyecto"));
    project->setObjectName(QStringLiteral("MenuProject"));
    project->addActions({Action_ProjectNew, Action_ProjectOpen, Action_ProjectClose});
    project->addSeparator();
    project->addAction(Action_ProjectPack);
    project->addSeparator();
    project->addAction(Action_Exit);

    QMenu* editMenu = bar->addMenu(QStringLiteral("&Edición"));
    editMenu->setObjectName(QStringLiteral("MenuEdit"));
    editMenu->addActions({Action_EditUndo, Action_EditRedo});

    QMenu* map = bar->addMenu(QStringLiteral("&Mapa"));
    map->setObjectName(QStringLiteral("MenuMap"));
    map->addActions({Action_MapSave, Action_MapRevert});
    map->addSeparator();
    QMenu* edit = map->addMenu(QStringLiteral("&Editar"));
    edit->addActions(FModeGroup->actions());
    QMenu* scale = map->addMenu(QStringLiteral("&Escala"));
    scale->addActions(FScaleGroup->actions());

    QMenu* tools = bar->addMenu(QStringLiteral("&Herramientas"));
    // EventDialogHooks finds this menu by its object name to add its tool items.
    tools->setObjectName(QStringLiteral("MenuTools"));
    tools->addActions({Action_ToolDataBase, Action_ToolMaterial, Action_ToolSelectMusic});

    QMenu* game = bar->addMenu(QStringLiteral("&Proyecto"));
    game->setObjectName(QStringLiteral("MenuGame"));
    game->addAction(Action_GameTestPlay);
    game->addSeparator();
    game->addAction(Action_GameFullScreen);
    // The menu entry has its own caption; the tool bar button keeps the action's.
    auto* showTitle = game->addAction(QStringLiteral("Mostrar Titulo del &Juego"));
    // A separate menu action stands in for the tool bar's: its trigger sets the real action, whose
    // change signal copies the checked and enabled state back.
    showTitle->setObjectName(QStringLiteral("MenuGameShowTitle"));
    showTitle->setCheckable(true);
    showTitle->setStatusTip(Action_GameShowTitle->statusTip());
    auto syncTitle = [this, showTitle] {
        showTitle->setChecked(Action_GameShowTitle->isChecked());
        showTitle->setEnabled(Action_GameShowTitle->isEnabled());
    };
    connect(Action_GameShowTitle, &QAction::changed, showTitle, syncTitle);
    connect(showTitle, &QAction::triggered, Action_GameShowTitle, &QAction::setChecked);

    QMenu* help = bar->addMenu(QStringLiteral("&Ayuda"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addAction(Action_HelpContents);
    help->addSeparator();
    help->addAction(Action_HelpAbout);
}

QWidget* TFormVudMain::createLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLeft"));
    panel->setFixedWidth(kPaneWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FLeftSplitter = new QSplitter(Qt::Vertical, panel);
    FLeftSplitter->setObjectName(QStringLiteral("SplitterLeft"));
    FLeftSplitter->setChildrenCollapsible(false);
#ifdef TF_HAVE_PALETTE
    // The palette draws from the same map and tile graphics as the editor, and its brush changes
    // reach PaletteBrushChanged.
    FPalette = new TFormChipSelector(FLeftSplitter);
    FPalette->setObjectName(QStringLiteral("ChipSelector"));
    FPalette->SetMap(FMap, &FMapEditor->ChipSetGraphic());
    connect(FPalette, &TFormChipSelector::BrushChanged, this, &TFormVudMain::PaletteBrushChanged);
    FChipSelector = FPalette;
#else
    FChipSelector = placeholderPane("ChipSelector", FLeftSplitter);
#endif
    FTreeView = new TFormMapTree(FLeftSplitter);
    FTreeView->setObjectName(QStringLiteral("MapTreeView"));
    // The tree view works on the project and shares the map document's history.
    FTreeView->SetProject(FProject.get());
    FTreeView->SetHistory(&FMapDoc->History());
    connect(FTreeView, &TFormMapTree::MapSelected, this, &TFormVudMain::MapSelected);
    connect(FTreeView, &TFormMapTree::MapsModifiedChanged, this, &TFormVudMain::UpdateActions);
    // The tree asks its owner to repaint; the editor first ends any stroke in progress.
    connect(FTreeView, &TFormMapTree::RepaintOwner, this, [this] { FMapEditor->FinishStroke(); });
    FMapTreeView = FTreeView;
    // Neither pane may shrink below 52 pixels; they start at half the height each.
    FChipSelector->setMinimumHeight(52);
    FMapTreeView->setMinimumHeight(52);
    FLeftSplitter->addWidget(FChipSelector);
    FLeftSplitter->addWidget(FMapTreeView);
    FLeftSplitter->setSizes({300, 300});
    layout->addWidget(FLeftSplitter, 1);
    return panel;
}

void TFormVudMain::createToolBars(QWidget* leftPanel)
{
    FToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setMovable(false);
    FToolBar1->setIconSize(QSize(24, 24));
    const QList<QList<QAction*>> groups = {
        {Action_ProjectNew, Action_ProjectOpen, Action_ProjectClose},
        {Action_ProjectPack},
        {Action_MapSave, Action_MapRevert},
        FModeGroup->actions(),
        FScaleGroup->actions(),
        {Action_ToolDataBase, Action_ToolMaterial, Action_ToolSelectMusic},
        {Action_GameTestPlay},
        {Action_GameFullScreen, Action_GameShowTitle},
        {Action_HelpContents},
    };
    // A separator goes between groups but not before the first one.
    for (int i = 0; i < groups.size(); ++i) {
        if (i)
            FToolBar1->addSeparator();
        FToolBar1->addActions(groups[i]);
    }

    FToolBar2 = new QToolBar(QStringLiteral("ToolBar2"), leftPanel);
    FToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    FToolBar2->setIconSize(QSize(24, 24));
    FToolBar2->setMovable(false);
    FToolBar2->addAction(Action_MapToolUndo);
    FToolBar2->addAction(Action_MapToolRedo);
    FToolBar2->addSeparator();
    FToolBar2->addActions(FToolGroup->actions());
    // Placed at index 0, above the splitter of the left panel.
    static_cast<QVBoxLayout*>(leftPanel->layout())->insertWidget(0, FToolBar2);
    RefreshChoiceButtons(FToolBar1);
    RefreshChoiceButtons(FToolBar2);
}

void TFormVudMain::createStatusBar()
{
    // Panel 0 holds hints, panel 1 the edit mode, panel 2 the map name and cursor cell; only the
    // last one stretches.
    const int widths[3] = {320, 144, 50};
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel(this);
        FPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        FPanels[i]->setMinimumWidth(widths[i]);
        if (i < 2)
            FPanels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }
    FDamageNote = new QLabel(this);
    FDamageNote->setObjectName(QStringLiteral("StatusDamaged"));
    // On a narrow window the note gives way (its tip keeps the whole text), never the cursor's
    // coordinates beside it.
    FDamageNote->setMinimumWidth(
        FDamageNote->fontMetrics().horizontalAdvance(QStringLiteral("Mapa dañado")) + 8);
    statusBar()->addPermanentWidget(FDamageNote);
}

QString TFormVudMain::StatusText(int panel) const
{
    // A panel number outside 0 to 2 gives an empty text.
    return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString();
}

bool TFormVudMain::event(QEvent* event)
{
    // Hints go to panel 0 instead of replacing the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        // While some widget holds the mouse, for example during a drag, hints are dropped. The
        // event is still consumed either way.
        if (!QWidget::mouseGrabber())
            FPanels[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TFormVudMain::changeEvent(QEvent* event)
{
    // When another window takes over, any stroke or palette drag is ended rather than left waiting
    // for a release this window will not get. FMapEditor is checked because activation changes can
    // arrive before it exists.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && FMapEditor) {
        FMapEditor->FinishStroke();
#ifdef TF_HAVE_PALETTE
        FPalette->FinishPaletteDrag();
#endif
    }
    QMainWindow::changeEvent(event);
}

void TFormVudMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The tree's map pictures follow the editor's visible size.
    FTreeView->SetPictureSize(FMapEditor->ClientSize());
}

void TFormVudMain::closeEvent(QCloseEvent* event)
{
    // A failure while asking or saving is shown, and the window stays open.
    bool mayClose = false;
    try {
        mayClose = QueryCloseProject();
    } catch (const std::exception& e) {
        showError(e);
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFormVudMain::showError(const std::exception& e)
{
    Messages().Error(QString::fromUtf8(e.what()));
}

// --- The map document's notifications ---------------------------------------------------------

void TFormVudMain::observeMapDocument()
{
    // Changed cells are redrawn. Actions are recomputed only when the save action's state
    // disagrees with MapsChanged, not on every painted cell.
    FMapDoc->CellsChanged.Connect([this](int x, int y, int w, int h) {
        FMapEditor->MapCellsChanged(x, y, w, h);
        // The first change of a saved map enables saving.
        if (Action_MapSave->isEnabled() != MapsChanged())
            UpdateActions();
    });
    FMapDoc->HistoryChanged.Connect([this] { UpdateActions(); });
    FMapDoc->StateRestored.Connect([this] { mapStateRestored(); });
    FProject->MapsChangedChanged.Connect([this](bool) { UpdateActions(); });
    FProject->History().Changed.Connect([this] { UpdateActions(); });
    // An undone database step: the view and the palette draw from the records put back.
    FProject->DataBaseChanged.Connect([this] {
        // KeepPosition makes the reload keep the view's scroll position; the same pattern follows
        // each database or material change in this file.
        FMapEditor->KeepPosition = true;
        FMapEditor->ReloadMap();
        FMapEditor->KeepPosition = false;
        refreshPalette();
        update();
    });
    // A step the project refused to undo or redo is told with its reason.
    FProject->Refused.Connect(
        [](const std::string& why) { Messages().Error(QString::fromStdString(why)); });
}

void TFormVudMain::undoStep(bool undo)
{
    // Without an open project the keys do nothing.
    if (!FProjectManager || !FProjectManager->Opened())
        return;
    // The map editor ends its stroke and drops its selection first; the step itself comes
    // from the project's history, whichever editor made it.
    if (undo)
        FMapEditor->Undo();
    else
        FMapEditor->Redo();
    UpdateActions();
}

void TFormVudMain::updateUndoActions(bool open)
{
    const TMapUndoHistory& history = FMapEditor->Engine().History();
    // With no open project, all four undo and redo actions are disabled whatever the history
    // holds.
    const bool canUndo = open && history.CanUndo();
    const bool canRedo = open && history.CanRedo();
    Action_MapToolUndo->setEnabled(canUndo);
    Action_MapToolRedo->setEnabled(canRedo);
    Action_EditUndo->setEnabled(canUndo);
    Action_EditRedo->setEnabled(canRedo);
    // "Deshacer: borrar mapa 'Cueva'": the step in the words it was done with.
    const auto named = [](const char* verb, const std::string& what) {
        // The step's text has its first letter lowered after the verb: "Borrar mapa" gives
        // "Deshacer: borrar mapa". No text leaves just the verb.
        QString text = QString::fromUtf8(what);
        if (text.isEmpty())
            return QString::fromUtf8(verb);
        text[0] = text[0].toLower();
        return QString::fromUtf8(verb) + QStringLiteral(": ") + text;
    };
    Action_EditUndo->setText(named("Deshacer", canUndo ? history.UndoText() : std::string()));
    Action_EditRedo->setText(named("Rehacer", canRedo ? history.RedoText() : std::string()));
}

// An undo or redo brought back properties, events, start positions or the size.
void TFormVudMain::mapStateRestored()
{
    // The map's name may have come back with the undone step, so the names in the tree, the status
    // bar and the palette are refreshed.
    FTreeView->RefreshNames();
    FMapName = currentMapName();
    refreshPalette();
    UpdateActions();
}

// --- Enabled rules -----------------------------------------------------------------------------

void TFormVudMain::UpdateActions()
{
    // Called after almost every command and notification; every state below follows from whether a
    // project is open, whether maps changed, and the edit mode.
    const bool open = FProjectManager && FProjectManager->Opened();
    const bool changed = open && MapsChanged();
    Action_ProjectNew->setEnabled(!open);
    Action_ProjectOpen->setEnabled(!open);
    Action_ProjectClose->setEnabled(open);
    Action_ProjectPack->setEnabled(open);
    Action_MapSave->setEnabled(changed);
    Action_MapRevert->setEnabled(changed);
    for (QAction* a : FModeGroup->actions())
        a->setEnabled(open);
    for (QAction* a : FScaleGroup->actions())
        a->setEnabled(open);
    Action_ToolDataBase->setEnabled(open);
    Action_ToolMaterial->setEnabled(open);
    Action_ToolSelectMusic->setEnabled(open);
    Action_GameTestPlay->setEnabled(open);
    Action_GameFullScreen->setEnabled(open);
    Action_GameShowTitle->setEnabled(open);
    const int mode = FMapEditor->EditMode();
    updateUndoActions(open);
    // Drawing tools only make sense on a tile layer, not in event mode or with no mode.
    const bool layer = open && (mode == emLower || mode == emUpper);
    for (QAction* a : FToolGroup->actions())
        a->setEnabled(layer);
}

// --- Maps: the tree's current map, its work copy and saving ------------------------------------

bool TFormVudMain::MapsChanged() const
{
    return FProject->MapsChanged();
}

void TFormVudMain::SaveAllMaps()
{
    // The view tells its listeners; the saving itself is the project's.
    FTreeView->SaveAllMaps();
    // Any save since the last one (maps, tree, database) may have kept a damaged original.
    tellKeptOriginals();
}

void TFormVudMain::loadMapTree()
{
    // Reads the tree, discards the work copies and selects the current map (MapSelected).
    FTreeView->SetPictureSize(FMapEditor->ClientSize());
    // Loading the tree selects the current map, which reaches MapSelected.
    FTreeView->LoadMapTree();
}

void TFormVudMain::refreshPalette()
{
#ifdef TF_HAVE_PALETTE
    FPalette->RefreshPalette();
#endif
}

void TFormVudMain::PaletteBrushChanged()
{
#ifdef TF_HAVE_PALETTE
    const int mode = FMapEditor->EditMode();
    // In event mode the palette's choice leaves every brush alone.
    if (mode != emLower && mode != emUpper)
        return;
    FMapEditor->Brush(mode) = FPalette->SelectedBlock();
    FMapEditor->BrushChanged();
#endif
}

void TFormVudMain::clearPaletteSelection()
{
#ifdef TF_HAVE_PALETTE
    // -1 shows no tile as chosen.
    FPalette->ShowTile(-1);
#endif
}

// --- Project manager callbacks -----------------------------------------------------------------

void TFormVudMain::OnCreateProject(TProjectManager& manager, const QString& title, bool& success)
{
    // The new folder is filled first; a failure ends with success false and nothing else written.
    if (!FillNewProjectFolder(CurrentProjectFolder(), title)) {
        success = false;
        return;
    }
    // Either the sample game is copied in, whose result is the success, or a first map tree and
    // map are written under the title.
    if (manager.StartFromSample)
        success = CopySampleGame(CurrentProjectFolder());
    else
        WriteInitialMapTreeAndMap(*FMapTree, *FMap, title);
}

void TFormVudMain::OnOpenProject(TProjectManager&, bool& success)
{
    // Painted now, so the window is drawn before the slow load starts.
    repaint();
    // A battle test the editor did not live to finish left the author's database beside it.
    RecoverBattleTest(ToStoragePath(CurrentProjectFolder()));
    // Character pictures and damage notes from a previous project are dropped before anything is
    // read.
    FMapEditor->CharSetGraphic().ClearAll();
    ForgetDamagedFiles();
    FToldDamaged.clear();
    // While set, MapSelected only updates the damage note, and tellLoadProblems below reports the
    // whole load at once.
    FOpening = true;
    FProject->SetFolders(CurrentProjectFolders());
    try {
        try {
            FDataBase->LoadFromProject(ToStoragePath(CurrentProjectFolder()));
        } catch (const std::exception&) {
            // Lenient: what could be read stays (and was reported).
        }
        // A tree that will not load ends the opening: the flag and the damage list are reset and
        // the error goes on to the caller.
        loadMapTree();
    } catch (...) {
        FOpening = false;
        ForgetDamagedFiles();
        throw;
    }
    FOpening = false;
#ifdef TF_HAVE_PALETTE
    FPalette->ResetPalette();
#endif
    const QString folder = CurrentProjectFolder();
    // The mode and zoom stored for this project, converted back to tags: stored mode 2 opens in
    // event mode, stored zoom 1 at 1/2.
    const int mode = ReadMapEditMode(folder);
    const int zoom = ReadMapEditZoom(folder);
    for (QAction* a : FModeGroup->actions() + FScaleGroup->actions())
        a->setEnabled(true);
    MapMode(ModeTagOfStoredMode(mode));
    MapScale(ScaleTagOfStoredZoom(zoom));
    Action_MapToolPen->setEnabled(true);
    // Every project starts with the pen, tag 3.
    MapTool(3);
    success = true;
    MarkScratchFolderProject(CurrentProjectFolder());
    tellLoadProblems();
    // Breakpoints whose lines went away while the project was closed are said once here.
    SetScriptBreakpointStore(&FProject->Breakpoints());
    // The store is installed before the breakpoints are read into it.
    const std::string dropped = FProject->LoadBreakpoints();
    if (!dropped.empty())
        Messages().Information(QString::fromStdString(dropped));
}

bool TFormVudMain::recoverUnsavedWork()
{
    for (const TUnsavedWork& work : FindUnsavedWork()) {
        // Each entry names a project that was left unsaved; when the author declines, that work is
        // discarded and the next entry is asked about.
        FProjectManager->SetCrashKnown(work.Project);
        if (!Messages().Question(RecoveryQuestion(work))) {
            DiscardUnsavedWork(work);
            continue;
        }
        const QFileInfo project(QDir::cleanPath(work.Project));
        const QString base = WithTrailingSeparator(project.absolutePath());
        // The project manager opens projects by file name under its base path, so the base is
        // moved to the project's parent folder first.
        if (base != ReadProjectBasePath())
            WriteProjectBasePath(base);
        try {
            // A project that will not open is reported here, and the check below keeps the work.
            FProjectManager->OpenProject(project.fileName());
        } catch (const std::exception& e) {
            Messages().Error(QString::fromUtf8(e.what()));
        }
        // Kept for the next start when the project would not open or the copies would not move.
        if (!FProjectManager->Opened() || !AdoptUnsavedWork(work))
            return FProjectManager->Opened();
        // The adopted maps are marked changed, so the author is asked before they are saved or
        // lost.
        for (int id : work.Maps)
            if (TVudMapTreeItem* node = FMapTree->Find(id); node && node->NodeType == ntMap)
                node->Modified = true;
        // An area node stands for its parent map, as in currentMapName.
        TVudMapTreeItem* item = FMapTree->ActiveItem();
        if (item && item->NodeType == ntArea)
            item = FMapTree->Find(item->ParentID);
        if (item && item->NodeType == ntMap && item->Modified) {
            // Read again, from the adopted work copy now.
            FProject->LoadMap(item->ID);
            // The map just read needs its tile set reloaded before MapSelected redraws it.
            FMap->ReloadChipSet();
            MapSelected();
        }
        DiscardUnsavedWork(work);
        UpdateActions();
        // The first accepted recovery ends the loop; any later entries are not visited in this
        // run.
        return true;
    }
    return false;
}

void TFormVudMain::keepWorkCopy()
{
    // Not in the middle of a stroke, nor while a dialog works on the map.
    // The project writes only what changed, or a work copy that vanished.
    if (!FProjectManager || !FProjectManager->Opened() ||
        QApplication::mouseButtons() != Qt::NoButton || QApplication::activeModalWidget())
        return;
    try {
        // Any failure is dropped here and the write is tried again on the next tick.
        FTreeView->StashCurrentMap();
    } catch (const std::exception&) {
        // Tried again later; a switch or save reports the failure.
    }
}

void TFormVudMain::tellLoadProblems()
{
    // Each damaged file is told once while the project is open; the status bar keeps the note.
    std::vector<TLoadProblem> problems;
    // Keyed by the file's path: a file that is reported twice, or again after reloading its map,
    // is told only on its first report.
    for (TLoadProblem& p : TakeLoadProblems())
        if (!FToldDamaged.contains(QString::fromStdString(p.File.string()))) {
            FToldDamaged.insert(QString::fromStdString(p.File.string()));
            problems.push_back(std::move(p));
        }
    const QString text = DamagedFilesMessage(problems);
    updateDamageNote();
    if (!text.isEmpty())
        Messages().Show(MessageIcon::Warning, text, MessageButtons::Ok);
}

void TFormVudMain::tellKeptOriginals()
{
    const QString text = KeptOriginalsMessage(TakeKeptOriginals());
    updateDamageNote();
    if (!text.isEmpty())
        Messages().Information(text);
}

void TFormVudMain::updateDamageNote()
{
    // The note is shown only for a map that is open, named and inside a project, when its file is
    // marked as damaged.
    const bool damaged =
        FMap && FMap->ID > 0 && !FMapName.isEmpty() && !CurrentProjectFolder().isEmpty() &&
        IsDamagedFile(ToStoragePath(CurrentProjectFolder()) / MapFileName(FMap->ID));
    FDamageNote->setText(damaged ? DamagedMapNote() : QString());
    FDamageNote->setToolTip(FDamageNote->text());
}

void TFormVudMain::OnCloseProject(TProjectManager&)
{
    // Resets everything that OnOpenProject set: damage lists, the scratch folder's project, the
    // database, the tree, the folders, the breakpoints and the edit mode.
    ForgetDamagedFiles();
    MarkScratchFolderProject(QString());
    FDataBase->Reset();
    FTreeView->ClearMapTree();
    FProject->SetFolders({});
    FProject->Breakpoints().Close();
    SetScriptBreakpointStore(nullptr);
    FMap->Modified = false;
    FMapEditor->SetEditMode(emNone);
#ifdef TF_HAVE_PALETTE
    FPalette->SetPaletteMode(emNone);
#endif
    // With no tile set, the reload below shows an empty view.
    FMapEditor->ChipSetGraphic().SetChipSet(nullptr);
    FMapEditor->ReloadMap();
    for (QAction* a : FModeGroup->actions())
        a->setChecked(false);
    FMapName.clear();
    FPanels[1]->clear();
    FPanels[2]->clear();
}

void TFormVudMain::writeEditSettings()
{
    const QString folder = CurrentProjectFolder();
    // The mode and zoom in force are stored for the next opening of this project.
    WriteMapEditMode(folder, StoredModeOfEditMode(FMapEditor->EditMode()));
    WriteMapEditZoom(folder, StoredZoomOfCellSize(FMapEditor->CellSize()));
}

bool TFormVudMain::QueryCloseProject()
{
    // Nothing is asked and nothing is written when no project is open.
    if (!FProjectManager->Opened())
        return true;
    bool result = true;
    try {
        if (MapsChanged()) {
            switch (Messages().Show(MessageIcon::Warning, QString::fromUtf8(kSaveQuestion),
                                    MessageButtons::YesNoCancel)) {
            case MessageAnswer::Yes:
                // A save that fails is shown by the caller and keeps the project open, so no
                // edit is lost silently.
                SaveAllMaps();
                result = !MapsChanged();
                break;
            case MessageAnswer::No:
                break;
            default:
                // Cancel, or any other answer, keeps the project open.
                result = false;
                break;
            }
        } else {
            // Nothing to ask about: the same save keeps the current map, scroll positions and
            // expanded nodes.
            FProject->SaveAllMaps();
        }
    } catch (...) {
        // Settings are written on every way out of this method, including when it throws.
        writeEditSettings();
        throw;
    }
    writeEditSettings();
    return result;
}

// --- Commands ----------------------------------------------------------------------------------

void TFormVudMain::ProjectNew()
{
    FProjectManager->ShowNewProjectDialog();
    UpdateActions();
}

void TFormVudMain::ProjectOpen()
{
    FProjectManager->ShowOpenProjectDialog();
    UpdateActions();
}

void TFormVudMain::ProjectClose()
{
    // The project closes only when the author did not cancel and any save worked.
    if (QueryCloseProject())
        FProjectManager->CloseProject();
    UpdateActions();
}

void TFormVudMain::MapSave()
{
    // Shows the busy cursor for the length of the save.
    HourglassGuard hourglass;
    SaveAllMaps();
    UpdateActions();
}

void TFormVudMain::MapRevert()
{
    if (!Messages().Question(QString::fromUtf8(kRevertQuestion)))
        return;
    // The selection and any stroke are ended first, so nothing from the old map data is written
    // back afterwards.
    FMapEditor->Engine().DropSelection();
    FMapEditor->FinishStroke();
    // Reloading the tree discards every work copy; the edited map is forgotten with them.
    FMap->Modified = false;
    FTreeView->RevertAllMaps();
    // The history of the discarded edits is cleared along with them.
    FMapEditor->ClearUndo();
    UpdateActions();
}

void TFormVudMain::MapMode(int tag)
{
    HourglassGuard hourglass;
    // Tag 2 is upper, tag 3 events, and any other tag the lower layer. The group lookup below
    // needs a tag from 1 to 3.
    const int mode = tag == 2 ? emUpper : tag == 3 ? emEvents : emLower;
    FMapEditor->SetEditMode(mode);
#ifdef TF_HAVE_PALETTE
    FPalette->SetPaletteMode(mode);
#endif
    FPanels[1]->setText(modeText(mode));
    FModeGroup->actions().at(tag - 1)->setChecked(true);
    UpdateActions();
}

void TFormVudMain::MapScale(int tag)
{
    HourglassGuard hourglass;
    FMapEditor->SetCellSize(CellSizeOfScaleTag(tag));
    // The checked action comes from the editor's resulting cell size, so it always shows the zoom
    // in force.
    FScaleGroup->actions().at(ScaleTagOfCellSize(FMapEditor->CellSize()) - 1)->setChecked(true);
}

void TFormVudMain::MapTool(int tag)
{
    // The tag must be 1 to 6; the editor counts tools from 0.
    FMapEditor->SetTool(tag - 1);
    FToolGroup->actions().at(tag - 1)->setChecked(true);
}

void TFormVudMain::ToolDataBase()
{
    ToolDataBaseAt(-1, 0);
}

void TFormVudMain::ToolDataBaseAt(int tab, int id, int page, int line)
{
    {
        // Scoped, so the form and the history recorder are gone before the view reloads below.
        TFormDataBase form(this, *FDataBase, ToStoragePath(CurrentProjectFolder()), FMapTree, FMap);
        // Each apply that changed records is one step of the project's history.
        TDataBaseApplies applies(*FProject);
        form.Applied = [&applies] { applies.Applied(); };
        // Once the window shows its remembered page, go to the one asked for.
        if (tab >= 0)
            QTimer::singleShot(0, &form, [&form, tab, id, page, line] {
                form.SelectTab(tab);
                if (auto* list = qobject_cast<TFormDataListPage*>(form.Page()))
                    list->SelectID(id);
                showScriptLine(form, page, line);
            });
        form.exec();
    }
    // Tile sets may have changed, and the database was read again: the view and the palette
    // draw from the new records.
    FMapEditor->KeepPosition = true;
    FMapEditor->ReloadMap();
    FMapEditor->KeepPosition = false;
    refreshPalette();
    update();
}

void TFormVudMain::ToolMaterial()
{
    {
        TFormMaterialBase form(this);
        // The delete check is hooked in only when EventDialogHooks installed one; it then runs
        // with this form as its owner.
        if (ConfirmMaterialDelete)
            form.ConfirmDelete = [this, &form](const QString& folder, const QString& name) {
                return ConfirmMaterialDelete(&form, folder, name);
            };
        form.exec();
    }
    // Tile sets, characters and pictures may have been replaced: the view and the palette draw
    // from the files again (same names would otherwise keep the pictures already loaded).
    FMapEditor->ChipSetGraphic().SetChipSet(nullptr);
    FMapEditor->CharSetGraphic().ClearAll();
    FMapEditor->KeepPosition = true;
    FMapEditor->ReloadMap();
    FMapEditor->KeepPosition = false;
    refreshPalette();
    update();
}

void TFormVudMain::ToolSelectMusic()
{
    TFormSelMusic(this).ExecuteListenOnly();
}

void TFormVudMain::HelpContents()
{
    ShowHelp(kHelpContents);
}

void TFormVudMain::HelpAbout()
{
    TFormAboutBox(this).exec();
}

// --- Callbacks of the embedded views -----------------------------------------------------------

QString TFormVudMain::currentMapName() const
{
    TVudMapTreeItem* item = FMapTree->ActiveItem();
    // An area has no map of its own; its parent map's name is used. A folder or root node gives an
    // empty name.
    if (item && item->NodeType == ntArea)
        item = FMapTree->ItemByID(item->ParentID);
    return item && item->NodeType == ntMap ? FromCp1252(item->Name) : QString();
}

void TFormVudMain::MapSelected()
{
    FMapName = currentMapName();
    // The tree decides whether the view keeps its position, for example when the same map is read
    // again.
    FMapEditor->KeepPosition = FTreeView->KeepPosition();
    FMapEditor->ReloadMap();
    FMapEditor->KeepPosition = false;
    refreshPalette();
    CursorMoved();
    // During project opening, problems are collected and told once at the end; later map switches
    // tell them straight away.
    if (FOpening)
        updateDamageNote();
    else
        tellLoadProblems();
    // Another map, or the same one read again: its history may be gone.
    FMapDoc->MapReloaded();
}

void TFormVudMain::CursorMoved()
{
    const QPoint c = FMapEditor->CursorCell();
    QString text;
    // Only a cell inside the map is shown, zero-padded: x 7 and y 12 give "Mapa (007,012)".
    // Outside the map, or with no map, the panel is empty.
    if (!FMapName.isEmpty() && c.x() >= 0 && c.y() >= 0 && c.x() < FMap->LowerLayer().Width &&
        c.y() < FMap->LowerLayer().Height)
        text = FMapName + QStringLiteral(" (%1,%2)")
                              .arg(c.x(), 3, 10, QLatin1Char('0'))
                              .arg(c.y(), 3, 10, QLatin1Char('0'));
    FPanels[2]->setText(text);
    // The panel grows with its text but never shrinks below 50 pixels.
    FPanels[2]->setMinimumWidth(std::max(50, FPanels[2]->sizeHint().width()));
}

void TFormVudMain::BrushPicked()
{
#ifdef TF_HAVE_PALETTE
    const TVudCurrentChip& brush = FMapEditor->Brush(FMapEditor->EditMode());
    // A single picked tile is shown in the palette; a block of several tiles clears the palette's
    // choice.
    if (brush.Width == 1 && brush.Height == 1)
        FPalette->ShowTile(brush.At(0, 0));
    else
        clearPaletteSelection();
#endif
}

void TFormVudMain::LayerToggled()
{
    // The editor has already switched layers itself; MapMode brings the palette, the status panel
    // and the checked action into line.
    const int mode = FMapEditor->EditMode();
    MapMode(mode == emUpper ? 2 : mode == emEvents ? 3 : 1);
    clearPaletteSelection();
}

void TFormVudMain::ScaleChanged()
{
    // The editor zoomed on its own, so only the checked scale action is updated.
    FScaleGroup->actions().at(ScaleTagOfCellSize(FMapEditor->CellSize()) - 1)->setChecked(true);
}
