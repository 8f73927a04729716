#include "EventDialogHooks.h"

#include "CommandCodes.h"
#include "DataBase.h"
#include "ED_Event.h"
#include "EvCmdBase.h"
#include "MainUnit.h"
#include "MapEditor.h"
#include "MapShipPos.h"
#include "MapTreeView.h"
#include "PlaceChooserHook.h"
#include "ProgramFolder.h"
#include "Project.h"
#include "SelSwitch.h"
#include "Settings.h"

void InstallEventDialogHooks(TFormVudMain& window)
{
    InstallPlaceChooser();
    SetOpenMapHandler([&window](int mapID) {
        if (window.MapTreeView())
            window.MapTreeView()->SelectNode(mapID);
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
        form.SaveDataBase = [&window] { window.DataBase().SaveToProject(ToStoragePath(CurrentProjectFolder())); };
        form.ReloadDataBase = [&window] { window.DataBase().LoadFromProject(ToStoragePath(CurrentProjectFolder())); };
        form.SetApplyEnabled(isNew);
        form.exec();
    };
    manager.OnTeleport = [&window, editor](TVudEventItem& event, int id, TVudEventScriptList& lines) {
        std::unique_ptr<TFormEvCmdBase> dialog = CreateEvCmdDialog(ccTeleport, editor);
        if (!dialog)
            return false;
        dialog->SetContext({id, &event, &window.Project().MapTree(), editor->Map(), nullptr, &window.DataBase()});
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
