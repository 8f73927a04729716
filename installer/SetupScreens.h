// Setup's screens on the player controls, without Qt: the full-screen background, the start
// dialog with its options, the folder chooser and the copy progress. Each is a TDialog that
// runs in the player window; text is UTF-8, folders end with '/'.
#pragma once
#include "Widgets.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The blue-to-white background: 64 bands from (0,0,128) to (252,252,254), each a little
// taller than its step so neighbours overlap.
void DrawSetupBackground(TCanvas& canvas);

struct TStartChoices {
    std::string BasePath;
    bool RegisterProgram = false;
    bool PrepareUninstall = false;
};

// The start dialog: "Instalación de <title>", the folder line, the path button, the two options,
// "Iniciar la instalación" and "Cancelar". `done` gets true for start; `chooseFolder` runs when
// the path button is pressed and returns the new folder, or nothing to keep the old one.
class TStartDialog {
public:
    TStartDialog(const std::string& gameTitle, const std::string& projectName,
                 const TStartChoices& initial, int screenWidth, int screenHeight);
    TDialog& Dialog() { return *FDialog; }
    TStartChoices Choices() const;
    void SetBasePath(const std::string& path);

    std::function<void(bool start)> OnDone;
    std::function<std::optional<std::string>(const std::string& current)> ChooseFolder;

    TButton* PathBox = nullptr;
    TCheckBox* CheckRegisterProgram = nullptr;
    TCheckBox* CheckPrepareUninstall = nullptr;
    TButton* ButtonStart = nullptr;
    TButton* ButtonCancel = nullptr;

private:
    std::unique_ptr<TDialog> FDialog;
    std::string FBasePath;
};

// "Seleccionar ruta de instalación": the folders of the nearest existing folder, a text field
// with the path, "Aceptar" (only for an absolute path of three characters or more) and
// "Cancelar". `OnOk` checks the typed path and returns true to close.
class TFolderDialog {
public:
    TFolderDialog(const std::string& initial, int screenWidth, int screenHeight);
    TDialog& Dialog() { return *FDialog; }
    void SetEditText(const std::string& text);
    std::string EditText() const { return EditPath->Text(); }

    std::function<void()> OnOk, OnCancel;

    TFolderList* Folders = nullptr;
    TTextField* EditPath = nullptr;
    TButton* ButtonOk = nullptr;
    TButton* ButtonCancel = nullptr;

    static bool WellFormedPath(const std::string& text);

private:
    void editChanged();
    std::unique_ptr<TDialog> FDialog;
};

// "Copiando archivos..." with a bar and "Cancelar".
class TProgressDialog {
public:
    TProgressDialog(int screenWidth, int screenHeight);
    TDialog& Dialog() { return *FDialog; }
    // Thousandths done.
    void SetValue(int permille);
    bool Cancelled() const { return FCancelled; }

private:
    std::unique_ptr<TDialog> FDialog;
    class TProgressBar* FBar = nullptr;
    bool FCancelled = false;
};
