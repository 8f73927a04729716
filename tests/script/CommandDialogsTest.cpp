/*
 * Checks the catalogue of command dialogs and the store of values that dialogs remember. Dialogs
 * are found by map chooser button, by battle chooser button or by command code, and each carries a
 * kind, a caption and a help context; the tests hold these against the command table. Remembered()
 * is one store for the whole process, keyed by dialog code and value name, where some names join
 * several dialogs into a shared memory with its own start value.
 */
#include <gtest/gtest.h>

#include <set>

#include "CommandDialogs.h"
#include "CommandTable.h"
#include "RememberedValues.h"

namespace {

// Every button of both choosers opens a dialog, each code at most once per chooser, and every
// code with a dialog is a command the catalogue knows.
TEST(CommandDialogs, FillBothChoosersWithKnownCommands)
{
    // The sets catch a code placed on two buttons of one chooser, since insert reports false for a
    // repeat.
    std::set<int32_t> map, battle;
    for (int i = 0; i < kChooserButtons; ++i) {
        const TCommandDialog* d = ChooserDialog(i);
        ASSERT_NE(d, nullptr) << i;
        EXPECT_EQ(d->ChooserIndex, i);
        EXPECT_TRUE(map.insert(d->Code).second) << d->Code;
    }
    for (int i = 0; i < kBattleButtons; ++i) {
        const TCommandDialog* d = BattleChooserDialog(i);
        ASSERT_NE(d, nullptr) << i;
        EXPECT_TRUE(battle.insert(d->Code).second) << d->Code;
    }
    // Indexes past either end give null.
    EXPECT_EQ(ChooserDialog(90), nullptr);
    EXPECT_EQ(BattleChooserDialog(-1), nullptr);
    EXPECT_EQ(AllCommandDialogs().size(), 98u);
    // Each of the 98 dialogs opens for a code the table knows as a command, and its help context
    // is that code.
    for (const TCommandDialog& d : AllCommandDialogs()) {
        const TCommandInfo* info = FindCommand(d.Code);
        ASSERT_NE(info, nullptr) << d.Code;
        EXPECT_EQ(info->Kind, TLineKind::Command) << d.Code;
        EXPECT_EQ(d.HelpContext(), d.Code);
    }
    // 20140, 20110 and 22010 are table entries that are not commands, and 13311 is not in the
    // table, so none of these has a dialog.
    for (int32_t none : {0, 10, 20140, 20110, 22010, 13311})
        EXPECT_EQ(FindCommandDialog(none), nullptr) << none;
}

TEST(CommandDialogs, PlaceKindsAndCaptionsAsTheTableSays)
{
    // Chooser and Battle are -1 where the dialog has no button on that chooser; Text is null for
    // the battle-only dialog, so its check is skipped.
    const struct {
        int32_t Code;
        int Chooser, Battle;
        const char* Text;
        const char* Caption;
        TDialogKind Kind;
    } cases[] = {
        {10110, 0, 0, "Mostrar Mensaje...", "Mostrar mensaje", TDialogKind::Form},
        {10690, 29, -1, "Estilos de Cambio de Pantalla...", "Cambios de estilo de pantalla",
         TDialogKind::Form},
        {10810, 34, -1, "Teletransporte...", "Teletransporte", TDialogKind::Picker},
        {11410, 59, 23, "Esperar...", "Esperar", TDialogKind::Form},
        {12210, 82, -1, "Ciclo", "Ciclo", TDialogKind::Immediate},
        {12510, 89, -1, "Ir a Pantalla de Título", "Ir a pantalla de titulo",
         TDialogKind::Immediate},
        {13410, -1, 31, nullptr, "Parar Batalla", TDialogKind::Immediate},
    };
    for (const auto& k : cases) {
        const TCommandDialog* d = FindCommandDialog(k.Code);
        ASSERT_NE(d, nullptr) << k.Code;
        EXPECT_EQ(d->ChooserIndex, k.Chooser) << k.Code;
        EXPECT_EQ(d->BattleIndex, k.Battle) << k.Code;
        if (k.Text) {
            EXPECT_STREQ(d->ChooserText, k.Text);
        }
        EXPECT_STREQ(d->Caption, k.Caption);
        EXPECT_EQ(d->Kind, k.Kind) << k.Code;
    }
    // Comparing whole sets makes any dialog that gains or loses the Immediate or Picker kind fail
    // here.
    std::set<int32_t> immediate, pickers;
    for (const TCommandDialog& d : AllCommandDialogs()) {
        if (d.Kind == TDialogKind::Immediate)
            immediate.insert(d.Code);
        if (d.Kind == TDialogKind::Picker)
            pickers.insert(d.Code);
    }
    EXPECT_EQ(immediate, (std::set<int32_t>{10840, 11340, 11350, 11530, 11540, 11910, 11950, 12210,
                                            12220, 12310, 12320, 12420, 12510, 13410}));
    EXPECT_EQ(pickers, (std::set<int32_t>{10680, 10810, 11330, 11510, 11550, 13210}));
    // Opens is a bit set of the dialogs this one can open, here three.
    EXPECT_EQ(FindCommandDialog(12010)->Opens,
              uint32_t(dlgSwitch | dlgVariable | dlgHeroCondition));
}

class RememberedValuesTest : public testing::Test {
protected:
    // Resetting before and after keeps one test's values out of the next, since Remembered() is
    // shared.
    void SetUp() override { Remembered().Reset(); }
    void TearDown() override { Remembered().Reset(); }
};

TEST_F(RememberedValuesTest, KeepsTheLastConfirmationUntilReset)
{
    TRememberedValues& r = Remembered();
    // Int returns the fallback until SetInt stores a value for that code and name; values are kept
    // per code, so 11520 still reads 10.
    EXPECT_EQ(r.Int(11410, "tenths", 10), 10);
    r.SetInt(11410, "tenths", 25);
    EXPECT_EQ(r.Int(11410, "tenths", 10), 25);
    EXPECT_EQ(r.Int(11520, "tenths", 10), 10) << "another dialog's value of the same name";
    r.SetText(10140, "choice1", "Quiz\xE1s");
    EXPECT_EQ(r.Text(10140, "choice1", "S\xED"), "Quiz\xE1s");
    r.Reset();
    EXPECT_EQ(r.Int(11410, "tenths", 10), 10);
    EXPECT_EQ(r.Text(10140, "choice1", "S\xED"), "S\xED");
}

// A value set in one dialog of a shared memory is where every other one starts; the shared
// start value holds before any of them confirmed.
TEST_F(RememberedValuesTest, SharedMemoriesJoinTheirDialogs)
{
    TRememberedValues& r = Remembered();
    const int32_t waits[] = {11030, 11040, 11050, 11060, 11120, 11210, 11320, 13260};
    // The wait memory's start value 1 wins over the fallback 0 given here.
    for (int32_t code : waits)
        EXPECT_EQ(r.Int(code, "wait", 0), 1) << code << " starts waiting";
    // A 0 set through one member is then read by all eight, even with fallback 1.
    r.SetInt(11040, "wait", 0);
    for (int32_t code : waits)
        EXPECT_EQ(r.Int(code, "wait", 1), 0) << code;
    EXPECT_EQ(r.Int(11410, "wait", 1), 1) << "not a member of the wait memory";

    // transition starts at -1 whatever the fallback.
    EXPECT_EQ(r.Int(11010, "transition", 0), -1);
    r.SetInt(11020, "transition", 3);
    EXPECT_EQ(r.Int(11010, "transition", 0), 3);

    r.SetInt(10860, "xVariable", 12);
    EXPECT_EQ(r.Int(10820, "xVariable", 1), 12);
    EXPECT_EQ(r.Int(11110, "xVariable", 1), 1)
        << "the picture's variables are a memory of their own";
    // Sharing is per name: 10860 and 10820 share xVariable but not mapVariable.
    r.SetInt(10860, "mapVariable", 4);
    EXPECT_EQ(r.Int(10820, "mapVariable", 1), 1)
        << "10860 keeps no map variable in the shared place";

    // SharedMemory gives the memory's name, or an empty string for a name in no shared memory.
    EXPECT_EQ(r.SharedMemory(13150, "member"), "troopMember");
    EXPECT_EQ(r.SharedMemory(11410, "tenths"), "");
}

} // namespace
