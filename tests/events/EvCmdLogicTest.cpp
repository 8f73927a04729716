// The logic family's form dialogs: every code's new line and its text, and the round trips.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdBase.h"
#include "EvCmdControls.h"
#include "EvCmdTestKit.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LogicTestWorld.h"

namespace {

using L = TVudEventScriptLine;

struct TRow {
    int32_t Code;
    L Expected; // a new command with the start values
    std::string Text; // GetLineText of it
    L FromEmpty; // the same code's line without parameters, opened and confirmed
    bool Battle = false; // opened from a troop's battle page
};

const std::string kHero = "H\xE9roe"; // Windows-1252

std::vector<TRow> rows()
{
    return {
        {ccMessageOptions, L(ccMessageOptions, 0, {}, {0, 2, 1, 0}),
         "<>Opciones de Mensaje: Normal Abajo Autom. Denegar Mov Evento", L(ccMessageOptions, 0, {}, {0, 0, 0, 0})},
        {ccFace, L(ccFace, 0, {}, {0, 0, 0}), "<>Gráfico de Cara: Borrar", L(ccFace, 0, {}, {0, 0, 0})},
        {ccInputNumber, L(ccInputNumber, 0, {}, {1, 1}), "<>Poner número:1Digito[0001:Vidas]",
         L(ccInputNumber, 0, {}, {1, 1})},
        {ccKeyInput, L(ccKeyInput, 0, {}, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}), "<>Asignar Teclas:[0001:Vidas]",
         L(ccKeyInput, 0, {}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {ccLabel, L(ccLabel, 0, {}, {1}), "<>Elegir Etiqueta:1Nº", L(ccLabel, 0, {}, {1})},
        {ccGoToLabel, L(ccGoToLabel, 0, {}, {1}), "<>Ir a Etigueta:1Nº", L(ccGoToLabel, 0, {}, {1})},
        {ccComment, L(ccComment, 0), "<>Anotación:", L(ccComment, 0)},
    };
}

class EvCmdLogic : public ::testing::Test {
protected:
    void SetUp() override { evCmdApp(); }
    TFreshMemory Memory;
    TLogicTestWorld World;
};

TEST_F(EvCmdLogic, EveryCodeStartsWritesAndRendersItsLineAndGivesAnUnchangedLineBack)
{
    for (const TRow& row : rows()) {
        SCOPED_TRACE(row.Code);
        const TEvCmdContext context = row.Battle ? World.BattleContext() : World.MapContext();
        Remembered().Reset();
        TVudEventScriptList made = World.Run(row.Code, context, {});
        ASSERT_EQ(made.Count(), 1);
        EXPECT_EQ(*made.Line(0), row.Expected);
        EXPECT_EQ(World.Text(*made.Line(0), context), row.Text);
        // Edited and confirmed without a change: the same line.
        Remembered().Reset();
        EXPECT_EQ(World.Run(row.Code, context, made).Lines, made.Lines);
        // A line with its parameters missing reads them as 0 and is written in full.
        TVudEventScriptList empty;
        empty.Add(L(row.Code, 0));
        EXPECT_EQ(World.Run(row.Code, context, empty).Lines, std::vector<L>{row.FromEmpty});
    }
}

} // namespace
