// Conditional branches (12010 with its hero condition dialog, and the battle one, 13310) and
// calling another event (12330).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BlockBodies.h"
#include "CommandCodes.h"
#include "EvCmdIf2.h"
#include "EvCmdForm.h"
#include "EvCmdLogic.h"
#include "LD_Map.h"
#include "TextCodec.h"

namespace {

using L = TVudEventScriptLine;

const char* const kElseText = "Excepción si no se cumplen las condiciones.";

// Turns UTF-8 literals into a QStringList so that list entries with accents, such as "Música",
// keep their characters.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* t : list)
        out << QString::fromUtf8(t);
    return out;
}

// The kinds both conditional branches share: a switch (0) and a variable (1).
struct TSwitchVariableKinds {
    TRecordBox* Switch = nullptr;
    QComboBox* SwitchState = nullptr;
    TRecordBox* Variable = nullptr;
    TOperand Operand;
    QComboBox* Comparison = nullptr;

    // Builds grid rows 0 to 2. Option 0 enables the switch box and its state. Option 1 enables the
    // variable, both operand mode buttons and the comparison. Only the chosen kind's controls can
    // be edited.
    void Add(TFormEvCmdForm& form, TOptionGroup* kind, TValueSet& values, QGridLayout* grid,
             QWidget* parent)
    {
        Switch = new TRecordBox(TParamKind::Switch, &form, parent, QStringLiteral("BoxSwitch"));
        SwitchState = new QComboBox(parent);
        SwitchState->setObjectName(QStringLiteral("ListSwitchState"));
        SwitchState->addItems({QStringLiteral("Activado"), QStringLiteral("Desactivado")});
        QRadioButton* s =
            kind->Add(0, QStringLiteral("Interruptor"), parent, {Switch, SwitchState});
        grid->addWidget(s, 0, 0);
        grid->addWidget(Switch, 0, 1);
        grid->addWidget(SwitchState, 0, 2);

        Variable =
            new TRecordBox(TParamKind::Variable, &form, parent, QStringLiteral("BoxVariable"));
        auto* operand = new QVBoxLayout;
        // Operand.Add puts its value box into a throwaway layout. The next line takes that box out
        // so it can span columns 1 and 2 of row 2 under the variable row.
        Operand.Add(form, operand, parent, QStringLiteral("Valor"), "value", -999999, 999999, 0);
        auto* operandBox = operand->itemAt(0)->widget();
        Comparison = new QComboBox(parent);
        Comparison->setObjectName(QStringLiteral("ListComparison"));
        Comparison->addItems(
            texts({"Igual", "Mayor o igual", "Menor o igual", "Mayor", "Menos", "Diferente"}));
        QRadioButton* v =
            kind->Add(1, QStringLiteral("Variable"), parent,
                      {Variable, Operand.Mode->Button(0), Operand.Mode->Button(1), Comparison});
        v->setObjectName(QStringLiteral("RadioKindVariable"));
        grid->addWidget(v, 1, 0);
        grid->addWidget(Variable, 1, 1);
        grid->addWidget(Comparison, 1, 2);
        grid->addWidget(operandBox, 2, 1, 1, 2);
        delete operand; // only held the box until the grid took it
        // The mode group is nested only after its buttons have been listed as controls of option
        // 1.
        kind->Nest(Operand.Mode);

        // Remembered defaults are switch and variable ID 1, the first state and the first
        // comparison. A new command starts from these unless the memory holds other values.
        values.Box("switch", 1, Switch);
        values.Index("switchState", 0, SwitchState);
        values.Box("variable", 1, Variable);
        values.Index("comparison", 0, Comparison);
    }

    // Parameters 1 to 4 of kinds 0 and 1.
    void Read(int kind, const L& l)
    {
        if (kind == 0) {
            Switch->SetID(l.Param(1));
            SwitchState->setCurrentIndex(l.Param(2) == 1 ? 1 : 0);
        } else {
            Variable->SetID(l.Param(1));
            Operand.Read(l.Param(2), l.Param(3));
            Comparison->setCurrentIndex(std::clamp(l.Param(4), 0, 5));
        }
    }
    // Always four values, so the caller's resize to 4 does not drop any. The switch kind pads with
    // two zeros.
    std::vector<int32_t> Params(int kind) const
    {
        if (kind == 0)
            return {Switch->ID(), SwitchState->currentIndex(), 0, 0};
        return {Variable->ID(), Operand.Mode->Value(), Operand.Value(), Comparison->currentIndex()};
    }
};

