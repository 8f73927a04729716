/*
 * The shared base for the logic-family forms. A subclass's constructor adds its controls through
 * these helpers, each registering a remembered value, and calls Finish last. LoadValues applies
 * the remembered values, then the given line through ReadLine, then Changed. StoreValues remembers
 * the current values and replaces Lines with the one line from MakeLine. TTargetHero and TOperand
 * build a radio choice whose options enable their own controls, and they register all three of
 * their values.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DataBase.h"
#include "EvCmdForm.h"

TFormEvCmdForm::TFormEvCmdForm(const TCommandDialog& dialog, QWidget* owner)
    : TFormEvCmdBase(dialog, owner), Body(new QVBoxLayout(this)), Values(*this)
{
}

void TFormEvCmdForm::LoadValues()
{
    // The remembered values go first, so a given line overrides them.
    Values.Load();
    if (const TVudEventScriptLine* given = GivenLine())
        ReadLine(*given);
    // Changed runs here because SetValue does not call OnChanged, so the enabled states and
    // Aceptar would otherwise be stale.
    Changed();
}

bool TFormEvCmdForm::StoreValues()
{
    Values.Store();
    // Lines always ends up holding exactly one line.
    Lines.Clear();
    Lines.Add(MakeLine());
    return true;
}

void TFormEvCmdForm::Changed()
{
    // Groups are refreshed first so each list's enabled state is current before UpdateOkButton,
    // which ignores disabled lists.
    for (TOptionGroup* g : Groups)
        g->Refresh();
    UpdateOkButton(*this);
    // CanConfirm can only turn Aceptar off; it never turns it back on.
    if (ButtonOk() && !CanConfirm())
        ButtonOk()->setEnabled(false);
}

TOptionGroup* TFormEvCmdForm::NewOptions()
{
    auto* g = new TOptionGroup(this);
    // Every user choice in the group re-runs Changed.
    g->OnChanged = [this] { Changed(); };
    Groups.push_back(g);
    return g;
}

QGroupBox* TFormEvCmdForm::AddGroup(const QString& title, QBoxLayout* into)
{
    auto* group = new QGroupBox(title, this);
    (into ? into : Body)->addWidget(group);
    return group;
}

TOptionGroup* TFormEvCmdForm::AddRadios(QGroupBox* group, const QStringList& texts,
                                        const std::string& name, int start)
{
    auto* row = new QHBoxLayout(group);
    TOptionGroup* g = NewOptions();
    for (int i = 0; i < texts.size(); ++i)
        row->addWidget(g->Add(i, texts[i], group));
    row->addStretch(1);
    Values.Options(name, start, g);
    return g;
}

QComboBox* TFormEvCmdForm::AddChoiceList(QWidget* parent, const QString& objectName,
                                         const QStringList& texts, const char* name, int start)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->addItems(texts);
    Values.Index(name, start, list);
    return list;
}

QComboBox* TFormEvCmdForm::AddRecordList(QWidget* parent, const QString& objectName,
                                         TParamKind kind, const char* name, int start)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    // Without a database the list stays empty, and Aceptar stays off while it is enabled.
    FillRecordList(list, RecordsOf(*this, kind));
    Values.Record(name, start, list);
    return list;
}

TRecordBox* TFormEvCmdForm::AddVariableBox(QWidget* parent, const QString& objectName,
                                           const char* name)
{
    auto* box = new TRecordBox(TParamKind::Variable, this, parent, objectName);
    // The remembered variable ID starts at 1.
    Values.Box(name, 1, box);
    return box;
}

void TFormEvCmdForm::Finish()
{
    // The buttons go in after every control, so they end up at the bottom of Body.
    AddButtonRow(Body);
}

void TTargetHero::Add(TFormEvCmdForm& form, QBoxLayout* into, QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Héroe"), parent);
    into->addWidget(group);
    auto* grid = new QGridLayout(group);
    Hero = new QComboBox(group);
    Hero->setObjectName(QStringLiteral("ListHero"));
    FillRecordList(Hero, RecordsOf(form, TParamKind::Hero));
    Variable =
        new TRecordBox(TParamKind::Variable, &form, group, QStringLiteral("BoxHeroVariable"));
    // Made through the form so that Changed refreshes this group as well.
    TOptionGroup* mode = form.NewOptions();
    Mode = mode;
    grid->addWidget(mode->Add(0, QStringLiteral("Todo el Grupo"), group), 0, 0);
    // The hero list is enabled only under "Fijar", and the variable box only under "Variable".
    grid->addWidget(mode->Add(1, QStringLiteral("Fijar"), group, {Hero}), 1, 0);
    grid->addWidget(Hero, 1, 1);
    QRadioButton* byVariable = mode->Add(2, QStringLiteral("Variable"), group, {Variable});
    byVariable->setObjectName(QStringLiteral("RadioHeroVariable"));
    grid->addWidget(byVariable, 2, 0);
    grid->addWidget(Variable, 2, 1);
    form.Values.Options("target", 0, Mode);
    form.Values.Record("hero", 1, Hero);
    form.Values.Box("heroVariable", 1, Variable);
}

void TTargetHero::Read(int32_t mode, int32_t value)
{
    // Modes outside 0..2 show as 0. The value is read only for modes 1 and 2.
    Mode->SetValue(mode >= 0 && mode <= 2 ? mode : 0);
    if (mode == 1)
        SetListID(Hero, value);
    else if (mode == 2)
        Variable->SetID(value);
}

int32_t TTargetHero::Value() const
{
    switch (Mode->Value()) {
    case 1:
        return ListID(Hero);
    case 2:
        return Variable->ID();
    default:
        return 0;
    }
}

void TOperand::Add(TFormEvCmdForm& form, QBoxLayout* into, QWidget* parent, const QString& title,
                   const std::string& prefix, int min, int max, int start)
{
    auto* group = new QGroupBox(title, parent);
    into->addWidget(group);
    auto* grid = new QGridLayout(group);
    const QString p = QString::fromStdString(prefix);
    // Capitalises the prefix for control names, so "amount" becomes "Amount".
    const QString cap = p.left(1).toUpper() + p.mid(1);
    Number = NumberBox(group, QStringLiteral("Edit%1").arg(cap), min, max);
    Variable = new TRecordBox(TParamKind::Variable, &form, group,
                              QStringLiteral("Box%1Variable").arg(cap));
    Mode = form.NewOptions();
    QRadioButton* constant = Mode->Add(0, QStringLiteral("Constante"), group, {Number});
    constant->setObjectName(QStringLiteral("Radio%1Constant").arg(cap));
    QRadioButton* variable = Mode->Add(1, QStringLiteral("Variable"), group, {Variable});
    variable->setObjectName(QStringLiteral("Radio%1Variable").arg(cap));
    grid->addWidget(constant, 0, 0);
    grid->addWidget(Number, 0, 1);
    grid->addWidget(variable, 1, 0);
    grid->addWidget(Variable, 1, 1);
    form.Values.Options(prefix + "Mode", 0, Mode);
    form.Values.Number(prefix, start, Number);
    form.Values.Box(prefix + "Variable", 1, Variable);
}

void TOperand::Read(int32_t mode, int32_t value)
{
    // Any mode other than 1 shows "Constante", but the number is set only for mode 0. For example,
    // mode 3 keeps the remembered number.
    Mode->SetValue(mode == 1 ? 1 : 0);
    if (mode == 1)
        Variable->SetID(value);
    else if (mode == 0)
        Number->setValue(value);
}

int32_t TOperand::Value() const
{
    // With nothing checked (-1), the number box's value is used.
    return Mode->Value() == 1 ? Variable->ID() : Number->value();
}
