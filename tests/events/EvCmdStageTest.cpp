// The stage family's dialogs: start values, lines and row texts, edits without change, and the
// cases where a dialog does more than move values into parameters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdAnimation.h"
#include "EvCmdControls.h"
#include "EvCmdKinds.h"
#include "EvCmdList.h"
#include "EvCmdPictures.h"
#include "EvCmdShop.h"
#include "EvCmdTestKit.h"
#include "EventCode.h"
#include "GR_ChipSet.h"
#include "LD_Animation.h"
#include "LD_Item.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_Player.h"
#include "LD_System.h"
#include "LD_Vocabulary.h"
#include "MessageService.h"
#include "SelReplChip.h"
#include "StageTestProject.h"
#include "VireoImageFile.h"
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

namespace {

using L = TVudEventScriptLine;

// Lines as a dialog gives them back after "Aceptar" with nothing changed.
TVudEventScriptList confirm(int32_t code, const TVudEventScriptList& given, TStageProject& project,
                            const std::function<void(TFormEvCmdBase&)>& change = {})
{
    // Each call makes a new dialog from the project's context.
    auto form = CreateEvCmdDialog(code, nullptr, project.Context());
    // Lines are set before show so the dialog loads them; an empty list means a new command.
    form->Lines = given;
    form->show();
    // The optional change runs after show, when the widgets already hold the loaded or start
    // values.
    if (change)
        change(*form);
    form->ButtonOk()->click();
    // The code is streamed into the failure message so a failing case names its command.
    EXPECT_EQ(form->result(), QDialog::Accepted) << code;
    // Lines as the dialog rewrote them on accepting.
    return form->Lines;
}

// Fills the list directly, so lines keep exactly the codes, indents and parameters given.
TVudEventScriptList lines(std::vector<L> v)
{
    TVudEventScriptList l;
    l.Lines = std::move(v);
    return l;
}

TVudEventScriptList one(L line)
{
    TVudEventScriptList l;
    l.Add(std::move(line));
    return l;
}

// The same line with its trailing zero parameters cut off, as older or hand-made lines hold it.
L shortened(L line)
{
    // Only trailing zeros go, so {0, 1, 1, 0} becomes {0, 1, 1}, and a line of all zeros such as
    // {0, 0, 0, 0, 0} ends with no parameters.
    while (!line.Params.empty() && line.Params.back() == 0)
        line.Params.pop_back();
    return line;
}

struct TStartCase {
    int32_t Code;
    L Line;          // what a new command gives with the start values
    std::string Row; // its text in the script list
};

const std::vector<TStartCase>& startCases()
{
    // Built once on first use; each entry's Line has the same code as Code, and Row is the
    // converter's text for that line, spelled as the converter writes it.
    static const std::vector<TStartCase> cases = {
        {ccEraseScreen, {ccEraseScreen, 0, "", {-1}}, "<>Supr Pantalla:Teletransporte"},
        {ccShowScreen, {ccShowScreen, 0, "", {-1}}, "<>Ver Pantalla:Teletransporte"},
        {ccTone,
         {ccTone, 0, "", {100, 100, 100, 100, 10, 1}},
         "<>Cambiar Tono: (R100,G100,B100,S100), 1.0S.(E)"},
        {ccFlash,
         {ccFlash, 0, "", {31, 31, 31, 31, 5, 1}},
         "<>Flash de Pantalla:(R31,G31,B31,V31), 0.5S.(E)"},
        {ccShake, {ccShake, 0, "", {5, 5, 2, 1}}, "<>Sacudir Pantalla:Fuer5,Veloc5,y0.2S.(E)"},
        {ccPanScreen, {ccPanScreen, 0, "", {0, 0, 0, 0, 0}}, "<>Mover Pantalla: Fijar"},
        {ccWeather, {ccWeather, 0, "", {0, 1}}, "<>Efectos Climaticos: Ninguno"},
        {ccHeroTransparency,
         {ccHeroTransparency, 0, "", {0}},
         "<>Transparencia de Héroe:Transparente"},
        {ccCharacterFlash,
         {ccCharacterFlash, 0, "", {kEventHero, 31, 31, 31, 31, 10, 1}},
         "<>Flash de Personaje:Héroe-> 1.0s.(E)"},
        {ccTeleportAllowed,
         {ccTeleportAllowed, 0, "", {0}},
         "<>Permsión de Teletranporte: Denegar"},
        {ccEscapeAllowed, {ccEscapeAllowed, 0, "", {0}}, "<>Permsión de Escape: Denegar"},
        {ccSaveAllowed, {ccSaveAllowed, 0, "", {0}}, "<>Permsión de Guardado: Denegar"},
        {ccMenuAllowed, {ccMenuAllowed, 0, "", {0}}, "<>Permsión de Menú: Denegar"},
        {ccHeroName,
         {ccHeroName, 0, "Alex", {1}},
         "<>Cambia Nombre a Héroe:Alex NombreAlex Cambiar"},
        {ccHeroTitle,
         {ccHeroTitle, 0, "Guerrero", {1}},
         "<>Cambiar Título:Alex  TítuloGuerrero Cambiar"},
        {ccHeroGraphic,
         {ccHeroGraphic, 0, "Actor1", {1, 2, 0}},
         "<>Cambiar Gráfico de Héroe:Alex  Actor1-3 Cambiar"},
        {ccHeroFace,
         {ccHeroFace, 0, "Caras1", {1, 4}},
         "<>Cambiar Cara de Héroe:Alex  Caras1-5 Cambiar"},
        {ccVehicleGraphic,
         {ccVehicleGraphic, 0, "Vehiculos", {0, 1}},
         "<>Cambiar Gráfico de Vehículo: Bote  Vehiculos-2 Cambiar"},
        {ccSystemMusic,
         {ccSystemMusic, 0, "Batalla1", {0, 0, 90, 100, 50}},
         "<>Música del Sistema: Batalla  Batalla1 Cambiar"},
        {ccSystemSound,
         {ccSystemSound, 0, "Cursor1", {0, 100, 110, 50}},
         "<>Sonido del sistema: Cursor  Cursor1 Cambiar"},
        {ccTransition,
         {ccTransition, 0, "", {0, 3}},
         "<>Cambios de Pantalla: Mover/borrar->Bloques desde el fondo"},
        {ccBattle, {ccBattle, 0, "", {0, 1, 0, 0, 0, 0}}, "<>Combatir:Limos"},
        {ccShop, {ccShop, 0, "", {0, 0, 0, 0}}, "<>Tienda:"},
        {ccInn, {ccInn, 0, "", {0, 0, 0}}, "<>Posada: Coste0"},
        {ccEnterName, {ccEnterName, 0, "", {1, 0, 0}}, "<>Pon Nombre a HéroeAlex"},
        {ccMemorizePlace,
         {ccMemorizePlace, 0, "", {1, 1, 1}},
         "<>Memorizar Lugar: [0001],[0001],[0001]"},
        {ccGoToMemorized,
         {ccGoToMemorized, 0, "", {1, 1, 1}},
         "<>Ir a Lugar Memorizado: V[0001] (V[0001],V[0001])"},
        {ccVehiclePlace,
         {ccVehiclePlace, 0, "", {0, 0, 1, 11, 10}},
         "<>Posición de Vehículo: Bote-> 0001:Pradera (011,010)"},
        {ccEventPlace,
         {ccEventPlace, 0, "", {kEventThis, 0, 11, 10}},
         "<>Posición de Evento:Este Evento-> (011,010)"},
        {ccSwapEvents,
         {ccSwapEvents, 0, "", {kEventThis, kEventThis}},
         "<>Intercambiar Eventos:Este Evento->Este Evento"},
        {ccTerrainID, {ccTerrainID, 0, "", {0, 11, 10, 1}}, "<>ID de Terreno: (011,010)->[0001]"},
        {ccEventIDAt, {ccEventIDAt, 0, "", {0, 11, 10, 1}}, "<>ID de Posición:  (011,010)->[0001]"},
        {ccShowPicture,
         {ccShowPicture, 0, "", {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0}},
         "<>Mostrar Imágen:1->->(160,120)"},
        {ccMovePicture,
         {ccMovePicture, 0, "", {1, 0, 160, 120, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10, 1}},
         "<>Mover Imágen:1->(160,120) .1.0Seg (E)"},
        {ccErasePicture, {ccErasePicture, 0, "", {1}}, "<>Borrar Imágen:1"},
        {ccAnimation,
         {ccAnimation, 0, "", {1, kEventHero, 1, 0}},
         "<>Animación de Batalla: Golpe->Héroe(E)"},
        {ccFadeMusic, {ccFadeMusic, 0, "", {5000}}, "<>Decrecer Música: 5 s."},
        {ccMovie, {ccMovie, 0, "", {0, 0, 0, 320, 240}}, "<>Reproducir Vídeo:->(0,0)->(320,240)"},
        {ccChipSet, {ccChipSet, 0, "", {1}}, "<>Cambiar ChipSet:Campo"},
        {ccPanorama, {ccPanorama, 0, "", {0, 0, 0, 0, 0, 0}}, "<>Cambiar Fondo:"},
        {ccEncounterRate, {ccEncounterRate, 0, "", {25}}, "<>Tasa de Encuentros:25Paso"},
        {ccReplaceTile,
         {ccReplaceTile, 0, "", {0, 0, 0}},
         "<>Sustituir Tile: Inferior001 reemplazar por 001"},
        {ccTeleportPlace,
         {ccTeleportPlace, 0, "", {0, 1, 11, 10, 0, 0}},
         "<>Lugar de Teletransporte: Añadir 0001:Pradera (011,010)"},
        {ccEscapePlace,
         {ccEscapePlace, 0, "", {1, 11, 10, 0, 0}},
         "<>Posición de Escape: 0001:Pradera (011,010)"},
        {ccBattleAnimation,
         {ccBattleAnimation, 0, "", {1, -1, 1}},
         "<>Animación de Batalla: Golpe->Todo el Grupo(E)"},
    };
    return cases;
}

// Every code: a new command gives its start line and row; editing that line, or the same line
// with its trailing zeros missing, without changing anything gives the same line back.
TEST(EvCmdStage, StartValuesRowsAndEditsWithoutChange)
{
    // Called before the first widget of each test is made; the pure timing checks in
    // AnimationPreviewTiming run before it.
    evCmdApp();
    TStageProject project;
    for (const TStartCase& c : startCases()) {
        // A new memory for each case, since the later tests show dialogs remembering values
        // between confirms; without it one case's choices would change the next case's start
        // values.
        TFreshMemory memory;
        const TVudEventScriptList made = confirm(c.Code, {}, project);
        ASSERT_EQ(made.Count(), 1) << c.Code;
        // On failure the row text of what was made is printed next to the code.
        EXPECT_EQ(made.Lines[0], c.Line)
            << c.Code << " " << project.Names().GetLineText(made.Lines[0]);
        EXPECT_EQ(project.Names().GetLineText(made.Lines[0]), c.Row)
            << "ROW " << c.Code << " " << project.Names().GetLineText(made.Lines[0]);
        // Editing the made line without changes must give it back unchanged.
        EXPECT_EQ(confirm(c.Code, made, project).Lines, made.Lines) << c.Code;
        // A shortened line must come back padded to the full start line, so the dialog fills
        // missing parameters with zeros.
        EXPECT_EQ(confirm(c.Code, one(shortened(c.Line)), project).Lines, made.Lines) << c.Code;
    }
}

template <class W> W* child(TFormEvCmdBase& f, const char* name)
{
    // Finds the widget by object name; when it is missing the failure names it and null is
    // returned.
    W* w = f.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The transition lists begin with "Por defecto": list index - 1 is stored, and the two dialogs
// share the value. The tone sliders set ten times their position; a flash confirmed without
// waiting makes the next tone start without waiting.
TEST(EvCmdStage, TransitionsToneAndTheSharedWait)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    auto erase = confirm(ccEraseScreen, {}, project, [](TFormEvCmdBase& f) {
        // Index 3 of a list that begins with "Por defecto" is stored as 2.
        child<QComboBox>(f, "ListTransition")->setCurrentIndex(3);
    });
    EXPECT_EQ(erase.Lines[0], L(ccEraseScreen, 0, "", {2}));
    // The show dialog starts on the 2 just confirmed by the erase dialog.
    EXPECT_EQ(confirm(ccShowScreen, {}, project).Lines[0], L(ccShowScreen, 0, "", {2}));
    // A stored -1 selects list index 0, "Por defecto", and is kept as -1.
    EXPECT_EQ(confirm(ccShowScreen, one({ccShowScreen, 0, "", {-1}}), project,
                      [](TFormEvCmdBase& f) {
                          EXPECT_EQ(child<QComboBox>(f, "ListTransition")->currentIndex(), 0);
                      })
                  .Lines[0],
              L(ccShowScreen, 0, "", {-1}));

    // Only the wait box is changed on the flash dialog.
    confirm(ccFlash, {}, project,
            [](TFormEvCmdBase& f) { child<QCheckBox>(f, "CheckWait")->setChecked(false); });
    auto tone = confirm(ccTone, {}, project, [](TFormEvCmdBase& f) {
        // The tone dialog opens unchecked because the flash was confirmed without waiting.
        EXPECT_FALSE(child<QCheckBox>(f, "CheckWait")->isChecked());
        // Slider position 15 becomes the stored value 150.
        child<QAbstractSlider>(f, "SliderRed")->setValue(15);
        // Typing 37 moves the slider to 3, the value divided by ten and truncated, while 37 itself
        // is stored.
        child<QSpinBox>(f, "EditBlue")->setValue(37);
        EXPECT_EQ(child<QAbstractSlider>(f, "SliderBlue")->value(), 3);
    });
    // Red 150 from the slider, blue 37 from the field, and the wait 0 carried over from the flash.
    EXPECT_EQ(tone.Lines[0], L(ccTone, 0, "", {150, 100, 37, 100, 10, 0}));
}

// Panning keeps direction and distance only for "Mover posición"; the other values stay in the
// dialog for when the operation comes back.
TEST(EvCmdStage, PanWritesOnlyTheChosenOperationsValues)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    auto pan = confirm(ccPanScreen, {}, project, [](TFormEvCmdBase& f) {
        // Operation 2 writes direction index 3 and 7 tiles into the second and third parameters;
        // the last two stay at their start values.
        child<QAbstractButton>(f, "RadioOperation2")->setChecked(true);
        child<QComboBox>(f, "ListDirection")->setCurrentIndex(3);
        child<QSpinBox>(f, "EditTiles")->setValue(7);
    });
    EXPECT_EQ(pan.Lines[0], L(ccPanScreen, 0, "", {2, 3, 7, 4, 1}));
    // Switching to operation 3 disables the direction list and stores 0 for direction and
    // distance.
    auto back = confirm(ccPanScreen, pan, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioOperation3")->setChecked(true);
        EXPECT_FALSE(child<QComboBox>(f, "ListDirection")->isEnabled());
    });
    EXPECT_EQ(back.Lines[0], L(ccPanScreen, 0, "", {3, 0, 0, 4, 1}));
    // Back to operation 2, the direction and distance come from the dialog, not from the line,
    // which holds zeros.
    auto again = confirm(ccPanScreen, back, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioOperation2")->setChecked(true);
    });
    EXPECT_EQ(again.Lines[0], L(ccPanScreen, 0, "", {2, 3, 7, 4, 1}))
        << "the remembered direction and distance";
}

