// Money, items, the party, and the commands that change heroes.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "CommandCodes.h"
#include "EvCmdForm.h"
#include "EvCmdLogic.h"

namespace {

using L = TVudEventScriptLine;

// A record named directly ("Fijar", 0) or by a variable holding its ID ("Variable", 1).
// Remembered as `prefix` + "Mode", `prefix`, `prefix` + "Variable".
struct TRecordOperand {
    TOptionGroup* Mode = nullptr;
    QComboBox* List = nullptr;
    TRecordBox* Variable = nullptr;

    // Builds a two-row grid in group: row 0 holds the "Fijar" radio beside the record combo, and
    // row 1 holds the "Variable" radio beside the variable box. It then registers all three
    // controls in values under keys built from prefix. For example, prefix "item" gives the keys
    // "itemMode", "item" and "itemVariable". The option group is passed in rather than made here,
    // so callers such as equipment() can still reach its buttons afterwards.
    void Add(TFormEvCmdForm& form, TOptionGroup* mode, TValueSet& values, QGroupBox* group,
             TParamKind kind, const std::string& prefix, const QString& objectName)
    {
        auto* grid = new QGridLayout(group);
        Mode = mode;
        List = new QComboBox(group);
        List->setObjectName(QStringLiteral("List%1").arg(objectName));
        // The combo lists the records of the given kind, so one struct serves items, heroes and
        // skills alike.
        FillRecordList(List, RecordsOf(form, kind));
        Variable = new TRecordBox(TParamKind::Variable, &form, group,
                                  QStringLiteral("Box%1Variable").arg(objectName));
        QRadioButton* fixed = Mode->Add(0, QStringLiteral("Fijar"), group, {List});
        fixed->setObjectName(QStringLiteral("Radio%1Fixed").arg(objectName));
        QRadioButton* variable = Mode->Add(1, QStringLiteral("Variable"), group, {Variable});
        variable->setObjectName(QStringLiteral("Radio%1Variable").arg(objectName));
        grid->addWidget(fixed, 0, 0);
        grid->addWidget(List, 0, 1);
        grid->addWidget(variable, 1, 0);
        grid->addWidget(Variable, 1, 1);
        // Each key is registered with the control it stands for and with the number given here: 0
        // for the mode, and 1 for both the record and the variable.
        values.Options(prefix + "Mode", 0, Mode);
        values.Record(prefix, 1, List);
        values.Box(prefix + "Variable", 1, Variable);
    }
    // Only a mode of exactly 1 selects the variable box; any other stored number, such as 2 or -1,
    // opens on the list. The value goes only to the control that the mode picks, so the other
    // control keeps what it had.
    void Read(int32_t mode, int32_t value)
    {
        Mode->SetValue(mode == 1 ? 1 : 0);
        if (mode == 1)
            Variable->SetID(value);
        else
            SetListID(List, value);
    }
    // Reads whichever control the current mode selects. Callers write the pair (Mode->Value(),
    // Value()), which is the same order that Read takes back.
    int32_t Value() const { return Mode->Value() == 1 ? Variable->ID() : ListID(List); }
};

// "Cambiar Dinero en Posesión".
class TFormEvCmd10310 : public TFormEvCmdForm {
public:
    // Writes three params: the operation, then the amount's mode and value. ReadLine and MakeLine
    // use the same order.
    TFormEvCmd10310(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        FOperation =
            AddRadios(AddGroup(QStringLiteral("Operación")),
                      {QStringLiteral("Aumentar"), QStringLiteral("Disminuir")}, "operation", 0);
        // The amount spans 1 to 999999.
        FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 999999, 1);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        // Only a stored 1 selects "Disminuir"; any other value reads as "Aumentar".
        FOperation->SetValue(l.Param(0) == 1 ? 1 : 0);
        FAmount.Read(l.Param(1), l.Param(2));
    }
    L MakeLine() const override
    {
        return L(Code(), 0, {}, {FOperation->Value(), FAmount.Mode->Value(), FAmount.Value()});
    }

private:
    TOptionGroup* FOperation;
    TOperand FAmount;
};

