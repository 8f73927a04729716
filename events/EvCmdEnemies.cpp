// The commands of troop battle pages that change an enemy of the troop: HP, MP, conditions,
// and a hidden member joining the battle. They share the chosen member.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>

#include "CommandCodes.h"
#include "EvCmdForm.h"
#include "EvCmdLogic.h"

namespace {

using L = TVudEventScriptLine;

// One dialog for the enemy commands. The constructor builds only the controls that Code() needs,
// and the unused pointers stay null. ReadLine and MakeLine rely on that.
class TFormEvCmdEnemy : public TFormEvCmdForm {
public:
    TFormEvCmdEnemy(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        QGroupBox* group = AddGroup(QStringLiteral("Enemigo"));
        FMember = new QComboBox(group);
        FMember->setObjectName(QStringLiteral("ListMember"));
        (new QHBoxLayout(group))->addWidget(FMember);
        // The member list is remembered by item data, starting at 0, which is the first member.
        Values.Data("member", 0, FMember);
        switch (Code()) {
        case ccEnemyHp:
        case ccEnemyMp:
            // Option 0 is Recuperar and option 1 is Reducir, which are the values written to
            // parameter 1.
            FOperation =
                AddRadios(AddGroup(QStringLiteral("Operación")),
                          {QStringLiteral("Recuperar"), QStringLiteral("Reducir")}, "operation", 0);
            // The amount runs from 1 to 99999 for HP and to 9999 for MP, starting at 1.
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1,
                        Code() == ccEnemyHp ? 99999 : 9999, 1);
            if (Code() == ccEnemyHp) {
                FMayKill = new QCheckBox(QStringLiteral("Puede morir"), this);
                FMayKill->setObjectName(QStringLiteral("CheckMayKill"));
                Body->addWidget(FMayKill);
                Values.Check("mayKill", 0, FMayKill);
                // "Puede morir" is enabled only while Reducir is chosen.
                FOperation->Attach(1, FMayKill);
            }
            break;
        case ccEnemyCondition: {
            FOperation =
                AddRadios(AddGroup(QStringLiteral("Operación")),
                          {QStringLiteral("Causar"), QStringLiteral("Curar")}, "operation", 0);
            QGroupBox* conditions = AddGroup(QStringLiteral("Estado"));
            // The condition list is remembered by record ID, starting at 1.
            FCondition = AddRecordList(conditions, QStringLiteral("ListCondition"),
                                       TParamKind::Condition, "condition", 1);
            (new QHBoxLayout(conditions))->addWidget(FCondition);
            break;
        }
        default:
            break;
        }
        Finish();
    }

protected:
    void LoadValues() override
    {
        // HP and MP may change for the whole troop at once.
        FillTroopMembers(FMember, *this, Code() == ccEnemyHp || Code() == ccEnemyMp);
        TFormEvCmdForm::LoadValues();
    }
    void ReadLine(const L& l) override
    {
        SetDataID(FMember, l.Param(0));
        if (FOperation)
            FOperation->SetValue(l.Param(1) == 1 ? 1 : 0);
        // FAmount.Mode is set only by FAmount.Add, so this runs only for HP and MP.
        if (FAmount.Mode)
            FAmount.Read(l.Param(2), l.Param(3));
        if (FMayKill)
            FMayKill->setChecked(l.Param(4) != 0);
        if (FCondition)
            SetListID(FCondition, l.Param(2));
    }
    L MakeLine() const override
    {
        const int32_t member = DataID(FMember);
        switch (Code()) {
        case ccEnemyHp:
            // Killing is a way of lowering only.
            return L(Code(), 0, {},
                     {member, FOperation->Value(), FAmount.Mode->Value(), FAmount.Value(),
                      FOperation->Value() == 1 && FMayKill->isChecked()});
        case ccEnemyMp:
            return L(Code(), 0, {},
                     {member, FOperation->Value(), FAmount.Mode->Value(), FAmount.Value()});
        case ccEnemyCondition:
            // For conditions, parameter 2 is the condition's ID.
            return L(Code(), 0, {}, {member, FOperation->Value(), ListID(FCondition)});
        default:
            return L(Code(), 0, {}, {member});
        }
    }

private:
    QComboBox* FMember;
    TOptionGroup* FOperation = nullptr;
    TOperand FAmount;
    QCheckBox* FMayKill = nullptr;
    QComboBox* FCondition = nullptr;
};

} // namespace

std::unique_ptr<TFormEvCmdBase> MakeEvCmdEnemy(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmdEnemy>(d, o);
}
