/*
 * Builds the editor page for skill records and keeps its controls in step with the selected skill.
 * The constructor lays out three columns. Most widgets are tied to skill fields through the base
 * page's Bind helpers. The kind combo, the animation combo, the two mark lists, the preset buttons
 * and the switch and sound buttons are wired by hand and change the record through Edit. Setup
 * fills the lists from the database before the base Setup runs. ShowMore then fills the controls
 * the binders do not cover, and UpdateControls shows or hides groups by skill kind and retitles
 * them by scope.
 */
#include "EDSkill.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "DataBase.h"
#include "EvCmdAnimation.h"
#include "LD_Animation.h"
#include "LD_Vocabulary.h"
#include "MarkList.h"
#include "PagePickers.h"

// The result is a leading byte, then the name, then one of three suffixes. std::clamp maps any
// preset outside 0..2 to the nearest end, so preset 7 gives " usado" and -1 gives " recitado".
std::string SkillMessagePreset(const std::string& name, int preset)
{
    static const char* const kSuffixes[3] = {" recitado", " lanzado", " usado"};
    std::string text = "\xA1" + name + kSuffixes[std::clamp(preset, 0, 2)];
    // The size is counted in bytes of the stored text: a name of 18 bytes ends with '!', while one
    // of 19 bytes gets no '!'.
    if (name.size() <= 18)
        text += '!';
    return text;
}

namespace {
// The order matches the items added to FKind (Normal, Teletransporte, Escape, Interruptor), so a
// combo index equals the stored SkillType.
enum { skNormal, skTeleport, skEscape, skSwitch };

// Hands the layout to a captioned group box and returns it as a plain QWidget, so callers can show
// or hide the whole group as one unit.
QWidget* boxed(QWidget* parent, const QString& caption, QLayout* inner)
{
    auto* box = new QGroupBox(caption, parent);
    box->setLayout(inner);
    return box;
}
} // namespace

// The right column gets stretch factor 1, so it takes any extra width; the left and middle columns
// keep their natural size.
TFormEDSkill::TFormEDSkill(QWidget* owner) : TFormDataRecordPage(owner, "skill", CF_SKILLS)
{
    setObjectName(QStringLiteral("FormEDSkill"));
    auto* layout = new QHBoxLayout(Fields());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildLeft());
    layout->addWidget(buildMiddle());
    layout->addWidget(buildRight(), 1);
}

