/*
 * Connects the main window to the event dialogs and to the project-wide tools: the check and find
 * items of the tool menu, the opening of a script place or a found text, the delete confirmations
 * for materials and maps, and the map editor's event manager. A found line inside a map event goes
 * through openFound, which opens the map, copies the event and calls the manager's OnEdit with
 * gEditStart set. The OnEdit that InstallEventEditing installs reads gEditStart and posts
 * showStart once its modal form runs, and openFound clears it when OnEdit returns. Replacement
 * first runs a trial pass over the database and every touched map, and writes nothing unless every
 * count matches. The installed lambdas hold the window by reference.
 */
#include "EventDialogHooks.h"

#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include <map>
#include <memory>

#include "CommandCodes.h"
#include "DataBase.h"
#include "DataBasePages.h"
#include "ED_Event.h"
#include "EvCmdBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MainUnit.h"
#include "MapDocument.h"
#include "MapEditor.h"
#include "MapShipPos.h"
#include "MapTreeView.h"
#include "MessageService.h"
#include "PlaceChooserHook.h"
#include "ProgramFolder.h"
#include "Project.h"
#include "ProjectCheckDialog.h"
#include "ProjectFindDialog.h"
#include "ScriptListBox.h"
#include "SelSwitch.h"
#include "Settings.h"

