// Not a test: every page of the database window over the new-project database, with the
// generated run-time package's pictures, saved as pictures (run under Xvfb):
//   database_screenshot <output folder>
#include "DataBase.h"
#include "DataBaseForm.h"
#include "EDChipSet.h"
#include "EDCommonEvent.h"
#include "GR_ChipSet.h"
#include "Materials.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "Settings.h"
#include "TextCodec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {
bool save(QApplication& app, TFormDataBase& form, int tab, const QString& folder, const QString& file)
{
    form.SelectTab(tab);
    for (int i = 0; i < 5; ++i)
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
    QTemporaryDir registry;
    RegistryStore::SetRootForTests(registry.path());
    SetProgramFolderForTests(QStringLiteral(TF_PROGRAM_DIR));
    QTemporaryDir project;
    SetCurrentProjectFolder(project.path());
    SetMaterialResolver([](const std::string& name, const std::string& folder) {
        const QString dir = QString::fromStdString(folder);
        const QString file = ResolveMaterialFile(FromCp1252(name), dir, MaterialExtensions(dir));
        return file.isEmpty() || !QFileInfo(file).isFile() ? std::filesystem::path() : ToStoragePath(file);
    });

    TVudDataBase db;
    db.LoadFromFile(ToStoragePath(QStringLiteral(TF_PROGRAM_DIR "/TFPLAY.ldb.dat")));
    db.SaveToProject(ToStoragePath(project.path()));

    TFormDataBase form(nullptr, db, ToStoragePath(project.path()));
    form.show();
    app.processEvents();
    bool ok = true;
    const struct {
        int tab;
        const char* file;
    } pages[] = {{TFormDataBase::tabAttributes, "database-attributes.png"},
                 {TFormDataBase::tabConditions, "database-conditions.png"},
                 {TFormDataBase::tabTerrains, "database-terrains.png"},
                 {TFormDataBase::tabVocabulary, "database-vocabulary.png"},
                 {TFormDataBase::tabSystem, "database-system.png"},
                 {TFormDataBase::tabCommonEvents, "database-common-events.png"},
                 {TFormDataBase::tabHeroes, "database-pending.png"}};
    for (const auto& p : pages)
        ok &= save(app, form, p.tab, out, QString::fromLatin1(p.file));

    // The tile set page in its modes.
    ok &= save(app, form, TFormDataBase::tabChipSets, out, QStringLiteral("database-chipset-block.png"));
    auto* chips = qobject_cast<TFormEDChipSet*>(form.Page());
    chips->SelectMode(cmTerrain);
    ok &= save(app, form, TFormDataBase::tabChipSets, out, QStringLiteral("database-chipset-terrain.png"));
    chips->SelectMode(cmDirections);
    ok &= save(app, form, TFormDataBase::tabChipSets, out, QStringLiteral("database-chipset-directions.png"));
    chips->SelectLayer(false);
    chips->SelectMode(cmEncounter);
    ok &= save(app, form, TFormDataBase::tabChipSets, out, QStringLiteral("database-chipset-upper.png"));
    SetCurrentProjectFolder(QString());
    return ok ? 0 : 1;
}
