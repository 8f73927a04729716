/*
 * Holds the start that every screenshot program shares. Members are built in declaration order:
 * Qt's standard-path test mode is switched on before the QApplication member exists, then the
 * registry store is pointed at a temporary folder and the program folder at the build's. The
 * destructor stops the temporary project from being the current one. Save and SaveActive show a
 * widget, let events run, and write its grab into the output folder.
 */
#include "ScreenshotRun.h"

#include "GR_ChipSet.h"
#include "Materials.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>

namespace {
// Called from the first member initialiser so that test mode is on before App is constructed. The
// true it returns only gives FTestMode a value.
bool enableTestMode()
{
    QStandardPaths::setTestModeEnabled(true);
    return true;
}
} // namespace

TScreenshotRun::TScreenshotRun(int& argc, char** argv)
    : FTestMode(enableTestMode()), App(argc, argv),
      Out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
{
    RegistryStore::SetRootForTests(FRegistry.path());
    SetProgramFolderForTests(QStringLiteral(TF_PROGRAM_DIR));
}

TScreenshotRun::~TScreenshotRun()
{
    SetCurrentProjectFolder(QString());
}

void TScreenshotRun::UseProject()
{
    SetCurrentProjectFolder(FProject.path());
}

void TScreenshotRun::Settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        App.processEvents();
}

bool TScreenshotRun::Save(QWidget& widget, const QString& file, int rounds)
{
    widget.show();
    Settle(rounds);
    const bool saved = widget.grab().save(QDir(Out).filePath(file));
    std::printf("%s %s\n", qPrintable(file), saved ? "saved" : "FAILED");
    return saved;
}

bool TScreenshotRun::SaveActive(QWidget& widget, const QString& file, int rounds)
{
    widget.show();
    widget.activateWindow();
    return Save(widget, file, rounds);
}

void ResolveMaterialsOnDisk()
{
    SetMaterialResolver([](const std::string& name, const std::string& folder) {
        const QString dir = QString::fromStdString(folder);
        const QString file = ResolveMaterialFile(FromCp1252(name), dir, MaterialExtensions(dir));
        // An empty path reports the material as missing, both when nothing resolves and when the
        // match is not a regular file.
        return file.isEmpty() || !QFileInfo(file).isFile() ? std::filesystem::path()
                                                           : ToStoragePath(file);
    });
}