// Every button of both choosers whose dialog exists: confirmed with its start values, the lines
// render without the texts of unknown or broken lines.
template <class Chooser>
void confirmEveryButton(int count, const TCommandDialog* (*dialogOf)(int), TStageProject& project)
{
    ScopedMessageService messages;
    for (int i = 0; i < count; ++i) {
        // dialogOf must give a dialog for every index below count.
        const TCommandDialog& d = *dialogOf(i);
        // Picker buttons and codes without a dialog are skipped.
        if (d.Kind == TDialogKind::Picker || !EvCmdDialogAvailable(d.Code))
            continue; // pickers are their own dialogs' business; pending ones come later
        // A new chooser for each button, so earlier lines never add to this one's.
        Chooser chooser;
        project.Fill(chooser);
        chooser.show();
        // Every command dialog the button opens modally is confirmed at once with its start
        // values; other windows are left alone.
        TModalWatcher watcher([](QWidget* w) {
            if (auto* form = qobject_cast<TFormEvCmdBase*>(w))
                form->ButtonOk()->click();
        });
        chooser.Button(i)->click();
        EXPECT_EQ(chooser.result(), QDialog::Accepted) << d.Code;
        // Stops this chooser's test when nothing came back, since the next line reads the first
        // line.
        ASSERT_GT(chooser.Lines.Count(), 0) << d.Code;
        EXPECT_EQ(chooser.Lines.Lines[0].Code, d.Code);
        const TEventScriptConverter names = project.Names();
        for (const L& line : chooser.Lines.Lines) {
            const std::string text = names.GetLineText(line);
            // The converter's text for an unknown line, and below it that for a broken one, must
            // appear in no row.
            EXPECT_EQ(text.find("<>Comando Extra"), std::string::npos) << d.Code << " " << text;
            EXPECT_EQ(text.find("<>Los datos se han roto"), std::string::npos)
                << d.Code << " " << text;
        }
    }
}

