/*
 * Builds Setup's start dialog: the title and folder labels, a path box, the two option check
 * boxes, and start and cancel buttons mapped to accept and reject. After exec, the caller reads
 * BasePath and Options. Clicking the path box runs PathBoxClick, which calls the replaceable
 * ChooseFolder. The default chooser opens TFormInstallPath modally with the current path and
 * returns its Path only when accepted, so cancelling leaves the path as it was.
 */
#include "FirstDialog.h"

#include "DialogPlacement.h"
#include "InstallPath.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFormFirstDialog::TFormFirstDialog(QWidget* owner, const TSetupSettings& settings,
                                   const QString& basePath, const TInstallOptions& options)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormFirstDialog"));
    setWindowTitle(QStringLiteral("Setup"));
    LabelTitle = new QLabel(QStringLiteral("Instalación de %1").arg(settings.GameTitle));
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    // Plain text keeps a title containing '<' or '&' shown exactly as typed.
    LabelTitle->setTextFormat(Qt::PlainText);
    QFont big = LabelTitle->font();
    big.setBold(true);
    // Scales the label's own font, e.g. 10 points becomes 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LabelTitle->setFont(big);
    LabelFolder = new QLabel(
        QStringLiteral("La carpeta '%1' se creará en la ruta especificada.").arg(settings.ProjectName));
    LabelFolder->setObjectName(QStringLiteral("LabelFolder"));
    LabelFolder->setTextFormat(Qt::PlainText);

    PathBox = new TPathBox;
    PathBox->setMinimumWidth(320);
    PathBox->SetPath(basePath);
    auto* pathGroup = new QGroupBox(QStringLiteral("Ruta de instalación"));
    (new QVBoxLayout(pathGroup))->addWidget(PathBox);

    CheckRegisterProgram =
        new QCheckBox(QStringLiteral("Crear acceso directo en \"Programas\" del menú Inicio."));
    CheckRegisterProgram->setObjectName(QStringLiteral("CheckRegisterProgram"));
    // Both check boxes start from the options passed in, so reopening the dialog keeps earlier
    // choices.
    CheckRegisterProgram->setChecked(options.RegisterProgram);
    CheckPrepareUninstall = new QCheckBox(
        QStringLiteral("Incluir opción de desinstalación en \"Agregar o quitar programas\"."));
    CheckPrepareUninstall->setObjectName(QStringLiteral("CheckPrepareUninstall"));
    CheckPrepareUninstall->setChecked(options.PrepareUninstall);
    auto* optionGroup = new QGroupBox(QStringLiteral("Opciones"));
    auto* optionLayout = new QVBoxLayout(optionGroup);
    optionLayout->addWidget(CheckRegisterProgram);
    optionLayout->addWidget(CheckPrepareUninstall);

    ButtonStart = new QPushButton(QStringLiteral("Iniciar la instalación"));
    ButtonStart->setObjectName(QStringLiteral("ButtonStart"));
    // Makes Enter start the installation.
    ButtonStart->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancelar"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonStart);
    buttons->addWidget(ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitle);
    layout->addWidget(LabelFolder);
    layout->addSpacing(6);
    layout->addWidget(pathGroup);
    layout->addWidget(optionGroup);
    layout->addLayout(buttons);
    // Fixes the dialog at the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connecting through the QPushButton member only compiles because TPathBox is a QPushButton.
    connect(PathBox, &QPushButton::clicked, this, &TFormFirstDialog::PathBoxClick);
    connect(ButtonStart, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The lambda captures this to parent the chooser; tests may assign ChooseFolder after
    // construction.
    ChooseFolder = [this](const QString& current) -> std::optional<QString> {
        TFormInstallPath chooser(this, current);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.Path();
    };
    // The size is settled before PlaceDialog, so placement uses the final size.
    adjustSize();
    PlaceDialog(this, owner);
}

TInstallOptions TFormFirstDialog::Options() const
{
    // Fields follow TInstallOptions' order: RegisterProgram first, then PrepareUninstall.
    return {CheckRegisterProgram->isChecked(), CheckPrepareUninstall->isChecked()};
}

void TFormFirstDialog::PathBoxClick()
{
    // Nothing chosen leaves the path box unchanged.
    if (const std::optional<QString> chosen = ChooseFolder(PathBox->Path()))
        PathBox->SetPath(*chosen);
}
