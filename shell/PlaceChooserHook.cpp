/*
 * Registers a place chooser that opens a modal form seeded from the request's caption, tree, maps,
 * database, map and cell.
 */
#include "PlaceChooserHook.h"

#include "EvCmdKinds.h"
#include "MapSetPlace.h"

void InstallPlaceChooser()
{
    SetPlaceChooser([](QWidget* owner, TPlaceRequest& request) {
        TFormMapSetPlace form(owner);
        form.setWindowTitle(request.Caption);
        form.MapTree = request.MapTree;
        form.EditorMap = request.EditorMap;
        form.DataBase = request.DataBase;
        form.MapID = request.MapID;
        form.Cell = request.Cell;
        // Cancelling returns false and leaves the request as it was; only an accepted form writes
        // its map and cell back.
        if (form.exec() != QDialog::Accepted)
            return false;
        request.MapID = form.MapID;
        request.Cell = form.Cell;
        return true;
    });
}