// What the conditional branches share: the kind, the else box, and the block they rebuild.
class TFormEvCmdIfBase : public TFormEvCmdForm {
public:
    // kinds is how many values param 0 may take. ReadLine uses it to reject others.
    TFormEvCmdIfBase(const TCommandDialog& d, QWidget* owner, int kinds)
        : TFormEvCmdForm(d, owner), FKindCount(kinds)
    {
        FKind = NewOptions();
    }

protected:
    void LoadValues() override
    {
        // Bodies are parsed only for an existing command. StoreValues then rebuilds the block with
        // the same bodies, so editing the condition keeps the commands nested under it. For a new
        // command, FBodies stays default-constructed.
        TFormEvCmdForm::LoadValues();
        if (GivenLine())
            FBodies = TBlockBodies::Parse(Lines);
    }
    bool StoreValues() override
    {
        // Values are remembered before Lines is replaced. A new dialog of this code then starts
        // from what was accepted here. This override never refuses.
        Values.Store();
        Lines = RebuildBlock(MakeLine(), FBodies);
        return true;
    }
    void ReadLine(const L& l) override
    {
        // A kind outside 0 to FKindCount-1 reads as 0, the switch. For example, 7 in the 4-kind
        // battle dialog becomes 0.
        const int kind = l.Param(0) >= 0 && l.Param(0) < FKindCount ? l.Param(0) : 0;
        FKind->SetValue(kind);
        FElse->setChecked(l.Param(5) != 0);
        ReadKind(kind, l);
    }
    // The line's params are: 0 the kind, 1 to 4 the kind's own values padded with zeros, 5 the
    // else flag. For example, a timer of 1 min 30 s with "Menor o igual" and the else box checked
    // gives {2, 90, 1, 0, 0, 1}. The indent is 0, as for every command line.
    L MakeLine() const override
    {
        const int kind = FKind->Value();
        std::string text;
        std::vector<int32_t> p = KindParams(kind, text);
        p.resize(4);
        p.insert(p.begin(), kind);
        p.push_back(FElse->isChecked());
        return L(Code(), 0, text, p);
    }
    virtual void ReadKind(int kind, const L& l) = 0;
    // Parameters 1 to 4 of that kind (and the string for the ones that have one).
    virtual std::vector<int32_t> KindParams(int kind, std::string& text) const = 0;

    // start is the remembered default. The map dialog passes true and the battle dialog false.
    void AddElse(bool start)
    {
        FElse = new QCheckBox(QString::fromUtf8(kElseText), this);
        FElse->setObjectName(QStringLiteral("CheckElse"));
        Body->addWidget(FElse);
        Values.Check("else", start, FElse);
    }

    const int FKindCount;
    TOptionGroup* FKind;
    QCheckBox* FElse = nullptr;
    TBlockBodies FBodies;
};

// The order is the value of param 0 in the map dialog's lines. ikKinds is the count, 10.
// ikDecision and ikMusic carry no values of their own.
enum TIfKind {
    ikSwitch,
    ikVariable,
    ikTimer,
    ikMoney,
    ikItem,
    ikHero,
    ikEvent,
    ikVehicle,
    ikDecision,
    ikMusic,
    ikKinds
};