// "Cambiar Objetos".
class TFormEvCmd10320 : public TFormEvCmdForm {
public:
    // Writes five params: the operation, then the item's mode and ID, then the count's mode and
    // value.
    TFormEvCmd10320(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        FOperation =
            AddRadios(AddGroup(QStringLiteral("Operación")),
                      {QStringLiteral("Añadir"), QStringLiteral("Quitar")}, "operation", 0);
        FItem.Add(*this, NewOptions(), Values, AddGroup(QStringLiteral("Objeto")), TParamKind::Item,
                  "item", QStringLiteral("Item"));
        // The count spans 1 to 99, which is much narrower than the money amount.
        FCount.Add(*this, Body, this, QStringLiteral("Cantidad"), "count", 1, 99, 1);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        FOperation->SetValue(l.Param(0) == 1 ? 1 : 0);
        FItem.Read(l.Param(1), l.Param(2));
        FCount.Read(l.Param(3), l.Param(4));
    }
    L MakeLine() const override
    {
        return L(Code(), 0, {},
                 {FOperation->Value(), FItem.Mode->Value(), FItem.Value(), FCount.Mode->Value(),
                  FCount.Value()});
    }

private:
    TOptionGroup* FOperation;
    TRecordOperand FItem;
    TOperand FCount;
};

// "Cambiar Grupo": a hero joins or leaves.
class TFormEvCmd10330 : public TFormEvCmdForm {
public:
    // Writes three params: the operation (0 adds the hero, 1 removes the hero), then the hero's
    // mode and ID.
    TFormEvCmd10330(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        FOperation =
            AddRadios(AddGroup(QStringLiteral("Operación")),
                      {QStringLiteral("Añadir"), QStringLiteral("Quitar")}, "operation", 0);
        FHero.Add(*this, NewOptions(), Values, AddGroup(QStringLiteral("Héroe")), TParamKind::Hero,
                  "hero", QStringLiteral("Hero"));
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        FOperation->SetValue(l.Param(0) == 1 ? 1 : 0);
        FHero.Read(l.Param(1), l.Param(2));
    }
    L MakeLine() const override
    {
        return L(Code(), 0, {}, {FOperation->Value(), FHero.Mode->Value(), FHero.Value()});
    }

private:
    TOptionGroup* FOperation;
    TRecordOperand FHero;
};

