// Not a test: the material manager over a small project and the generated run-time package, its
// transparent colour dialog zoomed in, and the picture open dialog with its preview, saved as
// pictures (run under Xvfb):
//   material_screenshot <output folder>
#include "MaterialBase.h"
#include "MaterialBase2.h"
#include "OpenPictureDialogEx.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "VireoImageFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {
bool save(QApplication& app, QWidget& form, const QString& folder, const QString& file)
{
    form.show();
    for (int i = 0; i < 10; ++i)
        app.processEvents();
    const bool saved = form.grab().save(QDir(folder).filePath(file));
    std::printf("%s %s\n", qPrintable(file), saved ? "saved" : "FAILED");
    return saved;
}
} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : QDir::currentPath();
    QTemporaryDir registry, project;
    RegistryStore::SetRootForTests(registry.path());
    SetProgramFolderForTests(QStringLiteral(TF_PROGRAM_DIR));
    const QString rtp = RuntimePackagePath();
    const QStringList chars = QDir(rtp + "CharSet").entryList(QDir::Files, QDir::Name);
    if (chars.isEmpty()) {
        std::printf("no run-time package at %s\n", qPrintable(rtp));
        return 1;
    }
    // The project has two character sets of its own.
    const QString projectFolder = project.path() + "/";
    QDir().mkpath(projectFolder + "CharSet");
    QFile::copy(rtp + "CharSet/" + chars.first(), projectFolder + "CharSet/Aventurera.png");
    QFile::copy(rtp + "CharSet/" + chars.last(), projectFolder + "CharSet/Guardia2.png");
    SetCurrentProjectFolder(projectFolder);

    bool ok = true;
    {
        TFormMaterialBase manager;
        manager.resize(620, 420);
        manager.show();
        manager.findChild<QListWidget*>("IconListBox1")->setCurrentRow(2);
        manager.findChild<QListWidget*>("IconListBox2")->setCurrentRow(2);
        ok &= save(app, manager, out, QStringLiteral("material-manager.png"));
    }
    {
        TVireoBitmap picture;
        LoadImageFile(picture, ToStoragePath(rtp + "CharSet/" + chars.first()));
        TFormMaterialBase2 dialog(picture);
        dialog.resize(620, 520);
        dialog.ButtonZoomInClick();
        dialog.ButtonZoomInClick();
        dialog.PickPixel(30, 20);
        ok &= save(app, dialog, out, QStringLiteral("material-transparent.png"));
    }
    {
        TOpenPictureDialogEx dialog;
        dialog.setWindowTitle(QStringLiteral("Importar"));
        dialog.setNameFilters(QtNameFilters(
            QStringLiteral("Archivos de imagen (*.bmp;*.png;*.xyz)|*.bmp;*.png;*.xyz|")));
        dialog.setDirectory(rtp + "CharSet");
        dialog.resize(820, 420);
        dialog.selectFile(chars.first());
        dialog.SelectionChanged(rtp + "CharSet/" + chars.first());
        ok &= save(app, dialog, out, QStringLiteral("material-open-picture.png"));
    }
    SetCurrentProjectFolder(QString());
    return ok ? 0 : 1;
}
