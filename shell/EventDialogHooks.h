// What the event command dialogs need from the layers above them: the place chooser, and
// opening a map that a "Buscar usos" list names.
#pragma once

class TFormVudMain;

void InstallEventDialogHooks(TFormVudMain& window);