// The commands that change heroes (10410 to 10500): the target hero first, then each code's own
// controls; one class, as they differ only in which of those they have.
class TFormEvCmdHeroChange : public TFormEvCmdForm {
public:
    // FTarget is added first, so its controls sit above the code's own controls, and its mode and
    // value are params 0 and 1 for every code.
    TFormEvCmdHeroChange(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        FTarget.Add(*this, Body, this);
        // Each case creates only the controls its code uses, and every other pointer stays null.
        // ReadLine and MakeLine must therefore switch on the same codes and touch only those
        // controls. An unknown code shows just the target and writes two params.
        switch (Code()) {
        case ccExperience:
            operation({QStringLiteral("Aumentar"), QStringLiteral("Reducir")});
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 999999, 1);
            // Experience and level use one layout: param 2 is the operation, params 3 and 4 are
            // the amount, and param 5 is this check box.
            flag(QStringLiteral("Mostrar mensaje de subida de nivel"), "CheckShowLevelUp",
                 "showLevelUp");
            break;
        case ccLevel:
            operation({QStringLiteral("Subir"), QStringLiteral("Bajar")});
            // Levels change by 1 to 49 at a time, while experience goes up to 999999.
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 49, 1);
            flag(QStringLiteral("Mostrar mensaje de subida de nivel"), "CheckShowLevelUp",
                 "showLevelUp");
            break;
        case ccStatistic:
            operation({QStringLiteral("Subir"), QStringLiteral("Bajar")});
            // The six entries are why ReadLine clamps the stored index to the range 0 to 5.
            FStatistic = AddChoiceList(
                AddGroup(QStringLiteral("Parámetro")), QStringLiteral("ListStatistic"),
                {QStringLiteral("PV Máx"), QStringLiteral("PM Máx"), QStringLiteral("Ataque"),
                 QStringLiteral("Defensa"), QStringLiteral("Espíritu"), QStringLiteral("Agilidad")},
                "statistic", 0);
            (new QHBoxLayout(FStatistic->parentWidget()))->addWidget(FStatistic);
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 999, 1);
            break;
        case ccSkill:
            operation({QStringLiteral("Aprender"), QStringLiteral("Olvidar")});
            FRecord.Add(*this, NewOptions(), Values, AddGroup(QStringLiteral("Habilidad")),
                        TParamKind::Skill, "skill", QStringLiteral("Skill"));
            break;
        case ccEquipment:
            // Equipment builds its own operation group, with the item and the slot nested inside
            // it, so operation() is not called for this code.
            equipment();
            break;
        case ccHeroHp:
            operation({QStringLiteral("Recuperar"), QStringLiteral("Reducir")});
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 999, 1);
            flag(QStringLiteral("Puede quedar K.O."), "CheckMayKnockOut", "mayKnockOut");
            // The check box is attached to option 1 ("Reducir"). MakeLine also writes the flag as
            // set only when op is 1.
            FOperation->Attach(1, FFlag);
            break;
        case ccHeroMp:
            operation({QStringLiteral("Recuperar"), QStringLiteral("Reducir")});
            FAmount.Add(*this, Body, this, QStringLiteral("Cantidad"), "amount", 1, 999, 1);
            break;
        case ccHeroCondition: {
            operation({QStringLiteral("Causar"), QStringLiteral("Curar")});
            QGroupBox* group = AddGroup(QStringLiteral("Estado"));
            // The condition is a plain record list with no variable mode, so the line holds only
            // its ID.
            FCondition = AddRecordList(group, QStringLiteral("ListCondition"),
                                       TParamKind::Condition, "condition", 1);
            (new QHBoxLayout(group))->addWidget(FCondition);
            break;
        }
        case ccDamage:
            // Damage has no operation group, so FOperation stays null and the damage numbers begin
            // at param 2.
            damage();
            break;
        default:
            break;
        }
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        FTarget.Read(l.Param(0), l.Param(1));
        // The null check covers damage and unknown codes. For damage, param 2 is the attack value,
        // not an operation.
        if (FOperation)
            FOperation->SetValue(l.Param(2) == 1 ? 1 : 0);
        switch (Code()) {
        case ccExperience:
        case ccLevel:
        case ccHeroHp:
            FAmount.Read(l.Param(3), l.Param(4));
            // FFlag exists for all three of these codes because each one called flag().
            FFlag->setChecked(l.Param(5) != 0);
            break;
        case ccStatistic:
            FStatistic->setCurrentIndex(std::clamp(l.Param(3), 0, 5));
            FAmount.Read(l.Param(4), l.Param(5));
            break;
        case ccSkill:
            FRecord.Read(l.Param(3), l.Param(4));
            break;
        case ccEquipment:
            // Param 2 equal to 1 means "Quitar equipo", with the slot index in param 3. Any other
            // value means equip, with the item's mode and ID in params 3 and 4. Only the controls
            // for the stored branch are set.
            if (l.Param(2) == 1)
                FSlot->setCurrentIndex(std::clamp(l.Param(3), 0, 5));
            else
                FRecord.Read(l.Param(3), l.Param(4));
            break;
        case ccHeroMp:
            FAmount.Read(l.Param(3), l.Param(4));
            break;
        case ccHeroCondition:
            SetListID(FCondition, l.Param(3));
            break;
        case ccDamage:
            // Params 2 to 5 are the four numbers in the order damage() built them. Param 6 is the
            // store flag, and param 7 is read only when that flag is set, so a stored 0 never
            // reaches the variable box.
            for (int i = 0; i < 4; ++i)
                FDamage[i]->setValue(l.Param(2 + i));
            FFlag->setChecked(l.Param(6) != 0);
            if (l.Param(6) != 0)
                FDamageVariable->SetID(l.Param(7));
            break;
        default:
            break;
        }
    }
    L MakeLine() const override
    {
        // Every code's line starts with the target's mode and value.
        std::vector<int32_t> p = {FTarget.Mode->Value(), FTarget.Value()};
        // Codes without an operation group get 0 here. Damage never writes it.
        const int op = FOperation ? FOperation->Value() : 0;
        switch (Code()) {
        case ccExperience:
        case ccLevel:
            // The check box's bool is stored as 0 or 1, which keeps the same six-param layout that
            // ReadLine reads back.
            p.insert(p.end(), {op, FAmount.Mode->Value(), FAmount.Value(), FFlag->isChecked()});
            break;
        case ccHeroHp:
            // Knocking out is a way of lowering only.
            p.insert(p.end(),
                     {op, FAmount.Mode->Value(), FAmount.Value(), op == 1 && FFlag->isChecked()});
            break;
        case ccStatistic:
            p.insert(p.end(),
                     {op, FStatistic->currentIndex(), FAmount.Mode->Value(), FAmount.Value()});
            break;
        case ccSkill:
            p.insert(p.end(), {op, FRecord.Mode->Value(), FRecord.Value()});
            break;
        case ccEquipment:
            if (op == 1)
                p.insert(p.end(), {1, FSlot->currentIndex(), 0});
            else
                p.insert(p.end(), {0, FRecord.Mode->Value(), FRecord.Value()});
            break;
        case ccHeroMp:
            p.insert(p.end(), {op, FAmount.Mode->Value(), FAmount.Value()});
            break;
        case ccHeroCondition:
            // Only two params follow the target, because the condition has no mode.
            p.insert(p.end(), {op, ListID(FCondition)});
            break;
        case ccDamage:
            // No operation is written. The four numbers fill params 2 to 5, the flag fills param
            // 6, and param 7 holds the variable ID or 0 when the flag is off.
            for (QSpinBox* b : FDamage)
                p.push_back(b->value());
            p.push_back(FFlag->isChecked());
            p.push_back(FFlag->isChecked() ? FDamageVariable->ID() : 0);
            break;
        default:
            break;
        }
        return L(Code(), 0, {}, p);
    }

