// "Enemigos": the enemies, their battler with its hue, parameters, rewards, weaknesses and the
// list of actions they choose from in battle; "Acciones" edits one action.
#pragma once
#include <array>

#include "DataRecordPage.h"
#include "LD_Monster.h"
#include "VudBase.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMarkList;
class TPicturePreview;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

inline constexpr int kMaxMonsterActions = 500;

// The action list's texts: what the enemy does, and when.
QString MonsterActionText(const TVudDataBase& db, const TVudMonsterActItem& act);
QString MonsterConditionText(const TVudDataBase& db, const TVudMonsterActItem& act);

class TFormEDMonsterAct : public TFormVudBase {
    Q_OBJECT
public:
    // `act` is copied into the controls; read it back with WriteAction after "Aceptar".
    TFormEDMonsterAct(QWidget* owner, TVudDataBase& db, const TVudMonsterActItem& act);
    void WriteAction(TVudMonsterActItem& act) const;
    // What a new action starts with: the values of the last dialog closed with "Aceptar".
    static const TVudMonsterActItem& LastAction();
    static void ForgetLastAction();

    QComboBox* ComboCondition() const { return FCondition; }
    QSpinBox* EditFirst() const { return FFirst; }
    QSpinBox* EditSecond() const { return FSecond; }
    QLabel* LabelFirst() const { return FFirstLabel; }
    QLabel* LabelSecond() const { return FSecondLabel; }
    QButtonGroup* KindGroup() const { return FKind; }
    QComboBox* ComboAction(int kind) const { return FActions[size_t(kind)]; }
    QSpinBox* EditPriority() const { return FPriority; }
    QPushButton* ButtonOk() const { return FOk; }

    void ConditionChanged(int type);
    void ButtonOkClick();

    // Where the switch picker looks for uses; set before showing.
    TVudMapTree* MapTree = nullptr;
    const TVudMap* Map = nullptr;
    // The switch picker renamed switches, even when this dialog is cancelled.
    bool NamesChanged = false;

private:
    void showCondition();
    void showKind();
    QPushButton* switchButton(int TFormEDMonsterAct::*id, const QString& name);

    TVudDataBase& FDb;
    QComboBox* FCondition;
    QSpinBox *FFirst, *FSecond, *FPriority;
    QLabel *FFirstLabel, *FSecondLabel;
    QWidget *FNumbers, *FSwitchRow;
    QButtonGroup* FKind;
    std::array<QComboBox*, 3> FActions{};
    QCheckBox *FSwitchOn, *FSwitchOff;
    QPushButton *FConditionSwitch, *FOnSwitch, *FOffSwitch, *FOk;
    int FConditionSwitchID = 1, FOnSwitchID = 1, FOffSwitchID = 1;
};

class TFormEDMonster : public TFormDataRecordPage<TVudMonsterItem> {
    Q_OBJECT
public:
    explicit TFormEDMonster(QWidget* owner = nullptr);

    TPicturePreview* Preview() const { return FPreview; }
    QComboBox* ComboDrop() const { return FDrop; }
    QCheckBox* CheckCritical() const { return FCritical; }
    QSpinBox* EditCriticalRate() const { return FCriticalRate; }
    TMarkList* ListAttributes() const { return FAttributes; }
    TMarkList* ListConditions() const { return FConditions; }
    QTreeWidget* ListActions() const { return FActions; }

    void Setup() override;
    void ChooseBattler();
    // Stores a battler and hue as the enemy picker's "Aceptar" does.
    void SetBattler(const QString& name, int hue);
    // The action list's commands on the selected row (the last row is the new action's).
    void ActionEdit();
    void ActionCopy();
    void ActionCut();
    void ActionPaste();
    void ActionDelete();
    // Stores an action as the dialog's "Aceptar" does, at `row` (the last row appends).
    void StoreAction(int row, const TVudMonsterActItem& act);

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudMonsterItem& r) override;
    void UpdateControls() override;

private:
    QWidget* buildLeft();
    QWidget* buildRight();
    void fillActions(const TVudMonsterItem& r);
    void drawBattler(const TVudMonsterItem& r);
    void actionMenu(const QPoint& at);

    TPicturePreview* FPreview;
    QWidget* FWinGroup = nullptr;
    QComboBox* FDrop;
    QCheckBox *FCritical, *FTransparent;
    QSpinBox* FCriticalRate;
    TMarkList *FAttributes, *FConditions;
    QTreeWidget* FActions;
};