QWidget* TFormEDSkill::buildLeft()
{
    using T = TVudSkillItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Habilidades"), column));
    auto* form = new QFormLayout;
    auto* name = NewTextEdit(column, 20, QStringLiteral("EditName"));
    auto* text = NewTextEdit(column, 50, QStringLiteral("EditDescription"));
    form->addRow(QStringLiteral("Nombre"), name);
    form->addRow(QStringLiteral("Explicación"), text);
    FKind = new QComboBox(column);
    FKind->setObjectName(QStringLiteral("ComboKind"));
    FKind->addItems({QStringLiteral("Normal"), QStringLiteral("Teletransporte"),
                     QStringLiteral("Escape"), QStringLiteral("Interruptor")});
    form->addRow(QStringLiteral("Clasificación"), FKind);
    auto* cost = NewNumberEdit(column, 0, 999, QStringLiteral("EditMpCost"));
    form->addRow(QStringLiteral("Consumo PM"), cost);
    v->addLayout(form);

    auto* message = new QVBoxLayout;
    FMessage1 = NewTextEdit(column, 30, QStringLiteral("EditMessage1"));
    FMessage2 = NewTextEdit(column, 50, QStringLiteral("EditMessage2"));
    auto* presets = new QHBoxLayout;
    const char* captions[3] = {"Recitar", "Lanzar", "Usar"};
    // Each lambda captures its own k by value, so button k always calls PresetClick(k); 0, 1 and 2
    // are Recitar, Lanzar and Usar.
    for (int k = 0; k < 3; ++k) {
        FPresets[size_t(k)] = new QPushButton(QString::fromLatin1(captions[k]), column);
        FPresets[size_t(k)]->setObjectName(QStringLiteral("ButtonPreset%1").arg(k));
        presets->addWidget(FPresets[size_t(k)]);
        connect(FPresets[size_t(k)], &QPushButton::clicked, this, [this, k] { PresetClick(k); });
    }
    message->addLayout(presets);
    message->addWidget(FMessage1);
    message->addWidget(FMessage2);
    FMessageGroup = boxed(column, QStringLiteral("Mensaje de uso"), message);
    v->addWidget(FMessageGroup);

    auto* failure = new QVBoxLayout;
    FFailure = new QComboBox(column);
    FFailure->setObjectName(QStringLiteral("ComboFailure"));
    failure->addWidget(FFailure);
    FFailureGroup = boxed(column, QStringLiteral("Mensaje en el momento de fallar"), failure);
    v->addWidget(FFailureGroup);

    auto* scope = new QVBoxLayout;
    FScope = new QComboBox(column);
    FScope->setObjectName(QStringLiteral("ComboScope"));
    FScope->addItems({QStringLiteral("Al un enemigo"), QStringLiteral("A todo el grupo enemigo"),
                      QStringLiteral("A sí mismo"), QStringLiteral("A un aliado"),
                      QStringLiteral("A todo el grupo aliado")});
    scope->addWidget(FScope);
    FScopeGroup = boxed(column, QStringLiteral("Alcance del efecto"), scope);
    v->addWidget(FScopeGroup);

    auto* sound = new QVBoxLayout;
    FSound = new QPushButton(column);
    FSound->setObjectName(QStringLiteral("ButtonSound"));
    sound->addWidget(FSound);
    FSoundGroup = boxed(column, QStringLiteral("Efecto sonoro"), sound);
    v->addWidget(FSoundGroup);
    connect(FSound, &QPushButton::clicked, this, &TFormEDSkill::SoundClick);

    auto* sw = new QVBoxLayout;
    FSwitch = new QPushButton(column);
    FSwitch->setObjectName(QStringLiteral("ButtonSwitch"));
    sw->addWidget(FSwitch);
    FSwitchGroup = boxed(column, QStringLiteral("Activar interruptor"), sw);
    v->addWidget(FSwitchGroup);
    connect(FSwitch, &QPushButton::clicked, this, &TFormEDSkill::SwitchClick);

    auto* places = new QHBoxLayout;
    auto* onMap = new QCheckBox(QStringLiteral("Mapas"), column);
    auto* inBattle = new QCheckBox(QStringLiteral("Batallas"), column);
    places->addWidget(onMap);
    places->addWidget(inBattle);
    FPlaces = boxed(column, QStringLiteral("Lugares donde puede usarse"), places);
    v->addWidget(FPlaces);
    v->addStretch(1);

    // The bindings are made after every widget in the column exists. FKind is left out of them;
    // its index is set in ShowMore and written back by the handler below.
    BindName(name);
    BindText(text, &T::Description);
    BindNumber(cost, &T::MpCost);
    BindText(FMessage1, &T::UseMessage1);
    BindText(FMessage2, &T::UseMessage2);
    BindChoice(FFailure, &T::FailureMessage);
    BindChoice(FScope, &T::Scope);
    BindCheck(onMap, &T::UsableOnMap);
    BindCheck(inBattle, &T::UsableInBattle);
    // QComboBox::activated fires only on user choice, not on setCurrentIndex, so showing a record
    // in ShowMore does not write SkillType back.
    connect(FKind, &QComboBox::activated, this,
            [this](int k) { Edit([k](T& r) { r.SkillType = uint8_t(k); }); });
    return column;
}

