#include "EventDialogHooks.h"

#include "EvCmdKinds.h"
#include "MainUnit.h"
#include "SelSwitch.h"
#ifdef TF_HAVE_MAPTREE
#include "MapSetPlace.h"
#include "MapTreeView.h"
#endif

void InstallEventDialogHooks([[maybe_unused]] TFormVudMain& window)
{
#ifdef TF_HAVE_MAPTREE
    SetPlaceChooser([](QWidget* owner, TPlaceRequest& request) {
        TFormMapSetPlace form(owner);
        form.setWindowTitle(request.Caption);
        form.MapTree = request.MapTree;
        form.EditorMap = request.EditorMap;
        form.MapID = request.MapID;
        form.Cell = request.Cell;
        if (form.exec() != QDialog::Accepted)
            return false;
        request.MapID = form.MapID;
        request.Cell = form.Cell;
        return true;
    });
    SetOpenMapHandler([&window](int mapID) {
        if (window.MapTreeView())
            window.MapTreeView()->SelectNode(mapID);
    });
#endif
}
