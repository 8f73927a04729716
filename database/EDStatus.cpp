/*
 * Builds the editor page for status-condition records and reads the text colours of the system
 * graphic for the colour combo. The constructor lays out two columns, binds most widgets to record
 * fields through the base page's helpers, and collects widgets in FFixed. UpdateControls disables
 * every FFixed widget when the first record is selected; for other records it enables the limit
 * values and the per-step HP/MP edits according to the record. The colour combo is filled once, at
 * the first ShowMore, from SystemTextColours.
 */
#include "EDStatus.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataBase.h"
#include "GR_ChipSet.h"
#include "VireoImageFile.h"

// Returns 20 colours, all black unless the picture is non-empty and paletted. Colour 10*r + i is
// the palette entry of the pixel at (16*i, 56 + 16*r), so colour 13 (r = 1, i = 3) comes from
// pixel (48, 72).
std::array<QColor, 20> SystemTextColours(const TVireoBitmap* picture)
{
    std::array<QColor, 20> colours;
    colours.fill(Qt::black);
    if (!picture || picture->Empty() || !picture->IsPaletted())
        return colours;
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 10; ++i) {
            const int x = 16 * i, y = 56 + 16 * r;
            // Sample points outside the picture, and palette indices outside the palette, leave
            // that colour black instead of failing.
            if (x >= picture->Width() || y >= picture->Height())
                continue;
            const int index = picture->PixelIndex(x, y);
            if (index < 0 || size_t(index) >= picture->Palette.size())
                continue;
            const TVireoPaletteEntry& e = picture->Palette[size_t(index)];
            colours[size_t(10 * r + i)] = QColor(e.Red, e.Green, e.Blue);
        }
    return colours;
}

// Every failure gives the all-black set: an empty name, a path ResolveMaterial cannot find under
// "System", or any std::exception thrown while loading the image.
std::array<QColor, 20> SystemTextColours(const std::string& systemName)
{
    const std::filesystem::path file = ResolveMaterial(systemName, "System");
    if (systemName.empty() || file.empty())
        return SystemTextColours(nullptr);
    try {
        TVireoBitmap picture;
        LoadImageFile(picture, file);
        return SystemTextColours(&picture);
    } catch (const std::exception&) {
        return SystemTextColours(nullptr);
    }
}

// Every group box is a child of Fields(). Fixed groups also go into FFixed, so UpdateControls can
// disable them together while the first record is selected.
QGroupBox* TFormEDStatus::group(const QString& caption, bool fixed)
{
    auto* box = new QGroupBox(caption, Fields());
    if (fixed)
        FFixed.push_back(box);
    return box;
}

