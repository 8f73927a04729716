// The stage family's dialogs: start values, lines and row texts, edits without change, and the
// cases where a dialog does more than move values into parameters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QAbstractSlider>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdKinds.h"
#include "EvCmdList.h"
#include "EvCmdTestKit.h"
#include "EventCode.h"
#include "LD_Item.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_Player.h"
#include "LD_System.h"
#include "MessageService.h"
#include "StageTestProject.h"

namespace {

using L = TVudEventScriptLine;

// Lines as a dialog gives them back after "Aceptar" with nothing changed.
TVudEventScriptList confirm(int32_t code, const TVudEventScriptList& given, TStageProject& project,
                            const std::function<void(TFormEvCmdBase&)>& change = {})
{
    auto form = CreateEvCmdDialog(code, nullptr);
    form->SetContext(project.Context());
    form->Lines = given;
    form->show();
    if (change)
        change(*form);
    form->ButtonOk()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted) << code;
    return form->Lines;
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
    while (!line.Params.empty() && line.Params.back() == 0)
        line.Params.pop_back();
    return line;
}

struct TStartCase {
    int32_t Code;
    L Line; // what a new command gives with the start values
    std::string Row; // its text in the script list
};

const std::vector<TStartCase>& startCases()
{
    static const std::vector<TStartCase> cases = {
        {ccEraseScreen, {ccEraseScreen, 0, "", {-1}}, "<>Supr Pantalla:Teletransporte"},
        {ccShowScreen, {ccShowScreen, 0, "", {-1}}, "<>Ver Pantalla:Teletransporte"},
        {ccTone, {ccTone, 0, "", {100, 100, 100, 100, 10, 1}}, "<>Cambiar Tono: (R100,G100,B100,S100), 1.0S.(E)"},
        {ccFlash, {ccFlash, 0, "", {31, 31, 31, 31, 5, 1}}, "<>Flash de Pantalla:(R31,G31,B31,V31), 0.5S.(E)"},
        {ccShake, {ccShake, 0, "", {5, 5, 2, 1}}, "<>Sacudir Pantalla:Fuer5,Veloc5,y0.2S.(E)"},
        {ccPanScreen, {ccPanScreen, 0, "", {0, 0, 0, 0, 0}}, "<>Mover Pantalla: Fijar"},
        {ccWeather, {ccWeather, 0, "", {0, 1}}, "<>Efectos Climaticos: Ninguno"},
        {ccHeroTransparency, {ccHeroTransparency, 0, "", {0}}, "<>Transparencia de Héroe:Transparente"},
        {ccCharacterFlash, {ccCharacterFlash, 0, "", {kEventHero, 31, 31, 31, 31, 10, 1}}, "<>Flash de Personaje:Héroe-> 1.0s.(E)"},
        {ccTeleportAllowed, {ccTeleportAllowed, 0, "", {0}}, "<>Permsión de Teletranporte: Denegar"},
        {ccEscapeAllowed, {ccEscapeAllowed, 0, "", {0}}, "<>Permsión de Escape: Denegar"},
        {ccSaveAllowed, {ccSaveAllowed, 0, "", {0}}, "<>Permsión de Guardado: Denegar"},
        {ccMenuAllowed, {ccMenuAllowed, 0, "", {0}}, "<>Permsión de Menú: Denegar"},
    };
    return cases;
}

// Every code: a new command gives its start line and row; editing that line, or the same line
// with its trailing zeros missing, without changing anything gives the same line back.
TEST(EvCmdStage, StartValuesRowsAndEditsWithoutChange)
{
    evCmdApp();
    TStageProject project;
    for (const TStartCase& c : startCases()) {
        TFreshMemory memory;
        const TVudEventScriptList made = confirm(c.Code, {}, project);
        ASSERT_EQ(made.Count(), 1) << c.Code;
        EXPECT_EQ(made.Lines[0], c.Line) << c.Code << " " << project.Names().GetLineText(made.Lines[0]);
        EXPECT_EQ(project.Names().GetLineText(made.Lines[0]), c.Row) << c.Code;
        EXPECT_EQ(confirm(c.Code, made, project).Lines, made.Lines) << c.Code;
        EXPECT_EQ(confirm(c.Code, one(shortened(c.Line)), project).Lines, made.Lines) << c.Code;
    }
}

