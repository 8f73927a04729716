// Buttons that are one of several exclusive choices (a map tool, a tile set mode, a graphic
// sheet): a screen reader reads them as radio buttons, and pressing or toggling one through it
// chooses it the way a click does. Qt's own tool buttons offer a toggle that does nothing.
#pragma once

class QWidget;

// Installs the accessibility of such buttons once; every form and the main window call it.
void InstallChoiceButtonAccessibility();
// Makes the choice buttons below `root` read as such, also those asked about before they
// joined their group (forms call it when shown).
void RefreshChoiceButtons(QWidget* root);