namespace {

// "Comprobar proyecto..." joins the tool menu; it is usable whenever a project is open, as the
// music selector is.
void addProjectCheck(TFormVudMain& window)
{
    // The menu is found by its object name, which createMenus gives it; without such a menu the
    // item is not added at all.
    QMenu* tools = window.findChild<QMenu*>(QStringLiteral("MenuTools"));
    if (!tools)
        return;
    auto* check = new QAction(QStringLiteral("&Comprobar proyecto..."), &window);
    check->setObjectName(QStringLiteral("Action_ToolCheck"));
    check->setStatusTip(
        QStringLiteral("Busca referencias rotas y lo que nada usa en todo el proyecto"));
    tools->addAction(check);
    // The item copies the music selector's enabled state now and on each of its changes, so it
    // follows the open-project rule that UpdateActions applies to that action.
    QAction* music = window.Action_ToolSelectMusic;
    check->setEnabled(music->isEnabled());
    QObject::connect(music, &QAction::changed, check,
                     [check, music] { check->setEnabled(music->isEnabled()); });
    // Each run builds a fresh dialog over the current database, map tree and open map. It is shown
    // before Check runs and is kept open modally only when Check returns true.
    QObject::connect(check, &QAction::triggered, &window, [&window] {
        TProjectSources sources{&window.Project().DataBase(), &window.Project().MapTree(),
                                &window.MapDocument().Map()};
        TFormProjectCheck dialog(sources, &window);
        dialog.show();
        if (dialog.Check())
            dialog.exec();
    });
}

// Where the next event editor opens: the page (by ID) and the script line (1-based); 0 for the
// first page and no line.
struct TEditStart {
    // ID of the page whose tab is selected, not its index; 0 matches no page, so the first tab
    // stays.
    int Page = 0;
    // 1-based script line; 0 leaves the cursor where the form puts it.
    int Line = 0;
};
// Shared by openFound and the OnEdit handler, and set only around the OnEdit call. Because it is
// cleared as soon as OnEdit returns, any later edit opens on the first page.
TEditStart gEditStart;

void showStart(TFormEDEvent& form, TEditStart start)
{
    for (int i = 0; i < form.Event.Pages.Count(); ++i)
        if (form.Event.Pages.At(i)->ID == start.Page)
            form.Tabs()->setCurrentIndex(i);
    if (start.Line > 0)
        form.ScriptList()->SetCursorRow(start.Line - 1);
}

// Turns a search section into a database window tab. Sections without a tab give -1, which
// openFound skips.
int dataBaseTab(int section)
{
    switch (section) {
    case dsPlayers:
        return TDataBaseTab::tabHeroes;
    case dsSkills:
        return TDataBaseTab::tabSkills;
    case dsItems:
        return TDataBaseTab::tabItems;
    case dsMonsters:
        return TDataBaseTab::tabEnemies;
    case dsMonGroups:
        return TDataBaseTab::tabTroops;
    case dsGrounds:
        return TDataBaseTab::tabTerrains;
    case dsAttribs:
        return TDataBaseTab::tabAttributes;
    case dsStatuses:
        return TDataBaseTab::tabConditions;
    case dsAnimations:
        return TDataBaseTab::tabAnimations;
    case dsChipSets:
        return TDataBaseTab::tabChipSets;
    case dsCommonEvents:
        return TDataBaseTab::tabCommonEvents;
    default:
        return -1; // switches and variables have no page of their own
    }
}

// A found text's place: the map and the event editor on its page and line, the map tree on a
// map, or the database window on a record.
void openFound(TFormVudMain& window, const TFindHit& hit)
{
    using P = TRecordUse::TPlace;
    // Three destinations: a map tree node is only selected, a database record opens its tab, and a
    // map place opens the map and its event.
    const TRecordUse& w = hit.Where;
    if (w.Place == P::Tree) {
        if (window.MapTreeView())
            window.MapTreeView()->SelectNode(w.OwnerID);
        return;
    }
    if (w.Place != P::Map) {
        // A record whose section has no tab (switches, variables) opens nothing.
        if (const int tab = dataBaseTab(hit.Section); tab >= 0)
            window.ToolDataBaseAt(tab, w.OwnerID);
        return;
    }
    OpenMapInEditor(w.MapID, w.OwnerID);
    TFormMapEditor* editor = window.MapEditor();
    const TVudMap* map = editor->Map();
    // The event is looked up only if the editor really shows the asked map after OpenMapInEditor.
    // Otherwise, or when no event editor is installed, the call ends with the map selected.
    const TVudEventItem* event = map && map->ID == w.MapID ? map->Events.Find(w.OwnerID) : nullptr;
    TVudEventManager& manager = editor->EventManager();
    if (!event || !manager.OnEdit)
        return;
    // The editor works on a copy, and its apply callback hands the edited copy back to the manager
    // under the same ID.
    TVudEventItem copy;
    copy.Assign(*event);
    // Set before OnEdit because that call runs the modal editor, which reads it straight away. It
    // is reset right after, so only this open starts on the found page and line.
    gEditStart = {w.Page, w.Line};
    const int id = w.OwnerID;
    manager.OnEdit(copy, id, false,
                   [&manager, id](const TVudEventItem& working) { manager.Apply(id, working); });
    gEditStart = {};
}

// Every change of the plan or none: the lines are checked first on every map and the database.
// Maps go into their work copies (saved and reverted with the other map edits; the open map's
// change is one step of its undo), the database is saved as its window saves it.
bool replaceInProject(TFormVudMain& window, const std::vector<TReplaceChange>& plan)
{
    TProject& project = window.Project();
    TVudMapTree& tree = project.MapTree();
    TVudMap& open = project.MapDocument().Map();
    // Counts what the plan should touch: for instance 3 hits in map 5, 1 in map 7 and 2 in the
    // database give perMap {5: 3, 7: 1} and onDataBase 2.
    std::map<int, int> perMap;
    int onDataBase = 0;
    for (const TReplaceChange& c : plan)
        ++(c.Hit.Where.Place == TRecordUse::TPlace::Map ? perMap[c.Hit.Where.MapID] : onDataBase);
    // Maps other than the open one are read here once and kept, so the writing pass changes and
    // saves the very maps that were checked.
    std::map<int, std::unique_ptr<TVudMap>> loaded;
    // The trial pass (last argument true) must find exactly the planned number of lines. Any
    // difference means the project changed since the preview.
    bool holds = ApplyReplaceToDataBase(window.DataBase(), plan, true) == onDataBase;
    for (const auto& [id, count] : perMap) {
        TVudMap* map = &open;
        // The open map is checked in memory; any other map is read from the project folder and its
        // scratch work copy. A failed read also makes the whole plan refused.
        if (open.ID != id) {
            auto& m = loaded[id] = std::make_unique<TVudMap>();
            if (!LoadProjectMap(tree.Folders.Project, tree.Folders.Scratch, tree, id, *m))
                holds = false;
            map = m.get();
        }
        // Once holds is false the trial passes stop, though the remaining maps are still read.
        holds = holds && ApplyReplaceToMap(*map, id, plan, true) == count;
    }
    // Nothing has been written yet, so refusing here leaves the whole project as it was.
    if (!holds) {
        Messages().Error(QStringLiteral("El proyecto ha cambiado desde la vista previa; no se ha "
                                        "cambiado nada. Vuelva a buscar."));
        return false;
    }
    bool made = true;
    try {
        // Each loaded map gets the real change and is written to its work copy. Its tree node is
        // marked as changed so that saving or reverting the maps covers it.
        for (auto& [id, map] : loaded) {
            ApplyReplaceToMap(*map, id, plan);
            map->SaveWork(tree.Folders, id);
            project.NoteFile(tree.Folders.Scratch / MapFileName(id)); // our own change
            if (TVudMapTreeItem* node = tree.Find(id))
                node->Modified = true;
        }
        if (perMap.contains(open.ID)) {
            // Marked first: the history's listeners ask whether the map waits to be saved.
            open.Modified = true;
            project.MapDocument().Edit("Reemplazar",
                                       [&] { ApplyReplaceToMap(open, open.ID, plan); });
        }
        // The database is changed only when the plan has hits in it, and it is then written to the
        // project folder at once.
        if (onDataBase) {
            ApplyReplaceToDataBase(window.DataBase(), plan);
            window.DataBase().SaveToProject(ToStoragePath(CurrentProjectFolder()));
        }
    } catch (const std::exception& e) {
        // What was written stays (maps in their work copies, to be saved or reverted).
        Messages().Error(QString::fromUtf8(e.what()));
        made = false;
    }
    // Runs after success and after failure alike, so whatever was written is reflected in the
    // views and the enabled actions.
    project.NotifyMapsChanged();
    window.UpdateActions();
    return made;
}

// "Buscar en el Proyecto..." (Ctrl+Shift+F) joins the tool menu beside the project check.
void addProjectFind(TFormVudMain& window)
{
    QMenu* tools = window.findChild<QMenu*>(QStringLiteral("MenuTools"));
    if (!tools)
        return;
    // Built the same way as the check item, with the same enabled rule tied to the music selector.
    auto* find = new QAction(QStringLiteral("Buscar en el &Proyecto..."), &window);
    find->setObjectName(QStringLiteral("Action_ToolFind"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    find->setStatusTip(QStringLiteral("Busca un texto en los eventos y los nombres de todo el "
                                      "proyecto"));
    tools->addAction(find);
    QAction* music = window.Action_ToolSelectMusic;
    find->setEnabled(music->isEnabled());
    QObject::connect(music, &QAction::changed, find,
                     [find, music] { find->setEnabled(music->isEnabled()); });
    QObject::connect(find, &QAction::triggered, &window, [&window] {
        TProjectSources sources{&window.Project().DataBase(), &window.Project().MapTree(),
                                &window.MapDocument().Map()};
        TFormProjectFind dialog(sources, &window);
        // A hit chosen in the dialog opens as any found text does; a replace plan goes through
        // replaceInProject, whose result the dialog receives.
        dialog.OnOpen = [&window](const TFindHit& hit) { openFound(window, hit); };
        dialog.OnReplace = [&window](const std::vector<TReplaceChange>& plan) {
            return replaceInProject(window, plan);
        };
        dialog.exec();
    });
}

} // namespace

void InstallEventDialogHooks(TFormVudMain& window)
{
    // A script place, for example a breakpoint's line, is turned into a found hit. A map event
    // opens in the event editor; any other kind opens the database window on the common event or
    // troop page and line.
    window.OpenScriptPlace = [&window](const TScriptPlace& place) {
        // Opened as a found line is.
        TFindHit hit;
        using P = TRecordUse::TPlace;
        switch (place.Kind) {
        case TScriptPlace::TKind::Common:
            // Common events have a single script, so no page is set.
            hit.Where.Place = P::Common;
            hit.Where.OwnerID = place.CommonID;
            hit.Section = dsCommonEvents;
            break;
        case TScriptPlace::TKind::Troop:
            hit.Where.Place = P::Troop;
            hit.Where.OwnerID = place.TroopID;
            hit.Where.Page = place.PageID;
            hit.Section = dsMonGroups;
            break;
        default:
            hit.Where.MapID = place.MapID;
            hit.Where.OwnerID = place.EventID;
            hit.Where.Page = place.PageID;
            break;
        }
        hit.Where.Line = place.Line;
        // Only map events need the map editor. For any other kind, the section picks the database
        // tab and the page and line go along to it.
        if (place.Kind == TScriptPlace::TKind::MapEvent)
            openFound(window, hit);
        else
            window.ToolDataBaseAt(dataBaseTab(hit.Section), hit.Where.OwnerID, hit.Where.Page,
                                  place.Line);
    };
    addProjectCheck(window);
    addProjectFind(window);
    // The material manager's delete asks this check, which searches the database, the map tree and
    // the open map for uses of the file.
    window.ConfirmMaterialDelete = [&window](QWidget* owner, const QString& folder,
                                             const QString& name) {
        return ConfirmDeleteMaterial(
            owner, {&window.DataBase(), &window.Project().MapTree(), &window.MapDocument().Map()},
            folder, name);
    };
    // Map deletion is confirmed the same way, but only when the window has a tree view.
    if (TFormMapTree* tree = window.MapTreeView())
        tree->ConfirmDelete = [&window](int mapID) {
            return ConfirmDeleteMap(
                &window,
                {&window.DataBase(), &window.Project().MapTree(), &window.MapDocument().Map()},
                mapID);
        };
    InstallPlaceChooser();
    // Opens a map named in a uses list: the tree selects it, which loads it into the editor.
    SetOpenMapHandler([&window](int mapID, int eventID) {
        if (!window.MapTreeView())
            return;
        window.MapTreeView()->SelectNode(mapID);
        // A use inside an event: show the event layer with that event selected.
        const TVudMap* open = window.MapEditor()->Map();
        // The event is selected only if the editor now shows that map and the map has the event.
        // Otherwise the map is just shown in its current mode.
        if (eventID > 0 && open && open->ID == mapID && open->Events.Find(eventID)) {
            // Tag 3 is the events mode in MapMode.
            window.MapMode(3);
            window.MapEditor()->SelectEvent(eventID);
        }
    });
}

void InstallEventEditing(TFormVudMain& window)
{
    TFormMapEditor* editor = window.MapEditor();
    TVudEventManager& manager = editor->EventManager();
    // Every edit of an event, new or existing, runs in a modal event editor. The editor gets a
    // copy plus the map, tree, database and tile graphics it needs; its apply callback writes the
    // result back.
    manager.OnEdit = [&window, editor](TVudEventItem& copy, int id, bool isNew,
                                       const std::function<void(const TVudEventItem&)>& apply) {
        TFormEDEvent form(editor);
        form.Event.Assign(copy);
        form.Event.ID = id;
        form.EventID = id;
        form.MapTree = &window.Project().MapTree();
        form.Map = editor->Map();
        form.DataBase = &window.DataBase();
        form.ChipSet = &editor->ChipSetGraphic();
        form.OnApply = apply;
        // The event editor may save or reread the database from the project folder through these
        // callbacks.
        form.SaveDataBase = [&window] {
            window.DataBase().SaveToProject(ToStoragePath(CurrentProjectFolder()));
        };
        form.ReloadDataBase = [&window] {
            window.DataBase().LoadFromProject(ToStoragePath(CurrentProjectFolder()));
        };
        // SetApplyEnabled receives isNew.
        form.SetApplyEnabled(isNew);
        // Opened from a found text: its page and line, once the form has filled itself.
        if (gEditStart.Page > 0)
            QTimer::singleShot(0, &form, [&form, start = gEditStart] { showStart(form, start); });
        form.exec();
    };
    // The event menu's teleport command: false when no dialog exists for that command or the
    // author cancels. Otherwise the dialog's script lines replace `lines` and the call returns
    // true.
    manager.OnTeleport = [&window, editor](TVudEventItem& event, int id,
                                           TVudEventScriptList& lines) {
        std::unique_ptr<TFormEvCmdBase> dialog = CreateEvCmdDialog(
            ccTeleport, editor,
            {id, &event, &window.Project().MapTree(), editor->Map(), nullptr, &window.DataBase()});
        if (!dialog)
            return false;
        if (!dialog->Execute())
            return false;
        lines = dialog->Lines;
        return true;
    };
    // The vehicle start picker's own result is returned.
    manager.OnChooseVehicle = [editor] {
        TFormMapShipPos picker(editor);
        return picker.Execute();
    };
}
