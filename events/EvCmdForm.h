// The form that most dialogs of the logic family are built on, and the value pickers they share.
#pragma once
#include <QStringList>

#include "EvCmdBase.h"
#include "EvCmdControls.h"

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QVBoxLayout;

// A form whose every control is one remembered value: LoadValues takes the remembered values,
// then ReadLine the given line's; StoreValues remembers them and gives back MakeLine's line.
class TFormEvCmdForm : public TFormEvCmdBase {
public:
    TFormEvCmdForm(const TCommandDialog& dialog, QWidget* owner);

protected:
    void LoadValues() override;
    bool StoreValues() override;
    virtual void ReadLine(const TVudEventScriptLine& line) = 0;
    virtual TVudEventScriptLine MakeLine() const = 0;

    // The controls' enabled states and "Aceptar" after any change.
    void Changed();
    // Beyond the lists' own check (UpdateOkButton): whether the values make a line.
    virtual bool CanConfirm() const { return true; }
    TOptionGroup* NewOptions();
    QGroupBox* AddGroup(const QString& title, QBoxLayout* into = nullptr);
    // Radio buttons in a row, values 0, 1, ...; remembered as `name`.
    TOptionGroup* AddRadios(QGroupBox* group, const QStringList& texts, const std::string& name,
                            int start);
    // A fixed list, remembered by position.
    QComboBox* AddChoiceList(QWidget* parent, const QString& objectName, const QStringList& texts,
                             const char* name, int start);
    // A list of the database's records of that kind, remembered by ID.
    QComboBox* AddRecordList(QWidget* parent, const QString& objectName, TParamKind kind,
                             const char* name, int start);
    TRecordBox* AddVariableBox(QWidget* parent, const QString& objectName, const char* name);
    // Places the buttons; call last in the constructor.
    void Finish();

    friend struct TTargetHero;
    friend struct TOperand;

    QVBoxLayout* Body;
    TValueSet Values;
    std::vector<TOptionGroup*> Groups;
};

// The hero a command works on: "Todo el Grupo" (0), "Fijar" a hero (1), "Variable" (2).
struct TTargetHero {
    TOptionGroup* Mode = nullptr;
    QComboBox* Hero = nullptr;
    TRecordBox* Variable = nullptr;
    // Remembered as "target", "hero", "heroVariable".
    void Add(TFormEvCmdForm& form, QBoxLayout* into, QWidget* parent);
    void Read(int32_t mode, int32_t value);
    int32_t Value() const;
};

// An operand that is a number or a variable's value: "Constante" (0) or "Variable" (1).
struct TOperand {
    TOptionGroup* Mode = nullptr;
    QSpinBox* Number = nullptr;
    TRecordBox* Variable = nullptr;
    // `prefix` names the remembered values ("amount": "amountMode", "amount", "amountVariable")
    // and the controls ("EditAmount", "BoxAmountVariable", "RadioAmountConstant" ...).
    void Add(TFormEvCmdForm& form, QBoxLayout* into, QWidget* parent, const QString& title,
             const std::string& prefix, int min, int max, int start);
    void Read(int32_t mode, int32_t value);
    int32_t Value() const;
};