// "Condiciones y Efectos" of map and common events.
class TFormEvCmd12010 : public TFormEvCmdIfBase {
public:
    // The kind options are created by buildPage1 and buildPage2. Values.Options can bind the group
    // only after both pages have added their buttons.
    TFormEvCmd12010(const TCommandDialog& d, QWidget* owner) : TFormEvCmdIfBase(d, owner, ikKinds)
    {
        FPages = new QTabWidget(this);
        FPages->setObjectName(QStringLiteral("PageControl"));
        Body->addWidget(FPages);
        auto* page1 = new QWidget(FPages);
        auto* page2 = new QWidget(FPages);
        FPages->addTab(page1, QStringLiteral("1"));
        FPages->addTab(page2, QStringLiteral("2"));
        FPages->setCurrentIndex(1);
        buildPage1(page1);
        buildPage2(page2);
        Values.Options("kind", ikSwitch, FKind);
        AddElse(true);
        Finish();
    }

protected:
    void LoadValues() override
    {
        // The event list is filled before the base load. ReadKind's SetDataID then finds the given
        // ID among the entries.
        FillEventList(FEvent, *this,
                      {{kEventHero, "Héroe"},
                       {kEventBoat, "Bote"},
                       {kEventShip, "Barco"},
                       {kEventAirship, "Aeronave"},
                       {kEventThis, "Este Evento"}});
        // The remembered hero name is loaded first. ReadKind replaces it only when the given line
        // tests the name.
        FHeroName = Memory().Text(Code(), "heroName", "");
        TFormEvCmdIfBase::LoadValues();
        // Kinds switch to money sit on tab 0 and the rest on tab 1, so the tab shown is the one
        // with the selected option.
        FPages->setCurrentIndex(FKind->Value() <= ikMoney ? 0 : 1);
        showHeroTest();
    }
    bool StoreValues() override
    {
        // The hero name lives in a field, not a control, so it is remembered here by hand, next to
        // the Values store in the base.
        Memory().SetText(Code(), "heroName", FHeroName);
        return TFormEvCmdIfBase::StoreValues();
    }
    void ReadKind(int kind, const L& l) override
    {
        switch (kind) {
        case ikSwitch:
        case ikVariable:
            FShared.Read(kind, l);
            break;
        case ikTimer: {
            // The timer's seconds are clamped to 0 to 5999, the most the minute and second boxes
            // can show. For example, 125 reads as 2 min 5 s, and 7000 reads as 99 min 59 s.
            const int32_t s = std::clamp(l.Param(1), 0, 99 * 60 + 59);
            FMinutes->setValue(s / 60);
            FSeconds->setValue(s % 60);
            FTimerComparison->setCurrentIndex(l.Param(2) == 1 ? 1 : 0);
            break;
        }
        case ikMoney:
            FMoney->setValue(l.Param(1));
            FMoneyComparison->setCurrentIndex(l.Param(2) == 1 ? 1 : 0);
            break;
        case ikItem:
            SetListID(FItem, l.Param(1));
            FItemHas->setCurrentIndex(l.Param(2) == 1 ? 1 : 0);
            break;
        case ikHero:
            SetListID(FHero, l.Param(1));
            // The test is clamped into the dialog's range. The value is taken raw and then brought
            // into range by normaliseHeroValue. The string is the name only for the name test.
            FHeroTest = std::clamp(l.Param(2), 0, int(TFormEvCmdIf2::htCondition));
            FHeroValue = l.Param(3);
            if (FHeroTest == TFormEvCmdIf2::htName)
                FHeroName = l.Text;
            normaliseHeroValue();
            break;
        case ikEvent:
            SetDataID(FEvent, l.Param(1));
            FDirection->setCurrentIndex(std::clamp(l.Param(2), 0, 3));
            break;
        case ikVehicle:
            FVehicle->setCurrentIndex(std::clamp(l.Param(1), 0, 2));
            break;
        default:
            break;
        }
    }
    std::vector<int32_t> KindParams(int kind, std::string& text) const override
    {
        switch (kind) {
        case ikSwitch:
        case ikVariable:
            return FShared.Params(kind);
        case ikTimer:
            // The timer and the kinds after it return fewer than four values. MakeLine pads them
            // with zeros.
            return {FMinutes->value() * 60 + FSeconds->value(), FTimerComparison->currentIndex()};
        case ikMoney:
            return {FMoney->value(), FMoneyComparison->currentIndex()};
        case ikItem:
            return {ListID(FItem), FItemHas->currentIndex()};
        case ikHero:
            if (FHeroTest == TFormEvCmdIf2::htName)
                text = FHeroName;
            // Only the level test and those after it carry a value; the party and name tests write
            // 0. The text is set only for the name test, so other tests leave the string empty.
            return {ListID(FHero), FHeroTest, FHeroTest >= TFormEvCmdIf2::htLevel ? FHeroValue : 0};
        case ikEvent:
            return {DataID(FEvent), FDirection->currentIndex()};
        case ikVehicle:
            return {FVehicle->currentIndex()};
        default:
            return {};
        }
    }

private:
    void buildPage1(QWidget* page)
    {
        // Rows 0 to 2 hold the switch and variable kinds, row 3 the timer and row 4 the money. The
        // row 5 stretch keeps them at the top of the tab.
        auto* grid = new QGridLayout(page);
        FShared.Add(*this, FKind, Values, grid, page);
        // Both comparisons share one list: index 0 is "Mayor o igual" and index 1 is "Menor o
        // igual".
        const QStringList atLeast = texts({"Mayor o igual", "Menor o igual"});
        FMinutes = NumberBox(page, QStringLiteral("EditMinutes"), 0, 99);
        FSeconds = NumberBox(page, QStringLiteral("EditSeconds"), 0, 59);
        auto* timer = new QHBoxLayout;
        auto* minutes = new QLabel(QStringLiteral("Min"), page);
        auto* seconds = new QLabel(QStringLiteral("Seg"), page);
        timer->addWidget(FMinutes);
        timer->addWidget(minutes);
        timer->addWidget(FSeconds);
        timer->addWidget(seconds);
        FTimerComparison = AddChoiceList(page, QStringLiteral("ListTimerComparison"), atLeast,
                                         "timerComparison", 0);
        grid->addWidget(FKind->Add(ikTimer, QStringLiteral("Tempor."), page,
                                   {FMinutes, FSeconds, minutes, seconds, FTimerComparison}),
                        3, 0);
        grid->addLayout(timer, 3, 1);
        grid->addWidget(FTimerComparison, 3, 2);
        FMoney = NumberBox(page, QStringLiteral("EditMoney"), 0, 999999);
        FMoneyComparison = AddChoiceList(page, QStringLiteral("ListMoneyComparison"), atLeast,
                                         "moneyComparison", 0);
        grid->addWidget(
            FKind->Add(ikMoney, QStringLiteral("Dinero"), page, {FMoney, FMoneyComparison}), 4, 0);
        grid->addWidget(FMoney, 4, 1);
        grid->addWidget(FMoneyComparison, 4, 2);
        grid->setRowStretch(5, 1);
        Values.Number("minutes", 0, FMinutes);
        Values.Number("seconds", 0, FSeconds);
        Values.Number("money", 0, FMoney);
    }

