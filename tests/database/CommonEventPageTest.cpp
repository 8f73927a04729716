/*
 * Drives the common events page of the database window over a fixture database: the trigger list
 * and its switch controls, pasting command lines from the clipboard with undo and redo, and
 * breakpoints kept in a store set for one test. The page edits the common event record in place,
 * so each check reads the record directly, and some also check that Apply became enabled. The
 * breakpoint test opens the window twice over the same record, once cancelling and once saving, to
 * show that only a save keeps the moved breakpoint.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "ClickBox.h"
#include "CommandCodes.h"
#include "DataBaseTestKit.h"
#include "EDCommonEvent.h"
#include "ScriptBreakpoints.h"
#include "ScriptClipboard.h"
#include "ScriptEditCommands.h"
#include "ScriptListBox.h"
#include "SelSwitch.h"

namespace {

// Returns null, after recording a failure, when the current page is not the common events page.
TFormEDCommonEvent* commonPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDCommonEvent*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

using L = TVudEventScriptLine;

} // namespace

TEST(CommonEventPage, TriggerRowsMapTo5_3_4AndTheSwitchGroupFollows)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 7; ++id)
        f.DataBase.Switches().Obtain(id);
    f.DataBase.Switches().Find(7)->Name = "Puerta";
    auto& events = f.DataBase.CommonEvents();
    events.Obtain(1)->Trigger = TVudCommonEventItem::ctCall;
    // A called event keeps UseSwitch set in the record, but its row must disable the whole switch
    // group.
    events.Find(1)->UseSwitch = 1; // held, but a called event has no condition
    events.Obtain(2)->Trigger = TVudCommonEventItem::ctParallel;
    events.Find(2)->UseSwitch = 1;
    events.Find(2)->SwitchID = 7;
    events.Obtain(3)->Trigger = TVudCommonEventItem::ctAutoStart;
    events.Find(3)->UseSwitch = 1;
    // The box shows empty text for a switch ID with no record, while the stored 99 is kept
    // unchanged, as checked further down.
    events.Find(3)->SwitchID = 99; // no such switch
    auto form = f.Open(TFormDataBase::tabCommonEvents);
    auto* page = commonPage(*form);

    EXPECT_EQ(page->TriggerList()->currentRow(), 0);
    EXPECT_FALSE(page->SwitchGroup()->isEnabled());
    EXPECT_FALSE(page->SwitchBox()->isEnabled());
    page->SelectNext();
    // Trigger rows are not in the order of the stored values: the parallel event shows on row 2
    // and the auto-start event on row 1.
    EXPECT_EQ(page->TriggerList()->currentRow(), 2);
    EXPECT_TRUE(page->SwitchBox()->isEnabled());
    EXPECT_EQ(page->SwitchBox()->text(), QStringLiteral("0007:Puerta"));
    page->SelectNext();
    EXPECT_EQ(page->TriggerList()->currentRow(), 1);
    EXPECT_TRUE(page->SwitchBox()->text().isEmpty());
    EXPECT_EQ(events.Find(3)->SwitchID, 99);

    // Rows 0, 1, 2 store 5, 3, 4.
    page->SelectPrevious();
    page->SelectPrevious();
    // Indexed by row; the loop walks rows 2, 1, 0 on event 1 and ends on the call row, so the
    // switch group ends disabled.
    const int values[] = {5, 3, 4};
    for (int row : {2, 1, 0}) {
        page->TriggerList()->setCurrentRow(row);
        EXPECT_EQ(events.Find(1)->Trigger, values[row]) << row;
        EXPECT_EQ(page->SwitchGroup()->isEnabled(), row != 0) << row;
    }
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
    page->TriggerList()->setCurrentRow(2);
    page->CheckSwitch()->setChecked(false);
    EXPECT_EQ(events.Find(1)->UseSwitch, 0);
    EXPECT_FALSE(page->SwitchBox()->isEnabled());

    // The switch box opens the switch chooser; its choice is stored.
    page->CheckSwitch()->setChecked(true);
    // Picks row 6 of the first group in the chooser, which is switch 7, named "Puerta" above, and
    // confirms with OK.
    TModalWatcher watcher([](QWidget* w) {
        auto* chooser = qobject_cast<TFormSelSwitch*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->GroupList()->setCurrentRow(0);
        chooser->DataList()->setCurrentRow(6);
        chooser->ButtonOk()->click();
    });
    ASSERT_TRUE(page->SwitchBox()->isEnabled());
    page->SwitchBoxClick();
    EXPECT_EQ(watcher.Seen, QStringList({QStringLiteral("Interruptor")}));
    EXPECT_EQ(events.Find(1)->SwitchID, 7);
    EXPECT_EQ(page->SwitchBox()->text(), QStringLiteral("0007:Puerta"));
}

TEST(CommonEventPage, PasteDropsBattleCommandsAndUndoRestoresTheRecord)
{
    TDataBaseFixture f;
    auto form = f.Open(TFormDataBase::tabCommonEvents);
    auto* page = commonPage(*form);
    TVudCommonEventItem& event = *f.DataBase.CommonEvents().Find(1);
    ASSERT_EQ(event.Script.Count(), 1); // the end line

    // Lines copied from a troop's battle page: a wait and a battle-only command.
    TVudEventScriptList lines;
    // Two lines to paste, a wait and a battle-only command, followed by the end line; after
    // pasting, the script holds only the wait and its own end line.
    lines.Lines = {L(ccWait, 0, "", {10}), L(ccEnemyHp, 0, "", {0, 0, 0, 5, 0}), L(ccEnd, 0)};
    const std::vector<uint8_t> block = EncodeCommandClipboard(lines, 0, 1);
    // setMimeData gives the clipboard ownership of the mime data, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kEventCommandMimeType),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    QApplication::clipboard()->setMimeData(mime);

    page->ScriptList()->SetCursorRow(0);
    // The actions' enabled states are refreshed by hand after the cursor moves, before Paste is
    // checked and triggered.
    page->Commands()->UpdateActions();
    ASSERT_TRUE(page->Commands()->PasteAction()->isEnabled());
    page->Commands()->PasteAction()->trigger();
    ASSERT_EQ(event.Script.Count(), 2);
    EXPECT_EQ(event.Script.Line(0)->Code, ccWait);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    page->Commands()->UpdateActions();
    page->Commands()->UndoAction()->trigger();
    EXPECT_EQ(event.Script.Count(), 1);
    page->Commands()->RedoAction()->trigger();
    EXPECT_EQ(event.Script.Count(), 2);

    // Another record shows its own script; the first keeps its lines.
    f.DataBase.CommonEvents().Obtain(2);
    // Leaving and coming back to the tab builds the page again, so the old page pointer must be
    // fetched anew.
    form->SelectTab(TFormDataBase::tabHeroes);
    form->SelectTab(TFormDataBase::tabCommonEvents);
    page = commonPage(*form);
    EXPECT_EQ(page->ScriptList()->Model().Count(), 2);
    page->SelectNext();
    EXPECT_EQ(page->ScriptList()->Model().Count(), 1);
    EXPECT_EQ(f.DataBase.CommonEvents().Find(1)->Script.Count(), 2);
}

// Breakpoints in a common event follow its deleted lines, and go back when the window is
// cancelled; saved, they stay.
TEST(CommonEventPage, BreakpointsFollowEditsTheWindowSaves)
{
    TDataBaseFixture f;
    TBreakpoints store;
    SetScriptBreakpointStore(&store);
    std::string error;
    const TScriptPlace second = *ParseScriptPlace("common:1:2", error);
    store.Set(second, true);
    auto run = [&](bool save) {
        f.DataBase.CommonEvents().Obtain(1)->Script.Lines = {
            L(ccWait, 0, "", {10}), L(ccWait, 0, "", {20}), L(ccEnd, 0)};
        auto form = f.Open(TFormDataBase::tabCommonEvents);
        auto* page = commonPage(*form);
        EXPECT_EQ(page->ScriptList()->Model().MarkedRows(), std::vector<int>{1});
        page->ScriptList()->SetCursorRow(0);
        page->Commands()->UpdateActions();
        page->Commands()->DeleteAction()->trigger();
        EXPECT_EQ(store.LinesOf(ScriptOf(second)), std::vector<int>{1});
        if (save)
            form->ButtonOkClick();
        else
            form->reject();
    };
    run(false);
    EXPECT_TRUE(store.Has(second)) << "cancelled: back on line 2";
    run(true);
    EXPECT_EQ(store.LinesOf(ScriptOf(second)), std::vector<int>{1}) << "saved: on line 1 now";
    // The store is a local of this test, so the global pointer is cleared before the test returns.
    SetScriptBreakpointStore(nullptr);
}
