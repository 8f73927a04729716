/*
 * Checks the skill and item pages of the database form. It covers the use-message presets and
 * their length rule, which groups each skill kind shows and how the target scope renames them, and
 * an out-of-range animation id being pulled back. It also covers the groups each item kind shows
 * and the item's per-hero usable marks. Visibility is tested with isVisibleTo against the page, so
 * it holds even though the form is never shown on screen.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DataBaseTestKit.h"
#include "EDItem.h"
#include "EDSkill.h"
#include "LD_Animation.h"
#include "MarkList.h"
#include "PlayerEquipment.h"

namespace {
// Casts the current page to Page, recording a failure and returning null if another page is open.
template <class Page> Page* page(TFormDataBase& form)
{
    auto* p = qobject_cast<Page*>(form.Page());
    EXPECT_NE(p, nullptr);
    return p;
}

// Collects the titles of the group boxes under root that would show with root visible, sorted so
// widget order does not matter; an untitled group adds an empty string.
QStringList visibleGroupTitles(QWidget* root)
{
    QStringList out;
    for (QGroupBox* g : root->findChildren<QGroupBox*>())
        if (g->isVisibleTo(root))
            out << g->title();
    out.sort();
    return out;
}
} // namespace

TEST(SkillPage, MessagePresetsAddTheExclamationOnlyToShortNames)
{
    // Presets 0, 1 and 2 pick three different endings. Names of up to 18 bytes keep the closing
    // "!", names of 19 or 20 bytes lose it, and an empty name still gets the leading byte, a space
    // and the ending.
    const struct {
        std::string name;
        int preset;
        std::string message;
    } cases[] = {
        {"Fuego", 0,
         "\xA1"
         "Fuego recitado!"},
        {"Fuego", 1,
         "\xA1"
         "Fuego lanzado!"},
        {"Fuego", 2,
         "\xA1"
         "Fuego usado!"},
        {std::string(18, 'x'), 0, "\xA1" + std::string(18, 'x') + " recitado!"},
        {std::string(19, 'x'), 0, "\xA1" + std::string(19, 'x') + " recitado"},
        {std::string(20, 'x'), 2, "\xA1" + std::string(20, 'x') + " usado"},
        {"", 1, "\xA1 lanzado!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillMessagePreset(c.name, c.preset), c.message) << c.name << " " << c.preset;

    // On the page, preset button 0 builds message 1 from the skill name, empties message 2, shows
    // the result in the edit box and enables Apply.
    TDataBaseFixture f;
    TVudSkillItem* skill = f.DataBase.Skills().Find(1);
    skill->Name = "Rayo";
    skill->UseMessage2 = "antes";
    auto form = f.Open(TFormDataBase::tabSkills);
    auto* p = page<TFormEDSkill>(*form);
    p->ButtonPreset(0)->click();
    EXPECT_EQ(skill->UseMessage1, "\xA1Rayo recitado!");
    EXPECT_EQ(skill->UseMessage2, "");
    EXPECT_EQ(p->EditMessage(0)->text(), QStringLiteral("¡Rayo recitado!"));
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
}

TEST(SkillPage, KindDecidesTheGroupsAndScopeTheirCaptions)
{
    TDataBaseFixture f;
    TVudSkillItem* skill = f.DataBase.Skills().Find(1);
    skill->AnimationID = 40; // beyond the list
    auto form = f.Open(TFormDataBase::tabSkills);
    auto* p = page<TFormEDSkill>(*form);
    // Opening the page replaces an animation id past the list with 1, the combo's first row, and
    // stores it.
    EXPECT_EQ(skill->AnimationID, 1);
    EXPECT_EQ(p->ComboAnimation()->currentIndex(), 0);

    // Kind 0 shows the effect groups and hides the switch and sound groups.
    EXPECT_TRUE(p->GroupEffects()->isVisibleTo(p));
    EXPECT_FALSE(p->GroupSwitch()->isVisibleTo(p));
    EXPECT_FALSE(p->GroupSound()->isVisibleTo(p));
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the page
    // stores the kind and redoes the layout on that signal.
    p->ComboKind()->setCurrentIndex(3);
    emit p->ComboKind()->activated(3); // "Interruptor"
    EXPECT_EQ(skill->SkillType, 3);
    EXPECT_TRUE(p->GroupSwitch()->isVisibleTo(p));
    EXPECT_TRUE(p->GroupPlaces()->isVisibleTo(p));
    EXPECT_TRUE(p->GroupSound()->isVisibleTo(p));
    EXPECT_TRUE(p->GroupMessage()->isVisibleTo(p));
    for (QWidget* w :
         {static_cast<QWidget*>(p->GroupEffects()), static_cast<QWidget*>(p->GroupFlags()),
          static_cast<QWidget*>(p->GroupConditions()), static_cast<QWidget*>(p->GroupAttributes())})
        EXPECT_FALSE(w->isVisibleTo(p));
    emit p->ComboKind()->activated(1); // "Teletransporte": no message, a sound
    EXPECT_FALSE(p->GroupMessage()->isVisibleTo(p));
    EXPECT_TRUE(p->GroupSound()->isVisibleTo(p));
    EXPECT_FALSE(p->GroupSwitch()->isVisibleTo(p));

    // With kind 0, the scope renames the captions: ally scope 3 reads as raising, healing and
    // defending, and scope 1 as lowering and attacking.
    emit p->ComboKind()->activated(0);
    p->ComboScope()->setCurrentIndex(3);
    emit p->ComboScope()->activated(3); // an ally
    EXPECT_EQ(p->GroupFlags()->title(), QStringLiteral("Subir capacidad"));
    EXPECT_EQ(p->GroupConditions()->title(), QStringLiteral("Curar estados"));
    EXPECT_EQ(p->GroupAttributes()->title(), QStringLiteral("Atributos al defender"));
    EXPECT_EQ(p->CheckDefense()->text(), QStringLiteral("Subir defensa"));
    emit p->ComboScope()->activated(1);
    EXPECT_EQ(p->GroupFlags()->title(), QStringLiteral("Bajar capacidad"));
    EXPECT_EQ(p->GroupAttributes()->title(), QStringLiteral("Atributos al atacar"));
    EXPECT_EQ(p->CheckDefense()->text(), QStringLiteral("Bajar defensa"));
}

TEST(ItemPage, EachKindShowsItsOwnGroups)
{
    TDataBaseFixture f;
    // Heroes 1 to 3 exist, so the hero marks further down have three entries.
    for (int id = 1; id <= 3; ++id)
        f.DataBase.Players().Obtain(id)->Name = "p" + std::to_string(id);
    auto form = f.Open(TFormDataBase::tabItems);
    auto* p = page<TFormEDItem>(*form);
    TVudItemItem* item = f.DataBase.Items().Find(1);

    // Medicine shows exactly these groups, one of them untitled.
    p->KindChosen(ikMedicine);
    EXPECT_EQ(item->ItemType, ikMedicine);
    EXPECT_EQ(visibleGroupTitles(p),
              (QStringList{QString(), QStringLiteral("Cambiaar Estado "),
                           QStringLiteral("Lo pueden usar"), QStringLiteral("Rango de acción"),
                           QStringLiteral("Recuperar PM "), QStringLiteral("Recuperar PV "),
                           QStringLiteral("Veces de uso ")}));
    EXPECT_FALSE(p->LabelChance()->isVisibleTo(p));

    // A weapon renames the hero, attribute and condition groups, shows the chance label and
    // animation combo, and hides the uses combo.
    p->KindChosen(ikWeapon);
    EXPECT_EQ(p->GroupHeroes()->title(), QStringLiteral("Lo pueden equipar"));
    EXPECT_EQ(p->GroupAttributes()->title(), QStringLiteral("Atributos al atacar"));
    EXPECT_EQ(p->GroupConditions()->title(), QStringLiteral("Causar estados"));
    EXPECT_TRUE(p->LabelChance()->isVisibleTo(p));
    EXPECT_TRUE(p->ComboAnimation()->isVisibleTo(p));
    EXPECT_FALSE(p->ComboUses()->isVisibleTo(p));
    // A helmet renames the condition group and hides the animation combo again.
    p->KindChosen(ikHelmet);
    EXPECT_EQ(p->GroupConditions()->title(), QStringLiteral("Prevenir estados"));
    EXPECT_FALSE(p->ComboAnimation()->isVisibleTo(p));
    p->KindChosen(ikBook);
    EXPECT_EQ(p->GroupSkill()->title(), QStringLiteral("Imprender Técnica "));
    p->KindChosen(ikUnique);
    EXPECT_EQ(p->GroupSkill()->title(), QStringLiteral("Invocar Técnica "));
    p->KindChosen(ikNormal);
    EXPECT_FALSE(p->GroupHeroes()->isVisibleTo(p));

    // The hero marks cover the whole hero list once one changes.
    p->KindChosen(ikWeapon);
    // After one mark step the usable list covers all three heroes, with heroes 1 and 3 set and
    // hero 2 clear.
    p->ListHeroes()->StepMark(1, 1);
    EXPECT_EQ(item->HeroUsable.Count(), 3);
    EXPECT_EQ(item->HeroUsable.Get(1), 1);
    EXPECT_EQ(item->HeroUsable.Get(2), 0);
    EXPECT_EQ(item->HeroUsable.Get(3), 1);
}