TEST(EvCmdStage, EveryChooserButtonConfirmedWithStartValuesRenders)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    // The main command chooser, then the battle chooser, each with its own button count and dialog
    // table.
    confirmEveryButton<TFormEvCmdList>(kChooserButtons, &ChooserDialog, project);
    confirmEveryButton<TFormEvCmdList2>(kBattleButtons, &BattleChooserDialog, project);
}

// A new name, title, graphic or face shows hero 1's current value; choosing hero 2 shows hero
// 2's; editing a line shows the line's own value whatever the database holds.
TEST(EvCmdStage, HeroLooksStartFromTheDatabaseAndFollowTheHero)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    auto name = confirm(ccHeroName, {}, project, [](TFormEvCmdBase& f) {
        // A new name dialog starts on hero 1 and shows hero 1's name.
        EXPECT_EQ(child<QLineEdit>(f, "EditText")->text(), QStringLiteral("Alex"));
        // Choosing the second row loads hero 2's name into the field.
        child<QComboBox>(f, "ListHero")->setCurrentIndex(1);
        EXPECT_EQ(child<QLineEdit>(f, "EditText")->text(), QStringLiteral("Brenda"));
    });
    EXPECT_EQ(name.Lines[0], L(ccHeroName, 0, "Brenda", {2}));
    // Only the hero is remembered: the next new one shows hero 2's title as it is now.
    project.DB.Players().Find(2)->Title = "Reina";
    // The title dialog has its own memory, still on hero 1, so hero 1's title is shown.
    EXPECT_EQ(confirm(ccHeroTitle, {}, project).Lines[0], L(ccHeroTitle, 0, "Guerrero", {1}))
        << "each dialog remembers its own hero";
    confirm(ccHeroTitle, {}, project,
            [](TFormEvCmdBase& f) { child<QComboBox>(f, "ListHero")->setCurrentIndex(1); });
    // Now the title dialog remembers hero 2 and reads its title from the database as it is now,
    // "Reina".
    EXPECT_EQ(confirm(ccHeroTitle, {}, project).Lines[0], L(ccHeroTitle, 0, "Reina", {2}));
    // An edited line shows its own text, not hero 2's database name.
    EXPECT_EQ(confirm(ccHeroName, one({ccHeroName, 0, "Zed", {2}}), project,
                      [](TFormEvCmdBase& f) {
                          EXPECT_EQ(child<QLineEdit>(f, "EditText")->text(), QStringLiteral("Zed"));
                      })
                  .Lines[0],
              L(ccHeroName, 0, "Zed", {2}));
    auto face = confirm(ccHeroFace, {}, project, [](TFormEvCmdBase& f) {
        child<QComboBox>(f, "ListHero")->setCurrentIndex(1);
        // The button shows the face index plus one, so stored index 5 reads "Caras2-6", as the
        // start row "Caras1-5" shows index 4.
        EXPECT_EQ(child<QPushButton>(f, "ButtonChoose")->text(), QStringLiteral("Caras2-6"));
    });
    EXPECT_EQ(face.Lines[0], L(ccHeroFace, 0, "Caras2", {2, 5}));
    auto graphic = confirm(ccHeroGraphic, {}, project, [](TFormEvCmdBase& f) {
        child<QComboBox>(f, "ListHero")->setCurrentIndex(1);
        // Hero 2's graphic is transparent in the database, so the box starts checked and the third
        // parameter is 1.
        EXPECT_TRUE(child<QCheckBox>(f, "CheckTransparent")->isChecked());
    });
    EXPECT_EQ(graphic.Lines[0], L(ccHeroGraphic, 0, "Actor2", {2, 3, 1}));
    // The vehicle, the music kind and the transition kind reload the same way.
    EXPECT_EQ(
        confirm(ccVehicleGraphic, {}, project,
                [](TFormEvCmdBase& f) { child<QComboBox>(f, "ListVehicle")->setCurrentIndex(1); })
            .Lines[0],
        L(ccVehicleGraphic, 0, "Barcos", {1, 4}));
    EXPECT_EQ(
        confirm(ccSystemMusic, {}, project,
                [](TFormEvCmdBase& f) { child<QComboBox>(f, "ListKind")->setCurrentIndex(1); })
            .Lines[0],
        L(ccSystemMusic, 0, "Fanfarria", {1, 0, 100, 100, 50}));
    EXPECT_EQ(confirm(ccTransition, {}, project,
                      [](TFormEvCmdBase& f) {
                          child<QComboBox>(f, "ListKind")->setCurrentIndex(1);
                          // Kind 1 fills the transition list with 20 entries.
                          EXPECT_EQ(child<QComboBox>(f, "ListTransition")->count(), 20)
                              << "the show list";
                      })
                  .Lines[0],
              L(ccTransition, 0, "", {1, 5}));
}