TFormEDStatus::TFormEDStatus(QWidget* owner) : TFormDataRecordPage(owner, "status", CF_CONDITIONS)
{
    setObjectName(QStringLiteral("FormEDStatus"));
    using T = TVudStatusItem;
    auto* grid = new QGridLayout(Fields());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* title = new QLabel(QStringLiteral("Estados Alterados"), Fields());
    grid->addWidget(title, 0, 0, 1, 2);

    // Left column.
    auto* left = new QVBoxLayout;
    auto* nameForm = new QFormLayout;
    FName = NewTextEdit(Fields(), 8, QStringLiteral("EditName"));
    nameForm->addRow(QStringLiteral("Nombre "), FName);
    left->addLayout(nameForm);

    auto* type = group(QStringLiteral("Tipo "), false);
    auto* typeLayout = new QHBoxLayout(type);
    // The radio ids are 0 and 1 in caption order and are bound to StatusType below. UpdateControls
    // treats id 1 ("Efecto en Movimiento") as the moving kind.
    FType = new QButtonGroup(this);
    int id = 0;
    for (const char* t : {"Efecto en Batalla", "Efecto en Movimiento"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t), type);
        FType->addButton(b, id++);
        typeLayout->addWidget(b);
    }
    left->addWidget(type);

    auto* colourForm = new QFormLayout;
    FColour = new QComboBox(Fields());
    FColour->setObjectName(QStringLiteral("ComboColour"));
    colourForm->addRow(QStringLiteral("Color "), FColour);
    FPriority = NewNumberEdit(Fields(), 0, 100, QStringLiteral("EditPriority"));
    colourForm->addRow(QStringLiteral("Prioridad"), FPriority);
    // FPriority sits in a form layout, not in a fixed group, so it is added to FFixed directly.
    FFixed.push_back(FPriority);
    left->addLayout(colourForm);

    auto* limit = group(QStringLiteral("Limitar Acción "), true);
    auto* limitLayout = new QVBoxLayout(limit);
    // The ids 0 to 3 follow the caption order and are bound to Restriction below.
    auto* limits = new QButtonGroup(this);
    id = 0;
    for (const char* t :
         {"Limitación", "En Batalla ", "Ataque Común Enemigo", "Ataque Común de Héroe"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t), limit);
        limits->addButton(b, id++);
        limitLayout->addWidget(b);
    }
    left->addWidget(limit);

    auto* rates = group(QStringLiteral("Efecto "), false);
    auto* rateLayout = new QHBoxLayout(rates);
    QSpinBox* rate[5];
    // Rank 0 to 4 is labelled 'A' to 'E' and bound to RateA to RateE further down, in the same
    // order.
    for (int rank = 0; rank < 5; ++rank) {
        rate[rank] = NewNumberEdit(rates, 0, 100, QStringLiteral("EditRate%1").arg(rank));
        rateLayout->addWidget(new QLabel(QString(QChar(u'A' + rank)), rates));
        rateLayout->addWidget(rate[rank]);
    }
    left->addWidget(rates);

    auto* cure = group(QStringLiteral("Cura Natural "), true);
    auto* cureLayout = new QHBoxLayout(cure);
    auto* turns = NewNumberEdit(cure, 0, 999, QStringLiteral("EditHoldTurns"));
    auto* chance = NewNumberEdit(cure, 0, 100, QStringLiteral("EditAutoRecovery"));
    // The words around the two numbers make one sentence; each number has a name of its own.
    turns->setAccessibleName(QStringLiteral("Turnos hasta la cura natural"));
    chance->setAccessibleName(QStringLiteral("Probabilidad de cura natural (%)"));
    cureLayout->addWidget(new QLabel(QStringLiteral("Después "), cure));
    cureLayout->addWidget(turns);
    cureLayout->addWidget(new QLabel(QStringLiteral(" Turno,"), cure));
    cureLayout->addWidget(chance);
    cureLayout->addWidget(new QLabel(QStringLiteral("% Probable Cura"), cure));
    left->addWidget(cure);

    auto* hit = group(QStringLiteral("Cura después de un Golpe "), true);
    auto* hitLayout = new QHBoxLayout(hit);
    auto* hitRecovery = NewNumberEdit(hit, 0, 100, QStringLiteral("EditHitRecovery"));
    hitLayout->addWidget(new QLabel(QStringLiteral("Golpeado Físicamente "), hit));
    hitLayout->addWidget(hitRecovery);
    hitLayout->addWidget(new QLabel(QStringLiteral("%"), hit));
    left->addWidget(hit);
    left->addStretch(1);
    grid->addLayout(left, 1, 0);

    // Right column.
    auto* right = new QVBoxLayout;
    auto* attack = group(QStringLiteral("Pos. de Ataque"), true);
    auto* attackLayout = new QHBoxLayout(attack);
    auto* hitRate = NewNumberEdit(attack, 0, 100, QStringLiteral("EditHitRate"));
    attackLayout->addWidget(hitRate);
    attackLayout->addWidget(new QLabel(QStringLiteral("%"), attack));
    right->addWidget(attack);

    auto* lower = group(QStringLiteral("Disminuye Parámetro  "), true);
    auto* lowerLayout = new QHBoxLayout(lower);
    const std::pair<const char*, uint8_t T::*> lowers[] = {{"Ataque", &T::LowerAttack},
                                                           {"Defensa", &T::LowerDefense},
                                                           {"Espiritu", &T::LowerSpirit},
                                                           {"Agilidad", &T::LowerAgility}};
    for (const auto& [t, field] : lowers) {
        auto* box = new QCheckBox(QString::fromUtf8(t), lower);
        lowerLayout->addWidget(box);
        BindCheck(box, field);
    }
    right->addWidget(lower);

    auto* skills = group(QStringLiteral("No siempre usa técnicas "), true);
    auto* skillLayout = new QGridLayout(skills);
    FLimitAttack = new QCheckBox(QStringLiteral("Pos. Ataque"), skills);
    FLimitAttack->setObjectName(QStringLiteral("CheckLimitAttack"));
    FLimitAttackValue = NewNumberEdit(skills, 0, 999, QStringLiteral("EditLimitAttack"));
    FLimitSkill = new QCheckBox(QStringLiteral("Pos. Técnica"), skills);
    FLimitSkillValue = NewNumberEdit(skills, 0, 999, QStringLiteral("EditLimitSkill"));
    skillLayout->addWidget(FLimitAttack, 0, 0);
    skillLayout->addWidget(new QLabel(QStringLiteral("Sobre Par. Especial "), skills), 0, 1);
    skillLayout->addWidget(FLimitAttackValue, 0, 2);
    skillLayout->addWidget(FLimitSkill, 1, 0);
    skillLayout->addWidget(new QLabel(QStringLiteral("Sobre Par. Especial "), skills), 1, 1);
    skillLayout->addWidget(FLimitSkillValue, 1, 2);
    right->addWidget(skills);

    auto* messages = new QFormLayout;
    // Only the entries marked true (the "already in that state" and "normal for one" messages) add
    // both their edit and their label to FFixed.
    const std::tuple<const char*, std::string T::*, bool> texts[] = {
        {"Golpea a Héroe ", &T::MsgHero, false},
        {"Golpear Enemigo ", &T::MsgEnemy, false},
        {"Mensaje si ya está en ese estdo (Nada si Falla)", &T::MsgAlready, true},
        {"Estado normal por uno (Nada si Falla)", &T::MsgContinue, true},
        {"Mensaje de Recuperación (Nada si Falla) ", &T::MsgRecovery, false},
    };
    id = 0;
    for (const auto& [caption, field, fixed] : texts) {
        // Object names run EditMessage0 to EditMessage4 in table order.
        auto* edit = NewTextEdit(Fields(), 30, QStringLiteral("EditMessage%1").arg(id++));
        auto* label = new QLabel(QString::fromUtf8(caption), Fields());
        messages->addRow(label, edit);
        BindText(edit, field);
        if (fixed) {
            FFixed.push_back(edit);
            FFixed.push_back(label);
        }
    }
    right->addLayout(messages);

    // HP and MP decrease: per turn in battle, per step on the map.
    auto decrease = [&](const QString& caption, int32_t T::*rateField, int32_t T::*valueField,
                        bool perStep, QSpinBox** rateOut, QSpinBox** valueOut) {
        auto* box = group(caption, true);
        auto* l = new QHBoxLayout(box);
        auto* r = NewNumberEdit(box, 0, 100, caption.trimmed() + QStringLiteral("Rate"));
        auto* v = NewNumberEdit(box, 0, 999, caption.trimmed() + QStringLiteral("Value"));
        l->addWidget(
            new QLabel(perStep ? QStringLiteral("Cada Paso") : QStringLiteral("Max"), box));
        l->addWidget(r);
        l->addWidget(new QLabel(QStringLiteral("% +"), box));
        l->addWidget(v);
        BindNumber(r, rateField);
        BindNumber(v, valueField);
        if (rateOut)
            *rateOut = r;
        if (valueOut)
            *valueOut = v;
        return box;
    };
    auto* hpMp = new QGridLayout;
    hpMp->addWidget(decrease(QStringLiteral("Reducir PV Cada Turno en Batalla "), &T::HpTurnRate,
                             &T::HpTurn, false, nullptr, nullptr),
                    0, 0);
    // Only the per-step groups keep their spin boxes, because UpdateControls enables them only for
    // moving statuses.
    hpMp->addWidget(decrease(QStringLiteral("Reducir PV Al moverse "), &T::HpStepRate, &T::HpStep,
                             true, &FHpStepRate, &FHpStep),
                    0, 1);
    hpMp->addWidget(decrease(QStringLiteral("Reducir PM Cada Turno en Batalla "), &T::MpTurnRate,
                             &T::MpTurn, false, nullptr, nullptr),
                    1, 0);
    hpMp->addWidget(decrease(QStringLiteral("Reducir PM al Moverse "), &T::MpStepRate, &T::MpStep,
                             true, &FMpStepRate, &FMpStep),
                    1, 1);
    right->addLayout(hpMp);
    right->addStretch(1);
    grid->addLayout(right, 1, 1);

    // These bindings run after every widget on the page exists.
    BindName(FName);
    BindRadio(FType, &T::StatusType);
    BindChoice(FColour, &T::Color);
    BindNumber(FPriority, &T::Priority);
    BindRadio(limits, &T::Restriction);
    BindNumber(rate[0], &T::RateA);
    BindNumber(rate[1], &T::RateB);
    BindNumber(rate[2], &T::RateC);
    BindNumber(rate[3], &T::RateD);
    BindNumber(rate[4], &T::RateE);
    BindNumber(turns, &T::HoldTurns);
    BindNumber(chance, &T::AutoRecovery);
    BindNumber(hitRecovery, &T::HitRecovery);
    BindNumber(hitRate, &T::HitRate);
    BindCheck(FLimitAttack, &T::LimitAttack);
    BindNumber(FLimitAttackValue, &T::LimitAttackValue);
    BindCheck(FLimitSkill, &T::LimitSkill);
    BindNumber(FLimitSkillValue, &T::LimitSkillValue);
}

