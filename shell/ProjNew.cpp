/*
 * Runs the new-project dialog, where the user picks a folder name, a game title, a base folder and
 * whether to start from the sample game. The fields are filled on first show. OK validates the
 * name and creates the empty folder under the base before accepting, and the caller then reads the
 * choices back through FolderName, GameTitle and FromSample. The base is written to the settings
 * both when it is changed and on OK.
 */
#include "ProjNew.h"
#include "SampleGame.h"

#include "MessageService.h"
#include "PathBox.h"
#include "ProjBasePath.h"
#include "ProjectNames.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Wraps one widget in a titled group box with its own vertical layout; the box is returned without
// a parent and gets one when it is added to a layout.
QGroupBox* group(const QString& title, QWidget* content, const QString& name)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// A line edit limited to 40 characters; its validator is parented to `owner`, so it is deleted
// with the dialog and not with the edit.
QLineEdit* edit(const QString& name, QObject* owner)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(40);
    e->setValidator(new TCp1252Validator(owner));
    return e;
}
} // namespace

TFormProjectNew::TFormProjectNew(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormProjectNew"));
    setWindowTitle(QStringLiteral("Crear Nuevo Proyecto"));
    basePath = ReadProjectBasePath();
    EditFolder = edit(QStringLiteral("EditFolder"), this);
    EditTitle = edit(QStringLiteral("EditTitle"), this);
    // The box starts on the stored base; FormShow sets it again on first show.
    PathBox = new TPathBox;
    PathBox->SetPath(basePath);

    CheckSample = new QCheckBox(QStringLiteral("Empezar desde el juego de ejemplo"));
    CheckSample->setObjectName(QStringLiteral("CheckSample"));
    // Disabled when SampleGameAvailable says no, and FromSample then reports false.
    CheckSample->setEnabled(SampleGameAvailable());

    auto* buttons = new QDialogButtonBox;
    ButtonOk = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(group(QStringLiteral("Carpeta"), EditFolder, QStringLiteral("GroupFolder")));
    top->addWidget(group(QStringLiteral("Título"), EditTitle, QStringLiteral("GroupTitle")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(
        group(QStringLiteral("Ruta del Proyecto"), PathBox, QStringLiteral("GroupPath")));
    layout->addWidget(CheckSample);
    layout->addWidget(buttons);
    setFixedWidth(440);

    connect(ButtonOk, &QPushButton::clicked, this, &TFormProjectNew::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Clicking the path box opens the base-folder chooser.
    connect(PathBox, &QPushButton::clicked, this, &TFormProjectNew::PathBoxClick);
}

QString TFormProjectNew::FolderName() const
{
    return EditFolder->text();
}

bool TFormProjectNew::FromSample() const
{
    // A checked but disabled box counts as unchecked, so an unavailable sample is never reported
    // as chosen.
    return CheckSample->isEnabled() && CheckSample->isChecked();
}

QString TFormProjectNew::GameTitle() const
{
    return EditTitle->text();
}

void TFormProjectNew::showEvent(QShowEvent* event)
{
    // Only the first show fills the fields, so showing the dialog again keeps what the user typed.
    if (!shown) {
        shown = true;
        FormShow();
    }
    TFormVudBase::showEvent(event);
}

void TFormProjectNew::FormShow()
{
    // The proposal depends on the base folder, which the constructor has already read into
    // basePath.
    EditFolder->setText(ProposeProjectFolderName(basePath));
    EditTitle->setText(QStringLiteral("Sin Título"));
    PathBox->SetPath(basePath);
    // Focus and select the proposal so that typing replaces it at once.
    EditFolder->setFocus();
    EditFolder->selectAll();
}

void TFormProjectNew::PathBoxClick()
{
    TFormProjectBasePath dialog(this, basePath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new base is stored at once, even if this dialog is cancelled afterwards.
    basePath = dialog.Path();
    WriteProjectBasePath(basePath);
    PathBox->SetPath(basePath);
}

void TFormProjectNew::ButtonOkClick()
{
    const QString name = FolderName();
    // Checked first only to give a more specific message than the general failure below.
    if (HasForbiddenCharacter(name)) {
        Messages().Error(QStringLiteral("El nombre de la carpeta contiene caracteres no válidos."));
        return;
    }
    // One level only: the base folder must exist, and an existing folder is not taken over.
    const QString path = basePath + name;
    // The short-circuit order matters: mkdir runs only for a valid name that does not exist yet,
    // and mkdir (unlike mkpath) fails when the base folder itself is missing. The folder is left
    // empty; the manager fills it and deletes it again if creating fails.
    if (!IsProjectFolderName(name) || QFileInfo::exists(path) || !QDir().mkdir(path)) {
        Messages().Error(QStringLiteral("No se puede crear la carpeta del proyecto."));
        return;
    }
    // Stored again so the next dialog starts from the base that was actually used.
    WriteProjectBasePath(basePath);
    accept();
}
