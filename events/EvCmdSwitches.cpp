// Switch, variable and timer operations.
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
#include "LD_Event.h"

namespace {

using L = TVudEventScriptLine;

// The upper bound of the range boxes' IDs.
constexpr int kMaxRangeID = 5000;

// The target of 10210 and 10220: one record (0), a range of IDs (1), or the record whose ID a
// variable holds (2). Remembered as "target", "single", "first", "last", "variable".
struct TRangeTarget {
    // Values 0, 1 and 2 select single, range and variable, and they are written as parameter 0.
    TOptionGroup* Mode;
    TRecordBox* Single;
    QSpinBox* First;
    QSpinBox* Last;
    TRecordBox* Variable;

    // Each radio is created through Mode->Add with the controls that belong to its row. The radios
    // and their controls sit in a three-row grid: radio in column 0, controls in column 1.
    TRangeTarget(TFormEvCmdForm& form, TOptionGroup* mode, TValueSet& values, QGroupBox* group,
                 TParamKind kind, const QString& single, const QString& range)
        : Mode(mode)
    {
        auto* grid = new QGridLayout(group);
        Single = new TRecordBox(kind, &form, group, QStringLiteral("BoxSingle"));
        First = NumberBox(group, QStringLiteral("EditFirst"), 1, kMaxRangeID);
        Last = NumberBox(group, QStringLiteral("EditLast"), 1, kMaxRangeID);
        Variable =
            new TRecordBox(TParamKind::Variable, &form, group, QStringLiteral("BoxTargetVariable"));
        auto* to = new QLabel(QStringLiteral("a"), group);
        // The range row puts First, the "a" label and Last side by side, and the two boxes share
        // the stretch.
        auto* span = new QHBoxLayout;
        span->addWidget(First, 1);
        span->addWidget(to);
        span->addWidget(Last, 1);
        grid->addWidget(Mode->Add(0, single, group, {Single}), 0, 0);
        grid->addWidget(Single, 0, 1);
        grid->addWidget(Mode->Add(1, range, group, {First, Last, to}), 1, 0);
        grid->addLayout(span, 1, 1);
        QRadioButton* byVariable = Mode->Add(2, QStringLiteral("Variable"), group, {Variable});
        byVariable->setObjectName(QStringLiteral("RadioTargetVariable"));
        grid->addWidget(byVariable, 2, 0);
        grid->addWidget(Variable, 2, 1);
        // The remembered defaults are target mode 0, with single ID, first, last and variable ID
        // all 1.
        values.Options("target", 0, Mode);
        values.Box("single", 1, Single);
        values.Number("first", 1, First);
        values.Number("last", 1, Last);
        values.Box("variable", 1, Variable);
    }

    void Read(const L& l)
    {
        // Out-of-range modes are clamped, so a line with mode 5 is read as the variable mode.
        const int mode = std::clamp(l.Param(0), 0, 2);
        Mode->SetValue(mode);
        if (mode == 0) {
            // Only the chosen mode's controls take the line's values; the others keep their
            // remembered values.
            Single->SetID(l.Param(1));
        } else if (mode == 1) {
            First->setValue(l.Param(1));
            Last->setValue(l.Param(2));
        } else {
            Variable->SetID(l.Param(1));
        }
    }

