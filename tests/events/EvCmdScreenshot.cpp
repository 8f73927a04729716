// Not a test: the command choosers, the message dialog, the switch chooser and the event graphic
// chooser, with the generated run-time package, saved as pictures (run under Xvfb):
//   evcmd_screenshot <output folder>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "DataBase.h"
#include "EvCmd10110.h"
#include "EvCmdList.h"
#include "FixedMemo.h"
#include "GR_ChipSet.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "SelEvChar.h"
#include "SelSwitch.h"

namespace {

bool save(QApplication& app, QWidget& form, const QString& folder, const QString& file)
{
    form.show();
    form.activateWindow();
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

    bool ok = true;
    TFormEvCmdList list;
    ok &= save(app, list, out, QStringLiteral("evcmd-list.png"));
    TFormEvCmdList2 battle;
    ok &= save(app, battle, out, QStringLiteral("evcmd-list-battle.png"));

    TFormEvCmd10110 message(*FindCommandDialog(10110), nullptr);
    message.Lines.Add({10110, 0, "\xA1" "Bienvenido a Villarroble, viajero!"});
    message.Lines.Add({20110, 0, "Aqu\xED los caminos se cruzan y las historias empiezan."});
    message.Lines.Add({20110, 0, "\xBF" "Qu\xE9 te trae por aqu\xED?"});
    ok &= save(app, message, out, QStringLiteral("evcmd-message.png"));

    TVudDataBase db;
    db.Reset();
    const char* names[] = {"Puerta abierta", "Cofre del s\xF3tano", "Habl\xF3 con el alcalde", "", "Llave de hierro"};
    for (int id = 1; id <= 45; ++id)
        db.Switches().Obtain(id)->Name = id <= 5 ? names[id - 1] : "";
    TFormSelSwitch switches(nullptr, &db);
    ok &= save(app, switches, out, QStringLiteral("evcmd-select-switch.png"));

    TVudChipSetGraphic chipSet;
    chipSet.LoadChipSetFile(QFile::encodeName(QStringLiteral(TF_PROGRAM_DIR "/RTP/ChipSet/Pueblo.png")).toStdString(),
                            "Pueblo");
    TFormSelEvChar graphic;
    graphic.ChipSet = &chipSet;
    graphic.TileIndex = 9;
    ok &= save(app, graphic, out, QStringLiteral("evcmd-select-graphic-tiles.png"));
    TFormSelEvChar character;
    character.FileName = QStringLiteral("Aldeanos");
    character.CharIndex = 2;
    character.Direction = 1;
    ok &= save(app, character, out, QStringLiteral("evcmd-select-graphic-char.png"));
    return ok ? 0 : 1;
}
