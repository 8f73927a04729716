// What the event dialogs need from the layers above them: the place chooser, opening a map that
// a "Buscar usos" list names, and the map editor's event menu (the event editor, the teleport
// place and the vehicle start position picker behind the event manager).
#pragma once

class TFormVudMain;

void InstallEventDialogHooks(TFormVudMain& window);
// The map editor's event manager opens the event editor and its dialogs for this window.
void InstallEventEditing(TFormVudMain& window);