QWidget* TFormEDSkill::buildMiddle()
{
    using T = TVudSkillItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto* anim = new QVBoxLayout;
    FAnimation = new QComboBox(column);
    FAnimation->setObjectName(QStringLiteral("ComboAnimation"));
    FPreview = new TAnimationPreview(column);
    FPreview->OnlyTargetsMove = true;
    FPreview->setObjectName(QStringLiteral("PreviewAnimation"));
    anim->addWidget(FAnimation);
    anim->addWidget(FPreview, 0, Qt::AlignHCenter);
    FAnimationGroup = boxed(column, QStringLiteral("Animación de batalla"), anim);
    v->addWidget(FAnimationGroup);
    // Combo rows are zero-based and AnimationID is one-based: choosing row 2 stores AnimationID 3,
    // while the preview takes Animations().At(2) directly.
    connect(FAnimation, &QComboBox::activated, this, [this](int row) {
        Edit([row](T& r) { r.AnimationID = row + 1; });
        FPreview->SetAnimation(DataBase->Animations().At(row), TAnimationPreview::kLagOnChange);
    });

    FEffects = new QGroupBox(QString(), column);
    auto* e = new QGridLayout(FEffects);
    e->setVerticalSpacing(2);
    // Each entry holds the caption, the record field and the object-name suffix. Each entry gets a
    // 0..10 slider plus a label that shows its current value.
    const std::tuple<const char*, int32_t T::*, const char*> factors[3] = {
        {"Influencia de ataque", &T::AttackInfluence, "AttackInfluence"},
        {"Influencia de magia", &T::MagicInfluence, "MagicInfluence"},
        {"Porcentaje variable", &T::Variance, "Variance"}};
    int row = 0;
    for (const auto& [caption, field, name] : factors) {
        auto* slider = new QSlider(Qt::Horizontal, FEffects);
        slider->setObjectName(QStringLiteral("Slider") + QString::fromLatin1(name));
        slider->setRange(0, 10);
        slider->setPageStep(1);
        slider->setAccessibleName(QString::fromUtf8(caption));
        auto* value = new QLabel(QStringLiteral("0"), FEffects);
        value->setMinimumWidth(18);
        e->addWidget(new QLabel(QString::fromUtf8(caption), FEffects), row, 0);
        e->addWidget(slider, row, 1);
        e->addWidget(value, row, 2);
        ++row;
        // The label is refreshed from valueChanged, so it follows the slider whether the user
        // drags it or a record is shown.
        connect(slider, &QSlider::valueChanged, value, [value](int n) { value->setNum(n); });
        BindSlider(slider, field);
    }
    auto* base = NewNumberEdit(FEffects, 0, 999, QStringLiteral("EditBaseEffect"));
    auto* hit = NewNumberEdit(FEffects, 0, 100, QStringLiteral("EditHitRate"));
    e->addWidget(new QLabel(QStringLiteral("Efecto básico"), FEffects), row, 0);
    // Row is bumped after use: after the three sliders, the base effect sits on row 3 and the hit
    // rate on row 4, each spanning the slider and value columns.
    e->addWidget(base, row++, 1, 1, 2);
    e->addWidget(new QLabel(QStringLiteral("%Acierto"), FEffects), row, 0);
    e->addWidget(hit, row++, 1, 1, 2);
    v->addWidget(FEffects);
    BindNumber(base, &T::BaseEffect);
    BindNumber(hit, &T::HitRate);

    FFlags = new QGroupBox(QStringLiteral("Disminuir"), column);
    auto* f = new QGridLayout(FFlags);
    f->setVerticalSpacing(1);
    const std::pair<const char*, uint8_t T::*> flags[8] = {
        {"PV", &T::AffectHp},           {"PM", &T::AffectMp},
        {"Ataque", &T::AffectAttack},   {"Defensa", &T::AffectDefense},
        {"Espíritu", &T::AffectSpirit}, {"Agilidad", &T::AffectAgility},
        {"(Absorción)", &T::Absorb},    {"(Ignorar def.)", &T::IgnoreDefense}};
    for (int k = 0; k < 8; ++k) {
        auto* box = new QCheckBox(QString::fromUtf8(flags[k].first), FFlags);
        box->setObjectName(QStringLiteral("CheckFlag%1").arg(k));
        // k % 4 picks the row and k / 4 the column, giving two columns of four. For example, k = 6
        // (Absorb) goes to row 2, column 1.
        f->addWidget(box, k % 4, k / 4);
        BindCheck(box, flags[k].second);
    }
    v->addWidget(FFlags);
    v->addStretch(1);
    return column;
}