TCatalog& TFormEDStatus::Catalog() const
{
    return DataBase->Statuses();
}

// Each of the 20 entries gets a 24x12 swatch icon, its index as text, and the colour as item data.
void TFormEDStatus::fillColours()
{
    const std::array<QColor, 20> colours = SystemTextColours(DataBase->System().SystemName);
    for (int i = 0; i < 20; ++i) {
        QPixmap swatch(24, 12);
        swatch.fill(colours[size_t(i)]);
        FColour->addItem(QIcon(swatch), QString::number(i), colours[size_t(i)]);
    }
}

void TFormEDStatus::ShowMore(TVudStatusItem&)
{
    // The combo is filled only while empty, so the system graphic is read on the first ShowMore
    // and not on later ones.
    if (FColour->count() == 0) {
        fillColours();
        if (TVudStatusItem* r = Record())
            FColour->setCurrentIndex(r->Color >= 0 && r->Color < 20 ? r->Color : -1);
    }
}

void TFormEDStatus::UpdateControls()
{
    const TVudStatusItem* r = Record();
    if (!r)
        return;
    // While the first record is selected, every FFixed widget is disabled and the per-field
    // toggles below are skipped. Those spin boxes lie inside fixed groups, so they stay disabled
    // along with their groups.
    const bool first = SelectedIndex() == 0;
    for (QWidget* w : FFixed)
        w->setEnabled(!first);
    const bool moving = r->StatusType == 1;
    if (!first) {
        // A limit value is editable only while its check box flag is set, for example LimitAttack
        // 0 disables EditLimitAttack.
        FLimitAttackValue->setEnabled(r->LimitAttack != 0);
        FLimitSkillValue->setEnabled(r->LimitSkill != 0);
        // The per-step HP and MP edits are enabled only when StatusType is 1; the per-turn edits
        // are always left enabled.
        for (QSpinBox* s : {FHpStepRate, FHpStep, FMpStepRate, FMpStep})
            s->setEnabled(moving);
    }
}