// "< Añadir" stops at 100 goods; the same item may be sold twice; "No compra" writes no goods;
// the trade branches' bodies survive an edit of the header.
TEST(EvCmdStage, ShopGoodsLimitsAndBranches)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    auto shop = confirm(ccShop, {}, project, [](TFormEvCmdBase& base) {
        auto& f = dynamic_cast<TFormEvCmd10720&>(base);
        // Rows show the item name padded to a fixed width followed by its price.
        EXPECT_EQ(f.ListItems()->item(1)->text(), QStringLiteral("Espada                  20"));
        EXPECT_FALSE(f.ButtonAdd()->isEnabled()) << "no item chosen";
        // Rows are item IDs minus one: row 1 is item 2 and row 0 is item 1.
        f.ListItems()->setCurrentRow(1);
        f.ButtonAdd()->click();
        f.ButtonAdd()->click();
        f.ListItems()->setCurrentRow(0);
        f.ButtonAdd()->click();
        // Adding the same item twice counts twice.
        EXPECT_EQ(f.GoodCount(), 3);
    });
    // Goods follow the four header parameters in the order added: 2, 2, 1.
    EXPECT_EQ(shop.Lines[0], L(ccShop, 0, "", {0, 0, 0, 0, 2, 2, 1}));

    auto full = confirm(ccShop, shop, project, [](TFormEvCmdBase& base) {
        auto& f = dynamic_cast<TFormEvCmd10720&>(base);
        f.ListItems()->setCurrentRow(2);
        // Adding stops when the button disables at kMaxGoods, counting the three goods already in
        // the line.
        while (f.ButtonAdd()->isEnabled())
            f.ButtonAdd()->click();
        EXPECT_EQ(f.GoodCount(), TFormEvCmd10720::kMaxGoods);
        f.ListGoods()->setCurrentRow(0);
        // Removing the first good frees one place, which the next add fills again.
        f.ButtonRemove()->click();
        EXPECT_TRUE(f.ButtonAdd()->isEnabled());
        f.ButtonAdd()->click();
        EXPECT_FALSE(f.ButtonAdd()->isEnabled());
    });
    // Four header parameters plus one per good.
    EXPECT_EQ(full.Lines[0].ParamCount(), 4 + TFormEvCmd10720::kMaxGoods);
    EXPECT_EQ(full.Lines[0].Param(4), 2) << "the first good went, the second stays";
    // A stored shop with more goods than the dialog adds keeps them all through an edit.
    L crowded = full.Lines[0];
    // One good over the limit, as a stored line may hold.
    crowded.Params.push_back(3);
    EXPECT_EQ(confirm(ccShop, one(crowded), project,
                      [](TFormEvCmdBase& base) {
                          // Already over the limit, the dialog disables adding but keeps every
                          // stored good on accept.
                          EXPECT_FALSE(
                              dynamic_cast<TFormEvCmd10720&>(base).ButtonAdd()->isEnabled());
                      })
                  .Lines[0],
              crowded);

    // A buying and selling shop with one good, and a body line in the trade and no-trade branches.
    const TVudEventScriptList trading = lines({{ccShop, 0, "", {0, 1, 1, 0, 1}},
                                               {ccShopTrade, 0},
                                               {ccMessage, 1, "Gracias"},
                                               {10, 1},
                                               {ccShopNoTrade, 0},
                                               {10, 1},
                                               {ccShopEnd, 0}});
    auto sellOnly = confirm(ccShop, trading, project, [](TFormEvCmdBase& f) {
        // Type 2 disables the goods list, and accepting writes the header without the good, while
        // the branches and their bodies come back unchanged.
        child<QAbstractButton>(f, "RadioType2")->setChecked(true);
        EXPECT_FALSE(child<QListWidget>(f, "ListGoods")->isEnabled());
    });
    EXPECT_EQ(sellOnly.Lines, lines({{ccShop, 0, "", {2, 1, 1, 0}},
                                     {ccShopTrade, 0},
                                     {ccMessage, 1, "Gracias"},
                                     {10, 1},
                                     {ccShopNoTrade, 0},
                                     {10, 1},
                                     {ccShopEnd, 0}})
                                  .Lines);
}

