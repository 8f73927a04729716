// "Condiciones del Evento: Grupos Enemigos": when a troop's battle event page runs. Each check
// box sets one bit of the trigger's flags and enables its own controls; only the checked
// ranges are checked on "Aceptar".
#pragma once
#include <array>

#include "LD_MonGroup.h"
#include "VudBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TClickBox;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

class TFormEDMonGroupBattleEventTrigger : public TFormVudBase {
    Q_OBJECT
public:
    enum Condition {
        cSwitchA,
        cSwitchB,
        cVariable,
        cTurn,
        cFatigue,
        cEnemy,
        cHero,
        ConditionCount
    };

    TFormEDMonGroupBattleEventTrigger(QWidget* owner, TVudDataBase& db,
                                      const TVudMonGroupItem& troop);

    // Where the pickers' "Buscar usos" looks.
    TVudMapTree* MapTree = nullptr;
    const TVudMap* Map = nullptr;
    // A picker renamed switches or variables (the database changed even if this is cancelled).
    bool NamesChanged = false;

    // Shows a trigger: a member index past the members becomes 0, a hero past the heroes 1.
    void SetTrigger(const TVudBattleEventTrigger& trigger);
    const TVudBattleEventTrigger& Trigger() const { return FTrigger; }

    QCheckBox* Check(Condition c) const { return FChecks[size_t(c)]; }
    TClickBox* SwitchBox(int which) const { return FSwitch[size_t(which)]; }
    TClickBox* VariableBox() const { return FVariable; }
    QSpinBox* EditVariableValue() const { return FValue; }
    QSpinBox* EditTurnA() const { return FTurnA; }
    QSpinBox* EditTurnB() const { return FTurnB; }
    // Lower and upper bounds of fatigue, enemy HP and hero HP.
    QSpinBox* EditLow(Condition c) const;
    QSpinBox* EditHigh(Condition c) const;
    QComboBox* ComboEnemy() const { return FEnemy; }
    QComboBox* ComboHero() const { return FHero; }
    QPushButton* ButtonOk() const { return FOk; }

    void ButtonOkClick();
    void SwitchBoxClick(int which);
    void VariableBoxClick();

private:
    QSpinBox* percent(const char* name);
    void showTrigger(const TVudBattleEventTrigger& t);
    void updateEnabled();
    void showNames();

    TVudDataBase& FDataBase;
    const TVudMonGroupItem& FTroop;
    TVudBattleEventTrigger FTrigger;
    bool FFilling = false;
    std::array<QCheckBox*, ConditionCount> FChecks{};
    std::array<std::vector<QWidget*>, ConditionCount> FRows;
    std::array<TClickBox*, 2> FSwitch{};
    TClickBox* FVariable;
    QSpinBox *FValue, *FTurnA, *FTurnB, *FFatigueLow, *FFatigueHigh, *FEnemyLow, *FEnemyHigh,
        *FHeroLow, *FHeroHigh;
    QComboBox *FEnemy, *FHero;
    QPushButton* FOk;
};
