/*
 * Drives the troop page of the database form through its buttons, lists, layout area, dialogs and
 * accessibility tree, and checks what each action writes into the open database. Each test fills
 * the troop and its enemies directly in a TDataBaseFixture, opens the form on the troops tab, then
 * acts only through widgets or sent events. The page therefore has to read the data when it opens
 * and write it back on every change. An enabled Apply button is the common sign that a change was
 * recorded. Modal dialogs are answered inside TModalWatcher callbacks, which act on each dialog
 * once it is shown.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include "ClickBox.h"
#include "CommandCodes.h"
#include "DataBaseTestKit.h"
#include "EDMonGroup.h"
#include "EDMonGroupLayout.h"
#include "EDMonGroupTrigger.h"
#include "PrivateClipboard.h"
#include "ScriptEditCommands.h"
#include "ScriptListBox.h"

namespace {

// Uses EXPECT_NE instead of ASSERT so the helper can still return; a page of the wrong type comes
// back as nullptr, so callers that dereference it must check first.
TFormEDMonGroup* troopPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDMonGroup*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// Enemies without graphics: every member is 64 x 64.
void addEnemies(TVudDataBase& db)
{
    // Clearing first leaves exactly these two enemies, IDs 1 and 2, whatever the fixture held.
    db.Monsters().Clear();
    db.Monsters().Obtain(1)->Name = "Slime";
    db.Monsters().Obtain(2)->Name = "Bat";
    db.Monsters().Find(2)->Flying = 1;
    // An empty BattlerName leaves an enemy without a picture, which gives each member the fixed 64
    // x 64 size that every placement number below depends on.
    for (int i = 0; i < db.Monsters().Count(); ++i)
        db.Monsters().At(i)->BattlerName.clear();
}

// Sends the event straight to the widget, synchronously, with both the local point and its global
// counterpart; button is the one that changed, and held is the set of buttons still down after the
// event.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

TLayoutPoint place(const TVudMonGroupItem& troop, int i)
{
    return {troop.Members.At(i)->X, troop.Members.At(i)->Y};
}

} // namespace

TEST(TroopPage, AddingKeepsAnAlignedRowAlignedUntilAMemberIsDragged)
{
    TDataBaseFixture f;
    addEnemies(f.DataBase);
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.Members.Clear();
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ButtonRemove()->isEnabled());
    EXPECT_FALSE(page->ButtonClear()->isEnabled());
    EXPECT_FALSE(page->ButtonAlign()->isEnabled());

    page->EnemyList()->setCurrentRow(0);
    page->ButtonAdd()->click();
    ASSERT_EQ(troop.Members.Count(), 1);
    EXPECT_EQ(troop.Members.At(0)->MonsterID, 1);
    // X and Y are the member's centre: with a height of 64, a Y of 116 puts the bottom edge at 116
    // + 32 = 148.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{160, 116})); // middle, feet on 148
    EXPECT_EQ(page->Layout()->Selected(), 0);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    // One member stood where the automatic layout puts it: the row is aligned again.
    page->EnemyList()->setCurrentRow(1);
    page->ButtonAdd()->click();
    // Two aligned members sit 72 apart around the centre 160: 160 - 36 = 124 and 160 + 36 = 196.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{124, 116}));
    EXPECT_EQ(place(troop, 1), (TLayoutPoint{196, 64})); // the bat flies

    // Dragged: the next one goes 32 to the right of the last instead.
    QWidget* view = page->Layout();
    // Press on member 0's centre, move 8 to the left and release; 8 is a whole number of 4-pixel
    // steps, so the member lands exactly on 116.
    mouse(view, QEvent::MouseButtonPress, {124, 116}, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseMove, {116, 116}, Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, {116, 116}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{116, 116}));
    page->EnemyList()->setCurrentRow(0);
    page->ButtonAdd()->click();
    // 196 + 32 = 228, and member 0 keeps its dragged place because adding no longer re-aligns the
    // row.
    EXPECT_EQ(place(troop, 2), (TLayoutPoint{228, 116}));
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{116, 116}));

    // Aligned again, removing re-aligns the rest; the selection stays on the last.
    page->ButtonAlign()->click();
    // Three aligned members, 72 apart around 160, start at 160 - 72 = 88.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{88, 116}));
    // Selected is a zero-based member index; the member added last is still selected after Align.
    ASSERT_EQ(page->Layout()->Selected(), 2);
    page->ButtonRemove()->click();
    ASSERT_EQ(troop.Members.Count(), 2);
    // Removing the last of three moves the selection to the new last member, and the two that
    // remain re-align to 124 and 196.
    EXPECT_EQ(page->Layout()->Selected(), 1);
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{124, 116}));

    // The Delete key on the area removes the selected member.
    view->setFocus();
    // The key goes to the focused layout area rather than to a button, so the view handles Delete
    // itself.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view, &del);
    EXPECT_EQ(troop.Members.Count(), 1);

    // Ten members at most; the enemy list's double-click adds nothing more.
    for (int i = 0; i < 12; ++i)
        page->ButtonAdd()->click();
    // Twelve clicks stop at ten members, and the button turns off at that limit.
    EXPECT_EQ(troop.Members.Count(), 10);
    EXPECT_FALSE(page->ButtonAdd()->isEnabled());
    // Emitting the signal goes around the disabled button, so the limit is also enforced on the
    // double-click path.
    emit page->EnemyList()->itemDoubleClicked(page->EnemyList()->item(0));
    EXPECT_EQ(troop.Members.Count(), 10);

    page->ButtonClear()->click();
    EXPECT_EQ(troop.Members.Count(), 0);
    // -1 means no member is selected.
    EXPECT_EQ(page->Layout()->Selected(), -1);
    EXPECT_TRUE(page->ButtonAdd()->isEnabled());
}

TEST(TroopPage, AutoNameGoesThroughTheNameEditAndTheList)
{
    TDataBaseFixture f;
    addEnemies(f.DataBase);
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.Members.Clear();
    for (int id : {1, 1, 1, 2})
        troop.Members.Append()->MonsterID = id;
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    page->ButtonAutoName()->click();
    // Three Slimes and one Bat give "Slimex3,Bat": repeats of one enemy are counted as "x3", and
    // different enemies are joined by a comma with no space.
    EXPECT_EQ(troop.Name, "Slimex3,Bat");
    EXPECT_EQ(page->EditName()->text(), QStringLiteral("Slimex3,Bat"));
    // Only the ending of the list row is compared, which shows that the row was refreshed with the
    // new name.
    EXPECT_TRUE(page->DataList()->model()->index(0, 0).data().toString().endsWith(
        QStringLiteral("Slimex3,Bat")));
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(TroopPage, MouseSelectsTheTopmostDragsInStepsAndARightClickCancels)
{
    TDataBaseFixture f;
    addEnemies(f.DataBase);
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.Members.Clear();
    // Same bottom edge, overlapping: the lower index is on top.
    for (int x : {100, 120}) {
        auto* m = troop.Members.Append();
        m->MonsterID = 1;
        m->X = x;
        m->Y = 100;
    }
    // Each member is 64 wide around its X, so member 0 covers 68..132 and member 1 covers 88..152,
    // and they overlap between 88 and 132.
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    TMonGroupLayoutView* view = page->Layout();

    // 110 falls inside both members; member 0 is picked because it is on top, and the press starts
    // a drag at once.
    mouse(view, QEvent::MouseButtonPress, {110, 100}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(view->Selected(), 0);
    EXPECT_TRUE(view->Dragging());
    EXPECT_TRUE(page->ButtonRemove()->isEnabled());
    // The hint shows the one-based member number, the enemy name and the current X, Y.
    EXPECT_EQ(view->HintText(), QStringLiteral("1: Slime\n100, 100"));
    // 4-pixel steps; with Shift 1-pixel steps.
    mouse(view, QEvent::MouseMove, {119, 100}, Qt::NoButton, Qt::LeftButton);
    // The pointer moved 9 from the press point; rounded down to 4-pixel steps that is 8, so X goes
    // from 100 to 108.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{108, 100}));
    mouse(view, QEvent::MouseMove, {122, 97}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    // With Shift, the offset from the press point is used as it is: 122 - 110 = 12 and 97 - 100 =
    // -3 give 112, 97.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{112, 97}));
    EXPECT_EQ(view->HintText(), QStringLiteral("1: Slime\n112, 97"));
    // Far past the right edge: stops at 320.
    mouse(view, QEvent::MouseMove, {700, 97}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(troop.Members.At(0)->X, 320);
    // A right click during the drag puts it back.
    mouse(view, QEvent::MouseButtonPress, {700, 97}, Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    // The member goes back to where the drag started, not to its last dragged place.
    EXPECT_EQ(place(troop, 0), (TLayoutPoint{100, 100}));
    EXPECT_FALSE(view->Dragging());
    EXPECT_TRUE(view->HintText().isEmpty());
    mouse(view, QEvent::MouseButtonRelease, {700, 97}, Qt::LeftButton, Qt::NoButton);

    // A right click on a member offers "Hacer Invisible"; choosing it toggles the flag.
    mouse(view, QEvent::MouseButtonPress, {140, 100}, Qt::RightButton, Qt::RightButton);
    // 140 lies only inside member 1's span, 88..152, so the right press selects it.
    EXPECT_EQ(view->Selected(), 1);
    mouse(view, QEvent::MouseButtonRelease, {140, 100}, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(view->MemberMenu()->isVisible());
    QAction* invisible = view->MemberMenu()->actions().value(0);
    ASSERT_NE(invisible, nullptr);
    EXPECT_EQ(invisible->text(), QStringLiteral("Hacer Invisible"));
    EXPECT_FALSE(invisible->isChecked());
    invisible->trigger();
    view->MemberMenu()->hide();
    // Invisible is an integer flag; 1 means it is set.
    EXPECT_EQ(troop.Members.At(1)->Invisible, 1);

    // A click on nothing clears the selection.
    mouse(view, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->Selected(), -1);
    EXPECT_FALSE(page->ButtonRemove()->isEnabled());

    // The members are in the accessibility tree and can be selected from there.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->childCount(), 2);
    // Each accessible child is named "number: enemy (X, Y)", with " invisible" added for a hidden
    // member, as the second member became above.
    EXPECT_EQ(area->child(0)->text(QAccessible::Name), QStringLiteral("1: Slime (100, 100)"));
    EXPECT_EQ(area->child(1)->text(QAccessible::Name),
              QStringLiteral("2: Slime (120, 100) invisible"));
    // The press action selects just as a click does: the view's selection, the child's selected
    // state and the Remove button all follow it.
    area->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->Selected(), 1);
    EXPECT_TRUE(area->child(1)->state().selected);
    EXPECT_TRUE(page->ButtonRemove()->isEnabled());
}

TEST(TroopPage, BattleEventPagesInsertDeleteCopyAndPaste)
{
    TDataBaseFixture f;
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.Pages.Clear();
    // Page 1 gets a turn trigger with TurnA 2, which is shown as "[2x]".
    troop.Pages.Obtain(1)->Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    troop.Pages.Find(1)->Trigger.TurnA = 2;
    // One Wait line in front brings page 2's script Count to 2, which identifies that page as it
    // moves.
    troop.Pages.Obtain(2)->Script.Lines.insert(troop.Pages.Find(2)->Script.Lines.begin(),
                                               TVudEventScriptLine(ccWait, 0, "", {10}));
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    ASSERT_EQ(page->PageTabs()->count(), 2);
    EXPECT_EQ(page->TriggerBox()->text(), QStringLiteral("Número de Turnos [2x]"));
    EXPECT_TRUE(page->ButtonDeletePage()->isEnabled());

    // A new page goes right after the current one and is selected.
    page->ButtonNewPage()->click();
    ASSERT_EQ(troop.Pages.Count(), 3);
    EXPECT_EQ(page->PageTabs()->count(), 3);
    // Tab texts are one-based page numbers, while CurrentPage is a zero-based tab index.
    EXPECT_EQ(page->PageTabs()->tabText(2), QStringLiteral("3"));
    EXPECT_EQ(page->CurrentPage(), 1);
    // The inserted page takes ID 2 and starts with no trigger flags.
    EXPECT_EQ(troop.Pages.Find(2)->Trigger.Flags, 0);
    EXPECT_EQ(page->TriggerBox()->text(), QStringLiteral("(Nada)"));
    EXPECT_EQ(troop.Pages.Find(3)->Script.Count(), 2); // the old page 2 moved up

    // Copy page 1 and paste it after page 3.
    page->PageTabs()->setCurrentIndex(0);
    page->ButtonCopyPage()->click();
    EXPECT_TRUE(ClipboardHasFormat(CF_BATTLEEVENTPAGE));
    page->PageTabs()->setCurrentIndex(2);
    ASSERT_TRUE(page->ButtonPastePage()->isEnabled());
    page->ButtonPastePage()->click();
    ASSERT_EQ(troop.Pages.Count(), 4);
    EXPECT_EQ(page->CurrentPage(), 3);
    // The pasted page takes the next ID, 4, rather than the copied page's ID 1, but keeps its
    // trigger.
    EXPECT_EQ(troop.Pages.Find(4)->ID, 4);
    EXPECT_EQ(troop.Pages.Find(4)->Trigger.TurnA, 2);
    EXPECT_EQ(page->TriggerBox()->text(), QStringLiteral("Número de Turnos [2x]"));
    // A clipboard block that is not a page changes nothing.
    SetClipboardBlock(CF_BATTLEEVENTPAGE, {0xff, 0xff, 0xff});
    page->ButtonPastePage()->click();
    EXPECT_EQ(troop.Pages.Count(), 4);

    // Deleting the last page takes the new last tab; one page cannot be deleted.
    page->ButtonDeletePage()->click();
    EXPECT_EQ(troop.Pages.Count(), 3);
    // Deleting the page at index 3 leaves index 2 current, which is the old page 2 with its Wait
    // line, so 2 script lines are shown.
    EXPECT_EQ(page->CurrentPage(), 2);
    EXPECT_EQ(page->ScriptList()->Model().Count(), 2);
    page->PageTabs()->setCurrentIndex(0);
    // The first delete removes the turn page at index 0 and the second removes the blank page that
    // then sits there, which leaves only the old page 2, renumbered as ID 1.
    page->ButtonDeletePage()->click();
    page->ButtonDeletePage()->click();
    EXPECT_EQ(troop.Pages.Count(), 1);
    EXPECT_FALSE(page->ButtonDeletePage()->isEnabled());
    EXPECT_EQ(troop.Pages.Find(1)->Script.Count(), 2);

    // A hundred pages: no new page and no paste.
    for (int i = 0; i < 120; ++i)
        page->ButtonNewPage()->click();
    // 120 clicks stop at 100 pages.
    EXPECT_EQ(troop.Pages.Count(), 100);
    EXPECT_FALSE(page->ButtonNewPage()->isEnabled());
    // Paste is also off at the limit, even though a page is on the clipboard.
    EXPECT_FALSE(page->ButtonPastePage()->isEnabled());
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(TroopPage, TriggerDialogRefusesACheckedBadRangeOnly)
{
    TDataBaseFixture f;
    addEnemies(f.DataBase);
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.Pages.Clear();
    troop.Pages.Obtain(1);
    troop.Members.Clear();
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);

    // Without members the enemy condition cannot be set.
    {
        // The dialog is built directly, not through the page, to check its state while the troop
        // has no members; it is destroyed at the end of the block.
        TFormEDMonGroupBattleEventTrigger dialog(form.get(), f.DataBase, troop);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Condiciones del Evento: Grupos Enemigos"));
        EXPECT_FALSE(dialog.Check(TFormEDMonGroupBattleEventTrigger::cEnemy)->isEnabled());
    }

    troop.Members.Append()->MonsterID = 2;
    using D = TFormEDMonGroupBattleEventTrigger;
    int step = 0;
    // The callback runs once the dialog is shown; the first OK is refused, so the same callback
    // goes on to change the input and press OK again.
    TModalWatcher watcher([&](QWidget* w) {
        auto* d = qobject_cast<D*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ComboEnemy()->itemText(0), QStringLiteral("1:Bat"));
        // The fatigue fields stay disabled until their box is checked, yet they still accept
        // values.
        EXPECT_FALSE(d->EditLow(D::cFatigue)->isEnabled());
        d->EditLow(D::cFatigue)->setValue(80);
        d->EditHigh(D::cFatigue)->setValue(20);
        d->Check(D::cFatigue)->setChecked(true);
        EXPECT_TRUE(d->EditLow(D::cFatigue)->isEnabled());
        d->ButtonOk()->click();
        EXPECT_TRUE(d->isVisible()); // refused
        ++step;
        d->Check(D::cFatigue)->setChecked(false);
        d->Check(D::cEnemy)->setChecked(true);
        d->Check(D::cTurn)->setChecked(true);
        d->EditTurnA()->setValue(3);
        d->EditTurnB()->setValue(1);
        d->ButtonOk()->click();
    });
    // Opens the trigger dialog for the current page, as a click on the box would.
    page->TriggerBoxClick();
    EXPECT_EQ(step, 1);
    // The refusal is reported in exactly one message box.
    ASSERT_EQ(f.Boxes.fake.shown.size(), 1);
    EXPECT_EQ(f.Boxes.fake.shown[0].text,
              QStringLiteral("El rango de valores de las condiciones de activación no es válido."));
    const TVudBattleEventTrigger& t = troop.Pages.Find(1)->Trigger;
    // The unchecked bad range is kept as entered.
    EXPECT_EQ(t.FatigueMin, 80);
    EXPECT_EQ(t.FatigueMax, 20);
    // Only the boxes checked at the final OK become flags; the enemy condition is stored as
    // tfEnemyHp.
    EXPECT_EQ(t.Flags, TVudBattleEventTrigger::tfTurn | TVudBattleEventTrigger::tfEnemyHp);
    EXPECT_EQ(page->TriggerBox()->text(),
              QStringLiteral("Número de Turnos [3x+1]; Enemigo [1:Bat] PV [0 - 100]%"));
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(TroopPage, TerrainsAndTheBackdrop)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 4; ++id)
        f.DataBase.Grounds().Obtain(id);
    // Ground 3 is row 2 in the list, so a row and its ID differ by one.
    f.DataBase.Grounds().Find(3)->BattleBackName = "Bosque";
    TVudMonGroupItem& troop = *f.DataBase.MonGroups().Obtain(1);
    troop.TerrainAllowed.Clear(); // every terrain
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    ASSERT_EQ(page->TerrainList()->count(), f.DataBase.Grounds().Count());
    ASSERT_EQ(page->TerrainList()->count(), 4);
    EXPECT_EQ(page->TerrainList()->item(2)->checkState(), Qt::Checked);
    // Unchecking one terrain turns the empty "every terrain" set into explicit entries: 0 for
    // ground 3 and 1 for each of the others.
    page->TerrainList()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(troop.TerrainAllowed.Get(3), 0);
    EXPECT_EQ(troop.TerrainAllowed.Get(1), 1);
    EXPECT_EQ(troop.TerrainAllowed.Get(4), 1);
    // Double-clicking a terrain row copies that terrain's battle background name into the system's
    // battle-test backdrop.
    page->TerrainDoubleClick(2);
    EXPECT_EQ(f.DataBase.System().BattleTestBackdrop, "Bosque");
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(TroopPage, BattleTestDialogOpensForTheTroopAndItsOkCountsAsAChange)
{
    TDataBaseFixture f;
    f.DataBase.MonGroups().Obtain(1);
    f.DataBase.System().BattleTestParty.Clear();
    auto form = f.Open(TFormDataBase::tabTroops);
    auto* page = troopPage(*form);
    // Opening the form by itself records no change.
    EXPECT_FALSE(form->ButtonApply()->isEnabled());
    TModalWatcher watcher([](QWidget* w) {
        // The dialog's widgets are found by object name, so renaming ButtonOk or RadioSize1 makes
        // these lookups fail.
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        auto* one = w->findChild<QAbstractButton*>(QStringLiteral("RadioSize1"));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(one, nullptr);
        one->click();
        ok->click();
    });
    page->ButtonBattleTest()->click();
    // Seen lists the title of each dialog the watcher handled, so exactly one dialog opened.
    EXPECT_EQ(watcher.Seen, QStringList({QStringLiteral("Probar batalla")}));
    // Choosing party size 1 and pressing OK fills the emptied test party with one member.
    EXPECT_EQ(f.DataBase.System().BattleTestParty.Count(), 1);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}