    void buildPage2(QWidget* page)
    {
        auto* grid = new QGridLayout(page);
        FItem = AddRecordList(page, QStringLiteral("ListItem"), TParamKind::Item, "item", 1);
        FItemHas = AddChoiceList(page, QStringLiteral("ListItemHas"), texts({"Tiene", "No Tiene"}),
                                 "itemHas", 0);
        grid->addWidget(FKind->Add(ikItem, QStringLiteral("Objeto"), page, {FItem, FItemHas}), 0,
                        0);
        grid->addWidget(FItem, 0, 1);
        grid->addWidget(FItemHas, 0, 2);

        FHero = AddRecordList(page, QStringLiteral("ListHero"), TParamKind::Hero, "hero", 1);
        // Clicking the box opens the hero condition dialog instead of editing inline. The box
        // shows the test as text.
        FHeroBox = new TClickBox(page);
        FHeroBox->setObjectName(QStringLiteral("BoxHeroTest"));
        FHeroBox->OnClick = [this] { ChooseHeroTest(); };
        QRadioButton* hero = FKind->Add(ikHero, QStringLiteral("Héroe"), page, {FHero, FHeroBox});
        hero->setObjectName(QStringLiteral("RadioKindHero"));
        grid->addWidget(hero, 1, 0);
        grid->addWidget(FHero, 1, 1);
        grid->addWidget(FHeroBox, 1, 2);
        // The hero test and value are plain fields, so getter and setter lambdas let the value set
        // remember and restore them as if they were controls.
        Values.Bind(
            "heroTest", 0, [this] { return FHeroTest; }, [this](int v) { FHeroTest = v; });
        Values.Bind(
            "heroValue", 0, [this] { return FHeroValue; }, [this](int v) { FHeroValue = v; });

        // The event list is left empty here and filled in LoadValues. The default is the hero
        // entry.
        FEvent = new QComboBox(page);
        FEvent->setObjectName(QStringLiteral("ListEvent"));
        Values.Data("event", kEventHero, FEvent);
        FDirection =
            AddChoiceList(page, QStringLiteral("ListDirection"),
                          texts({"Arriba", "Derecha", "Abajo", "Izquierda"}), "direction", 0);
        grid->addWidget(FKind->Add(ikEvent, QStringLiteral("Grupo"), page, {FEvent, FDirection}), 2,
                        0);
        grid->addWidget(FEvent, 2, 1);
        grid->addWidget(FDirection, 2, 2);

        FVehicle = AddChoiceList(page, QStringLiteral("ListVehicle"),
                                 texts({"Bote", "Barco", "Aeronave"}), "vehicle", 0);
        auto* on = new QLabel(QStringLiteral("Subido en el"), page);
        grid->addWidget(FKind->Add(ikVehicle, QStringLiteral("Vehiculo"), page, {on, FVehicle}), 3,
                        0);
        grid->addWidget(on, 3, 1, Qt::AlignRight);
        grid->addWidget(FVehicle, 3, 2);
        // The decision key and music kinds are options with no controls, spanning all three
        // columns.
        grid->addWidget(FKind->Add(ikDecision, QStringLiteral("Pulsar Tecla Aceptar"), page), 4, 0,
                        1, 3);
        grid->addWidget(FKind->Add(ikMusic, QStringLiteral("Música Reproduciendose"), page), 5, 0,
                        1, 3);
        grid->setRowStretch(6, 1);
    }

public:
    // Opens the hero condition dialog for the current test (as a click on its box does).
    void ChooseHeroTest()
    {
        // Nothing opens while the box is disabled, which happens when the hero kind is not
        // selected.
        if (!FHeroBox->isEnabled())
            return;
        TFormEvCmdIf2 form(this);
        form.Test = FHeroTest;
        form.Value = FHeroValue;
        // The name is kept as Cp1252 bytes in FHeroName and converted at the dialog boundary both
        // ways. Cancelling leaves test, value and name untouched.
        form.Name = FromCp1252(FHeroName);
        if (!form.Execute())
            return;
        FHeroTest = form.Test;
        FHeroValue = form.Value;
        FHeroName = ToCp1252(form.Name);
        showHeroTest();
        // Marks the form as changed, since no control of this form was edited.
        Changed();
    }

protected:
    // A hero test on a skill, item or condition needs one to exist.
    bool CanConfirm() const override
    {
        // The party, name, level and HP tests are always accepted. A skill, item or condition test
        // needs a non-empty record list to pick from.
        if (FKind->Value() != ikHero || FHeroTest < TFormEvCmdIf2::htSkill)
            return true;
        const TCatalog* list = RecordsOf(*this, heroTestKind());
        return list && list->Count() > 0;
    }

private:
    TParamKind heroTestKind() const
    {
        // The mapping is meaningful only for the skill, item and condition tests; every other test
        // falls through to Condition.
        return FHeroTest == TFormEvCmdIf2::htSkill  ? TParamKind::Skill
               : FHeroTest == TFormEvCmdIf2::htItem ? TParamKind::Item
                                                    : TParamKind::Condition;
    }
    // Values outside their lists or ranges read as the first.
    void normaliseHeroValue()
    {
        switch (FHeroTest) {
        case TFormEvCmdIf2::htLevel:
            // Level and HP are clamped to the ranges of the hero dialog's number boxes: 0 becomes
            // 1, and 60 becomes 50 for level.
            FHeroValue = std::clamp(FHeroValue, 1, 50);
            break;
        case TFormEvCmdIf2::htHp:
            FHeroValue = std::clamp(FHeroValue, 1, 999);
            break;
        case TFormEvCmdIf2::htSkill:
        case TFormEvCmdIf2::htItem:
        case TFormEvCmdIf2::htCondition: {
            const TCatalog* list = RecordsOf(*this, heroTestKind());
            // Record IDs are taken to run from 1 to the list's count. For example, with 12 skills
            // a value of 15 becomes 1. A missing list also gives 1.
            if (FHeroValue < 1 || !list || FHeroValue > list->Count())
                FHeroValue = 1;
            break;
        }
        default:
            break;
        }
    }
    QString recordName(TParamKind kind) const
    {
        const TCatalog* list = RecordsOf(*this, kind);
        // An ID not found in the list gives an empty name, so the box shows only the surrounding
        // words.
        const TCatalogItem* r = list ? list->FindByID(FHeroValue) : nullptr;
        return r ? FromCp1252(r->Name) : QString();
    }
    void showHeroTest()
    {
        // Normalising first ensures the text names a value the hero dialog can show.
        normaliseHeroValue();
        QString t;
        switch (FHeroTest) {
        case TFormEvCmdIf2::htName:
            t = QStringLiteral("Nombre ") + FromCp1252(FHeroName);
            break;
        case TFormEvCmdIf2::htLevel:
            t = QStringLiteral("Nivel %1 Mayor").arg(FHeroValue);
            break;
        case TFormEvCmdIf2::htHp:
            t = QStringLiteral("PV %1 Mayor").arg(FHeroValue);
            break;
        case TFormEvCmdIf2::htSkill:
            t = QStringLiteral("  %1 Puede Usar").arg(recordName(TParamKind::Skill));
            break;
        case TFormEvCmdIf2::htItem:
            t = QStringLiteral("  %1 Está Equipado").arg(recordName(TParamKind::Item));
            break;
        case TFormEvCmdIf2::htCondition:
            t = QStringLiteral("  %1 Tiene El Estado").arg(recordName(TParamKind::Condition));
            break;
        // Covers the party test.
        default:
            t = QStringLiteral("Está En el Grupo");
            break;
        }
        FHeroBox->setText(t);
    }

