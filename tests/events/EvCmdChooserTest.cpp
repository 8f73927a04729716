/*
 * Drives the map and battle command choosers through their buttons and through their edit path.
 * The tests check which dialog each button opens, what line list comes back, and what the choosers
 * remember between one instance and the next. Modal dialogs are intercepted by a TModalWatcher,
 * the place chooser is replaced by a TPlaceSpy, and messages go to a fake service, so no test
 * waits on a user. Tests that depend on remembered dialog values create a TFreshMemory before
 * their first chooser. The last two tests go through TEvCmdChooserSource, the object that script
 * list editing uses to edit and insert commands.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "BlockBodies.h"
#include "CommandCodes.h"
#include "EvCmd11410.h"
#include "EvCmdKinds.h"
#include "EvCmdList.h"
#include "EvCmdSource.h"
#include "EvCmdTestKit.h"
#include "MessageService.h"
#include "ScriptEditCommands.h"

namespace {

using L = TVudEventScriptLine;

// Wraps a vector of lines into a script list, so that expected and given lists can be written
// inline in the tests.
TVudEventScriptList lines(std::vector<L> v)
{
    TVudEventScriptList l;
    l.Lines = std::move(v);
    return l;
}

// The place chooser stands above this layer; here it only records that it was asked.
struct TPlaceSpy {
    QStringList Captions;
    TPlaceSpy()
    {
        // The callback records the request's caption and returns false. The teleport check below
        // then expects the chooser to stay open, just as it does after a cancelled dialog.
        SetPlaceChooser([this](QWidget*, TPlaceRequest& r) {
            Captions << r.Caption;
            return false;
        });
    }
    // Puts an empty chooser back on destruction, so that no later code calls a lambda holding this
    // spy's dead this pointer.
    ~TPlaceSpy() { SetPlaceChooser({}); }
};

// Clicks each of the count buttons in turn and looks up that button's descriptor through
// dialogOf(i). An Immediate kind must close the chooser as accepted, give its line (a loop also
// gets its body and end) and open no modal. Every other kind must open its dialog, which the
// watcher cancels, so the chooser stays visible and no message is shown.
template <class Chooser> void pressEveryButton(int count, const TCommandDialog* (*dialogOf)(int))
{
    evCmdApp();
    TFreshMemory memory;
    ScopedMessageService messages;
    TPlaceSpy places;
    for (int i = 0; i < count; ++i) {
        const TCommandDialog& d = *dialogOf(i);
        const QString caption = QString::fromUtf8(d.Caption);
        // Each button gets a new chooser, so an accepted chooser cannot carry its result or its
        // hidden state into the next press.
        Chooser chooser;
        chooser.show();
        TModalWatcher watcher; // cancels every dialog that opens
        // Cleared for each button, so the message check only sees what this press showed.
        messages.fake.shown.clear();
        chooser.Button(i)->click();
        // Hidden and Accepted together mean the press produced a line without any dialog in
        // between.
        const bool closed = !chooser.isVisible() && chooser.result() == QDialog::Accepted;
        if (d.Kind == TDialogKind::Immediate) {
            EXPECT_TRUE(closed) << d.Code;
            // Example: the loop button gives three lines: the loop at depth 0, a {10, 1} line and
            // the loop end at depth 0. Every other immediate code gives its single line at depth
            // 0.
            const TVudEventScriptList expected = d.Code == ccLoop
                                                     ? lines({{ccLoop, 0}, {10, 1}, {ccLoopEnd, 0}})
                                                     : lines({{d.Code, 0}});
            EXPECT_EQ(chooser.Lines.Lines, expected.Lines) << d.Code;
            EXPECT_TRUE(watcher.Seen.isEmpty()) << d.Code;
            continue;
        }
        // Cancelled: the chooser waits for another choice.
        EXPECT_FALSE(closed) << d.Code;
        EXPECT_TRUE(chooser.isVisible()) << d.Code;
        // Every command has its dialog now.
        ASSERT_TRUE(EvCmdDialogAvailable(d.Code)) << d.Code;
        EXPECT_TRUE(messages.fake.shown.isEmpty()) << d.Code;
        // The teleport command asks the place chooser rather than opening a modal the watcher
        // sees, so its caption is checked in the spy instead.
        if (d.Code == ccTeleport) {
            EXPECT_EQ(places.Captions.value(0), caption);
        } else {
            EXPECT_EQ(watcher.Seen, QStringList{caption}) << d.Code;
        }
    }
}

TEST(EvCmdChooser, EveryButtonOfTheMapChooserOpensTheDialogOfItsCode)
{
    pressEveryButton<TFormEvCmdList>(kChooserButtons, &ChooserDialog);
}

TEST(EvCmdChooser, EveryButtonOfTheBattleChooserOpensTheDialogOfItsCode)
{
    pressEveryButton<TFormEvCmdList2>(kBattleButtons, &BattleChooserDialog);
}

// "Esperar..." confirmed with 25: the chooser closes with the line, the next chooser opens on the
// same tab and button, and the next new "Esperar" starts at 25; editing a line shows its own value.
TEST(EvCmdChooser, RemembersTheLastButtonAndTheDialogsValues)
{
    evCmdApp();
    TFreshMemory memory;
    // ChooserIndex counts buttons across all tabs. Dividing it by kChooserTabButtons gives the tab
    // index, as the check on the second chooser uses.
    const int wait = FindCommandDialog(ccWait)->ChooserIndex;
    {
        TFormEvCmdList chooser;
        chooser.show();
        EXPECT_EQ(chooser.PageControl()->currentIndex(), 0);
        // The callback runs on the modal that opens. It checks the start value 10, sets 25 and
        // confirms, so the chooser closes accepted with a wait line holding 25.
        TModalWatcher watcher([](QWidget* w) {
            auto* form = qobject_cast<TFormEvCmd11410*>(w);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->EditTime()->value(), 10) << "the start value";
            form->EditTime()->setValue(25);
            form->ButtonOk()->click();
        });
        chooser.Button(wait)->click();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.Lines.Lines, lines({{ccWait, 0, "", {25}}}).Lines);
    }
    // Built after the first chooser has been destroyed, this one must still open on the wait
    // button's tab with that button focused. That state therefore lives outside the chooser
    // instance.
    TFormEvCmdList again;
    again.show();
    EXPECT_EQ(again.PageControl()->currentIndex(), wait / kChooserTabButtons);
    EXPECT_EQ(again.focusWidget(), again.Button(wait));

    int shown = -1;
    TModalWatcher watcher(
        [&](QWidget* w) { shown = qobject_cast<TFormEvCmd11410*>(w)->EditTime()->value(); });
    again.Button(wait)->click();
    EXPECT_EQ(shown, 25);
    // Editing an existing line must show that line's value 7, not the remembered 25.
    again.Lines = lines({{ccWait, 0, "", {7}}});
    // The callback only reads the value and never confirms, so EditLines returns false.
    EXPECT_FALSE(again.EditLines()); // cancelled
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(again.Lines.Lines, lines({{ccWait, 0, "", {7}}}).Lines)
        << "a cancelled edit changes nothing";
}

// Codes without a dialog in that chooser open nothing at all.
TEST(EvCmdChooser, EditLinesOpensNothingForCodesWithoutADialogThere)
{
    evCmdApp();
    ScopedMessageService messages;
    TModalWatcher watcher;
    // Each case pairs a line with the chooser it is edited in. It covers codes that belong to the
    // other chooser and codes that have no dialog at all.
    const struct {
        bool Battle;
        L Line;
    } cases[] = {
        {false, {10, 0}},
        {false, {0, 0}},
        {false, {ccChoiceBranch, 0, "S\xED", {0}}},
        {false, {ccBattleIf, 0}},
        {false, {ccEnemyHp, 0}},
        {true, {ccTeleport, 0, "", {1, 2, 3}}},
        {true, {ccMessageMore, 0}},
        {true, {ccIfEnd, 0}},
    };
    for (const auto& k : cases) {
        TFormEvCmdList map;
        TFormEvCmdList2 battle;
        // Both choosers are built each round, and the chosen one is used through their shared
        // TFormEvCmdChooser base.
        TFormEvCmdChooser& chooser = k.Battle ? static_cast<TFormEvCmdChooser&>(battle) : map;
        chooser.Lines = lines({k.Line});
        EXPECT_FALSE(chooser.EditLines()) << k.Line.Code;
        EXPECT_EQ(chooser.Lines.Lines, lines({k.Line}).Lines);
    }
    // Pending events are processed, so a dialog or message posted late would still reach the
    // watcher or the fake before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(watcher.Seen.isEmpty());
    EXPECT_TRUE(messages.fake.shown.isEmpty());
}

// Editing a loop re-forms it with its body; the script list's edit gets the lines back.
TEST(EvCmdChooser, TheScriptListsSourceEditsThroughTheChooser)
{
    evCmdApp();
    TFreshMemory memory;
    QWidget owner;
    TEvCmdChooserSource source(&owner, TEvCmdChooserSource::TChooser::Map);
    const TVudEventScriptList loop =
        lines({{ccLoop, 2}, {ccMessage, 3, "otra"}, {10, 3}, {ccLoopEnd, 2}});
    // The loop is given at depth 2, with its body at depth 3. It comes back rebased to depth 0,
    // with the body one level deeper at 1.
    const auto edited = source.EditCommand(loop);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->Lines,
              lines({{ccLoop, 0}, {ccMessage, 1, "otra"}, {10, 1}, {ccLoopEnd, 0}}).Lines);
    // A battle-only code given to the map source yields an empty result.
    EXPECT_FALSE(source.EditCommand(lines({{ccBattleIf, 0}})));
    TEvCmdChooserSource battle(&owner, TEvCmdChooserSource::TChooser::Battle);
    // The battle source takes a battle-only code and gives its single line back unchanged.
    const auto stop = battle.EditCommand(lines({{ccEndBattle, 0}}));
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Lines, lines({{ccEndBattle, 0}}).Lines);
    EXPECT_FALSE(source.NamesChanged());
}

// Insert in a script list opens "Lista de Comandos"; a button and its confirmed dialog put the
// new line in before the cursor, at the cursor's depth.
TEST(EvCmdChooser, TheScriptListsInsertGoesThroughTheChooserAndTheDialog)
{
    evCmdApp();
    TFreshMemory memory;
    TVudEventScriptList script =
        lines({{ccLoop, 0}, {ccMessage, 1, "dentro"}, {10, 1}, {ccLoopEnd, 0}, {0, 0}});
    TEventScriptConverter names;
    TScriptListBox box;
    box.resize(300, 200);
    // The editing object works on script through the box's model. Refill and RowsChanged bring the
    // box up to date before the cursor is placed and the actions are updated.
    TScriptEditing editing(script, box.Model(), names, TPasteFilter::MapEvent);
    TEvCmdChooserSource source(&box, TEvCmdChooserSource::TChooser::Map);
    TScriptEditCommands commands(&box, &editing, &source);
    editing.Refill();
    box.RowsChanged();
    // Row 1 is the message inside the loop, at depth 1, so the inserted line goes in before it,
    // also at depth 1.
    box.SetCursorRow(1);
    commands.UpdateActions();

    const int wait = FindCommandDialog(ccWait)->ChooserIndex;
    // One watcher serves both modals in turn. In the chooser it presses the wait button, and in
    // the wait dialog that follows it sets 15 and confirms.
    TModalWatcher watcher([&](QWidget* w) {
        if (auto* chooser = qobject_cast<TFormEvCmdList*>(w)) {
            chooser->Button(wait)->click();
        } else if (auto* form = qobject_cast<TFormEvCmd11410*>(w)) {
            form->EditTime()->setValue(15);
            form->ButtonOk()->click();
        }
    });
    ASSERT_TRUE(commands.InsertAction()->isEnabled());
    commands.InsertAction()->trigger();
    EXPECT_EQ(script.Lines, lines({{ccLoop, 0},
                                   {ccWait, 1, "", {15}},
                                   {ccMessage, 1, "dentro"},
                                   {10, 1},
                                   {ccLoopEnd, 0},
                                   {0, 0}})
                                .Lines);
    // After the insert the model shows all six lines of the script.
    EXPECT_EQ(box.Model().Count(), 6);
}

} // namespace
