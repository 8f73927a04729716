/*
 * Builds a throw-away project and run-time package for the picker tests, and writes small 8-bit
 * pictures or raw bytes into their material folders. The constructor makes the application if
 * needed, points the registry store at its own root, creates every material folder in both trees
 * and records both paths; the destructor clears them again. TestColor gives the 16-bit colour that
 * a pixel painted with a given palette index should show on a preview board.
 */
#include "PickerTestProject.h"

#include "Materials.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "VireoImageFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
TVireoPaletteEntry entry(int i)
{
    // Entry 0 is set apart from the ramp below, so the colour shown for index 0 can be told from
    // the others.
    if (i == 0)
        return {10, 20, 30, 0};
    return {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
}
} // namespace

std::uint16_t TestColor(int index)
{
    const TVireoPaletteEntry e = entry(index);
    // Packs the entry into 5-6-5 bits, with red in the top five, green in the middle six and blue
    // in the low five; red 255, green 0 and blue 0 give 0xF800.
    return std::uint16_t(((e.Red >> 3) << 11) | ((e.Green >> 2) << 5) | (e.Blue >> 3));
}

PickerTestProject::PickerTestProject()
{
    // QApplication keeps argc and argv for its whole life, so they are static rather than locals.
    static int argc = 1;
    static char name[] = "test_pickers";
    static char* argv[] = {name, nullptr};
    QStandardPaths::setTestModeEnabled(true);
    RegistryStore::SetRootForTests(FRoot.path() + "/registry");
    // Only one application may exist, so projects made later in the same process reuse the first.
    if (!QApplication::instance())
        new QApplication(argc, argv);
    for (const QString& folder : MaterialFolders()) {
        QDir().mkpath(Project() + folder);
        QDir().mkpath(Package() + folder);
    }
    WriteRuntimePackagePathValue(Package());
    SetCurrentProjectFolder(Project());
}

PickerTestProject::~PickerTestProject()
{
    SetCurrentProjectFolder(QString());
    RegistryStore::SetRootForTests(QString());
}

void PickerTestProject::Picture(bool inPackage, const QString& folder, const QString& file,
                                int width, int height, int fill)
{
    TVireoBitmap picture(width, height, 8);
    for (int i = 0; i < 256; ++i)
        picture.Palette[i] = entry(i);
    // With a negative fill each 24 × 32 block gets its own index from 1 to 255 and never 0; pixel
    // (50, 70) gets 2 + 2 × 16 + 1 = 35.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] =
                std::uint8_t(fill >= 0 ? fill : (x / 24 + y / 32 * 16) % 255 + 1);
    const QString path = (inPackage ? Package() : Project()) + folder + "/" + file;
    SaveImageFile(picture, QFile::encodeName(path).toStdString());
}

void PickerTestProject::Bytes(bool inPackage, const QString& folder, const QString& file,
                              const QByteArray& data)
{
    QFile f((inPackage ? Package() : Project()) + folder + "/" + file);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}