QWidget* TFormEDSkill::buildRight()
{
    using T = TVudSkillItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    FConditionGroup = new QGroupBox(QStringLiteral("Cambiar Estado"), column);
    auto* c = new QVBoxLayout(FConditionGroup);
    FConditions =
        new TMarkList(TMarkList::mkCheck, QStringLiteral("ListConditions"), FConditionGroup);
    c->addWidget(FConditions);
    // Both groups get stretch 1, so the conditions list and the attributes list share the column
    // height equally.
    v->addWidget(FConditionGroup, 1);
    FAttributeGroup = new QGroupBox(QString(), column);
    auto* a = new QVBoxLayout(FAttributeGroup);
    FAttributes =
        new TMarkList(TMarkList::mkCheck, QStringLiteral("ListAttributes"), FAttributeGroup);
    FDefense = new QCheckBox(FAttributeGroup);
    FDefense->setObjectName(QStringLiteral("CheckDefense"));
    a->addWidget(FAttributes);
    a->addWidget(FDefense);
    v->addWidget(FAttributeGroup, 1);
    // The mark lists have no Bind helper. Each change writes the list's whole mark set into the
    // record through Edit, and ShowMore loads the marks back with ShowMarks.
    FConditions->OnMarksChanged = [this] {
        Edit([this](T& r) { FConditions->WriteMarks(r.Conditions); });
    };
    FAttributes->OnMarksChanged = [this] {
        Edit([this](T& r) { FAttributes->WriteMarks(r.Attributes); });
    };
    BindCheck(FDefense, &T::AffectAttrDefense);
    return column;
}

TCatalog& TFormEDSkill::Catalog() const
{
    return DataBase->Skills();
}

// Every list is cleared before it is refilled, so running Setup again does not duplicate entries.
// The failure combo's row order (three skill-failure texts, then the dodge text) is the value
// stored in FailureMessage.
void TFormEDSkill::Setup()
{
    const TVudVocabulary& words = DataBase->Vocabulary();
    FFailure->clear();
    for (const std::string* s :
         {&words.SkillFailsA, &words.SkillFailsB, &words.SkillFailsC, &words.AttackDodged})
        FFailure->addItem(FromCp1252(*s));
    // Row i holds animation i, which matches the row + 1 mapping used when an animation is picked
    // and when it is shown.
    FAnimation->clear();
    for (int i = 0; i < DataBase->Animations().Count(); ++i)
        FAnimation->addItem(FromCp1252(DataBase->Animations().At(i)->Name));
    FConditions->SetEntries(DataBase->Statuses());
    FAttributes->SetEntries(DataBase->Attribs());
    // The base Setup runs last, once the combo boxes and mark lists already hold their entries.
    TFormDataRecordPage::Setup();
}

void TFormEDSkill::ShowMore(TVudSkillItem& r)
{
    // This repairs the record itself, since r is a non-const reference. With 30 animations, an ID
    // of 0 or 40 becomes 1. With no animations at all, every ID becomes 1.
    if (r.AnimationID < 1 || r.AnimationID > FAnimation->count())
        r.AnimationID = 1;
    // An empty combo gets index -1, which clears the selection instead of pointing at a row that
    // does not exist.
    FAnimation->setCurrentIndex(FAnimation->count() > 0 ? r.AnimationID - 1 : -1);
    FPreview->SetAnimation(DataBase->Animations().Find(r.AnimationID),
                           TAnimationPreview::kLagOnShow);
    // A SkillType above 3 is shown as Interruptor; the stored value is left unchanged.
    FKind->setCurrentIndex(std::min<int>(r.SkillType, 3));
    FConditions->ShowMarks(r.Conditions);
    FAttributes->ShowMarks(r.Attributes);
}

