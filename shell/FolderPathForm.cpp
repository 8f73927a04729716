/*
 * A folder dialog that accepts only an absolute path typed or chosen in the shared folder chooser.
 * The path is normalised to a clean path with a trailing separator, refused on a CD or an unready
 * device, refused on a floppy unless the subclass's FloppyAccepts agrees, and created when
 * missing. Only then is it stored in `path` and the dialog accepted.
 */
#include "FolderPathForm.h"

#include "DriveProbe.h"
#include "MessageService.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

TFormFolderPath::TFormFolderPath(QWidget* owner, const QString& initial, const QString& objectName,
                                 const QString& title)
    : TFormVudBase(owner)
{
    setObjectName(objectName);
    setWindowTitle(title);
    ui = BuildFolderChooser(this, initial, QSize(360, 400));
    // Paths longer than 250 characters cannot be typed.
    ui.EditPath->setMaxLength(250);
    connect(ui.EditPath, &QLineEdit::textChanged, this, &TFormFolderPath::EditPathChange);
    connect(ui.ButtonOk, &QPushButton::clicked, this, &TFormFolderPath::ButtonOkClick);
    // Goes through SetEditText so that OK starts enabled or disabled to match the initial path.
    SetEditText(QDir::toNativeSeparators(initial));
}

void TFormFolderPath::SetEditText(const QString& text)
{
    ui.EditPath->setText(text);
    EditPathChange();
}

bool TFormFolderPath::AcceptablePath(const QString& text)
{
    // Separators are made uniform first, so "C:\Juegos" and "/home/juegos" are judged alike on
    // their own system.
    return QDir::isAbsolutePath(QDir::fromNativeSeparators(text));
}

void TFormFolderPath::EditPathChange()
{
    ui.ButtonOk->setEnabled(AcceptablePath(ui.EditPath->text()));
}

void TFormFolderPath::ButtonOkClick()
{
    if (!AcceptablePath(ui.EditPath->text()))
        return;
    // For example "C:\Juegos\\Nuevo\.." becomes "C:/Juegos/" here.
    const QString full =
        WithTrailingSeparator(QDir::cleanPath(QDir::fromNativeSeparators(ui.EditPath->text())));
    const DriveProbe& drives = Drives();
    if (drives.IsCdRom(full) || (drives.IsFloppy(full) && !FloppyAccepts(full, drives))) {
        Messages().Error(QStringLiteral("No se puede establecer la ruta especificada."));
        return;
    }
    if (!drives.IsReady(full)) {
        Messages().Error(QStringLiteral("El dispositivo no está listo."));
        return;
    }
    // When the folder cannot be created, the dialog stays open and `path` keeps its old value.
    if (!FolderExistsOrCreated(full, QStringLiteral("No se puede crear la carpeta.")))
        return;
    path = full;
    accept();
}