// Escape changed from "Condición" to "Permitir" drops the escape branch; the defeat body stays.
TEST(EvCmdStage, BattleEscapeBranchFollowsTheOption)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    // The block is stored at indent 2 with escape option 2 and a body in each branch.
    const TVudEventScriptList battle = lines({{ccBattle, 2, "", {0, 2, 0, 2, 1, 0}},
                                              {ccBattleWin, 2},
                                              {10, 3},
                                              {ccBattleEscape, 2},
                                              {ccMessage, 3, "huiste"},
                                              {10, 3},
                                              {ccBattleDefeat, 2},
                                              {ccMessage, 3, "perdiste"},
                                              {10, 3},
                                              {ccBattleEnd, 2}});
    auto allowed = confirm(ccBattle, battle, project, [](TFormEvCmdBase& f) {
        // Troop 2 is shown as "Lobos".
        EXPECT_EQ(child<QComboBox>(f, "ListTroop")->currentText(), QStringLiteral("Lobos"));
        // Escape option 1 removes the escape branch and its body.
        child<QAbstractButton>(f, "RadioEscape1")->setChecked(true);
    });
    // The lines come back from indent 0, and the bodies move by the same amount, 3 to 1.
    EXPECT_EQ(allowed.Lines, lines({{ccBattle, 0, "", {0, 2, 0, 1, 1, 0}},
                                    {ccBattleWin, 0},
                                    {10, 1},
                                    {ccBattleDefeat, 0},
                                    {ccMessage, 1, "perdiste"},
                                    {10, 1},
                                    {ccBattleEnd, 0}})
                                 .Lines);
    // A troop ID beyond the list shows and stores the first troop.
    EXPECT_EQ(confirm(ccBattle, one({ccBattle, 0, "", {0, 9}}), project).Lines[0],
              L(ccBattle, 0, "", {0, 1, 0, 0, 0, 0}));
}

