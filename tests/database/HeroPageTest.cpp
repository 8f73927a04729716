/*
 * Exercises the heroes page and its dialogs: level limits, the critical-rate switch, equipment
 * slots and their attack bonuses, condition ranks, the experience and parameter-curve dialogs with
 * mouse drawing and generators, the learning list and the balance sheet. Page tests run on a
 * TDataBaseFixture window opened on the heroes tab and check both the widgets and the
 * TVudPlayerItem they edit. Dialog tests build the dialog directly, after dataBaseApp() makes sure
 * an application exists. Modal dialogs opened by the page are driven by TModalWatcher callbacks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "DataBaseTestKit.h"
#include "EDPlayer.h"
#include "EDPlayerGrowth.h"
#include "LD_Item.h"
#include "LD_Skill.h"
#include "MarkList.h"
#include "PlayerEquipment.h"

namespace {

// A failed cast is recorded by the EXPECT and null is returned.
TFormEDPlayer* heroPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDPlayer*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// Items: 1 sword, 2 great sword (two hands), 3 shield, 4 ring with +3 attack.
void addArmoury(TVudDataBase& db)
{
    // Sets only the fields these tests read: the kind decides which slot lists the item, TwoHanded
    // empties the other hand, and AttackBonus adds to the attack preview.
    auto add = [&](int id, const char* name, int kind, bool twoHanded, int attack) {
        TVudItemItem* it = db.Items().Obtain(id);
        it->Name = name;
        it->ItemType = uint8_t(kind);
        it->TwoHanded = twoHanded;
        it->AttackBonus = attack;
    };
    add(1, "Espada", ikWeapon, false, 10);
    add(2, "Mandoble", ikWeapon, true, 25);
    add(3, "Escudo", ikShield, false, 0);
    add(4, "Anillo", ikAccessory, false, 3);
}

// Collects the item texts in order so whole lists can be compared.
QStringList comboTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TEST(HeroPage, LevelsCriticalRateAndEquipmentFollowTheirRules)
{
    TDataBaseFixture f;
    addArmoury(f.DataBase);
    TVudPlayerItem* hero = f.DataBase.Players().Find(1);
    hero->InitialLevel = 5;
    hero->MaxLevel = 20;
    hero->SetCurve(cvAttack, 5, 40);
    // Slot 0 holds the sword (1), slot 1 the shield (3) and slot 4 the ring (4).
    hero->SetEquipment(0, 1);
    hero->SetEquipment(1, 3);
    hero->SetEquipment(4, 4);
    auto form = f.Open(TFormDataBase::tabHeroes);
    auto* page = heroPage(*form);

    // Each level field bounds the other: the initial level at most the maximum, 20, and the
    // maximum at least the initial level, 5.
    EXPECT_EQ(page->EditInitialLevel()->maximum(), 20);
    EXPECT_EQ(page->EditMaxLevel()->minimum(), 5);
    page->EditInitialLevel()->setValue(30);
    // 30 is clamped to 20, and the maximum field's minimum rises to 20 along with it.
    EXPECT_EQ(hero->InitialLevel, 20) << "never above the maximum level";
    EXPECT_EQ(page->EditMaxLevel()->minimum(), 20);
    page->EditInitialLevel()->setValue(5);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    page->CheckCritical()->setChecked(false);
    EXPECT_FALSE(page->EditCriticalRate()->isEnabled());
    page->CheckCritical()->setChecked(true);
    EXPECT_TRUE(page->EditCriticalRate()->isEnabled());

    // "Actual:" adds the held items' bonuses.
    EXPECT_EQ(page->CurvePreview(cvAttack)->Current(), 40 + 10 + 3);
    // Slot 0 lists weapons and slot 1 shields, each after the (Nada) entry.
    EXPECT_EQ(comboTexts(page->ComboEquipment(0)), (QStringList{"(Nada)", "Espada", "Mandoble"}));
    EXPECT_EQ(comboTexts(page->ComboEquipment(1)), (QStringList{"(Nada)", "Escudo"}));
    EXPECT_EQ(page->ComboEquipment(1)->currentText(), QStringLiteral("Escudo"));

    // A two-handed weapon empties the other hand, in the record and on the page.
    page->EquipmentChosen(0, 2);
    EXPECT_EQ(hero->Equipment(0), 2);
    EXPECT_EQ(hero->Equipment(1), 0);
    EXPECT_EQ(page->ComboEquipment(1)->currentText(), QStringLiteral("(Nada)"));
    EXPECT_EQ(page->CurvePreview(cvAttack)->Current(), 40 + 25 + 3);
    // Index 1 in the shield list is item 3; choosing it clears the two-handed weapon from slot 0.
    page->EquipmentChosen(1, 1);
    EXPECT_EQ(hero->Equipment(0), 0);
    EXPECT_EQ(hero->Equipment(1), 3);

    // Two weapons: the second hand lists weapons under "Arma:", the shield shows as nothing.
    page->CheckTwoWeapons()->setChecked(true);
    EXPECT_EQ(page->LabelEquipment(1)->text(), QStringLiteral("Arma:"));
    EXPECT_EQ(comboTexts(page->ComboEquipment(1)), (QStringList{"(Nada)", "Espada", "Mandoble"}));
    EXPECT_EQ(page->ComboEquipment(1)->currentText(), QStringLiteral("(Nada)"));
    // Two one-handed swords can be held together, but a great sword in slot 1 empties slot 0.
    page->EquipmentChosen(0, 1);
    page->EquipmentChosen(1, 1);
    EXPECT_EQ(hero->Equipment(0), 1);
    EXPECT_EQ(hero->Equipment(1), 1);
    page->EquipmentChosen(1, 2);
    EXPECT_EQ(hero->Equipment(0), 0);
    EXPECT_EQ(hero->Equipment(1), 2);
    page->CheckTwoWeapons()->setChecked(false);
    // Turning two weapons off restores the shield label.
    EXPECT_EQ(page->LabelEquipment(1)->text(), QStringLiteral("Escudo:"));
}

TEST(HeroPage, StaleAnimationAndRanksAreWrittenForTheWholeList)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 3; ++id)
        f.DataBase.Statuses().Obtain(id)->Name = "s" + std::to_string(id);
    TVudPlayerItem* hero = f.DataBase.Players().Find(1);
    // Opening the page replaces the stale 99 with 1, shown as combo index 0.
    hero->UnarmedAnimation = 99;
    auto form = f.Open(TFormDataBase::tabHeroes);
    auto* page = heroPage(*form);
    EXPECT_EQ(hero->UnarmedAnimation, 1);
    EXPECT_EQ(page->ComboUnarmed()->currentIndex(), 0);

    // Ranks 0 to 4 read as A to E and a step down lowers the number: row 2 goes 2, 1, 0, then
    // wraps to 4.
    TMarkList* ranks = page->ListConditions();
    ASSERT_EQ(ranks->count(), 3);
    EXPECT_EQ(ranks->Mark(1), 2) << "C when nothing is stored";
    ranks->StepMark(1, -1); // left click: down
    ranks->StepMark(2, -1);
    ranks->StepMark(2, -1);
    ranks->StepMark(2, -1); // A wraps to E
    // A step writes ranks for every status, so status 1, never touched, is stored as 2 and the
    // count becomes 3.
    EXPECT_EQ(hero->ConditionRanks.Count(), 3);
    EXPECT_EQ(hero->ConditionRanks.Get(1), 2);
    EXPECT_EQ(hero->ConditionRanks.Get(2), 1);
    EXPECT_EQ(hero->ConditionRanks.Get(3), 4);
    ranks->StepMark(2, +1); // right click: up, E wraps to A
    EXPECT_EQ(hero->ConditionRanks.Get(3), 0);
    // The accessible text gives the rank letter and then the status name.
    EXPECT_EQ(ranks->item(2)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("A s3"));
}

TEST(HeroPage, ExperienceDialogShowsBothViewsAndTheGraph)
{
    dataBaseApp();
    TFormEDPlayerExp dialog;
    // With base 50, extra 50 and correction 40, the first view still has a total for level 41,
    // shows dashes from level 42 and draws those bars in a darker colour.
    dialog.SetValues(50, 50, 40);
    EXPECT_EQ(dialog.List()->RowText(41), QStringLiteral("Nv41 : 925954"));
    EXPECT_EQ(dialog.List()->RowText(42), QStringLiteral("Nv42 : ------"));
    EXPECT_EQ(dialog.Graph()->BarColour(41), QColor(255, 68, 136));
    EXPECT_EQ(dialog.Graph()->BarColour(42), QColor(136, 0, 68));
    // The second view shows level 41 as dashes and level 1 as 90.
    dialog.Views()->setCurrentIndex(1);
    EXPECT_EQ(dialog.List()->RowText(41), QStringLiteral("Nv41 : ------"));
    EXPECT_EQ(dialog.List()->RowText(1), QStringLiteral("Nv 1 :     90"));
    // Slider and field follow each other; the list is redrawn.
    dialog.Slider(0)->setValue(30);
    dialog.Edit(1)->setValue(30);
    dialog.Edit(2)->setValue(0);
    EXPECT_EQ(dialog.Base(), 30);
    dialog.Views()->setCurrentIndex(0);
    EXPECT_EQ(dialog.List()->RowText(10), QStringLiteral("Nv10 :   2082"));
    // The accessible description carries level 50's row as well.
    EXPECT_TRUE(dialog.List()->accessibleDescription().contains(QStringLiteral("Nv50 : 614301")));
}

TEST(HeroPage, ExperienceAndCurvesComeBackFromTheirDialogs)
{
    TDataBaseFixture f;
    TVudPlayerItem* hero = f.DataBase.Players().Find(1);
    auto form = f.Open(TFormDataBase::tabHeroes);
    auto* page = heroPage(*form);
    {
        TModalWatcher watcher([](QWidget* w) {
            auto* d = qobject_cast<TFormEDPlayerExp*>(w);
            ASSERT_NE(d, nullptr);
            // SetValues and then accept: the page copies base, extra and correction into the hero
            // and its summary label.
            d->SetValues(12, 45, 7);
            d->accept();
        });
        page->ExperienceClick();
    }
    EXPECT_EQ(hero->ExpBase, 12);
    EXPECT_EQ(hero->ExpExtra, 45);
    EXPECT_EQ(hero->ExpCorrection, 7);
    EXPECT_EQ(page->LabelExperience()->text(),
              QStringLiteral("Inicial = 12 ; Incremento = 45 ; Corrección = 7"));
    {
        TModalWatcher watcher([](QWidget* w) {
            auto* d = qobject_cast<TFormEDPlayerParameter*>(w);
            ASSERT_NE(d, nullptr);
            // The dialog opens on the curve passed to OpenCurves, and the value field edits level
            // 1.
            EXPECT_EQ(d->CurrentCurve(), cvSpirit) << "the preview's curve first";
            d->ValueEdit()->setValue(321); // level 1
            d->accept();
        });
        page->OpenCurves(cvSpirit);
    }
    EXPECT_EQ(hero->Curve(cvSpirit, 1), 321);
    {
        TModalWatcher watcher([](QWidget* w) {
            auto* d = qobject_cast<TFormEDPlayerParameter*>(w);
            d->ValueEdit()->setValue(5);
            // Rejecting throws away the typed value.
            d->reject();
        });
        page->OpenCurves(cvMaxHp);
    }
    EXPECT_NE(hero->Curve(cvMaxHp, 1), 5) << "cancelled";
}

TEST(HeroPage, CurvesAreDrawnWithTheMouseAndCycledWithCtrlTab)
{
    dataBaseApp();
    TVudPlayerItem hero;
    TFormEDPlayerParameter dialog;
    dialog.SetCurves(hero, cvAttack);
    dialog.show();
    // Attack draws one value per pixel: row y stands for 250 - y.
    QTest::mousePress(dialog.Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(95, 150));
    QTest::mouseMove(dialog.Graph(), QPoint(195, 50));
    QTest::mouseRelease(dialog.Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(195, 50));
    const auto& attack = dialog.Curves()[cvAttack];
    EXPECT_EQ(attack[9], 100);
    EXPECT_EQ(attack[10], 110);
    EXPECT_EQ(attack[14], 150);
    EXPECT_EQ(attack[19], 200);
    EXPECT_EQ(dialog.LevelEdit()->value(), 20);
    EXPECT_EQ(dialog.ValueEdit()->value(), 200);
    // The right button only moves the level.
    QTest::mousePress(dialog.Graph(), Qt::RightButton, Qt::NoModifier, QPoint(305, 10));
    QTest::mouseRelease(dialog.Graph(), Qt::RightButton, Qt::NoModifier, QPoint(305, 10));
    // x 305 selects level 31 (305 / 10 + 1), and the curve keeps the hero's own value there.
    EXPECT_EQ(dialog.LevelEdit()->value(), 31);
    EXPECT_EQ(attack[30], hero.Curve(cvAttack, 31));
    // Below the bottom: the field's minimum (0 for MP).
    dialog.SelectCurve(cvMaxMp);
    QTest::mousePress(dialog.Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 249));
    QTest::mouseMove(dialog.Graph(), QPoint(5, 260));
    QTest::mouseRelease(dialog.Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 260));
    EXPECT_EQ(dialog.Curves()[cvMaxMp][0], 0);

    // Ctrl+Tab steps to the next curve and wraps, max MP to attack and agility to max HP;
    // Ctrl+Shift+Tab steps back.
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.CurrentCurve(), cvAttack);
    dialog.SelectCurve(cvAgility);
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.CurrentCurve(), cvMaxHp);
    QTest::keyClick(&dialog, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.CurrentCurve(), cvAgility);
}

TEST(HeroPage, QuickCreationAndTheGeneratorWriteTheCurrentCurve)
{
    dataBaseApp();
    TVudPlayerItem hero;
    TFormEDPlayerParameter dialog;
    dialog.SetCurves(hero, cvDefense);
    // The dialog's generator and a second one are both seeded with 42, so QuickCreateCurve
    // reproduces the dialog's curve exactly.
    dialog.Random() = TGrowthRandom(42);
    dialog.QuickCreate(1); // "Excelente"
    TGrowthRandom same(42);
    uint16_t expected[50] = {};
    QuickCreateCurve(expected, cvDefense, kQuickPresets[1], same);
    EXPECT_TRUE(
        std::equal(std::begin(expected), std::end(expected), dialog.Curves()[cvDefense].begin()));
    // Only the current curve, defense, changes.
    EXPECT_EQ(dialog.Curves()[cvAttack][0], hero.Curve(cvAttack, 1)) << "other curves untouched";

    TModalWatcher watcher([](QWidget* w) {
        auto* gen = qobject_cast<TFormEDPlayerParamGen*>(w);
        ASSERT_NE(gen, nullptr);
        // The generator opens with mode 3 and a first-value minimum of 1.
        EXPECT_EQ(gen->ModeSlider()->value(), 3);
        EXPECT_EQ(gen->FirstEdit()->minimum(), 1);
        gen->SetValues(10, 500);
        gen->ModeSlider()->setValue(-2);
        gen->accept();
    });
    dialog.GenerateClick();
    uint16_t early[50] = {};
    early[0] = 10;
    early[49] = 500;
    // The expected curve gets the chosen ends, 10 and 500, and mode -2, the same inputs the dialog
    // was given.
    GenerateCurve(early, -2);
    EXPECT_TRUE(std::equal(std::begin(early), std::end(early), dialog.Curves()[cvDefense].begin()));
}

TEST(HeroPage, LearningListOffersFreeSkillsAndStopsAt500)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 3; ++id)
        f.DataBase.Skills().Obtain(id)->Name = "h" + std::to_string(id);
    TVudPlayerItem* hero = f.DataBase.Players().Find(1);
    hero->Learning.Clear();
    // Clears the remembered level so the level checks below do not depend on earlier tests.
    TFormEDPlayerLearning::ForgetRemembered();
    auto form = f.Open(TFormDataBase::tabHeroes);
    auto* page = heroPage(*form);
    // An empty list still has one row, the slot for a new entry.
    ASSERT_EQ(page->ListLearning()->count(), 1) << "the new entry's row";

    // ID 0 adds a new entry of (level, skill); the list is kept in level order, so level 3 comes
    // before level 7.
    page->StoreLearning(0, 7, 2);
    page->StoreLearning(0, 3, 3);
    ASSERT_EQ(hero->Learning.Count(), 2);
    EXPECT_EQ(page->ListLearning()->item(0)->text(), QStringLiteral("Nv 3  h3"));
    EXPECT_EQ(page->ListLearning()->item(1)->text(), QStringLiteral("Nv 7  h2"));
    EXPECT_EQ(page->ListLearning()->currentRow(), 0) << "the stored entry is selected";
    {
        // New: only skill 1 is free. Editing entry 2 (skill 2): skills 1 and 2.
        TFormEDPlayerLearning fresh(nullptr, f.DataBase, *hero, 0);
        EXPECT_EQ(fresh.SkillBox()->count(), 1);
        EXPECT_EQ(fresh.SkillID(), 1);
        // At(1) is the level-7 entry, so editing it offers its own skill 2 and the still free
        // skill 1.
        TFormEDPlayerLearning edit(nullptr, f.DataBase, *hero, hero->Learning.At(1)->ID);
        EXPECT_EQ(edit.SkillBox()->count(), 2);
        EXPECT_EQ(edit.SkillID(), 2);
        EXPECT_EQ(edit.Level(), 7);
        edit.LevelEdit()->setValue(12);
        // Accepting a dialog built directly stores nothing in the hero, since the list still shows
        // Nv 7 below; it only remembers level 12.
        edit.accept();
    }
    page->StoreLearning(0, 9, 1);
    TFormEDPlayerLearning none(nullptr, f.DataBase, *hero, 0);
    EXPECT_FALSE(none.ButtonOk()->isEnabled()) << "no skill left to learn";
    EXPECT_EQ(none.Level(), 12) << "a new entry starts at the level of the last dialog";
    page->LearningDelete(0);
    EXPECT_EQ(hero->Learning.Count(), 2);
    EXPECT_EQ(page->ListLearning()->item(0)->text(), QStringLiteral("Nv 7  h2"));

    // 500 entries: no new one, but an existing one still changes.
    hero->Learning.Clear();
    // 500 entries with levels cycling 1 to 50, all for skill 1.
    for (int k = 0; k < 500; ++k) {
        TVudPlayerLearningItem* l = hero->Learning.Append();
        l->Level = 1 + k % 50;
        l->SkillID = 1;
    }
    page->StoreLearning(0, 50, 3);
    EXPECT_EQ(hero->Learning.Count(), 500);
    TModalWatcher watcher;
    page->LearningEdit(500);
    EXPECT_TRUE(watcher.Seen.isEmpty()) << "the dialog does not open for a 501st entry";
    // Storing with an existing ID replaces that entry; at level 50, the highest, it moves to index
    // 499.
    page->StoreLearning(hero->Learning.At(0)->ID, 50, 3);
    EXPECT_EQ(hero->Learning.At(499)->SkillID, 3);
}

TEST(HeroPage, BalanceSheetListsEveryHeroAndLevel)
{
    TDataBaseFixture f;
    f.DataBase.Players().Obtain(2)->Name = "Bea";
    f.DataBase.Players().Find(2)->ExpBase = 50;
    f.DataBase.Players().Find(2)->ExpExtra = 50;
    f.DataBase.Players().Find(2)->ExpCorrection = 40;
    TFormEDPlayerBalance sheet(nullptr, f.DataBase);
    // Two heroes at 50 levels each give 100 rows, so hero 2's level 41 is row 50 + 40; its value
    // matches the experience dialog's.
    ASSERT_EQ(sheet.Table()->rowCount(), 100);
    EXPECT_EQ(sheet.Table()->item(50 + 40, 3)->text(), QStringLiteral("925954"));
    EXPECT_EQ(sheet.Table()->item(50 + 40, 4)->text(), QString()) << "level 42 cannot be reached";
    EXPECT_EQ(sheet.Table()->item(50 + 41, 3)->text(), QStringLiteral("1000000"));
    EXPECT_EQ(sheet.Table()->item(9, 5)->text(),
              QString::number(f.DataBase.Players().Find(1)->Curve(cvMaxHp, 10)));
    // Choosing parameter 6 passes it to the chart, which is then named Experiencia.
    sheet.Parameters()->setCurrentIndex(6);
    EXPECT_EQ(sheet.Chart()->Parameter(), 6);
    EXPECT_EQ(sheet.Chart()->accessibleName(), QStringLiteral("Experiencia"));
}
