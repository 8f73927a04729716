/*
 * Makes the sample project inside `scratch` and loads it for the picture tools. Qt's standard
 * paths are put in test mode first, both registry roots point at scratch/registry, and the package
 * path is set to program/RTP.
 */
#include "ScreenshotGame.h"

#include "GameMaterials.h"
#include "GameProject.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "Settings.h"

#include <QStandardPaths>
#include <cstdio>

bool PrepareScreenshotGame(const QString& scratch, const QString& program, TGameProject& game)
{
    QStandardPaths::setTestModeEnabled(true);
    RegistryStore::SetRootForTests(scratch + "/registry");
    SetPlainRegistryRoot((scratch + "/registry").toStdString());
    WriteRuntimePackagePathValue(program + "/RTP");
    QString error;
    const QString folder = scratch + "/game/";
    if (!MakeSampleProject(folder, program, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // The project is loaded and its materials are installed from the same folder, trailing slash
    // included.
    LoadGameProject(game, folder.toStdString(), false);
    InstallGameMaterials(folder.toStdString());
    return true;
}
