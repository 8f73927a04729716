/*
 * Checks the enemy page of the database form. It covers the texts shown for an enemy action and
 * its activation condition, and the action dialog's per-condition ranges, captions and range
 * refusal. It also covers the action list's copy, cut and paste and its 500-action cap, and the
 * drop item and battler fields. Each test edits records in a TDataBaseFixture, then either opens
 * the form on the enemies tab or builds the dialog, and drives the widgets through the page's
 * accessors. Results are checked both in the widgets and in the records.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "DataBaseTestKit.h"
#include "EDMonster.h"
#include "EDPlayer.h"
#include "LD_Skill.h"
#include "LD_Switch.h"
#include "PrivateClipboard.h"

namespace {
// Casts the form's current page to the enemy page. A failed cast records a test failure but still
// returns null, so call it only once the enemies tab is open.
TFormEDMonster* monsterPage(TFormDataBase& form)
{
    auto* p = qobject_cast<TFormEDMonster*>(form.Page());
    EXPECT_NE(p, nullptr);
    return p;
}

// One number fills the basic action, skill, transformation and switch ids at once, so the kind and
// condition type decide which of them a case uses: act(1, 1, ...) names skill 1, act(2, 1, ...)
// transforms into enemy 1, and condition type 1 reads switch `what`.
TVudMonsterActItem act(int kind, int what, int type, int low, int high)
{
    TVudMonsterActItem a;
    a.ActionKind = uint8_t(kind);
    a.BasicAction = uint8_t(what);
    a.SkillID = what;
    a.TransformID = what;
    a.ConditionType = uint8_t(type);
    a.ConditionMin = low;
    a.ConditionMax = high;
    a.ConditionSwitchID = what;
    return a;
}
} // namespace

TEST(MonsterPage, ActionAndConditionTexts)
{
    TDataBaseFixture f;
    f.DataBase.Skills().Find(1)->Name = "Fuego";
    f.DataBase.Monsters().Find(1)->Name = "Lodo";
    f.DataBase.Switches().Obtain(2)->Name = "Puerta";
    // Turn conditions show "[high]" when low is 0, "[lowx]" when high is 0, and "[lowx+high]"
    // otherwise. Equal bounds, as in 20 and 20, print once. Skill 9 and enemy 8 are expected to
    // show "?".
    const struct {
        TVudMonsterActItem a;
        const char *action, *condition;
    } cases[] = {
        {act(0, 0, 0, 0, 0), "Ataque normal", "Siempre"},
        {act(0, 7, 0, 0, 0), "No hacer nada", "Siempre"},
        {act(1, 1, 0, 0, 0), "Fuego", "Siempre"},
        {act(1, 9, 0, 0, 0), "?", "Siempre"},
        {act(2, 1, 0, 0, 0), "Transformar:Lodo", "Siempre"},
        {act(2, 8, 0, 0, 0), "Transformar:?", "Siempre"},
        {act(0, 2, 1, 0, 0), "Defensa", "Interruptor[Puerta]:Activado"},
        {act(0, 3, 2, 0, 4), "Ver la situación", "Número de Turnos  [4]"},
        {act(0, 0, 2, 3, 0), "Ataque normal", "Número de Turnos  [3x]"},
        {act(0, 0, 2, 3, 1), "Ataque normal", "Número de Turnos  [3x+1]"},
        {act(0, 0, 3, 2, 2), "Ataque normal", "Número de miembros del grupo[2]"},
        {act(0, 0, 4, 10, 50), "Ataque normal", "Curar PV [10 - 50]%"},
        {act(0, 0, 5, 0, 30), "Ataque normal", "Curar PM [0 - 30]%"},
        {act(0, 0, 6, 5, 9), "Ataque normal", "Nivel medio de héroe [5 - 9]"},
        {act(0, 0, 7, 20, 20), "Ataque normal", "Grado de consumición del héroe [20]%"},
    };
    // Every case uses the same database; only the action differs.
    for (const auto& c : cases) {
        EXPECT_EQ(MonsterActionText(f.DataBase, c.a), QString::fromUtf8(c.action));
        EXPECT_EQ(MonsterConditionText(f.DataBase, c.a), QString::fromUtf8(c.condition));
    }
}

TEST(MonsterPage, ActionDialogRangesAndItsRefusal)
{
    TDataBaseFixture f;
    // Clears the remembered action, so this dialog starts from its defaults and what this test
    // accepts does not carry over.
    TFormEDMonsterAct::ForgetLastAction();
    TFormEDMonsterAct dialog(nullptr, f.DataBase, TFormEDMonsterAct::LastAction());
    const struct {
        int type, first, second, low, high;
        const char *label1, *label2;
    } types[] = {
        {2, 0, 0, 0, 100, "x +", "Volverse"},      {3, 1, 10, 1, 10, "Cabeza", "Pie"},
        {4, 0, 100, 0, 100, "% mayor", "% adic."}, {5, 0, 100, 0, 100, "% mayor", "% adic."},
        {6, 1, 50, 1, 50, "% mayor", "% adic."},   {7, 0, 100, 0, 100, "% mayor", "% adic."},
    };
    // Each condition type sets both spin values, the first box's minimum, the second box's maximum
    // and both captions; each change overrides the one before it.
    for (const auto& t : types) {
        dialog.ConditionChanged(t.type);
        EXPECT_EQ(dialog.EditFirst()->value(), t.first) << t.type;
        EXPECT_EQ(dialog.EditSecond()->value(), t.second) << t.type;
        EXPECT_EQ(dialog.EditFirst()->minimum(), t.low) << t.type;
        EXPECT_EQ(dialog.EditSecond()->maximum(), t.high) << t.type;
        EXPECT_EQ(dialog.LabelFirst()->text(), QString::fromUtf8(t.label1));
        EXPECT_EQ(dialog.LabelSecond()->text(), QString::fromUtf8(t.label2));
    }
    // "PV Propio " from 60 to 40 is refused and the dialog stays.
    dialog.show();
    dialog.ConditionChanged(4);
    dialog.EditFirst()->setValue(60);
    dialog.EditSecond()->setValue(40);
    // The fixture records message boxes instead of showing them, so exactly one refusal is
    // expected and its text can be read back.
    ScriptedMessageService& boxes = f.Boxes.fake;
    dialog.ButtonOkClick();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("El rango de valores de las condiciones de activación no es válido."));
    // A refused OK keeps the dialog open instead of accepting it.
    EXPECT_TRUE(dialog.isVisible());
    // Turns may run backwards: the check is for types 3 to 7.
    dialog.ConditionChanged(2);
    dialog.EditFirst()->setValue(5);
    dialog.EditSecond()->setValue(1);
    // Choosing kind 1 disables the first action combo and enables the second.
    dialog.KindGroup()->button(1)->click();
    EXPECT_FALSE(dialog.ComboAction(0)->isEnabled());
    EXPECT_TRUE(dialog.ComboAction(1)->isEnabled());
    dialog.EditPriority()->setValue(77);
    dialog.ButtonOkClick();
    // With condition type 2 a low of 5 above a high of 1 is accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The next new action starts from these values.
    TFormEDMonsterAct next(nullptr, f.DataBase, TFormEDMonsterAct::LastAction());
    EXPECT_EQ(next.ComboCondition()->currentIndex(), 2);
    EXPECT_EQ(next.EditFirst()->value(), 5);
    EXPECT_EQ(next.EditPriority()->value(), 77);
    EXPECT_EQ(next.KindGroup()->checkedId(), 1);
    // Clears the remembered action again so it does not leak into other tests.
    TFormEDMonsterAct::ForgetLastAction();
}

TEST(MonsterPage, ActionListStopsAt500AndPastesBeforeTheSelection)
{
    TDataBaseFixture f;
    TVudMonsterItem* enemy = f.DataBase.Monsters().Find(1);
    // Starts from exactly three actions rated 10, 11 and 12.
    enemy->Actions.Clear();
    for (int k = 0; k < 3; ++k)
        enemy->Actions.Append()->Rating = 10 + k;
    auto form = f.Open(TFormDataBase::tabEnemies);
    auto* p = monsterPage(*form);
    QTreeWidget* list = p->ListActions();
    ASSERT_EQ(list->topLevelItemCount(), 4) << "three actions and the new one's row";
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Ataque normal"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Siempre"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("10"));

    // Copies the third action (rating 12), then pastes with row 0 selected, so the copy goes in
    // before the first action.
    list->setCurrentItem(list->topLevelItem(2));
    p->ActionCopy();
    list->setCurrentItem(list->topLevelItem(0));
    p->ActionPaste();
    ASSERT_EQ(enemy->Actions.Count(), 4);
    // Pasting renumbers every action, so ids stay 1 to n in list order.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(enemy->Actions.At(k)->ID, k + 1);
    EXPECT_EQ(enemy->Actions.At(0)->Rating, 12);
    EXPECT_EQ(enemy->Actions.At(1)->Rating, 10);
    list->setCurrentItem(list->topLevelItem(1));
    // Cutting row 1 removes the action rated 10, leaving ratings 12, 11, 12 with ids renumbered to
    // 1, 2, 3.
    p->ActionCut();
    EXPECT_EQ(enemy->Actions.Count(), 3);
    EXPECT_EQ(enemy->Actions.At(1)->Rating, 11);
    EXPECT_EQ(enemy->Actions.At(2)->ID, 3);

    TVudMonsterActItem changed = act(0, 6, 0, 0, 0);
    changed.Rating = 99;
    // Index 3 equals the action count, so storing there appends a fourth action and refreshes its
    // row text.
    p->StoreAction(3, changed); // the new action's row
    ASSERT_EQ(enemy->Actions.Count(), 4);
    EXPECT_EQ(enemy->Actions.At(3)->BasicAction, 6);
    EXPECT_EQ(list->topLevelItem(3)->text(0), QStringLiteral("Escapar"));

    // Fills the list to 500; switching tabs away and back makes the page reload, so it is fetched
    // again.
    while (enemy->Actions.Count() < 500)
        enemy->Actions.Append();
    form->SelectTab(TFormDataBase::tabSkills);
    form->SelectTab(TFormDataBase::tabEnemies);
    p = monsterPage(*form);
    // At 500 actions, storing into the new action's row adds nothing.
    p->StoreAction(500, changed);
    EXPECT_EQ(enemy->Actions.Count(), 500);
    p->ListActions()->setCurrentItem(p->ListActions()->topLevelItem(0));
    p->ActionPaste();
    EXPECT_EQ(enemy->Actions.Count(), 500) << "no 501st action by pasting";
    // A damaged clip pastes nothing.
    SetClipboardBlock(CF_ENCOUNTER, {1, 2, 3});
    // Removing one action frees a place below the cap, so a count still at 499 shows that the
    // paste itself was refused.
    enemy->Actions.Remove(1);
    p->ActionPaste();
    EXPECT_EQ(enemy->Actions.Count(), 499);
}

TEST(MonsterPage, BattlerHueAndDropItem)
{
    TDataBaseFixture f;
    TVudMonsterItem* enemy = f.DataBase.Monsters().Find(1);
    f.DataBase.Items().Obtain(2)->Name = "Hierba";
    enemy->DropItemID = 2;
    auto form = f.Open(TFormDataBase::tabEnemies);
    auto* p = monsterPage(*form);
    EXPECT_EQ(p->ComboDrop()->currentText(), QStringLiteral("Hierba"));
    // Activating row 0 of the drop combo stores drop item id 0.
    emit p->ComboDrop()->activated(0);
    EXPECT_EQ(enemy->DropItemID, 0);
    // SetBattler writes the name and hue into the record and enables Apply.
    p->SetBattler(QStringLiteral("Lodo"), 180);
    EXPECT_EQ(enemy->BattlerName, "Lodo");
    EXPECT_EQ(enemy->Hue, 180);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}
