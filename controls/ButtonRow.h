// The row of buttons that ends most editor dialogs: "Aceptar" (the default button), "Cancelar"
// and, where the dialog has help, "Ayuda", right-aligned. Cancel rejects the dialog; OK and Help
// are left to the dialog, which knows what they do.
#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

struct TButtonRowOptions {
    bool Help = false;
    // "&Aceptar" / "&Cancelar" instead of the plain captions.
    bool Mnemonics = false;
    // Off, Enter always means OK, whichever button has the focus.
    bool AutoDefault = true;
    int MinimumWidth = 0;
};

struct TButtonRow {
    QHBoxLayout* Layout = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Help = nullptr; // null without help
};

// Makes the buttons (named ButtonOk, ButtonCancel, ButtonHelp) and a layout holding them; the
// caller places the layout.
TButtonRow MakeButtonRow(QDialog* dialog, const TButtonRowOptions& options = {});