// "Rotación" and "Onda" are one choice; the attributes show as text; show and move share the
// picture number and every attribute.
TEST(EvCmdStage, PicturesShareNumberAndAttributes)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    {
        TFormEvPictureEx more;
        more.show();
        // Rotation enables the speed field and disables the strength field.
        more.CheckRotation()->click();
        EXPECT_TRUE(more.EditSpeed()->isEnabled());
        EXPECT_FALSE(more.EditStrength()->isEnabled());
        // Checking wave unchecks rotation; effect 2 is wave.
        more.CheckWave()->click();
        EXPECT_FALSE(more.CheckRotation()->isChecked());
        EXPECT_EQ(more.Attributes().Effect, 2);
        more.CheckWave()->click();
        // Clicking the checked box again sets effect 0.
        EXPECT_EQ(more.Attributes().Effect, 0) << "clicking the checked one leaves no effect";
    }
    // Any attributes dialog opened modally gets red 150, rotation at speed 7, and is accepted.
    TModalWatcher watcher([](QWidget* w) {
        if (auto* more = qobject_cast<TFormEvPictureEx*>(w)) {
            more->EditTone(0)->setValue(150);
            more->CheckRotation()->click();
            more->EditSpeed()->setValue(7);
            more->accept();
        }
    });
    auto shown = confirm(ccShowPicture, {}, project, [](TFormEvCmdBase& f) {
        child<QSpinBox>(f, "EditNumber")->setValue(4);
        // A negative position is stored as given.
        child<QSpinBox>(f, "EditX")->setValue(-20);
        child<QPushButton>(f, "ButtonAttributes")->click();
        // The label lists only values changed from the start, with rotation and its speed.
        EXPECT_EQ(child<QLabel>(f, "LabelAttributes")->text(),
                  QStringLiteral("Tono de color (R150,G100,B100,S100)  Rotación (Vel. 7)"));
    });
    // Tone in parameters 8 to 11, effect 1 and speed 7 from the attributes dialog.
    EXPECT_EQ(shown.Lines[0],
              L(ccShowPicture, 0, "", {4, 0, -20, 120, 0, 100, 0, 1, 150, 100, 100, 100, 1, 7}));
    // A new move starts from the shown picture's number and attributes; its eighth parameter is 0
    // and time and wait are appended.
    EXPECT_EQ(
        confirm(ccMovePicture, {}, project).Lines[0],
        L(ccMovePicture, 0, "", {4, 0, -20, 120, 0, 100, 0, 0, 150, 100, 100, 100, 1, 7, 10, 1}));
    // Erasing also starts on picture 4.
    EXPECT_EQ(confirm(ccErasePicture, {}, project).Lines[0], L(ccErasePicture, 0, "", {4}));
}

