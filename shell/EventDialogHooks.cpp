#include "EventDialogHooks.h"

#include <QMenu>

#include "CommandCodes.h"
#include "DataBase.h"
#include "ED_Event.h"
#include "EvCmdBase.h"
#include "MainUnit.h"
#include "MapDocument.h"
#include "MapEditor.h"
#include "MapShipPos.h"
#include "MapTreeView.h"
#include "PlaceChooserHook.h"
#include "ProgramFolder.h"
#include "Project.h"
#include "ProjectCheckDialog.h"
#include "SelSwitch.h"
#include "Settings.h"

namespace {

// "Comprobar proyecto..." joins the tool menu; it is usable whenever a project is open, as the
// music selector is.
void addProjectCheck(TFormVudMain& window)
{
    QMenu* tools = window.findChild<QMenu*>(QStringLiteral("MenuTools"));
    if (!tools)
        return;
    auto* check = new QAction(QStringLiteral("&Comprobar proyecto..."), &window);
    check->setObjectName(QStringLiteral("Action_ToolCheck"));
    check->setStatusTip(
        QStringLiteral("Busca referencias rotas y lo que nada usa en todo el proyecto"));
    tools->addAction(check);
    QAction* music = window.Action_ToolSelectMusic;
    check->setEnabled(music->isEnabled());
    QObject::connect(music, &QAction::changed, check,
                     [check, music] { check->setEnabled(music->isEnabled()); });
    QObject::connect(check, &QAction::triggered, &window, [&window] {
        TProjectSources sources{&window.Project().DataBase(), &window.Project().MapTree(),
                                &window.MapDocument().Map()};
        TFormProjectCheck dialog(sources, &window);
        dialog.show();
        if (dialog.Check())
            dialog.exec();
    });
}

} // namespace

void InstallEventDialogHooks(TFormVudMain& window)
{
    addProjectCheck(window);
    window.ConfirmMaterialDelete = [&window](QWidget* owner, const QString& folder,
                                             const QString& name) {
        return ConfirmDeleteMaterial(
            owner, {&window.DataBase(), &window.Project().MapTree(), &window.MapDocument().Map()},
            folder, name);
    };
    if (TFormMapTree* tree = window.MapTreeView())
        tree->ConfirmDelete = [&window](int mapID) {
            return ConfirmDeleteMap(
                &window,
                {&window.DataBase(), &window.Project().MapTree(), &window.MapDocument().Map()},
                mapID);
        };
    InstallPlaceChooser();
    SetOpenMapHandler([&window](int mapID, int eventID) {
        if (!window.MapTreeView())
            return;
        window.MapTreeView()->SelectNode(mapID);
        // A use inside an event: show the event layer with that event selected.
        const TVudMap* open = window.MapEditor()->Map();
        if (eventID > 0 && open && open->ID == mapID && open->Events.Find(eventID)) {
            window.MapMode(3);
            window.MapEditor()->SelectEvent(eventID);
        }
    });
}

void InstallEventEditing(TFormVudMain& window)
{
    TFormMapEditor* editor = window.MapEditor();
    TVudEventManager& manager = editor->EventManager();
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
        form.SaveDataBase = [&window] {
            window.DataBase().SaveToProject(ToStoragePath(CurrentProjectFolder()));
        };
        form.ReloadDataBase = [&window] {
            window.DataBase().LoadFromProject(ToStoragePath(CurrentProjectFolder()));
        };
        form.SetApplyEnabled(isNew);
        form.exec();
    };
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
    manager.OnChooseVehicle = [editor] {
        TFormMapShipPos picker(editor);
        return picker.Execute();
    };
}
