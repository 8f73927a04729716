/*
 * Edits the conditions of one battle event page for a troop. Each condition has a check box that
 * sets or clears its bit in the working copy FTrigger and enables that condition's row of widgets.
 * Spin boxes and combo boxes write straight into FTrigger's fields, except while showTrigger fills
 * them under FFilling. SetTrigger copies and normalises a trigger before showing it; the switch
 * and variable boxes open pickers and show the chosen names; OK accepts only when
 * TriggerRangesValid passes.
 */
#include "EDMonGroupTrigger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "ClickBox.h"
#include "DataBase.h"
#include "MessageService.h"
#include "MonGroupLayout.h"
#include "SelSwitch.h"
#include "TextCodec.h"

namespace {
using G = TVudBattleEventTrigger;
// Indexed by Condition, so the order has to follow the enum: switch A, switch B, variable, turn,
// fatigue, enemy HP, hero HP.
constexpr uint8_t kBits[] = {G::tfSwitchA, G::tfSwitchB, G::tfVariable, G::tfTurn,
                             G::tfFatigue, G::tfEnemyHp, G::tfHeroHp};

// An ID not in the catalog, such as 0, shows as an empty box.
QString displayName(const TCatalog& list, int id)
{
    const TCatalogItem* item = list.FindByID(id);
    return item ? FromCp1252(TCatalog::DisplayName(*item)) : QString();
}
} // namespace