    QTabWidget* FPages;
    TSwitchVariableKinds FShared;
    QSpinBox *FMinutes = nullptr, *FSeconds = nullptr, *FMoney = nullptr;
    QComboBox *FTimerComparison = nullptr, *FMoneyComparison = nullptr;
    QComboBox *FItem = nullptr, *FItemHas = nullptr, *FHero = nullptr, *FEvent = nullptr,
              *FDirection = nullptr, *FVehicle = nullptr;
    TClickBox* FHeroBox = nullptr;
    // These three fields hold the hero condition outside any control. They are written by ReadKind
    // and ChooseHeroTest, and read by KindParams and showHeroTest.
    int FHeroTest = 0;
    int FHeroValue = 0;
    std::string FHeroName;
};

// "Condiciones y Efectos" of troop battle pages: a switch, a variable, a hero or an enemy that
// can act.
class TFormEvCmd13310 : public TFormEvCmdIfBase {
public:
    // The kinds are 0 switch, 1 variable, 2 hero acting and 3 enemy acting. Any other param 0
    // reads as 0.
    TFormEvCmd13310(const TCommandDialog& d, QWidget* owner) : TFormEvCmdIfBase(d, owner, 4)
    {
        // The shared switch and variable rows take grid rows 0 to 2, so the hero and enemy rows
        // follow at 3 and 4.
        auto* group = AddGroup(QStringLiteral("Condición"));
        auto* grid = new QGridLayout(group);
        FShared.Add(*this, FKind, Values, grid, group);
        FHero = AddRecordList(group, QStringLiteral("ListHero"), TParamKind::Hero, "hero", 1);
        auto* heroActs = new QLabel(QStringLiteral("Luchando"), group);
        grid->addWidget(FKind->Add(2, QStringLiteral("Héroe"), group, {FHero, heroActs}), 3, 0);
        grid->addWidget(FHero, 3, 1);
        grid->addWidget(heroActs, 3, 2);
        FMember = new QComboBox(group);
        FMember->setObjectName(QStringLiteral("ListMember"));
        // The member list is left empty here and filled from the troop in LoadValues. The default
        // ID is 0.
        Values.Data("member", 0, FMember);
        auto* enemyActs = new QLabel(QStringLiteral("Luchando"), group);
        grid->addWidget(FKind->Add(3, QStringLiteral("Enemigo"), group, {FMember, enemyActs}), 4,
                        0);
        grid->addWidget(FMember, 4, 1);
        grid->addWidget(enemyActs, 4, 2);
        Values.Options("kind", 0, FKind);
        AddElse(false);
        Finish();
    }

protected:
    void LoadValues() override
    {
        // The members are filled before the base load so that ReadKind's SetDataID can find the
        // given ID.
        FillTroopMembers(FMember, *this, false);
        TFormEvCmdIfBase::LoadValues();
    }
    void ReadKind(int kind, const L& l) override
    {
        if (kind == 2)
            SetListID(FHero, l.Param(1));
        else if (kind == 3)
            SetDataID(FMember, l.Param(1));
        else
            FShared.Read(kind, l);
    }
    // None of these kinds has a string, so the text stays empty. The single value of the hero and
    // enemy kinds is padded to four by MakeLine.
    std::vector<int32_t> KindParams(int kind, std::string&) const override
    {
        if (kind == 2)
            return {ListID(FHero)};
        if (kind == 3)
            return {DataID(FMember)};
        return FShared.Params(kind);
    }

private:
    TSwitchVariableKinds FShared;
    QComboBox *FHero, *FMember;
};