void TFormEDSkill::UpdateControls()
{
    const TVudSkillItem* r = Record();
    if (!r)
        return;
    // Normal skills show the failure, scope, animation, effect, flag, condition and attribute
    // groups. Every other kind shows the sound group instead. The message group appears for normal
    // and switch skills, and the switch and places groups appear only for switch skills.
    const bool normal = r->SkillType == skNormal, usesSwitch = r->SkillType == skSwitch;
    for (QWidget* w :
         {static_cast<QWidget*>(FFailureGroup), FScopeGroup, FAnimationGroup,
          static_cast<QWidget*>(FEffects), static_cast<QWidget*>(FFlags),
          static_cast<QWidget*>(FConditionGroup), static_cast<QWidget*>(FAttributeGroup)})
        w->setVisible(normal);
    FSoundGroup->setVisible(!normal);
    FMessageGroup->setVisible(normal || usesSwitch);
    FSwitchGroup->setVisible(usesSwitch);
    FPlaces->setVisible(usesSwitch);
    const bool onAllies = r->Scope >= 2;
    FFlags->setTitle(onAllies ? QStringLiteral("Subir capacidad")
                              : QStringLiteral("Bajar capacidad"));
    FConditionGroup->setTitle(onAllies ? QStringLiteral("Curar estados")
                                       : QStringLiteral("Cambiar estados"));
    FAttributeGroup->setTitle(onAllies ? QStringLiteral("Atributos al defender")
                                       : QStringLiteral("Atributos al atacar"));
    // The lists are read by their group's title, which follows the scope.
    FConditions->setAccessibleName(FConditionGroup->title().trimmed());
    FAttributes->setAccessibleName(FAttributeGroup->title().trimmed());
    FDefense->setText(onAllies ? QStringLiteral("Subir defensa") : QStringLiteral("Bajar defensa"));
    FSound->setText(FromCp1252(r->Sound.Name));
    // The switch ID is padded to four digits with zeros, then followed by its name: ID 7 reads
    // "0007:" plus the switch name.
    FSwitch->setText(QStringLiteral("%1:%2")
                         .arg(r->SwitchID, 4, 10, QLatin1Char('0'))
                         .arg(SwitchName(*DataBase, r->SwitchID)));
}

void TFormEDSkill::PresetClick(int preset)
{
    Edit([preset](TVudSkillItem& r) {
        r.UseMessage1 = SkillMessagePreset(r.Name, preset);
        r.UseMessage2.clear();
    });
    // The record is read again after Edit, and both edits are set from what was stored. Nothing is
    // shown when no record is selected.
    if (const TVudSkillItem* r = Record()) {
        ShowText(FMessage1, FromCp1252(r->UseMessage1));
        ShowText(FMessage2, QString());
    }
}

void TFormEDSkill::SwitchClick()
{
    TVudSkillItem* r = Record();
    if (!r)
        return;
    // The picker gets DataBaseWindow as its second widget when one is set, and this page
    // otherwise.
    const TSwitchPick pick =
        PickSwitch(this, DataBaseWindow ? DataBaseWindow : this, r->SwitchID);
    // When the user only renamed switches without choosing one, Modified is called even though the
    // record's own fields stay the same.
    if (pick.Chosen)
        Edit([&](TVudSkillItem& s) { s.SwitchID = pick.ID; });
    else if (pick.NamesChanged)
        Modified();
}

void TFormEDSkill::SoundClick()
{
    TVudSkillItem* r = Record();
    if (!r)
        return;
    // The picker works on a copy of the sound, so a cancelled pick leaves the record untouched.
    // The copy is written back through Edit only when PickSound returns true.
    TVudSound sound;
    sound.Assign(r->Sound);
    if (PickSound(this, sound))
        Edit([&](TVudSkillItem& s) { s.Sound.Assign(sound); });
}
