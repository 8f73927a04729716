// "Condición de Héroe": the test a conditional branch makes on a hero (in the party, its name,
// its level or HP at least, a skill it can use, an item it has equipped, a condition it has).
// It keeps the name and the five values between uses.
#pragma once
#include <array>

#include "VudBase.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class TFormEvCmdBase;
class TOptionGroup;

class TFormEvCmdIf2 : public TFormVudBase {
    Q_OBJECT
public:
    enum TTest { htParty, htName, htLevel, htHp, htSkill, htItem, htCondition, htTests };

    // The lists come from the database of `dialog`, which owns this form.
    explicit TFormEvCmdIf2(TFormEvCmdBase* dialog);

    // In: the test to show and its value and name; out after "Aceptar".
    int Test = htParty;
    int Value = 0;
    QString Name;

    // Shows the form modally; true on "Aceptar".
    bool Execute();

    TOptionGroup* Tests() const { return FTests; }
    QLineEdit* EditName() const { return FName; }
    QSpinBox* EditLevel() const { return FLevel; }
    QSpinBox* EditHp() const { return FHp; }
    QComboBox* List(int test) const; // skill, item or condition list
    void ButtonOkClick();

    static constexpr int kMaxNameLength = 12;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void changed();

    TOptionGroup* FTests;
    QLineEdit* FName;
    QSpinBox *FLevel, *FHp;
    std::array<QComboBox*, 3> FLists{};
    class QPushButton* FButtonOk;
    bool FLoaded = false;
};
