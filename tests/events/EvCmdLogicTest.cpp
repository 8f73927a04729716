// The logic family's form dialogs: every code's new line and its text, and the round trips.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdBase.h"
#include "EvCmdControls.h"
#include "EvCmdIf2.h"
#include "EvCmdTestKit.h"
#include "EventCode.h"
#include "FixedMemo.h"
#include "LD_Map.h"
#include "LogicTestWorld.h"
#include "SelSwitch.h"
#include <QListWidget>

#include <QApplication>
#include <QClipboard>
#include <QTabWidget>

namespace {

using L = TVudEventScriptLine;

// One row per code: the new command written with its start values, the rendered text of its first
// line, and what a parameterless line of that code becomes once confirmed.
struct TRow {
    int32_t Code;
    std::vector<L> Expected;  // a new command with the start values
    std::string Text;         // GetLineText of its first line
    std::vector<L> FromEmpty; // the same code's line without parameters, opened and confirmed
    bool Battle = false;      // opened from a troop's battle page
};

std::vector<TRow> rows()
{
    // Builds a one-line list at depth 0 with empty text and the given parameters.
    auto one = [](int32_t code, std::vector<int32_t> p) {
        return std::vector<L>{L(code, 0, {}, std::move(p))};
    };
    // For most codes FromEmpty equals Expected. The damage, key input and conditional rows differ
    // because their start values are not the zeros a missing parameter reads as. The conditional's
    // Expected has its last parameter set to 1 and so includes the else line with a second {10, 1}
    // body, while its zero-read form has no else.
    return {
        {ccMessageOptions, one(ccMessageOptions, {0, 2, 1, 0}),
         "<>Opciones de Mensaje: Normal Abajo Autom. Denegar Mov Evento",
         one(ccMessageOptions, {0, 0, 0, 0})},
        {ccFace, one(ccFace, {0, 0, 0}), "<>Gráfico de Cara: Borrar", one(ccFace, {0, 0, 0})},
        {ccInputNumber, one(ccInputNumber, {1, 1}), "<>Poner número:1Digito[0001:Vidas]",
         one(ccInputNumber, {1, 1})},
        {ccSwitch, one(ccSwitch, {0, 1, 1, 0}), "<>Interruptor:[0001:Puerta] Activar",
         one(ccSwitch, {0, 1, 1, 0})},
        {ccVariable, one(ccVariable, {0, 1, 1, 0, 0, 0, 0}), "<>Variable:[0001:Vidas] Pone->0",
         one(ccVariable, {0, 1, 1, 0, 0, 0, 0})},
        {ccTimer, one(ccTimer, {0, 0, 0, 0, 0}), "<>Temporizador: Elige Valor 0Min00S",
         one(ccTimer, {0, 0, 0, 0, 0})},
        {ccMoney, one(ccMoney, {0, 0, 1}), "<>Cambiar Dinero: Dinero1 Aumenta",
         one(ccMoney, {0, 0, 1})},
        {ccItems, one(ccItems, {0, 0, 1, 0, 1}), "<>Cambiar Objetos:Poción  1 Aumenta",
         one(ccItems, {0, 0, 1, 0, 1})},
        {ccParty, one(ccParty, {0, 0, 1}), "<>Cambiar Grupo:Alex   Añadir",
         one(ccParty, {0, 0, 1})},
        {ccExperience, one(ccExperience, {0, 0, 0, 0, 1, 0}),
         "<>Cambiar EXP: Todo el Grupo Experiencia1 Aumenta",
         one(ccExperience, {0, 0, 0, 0, 1, 0})},
        {ccLevel, one(ccLevel, {0, 0, 0, 0, 1, 0}), "<>Cambiar Nivel: Todo el Grupo Nivel1 Subir",
         one(ccLevel, {0, 0, 0, 0, 1, 0})},
        {ccStatistic, one(ccStatistic, {0, 0, 0, 0, 0, 1}),
         "<>Cambiar Parametro: Todo el Grupo   PV Máx  1 Subir",
         one(ccStatistic, {0, 0, 0, 0, 0, 1})},
        {ccSkill, one(ccSkill, {0, 0, 0, 0, 1}),
         "<>Cambiar Habilidad: Todo el Grupo  Cura   Aprende", one(ccSkill, {0, 0, 0, 0, 1})},
        {ccEquipment, one(ccEquipment, {0, 0, 0, 0, 1}),
         "<>Cambia Equipo: Todo el Grupo  Poción Equipar", one(ccEquipment, {0, 0, 0, 0, 1})},
        {ccHeroHp, one(ccHeroHp, {0, 0, 0, 0, 1, 0}), "<>Cambiar PV: Todo el Grupo PV1 Recuperar",
         one(ccHeroHp, {0, 0, 0, 0, 1, 0})},
        {ccHeroMp, one(ccHeroMp, {0, 0, 0, 0, 1}), "<>Cambiar PM: Todo el Grupo PM1 Recuperar",
         one(ccHeroMp, {0, 0, 0, 0, 1})},
        {ccHeroCondition, one(ccHeroCondition, {0, 0, 0, 1}),
         "<>Cambia Estado: Todo el Grupo  Muerte Causar", one(ccHeroCondition, {0, 0, 0, 1})},
        {ccFullHeal, one(ccFullHeal, {0, 0}), "<>Cura Todo: Todo el Grupo Curar Todo",
         one(ccFullHeal, {0, 0})},
        {ccDamage, one(ccDamage, {0, 0, 1, 100, 0, 5, 0, 0}),
         "<>Recibir Daño: Todo el Grupo Ataque 1.", one(ccDamage, {0, 0, 1, 0, 0, 0, 0, 0})},
        {ccKeyInput, one(ccKeyInput, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}),
         "<>Asignar Teclas:[0001:Vidas]", one(ccKeyInput, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {ccIf,
         {L(ccIf, 0, {}, {0, 1, 0, 0, 0, 1}), L(10, 1), L(ccElse, 0), L(10, 1), L(ccIfEnd, 0)},
         "<>Condiciones: Interuptor [0001:Puerta]ON",
         {L(ccIf, 0, {}, {0, 1, 0, 0, 0, 0}), L(10, 1), L(ccIfEnd, 0)}},
        {ccLabel, one(ccLabel, {1}), "<>Elegir Etiqueta:1Nº", one(ccLabel, {1})},
        {ccGoToLabel, one(ccGoToLabel, {1}), "<>Ir a Etigueta:1Nº", one(ccGoToLabel, {1})},
        {ccCallEvent, one(ccCallEvent, {0, 1, 0}), "<>Llamar Evento:Tienda",
         one(ccCallEvent, {0, 1, 0})},
        {ccComment, {L(ccComment, 0)}, "<>Anotación:", {L(ccComment, 0)}},
        {ccEnemyHp, one(ccEnemyHp, {0, 0, 0, 1, 0}),
         "<>Cambiar PV Enemigo:1:Murciélago PV1 Recuperar", one(ccEnemyHp, {0, 0, 0, 1, 0}), true},
        {ccEnemyMp, one(ccEnemyMp, {0, 0, 0, 1}), "<>Cambiar PM Enemigo:1:Murciélago PM1 Recuperar",
         one(ccEnemyMp, {0, 0, 0, 1}), true},
        {ccEnemyCondition, one(ccEnemyCondition, {0, 0, 1}),
         "<>Cambiar Estado Enemigo:1:Murciélago  Muerte Causar", one(ccEnemyCondition, {0, 0, 1}),
         true},
        {ccEnemyAppears, one(ccEnemyAppears, {0}), "<>Aparición Enemiga1:Murciélago",
         one(ccEnemyAppears, {0}), true},
        {ccBattleIf,
         {L(ccBattleIf, 0, {}, {0, 1, 0, 0, 0, 0}), L(10, 1), L(ccBattleIfEnd, 0)},
         "<>Condiciones: Interuptor [0001:Puerta]ON",
         {L(ccBattleIf, 0, {}, {0, 1, 0, 0, 0, 0}), L(10, 1), L(ccBattleIfEnd, 0)},
         true},
    };
}

// Each test gets its own memory and its own world. Forms are opened and run against the world's
// map or battle context and its database.
class EvCmdLogic : public ::testing::Test {
protected:
    void SetUp() override { evCmdApp(); }
    TFreshMemory Memory;
    TLogicTestWorld World;
};

TEST_F(EvCmdLogic, EveryCodeStartsWritesAndRendersItsLineAndGivesAnUnchangedLineBack)
{
    // Each row makes three passes: a new command, the same line edited back, and a line with no
    // parameters.
    for (const TRow& row : rows()) {
        SCOPED_TRACE(row.Code);
        EXPECT_TRUE(EvCmdDialogAvailable(row.Code)) << "no longer the pending message";
        const TEvCmdContext context = row.Battle ? World.BattleContext() : World.MapContext();
        // Reset before each pass, so values remembered from the previous row or pass cannot change
        // the start values.
        Remembered().Reset();
        TVudEventScriptList made = World.Run(row.Code, context, {});
        ASSERT_GE(made.Count(), 1);
        EXPECT_EQ(made.Lines, row.Expected);
        // Only the first written line is rendered, which is the line the row's Text describes.
        EXPECT_EQ(World.Text(*made.Line(0), context), row.Text);
        // Edited and confirmed without a change: the same line.
        Remembered().Reset();
        EXPECT_EQ(World.Run(row.Code, context, made).Lines, made.Lines);
        // A line with its parameters missing reads them as 0 and is written in full.
        TVudEventScriptList empty;
        empty.Add(L(row.Code, 0));
        EXPECT_EQ(World.Run(row.Code, context, empty).Lines, row.FromEmpty);
    }
}

// Finds a child of type W by object name. EXPECT_NE only records a failure, so a missing child
// still comes back as null.
template <class W> W* child(QWidget* w, const char* name)
{
    W* c = w->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Boxes without a meta-object of their own are found as the line edits they are.
template <class B> B* box(QWidget* w, const char* name)
{
    // dynamic_cast yields null for a line edit of another class, and the check below reports that
    // as a failure under the box's name.
    auto* b = dynamic_cast<B*>(w->findChild<QLineEdit*>(QString::fromLatin1(name)));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Same wrapping as lines() in the chooser tests: a vector of lines into a script list.
TVudEventScriptList given(std::vector<L> v)
{
    TVudEventScriptList l;
    l.Lines = std::move(v);
    return l;
}

// Lines with other options than the start values come back unchanged when confirmed as they are.
TEST_F(EvCmdLogic, EditedLinesOfEveryOptionComeBackUnchanged)
{
    struct TEdited {
        L Line;
        bool Battle = false;
    };
    // Builds a depth-0 line, with the text defaulting to empty.
    auto p = [](int32_t code, std::vector<int32_t> params, std::string text = {}) {
        return L(code, 0, std::move(text), std::move(params));
    };
    // Each case is a full line whose parameters the form must read into its controls and write
    // back identically. The cases include negative values, values at the top of their ranges,
    // several operand and condition kinds, and lines opened from a battle page.
    const TEdited cases[] = {
        {p(ccMessageOptions, {1, 1, 0, 1})},
        {p(ccFace, {3, 1, 1}, "Cara")},
        {p(ccInputNumber, {6, 3})},
        {p(ccSwitch, {1, 4, 9, 2})},
        {p(ccSwitch, {2, 3, 0, 1})},
        {p(ccVariable, {2, 5, 0, 5, 1, 1, 0})},
        {p(ccVariable, {0, 1, 1, 3, 2, 2, 0})},
        {p(ccVariable, {1, 2, 3, 0, 3, -5, 9})},
        {p(ccVariable, {0, 1, 1, 0, 4, 2, 1})},
        {p(ccVariable, {0, 1, 1, 0, 5, 2, 14})},
        {p(ccVariable, {0, 1, 1, 0, 6, 3, 5})},
        {p(ccVariable, {0, 1, 1, 0, 6, 10005, 2})},
        {p(ccVariable, {0, 1, 1, 4, 7, 8, 0})},
        {p(ccVariable, {0, 1, 1, 0, 8, 1, 7}), true},
        {p(ccVariable, {0, 1, 1, 0, 0, -9999999, 0})},
        {p(ccTimer, {0, 1, 3, 1, 1})},
        {p(ccTimer, {0, 0, 5999, 0, 1})},
        {p(ccTimer, {2, 0, 0, 0, 0})},
        {p(ccMoney, {1, 1, 2})},
        {p(ccMoney, {0, 0, 999999})},
        {p(ccItems, {1, 1, 3, 1, 2})},
        {p(ccItems, {0, 0, 2, 0, 99})},
        {p(ccParty, {1, 1, 2})},
        {p(ccParty, {0, 0, 2})},
        {p(ccExperience, {1, 2, 1, 1, 3, 1})},
        {p(ccLevel, {2, 3, 0, 0, 49, 0})},
        {p(ccStatistic, {1, 1, 1, 5, 0, 999})},
        {p(ccSkill, {0, 0, 1, 1, 2})},
        {p(ccSkill, {1, 2, 0, 0, 2})},
        {p(ccEquipment, {1, 2, 1, 3, 0})},
        {p(ccEquipment, {2, 1, 0, 1, 3})},
        {p(ccHeroHp, {0, 0, 1, 0, 50, 1})},
        {p(ccHeroMp, {1, 1, 1, 1, 4})},
        {p(ccHeroCondition, {1, 2, 1, 2})},
        {p(ccFullHeal, {2, 7})},
        {p(ccDamage, {2, 3, 10, 50, 20, 7, 1, 2})},
        {p(ccKeyInput, {3, 0, 0, 1, 0, 1, 0, 1, 0, 1})},
        {p(ccIf, {1, 2, 1, 3, 5, 0})},
        {p(ccIf, {1, 2, 0, -50, 3, 1})},
        {p(ccIf, {2, 125, 1, 0, 0, 1})},
        {p(ccIf, {3, 5000, 1, 0, 0, 0})},
        {p(ccIf, {4, 2, 1, 0, 0, 1})},
        {p(ccIf, {5, 2, 1, 0, 0, 1}, "Ana")},
        {p(ccIf, {5, 1, 3, 999, 0, 0})},
        {p(ccIf, {5, 1, 6, 2, 0, 1})},
        {p(ccIf, {6, 3, 3, 0, 0, 1})},
        {p(ccIf, {7, 2, 0, 0, 0, 0})},
        {p(ccIf, {8, 0, 0, 0, 0, 1})},
        {p(ccIf, {9, 0, 0, 0, 0, 0})},
        {p(ccLabel, {100})},
        {p(ccCallEvent, {1, 3, 2})},
        {p(ccCallEvent, {2, 2, 3})},
        {p(ccEnemyHp, {-1, 1, 1, 3, 1}), true},
        {p(ccEnemyHp, {1, 0, 0, 99999, 0}), true},
        {p(ccEnemyMp, {1, 1, 0, 50}), true},
        {p(ccEnemyCondition, {1, 1, 2}), true},
        {p(ccEnemyAppears, {1}), true},
        {p(ccBattleIf, {2, 2, 0, 0, 0, 1}), true},
        {p(ccBattleIf, {3, 1, 0, 0, 0, 0}), true},
        {p(ccBattleIf, {1, 3, 1, 2, 5, 1}), true},
    };
    for (const TEdited& c : cases) {
        // Both the parameters and the code are traced, so a failure names the exact case.
        SCOPED_TRACE(::testing::PrintToString(c.Line.Params));
        SCOPED_TRACE(c.Line.Code);
        // Reset before each case, so a value confirmed in the previous case cannot leak into this
        // one.
        Remembered().Reset();
        TVudEventScriptList in;
        in.Add(c.Line);
        const TVudEventScriptList out =
            World.Run(c.Line.Code, c.Battle ? World.BattleContext() : World.MapContext(), in);
        ASSERT_GE(out.Count(), 1);
        // Only the first written line is compared, since block codes add their bodies after it.
        EXPECT_EQ(*out.Line(0), c.Line);
    }
}

// Switching the kind away and back restores the switch values; the else body goes with the box.
TEST_F(EvCmdLogic, ConditionalBranchKeepsEachKindsValuesAndItsBodies)
{
    // The second parameter 2 shows as switch ID 2 and the third, 1, as state index 1. Both are
    // checked again after the kind round trip.
    auto f = World.Open(ccIf, World.MapContext(),
                        given({L(ccIf, 0, {}, {0, 2, 1, 0, 0, 1}), L(ccMessage, 1, "si"), L(10, 1),
                               L(ccElse, 0), L(ccMessage, 1, "no"), L(10, 1), L(ccIfEnd, 0)}));
    EXPECT_EQ(child<QTabWidget>(f.get(), "PageControl")->currentIndex(), 0);
    // Under the variable kind the switch box is disabled. The variable ID typed now must not
    // overwrite the switch values kept for the switch kind.
    child<QRadioButton>(f.get(), "RadioKindVariable")->click();
    EXPECT_FALSE(box<TRecordBox>(f.get(), "BoxSwitch")->isEnabled());
    box<TRecordBox>(f.get(), "BoxVariable")->SetID(3);
    child<QRadioButton>(f.get(), "RadioInterruptor")->click();
    EXPECT_EQ(box<TRecordBox>(f.get(), "BoxSwitch")->ID(), 2);
    EXPECT_EQ(child<QComboBox>(f.get(), "ListSwitchState")->currentIndex(), 1);
    // Unchecking else drops the else line and its message body, and the last parameter becomes 0.
    child<QCheckBox>(f.get(), "CheckElse")->setChecked(false);
    f->ButtonOk()->click();
    EXPECT_EQ(f->Lines.Lines, given({L(ccIf, 0, {}, {0, 2, 1, 0, 0, 0}), L(ccMessage, 1, "si"),
                                     L(10, 1), L(ccIfEnd, 0)})
                                  .Lines);

    // The variable typed before is remembered too; a new branch asks for its else body again.
    auto next = World.Open(ccIf, World.MapContext(), {});
    child<QRadioButton>(next.get(), "RadioKindVariable")->click();
    EXPECT_EQ(box<TRecordBox>(next.get(), "BoxVariable")->ID(), 3);
    // The unchecked else is remembered from the previous confirm, along with the variable ID 3.
    EXPECT_FALSE(child<QCheckBox>(next.get(), "CheckElse")->isChecked());
}

// IDs beyond their lists are shown and stored as the first; events not on the map as the hero.
TEST_F(EvCmdLogic, ConditionalBranchTakesUnknownRecordsAsTheFirst)
{
    const TEvCmdContext map = World.MapContext();
    // Kind 4 with ID 9, beyond its list, comes back with ID 1.
    EXPECT_EQ(World.Run(ccIf, map, given({L(ccIf, 0, {}, {4, 9, 1, 0, 0, 0})})).Lines[0].Params,
              (std::vector<int32_t>{4, 1, 1, 0, 0, 0}));
    // Kind 6: event 77 is not on the map and is written as 10001, while event 3, which is on the
    // map, is kept.
    EXPECT_EQ(World.Run(ccIf, map, given({L(ccIf, 0, {}, {6, 77, 2, 0, 0, 0})})).Lines[0].Params,
              (std::vector<int32_t>{6, 10001, 2, 0, 0, 0}));
    EXPECT_EQ(World.Run(ccIf, map, given({L(ccIf, 0, {}, {6, 3, 2, 0, 0, 0})})).Lines[0].Params,
              (std::vector<int32_t>{6, 3, 2, 0, 0, 0}));
    // Kind 5 with a fourth value of 9, beyond its list, comes back with 1.
    EXPECT_EQ(World.Run(ccIf, map, given({L(ccIf, 0, {}, {5, 2, 4, 9, 0, 0})})).Lines[0].Params,
              (std::vector<int32_t>{5, 2, 4, 1, 0, 0}));
    // For this kind-5 line the name is carried in the line's Text and appended to the rendered
    // text.
    const L named = World.Run(ccIf, map, given({L(ccIf, 0, "Ana", {5, 1, 1, 0, 0, 0})})).Lines[0];
    EXPECT_EQ(named.Text, "Ana");
    EXPECT_EQ(World.Text(named, map), "<>Condiciones:Alex NombreAna");
    // A kind-5 line with sub-test 2 opens on the second tab, and the box renders value 20 as text.
    auto f = World.Open(ccIf, map, given({L(ccIf, 0, {}, {5, 1, 2, 20, 0, 0})}));
    EXPECT_EQ(child<QTabWidget>(f.get(), "PageControl")->currentIndex(), 1);
    EXPECT_EQ(box<TClickBox>(f.get(), "BoxHeroTest")->text(), QStringLiteral("Nivel 20 Mayor"));
}

// The hero condition dialog keeps its name and five values from one use to the next.
TEST_F(EvCmdLogic, HeroConditionRemembersItsNameAndValues)
{
    // The hero dialog is parented to the conditional form. Test and Value are set before show,
    // which loads them into the controls.
    auto owner = World.Open(ccIf, World.MapContext(), {});
    {
        TFormEvCmdIf2 f(owner.get());
        f.Test = TFormEvCmdIf2::htHp;
        f.Value = 300;
        f.show();
        EXPECT_EQ(f.EditHp()->value(), 300);
        // Only the control of the chosen test is enabled, so the level edit is off while the HP
        // test is chosen.
        EXPECT_FALSE(f.EditLevel()->isEnabled());
        f.EditName()->setText(QStringLiteral("Ana"));
        f.EditLevel()->setValue(10);
        f.List(TFormEvCmdIf2::htSkill)->setCurrentIndex(1);
        f.List(TFormEvCmdIf2::htItem)->setCurrentIndex(1);
        f.List(TFormEvCmdIf2::htCondition)->setCurrentIndex(1);
        f.Tests()->Button(TFormEvCmdIf2::htSkill)->click();
        // Confirming writes the chosen test and its value back; the skill list at index 1 gives
        // the value 2.
        f.ButtonOkClick();
        EXPECT_EQ(f.Test, TFormEvCmdIf2::htSkill);
        EXPECT_EQ(f.Value, 2);
    }
    // A second instance, created after the first is destroyed, must show the first one's name,
    // level, HP and list IDs.
    TFormEvCmdIf2 again(owner.get());
    again.show();
    EXPECT_EQ(again.EditName()->text(), QStringLiteral("Ana"));
    EXPECT_EQ(again.EditLevel()->value(), 10);
    EXPECT_EQ(again.EditHp()->value(), 300);
    for (int t : {TFormEvCmdIf2::htSkill, TFormEvCmdIf2::htItem, TFormEvCmdIf2::htCondition})
        EXPECT_EQ(ListID(again.List(t)), 2) << t;
    // Only what the records can hold goes into the name, at most 12 characters.
    again.Tests()->Button(TFormEvCmdIf2::htName)->click();
    again.EditName()->clear();
    // Example: the leading Ω is refused, and the 16 remaining letters are cut to the first 12.
    typeText(again.EditName(), QStringLiteral("Ωabcdefghijklmnop"));
    EXPECT_EQ(again.EditName()->text(), QStringLiteral("abcdefghijkl"));

    // Chosen through its box in the branch dialog, the test comes back into the line.
    TModalWatcher watcher([](QWidget* w) {
        auto* f = qobject_cast<TFormEvCmdIf2*>(w);
        ASSERT_NE(f, nullptr);
        f->Tests()->Button(TFormEvCmdIf2::htName)->click();
        f->ButtonOkClick();
    });
    child<QRadioButton>(owner.get(), "RadioKindHero")->click();
    box<TClickBox>(owner.get(), "BoxHeroTest")->OnClick();
    owner->ButtonOk()->click();
    // Written as kind 5 with the name test, the name goes into the line's Text, not into Params.
    EXPECT_EQ(owner->Lines.Line(0)->Params, (std::vector<int32_t>{5, 1, 1, 0, 0, 1}));
    EXPECT_EQ(owner->Lines.Line(0)->Text, "Ana");
}

// One operand value per kind: switching kinds back and forth loses nothing.
TEST_F(EvCmdLogic, VariableOperationKeepsOneValuePerOperandKind)
{
    auto f = World.Open(ccVariable, World.MapContext(), {});
    // A constant 5, a random range of 7 to 3 and item index 1 are set, each under its own kind.
    // Going back to constant shows 5 again.
    child<QSpinBox>(f.get(), "EditConstant")->setValue(5);
    child<QRadioButton>(f.get(), "RadioOperandRandom")->click();
    EXPECT_FALSE(child<QSpinBox>(f.get(), "EditConstant")->isEnabled());
    child<QSpinBox>(f.get(), "EditRandomLow")->setValue(7);
    child<QSpinBox>(f.get(), "EditRandomHigh")->setValue(3);
    child<QRadioButton>(f.get(), "RadioOperandItem")->click();
    child<QComboBox>(f.get(), "ListItem")->setCurrentIndex(1);
    child<QRadioButton>(f.get(), "RadioOperandConstant")->click();
    EXPECT_EQ(child<QSpinBox>(f.get(), "EditConstant")->value(), 5);
    child<QRadioButton>(f.get(), "RadioOperandRandom")->click();
    f->ButtonOk()->click();
    // Operand kind 3, with the random range 7 to 3 written in order as 3, then 7.
    EXPECT_EQ(f->Lines.Line(0)->Params, (std::vector<int32_t>{0, 1, 1, 0, 3, 3, 7}));

    // A new form opens on the remembered random kind and item. Confirming it on constant writes
    // the remembered 5.
    auto next = World.Open(ccVariable, World.MapContext(), {});
    EXPECT_TRUE(child<QRadioButton>(next.get(), "RadioOperandRandom")->isChecked());
    child<QRadioButton>(next.get(), "RadioOperandItem")->click();
    EXPECT_EQ(ListID(child<QComboBox>(next.get(), "ListItem")), 2);
    child<QRadioButton>(next.get(), "RadioOperandConstant")->click();
    next->ButtonOk()->click();
    EXPECT_EQ(next->Lines.Line(0)->Params, (std::vector<int32_t>{0, 1, 1, 0, 0, 5, 0}));
}

// Without a map (battle pages) the event operand becomes the troop's enemies; a line whose
// operand is not offered opens with the constant.
TEST_F(EvCmdLogic, VariableOperationOffersEnemiesOnlyWithoutAMap)
{
    // A battle line with operand 6, which is not offered there, so the form opens on the constant.
    auto battle = World.Open(ccVariable, World.BattleContext(),
                             given({L(ccVariable, 0, {}, {0, 1, 1, 0, 6, 3, 1})}));
    EXPECT_TRUE(child<QRadioButton>(battle.get(), "RadioOperandConstant")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(battle.get(), "RadioOperandEvent")->isVisibleTo(battle.get()));
    EXPECT_TRUE(child<QRadioButton>(battle.get(), "RadioOperandEnemy")->isVisibleTo(battle.get()));
    QComboBox* members = child<QComboBox>(battle.get(), "ListMember");
    // The troop's two members are listed, numbered from 1.
    ASSERT_EQ(members->count(), 2);
    EXPECT_EQ(members->itemText(0), QStringLiteral("1:Murciélago"));
    child<QRadioButton>(battle.get(), "RadioOperandEnemy")->click();
    members->setCurrentIndex(1);
    child<QComboBox>(battle.get(), "ListMemberValue")->setCurrentIndex(4);
    battle->ButtonOk()->click();
    const L enemy = *battle->Lines.Line(0);
    // Enemy operand kind 8, with member index 1 and value index 4.
    EXPECT_EQ(enemy.Params, (std::vector<int32_t>{0, 1, 1, 0, 8, 1, 4}));
    EXPECT_EQ(World.Text(enemy, World.BattleContext()),
              "<>Variable:[0001:Vidas] Pone->2:Slime   Ataque");

    // On a map the remembered enemy operand is not offered; the event list names the edited
    // event under its working-copy name.
    auto map = World.Open(ccVariable, World.MapContext(), {});
    // The remembered enemy operand is not offered on a map, so the form falls back to the
    // constant.
    EXPECT_TRUE(child<QRadioButton>(map.get(), "RadioOperandConstant")->isChecked());
    QComboBox* events = child<QComboBox>(map.get(), "ListEvent");
    // Seven entries in all; index 4 is the current event, and the last is the edited event under
    // its working name.
    ASSERT_EQ(events->count(), 7);
    EXPECT_EQ(events->itemText(4), QStringLiteral("Esta accion"));
    EXPECT_EQ(events->itemText(6), QStringLiteral("0003:Cofre nuevo"));
    // Confirmed on a map, an enemy-operand line becomes the constant operand with its values
    // zeroed.
    EXPECT_EQ(World
                  .Run(ccVariable, World.MapContext(),
                       given({L(ccVariable, 0, {}, {0, 1, 1, 0, 8, 1, 1})}))
                  .Lines[0]
                  .Params,
              (std::vector<int32_t>{0, 1, 1, 0, 0, 0, 0}));
}

// A kind that needs a record cannot be confirmed while the database has none.
TEST_F(EvCmdLogic, AnEmptyDatabaseListDisablesAceptarForKindsThatNeedIt)
{
    // With no items, the item form cannot be confirmed on its record kind but can on the variable
    // kind.
    World.DataBase.Items().Clear();
    auto f = World.Open(ccItems, World.MapContext(), {});
    EXPECT_FALSE(f->ButtonOk()->isEnabled());
    child<QRadioButton>(f.get(), "RadioItemVariable")->click();
    EXPECT_TRUE(f->ButtonOk()->isEnabled());
    auto hero = World.Open(ccExperience, World.MapContext(), {});
    EXPECT_TRUE(hero->ButtonOk()->isEnabled());
    // With no players, an experience line whose first parameter is 1 cannot be confirmed.
    // Obtain(1) then brings one player back, so only the skill list is empty for the next forms.
    World.DataBase.Players().Clear();
    auto none = World.Open(ccExperience, World.MapContext(),
                           given({L(ccExperience, 0, {}, {1, 1, 0, 0, 5, 0})}));
    EXPECT_FALSE(none->ButtonOk()->isEnabled());
    World.DataBase.Skills().Clear();
    World.DataBase.Players().Obtain(1);
    // Sub-test 4 needs a skill and stays disabled, while sub-test 2 needs none and stays enabled.
    auto skill = World.Open(ccIf, World.MapContext(), given({L(ccIf, 0, {}, {5, 1, 4, 1, 0, 0})}));
    EXPECT_FALSE(skill->ButtonOk()->isEnabled());
    auto level = World.Open(ccIf, World.MapContext(), given({L(ccIf, 0, {}, {5, 1, 2, 9, 0, 0})}));
    EXPECT_TRUE(level->ButtonOk()->isEnabled());
}

// A key input line of the older five-parameter layout: one flag for all four directions, no
// shift key; written back in the full layout.
TEST_F(EvCmdLogic, OlderKeyInputLineIsReadAndWrittenInFull)
{
    // Five values go in and ten come out. A line already in the ten-value layout passes through
    // unchanged.
    EXPECT_EQ(
        World.Run(ccKeyInput, World.MapContext(), given({L(ccKeyInput, 0, {}, {2, 1, 1, 1, 0})}))
            .Lines[0]
            .Params,
        (std::vector<int32_t>{2, 1, 0, 1, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(World
                  .Run(ccKeyInput, World.MapContext(),
                       given({L(ccKeyInput, 0, {}, {2, 0, 0, 0, 1, 1, 0, 1, 0, 1})}))
                  .Lines[0]
                  .Params,
              (std::vector<int32_t>{2, 0, 0, 0, 1, 1, 0, 1, 0, 1}));
}

// Switch ranges are kept in order; the called event's page is limited to its page count.
TEST_F(EvCmdLogic, RangesAndPagesStayWithinWhatExists)
{
    // The range 9 to 4 is written back as 4 to 9; the last parameter is kept.
    auto s = World.Open(ccSwitch, World.MapContext(), given({L(ccSwitch, 0, {}, {1, 9, 4, 2})}));
    s->ButtonOk()->click();
    EXPECT_EQ(s->Lines.Line(0)->Params, (std::vector<int32_t>{1, 4, 9, 2}));
    auto call =
        World.Open(ccCallEvent, World.MapContext(), given({L(ccCallEvent, 0, {}, {1, 3, 9})}));
    // The called event has two pages, so the spin box stops at 2 and page 9 is written as 2, which
    // the rendered text shows in brackets.
    EXPECT_EQ(child<QSpinBox>(call.get(), "EditPage")->maximum(), 2);
    call->ButtonOk()->click();
    EXPECT_EQ(call->Lines.Line(0)->Params, (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(World.Text(*call->Lines.Line(0), World.MapContext()),
              "<>Llamar Evento:Cofre nuevo[2]");
}

// The comment memo holds four lines: a fifth, typed or pasted, is refused; Ctrl+Enter confirms
// and Escape cancels.
TEST_F(EvCmdLogic, CommentMemoHoldsFourLines)
{
    auto f = World.Open(ccComment, World.MapContext(),
                        given({L(ccComment, 0, "uno"), L(ccCommentMore, 0, "dos")}));
    auto* memo = child<TFixedMemo>(f.get(), "Memo");
    memo->moveCursor(QTextCursor::End);
    // The paste would bring the memo to five lines, so it is refused whole and the two given lines
    // stay.
    QApplication::clipboard()->setText(QStringLiteral("\ntres\ncuatro\ncinco"));
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("uno\ndos"));
    for (const char* t : {"tres", "cuatro"}) {
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, t);
    }
    // A return with four lines already shown adds no fifth.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->ShownLineCount(), 4) << "no fifth line";
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // The first line uses ccComment and each further line ccCommentMore.
    EXPECT_EQ(f->Lines.Lines, given({L(ccComment, 0, "uno"), L(ccCommentMore, 0, "dos"),
                                     L(ccCommentMore, 0, "tres"), L(ccCommentMore, 0, "cuatro")})
                                  .Lines);

    auto cancelled = World.Open(ccComment, World.MapContext(), given({L(ccComment, 0, "uno")}));
    // Text typed before Escape is discarded, so Lines stays as given.
    QTest::keyClicks(child<TFixedMemo>(cancelled.get(), "Memo"), "x");
    QTest::keyClick(child<TFixedMemo>(cancelled.get(), "Memo"), Qt::Key_Escape);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(cancelled->Lines.Lines, given({L(ccComment, 0, "uno")}).Lines);
}

// A switch box opens the switch chooser at its own switch and takes the one chosen there.
TEST_F(EvCmdLogic, SwitchBoxChoosesThroughTheSwitchChooser)
{
    auto f = World.Open(ccSwitch, World.MapContext(), given({L(ccSwitch, 0, {}, {0, 2, 2, 0})}));
    // The chooser opens at the box's current ID 2. Choosing row 0 makes the box show switch 1.
    int shownAt = 0;
    TModalWatcher watcher([&](QWidget* w) {
        auto* chooser = qobject_cast<TFormSelSwitch*>(w);
        ASSERT_NE(chooser, nullptr);
        shownAt = chooser->ChosenID();
        chooser->DataList()->setCurrentRow(0);
        chooser->ButtonOkClick();
    });
    TRecordBox* single = box<TRecordBox>(f.get(), "BoxSingle");
    EXPECT_EQ(single->text(), QStringLiteral("0002:Llave"));
    single->Choose();
    EXPECT_EQ(shownAt, 2);
    EXPECT_EQ(single->text(), QStringLiteral("0001:Puerta"));
    f->ButtonOk()->click();
    // Both range ends follow the single switch, so {0, 2, 2, 0} becomes {0, 1, 1, 0}.
    EXPECT_EQ(f->Lines.Line(0)->Params, (std::vector<int32_t>{0, 1, 1, 0}));
}

// The arrow keys move the choice across the tabs' buttons, skipping the hidden ones.
TEST_F(EvCmdLogic, ArrowKeysMoveTheChoice)
{
    auto f = World.Open(ccIf, World.MapContext(), given({L(ccIf, 0, {}, {3, 0, 0, 0, 0, 1})}));
    // Down from the money button selects the next button, which sits on the second tab, and the
    // tab widget switches to it.
    QTest::keyClick(f->findChild<QRadioButton*>(QStringLiteral("RadioDinero")), Qt::Key_Down);
    EXPECT_TRUE(f->findChild<QRadioButton*>(QStringLiteral("RadioObjeto"))->isChecked());
    EXPECT_FALSE(f->findChild<QRadioButton*>(QStringLiteral("RadioDinero"))->isChecked());
    EXPECT_EQ(f->findChild<QTabWidget*>(QStringLiteral("PageControl"))->currentIndex(), 1);
    auto battle = World.Open(ccVariable, World.BattleContext(),
                             given({L(ccVariable, 0, {}, {0, 1, 1, 0, 8, 0, 0})}));
    // On a battle page the event row is hidden, so Up from game skips it and lands on hero.
    QTest::keyClick(battle->findChild<QRadioButton*>(QStringLiteral("RadioOperandEnemy")),
                    Qt::Key_Up);
    EXPECT_TRUE(battle->findChild<QRadioButton*>(QStringLiteral("RadioOperandGame"))->isChecked());
    QTest::keyClick(battle->findChild<QRadioButton*>(QStringLiteral("RadioOperandGame")),
                    Qt::Key_Up);
    EXPECT_TRUE(battle->findChild<QRadioButton*>(QStringLiteral("RadioOperandHero"))->isChecked())
        << "the event row is hidden";
}

// "Borrar" removes the face; side and mirroring stay as chosen.
TEST_F(EvCmdLogic, FaceCanBeRemoved)
{
    auto f = World.Open(ccFace, World.MapContext(), given({L(ccFace, 0, "Cara", {3, 1, 1})}));
    // The face shows as its text followed by the index plus one, so index 3 shows as 4.
    EXPECT_EQ(box<QLineEdit>(f.get(), "EditFace")->text(), QStringLiteral("Cara - 4"));
    f->findChild<QPushButton*>(QStringLiteral("ButtonErase"))->click();
    f->ButtonOk()->click();
    // Erasing empties the text and zeroes the first parameter; the other two stay 1.
    EXPECT_EQ(*f->Lines.Line(0), L(ccFace, 0, {}, {0, 1, 1}));
    EXPECT_EQ(World.Text(*f->Lines.Line(0), World.MapContext()), "<>Gráfico de Cara: Borrar");
}

// The enemy commands share the chosen member; HP and MP may name the whole troop.
TEST_F(EvCmdLogic, EnemyCommandsShareTheMember)
{
    auto hp = World.Open(ccEnemyHp, World.BattleContext(), {});
    QComboBox* members = child<QComboBox>(hp.get(), "ListMember");
    // HP lists the whole troop first, then the two members.
    ASSERT_EQ(members->count(), 3);
    EXPECT_EQ(members->itemText(0), QStringLiteral("Todo el Grupo"));
    members->setCurrentIndex(2);
    hp->ButtonOk()->click();
    // The written member is the list index minus one, so index 2 gives 1 and the whole troop would
    // be -1, as in the edited cases.
    EXPECT_EQ(hp->Lines.Line(0)->Params[0], 1);
    // The appearance form lists no whole-troop entry and opens on the member chosen in the HP
    // form.
    auto appears = World.Open(ccEnemyAppears, World.BattleContext(), {});
    EXPECT_EQ(child<QComboBox>(appears.get(), "ListMember")->currentText(),
              QStringLiteral("2:Slime"));
}

} // namespace