private:
    // Every code that calls this shares the key "operation" with default 0.
    void operation(const QStringList& texts)
    {
        FOperation = AddRadios(AddGroup(QStringLiteral("Operación")), texts, "operation", 0);
    }
    // The box goes straight into Body after whatever came before it, and it is remembered under
    // name with default 0. Each code creates at most one flag, so FFlag has one meaning per code.
    void flag(const QString& text, const char* objectName, const char* name)
    {
        FFlag = new QCheckBox(text, this);
        FFlag->setObjectName(QString::fromLatin1(objectName));
        Body->addWidget(FFlag);
        Values.Check(name, 0, FFlag);
    }
    // One radio group governs the whole box. Option 0 ("Equipar") carries the item's own mode
    // radios, and option 1 ("Quitar equipo") carries the slot list. The item group spans both grid
    // columns, and the item's mode group is nested under FOperation.
    void equipment()
    {
        QGroupBox* group = AddGroup(QStringLiteral("Operación"));
        auto* grid = new QGridLayout(group);
        FOperation = NewOptions();
        auto* item = new QGroupBox(QStringLiteral("Objeto"), group);
        FRecord.Add(*this, NewOptions(), Values, item, TParamKind::Item, "item",
                    QStringLiteral("Item"));
        FSlot = AddChoiceList(group, QStringLiteral("ListSlot"),
                              {QStringLiteral("Arma"), QStringLiteral("Escudo"),
                               QStringLiteral("Armadura"), QStringLiteral("Casco"),
                               QStringLiteral("Accesorio"), QStringLiteral("Todo")},
                              "slot", 5);
        // The equip option is handed the item's two mode buttons rather than the list and the
        // variable box, which the item's own mode group already switches between.
        QRadioButton* equip = FOperation->Add(0, QStringLiteral("Equipar"), group,
                                              {FRecord.Mode->Button(0), FRecord.Mode->Button(1)});
        grid->addWidget(equip, 0, 0);
        grid->addWidget(item, 1, 0, 1, 2);
        grid->addWidget(FOperation->Add(1, QStringLiteral("Quitar equipo"), group, {FSlot}), 2, 0);
        grid->addWidget(FSlot, 2, 1);
        FOperation->Nest(FRecord.Mode);
        Values.Options("operation", 0, FOperation);
    }
    // Four spin boxes are built from parallel arrays. Each ranges row gives the bounds passed to
    // NumberBox and then the number registered with Values. For example, the defence effect spans
    // 0 to 100 and is registered with 100.
    void damage()
    {
        QGroupBox* group = AddGroup(QStringLiteral("Daño"));
        auto* grid = new QGridLayout(group);
        const char* labels[4] = {"Ataque", "Efecto de defensa (%)", "Efecto de espíritu (%)",
                                 "Variación"};
        const char* names[4] = {"attack", "defenceEffect", "spiritEffect", "variance"};
        const int ranges[4][3] = {{1, 999, 1}, {0, 100, 100}, {0, 100, 0}, {0, 10, 5}};
        for (int i = 0; i < 4; ++i) {
            FDamage[i] =
                NumberBox(group, QStringLiteral("Edit%1").arg(QString::fromLatin1(names[i])),
                          ranges[i][0], ranges[i][1]);
            grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), group), i, 0);
            grid->addWidget(FDamage[i], i, 1);
            Values.Number(names[i], ranges[i][2], FDamage[i]);
        }
        FFlag = new QCheckBox(QStringLiteral("Guardar el daño en la variable"), group);
        FFlag->setObjectName(QStringLiteral("CheckStoreDamage"));
        FDamageVariable = AddVariableBox(group, QStringLiteral("BoxDamageVariable"), "variable");
        grid->addWidget(FFlag, 4, 0);
        grid->addWidget(FDamageVariable, 4, 1);
        Values.Check("storeDamage", 0, FFlag);
        // The variable box follows the check box. It starts disabled to match the unchecked box,
        // because toggled fires only on a change. Later, setChecked(true) in ReadLine enables it
        // through this connection.
        connect(FFlag, &QCheckBox::toggled, FDamageVariable, &QWidget::setEnabled);
        FDamageVariable->setEnabled(false);
    }

    // Which of these fields are set depends on Code(). FRecord holds a skill for ccSkill and an
    // item for ccEquipment, and FAmount is shared by every code that has an amount.
    TTargetHero FTarget;
    TOptionGroup* FOperation = nullptr;
    TOperand FAmount;
    TRecordOperand FRecord;
    QCheckBox* FFlag = nullptr;
    QComboBox* FStatistic = nullptr;
    QComboBox* FSlot = nullptr;
    QComboBox* FCondition = nullptr;
    QSpinBox* FDamage[4] = {};
    TRecordBox* FDamageVariable = nullptr;
};

} // namespace

std::unique_ptr<TFormEvCmdBase> MakeEvCmd10310(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10310>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10320(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10320>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10330(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10330>(d, o);
}
// One factory serves every hero-changing code, because the form picks its controls from Code()
// when it is built.
std::unique_ptr<TFormEvCmdBase> MakeEvCmdHero(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmdHeroChange>(d, o);
}
