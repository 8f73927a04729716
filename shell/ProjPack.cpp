/*
 * Runs the game-installation dialog. The user picks a destination (by default the first floppy
 * drive, otherwise the home folder) and whether to include the run-time package, then either
 * builds the installation or exports a browser game. On first show the dialog finds the materials
 * the project takes only from the run-time package, and it warns about them while the package is
 * left out. Start hands the project, destination and options to TGamePacker, with callbacks for
 * copying, asking for disks and telling the disk count. The web button hands a TWebExportJob to
 * ExportWebGame under a progress dialog. The dialog is disabled during either run and reports the
 * outcome through Messages.
 */
#include "ProjPack.h"

#include "DriveProbe.h"
#include "FileCopier.h"
#include "Hourglass.h"
#include "MessageService.h"
#include "PathBox.h"
#include "ProgramFolder.h"
#include "ProjDiskPath.h"
#include "ProjPackCore.h"
#include "Settings.h"
#include "WebExport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kCompleted = "Creación de la instalación del juego completada.";
const char* const kInterrupted = "Creación de la instalación del juego interrumpida.";
} // namespace

// Scans the roots in the given order and returns the first floppy root; if there is none, it
// returns the home folder. Both results end in a separator.
QString DefaultPackDestination(const QStringList& driveRoots)
{
    for (const QString& root : driveRoots) {
        if (Drives().IsFloppy(root))
            return WithTrailingSeparator(root);
    }
    return WithTrailingSeparator(QDir::homePath());
}

// The roots come from the shared drive probe, the same one DefaultPackDestination asks about
// floppies.
QStringList MountedDriveRoots()
{
    return Drives().MountedRoots();
}

