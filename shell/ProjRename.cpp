/*
 * Dialog that renames a project's folder and sets its game title. On OK it rejects forbidden
 * characters, then takes the project lock and refuses while another holder has it. If the folder
 * name changed it releases the lock and renames the folder. It then writes the title into the
 * project's folder, under its new name when renamed, and closes the dialog.
 */
#include "ProjRename.h"

#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjectNames.h"
#include "ProjectLock.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each field sits in its own captioned box and takes at most 40 characters; the CP1252 validator
// is owned by the dialog.
QLineEdit* field(const QString& caption, const QString& name, const QString& text,
                 QVBoxLayout* layout, QObject* owner)
{
    auto* box = new QGroupBox(caption);
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setMaxLength(40);
    e->setValidator(new TCp1252Validator(owner));
    (new QVBoxLayout(box))->addWidget(e);
    layout->addWidget(box);
    return e;
}
} // namespace

TFormProjectRename::TFormProjectRename(QWidget* owner, const QString& base, const QString& folder,
                                       const QString& title)
    : TFormVudBase(owner), basePath(WithTrailingSeparator(base)), oldName(folder)
{
    setObjectName(QStringLiteral("FormProjectRename"));
    setWindowTitle(QStringLiteral("Cambiar nombre"));
    auto* layout = new QVBoxLayout(this);
    EditFolder = field(QStringLiteral("Nombre de la carpeta"), QStringLiteral("EditFolder"), folder,
                       layout, this);
    EditTitle =
        field(QStringLiteral("Título del juego"), QStringLiteral("EditTitle"), title, layout, this);
    auto* buttons = new QDialogButtonBox;
    ButtonOk = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    layout->addWidget(buttons);
    setFixedWidth(320);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormProjectRename::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormProjectRename::FolderName() const
{
    return EditFolder->text();
}

QString TFormProjectRename::GameTitle() const
{
    return EditTitle->text();
}

void TFormProjectRename::ButtonOkClick()
{
    const QString name = FolderName();
    if (HasForbiddenCharacter(name)) {
        Messages().Error(QStringLiteral("El nombre de la carpeta contiene caracteres no válidos."));
        return;
    }
    // The title goes into the project's files, and a renamed folder would pull the project away
    // from under the editor that has it open.
    TProjectLock lock(basePath + oldName);
    // Only Held refuses; any other result of Take lets the change go ahead.
    if (lock.Take() == TLockResult::Held) {
        Messages().Error(ProjectInUseNote(lock.Holder()) +
                         QStringLiteral(" No se puede cambiar mientras esté abierto."));
        return;
    }
    if (name != oldName) {
        // The lock file would move with the folder and keep it locked: let it go first.
        lock.Release();
        // rename() would silently replace an empty folder of that name: refuse any existing one.
        const QString target = basePath + name;
        // An invalid project folder name, an existing target and a failed rename all end with the
        // same message, and the title is then left unwritten.
        if (!IsProjectFolderName(name) || QFileInfo::exists(target) ||
            !QDir().rename(basePath + oldName, target)) {
            Messages().Error(
                QStringLiteral("No se puede cambiar el nombre de la carpeta del proyecto."));
            return;
        }
    }
    // Written to basePath + name, which after a rename is the new folder.
    WriteGameTitle(basePath + name, GameTitle());
    accept();
}