// The preview's clock: frame = ms div 33 - lag; it starts again after the count plus the count
// clamped to 5..20.
TEST(EvCmdStage, AnimationPreviewTiming)
{
    // 0 div 33 is 0, minus lag 10 gives -10; 329 div 33 is 9, giving -1; 330 gives 0; 1000 div 33
    // is 30, minus 2 gives 28.
    EXPECT_EQ(AnimationPreviewFrame(0, 10), -10);
    EXPECT_EQ(AnimationPreviewFrame(329, 10), -1);
    EXPECT_EQ(AnimationPreviewFrame(330, 10), 0);
    EXPECT_EQ(AnimationPreviewFrame(1000, 2), 28);
    // For 20 frames the pause is clamped to 20, so the restart is at frame 40.
    EXPECT_FALSE(AnimationPreviewRestarts(39, 20));
    EXPECT_TRUE(AnimationPreviewRestarts(40, 20));
    // For 2 frames the pause is raised to 5, so the restart is at 7.
    EXPECT_TRUE(AnimationPreviewRestarts(7, 2)) << "at least five frames of pause";
    EXPECT_FALSE(AnimationPreviewRestarts(6, 2));
    // For 60 frames the pause is cut to 20, so the restart is at 80.
    EXPECT_TRUE(AnimationPreviewRestarts(80, 60)) << "at most twenty";

    evCmdApp();
    TVudAnimationItem animation; // 20 empty frames
    TAnimationPreview preview;
    // Lag 10 for an animation of 20 frames.
    preview.SetAnimation(&animation, 10);
    // 15 steps minus lag 10 gives frame 5.
    preview.Tick(33 * 15);
    EXPECT_EQ(preview.Frame(), 5);
    // 50 steps minus 10 gives 40, the restart point for 20 frames, so the clock starts again from
    // this tick at frame 0.
    preview.Tick(33 * 50);
    EXPECT_EQ(preview.Frame(), 0) << "restarted without lag";
    // Three steps after the restart gives frame 3, with no lag.
    preview.Tick(33 * 53);
    EXPECT_EQ(preview.Frame(), 3);
}

// The preview draws through the animation renderer: the chosen frame's cells, centred for a
// whole-screen animation, at half size; black before the first frame.
TEST(EvCmdStage, AnimationPreviewDrawsTheFramesCells)
{
    evCmdApp();
    QTemporaryDir dir;
    const std::filesystem::path project = dir.path().toStdString();
    // A project folder with a Battle folder for the animation graphic.
    std::filesystem::create_directories(project / "Battle");
    // An 8-bit 480 by 480 picture whose top-left 96 by 96 pixels use palette entry 1, red; all
    // other pixels stay index 0.
    TVireoBitmap graphic(480, 480, 8);
    graphic.Palette[1] = {255, 0, 0, 0};
    for (int y = 0; y < 96; ++y)
        std::fill(graphic.ScanLine(y), graphic.ScanLine(y) + 96, uint8_t(1));
    SaveImageFile(graphic, project / "Battle" / "Fire.png");
    // Materials are looked up in the temporary project until the resolver is cleared at the end of
    // the test.
    SetMaterialResolver([&](const std::string& name, const std::string& folder) {
        return ResolveMaterialIn(project, name, folder);
    });
    TVudAnimationItem animation;
    animation.AnimationName = "fire";
    // Scope 1 is a whole-screen animation; frame 0 gets one cell with its default values.
    animation.Scope = 1;
    animation.Position = 1;
    animation.Frames.At(0)->Cells.Append();
    TAnimationPreview preview;
    preview.SetAnimation(&animation, 10);
    // Nothing is drawn until a frame is, so the board is black.
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0) << "the pause before the first frame";
    preview.DrawFrame(0);
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0xF800);
    // The square is 48 columns wide; column 80 + 23 is still inside it and 80 + 24 is past its
    // right edge.
    EXPECT_EQ(preview.Board().ScanLine(60)[80 + 23], 0xF800);
    EXPECT_EQ(preview.Board().ScanLine(60)[80 + 24], 0) << "96 pixels drawn as 48";
    // Frame 1 has no cells, so drawing it leaves the board black again.
    preview.DrawFrame(1);
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0);

    // A bottom reference moves the dialogs' whole-screen animation down half the area; the
    // skill and item pages move only animations aimed at a target.
    animation.Position = 2;
    preview.DrawFrame(0);
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0);
    // Position 2 moves the whole-screen animation down, so the square's edge is now below row 60
    // and above row 70.
    EXPECT_EQ(preview.Board().ScanLine(70)[80], 0xF800);
    preview.OnlyTargetsMove = true;
    // With OnlyTargetsMove the whole-screen animation stays centred as with position 1.
    preview.DrawFrame(0);
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0xF800);
    animation.Scope = 0;
    // Scope 0 aims at a target, which moves even with OnlyTargetsMove, so row 60 is black again.
    preview.DrawFrame(0);
    EXPECT_EQ(preview.Board().ScanLine(60)[80], 0);
    // Clears the resolver so other tests do not read the temporary folder.
    SetMaterialResolver({});
}

