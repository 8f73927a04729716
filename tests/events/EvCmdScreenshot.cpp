// Not a test: the command choosers, the message dialog, the switch chooser, the event graphic
// chooser and the stage dialogs (shop, tone, picture with its attributes, teleport places,
// animation preview), with the generated run-time package and database, saved as pictures (run
// under Xvfb):
//   evcmd_screenshot <output folder>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "DataBase.h"
#include "EvCmd10110.h"
#include "EvCmdAnimation.h"
#include "EvCmdKinds.h"
#include "EvCmdList.h"
#include "EvCmdPictures.h"
#include "EvCmdShop.h"
#include "FixedMemo.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ScreenshotRun.h"
#include "SelEvChar.h"
#include "SelSwitch.h"

namespace {

// Makes the dialog registered for a command code with the given context and no parent, and sets
// its Lines before anything shows it, so the form opens on those lines.
std::unique_ptr<TFormEvCmdBase> dialog(int32_t code, const TEvCmdContext& context,
                                       TVudEventScriptList lines = {})
{
    auto form = CreateEvCmdDialog(code, nullptr, context);
    form->Lines = std::move(lines);
    return form;
}

bool stageDialogs(TScreenshotRun& run)
{
    // A real database from the program folder, so the item lists, tones and animations in the
    // stage dialogs have names to show.
    TVudDataBase db;
    db.LoadFromFile(
        QFile::encodeName(QStringLiteral(TF_PROGRAM_DIR "/TFPLAY.ldb.dat")).toStdString());
    // A map tree with one node, ID 1, that is also the active map, plus a 40 by 30 map with the
    // same ID, so dialogs that name or clamp to the current map have one to use.
    TVudMapTree tree;
    TVudMapTreeItem* node = tree.Obtain(1);
    node->Name = "Villarroble";
    tree.ActiveMapID = 1;
    TVudMap map;
    map.ID = 1;
    map.Width = 40;
    map.Height = 30;
    // Only the tree, the map and the database are given; the other pointers stay null, and every
    // dialog here must cope with that.
    const TEvCmdContext context{0, nullptr, &tree, &map, nullptr, &db};
    bool ok = true;

    TVudEventScriptLine shop(10720, 0, "", {0, 1, 1, 0});
    // Goods are the IDs of the first six database items, or fewer if the database holds fewer; At
    // is zero-based, so entry id - 1 is taken.
    for (int id = 1; id <= 6 && id <= db.Items().Count(); ++id)
        shop.Params.push_back(db.Items().At(id - 1)->ID);
    // The header is followed by three branch lines, each of the first two with an indented body
    // line of code 10, the same shape as the trading list in the stage tests, so the dialog edits
    // a whole shop block.
    auto shopForm = dialog(10720, context, {});
    shopForm->Lines.Add(shop);
    shopForm->Lines.Add({20720, 0});
    shopForm->Lines.Add({10, 1});
    shopForm->Lines.Add({20721, 0});
    shopForm->Lines.Add({10, 1});
    shopForm->Lines.Add({20722, 0});
    // Each save is ANDed into ok: one failed picture makes the run fail, but the later pictures
    // are still taken.
    ok &= run.SaveActive(*shopForm, QStringLiteral("evcmd-shop.png"));

    auto tone = dialog(11030, context);
    tone->Lines.Add({11030, 0, "", {140, 90, 60, 80, 20, 1}});
    ok &= run.SaveActive(*tone, QStringLiteral("evcmd-tone.png"));

    auto picture = dialog(11110, context);
    picture->Lines.Add(
        {11110, 0, "Mapa", {3, 0, 160, 120, 0, 100, 20, 1, 120, 100, 80, 100, 2, 6}});
    ok &= run.SaveActive(*picture, QStringLiteral("evcmd-picture.png"));
    // The attributes dialog gets the picture dialog as parent, and its tone, effect and strength
    // match the last six parameters of the picture line above, so the two pictures agree.
    TFormEvPictureEx more(picture.get());
    TPictureAttributes a;
    a.Tone = {120, 100, 80, 100};
    a.Effect = 2;
    a.WaveStrength = 6;
    more.SetAttributes(a);
    ok &= run.SaveActive(more, QStringLiteral("evcmd-picture-attributes.png"));

    auto teleport = dialog(11810, context);
    teleport->Lines.Add({11810, 0, "", {0, 1, 12, 8, 1, 3}});
    ok &= run.SaveActive(*teleport, QStringLiteral("evcmd-teleport-place.png"));

    auto animation = dialog(11210, context);
    animation->Lines.Add({11210, 0, "", {1, 10001, 1, 0}});
    // The preview only runs while the dialog is shown, so it is shown before the wait below.
    animation->show();
    // Let the preview play until its first frames are on.
    QEventLoop loop;
    // 33 ms is one step of the preview's clock, so 18 steps take 594 ms; the timer uses the loop
    // as context and ends exec(), which runs the events the preview needs to advance.
    QTimer::singleShot(33 * 18, &loop, &QEventLoop::quit);
    loop.exec();
    ok &= run.SaveActive(*animation, QStringLiteral("evcmd-animation.png"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Built from the command line, which names the output folder.
    TScreenshotRun run(argc, argv);

    bool ok = true;
    TFormEvCmdList list;
    ok &= run.SaveActive(list, QStringLiteral("evcmd-list.png"));
    TFormEvCmdList2 battle;
    ok &= run.SaveActive(battle, QStringLiteral("evcmd-list-battle.png"));

    // FindCommandDialog's result is dereferenced without a check, so the message dialog must be
    // registered.
    TFormEvCmd10110 message(*FindCommandDialog(10110), nullptr);
    // The literal is split after the hex escape because a following hex digit such as B would
    // otherwise be read as part of the escape.
    message.Lines.Add({10110, 0,
                       "\xA1"
                       "Bienvenido a Villarroble, viajero!"});
    message.Lines.Add({20110, 0, "Aqu\xED los caminos se cruzan y las historias empiezan."});
    message.Lines.Add({20110, 0,
                       "\xBF"
                       "Qu\xE9 te trae por aqu\xED?"});
    ok &= run.SaveActive(message, QStringLiteral("evcmd-message.png"));

    TVudDataBase db;
    // Reset gives an empty database for the switch chooser alone; it is separate from the database
    // loaded in stageDialogs.
    db.Reset();
    const char* names[] = {"Puerta abierta", "Cofre del s\xF3tano", "Habl\xF3 con el alcalde", "",
                           "Llave de hierro"};
    // Switches 1 to 45 are made; the first five take names from the array, the fourth of them
    // empty, and the rest are empty, so the chooser shows named and unnamed rows.
    for (int id = 1; id <= 45; ++id)
        db.Switches().Obtain(id)->Name = id <= 5 ? names[id - 1] : "";
    TFormSelSwitch switches(nullptr, &db);
    ok &= run.SaveActive(switches, QStringLiteral("evcmd-select-switch.png"));

    // The tile picture for the graphic chooser comes from the program's run-time package.
    TVudChipSetGraphic chipSet;
    chipSet.LoadChipSetFile(
        QFile::encodeName(QStringLiteral(TF_PROGRAM_DIR "/RTP/ChipSet/Pueblo.png")).toStdString(),
        "Pueblo");
    TFormSelEvChar graphic;
    graphic.ChipSet = &chipSet;
    graphic.TileIndex = 9;
    ok &= run.SaveActive(graphic, QStringLiteral("evcmd-select-graphic-tiles.png"));
    TFormSelEvChar character;
    character.FileName = QStringLiteral("Aldeanos");
    character.CharIndex = 2;
    character.Direction = 1;
    ok &= run.SaveActive(character, QStringLiteral("evcmd-select-graphic-char.png"));
    ok &= stageDialogs(run);
    // Exit status 0 only when every picture was saved.
    return ok ? 0 : 1;
}
