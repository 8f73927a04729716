/*
 * Edits one item record on a page of three columns whose groups appear according to the item's
 * kind. Each kind-dependent box is made through group, which records it with a mask of kinds.
 * UpdateControls shows a box only when the record's kind has its bit in that mask; the kind is the
 * row of the Tipo combo, stored as ItemType. Plain fields are bound as they are built, while the
 * animation and skill combos, filled in Setup, store 1-based IDs taken from their rows. ShowMore
 * resets out-of-range references and shows the mark lists, and SwitchClick chooses the switch.
 */
#include "EDItem.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataBase.h"
#include "EvCmdAnimation.h"
#include "LD_Animation.h"
#include "LD_Skill.h"
#include "MarkList.h"
#include "PagePickers.h"
#include "PlayerEquipment.h"

namespace {
// Sets the bits from through to, both included. For example, kinds(1, 5) is binary 111110, that is
// 62, which covers the kind rows from Arma to Otros.
constexpr unsigned kinds(int from, int to)
{
    unsigned mask = 0;
    for (int k = from; k <= to; ++k)
        mask |= 1u << k;
    return mask;
}
// Equipment takes rows 1 to 5. Armour takes rows 2 to 5, from Escudo on, which leaves weapons out.
constexpr unsigned kEquipment = kinds(1, 5), kArmour = kinds(2, 5);
// Masks with a single bit, one for each kind constant.
constexpr unsigned kWeapon = 1u << ikWeapon, kMedicine = 1u << ikMedicine, kBook = 1u << ikBook,
                   kMaterial = 1u << ikMaterial, kUnique = 1u << ikUnique,
                   kSwitchItem = 1u << ikSwitch;

// Adds one radio per caption, with ids 0, 1 and so on in caption order; those ids are what
// BindRadio works with. The group belongs to owner.
QButtonGroup* radios(QWidget* box, QBoxLayout* layout, std::initializer_list<const char*> captions,
                     QObject* owner)
{
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(c), box);
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    return group;
}
} // namespace

TFormEDItem::TFormEDItem(QWidget* owner) : TFormDataRecordPage(owner, "item", CF_ITEMS)
{
    setObjectName(QStringLiteral("FormEDItem"));
    auto* layout = new QHBoxLayout(Fields());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildLeft());
    layout->addWidget(buildMiddle());
    // Only the right column, which holds the mark lists, takes extra width.
    layout->addWidget(buildRight(), 1);
}

// Every box whose visibility depends on the kind must be made here, because UpdateControls walks
// only FKindGroups to show or hide boxes.
QGroupBox* TFormEDItem::group(QWidget* parent, const QString& caption, unsigned kindMask)
{
    auto* box = new QGroupBox(caption, parent);
    FKindGroups.emplace_back(box, kindMask);
    return box;
}

QSpinBox* TFormEDItem::number(QWidget* parent, QGridLayout* grid, int row, int column,
                              const QString& caption, int low, int high,
                              int32_t TVudItemItem::*field)
{
    // The object name is "Edit" plus the caption with all whitespace removed, so "Pos. de Golpe"
    // gives "EditPos.deGolpe".
    auto* edit = NewNumberEdit(
        parent, low, high, QStringLiteral("Edit") + caption.simplified().remove(QLatin1Char(' ')));
    // The label takes the given column and the edit the next one, so callers place pairs at
    // columns 0 and 2.
    grid->addWidget(new QLabel(caption, parent), row, column);
    grid->addWidget(edit, row, column + 1);
    BindNumber(edit, field);
    return edit;
}