// "Llamar evento": a common event, a map event's page, or both taken from variables.
class TFormEvCmd12330 : public TFormEvCmdForm {
public:
    // The kinds are 0 common event, 1 map event with a page, and 2 event and page both taken from
    // variables.
    TFormEvCmd12330(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* group = AddGroup(QStringLiteral("Evento"));
        auto* grid = new QGridLayout(group);
        FKind = NewOptions();
        FCommon = AddRecordList(group, QStringLiteral("ListCommonEvent"), TParamKind::CommonEvent,
                                "commonEvent", 1);
        grid->addWidget(FKind->Add(0, QStringLiteral("Evento común"), group, {FCommon}), 0, 0);
        grid->addWidget(FCommon, 0, 1, 1, 2);
        FEvent = new QComboBox(group);
        FEvent->setObjectName(QStringLiteral("ListEvent"));
        Values.Data("event", kEventThis, FEvent);
        // The page starts with a maximum of kMaxEventPages. limitPage narrows it once an event is
        // chosen.
        FPage = NumberBox(group, QStringLiteral("EditPage"), 1, kMaxEventPages);
        auto* page = new QLabel(QStringLiteral("Página"), group);
        grid->addWidget(
            FKind->Add(1, QStringLiteral("Evento de mapa"), group, {FEvent, FPage, page}), 1, 0);
        grid->addWidget(FEvent, 1, 1, 1, 2);
        grid->addWidget(page, 2, 1, Qt::AlignRight);
        grid->addWidget(FPage, 2, 2);
        FEventVariable = AddVariableBox(group, QStringLiteral("BoxEventVariable"), "eventVariable");
        FPageVariable = AddVariableBox(group, QStringLiteral("BoxPageVariable"), "pageVariable");
        auto* eventLabel = new QLabel(QStringLiteral("Evento"), group);
        auto* pageLabel = new QLabel(QStringLiteral("Página"), group);
        grid->addWidget(FKind->Add(2, QStringLiteral("Evento de mapa por Variable"), group,
                                   {FEventVariable, FPageVariable, eventLabel, pageLabel}),
                        3, 0, 1, 3);
        grid->addWidget(eventLabel, 4, 1, Qt::AlignRight);
        grid->addWidget(FEventVariable, 4, 2);
        grid->addWidget(pageLabel, 5, 1, Qt::AlignRight);
        grid->addWidget(FPageVariable, 5, 2);
        Values.Options("kind", 0, FKind);
        Values.Number("page", 1, FPage);
        // Each change of event recomputes the page maximum. The spin box then pulls a page above
        // the new maximum down to it.
        connect(FEvent, &QComboBox::currentIndexChanged, this, [this] { limitPage(); });
        Finish();
    }

protected:
    void LoadValues() override
    {
        FillEventList(FEvent, *this, {{kEventThis, "Este evento"}});
        TFormEvCmdForm::LoadValues();
        // Called after the base load, so the maximum fits the event restored from memory or from
        // the line.
        limitPage();
    }
    void ReadLine(const L& l) override
    {
        // Param 0 is clamped, so 5 reads as the variable kind and -1 as the common event.
        const int kind = std::clamp(l.Param(0), 0, 2);
        FKind->SetValue(kind);
        if (kind == 0) {
            SetListID(FCommon, l.Param(1));
        } else if (kind == 1) {
            SetDataID(FEvent, l.Param(1));
            // The maximum must match the given event before the page is set, or the spin box would
            // clamp the page to the previous event's count.
            limitPage();
            FPage->setValue(l.Param(2));
        } else {
            FEventVariable->SetID(l.Param(1));
            FPageVariable->SetID(l.Param(2));
        }
    }
    // Always three params, with the kind first. The common event kind writes 0 in the third.
    L MakeLine() const override
    {
        switch (FKind->Value()) {
        case 1:
            return L(Code(), 0, {}, {1, DataID(FEvent), FPage->value()});
        case 2:
            return L(Code(), 0, {}, {2, FEventVariable->ID(), FPageVariable->ID()});
        default:
            return L(Code(), 0, {}, {0, ListID(FCommon), 0});
        }
    }

private:
    // The page number goes up to the chosen event's page count.
    void limitPage()
    {
        const int id = DataID(FEvent);
        const TVudEventItem* e = nullptr;
        // kEventThis and the edited event's own ID both refer to the working copy, which may have
        // pages not yet on the map. Other IDs are looked up on the map.
        if (Event && (id == kEventThis || id == EventID))
            e = Event;
        else if (Map)
            e = Map->Events.Find(id);
        // An event with no pages still allows page 1. An event that cannot be found, or a missing
        // map, leaves the full kMaxEventPages range.
        FPage->setMaximum(e ? std::max(1, e->Pages.Count()) : kMaxEventPages);
    }

