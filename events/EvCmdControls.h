// Controls the command dialogs share: number and text boxes that take only what a line can store,
// the switch and variable boxes, option groups that enable each option's own controls, lists
// filled from the database, the map and the troop, and the value set that remembers one value
// per control (so switching an option away and back restores what was there).
#pragma once
#include <QObject>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ClickBox.h"
#include "CommandTable.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TCatalog;
class TFormEvCmdBase;

// A number box limited to the command table's range; blank while disabled.
QSpinBox* NumberBox(QWidget* parent, const QString& objectName, int min, int max);
// A one-line text box that takes only Windows-1252 text, at most `maxLength` characters.
QLineEdit* TextBox(QWidget* parent, const QString& objectName, int maxLength);

// Shows a switch or variable as "%.4d:%s"; a click opens its chooser at that ID.
class TRecordBox : public TClickBox {
public:
    TRecordBox(TParamKind kind, TFormEvCmdBase* dialog, QWidget* parent, const QString& objectName);
    int ID() const { return FID; }
    void SetID(int id);
    // Opens the chooser (as a click does).
    void Choose();
    std::function<void()> OnChanged;

private:
    void showName();
    TParamKind FKind;
    TFormEvCmdBase* FDialog;
    int FID = 1;
};

// Radio buttons of one choice, each with the controls that only it uses: those are enabled only
// while it is checked (and itself enabled, so groups nest). The arrow keys move the choice to the
// next usable button, as in any radio group, even across pages and boxes.
class TOptionGroup : public QObject {
public:
    explicit TOptionGroup(QObject* parent);
    // A new radio button for option `value`.
    QRadioButton* Add(int value, const QString& text, QWidget* parent,
                      std::vector<QWidget*> controls = {});
    // Another control used by option `value` only.
    void Attach(int value, QWidget* control);
    // A group whose radio buttons hang on one of this group's options.
    void Nest(TOptionGroup* inner) { FInner.push_back(inner); }
    int Value() const; // -1 while nothing is checked
    void SetValue(int value);
    QRadioButton* Button(int value) const;
    // Re-applies the enabled states (after a radio button was enabled or disabled from outside).
    void Refresh();
    std::function<void()> OnChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int value);
    struct TOption {
        int Value;
        QRadioButton* Button;
        std::vector<QWidget*> Controls;
    };
    std::vector<TOption> FOptions;
    std::vector<TOptionGroup*> FInner;
};

// Record lists: entry i is record ID i + 1 (names only). An ID beyond the list shows as 1.
// Aceptar stays disabled while an enabled list of this kind is empty (UpdateOkButton).
// The database list of records of that kind (Hero, Item, Skill, Condition, Troop, Animation,
// ChipSet, CommonEvent), or null without a database.
const TCatalog* RecordsOf(const TFormEvCmdBase& dialog, TParamKind kind);
void FillRecordList(QComboBox* list, const TCatalog* records); // null: empty
void SetListID(QComboBox* list, int id);
int ListID(const QComboBox* list); // 0 for an empty list

// Lists whose entries carry their own IDs (events, troop members).
void SetDataID(QComboBox* list, int id); // not listed: the first entry
int DataID(const QComboBox* list);
// The special targets, then the events of the dialog's map in ID order (the edited one under
// its working-copy name).
void FillEventList(QComboBox* list, const TFormEvCmdBase& dialog,
                   std::initializer_list<std::pair<int, const char*>> specials);
// The troop's members as "n:enemy" ("n:" without the enemy), after "Todo el Grupo" (-1) when
// asked for.
void FillTroopMembers(QComboBox* list, const TFormEvCmdBase& dialog, bool wholeTroop);
// Disables "Aceptar" while an enabled record or member list is empty.
void UpdateOkButton(TFormEvCmdBase& dialog);

// The remembered value of every control of a dialog, under the dialog's code.
class TValueSet {
public:
    explicit TValueSet(TFormEvCmdBase& dialog) : FDialog(dialog) {}
    void Bind(std::string name, int start, std::function<int()> get, std::function<void(int)> set);
    void Number(std::string name, int start, QSpinBox* box);
    void Options(std::string name, int start, TOptionGroup* group);
    void Check(std::string name, int start, QAbstractButton* box);
    void Index(std::string name, int start, QComboBox* list);  // a fixed list, by position
    void Record(std::string name, int start, QComboBox* list); // FillRecordList's lists, by ID
    void Data(std::string name, int start, QComboBox* list);   // lists with IDs of their own
    void Box(std::string name, int start, TRecordBox* box);
    // Sets every control from the remembered values (the start values before a first use).
    void Load() const;
    void Store() const;

private:
    struct TValue {
        std::string Name;
        int Start;
        std::function<int()> Get;
        std::function<void(int)> Set;
    };
    TFormEvCmdBase& FDialog;
    std::vector<TValue> FValues;
};