QWidget* TFormEDItem::buildLeft()
{
    using T = TVudItemItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Objetos"), column));
    auto* form = new QFormLayout;
    auto* name = NewTextEdit(column, 20, QStringLiteral("EditName"));
    auto* text = NewTextEdit(column, 50, QStringLiteral("EditDescription"));
    form->addRow(QStringLiteral("Nombre "), name);
    form->addRow(QStringLiteral("Descripción "), text);
    FKind = new QComboBox(column);
    FKind->setObjectName(QStringLiteral("ComboKind"));
    for (const char* k : {"Objeto Normal", "Arma", "Escudo", "Armadura", "Casco", "Otros",
                          "Medicina", "Libro", "Material ", "Unico", "Interruptor"})
        FKind->addItem(QString::fromUtf8(k));
    form->addRow(QStringLiteral("Tipo"), FKind);
    auto* price = NewNumberEdit(column, 0, 999999, QStringLiteral("EditPrice"));
    form->addRow(QStringLiteral("Coste "), price);
    v->addLayout(form);
    // Qt emits activated only when the user picks a row, not when ShowMore sets the index, so
    // showing a record stores no kind.
    connect(FKind, &QComboBox::activated, this, &TFormEDItem::KindChosen);

    // Uses are shown for rows 6 to 10, Medicina through Interruptor. Row 0 of the combo is the
    // infinite choice.
    auto* uses = group(column, QStringLiteral("Veces de uso "), kinds(6, 10));
    auto* u = new QVBoxLayout(uses);
    FUses = new QComboBox(uses);
    FUses->setObjectName(QStringLiteral("ComboUses"));
    FUses->addItems({QStringLiteral("Infinitas "), QStringLiteral("1 (Normal)"),
                     QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5")});
    u->addWidget(FUses);
    v->addWidget(uses);

    // The box is made without a title because UpdateControls titles it by kind. Rows 1 to 9 show
    // it, so neither normal items nor switch items list heroes.
    FHeroGroup = group(column, QString(), kinds(1, 9));
    auto* h = new QVBoxLayout(FHeroGroup);
    FHeroes = new TMarkList(TMarkList::mkCheck, QStringLiteral("ListHeroes"), FHeroGroup);
    h->addWidget(FHeroes);
    v->addWidget(FHeroGroup, 1);
    // Each change of the marks writes the whole set into HeroUsable through Edit.
    FHeroes->OnMarksChanged = [this] { Edit([this](T& r) { FHeroes->WriteMarks(r.HeroUsable); }); };

    auto* params = group(column, QStringLiteral("Cambia los Parámetros "), kEquipment);
    auto* p = new QGridLayout(params);
    number(params, p, 0, 0, QStringLiteral("Ataque"), -999, 999, &T::AttackBonus);
    number(params, p, 0, 2, QStringLiteral("Defesa"), -999, 999, &T::DefenseBonus);
    number(params, p, 1, 0, QStringLiteral("Espiritu"), -999, 999, &T::SpiritBonus);
    number(params, p, 1, 2, QStringLiteral("Agilidad"), -999, 999, &T::AgilityBonus);
    v->addWidget(params);

    BindName(name);
    BindText(text, &T::Description);
    BindNumber(price, &T::Price);
    BindChoice(FUses, &T::Uses);
    return column;
}

QWidget* TFormEDItem::buildMiddle()
{
    using T = TVudItemItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);

    auto* attack = group(column, QStringLiteral("Ataque "), kWeapon);
    auto* a = new QVBoxLayout(attack);
    FAnimation = new QComboBox(attack);
    FAnimation->setObjectName(QStringLiteral("ComboAnimation"));
    FPreview = new TAnimationPreview(attack);
    FPreview->OnlyTargetsMove = true;
    FPreview->setObjectName(QStringLiteral("PreviewAnimation"));
    a->addWidget(FAnimation);
    a->addWidget(FPreview, 0, Qt::AlignHCenter);
    v->addWidget(attack);
    // Row 0 is animation ID 1, and the preview takes the entry at the same row.
    connect(FAnimation, &QComboBox::activated, this, [this](int row) {
        Edit([row](T& r) { r.AnimationID = row + 1; });
        FPreview->SetAnimation(DataBase->Animations().At(row), TAnimationPreview::kLagOnChange);
    });

    // Builds an Opciones box with one bound check per grid row and adds it to the column. The
    // lambda is called at once, so its captures by reference stay valid.
    auto flagGroup = [&](unsigned mask,
                         std::initializer_list<std::pair<const char*, uint8_t T::*>> flags) {
        auto* box = group(column, QStringLiteral("Opciones "), mask);
        auto* l = new QGridLayout(box);
        l->setVerticalSpacing(1);
        int k = 0;
        for (const auto& [caption, field] : flags) {
            auto* check = new QCheckBox(QString::fromUtf8(caption), box);
            l->addWidget(check, k++, 0);
            BindCheck(check, field);
        }
        v->addWidget(box);
    };
    flagGroup(kWeapon, {{"Ataque Prioritario", &T::FirstStrike},
                        {"Doble Ataque", &T::DoubleAttack},
                        {"Ataca a Todos los Enemigos", &T::AttackAll},
                        {"Ignora Evasión Enemiga", &T::IgnoreEvasion}});
    // Armour options show for rows 2 to 5 only; weapons get their own set above.
    flagGroup(kArmour, {{"Evita Colpes Críticos ", &T::PreventCritical},
                        {"Esquiva Ataques Físicos", &T::RaiseEvasion},
                        {"1/2 Consumo de PM", &T::HalfMp},
                        {"Previene daño de Terreno", &T::NoTerrainDamage}});

    auto* hands = group(column, QStringLiteral("Manos de uso"), kWeapon);
    auto* hl = new QHBoxLayout(hands);
    // With two radios, TwoHanded takes the id of either Una or Dos.
    BindRadio(radios(hands, hl, {"Una", "Dos"}, this), &T::TwoHanded);
    v->addWidget(hands);

    // Untitled and shown for weapons only. The hit and critical rates are percentages from 0 to
    // 100.
    auto* rates = group(column, QString(), kWeapon);
    auto* r = new QGridLayout(rates);
    number(rates, r, 0, 0, QStringLiteral("Coste de PM"), 0, 999, &T::MpCost);
    number(rates, r, 1, 0, QStringLiteral("Pos. de Golpe"), 0, 100, &T::HitRate);
    number(rates, r, 2, 0, QStringLiteral("Pos. Golpe Crítico"), 0, 100, &T::CriticalRate);
    v->addWidget(rates);

    auto* scope = group(column, QStringLiteral("Rango de acción"), kMedicine);
    auto* sl = new QHBoxLayout(scope);
    BindRadio(radios(scope, sl, {"Un Héroe", "Todo el Grupo"}, this), &T::Scope);
    v->addWidget(scope);

    auto* hp = group(column, QStringLiteral("Recuperar PV "), kMedicine);
    auto* hpl = new QGridLayout(hp);
    // Each recovery has a percentage and a flat amount, placed side by side at columns 0 and 2.
    number(hp, hpl, 0, 0, QStringLiteral("%"), 0, 100, &T::HpRecoveryRate);
    number(hp, hpl, 0, 2, QStringLiteral("+"), 0, 999, &T::HpRecovery);
    v->addWidget(hp);
    auto* mp = group(column, QStringLiteral("Recuperar PM "), kMedicine);
    auto* mpl = new QGridLayout(mp);
    number(mp, mpl, 0, 0, QStringLiteral("%"), 0, 100, &T::MpRecoveryRate);
    number(mp, mpl, 0, 2, QStringLiteral("+"), 0, 9999, &T::MpRecovery);
    v->addWidget(mp);
    auto* medFlags = group(column, QString(), kMedicine);
    auto* ml = new QVBoxLayout(medFlags);
    for (const auto& [caption, field] : {std::pair{"Inutilizable en Batalla", &T::NotInBattle},
                                         std::pair{"Eficaz solo en Inconscientes", &T::DeadOnly}}) {
        auto* check = new QCheckBox(QString::fromUtf8(caption), medFlags);
        ml->addWidget(check);
        BindCheck(check, field);
    }
    v->addWidget(medFlags);

    // Shared by books and unique items. UpdateControls switches its title between learning a skill
    // and invoking one.
    FSkillGroup = group(column, QString(), kBook | kUnique);
    auto* sk = new QVBoxLayout(FSkillGroup);
    FSkill = new QComboBox(FSkillGroup);
    FSkill->setObjectName(QStringLiteral("ComboSkill"));
    sk->addWidget(FSkill);
    v->addWidget(FSkillGroup);
    // Row 0 is skill ID 1.
    connect(FSkill, &QComboBox::activated, this,
            [this](int row) { Edit([row](T& r) { r.SkillID = row + 1; }); });

    auto* message = group(column, QStringLiteral("Mensaje de uso"), kUnique);
    auto* msl = new QVBoxLayout(message);
    BindRadio(radios(message, msl, {"Objeto Normal", "Basado en Técnica Especial"}, this),
              &T::UseMessage);
    v->addWidget(message);

    auto* gains = group(column, QStringLiteral("Cambiar Atributos  "), kMaterial);
    auto* g = new QGridLayout(gains);
    number(gains, g, 0, 0, QStringLiteral("PV Máximo"), -999, 999, &T::MaxHpGain);
    number(gains, g, 0, 2, QStringLiteral("PM Máximo"), -999, 999, &T::MaxMpGain);
    number(gains, g, 1, 0, QStringLiteral("Ataque"), -999, 999, &T::AttackGain);
    number(gains, g, 1, 2, QStringLiteral("Defensa"), -999, 999, &T::DefenseGain);
    number(gains, g, 2, 0, QStringLiteral("Espiritu"), -999, 999, &T::SpiritGain);
    number(gains, g, 2, 2, QStringLiteral("Agilidad"), -999, 999, &T::AgilityGain);
    v->addWidget(gains);

    // The button's text, set in UpdateControls, shows the switch, and a click opens the picker.
    auto* sw = group(column, QStringLiteral("Activar Interruptor"), kSwitchItem);
    auto* swl = new QVBoxLayout(sw);
    FSwitch = new QPushButton(sw);
    FSwitch->setObjectName(QStringLiteral("ButtonSwitch"));
    swl->addWidget(FSwitch);
    v->addWidget(sw);
    connect(FSwitch, &QPushButton::clicked, this, &TFormEDItem::SwitchClick);
    auto* places = group(column, QStringLiteral("Posible usar en "), kSwitchItem);
    auto* pl = new QHBoxLayout(places);
    for (const auto& [caption, field] :
         {std::pair{"Mapa", &T::UsableOnMap}, std::pair{"Batalla", &T::UsableInBattle}}) {
        auto* check = new QCheckBox(QString::fromUtf8(caption), places);
        pl->addWidget(check);
        BindCheck(check, field);
    }
    v->addWidget(places);
    v->addStretch(1);
    return column;
}

QWidget* TFormEDItem::buildRight()
{
    using T = TVudItemItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    // Shown for equipment only. Its title, set by kind, tells attack attributes from defence
    // attributes.
    FAttributeGroup = group(column, QString(), kEquipment);
    auto* a = new QVBoxLayout(FAttributeGroup);
    FAttributes =
        new TMarkList(TMarkList::mkCheck, QStringLiteral("ListAttributes"), FAttributeGroup);
    a->addWidget(FAttributes);
    v->addWidget(FAttributeGroup, 1);
    // Equipment and medicine both use the status list, but the chance below it is shown for
    // equipment only.
    FConditionGroup = group(column, QString(), kEquipment | kMedicine);
    auto* c = new QGridLayout(FConditionGroup);
    FConditions =
        new TMarkList(TMarkList::mkCheck, QStringLiteral("ListConditions"), FConditionGroup);
    FChanceLabel = new QLabel(FConditionGroup);
    FChance = NewNumberEdit(FConditionGroup, 0, 100, QStringLiteral("EditConditionChance"));
    // The list spans both grid columns, above the chance label and its edit.
    c->addWidget(FConditions, 0, 0, 1, 2);
    c->addWidget(FChanceLabel, 1, 0);
    c->addWidget(FChance, 1, 1);
    v->addWidget(FConditionGroup, 1);
    FAttributes->OnMarksChanged = [this] {
        Edit([this](T& r) { FAttributes->WriteMarks(r.Attributes); });
    };
    FConditions->OnMarksChanged = [this] {
        Edit([this](T& r) { FConditions->WriteMarks(r.Conditions); });
    };
    BindNumber(FChance, &T::ConditionChance);
    return column;
}

TCatalog& TFormEDItem::Catalog() const
{
    return DataBase->Items();
}

void TFormEDItem::Setup()
{
    // Row i of each combo is the i-th entry of its database list, which ShowMore and the activated
    // handlers rely on.
    FAnimation->clear();
    for (int i = 0; i < DataBase->Animations().Count(); ++i)
        FAnimation->addItem(FromCp1252(DataBase->Animations().At(i)->Name));
    FSkill->clear();
    for (int i = 0; i < DataBase->Skills().Count(); ++i)
        FSkill->addItem(FromCp1252(DataBase->Skills().At(i)->Name));
    FHeroes->SetEntries(DataBase->Players());
    FConditions->SetEntries(DataBase->Statuses());
    FAttributes->SetEntries(DataBase->Attribs());
    // Runs last, so the combos are filled before a record is shown; ShowMore checks IDs against
    // their counts.
    TFormDataRecordPage::Setup();
}

void TFormEDItem::ShowMore(TVudItemItem& r)
{
    // References beyond their lists go back to the first entry, where the kind uses them.
    if (r.ItemType == ikWeapon && (r.AnimationID < 1 || r.AnimationID > FAnimation->count()))
        r.AnimationID = 1;
    // These corrections write to the record directly, not through Edit. For example, a book whose
    // SkillID is 0, or 31 with 30 skills, is set to 1, while a normal item keeps whatever it
    // holds.
    if ((r.ItemType == ikBook || r.ItemType == ikUnique) &&
        (r.SkillID < 1 || r.SkillID > FSkill->count()))
        r.SkillID = 1;
    // A kind beyond the list shows a blank combo, because index -1 selects nothing.
    FKind->setCurrentIndex(r.ItemType <= ikSwitch ? r.ItemType : -1);
    // IDs are 1-based, so ID 1 selects row 0. An ID that is still out of range, as on kinds that
    // do not use it, shows blank.
    FAnimation->setCurrentIndex(
        r.AnimationID >= 1 && r.AnimationID <= FAnimation->count() ? r.AnimationID - 1 : -1);
    FSkill->setCurrentIndex(r.SkillID >= 1 && r.SkillID <= FSkill->count() ? r.SkillID - 1 : -1);
    // Only weapons preview their animation, which is looked up by ID; every other kind passes no
    // animation.
    FPreview->SetAnimation(r.ItemType == ikWeapon ? DataBase->Animations().Find(r.AnimationID)
                                                  : nullptr,
                           TAnimationPreview::kLagOnShow);
    FHeroes->ShowMarks(r.HeroUsable);
    FConditions->ShowMarks(r.Conditions);
    FAttributes->ShowMarks(r.Attributes);
}

void TFormEDItem::KindChosen(int kind)
{
    // The kind combo's row is stored as ItemType unchanged.
    Edit([kind](TVudItemItem& r) { r.ItemType = uint8_t(kind); });
    // DataListClick(true) runs only after the type is stored, because both the visible groups and
    // the references ShowMore resets depend on ItemType.
    DataListClick(true);
}

void TFormEDItem::UpdateControls()
{
    const TVudItemItem* r = Record();
    if (!r)
        return;
    const int kind = r->ItemType;
    // The kind check comes first, so a stored type past the list hides every box and never shifts
    // by a large count. For example, row 3, Armadura, shows the kinds(1, 5), kinds(1, 9) and
    // armour boxes and hides the kinds(6, 10) uses box.
    for (const auto& [w, mask] : FKindGroups)
        w->setVisible(kind <= ikSwitch && (mask & (1u << kind)));
    // Equipment runs here from weapon to accessory. It decides the hero title and whether the
    // chance row shows.
    const bool equipment = kind >= ikWeapon && kind <= ikAccessory;
    FHeroGroup->setTitle(equipment ? QStringLiteral("Lo pueden equipar")
                                   : QStringLiteral("Lo pueden usar"));
    FAttributeGroup->setTitle(kind == ikWeapon ? QStringLiteral("Atributos al atacar")
                                               : QStringLiteral("Atributos al defender"));
    // Medicine changes statuses, weapons cause them and every other kind prevents them.
    if (kind == ikMedicine)
        FConditionGroup->setTitle(QStringLiteral("Cambiaar Estado "));
    else
        FConditionGroup->setTitle(kind == ikWeapon ? QStringLiteral("Causar estados")
                                                   : QStringLiteral("Prevenir estados"));
    // The lists are read by their group's title, which follows the kind.
    FHeroes->setAccessibleName(FHeroGroup->title().trimmed());
    // Several titles end in spaces, which are trimmed off for the accessible names.
    FAttributes->setAccessibleName(FAttributeGroup->title().trimmed());
    FConditions->setAccessibleName(FConditionGroup->title().trimmed());
    FChanceLabel->setText(kind == ikWeapon ? QStringLiteral("Probabilidad Causar estado")
                                           : QStringLiteral("Probabilidad Prev. estado"));
    // The chance is shown for equipment only, even though the status group also shows for
    // medicine.
    FChanceLabel->setVisible(equipment);
    FChance->setVisible(equipment);
    FSkillGroup->setTitle(kind == ikBook ? QStringLiteral("Imprender Técnica ")
                                         : QStringLiteral("Invocar Técnica "));
    // The ID is padded to four digits, so switch 7 shows as 0007, a colon and its name.
    FSwitch->setText(QStringLiteral("%1:%2")
                         .arg(r->SwitchID, 4, 10, QLatin1Char('0'))
                         .arg(SwitchName(*DataBase, r->SwitchID)));
}

void TFormEDItem::SwitchClick()
{
    TVudItemItem* r = Record();
    if (!r)
        return;
    // The pick reports whether a switch was chosen, its ID, and whether names were changed in the
    // picker.
    const TSwitchPick pick =
        PickSwitch(this, DataBaseWindow ? DataBaseWindow : this, r->SwitchID);
    // Without a choice, renamed switches still mark the page as modified while the ID stays the
    // same.
    if (pick.Chosen)
        Edit([&](TVudItemItem& s) { s.SwitchID = pick.ID; });
    else if (pick.NamesChanged)
        Modified();
}