    TOptionGroup* FKind;
    QComboBox *FCommon, *FEvent;
    QSpinBox* FPage;
    TRecordBox *FEventVariable, *FPageVariable;
};

} // namespace

TFormEvCmdIf2::TFormEvCmdIf2(TFormEvCmdBase* dialog) : TFormVudBase(dialog)
{
    setWindowTitle(QStringLiteral("Condición de Héroe"));
    setObjectName(QStringLiteral("FormEvCmdIf2"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Condición"), this);
    layout->addWidget(group);
    auto* grid = new QGridLayout(group);
    FTests = new TOptionGroup(this);
    // Each change of the selected test re-enables controls and rechecks whether "Aceptar" is
    // allowed.
    FTests->OnChanged = [this] { changed(); };
    FName = TextBox(group, QStringLiteral("EditName"), kMaxNameLength);
    FLevel = NumberBox(group, QStringLiteral("EditLevel"), 1, 50);
    FHp = NumberBox(group, QStringLiteral("EditHp"), 1, 999);
    const TParamKind kinds[] = {TParamKind::Skill, TParamKind::Item, TParamKind::Condition};
    const char* names[] = {"ListSkill", "ListItem", "ListCondition"};
    for (int i = 0; i < 3; ++i) {
        FLists[size_t(i)] = new QComboBox(group);
        FLists[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        // Each list is filled once, from the records reached through the calling dialog, when this
        // dialog is built.
        FillRecordList(FLists[size_t(i)], RecordsOf(*dialog, kinds[i]));
    }
    // The index is the test number. The party test has no control, so it gets a radio button
    // alone.
    QWidget* controls[htTests] = {nullptr, FName, FLevel, FHp, FLists[0], FLists[1], FLists[2]};
    const QStringList labels = texts(
        {"Esta en el grupo", "Nombre", "Nivel", "PV", "Habilidades", "Objeto", "Efectado por"});
    for (int t = 0; t < htTests; ++t) {
        QRadioButton* r = controls[t] ? FTests->Add(t, labels[t], group, {controls[t]})
                                      : FTests->Add(t, labels[t], group);
        r->setObjectName(QStringLiteral("RadioTest%1").arg(t));
        grid->addWidget(r, t, 0);
        if (controls[t])
            grid->addWidget(controls[t], t, 1);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    FButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    FButtonOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    row->addWidget(FButtonOk);
    row->addWidget(cancel);
    layout->addLayout(row);
    // "Aceptar" goes through ButtonOkClick, which stores results before accepting. "Cancelar"
    // rejects directly and leaves Test, Value and Name as the caller set them.
    connect(FButtonOk, &QPushButton::clicked, this, &TFormEvCmdIf2::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* TFormEvCmdIf2::List(int test) const
{
    // Maps the skill, item and condition tests to list slots 0, 1 and 2. Every other test has no
    // list and gives null.
    return test >= htSkill && test <= htCondition ? FLists[size_t(test - htSkill)] : nullptr;
}

bool TFormEvCmdIf2::Execute()
{
    return exec() == QDialog::Accepted;
}

void TFormEvCmdIf2::showEvent(QShowEvent* event)
{
    // Values are loaded only on the first show, so showing the dialog again does not overwrite
    // what was edited.
    if (!FLoaded) {
        FLoaded = true;
        load();
    }
    TFormVudBase::showEvent(event);
}

// The remembered values first; the given test's own value over its control.
void TFormEvCmdIf2::load()
{
    // Remembered values are kept under the "if2." names of the conditional branch code. Every
    // control starts from its last accepted value, not only the control of the given test.
    TRememberedValues& m = Remembered();
    FName->setText(FromCp1252(m.Text(ccIf, "if2.name", "")));
    FLevel->setValue(m.Int(ccIf, "if2.level", 1));
    FHp->setValue(m.Int(ccIf, "if2.hp", 1));
    SetListID(FLists[0], m.Int(ccIf, "if2.skill", 1));
    SetListID(FLists[1], m.Int(ccIf, "if2.item", 1));
    SetListID(FLists[2], m.Int(ccIf, "if2.condition", 1));
    // A test outside the dialog's range reads as the party test.
    const int test = Test >= 0 && Test < htTests ? Test : htParty;
    // The name is cut to the box's maximum length before it is shown.
    if (test == htName)
        FName->setText(Name.left(kMaxNameLength));
    else if (test == htLevel)
        FLevel->setValue(Value);
    else if (test == htHp)
        FHp->setValue(Value);
    else if (QComboBox* list = List(test))
        SetListID(list, Value);
    FTests->SetValue(test);
    // Refreshes the enabled controls and the OK state for the test just selected.
    changed();
}

void TFormEvCmdIf2::changed()
{
    FTests->Refresh();
    const QComboBox* list = List(FTests->Value());
    // "Aceptar" is disabled only when the selected test has a record list and that list is empty.
    FButtonOk->setEnabled(!list || list->count() > 0);
}

void TFormEvCmdIf2::ButtonOkClick()
{
    // Every control is remembered, whichever test is chosen, so the next dialog opens with all of
    // them as they were.
    TRememberedValues& m = Remembered();
    m.SetText(ccIf, "if2.name", ToCp1252(FName->text()));
    m.SetInt(ccIf, "if2.level", FLevel->value());
    m.SetInt(ccIf, "if2.hp", FHp->value());
    m.SetInt(ccIf, "if2.skill", ListID(FLists[0]));
    m.SetInt(ccIf, "if2.item", ListID(FLists[1]));
    m.SetInt(ccIf, "if2.condition", ListID(FLists[2]));
    Test = FTests->Value();
    // Name is taken from the box for every test. The branch dialog uses it in the line only for
    // the name test.
    Name = FName->text();
    switch (Test) {
    case htLevel:
        Value = FLevel->value();
        break;
    case htHp:
        Value = FHp->value();
        break;
    case htSkill:
    case htItem:
    case htCondition:
        Value = ListID(List(Test));
        break;
    // The party and name tests carry no number.
    default:
        Value = 0;
        break;
    }
    accept();
}

// Builds the map and common event conditional branch dialog for the given command description and
// owner.
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12010(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd12010>(d, o);
}
// Builds the troop battle page conditional branch dialog.
std::unique_ptr<TFormEvCmdBase> MakeEvCmd13310(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd13310>(d, o);
}
// Builds the call event dialog.
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12330(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd12330>(d, o);
}
