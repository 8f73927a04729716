// The place chooser "Elegir Lugar" as the event command dialogs open it.
#pragma once

void InstallPlaceChooser();