    // Parameters 0 to 2; a range typed backwards is stored in order.
    std::vector<int32_t> Params() const
    {
        switch (Mode->Value()) {
        case 1:
            // For example, First 8 and Last 3 give {1, 3, 8}.
            return {1, std::min(First->value(), Last->value()),
                    std::max(First->value(), Last->value())};
        case 2:
            return {2, Variable->ID(), 0};
        default:
            // The single mode repeats the ID in parameter 2, so switch 4 gives {0, 4, 4}.
            return {0, Single->ID(), Single->ID()};
        }
    }
};

// "Operación de interruptor".
class TFormEvCmd10210 : public TFormEvCmdForm {
public:
    // FTarget is built in the initializer list, so its group is added to the dialog before the
    // operation group in the body.
    TFormEvCmd10210(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdForm(d, owner),
          FTarget(*this, NewOptions(), Values, AddGroup(QStringLiteral("Interruptor")),
                  TParamKind::Switch, QStringLiteral("Interruptor"),
                  QStringLiteral("Activar desde"))
    {
        FOperation = AddRadios(AddGroup(QStringLiteral("Operación")),
                               {QStringLiteral("Activar"), QStringLiteral("Desactivar"),
                                QStringLiteral("Invertir Estado")},
                               "operation", 0);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        FTarget.Read(l);
        // Parameter 3 is the operation, clamped to the three radios.
        FOperation->SetValue(std::clamp(l.Param(3), 0, 2));
    }
    L MakeLine() const override
    {
        std::vector<int32_t> p = FTarget.Params();
        p.push_back(FOperation->Value());
        // The line carries target parameters 0 to 2 and the operation at 3, with no text.
        return L(Code(), 0, {}, p);
    }

private:
    TRangeTarget FTarget;
    TOptionGroup* FOperation;
};

// The operand kinds of 10220, in parameter order.
enum TOperandKind {
    okConstant,
    okVariable,
    okIndirect,
    okRandom,
    okItem,
    okHero,
    okEvent,
    okGame,
    okEnemy,
    // okKinds is the number of kinds (9) and serves as the upper bound in offered.
    okKinds
};

// "Operaciones de variables": one value (and second value) kept per operand kind.
class TFormEvCmd10220 : public TFormEvCmdForm {
public:
    TFormEvCmd10220(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdForm(d, owner),
          FTarget(*this, NewOptions(), Values, AddGroup(QStringLiteral("Variable")),
                  TParamKind::Variable, QStringLiteral("Fijar"), QStringLiteral("Grupo"))
    {
        FOperation = AddRadios(AddGroup(QStringLiteral("Operación")),
                               {QStringLiteral("Sustituir"), QStringLiteral("Sumar"),
                                QStringLiteral("Restar"), QStringLiteral("Multiplicar"),
                                QStringLiteral("Dividir"), QStringLiteral("Resto")},
                               "operation", 0);
        buildOperand(AddGroup(QStringLiteral("Operando")));
        Finish();
    }

protected:
    void LoadValues() override
    {
        // Both lists are filled before the base LoadValues, so remembered or given IDs can be
        // selected in them.
        FillEventList(FEvent, *this,
                      {{kEventHero, "Héroe"},
                       {kEventBoat, "Bote"},
                       {kEventShip, "Barco"},
                       {kEventAirship, "Aeronave"},
                       {kEventThis, "Esta accion"}});
        FillTroopMembers(FMember, *this, false);
        // The event row is shown only with a map and the enemy row only without one, which matches
        // offered.
        const bool map = Map != nullptr;
        for (QWidget* w : FEventRow)
            w->setVisible(map);
        for (QWidget* w : FEnemyRow)
            w->setVisible(!map);
        TFormEvCmdForm::LoadValues();
        // A remembered kind this context does not offer, such as an event value remembered on a
        // map and now loaded on a battle page, falls back to the constant kind.
        if (!offered(FKind->Value())) {
            FKind->SetValue(okConstant);
            Changed();
        }
    }
    void ReadLine(const L& l) override
    {
        FTarget.Read(l);
        FOperation->SetValue(std::clamp(l.Param(3), 0, 5));
        const int kind = l.Param(4);
        // An unoffered or unknown kind leaves the operand controls untouched.
        if (!offered(kind)) {
            FKind->SetValue(
                okConstant); // with its remembered value: the line's means something else
            return;
        }
        FKind->SetValue(kind);
        // Parameter 5 holds the operand's value or ID, and parameter 6 holds the second value for
        // kinds that need one.
        const int32_t v = l.Param(5), w = l.Param(6);
        switch (kind) {
        case okConstant:
            FConstant->setValue(v);
            break;
        case okVariable:
            FVariable->SetID(v);
            break;
        case okIndirect:
            FIndirect->SetID(v);
            break;
        case okRandom:
            FLow->setValue(v);
            FHigh->setValue(w);
            break;
        case okItem:
            SetListID(FItem, v);
            // A second value of 1 selects "Equipado"; any other value selects "Poseido".
            FItemValue->setCurrentIndex(w == 1 ? 1 : 0);
            break;
        case okHero:
            SetListID(FHero, v);
            setIndex(FHeroValue, w);
            break;
        case okEvent:
            SetDataID(FEvent, v);
            setIndex(FEventValue, w);
            break;
        case okGame:
            // The game-value index is in parameter 5, and parameter 6 is unused.
            setIndex(FGameValue, v);
            break;
        case okEnemy:
            SetDataID(FMember, v);
            setIndex(FMemberValue, w);
            break;
        default:
            break;
        }
    }
    L MakeLine() const override
    {
        std::vector<int32_t> p = FTarget.Params();
        const int kind = FKind->Value();
        // Kinds with one value leave w at 0.
        int32_t v = 0, w = 0;
        switch (kind) {
        case okConstant:
            v = FConstant->value();
            break;
        case okVariable:
            v = FVariable->ID();
            break;
        case okIndirect:
            v = FIndirect->ID();
            break;
        case okRandom:
            // The range is stored low to high, so low 10 and high 2 give v 2 and w 10.
            v = std::min(FLow->value(), FHigh->value());
            w = std::max(FLow->value(), FHigh->value());
            break;
        case okItem:
            v = ListID(FItem);
            w = FItemValue->currentIndex();
            break;
        case okHero:
            v = ListID(FHero);
            w = FHeroValue->currentIndex();
            break;
        case okEvent:
            v = DataID(FEvent);
            w = FEventValue->currentIndex();
            break;
        case okGame:
            v = FGameValue->currentIndex();
            break;
        case okEnemy:
            v = DataID(FMember);
            w = FMemberValue->currentIndex();
            break;
        default:
            break;
        }
        // The full line is target 0 to 2, operation 3, kind 4, value 5 and second value 6. For
        // example, adding the constant 5 to variable 3 gives {0, 3, 3, 1, 0, 5, 0}.
        p.insert(p.end(), {FOperation->Value(), kind, v, w});
        return L(Code(), 0, {}, p);
    }

private:
    // Event values need a map; enemy values are offered only without one (battle pages).
    bool offered(int kind) const
    {
        // Kinds 0 to 8 are accepted; the event kind needs a map, and the enemy kind needs there to
        // be none.
        return kind >= 0 && kind < okKinds && (kind != okEvent || Map) && (kind != okEnemy || !Map);
    }
    static void setIndex(QComboBox* list, int i)
    {
        // An index outside the list selects entry 0.
        list->setCurrentIndex(i >= 0 && i < list->count() ? i : 0);
    }

    void buildOperand(QGroupBox* group)
    {
        auto* grid = new QGridLayout(group);
        FKind = NewOptions();
        // Places the kind's radio in column 0 of the row numbered by the kind, with its controls
        // in the following columns. It returns the radio followed by the controls, so a whole row
        // can be shown or hidden together.
        auto row = [&](int kind, const QString& text, const char* objectName,
                       std::vector<QWidget*> controls) {
            QRadioButton* r = FKind->Add(kind, text, group, controls);
            r->setObjectName(QString::fromLatin1(objectName));
            grid->addWidget(r, kind, 0);
            for (size_t i = 0; i < controls.size(); ++i)
                grid->addWidget(controls[i], kind, int(i) + 1);
            controls.insert(controls.begin(), r);
            return controls;
        };
        // Constants span ±9,999,999, while random bounds span ±999,999.
        FConstant = NumberBox(group, QStringLiteral("EditConstant"), -9999999, 9999999);
        FVariable = AddVariableBox(group, QStringLiteral("BoxOperandVariable"), "operandVariable");
        FIndirect = AddVariableBox(group, QStringLiteral("BoxOperandIndirect"), "operandIndirect");
        FLow = NumberBox(group, QStringLiteral("EditRandomLow"), -999999, 999999);
        FHigh = NumberBox(group, QStringLiteral("EditRandomHigh"), -999999, 999999);
        FItem = AddRecordList(group, QStringLiteral("ListItem"), TParamKind::Item, "item", 1);
        FItemValue =
            AddChoiceList(group, QStringLiteral("ListItemValue"),
                          {QStringLiteral("Poseido"), QStringLiteral("Equipado")}, "itemValue", 0);
        FHero = AddRecordList(group, QStringLiteral("ListHero"), TParamKind::Hero, "hero", 1);
        FHeroValue = AddChoiceList(
            group, QStringLiteral("ListHeroValue"),
            {QStringLiteral("Nivel"), QStringLiteral("Exp."), QStringLiteral("PV"),
             QStringLiteral("PM"), QStringLiteral("PV Max"), QStringLiteral("PM Max"),
             QStringLiteral("Ataque"), QStringLiteral("Defensa"), QStringLiteral("P.Magico"),
             QStringLiteral("Velocidad"), QStringLiteral("No.Arma"), QStringLiteral("No.Escudo"),
             QStringLiteral("No.Coraza"), QStringLiteral("No.Casco"), QStringLiteral("No.Acces.")},
            "heroValue", 0);
        // The event and member lists are plain combos, filled in LoadValues from the map and the
        // troop.
        FEvent = new QComboBox(group);
        FEvent->setObjectName(QStringLiteral("ListEvent"));
        // The event ID is remembered as "event" and defaults to the hero.
        Values.Data("event", kEventHero, FEvent);
        FEventValue = AddChoiceList(group, QStringLiteral("ListEventValue"),
                                    {QStringLiteral("ID mapa"), QStringLiteral("Coordenada X"),
                                     QStringLiteral("Coordenada Y"), QStringLiteral("Dirección"),
                                     QStringLiteral("Pantalla X"), QStringLiteral("Pantalla Y")},
                                    "eventValue", 0);
        FGameValue =
            AddChoiceList(group, QStringLiteral("ListGameValue"),
                          {QStringLiteral("Dinero"), QStringLiteral("Segundos Restantes"),
                           QStringLiteral("Héroes en grupo"), QStringLiteral("Veces guardadas"),
                           QStringLiteral("No. de combates"), QStringLiteral("No. de victorias"),
                           QStringLiteral("No. de derrotas"), QStringLiteral("No, de escapes"),
                           QStringLiteral("Posición del MIDI")},
                          "gameValue", 0);
        FMember = new QComboBox(group);
        FMember->setObjectName(QStringLiteral("ListMember"));
        // The member ID is remembered as "member" and defaults to 0.
        Values.Data("member", 0, FMember);
        FMemberValue = AddChoiceList(group, QStringLiteral("ListMemberValue"),
                                     {QStringLiteral("PV"), QStringLiteral("PM"),
                                      QStringLiteral("PV máximos"), QStringLiteral("PM máximos"),
                                      QStringLiteral("Ataque"), QStringLiteral("Defensa"),
                                      QStringLiteral("Espiritu"), QStringLiteral("Agilidad")},
                                     "memberValue", 0);
        row(okConstant, QStringLiteral("Constante"), "RadioOperandConstant", {FConstant});
        row(okVariable, QStringLiteral("Variable"), "RadioOperandVariable", {FVariable});
        row(okIndirect, QStringLiteral("Variable"), "RadioOperandIndirect", {FIndirect});
        row(okRandom, QStringLiteral("Aleatorio"), "RadioOperandRandom", {FLow, FHigh});
        row(okItem, QStringLiteral("Objeto"), "RadioOperandItem", {FItem, FItemValue});
        row(okHero, QStringLiteral("Héroe"), "RadioOperandHero", {FHero, FHeroValue});
        // The event and enemy rows are kept so LoadValues can hide whichever one the context does
        // not offer.
        FEventRow =
            row(okEvent, QStringLiteral("Sprite"), "RadioOperandEvent", {FEvent, FEventValue});
        row(okGame, QStringLiteral("Poner"), "RadioOperandGame", {FGameValue});
        FEnemyRow =
            row(okEnemy, QStringLiteral("Enemigo"), "RadioOperandEnemy", {FMember, FMemberValue});
        FIndirect->setToolTip(
            QStringLiteral("El valor de la variable cuyo número guarda esta variable"));
        // The operand kind is remembered as "operand" and defaults to the constant.
        Values.Options("operand", okConstant, FKind);
        Values.Number("constant", 0, FConstant);
        Values.Number("randomLow", 0, FLow);
        Values.Number("randomHigh", 0, FHigh);
    }

    TRangeTarget FTarget;
    TOptionGroup* FOperation;
    TOptionGroup* FKind = nullptr;
    QSpinBox *FConstant = nullptr, *FLow = nullptr, *FHigh = nullptr;
    TRecordBox *FVariable = nullptr, *FIndirect = nullptr;
    QComboBox *FItem = nullptr, *FItemValue = nullptr, *FHero = nullptr, *FHeroValue = nullptr;
    QComboBox *FEvent = nullptr, *FEventValue = nullptr, *FGameValue = nullptr, *FMember = nullptr,
              *FMemberValue = nullptr;
    std::vector<QWidget*> FEventRow, FEnemyRow;
};

// "Operaciones de Tiempo": set the timer (with its display), start or stop it.
class TFormEvCmd10230 : public TFormEvCmdForm {
public:
    TFormEvCmd10230(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* opGroup = AddGroup(QStringLiteral("Operación"));
        auto* grid = new QGridLayout(opGroup);
        FOperation = NewOptions();
        auto* value = new QGroupBox(QStringLiteral("Valor"), opGroup);
        auto* valueGrid = new QGridLayout(value);
        // The minutes and seconds boxes bound a constant to 99:59.
        FMinutes = NumberBox(value, QStringLiteral("EditMinutes"), 0, 99);
        FSeconds = NumberBox(value, QStringLiteral("EditSeconds"), 0, 59);
        FVariable = AddVariableBox(value, QStringLiteral("BoxVariable"), "variable");
        auto* minutes = new QLabel(QStringLiteral("Min"), value);
        auto* seconds = new QLabel(QStringLiteral("Seg"), value);
        FMode = NewOptions();
        // The constant radio owns both number boxes and their labels, and the variable radio owns
        // the variable box.
        QRadioButton* constant = FMode->Add(0, QStringLiteral("Constante"), value,
                                            {FMinutes, FSeconds, minutes, seconds});
        QRadioButton* variable = FMode->Add(1, QStringLiteral("Variable"), value, {FVariable});
        valueGrid->addWidget(constant, 0, 0);
        valueGrid->addWidget(FMinutes, 0, 1);
        valueGrid->addWidget(minutes, 0, 2);
        valueGrid->addWidget(FSeconds, 0, 3);
        valueGrid->addWidget(seconds, 0, 4);
        valueGrid->addWidget(variable, 1, 0);
        valueGrid->addWidget(FVariable, 1, 1, 1, 4);
        FShow = new QCheckBox(QStringLiteral("Mostrar en pantalla"), opGroup);
        FShow->setObjectName(QStringLiteral("CheckShow"));
        FShowInBattle = new QCheckBox(QStringLiteral("Mostrar en batalla"), opGroup);
        FShowInBattle->setObjectName(QStringLiteral("CheckShowInBattle"));
        // "Elegir Valor" owns the value-mode radios and both display checkboxes; the start and
        // stop radios are added with no controls.
        grid->addWidget(FOperation->Add(0, QStringLiteral("Elegir Valor"), opGroup,
                                        {constant, variable, FShow, FShowInBattle}),
                        0, 0);
        grid->addWidget(value, 1, 0, 1, 2);
        grid->addWidget(FShow, 2, 0);
        grid->addWidget(FShowInBattle, 2, 1);
        grid->addWidget(FOperation->Add(1, QStringLiteral("Comenzar"), opGroup), 3, 0);
        grid->addWidget(FOperation->Add(2, QStringLiteral("Parar"), opGroup), 4, 0);
        FOperation->Nest(FMode);
        Values.Options("operation", 0, FOperation);
        Values.Options("valueMode", 0, FMode);
        Values.Number("minutes", 0, FMinutes);
        Values.Number("seconds", 0, FSeconds);
        Values.Check("show", 0, FShow);
        Values.Check("showInBattle", 0, FShowInBattle);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        // For start (1) and stop (2) nothing else is read, so the value controls keep their
        // remembered values.
        const int op = std::clamp(l.Param(0), 0, 2);
        FOperation->SetValue(op);
        if (op != 0)
            return;
        // Only 1 selects the variable; any other value is read as a constant in seconds.
        FMode->SetValue(l.Param(1) == 1 ? 1 : 0);
        if (l.Param(1) == 1) {
            FVariable->SetID(l.Param(2));
        } else {
            // Seconds are clamped to 0..5999 and split into minutes and seconds: 125 gives 2
            // minutes and 5 seconds, and 7000 gives 99:59.
            const int32_t s = std::clamp(l.Param(2), 0, 99 * 60 + 59);
            FMinutes->setValue(s / 60);
            FSeconds->setValue(s % 60);
        }
        FShow->setChecked(l.Param(3) != 0);
        FShowInBattle->setChecked(l.Param(4) != 0);
    }
    L MakeLine() const override
    {
        const int op = FOperation->Value();
        if (op != 0)
            return L(Code(), 0, {}, {op, 0, 0, 0, 0});
        const int mode = FMode->Value();
        const int32_t value =
            mode == 1 ? FVariable->ID() : FMinutes->value() * 60 + FSeconds->value();
        // The checkbox states become parameters 3 and 4 as 0 or 1.
        return L(Code(), 0, {}, {0, mode, value, FShow->isChecked(), FShowInBattle->isChecked()});
    }

private:
    TOptionGroup *FOperation, *FMode;
    QSpinBox *FMinutes, *FSeconds;
    TRecordBox* FVariable;
    QCheckBox *FShow, *FShowInBattle;
};

} // namespace

// Each factory returns its command's dialog form, created but not yet loaded.
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10210(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10210>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10220(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10220>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10230(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10230>(d, o);
}
