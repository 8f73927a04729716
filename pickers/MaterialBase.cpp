/*
 * Runs the material manager dialog: a list of material folders, the materials of the chosen
 * folder, and buttons to import, export and delete. Choosing a folder calls refill, which reads
 * the list on a worker thread through withProgress; choosing a material only re-enables buttons.
 * Import and export ask for files through fileDialogs, the Qt dialogs unless
 * SetMaterialFileDialogs installed others, and each button handler turns exceptions from the
 * material functions into an error message. The last dialog folder goes to settings on
 * destruction, while the folder row and the import format stay in file-level variables for the
 * next dialog opened in the same run.
 */
#include "MaterialBase.h"

#include "HelpService.h"
#include "MaterialBase2.h"
#include "MaterialImport.h"
#include "Materials.h"
#include "MessageService.h"
#include "OpenPictureDialogEx.h"
#include "ProgramFolder.h"
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>
#include <future>

namespace fs = std::filesystem;

namespace {
// Passed to ShowHelp by the Help button.
constexpr int kHelpContext = 177;
// After refill selects an item, the list scrolls so up to this many rows show above it: row 10
// gives scroll value 4, row 3 gives 0.
constexpr int kRowsAbove = 6;

// Kept while the editor runs.
int gLastFolder = 0;
// Set by RadioButtonClick, read by the constructor to check the matching radio button and by
// importPicture, which casts it to TMaterialFormat.
int gFormat = 0; // 0 PNG, 1 XYZ

const QString kImportTitle = QStringLiteral("Importar");
const QString kExportTitle = QStringLiteral("Exportar");
// Pipe-separated pairs of description and pattern; run converts them with QtNameFilters before
// handing them to the dialog.
const QString kPictureFilter =
    QStringLiteral("Archivos de imagen (*.bmp;*.png;*.xyz)|*.bmp;*.png;*.xyz|");

// The file dialogs fileDialogs falls back to when no other implementation has been installed.
class TQtMaterialFileDialogs : public TMaterialFileDialogs {
public:
    // Picture requests get TOpenPictureDialogEx, the rest a plain QFileDialog; ExistingFile lets
    // only an existing file be chosen.
    QString Open(QWidget* owner, const TRequest& r) override
    {
        std::unique_ptr<QFileDialog> dialog;
        if (r.Picture)
            dialog = std::make_unique<TOpenPictureDialogEx>(owner);
        else
            dialog = std::make_unique<QFileDialog>(owner);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return run(*dialog, r);
    }
    // The proposed name is selected here and again in run when it is not empty.
    QString Save(QWidget* owner, const TRequest& r) override
    {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(r.Proposed);
        return run(dialog, r);
    }

private:
    // Shared setup for both directions; the accept mode, already set by Save, tells
    // SetSpanishLabels which labels to use.
    static QString run(QFileDialog& dialog, const TRequest& r)
    {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetSpanishLabels(dialog, dialog.acceptMode() == QFileDialog::AcceptSave);
        dialog.setWindowTitle(r.Title);
        dialog.setNameFilters(QtNameFilters(r.Filter));
        dialog.setDefaultSuffix(r.DefaultSuffix);
        if (!r.Folder.isEmpty())
            dialog.setDirectory(r.Folder);
        if (!r.Proposed.isEmpty())
            dialog.selectFile(r.Proposed);
        // An empty result stands for cancel; every caller of Open and Save returns early on it.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};

// A function-local static, so the pointer starts null before any use; null means the Qt dialogs
// are used. The pointed-to object is not owned here.
TMaterialFileDialogs*& installedDialogs()
{
    static TMaterialFileDialogs* dialogs = nullptr;
    return dialogs;
}

// Returns the installed dialogs if any, else the single Qt implementation created on first call.
TMaterialFileDialogs& fileDialogs()
{
    static TQtMaterialFileDialogs real;
    return installedDialogs() ? *installedDialogs() : real;
}

// QString to filesystem path; textOf goes the other way, decoding with the local 8-bit encoding
// QFile uses for names.
fs::path pathOf(const QString& file)
{
    return ToStoragePath(file);
}

QString textOf(const fs::path& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file.string()));
}

// Runs `work` on another thread; when it takes longer than a moment, a progress window shows
// meanwhile and the window stays painted. Exceptions reach the caller.
template <class F>
auto withProgress(QWidget* owner, const QString& label, F work) -> decltype(work())
{
    using namespace std::chrono_literals;
    // std::launch::async forces a separate thread; work is taken by value, so its captures must
    // own their data.
    auto future = std::async(std::launch::async, work);
    // Work that finishes within 150 ms never shows a window.
    if (future.wait_for(150ms) != std::future_status::ready) {
        // A range of 0 to 0 gives a busy indicator, and the empty cancel text gives no cancel
        // button.
        QProgressDialog progress(label, QString(), 0, 0, owner);
        progress.setObjectName(QStringLiteral("MaterialProgress"));
        // Window-modal: the owner window takes no input while the work runs.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        // Pumps events for up to 20 ms between checks, so the windows keep repainting until the
        // work is done.
        while (future.wait_for(20ms) != std::future_status::ready)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // get rethrows any exception the work threw; for work returning void this returns void as
    // well.
    return future.get();
}

// Movie, Music and Sound get their own style icons; every other folder gets the file icon.
QIcon folderIcon(QWidget* w, const QString& folder)
{
    QStyle* s = w->style();
    if (folder == QLatin1String("Movie"))
        return s->standardIcon(QStyle::SP_MediaPlay);
    if (folder == QLatin1String("Music"))
        return s->standardIcon(QStyle::SP_DriveCDIcon);
    if (folder == QLatin1String("Sound"))
        return s->standardIcon(QStyle::SP_MediaVolume);
    return s->standardIcon(QStyle::SP_FileIcon);
}

// Movie, Music and Sound get media filters; any other folder is treated as pictures and gets
// Picture set, so Open uses the picture dialog.
TMaterialFileDialogs::TRequest importRequest(const QString& folder)
{
    TMaterialFileDialogs::TRequest r;
    r.Title = kImportTitle;
    if (folder == QLatin1String("Movie")) {
        r.Filter = QStringLiteral("Archivo de película (*.avi;*.mpg)|*.avi;*.mpg|");
        r.DefaultSuffix = QStringLiteral("avi");
    } else if (folder == QLatin1String("Music")) {
        r.Filter = QStringLiteral("Secuencia MIDI (*.mid)|*.mid|Archivo de ondas (*.wav)|*.wav|"
                                  "Archivo MPEG Layer III (*.mp3)|*.mp3|");
        r.DefaultSuffix = QStringLiteral("mid");
    } else if (folder == QLatin1String("Sound")) {
        r.Filter = QStringLiteral("Archivo de ondas (*.wav)|*.wav|");
        r.DefaultSuffix = QStringLiteral("wav");
    } else {
        r.Filter = kPictureFilter;
        r.DefaultSuffix = QStringLiteral("bmp");
        r.Picture = true;
    }
    return r;
}

// The filter follows the extension of the file being exported: in Music, "theme.WAV" gives "wav"
// and the wave filter, and anything not mid or wav gets MP3. Picture folders offer all three
// formats and default to bmp regardless of the source extension.
TMaterialFileDialogs::TRequest exportRequest(const QString& folder, const QString& file)
{
    TMaterialFileDialogs::TRequest r;
    r.Title = kExportTitle;
    const QString ext = QFileInfo(file).suffix().toLower();
    r.DefaultSuffix = ext;
    if (folder == QLatin1String("Movie")) {
        r.Filter = ext == QLatin1String("avi") ? QStringLiteral("Archivo AVI (*.avi)|*.avi|")
                                               : QStringLiteral("Archivo MPEG (*.mpg)|*.mpg|");
    } else if (folder == QLatin1String("Music")) {
        r.Filter = ext == QLatin1String("mid") ? QStringLiteral("Secuencia MIDI (*.mid)|*.mid|")
                   : ext == QLatin1String("wav")
                       ? QStringLiteral("Archivo de ondas (*.wav)|*.wav|")
                       : QStringLiteral("Archivo MPEG Layer III (*.mp3)|*.mp3|");
    } else if (folder == QLatin1String("Sound")) {
        r.Filter = QStringLiteral("Archivo de ondas (*.wav)|*.wav|");
    } else {
        r.Filter =
            QStringLiteral("Mapa de bits (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|"
                           "Archivo XYZ (*.xyz)|*.xyz|");
        r.DefaultSuffix = QStringLiteral("bmp");
    }
    return r;
}
} // namespace

// Passing null restores the Qt dialogs; the caller keeps the object alive while it is installed.
void SetMaterialFileDialogs(TMaterialFileDialogs* dialogs)
{
    installedDialogs() = dialogs;
}

TFormMaterialBase::TFormMaterialBase(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormMaterialBase"));
    setWindowTitle(QStringLiteral("Gestor de Archivos"));
    // The file dialogs start where the last import or export was.
    FDialogFolder = ReadMaterialPath();

    // Items are added in MaterialFolders order; Folder maps the current row back through the same
    // list.
    FFolders = new QListWidget;
    FFolders->setObjectName(QStringLiteral("IconListBox1"));
    FFolders->setAccessibleName(QStringLiteral("Carpetas"));
    FFolders->setMinimumWidth(140);
    for (const QString& f : MaterialFolders())
        new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), f, FFolders);
    // A change of folder row refills the material list.
    connect(FFolders, &QListWidget::currentRowChanged, this, [this] { IconListBox1Click(); });

    FMaterials = new QListWidget;
    FMaterials->setObjectName(QStringLiteral("IconListBox2"));
    FMaterials->setAccessibleName(QStringLiteral("Materiales"));
    // Per-item scrolling makes the scroll bar value count rows, which refill relies on when it
    // subtracts kRowsAbove.
    FMaterials->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    FMaterials->setMinimumSize(220, 320);
    connect(FMaterials, &QListWidget::currentRowChanged, this, [this] { IconListBox2Click(); });

    auto button = [](const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        // Keeps these buttons from becoming the dialog's default button when they take focus.
        b->setAutoDefault(false);
        return b;
    };
    FImport = button("ButtonImport", QStringLiteral("Importar..."));
    FExport = button("ButtonExport", QStringLiteral("Exportar..."));
    FDelete = button("ButtonDelete", QStringLiteral("Borrar..."));
    QPushButton* cancel = button("ButtonCancel", QStringLiteral("Cancelar"));
    QPushButton* help = button("ButtonHelp", QStringLiteral("Ay&uda"));
    connect(FImport, &QPushButton::clicked, this, [this] { ButtonImportClick(); });
    connect(FExport, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
    // Cancel closes the dialog as rejected.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });

    FFormatBox = new QGroupBox(QStringLiteral("Importar Como"));
    FFormatBox->setObjectName(QStringLiteral("GroupBox1"));
    FPng = new QRadioButton(QStringLiteral("PNG"));
    FPng->setObjectName(QStringLiteral("RadioButton1"));
    FXyz = new QRadioButton(QStringLiteral("XYZ"));
    FXyz->setObjectName(QStringLiteral("RadioButton2"));
    (gFormat == 1 ? FXyz : FPng)->setChecked(true);
    connect(FPng, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    connect(FXyz, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    auto* formats = new QVBoxLayout(FFormatBox);
    formats->addWidget(FPng);
    formats->addWidget(FXyz);

    auto* side = new QVBoxLayout;
    side->addWidget(FImport);
    side->addWidget(FExport);
    side->addWidget(FDelete);
    side->addSpacing(8);
    side->addWidget(FFormatBox);
    side->addStretch(1);
    side->addWidget(cancel);
    side->addWidget(help);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FFolders);
    layout->addWidget(FMaterials, 1);
    layout->addLayout(side);
}

// Stores the dialog folder only if one is known, and the folder row for the next FormShow; no
// current row (-1) is stored as 0.
TFormMaterialBase::~TFormMaterialBase()
{
    if (!FDialogFolder.isEmpty())
        WriteMaterialPath(FDialogFolder);
    gLastFolder = std::max(0, FFolders->currentRow());
}

// FormShow runs on the first show only; later shows keep the current list.
void TFormMaterialBase::showEvent(QShowEvent* event)
{
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    TFormVudBase::showEvent(event);
}

// With no current row the first folder is used; value gives an empty string when the row is out of
// range.
QString TFormMaterialBase::Folder() const
{
    const int row = std::max(0, FFolders->currentRow());
    return MaterialFolders().value(row);
}

QString TFormMaterialBase::FolderPath() const
{
    return CurrentProjectFolder() + Folder() + QDir::separator();
}

QString TFormMaterialBase::Selected() const
{
    const QListWidgetItem* item = FMaterials->currentItem();
    return item ? item->text() : QString();
}

// setCurrentRow does not signal when the row is already current, so in that case refill is called
// directly.
void TFormMaterialBase::FormShow()
{
    FShown = true;
    if (FFolders->currentRow() == gLastFolder)
        refill();
    else
        FFolders->setCurrentRow(gLastFolder);
}

void TFormMaterialBase::IconListBox1Click()
{
    refill();
}

void TFormMaterialBase::IconListBox2Click()
{
    updateButtons();
}

void TFormMaterialBase::RadioButtonClick()
{
    gFormat = FXyz->isChecked() ? 1 : 0;
}

// Rebuilds the material list of the current folder and, if select is given, selects the first item
// whose text without the RTP mark matches it case-insensitively.
void TFormMaterialBase::refill(const QString& select)
{
    const QString folder = Folder(), project = CurrentProjectFolder(),
                  package = RuntimePackagePath();
    // The import format applies to pictures only, so it is disabled in media folders.
    FFormatBox->setEnabled(!IsMediaFolder(folder.toStdString()));
    // The lambda copies project, package and folder, because it runs on the worker thread.
    const QStringList names = withProgress(this, QStringLiteral("Leyendo %1...").arg(folder), [=] {
        return MaterialList(project, package, folder, MaterialExtensions(folder));
    });
    FMaterials->clear();
    const QIcon icon = folderIcon(this, folder);
    for (const QString& n : names)
        new QListWidgetItem(icon, n, FMaterials);
    if (!select.isEmpty()) {
        for (int row = 0; row < FMaterials->count(); ++row)
            if (StripRtpMark(FMaterials->item(row)->text()).compare(select, Qt::CaseInsensitive) ==
                0) {
                FMaterials->setCurrentRow(row);
                FMaterials->verticalScrollBar()->setValue(std::max(0, row - kRowsAbove));
                break;
            }
    }
    updateButtons();
}

// Export needs a selection; Delete also refuses items IsRtpMaterial reports.
void TFormMaterialBase::updateButtons()
{
    const QString selected = Selected();
    FExport->setEnabled(!selected.isEmpty());
    FDelete->setEnabled(!selected.isEmpty() && !IsRtpMaterial(selected));
}

void TFormMaterialBase::rememberFolderOf(const QString& file)
{
    FDialogFolder = QFileInfo(file).absolutePath();
}

// Prepares a picture import on a worker thread and saves it; returns false when the user declines
// a step, and sets target only on success.
bool TFormMaterialBase::importPicture(const QString& file, QString& target)
{
    const fs::path source = pathOf(file), folderPath = pathOf(FolderPath());
    const std::string folder = Folder().toStdString();
    const auto format = TMaterialFormat(gFormat);
    const QString reading = QStringLiteral("Importando %1...").arg(QFileInfo(file).fileName());
    // The outer lambda captures by reference, but the worker lambda copies its inputs for the
    // other thread.
    const auto prepare = [&](bool reduceColours) {
        return withProgress(this, reading, [=] {
            return PreparePictureImport(source, folderPath, folder, format, reduceColours);
        });
    };
    TPictureImport picture;
    try {
        // The first attempt keeps the colours; EMaterialColours leads to a question and, if
        // accepted, a second attempt with reduceColours set.
        picture = prepare(false);
    } catch (const EMaterialColours& e) {
        if (!Messages().Question(QString::fromUtf8(e.what()) + QStringLiteral("\n\n¿") +
                                 QString::fromUtf8(MaterialMsg::ReduceColours) +
                                 QStringLiteral("?")))
            return false;
        picture = prepare(true);
    }
    // The transparent colour is chosen through the ChooseTransparent hook when set, else with the
    // TFormMaterialBase2 dialog; cancelling either saves nothing.
    if (picture.AsksTransparent) {
        const bool chosen = ChooseTransparent ? ChooseTransparent(picture.Picture)
                                              : TFormMaterialBase2(picture.Picture, this).exec() ==
                                                    QDialog::Accepted;
        if (!chosen)
            return false;
    }
    // Saving happens on the UI thread, without a progress window.
    SavePictureImport(picture);
    target = textOf(picture.Target);
    return true;
}

// Media files are copied by ImportMediaFile; picture folders go through importPicture. The dialog
// folder is remembered even if the import then fails.
void TFormMaterialBase::ButtonImportClick()
{
    const QString folder = Folder();
    TMaterialFileDialogs::TRequest request = importRequest(folder);
    request.Folder = FDialogFolder;
    const QString file = fileDialogs().Open(this, request);
    if (file.isEmpty())
        return;
    rememberFolderOf(file);
    try {
        QString target;
        if (IsMediaFolder(folder.toStdString())) {
            const fs::path source = pathOf(file), folderPath = pathOf(FolderPath());
            target = textOf(withProgress(
                this, QStringLiteral("Copiando %1...").arg(QFileInfo(file).fileName()),
                [=] { return ImportMediaFile(source, folderPath, folder.toStdString()); }));
        } else if (!importPicture(file, target)) {
            return;
        }
        // Selects the new material by base name: "hero.png" selects "hero".
        refill(QFileInfo(target).completeBaseName());
        // A non-empty path means another file shadows the imported one, and the user is warned
        // about it.
        const fs::path hiding = HidingMaterialFile(pathOf(target), folder.toStdString());
        if (!hiding.empty())
            Messages().Warning(
                QString::fromStdString(HiddenMaterialMessage(pathOf(target), hiding)));
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
    }
}

// Finds the selected material's file in the project or the runtime package and writes it wherever
// the user chooses.
void TFormMaterialBase::ButtonExportClick()
{
    const QString name = StripRtpMark(Selected());
    if (name.isEmpty())
        return;
    const std::string folder = Folder().toStdString();
    try {
        const fs::path file =
            ResolveMaterialPath(pathOf(CurrentProjectFolder()), pathOf(RuntimePackagePath()),
                                folder, name.toStdString());
        // An unresolved material throws, so it is reported by the same error message as other
        // failures.
        if (file.empty())
            throw EMaterialError("No se encuentra el archivo del material " + name.toStdString() +
                                 ".");
        TMaterialFileDialogs::TRequest request = exportRequest(Folder(), textOf(file));
        request.Folder = FDialogFolder;
        request.Proposed = name;
        QString out = fileDialogs().Save(this, request);
        if (out.isEmpty())
            return;
        // A name typed without extension gets the default suffix: "copy" in a picture folder
        // becomes "copy.bmp".
        if (QFileInfo(out).suffix().isEmpty())
            out += QLatin1Char('.') + request.DefaultSuffix;
        rememberFolderOf(out);
        const fs::path target = pathOf(out);
        // Export runs on a worker thread; the lambda copies file, folder and target.
        withProgress(this, QStringLiteral("Exportando %1...").arg(name),
                     [=] { ExportMaterial(file, folder, target); });
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
    }
}

// Deletes the selected material's file after confirmation and refreshes the list.
void TFormMaterialBase::ButtonDeleteClick()
{
    const QString shown = Selected(), name = StripRtpMark(shown);
    const std::string folder = Folder().toStdString();
    const fs::path project = pathOf(CurrentProjectFolder()), package = pathOf(RuntimePackagePath());
    const fs::path file = name.isEmpty()
                              ? fs::path()
                              : ResolveMaterialPath(project, package, folder, name.toStdString());
    // Nothing is deleted when the file is not found, the item carries the RTP mark, or the file
    // belongs to the runtime package; the buttons are only refreshed.
    if (file.empty() || IsRtpMaterial(shown) || IsRuntimePackageFile(file, package, folder)) {
        updateButtons();
        return;
    }
    // The ConfirmDelete hook is asked only when MaterialRemainsWithout returns false; a refusal
    // stops before the yes/no question.
    if (ConfirmDelete &&
        !MaterialRemainsWithout(file, project, package, folder, name.toStdString()) &&
        !ConfirmDelete(Folder(), name))
        return;
    if (!Messages().WarningYesNo(QStringLiteral("¿Eliminar '%1'?").arg(textOf(file.filename()))))
        return;
    try {
        // The list is rebuilt only when DeleteMaterialFile reports a deletion.
        if (DeleteMaterialFile(file, package, folder))
            refill();
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
    }
    updateButtons();
}