template <class W>
W* child(TFormEvCmdBase& f, const char* name)
{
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
        child<QComboBox>(f, "ListTransition")->setCurrentIndex(3);
    });
    EXPECT_EQ(erase.Lines[0], L(ccEraseScreen, 0, "", {2}));
    EXPECT_EQ(confirm(ccShowScreen, {}, project).Lines[0], L(ccShowScreen, 0, "", {2}));
    EXPECT_EQ(confirm(ccShowScreen, one({ccShowScreen, 0, "", {-1}}), project, [](TFormEvCmdBase& f) {
                  EXPECT_EQ(child<QComboBox>(f, "ListTransition")->currentIndex(), 0);
              }).Lines[0],
              L(ccShowScreen, 0, "", {-1}));

    confirm(ccFlash, {}, project, [](TFormEvCmdBase& f) { child<QCheckBox>(f, "CheckWait")->setChecked(false); });
    auto tone = confirm(ccTone, {}, project, [](TFormEvCmdBase& f) {
        EXPECT_FALSE(child<QCheckBox>(f, "CheckWait")->isChecked());
        child<QAbstractSlider>(f, "SliderRed")->setValue(15);
        child<QSpinBox>(f, "EditBlue")->setValue(37);
        EXPECT_EQ(child<QAbstractSlider>(f, "SliderBlue")->value(), 3);
    });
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
        child<QAbstractButton>(f, "RadioOperation2")->setChecked(true);
        child<QComboBox>(f, "ListDirection")->setCurrentIndex(3);
        child<QSpinBox>(f, "EditTiles")->setValue(7);
    });
    EXPECT_EQ(pan.Lines[0], L(ccPanScreen, 0, "", {2, 3, 7, 4, 1}));
    auto back = confirm(ccPanScreen, pan, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioOperation3")->setChecked(true);
        EXPECT_FALSE(child<QComboBox>(f, "ListDirection")->isEnabled());
    });
    EXPECT_EQ(back.Lines[0], L(ccPanScreen, 0, "", {3, 0, 0, 4, 1}));
    auto again = confirm(ccPanScreen, back, project, [](TFormEvCmdBase& f) {
        child<QAbstractButton>(f, "RadioOperation2")->setChecked(true);
    });
    EXPECT_EQ(again.Lines[0], L(ccPanScreen, 0, "", {2, 3, 7, 4, 1})) << "the remembered direction and distance";
}

// Every button of both choosers whose dialog exists: confirmed with its start values, the lines
// render without the texts of unknown or broken lines.
template <class Chooser>
void confirmEveryButton(int count, const TCommandDialog* (*dialogOf)(int), TStageProject& project)
{
    ScopedMessageService messages;
    for (int i = 0; i < count; ++i) {
        const TCommandDialog& d = *dialogOf(i);
        if (d.Kind == TDialogKind::Picker || !EvCmdDialogAvailable(d.Code))
            continue; // pickers are their own dialogs' business; pending ones come later
        Chooser chooser;
        project.Fill(chooser);
        chooser.show();
        TModalWatcher watcher([](QWidget* w) {
            if (auto* form = qobject_cast<TFormEvCmdBase*>(w))
                form->ButtonOk()->click();
        });
        chooser.Button(i)->click();
        EXPECT_EQ(chooser.result(), QDialog::Accepted) << d.Code;
        ASSERT_GT(chooser.Lines.Count(), 0) << d.Code;
        EXPECT_EQ(chooser.Lines.Lines[0].Code, d.Code);
        const TEventScriptConverter names = project.Names();
        for (const L& line : chooser.Lines.Lines) {
            const std::string text = names.GetLineText(line);
            EXPECT_EQ(text.find("<>Comando Extra"), std::string::npos) << d.Code << " " << text;
            EXPECT_EQ(text.find("<>Los datos se han roto"), std::string::npos) << d.Code << " " << text;
        }
    }
}

TEST(EvCmdStage, EveryChooserButtonConfirmedWithStartValuesRenders)
{
    evCmdApp();
    TFreshMemory memory;
    TStageProject project;
    confirmEveryButton<TFormEvCmdList>(kChooserButtons, &ChooserDialog, project);
    confirmEveryButton<TFormEvCmdList2>(kBattleButtons, &BattleChooserDialog, project);
}

} // namespace