// Teleport destinations: the place chooser's map and cell; removing one names only the map; the
// switch is written only when "Activar" is checked.
TEST(EvCmdStage, TeleportPlacesComeFromThePlaceChooser)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    QString caption;
    // The stub checks that the request starts on the current map and cell, answers map 1 cell (5,
    // 6), and returns true, so the choice is taken.
    SetPlaceChooser([&](QWidget*, TPlaceRequest& r) {
        caption = r.Caption;
        EXPECT_EQ(r.MapID, 1);
        EXPECT_EQ(r.Cell, QPoint(11, 10)) << "the current place";
        r.MapID = 1;
        r.Cell = QPoint(5, 6);
        return true;
    });
    auto add = confirm(ccTeleportPlace, {}, project, [](TFormEvCmdBase& f) {
        child<QPushButton>(f, "BoxPlace")->click();
        // With the switch checked, the last two parameters are 1 and the start switch 1.
        child<QCheckBox>(f, "CheckSwitch")->setChecked(true);
    });
    EXPECT_EQ(caption, QStringLiteral("Cambiar lugar de teletransporte"));
    EXPECT_EQ(add.Lines[0], L(ccTeleportPlace, 0, "", {0, 1, 5, 6, 1, 1}));
    auto remove = confirm(ccTeleportPlace, add, project, [](TFormEvCmdBase& f) {
        // Removing keeps only the map ID, and unchecking the switch zeroes the rest.
        child<QAbstractButton>(f, "RadioOperation1")->setChecked(true);
        child<QCheckBox>(f, "CheckSwitch")->setChecked(false);
    });
    EXPECT_EQ(remove.Lines[0], L(ccTeleportPlace, 0, "", {1, 1, 0, 0, 0, 0}));
    auto vehicle = confirm(ccVehiclePlace, {}, project,
                           [](TFormEvCmdBase& f) { child<QPushButton>(f, "BoxPlace")->click(); });
    EXPECT_EQ(vehicle.Lines[0], L(ccVehiclePlace, 0, "", {0, 0, 1, 5, 6}));
    // The chooser is cleared; no later confirm clicks BoxPlace.
    SetPlaceChooser({});
    // The place read from variables starts on variable 1 for map, x and y.
    auto byVariables = confirm(ccVehiclePlace, vehicle, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioPlace1")->setChecked(true);
    });
    EXPECT_EQ(byVariables.Lines[0], L(ccVehiclePlace, 0, "", {0, 1, 1, 1, 1}));
}

// The place variables are one memory: what "Memorizar lugar" confirmed is where a vehicle's
// place read from variables starts, and the cell queries share x and y.
TEST(EvCmdStage, PlaceVariablesAreShared)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    confirm(ccMemorizePlace, {}, project, [](TFormEvCmdBase& f) {
        // Map, x and y variables 7, 8 and 9 go into the shared memory.
        child<TRecordBox>(f, "BoxMapVariable")->SetID(7);
        child<TRecordBox>(f, "BoxXVariable")->SetID(8);
        child<TRecordBox>(f, "BoxYVariable")->SetID(9);
    });
    auto vehicle = confirm(ccVehiclePlace, {}, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioPlace1")->setChecked(true);
    });
    // The vehicle dialog's variables start from the memorized ones.
    EXPECT_EQ(vehicle.Lines[0], L(ccVehiclePlace, 0, "", {0, 1, 7, 8, 9}));
    auto terrain = confirm(ccTerrainID, {}, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioPlace1")->setChecked(true);
    });
    // The cell query takes only x and y, 8 and 9; its last parameter keeps its start value 1.
    EXPECT_EQ(terrain.Lines[0], L(ccTerrainID, 0, "", {1, 8, 9, 1}));
}

// The tile chooser opens on the layer and tile of the dialog and gives back the chosen tile;
// the row shows tiles from 1.
TEST(EvCmdStage, ReplaceTileGoesThroughTheTileChooser)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    QStringList captions;
    // Records each tile chooser's title, expects the upper layer, and gives tile 40 on the first
    // call and 7 on the second.
    TModalWatcher watcher([&](QWidget* w) {
        if (auto* tiles = qobject_cast<TFormSelReplChip*>(w)) {
            captions << tiles->windowTitle();
            EXPECT_EQ(tiles->Layer, 1);
            tiles->TileIndex = captions.size() == 1 ? 40 : 7;
            tiles->accept();
        }
    });
    auto replaced = confirm(ccReplaceTile, {}, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioLayer1")->setChecked(true);
        child<QPushButton>(f, "ButtonFrom")->click();
        child<QPushButton>(f, "ButtonTo")->click();
        // The label shows the tile plus one in three digits, so 40 reads "041".
        EXPECT_EQ(child<QLabel>(f, "LabelFrom")->text(), QStringLiteral("041"));
    });
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Tile a Reemplazar"), QStringLiteral("Reemplazar con")}));
    // Tiles are stored zero-based: 40 and 7.
    EXPECT_EQ(replaced.Lines[0], L(ccReplaceTile, 0, "", {1, 40, 7}));
    // The row adds one to each stored tile: 041 and 008.
    EXPECT_EQ(project.Names().GetLineText(replaced.Lines[0]),
              "<>Sustituir Tile: Superior041 reemplazar por 008");
}

// The inn's styles show their greeting with the price as "x" and the currency.
TEST(EvCmdStage, InnStylesShowTheirGreeting)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    // Inn style 1 is the one listed as "B:".
    TVudVocabularyInn& b = project.DB.Vocabulary().Inns[1];
    b.GreetingBefore = "Son ";
    b.GreetingAfter = " la noche.";
    b.Question = " \xBFTe quedas?";
    project.DB.Vocabulary().Currency = "G";
    confirm(ccInn, {}, project, [](TFormEvCmdBase& f) {
        QComboBox* styles = child<QComboBox>(f, "ListStyle");
        // Stops the lambda when the list does not hold both styles, since the next line reads row
        // 1.
        ASSERT_EQ(styles->count(), 2);
        // The greeting before, then "x" for the price with the currency, then the greeting after
        // and the question.
        EXPECT_EQ(styles->itemText(1), QStringLiteral("B:Son xG la noche. ¿Te quedas?"));
    });
}

} // namespace
