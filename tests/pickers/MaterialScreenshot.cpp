// Not a test: the material manager over a small project and the generated run-time package, its
// transparent colour dialog zoomed in, and the picture open dialog with its preview, saved as
// pictures (run under Xvfb):
//   material_screenshot <output folder>
#include "MaterialBase.h"
#include "MaterialBase2.h"
#include "OpenPictureDialogEx.h"
#include "ProgramFolder.h"
#include "ScreenshotRun.h"
#include "Settings.h"
#include "VireoImageFile.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

int main(int argc, char** argv)
{
    TScreenshotRun run(argc, argv);
    const QString rtp = RuntimePackagePath();
    const QStringList chars = QDir(rtp + "CharSet").entryList(QDir::Files, QDir::Name);
    if (chars.isEmpty()) {
        std::printf("no run-time package at %s\n", qPrintable(rtp));
        return 1;
    }
    // The project has two character sets of its own.
    const QString projectFolder = run.Project() + "/";
    QDir().mkpath(projectFolder + "CharSet");
    QFile::copy(rtp + "CharSet/" + chars.first(), projectFolder + "CharSet/Aventurera.png");
    QFile::copy(rtp + "CharSet/" + chars.last(), projectFolder + "CharSet/Guardia2.png");
    run.UseProject();

    bool ok = true;
    {
        TFormMaterialBase manager;
        manager.resize(620, 420);
        manager.show();
        manager.findChild<QListWidget*>("IconListBox1")->setCurrentRow(2);
        manager.findChild<QListWidget*>("IconListBox2")->setCurrentRow(2);
        ok &= run.Save(manager, QStringLiteral("material-manager.png"), 10);
    }
    {
        TVireoBitmap picture;
        LoadImageFile(picture, ToStoragePath(rtp + "CharSet/" + chars.first()));
        TFormMaterialBase2 dialog(picture);
        dialog.resize(620, 520);
        dialog.ButtonZoomInClick();
        dialog.ButtonZoomInClick();
        dialog.PickPixel(30, 20);
        ok &= run.Save(dialog, QStringLiteral("material-transparent.png"), 10);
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
        ok &= run.Save(dialog, QStringLiteral("material-open-picture.png"), 10);
    }
    return ok ? 0 : 1;
}