TFormEDMonGroupBattleEventTrigger::TFormEDMonGroupBattleEventTrigger(QWidget* owner,
                                                                     TVudDataBase& db,
                                                                     const TVudMonGroupItem& troop)
    : TFormVudBase(owner), FDataBase(db), FTroop(troop)
{
    setObjectName(QStringLiteral("FormEDMonGroupBattleEventTrigger"));
    setWindowTitle(QStringLiteral("Condiciones del Evento: Grupos Enemigos"));
    PlacementOffset = QPoint(380, 160);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each condition's check box goes into FChecks and its widgets into FRows under the same
    // index, which is how updateEnabled finds the row a box controls.
    auto addRow = [&](Condition c, const QString& caption,
                      std::initializer_list<QWidget*> widgets) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(QStringLiteral("Check%1").arg(int(c)));
        FChecks[size_t(c)] = check;
        grid->addWidget(check, row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets) {
            line->addWidget(w);
            FRows[size_t(c)].push_back(w);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        ++row;
        connect(check, &QCheckBox::toggled, this, [this, c](bool on) {
            // Filling sets the boxes from flags FTrigger already holds, so writing the bit back
            // would be redundant.
            if (FFilling)
                return;
            FTrigger.Flags =
                on ? uint8_t(FTrigger.Flags | kBits[c]) : uint8_t(FTrigger.Flags & ~kBits[c]);
            updateEnabled();
        });
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto number = [this](int low, int high, const char* name) {
        auto* box = new QSpinBox(this);
        box->setRange(low, high);
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(QString::fromLatin1(name));
        return box;
    };

    for (int which = 0; which < 2; ++which) {
        FSwitch[size_t(which)] = new TClickBox(this);
        FSwitch[size_t(which)]->setObjectName(QStringLiteral("EditSwitch%1").arg(which + 1));
        FSwitch[size_t(which)]->setMinimumWidth(180);
        FSwitch[size_t(which)]->OnClick = [this, which] { SwitchBoxClick(which); };
        addRow(which == 0 ? cSwitchA : cSwitchB, QStringLiteral("Interruptor"),
               {FSwitch[size_t(which)], label("Activado")});
    }
    FVariable = new TClickBox(this);
    FVariable->setObjectName(QStringLiteral("EditVariable"));
    FVariable->setMinimumWidth(180);
    FVariable->OnClick = [this] { VariableBoxClick(); };
    FValue = number(-999999, 999999, "EditVariableValue");
    addRow(cVariable, QStringLiteral("Variable"), {FVariable, label(" >"), FValue, label("sobre")});
    FTurnA = number(0, 100, "EditTurnA");
    FTurnB = number(0, 100, "EditTurnB");
    addRow(cTurn, QStringLiteral("Turno N°"), {FTurnA, label(" X  +"), FTurnB, label("Turnos")});
    FFatigueLow = number(0, 100, "EditFatigueLow");
    FFatigueHigh = number(0, 100, "EditFatigueHigh");
    addRow(cFatigue, QStringLiteral("Cansancio"),
           {FFatigueLow, label("% mayor "), FFatigueHigh, label("% menor")});
    FEnemy = new QComboBox(this);
    FEnemy->setObjectName(QStringLiteral("ComboEnemy"));
    FEnemyLow = number(0, 100, "EditEnemyLow");
    FEnemyHigh = number(0, 100, "EditEnemyHigh");
    addRow(cEnemy, QStringLiteral("Enemigo"),
           {FEnemy, FEnemyLow, label("% -"), FEnemyHigh, label("%"), label(" PV")});
    FHero = new QComboBox(this);
    FHero->setObjectName(QStringLiteral("ComboHero"));
    FHeroLow = number(0, 100, "EditHeroLow");
    FHeroHigh = number(0, 100, "EditHeroHigh");
    addRow(cHero, QStringLiteral("Héroe"),
           {FHero, FHeroLow, label("% -"), FHeroHigh, label("%"), label(" PV")});

    // One pointer-to-member per spin box lets a single lambda shape write each box into its own
    // field of FTrigger.
    auto bind = [this](QSpinBox* box, int32_t G::*field) {
        connect(box, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (!FFilling)
                FTrigger.*field = v;
        });
    };
    bind(FValue, &G::VariableValue);
    bind(FTurnA, &G::TurnA);
    bind(FTurnB, &G::TurnB);
    bind(FFatigueLow, &G::FatigueMin);
    bind(FFatigueHigh, &G::FatigueMax);
    bind(FEnemyLow, &G::EnemyHpMin);
    bind(FEnemyHigh, &G::EnemyHpMax);
    bind(FHeroLow, &G::HeroHpMin);
    bind(FHeroHigh, &G::HeroHpMax);
    // activated fires only on a user choice, not on setCurrentIndex, so these need no FFilling
    // guard. The enemy is a 0-based member index, the hero a 1-based ID: row 0 stores HeroID 1.
    connect(FEnemy, &QComboBox::activated, this, [this](int i) { FTrigger.EnemyIndex = i; });
    connect(FHero, &QComboBox::activated, this, [this](int i) { FTrigger.HeroID = i + 1; });

    // The lists: "n:" plus the enemy's name per member, every hero's name.
    for (int i = 0; i < FTroop.Members.Count(); ++i) {
        const TVudMonsterItem* e =
            MemberEnemy(FDataBase.Monsters(), FTroop.Members.At(i)->MonsterID);
        FEnemy->addItem(QStringLiteral("%1:").arg(i + 1) + (e ? FromCp1252(e->Name) : QString()));
    }
    for (int i = 0; i < FDataBase.Players().Count(); ++i)
        FHero->addItem(FromCp1252(FDataBase.Players().At(i)->Name));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const TButtonRow buttons = MakeButtonRow(this, {.Mnemonics = true});
    FOk = buttons.Ok;
    connect(FOk, &QPushButton::clicked, this, &TFormEDMonGroupBattleEventTrigger::ButtonOkClick);
    layout->addLayout(buttons.Layout);
    // Starts from a default trigger so every widget holds a consistent state before the caller's
    // SetTrigger.
    SetTrigger(G{});
}

QSpinBox* TFormEDMonGroupBattleEventTrigger::EditLow(Condition c) const
{
    return c == cFatigue ? FFatigueLow : c == cEnemy ? FEnemyLow : c == cHero ? FHeroLow : nullptr;
}

QSpinBox* TFormEDMonGroupBattleEventTrigger::EditHigh(Condition c) const
{
    return c == cFatigue ? FFatigueHigh
           : c == cEnemy ? FEnemyHigh
           : c == cHero  ? FHeroHigh
                         : nullptr;
}

void TFormEDMonGroupBattleEventTrigger::SetTrigger(const TVudBattleEventTrigger& trigger)
{
    FTrigger.Assign(trigger);
    // Normalisation uses the member and hero counts, so stored indices are checked against the
    // lists this dialog built.
    NormaliseTriggerForDialog(FTrigger, FTroop.Members.Count(), FDataBase.Players().Count());
    showTrigger(FTrigger);
}