// The project folder is kept with a trailing separator, and the packer and the warning scan
// receive it in that form.
TFormProjectPack::TFormProjectPack(QWidget* owner, const QString& projectFolder)
    : TFormVudBase(owner), project(WithTrailingSeparator(projectFolder))
{
    setObjectName(QStringLiteral("FormProjectPack"));
    setWindowTitle(QStringLiteral("Crear Instalación"));
    PathBox = new TPathBox;
    CheckIncludeRtp =
        new QCheckBox(QStringLiteral("Incluir RTP (Runtime Package Path) en la instalación "));
    CheckIncludeRtp->setObjectName(QStringLiteral("CheckIncludeRtp"));
    LabelRtpWarning = new QLabel;
    LabelRtpWarning->setObjectName(QStringLiteral("LabelRtpWarning"));
    LabelRtpWarning->setWordWrap(true);
    // Hidden until updateRtpWarning finds something to warn about.
    LabelRtpWarning->hide();

    auto* group = new QGroupBox(QStringLiteral("Ruta de Destino"));
    group->setObjectName(QStringLiteral("GroupDestination"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(PathBox);

    auto* buttons = new QDialogButtonBox;
    ButtonStart = buttons->addButton(QStringLiteral("Comenzar"), QDialogButtonBox::AcceptRole);
    ButtonStart->setObjectName(QStringLiteral("ButtonStart"));
    ButtonStart->setDefault(true);
    ButtonWeb = buttons->addButton(QStringLiteral("Crear juego para navegador"),
                                   QDialogButtonBox::ActionRole);
    ButtonWeb->setObjectName(QStringLiteral("ButtonWeb"));
    ButtonCancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(CheckIncludeRtp);
    layout->addWidget(LabelRtpWarning);
    layout->addWidget(buttons);
    setFixedWidth(420);

    connect(PathBox, &QPushButton::clicked, this, &TFormProjectPack::PathBoxClick);
    connect(ButtonStart, &QPushButton::clicked, this, &TFormProjectPack::ButtonStartClick);
    connect(ButtonWeb, &QPushButton::clicked, this, &TFormProjectPack::ButtonWebClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Toggling the option only re-evaluates the warning; the materials are not scanned again.
    connect(CheckIncludeRtp, &QCheckBox::toggled, this, &TFormProjectPack::updateRtpWarning);
}

void TFormProjectPack::showEvent(QShowEvent* event)
{
    if (!shown) {
        shown = true;
        FormShow();
    }
    TFormVudBase::showEvent(event);
}

void TFormProjectPack::FormShow()
{
    // A destination set before the first show is kept; only an empty one gets the default.
    if (destination.isEmpty())
        SetDestination(DefaultPackDestination(MountedDriveRoots()));
    {
        HourglassGuard hourglass;
        // Scanned once per dialog under the hourglass; the result holds the names that are found
        // only in the run-time package.
        rtpOnly = MaterialsOnlyInRuntimePackage(project, RuntimePackagePath());
    }
    CheckIncludeRtp->setChecked(ReadIncludeRtpOption());
    updateRtpWarning();
    // The web button is enabled only when the program folder has a browser run time, and the
    // tooltip explains either case.
    const bool web = !WebRuntimeFolder(ProgramFolder().toStdString()).empty();
    ButtonWeb->setEnabled(web);
    ButtonWeb->setToolTip(
        web ? QStringLiteral("Crea una carpeta con el juego para publicarlo en una página web.")
            : QStringLiteral("La carpeta del programa no tiene el juego para navegador (web)."));
}

void TFormProjectPack::updateRtpWarning()
{
    // Warns only when the package is left out and some material depends on it. Example: 3 such
    // materials give the plural text with 3, and exactly 1 gives the singular text.
    const bool warn = !CheckIncludeRtp->isChecked() && !rtpOnly.isEmpty();
    LabelRtpWarning->setVisible(warn);
    if (!warn)
        return;
    const qsizetype n = rtpOnly.size();
    LabelRtpWarning->setText(
        (n == 1 ? QStringLiteral(
                      "El juego usa 1 material del RTP que el proyecto no tiene: los jugadores "
                      "que no tengan el RTP instalado no lo verán.")
                : QStringLiteral(
                      "El juego usa %1 materiales del RTP que el proyecto no tiene: los jugadores "
                      "que no tengan el RTP instalado no los verán.")
                      .arg(n)));
    // The tooltip names each material, one per line.
    LabelRtpWarning->setToolTip(rtpOnly.join('\n'));
}

void TFormProjectPack::SetDestination(const QString& folder)
{
    // Normalised here so every destination, default or chosen, ends in a separator.
    destination = WithTrailingSeparator(folder);
    PathBox->SetPath(destination);
}

void TFormProjectPack::PathBoxClick()
{
    // The chooser starts at the current destination; on cancel the destination is kept.
    TFormProjectDiskPath dialog(this, destination);
    if (dialog.exec() == QDialog::Accepted)
        SetDestination(dialog.Path());
}

void TFormProjectPack::ButtonStartClick()
{
    const bool includeRtp = CheckIncludeRtp->isChecked();
    // Stored before the title check, so the choice is remembered even when packing is refused.
    WriteIncludeRtpOption(includeRtp);
    // Refused before anything is touched: Setup would end silently on such a disk.
    const QString titleProblem = GamePackTitleProblem(project);
    if (!titleProblem.isEmpty()) {
        Messages().Error(titleProblem);
        return;
    }
    // The packer gets everything it needs here; the callbacks set below do the copying and talk to
    // the user.
    TGamePacker packer({project, destination, includeRtp, RuntimePackagePath(), ProgramFolder()});
    packer.Unlha = LoadUnlha(ProgramFolder().toStdString());
    // Each copy runs through a FileCopier owned by the parent window, and the name of the file
    // that failed is handed back through `failed`.
    packer.Copy = [this](const QStringList& from, const QStringList& to, QString& failed) {
        FileCopier copier(parentWidget());
        copier.Progress = CopyProgress;
        const bool ok = copier.Copy(from, to);
        failed = copier.FailedFile();
        return ok;
    };
    // True only when the user answers OK to the prompt for that disk number.
    packer.AskDisk = [](int disk) {
        return Messages().Show(
                   MessageIcon::Information,
                   QStringLiteral("Por favor, inserte el disco %1 previamente formateado.")
                       .arg(disk),
                   MessageButtons::OkCancel) == MessageAnswer::Ok;
    };
    // Tells the user the disk count the packer passes in.
    packer.TellDiskCount = [](int count) {
        Messages().Information(QStringLiteral("Se necesitan %1 disquetes de 1.44 MB.").arg(count));
    };
    bool complete = false;
    // Hiding a dialog ends its exec(): it stays, disabled, under the prompts and the progress.
    setEnabled(false);
    {
        HourglassGuard hourglass;
        // `complete` holds Run's result; the hourglass ends before any message is shown.
        complete = packer.Run();
    }
    setEnabled(true);
    if (complete) {
        Messages().Information(QString::fromUtf8(kCompleted));
        accept();
        return;
    }
    // On failure the packer's own error is shown first (if there is one), then the general
    // interruption message, and the dialog stays open.
    if (!packer.Error().isEmpty())
        Messages().Error(packer.Error());
    Messages().Error(QString::fromUtf8(kInterrupted));
}

namespace {
// Converts through the path's narrow string form.
QString fromPath(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}
} // namespace

void TFormProjectPack::ButtonWebClick()
{
    // When ChooseWebFolder is set it supplies the folder instead of the directory dialog; an empty
    // answer cancels.
    const QString folder =
        ChooseWebFolder ? ChooseWebFolder()
                        : QFileDialog::getExistingDirectory(
                              this, QStringLiteral("Carpeta del juego para navegador"),
                              QDir::homePath());
    if (folder.isEmpty())
        return;
    TWebExportJob job;
    job.Project = QDir::cleanPath(project).toStdString();
    // Made absolute and cleaned, so the result message shows the full path.
    job.Destination = QDir::cleanPath(QDir(folder).absolutePath()).toStdString();
    // A browser has no run-time package of its own: what the game uses of it goes along.
    job.RuntimePackage = RuntimePackagePath().toStdString();
    job.RuntimeFolder = WebRuntimeFolder(ProgramFolder().toStdString());

    // The range is 0..1 until the first callback sets the real total. With no cancel button and a
    // minimum duration of 0, the dialog appears at once and cannot be stopped.
    QProgressDialog progress(QStringLiteral("Creando el juego para navegador..."), QString(), 0, 1,
                             this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setCancelButton(nullptr);
    TWebExportResult result;
    QString error;
    setEnabled(false);
    try {
        // Declared inside the try, so the hourglass ends before any message.
        HourglassGuard hourglass;
        // Each callback sets the maximum before the value, so a value within the new total is
        // always accepted.
        result = ExportWebGame(job, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        });
    } catch (const EWebExport& e) {
        error = QString::fromStdString(e.what());
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("Memoria insuficiente.");
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Closes the progress dialog before the outcome is reported.
    progress.reset();
    setEnabled(true);
    if (!error.isEmpty()) {
        Messages().Error(error + QStringLiteral("\nNo se creó el juego para navegador."));
        return;
    }
    QString text =
        QStringLiteral("Juego para navegador creado en %1.").arg(fromPath(job.Destination));
    // Missing materials turn the success message into a warning that names each one; for example,
    // two of them give "Faltan 2 materiales" followed by both names.
    if (!result.Missing.empty()) {
        QStringList names;
        for (const std::string& m : result.Missing)
            names << QString::fromStdString(m);
        text += (names.size() == 1 ? QStringLiteral("\nFalta 1 material:\n")
                                   : QStringLiteral("\nFaltan %1 materiales:\n").arg(names.size())) +
                names.join('\n');
        Messages().Warning(text);
        return;
    }
    Messages().Information(text);
}
