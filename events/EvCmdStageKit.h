// What the stage family's dialogs share: controls bound to the command's parameters (each
// control keeps its own remembered value, so switching an option back and forth loses nothing),
// the switch and variable boxes, the database and event lists, and the place box.
#pragma once
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "EvCmdBase.h"
#include "EvCmdControls.h"
#include "EvCmdKinds.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class TCatalog;
class TVudDataBase;

// A map and cell chosen in the place chooser; shown as the map's name and the cell.
class TPlaceBox : public QPushButton {
    Q_OBJECT
public:
    TPlaceBox(TFormEvCmdBase* form, bool withMap, QWidget* parent);
    int MapID() const { return FPlace.MapID; }
    QPoint Cell() const { return FPlace.Cell; }
    void SetPlace(int mapID, QPoint cell);
    void Choose();

signals:
    void Changed();

private:
    void refresh();
    TFormEvCmdBase* FForm;
    bool FWithMap;
    TPlaceRequest FPlace;
};

class TStageForm : public TFormEvCmdBase {
    Q_OBJECT
public:
    TStageForm(const TCommandDialog& dialog, QWidget* owner);
    ~TStageForm() override;

    // The database; an empty one of the dialog's own when there is none at all.
    TVudDataBase& Data() const;

protected:
    // A parameter as one control holds it. With a mode, the control's value is the parameter
    // only while parameter `modeParam` has a value whose bit is set in `modeMask`; otherwise the
    // parameter is 0 and the control keeps its own value.
    struct TBinding {
        int Param;
        std::string Name;
        int32_t Start;
        std::function<int32_t()> Get;
        std::function<void(int32_t)> Set;
        int ModeParam = -1;
        uint32_t ModeMask = 0; // bit v: the parameter is this control's while the mode is v
    };
    void Bind(TBinding binding);
    void BindSpin(QSpinBox* box, int param, const char* name, int32_t start, int modeParam = -1,
                  uint32_t modeMask = 0);
    // Entry index + offset is the value.
    void BindCombo(QComboBox* box, int param, const char* name, int32_t start, int32_t offset = 0,
                   int modeParam = -1, uint32_t modeMask = 0);
    // Lists whose entries carry their IDs (events, troop members, styles): an ID not listed
    // becomes the first entry.
    void BindIds(QComboBox* box, int param, const char* name, int32_t start, int modeParam = -1,
                 uint32_t modeMask = 0);
    // Database lists (entry i is ID i + 1): an ID beyond the list becomes 1.
    void BindList(QComboBox* box, int param, const char* name, int32_t start, int modeParam = -1,
                  uint32_t modeMask = 0);
    void BindGroup(QButtonGroup* group, int param, const char* name, int32_t start);
    void BindCheck(QAbstractButton* box, int param, const char* name, int32_t start,
                   int modeParam = -1, uint32_t modeMask = 0);
    void BindRecord(TRecordBox* box, int param, const char* name, int modeParam = -1,
                    uint32_t modeMask = 0);

    // Controls: each in a labelled row of `grid` when one is given.
    QSpinBox* Spin(const char* objectName, int min, int max);
    QComboBox* Combo(const char* objectName, const QStringList& entries);
    // Filled when the dialog shows (the context is given after construction).
    QComboBox* FilledCombo(const char* objectName, std::function<void(QComboBox*)> fill);
    // The database's records of that kind.
    QComboBox* RecordList(const char* objectName, TParamKind kind);
    // "Héroe", "Bote", "Barco", "Aeronave", "Este Evento" and the map's events; `thisOnly` keeps
    // only "Este evento" before them.
    QComboBox* EventList(const char* objectName, bool thisOnly);
    QButtonGroup* Radios(QGridLayout* grid, const QStringList& texts, const char* objectPrefix,
                         int columns = 1, int firstRow = 0);
    QCheckBox* Check(const QString& text, const char* objectName);
    TRecordBox* VariableBox(const char* objectName);
    TRecordBox* SwitchBox(const char* objectName);
    QGroupBox* Group(const QString& title, QGridLayout** grid);
    static void Row(QGridLayout* grid, int row, const QString& label, QWidget* control);
    // Holds time in tenths with "décimas de segundo" and the shared wait flag's box.
    QSpinBox* TimeRow(QGridLayout* grid, int row, int param, int32_t start);
    QCheckBox* WaitBox(int param);

    // Form dialogs of one line: the bound parameters (the layout's count), the string of
    // LineText. Blocks override StoreValues.
    void LoadValues() override;
    bool StoreValues() override;
    virtual void LoadMore(const TVudEventScriptLine* /*given*/) {}
    virtual void StoreMore() {}
    virtual std::string LineText() const { return {}; }
    // Enabling after every change.
    virtual void Refresh() {}
    void RefreshOnChange(QObject* control);
    std::vector<int32_t> BoundParams() const;
    // The bound parameters, then what the dialog sets itself.
    virtual void MoreParams(std::vector<int32_t>& /*params*/) const {}
    TVudEventScriptLine MakeLine() const;

    QVBoxLayout* Body;

private:
    std::vector<TBinding> FBindings;
    std::vector<std::pair<QComboBox*, std::function<void(QComboBox*)>>> FFillers;
    mutable std::unique_ptr<TVudDataBase> FFallback;
};

// Entries "Por defecto" then the transitions of that list.
QStringList TransitionEntries(bool erase, bool withDefault);

// The mode mask of one or more mode values.
constexpr uint32_t InMode(int v)
{
    return 1u << v;
}
template <class... V> constexpr uint32_t InMode(int v, V... more)
{
    return (1u << v) | InMode(more...);
}