void TFormEDMonGroupBattleEventTrigger::showTrigger(const TVudBattleEventTrigger& t)
{
    FFilling = true;
    for (int c = 0; c < ConditionCount; ++c)
        FChecks[size_t(c)]->setChecked((t.Flags & kBits[c]) != 0);
    FValue->setValue(t.VariableValue);
    FTurnA->setValue(t.TurnA);
    FTurnB->setValue(t.TurnB);
    FFatigueLow->setValue(t.FatigueMin);
    FFatigueHigh->setValue(t.FatigueMax);
    FEnemyLow->setValue(t.EnemyHpMin);
    FEnemyHigh->setValue(t.EnemyHpMax);
    FHeroLow->setValue(t.HeroHpMin);
    FHeroHigh->setValue(t.HeroHpMax);
    // An index past the list shows no entry: EnemyIndex 5 with 3 members gives -1.
    FEnemy->setCurrentIndex(t.EnemyIndex < FEnemy->count() ? t.EnemyIndex : -1);
    // HeroID 0 becomes -1, which blanks the box.
    FHero->setCurrentIndex(t.HeroID - 1 < FHero->count() ? t.HeroID - 1 : -1);
    showNames();
    FFilling = false;
    // A spin box clamps a stored value out of its range; the stored one stays until edited.
    updateEnabled();
}

void TFormEDMonGroupBattleEventTrigger::showNames()
{
    FSwitch[0]->setText(displayName(FDataBase.Switches(), FTrigger.SwitchAID));
    FSwitch[1]->setText(displayName(FDataBase.Switches(), FTrigger.SwitchBID));
    FVariable->setText(displayName(FDataBase.Variables(), FTrigger.VariableID));
}

void TFormEDMonGroupBattleEventTrigger::updateEnabled()
{
    for (int c = 0; c < ConditionCount; ++c)
        for (QWidget* w : FRows[size_t(c)])
            w->setEnabled(FChecks[size_t(c)]->isChecked());
    // No members: nothing to choose for the enemy condition.
    if (FTroop.Members.Count() == 0) {
        // The check box is disabled as well, but its bit in FTrigger stays as stored.
        FChecks[cEnemy]->setEnabled(false);
        for (QWidget* w : FRows[cEnemy])
            w->setEnabled(false);
    }
}

void TFormEDMonGroupBattleEventTrigger::SwitchBoxClick(int which)
{
    // The box is disabled while its condition is unchecked.
    if (!FSwitch[size_t(which)]->isEnabled())
        return;
    int32_t& id = which == 0 ? FTrigger.SwitchAID : FTrigger.SwitchBID;
    TFormSelSwitch picker(this, &FDataBase);
    picker.MapTree = MapTree;
    picker.Map = Map;
    picker.StartID = id;
    // A cancel or a chosen ID of 0 keeps the old switch.
    if (picker.exec() == QDialog::Accepted && picker.ChosenID() > 0)
        id = picker.ChosenID();
    // Kept across pickers and even on cancel, so the caller learns of renamed switches or
    // variables.
    NamesChanged = NamesChanged || picker.NamesChanged;
    showNames();
}

void TFormEDMonGroupBattleEventTrigger::VariableBoxClick()
{
    if (!FVariable->isEnabled())
        return;
    TFormSelVariable picker(this, &FDataBase);
    picker.MapTree = MapTree;
    picker.Map = Map;
    picker.StartID = FTrigger.VariableID;
    if (picker.exec() == QDialog::Accepted && picker.ChosenID() > 0)
        FTrigger.VariableID = picker.ChosenID();
    NamesChanged = NamesChanged || picker.NamesChanged;
    showNames();
}

void TFormEDMonGroupBattleEventTrigger::ButtonOkClick()
{
    // On error the dialog stays open with the trigger as edited.
    if (!TriggerRangesValid(FTrigger)) {
        Messages().Error(QString::fromUtf8(kTriggerRangeError));
        return;
    }
    accept();
}
