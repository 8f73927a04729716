// "Gestor de Archivos": the project's material folders; import (with the size and colour checks
// and the transparent colour), export with conversion, and delete (never from the run-time
// package). Opened modally from the main window's tool menu:
//
//   TFormMaterialBase form(this);
//   form.ConfirmDelete = ...;   // optional: warn when the material is still used
//   form.exec();
#pragma once

#include "VireoBitmap.h"
#include "VudBase.h"

#include <QString>
#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The file dialogs the manager opens, behind an interface so tests can answer them.
class TMaterialFileDialogs {
public:
    struct TRequest {
        QString Title;
        QString Filter;        // "Descripción (*.a)|*.a|..."
        QString DefaultSuffix; // "bmp"
        QString Folder;        // where the dialog starts
        QString Proposed;      // the proposed file name (save dialog)
        bool Picture = false;  // the open dialog with the picture preview
    };
    virtual ~TMaterialFileDialogs() = default;
    // The chosen file; empty when the dialog was cancelled.
    virtual QString Open(QWidget* owner, const TRequest& request) = 0;
    virtual QString Save(QWidget* owner, const TRequest& request) = 0;
};
// Installs `dialogs` (not owned); nullptr restores the real dialogs.
void SetMaterialFileDialogs(TMaterialFileDialogs* dialogs);

class TFormMaterialBase : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormMaterialBase(QWidget* owner = nullptr);
    ~TFormMaterialBase() override;

    // Asked before a material file goes when no other file of that name would remain; true to go
    // on. Unset: not asked.
    std::function<bool(const QString& folder, const QString& name)> ConfirmDelete;
    // Lets the user choose the transparent colour of an 8-bit picture (true on "Aceptar", the
    // picture then changed); unset: the transparent colour dialog.
    std::function<bool(TVireoBitmap& picture)> ChooseTransparent;

    QString Folder() const;
    // The folder path: project folder + folder name + separator.
    QString FolderPath() const;
    // The selected list entry, as shown (" <RTP>" marked); empty when none.
    QString Selected() const;

    void FormShow();
    void IconListBox1Click();
    void IconListBox2Click();
    void RadioButtonClick();
    void ButtonImportClick();
    void ButtonExportClick();
    void ButtonDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refill(const QString& select = QString());
    void updateButtons();
    void rememberFolderOf(const QString& file);
    bool importPicture(const QString& file, QString& target);

    QListWidget* FFolders;
    QListWidget* FMaterials;
    QPushButton* FImport;
    QPushButton* FExport;
    QPushButton* FDelete;
    QGroupBox* FFormatBox;
    QRadioButton* FPng;
    QRadioButton* FXyz;
    QString FDialogFolder;
    bool FShown = false;
};
