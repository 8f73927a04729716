/*
 * Shared machinery for the stage family's dialogs: a button that shows and picks a map cell, and
 * TStageForm, which ties controls to a command's parameters. The factory methods create controls
 * wired to call Refresh when they change, and each Bind helper records a parameter index, a
 * remembered name, a default, a getter, a setter and an optional mode. LoadValues fills the
 * deferred lists, then sets each bound control from the given line or from its remembered value.
 * StoreValues remembers every control and replaces Lines with the single line that MakeLine builds
 * from BoundParams followed by MoreParams.
 */
#include "EvCmdStageKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "Catalog.h"
#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_System.h"
#include "TextCodec.h"

namespace {

// Copies the form's database, event, map tree, map and monster group into a converter; in this
// file it is used only to look up map names.
TEventScriptConverter converterOf(const TFormEvCmdBase& form)
{
    TEventScriptConverter c;
    c.DataBase = form.DataBase();
    c.EventID = form.EventID;
    c.Event = form.Event;
    c.MapTree = form.MapTree;
    c.Map = form.Map;
    c.MonGroup = form.MonGroup;
    return c;
}

// Tests bit `mode` of the mask; a negative mode or one of 32 or more gives false instead of an
// undefined shift. For example, with mask InMode(1, 2) = 0b110, mode 2 gives true and mode 0 gives
// false.
bool inMode(uint32_t mask, int32_t mode)
{
    return mode >= 0 && mode < 32 && ((mask >> mode) & 1u) != 0;
}

} // namespace

// --- TPlaceBox ---

TPlaceBox::TPlaceBox(TFormEvCmdBase* form, bool withMap, QWidget* parent)
    : QPushButton(parent), FForm(form), FWithMap(withMap)
{
    setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    // A click opens the place chooser through Choose.
    connect(this, &QPushButton::clicked, this, &TPlaceBox::Choose);
}

void TPlaceBox::SetPlace(int mapID, QPoint cell)
{
    FPlace.MapID = mapID;
    FPlace.Cell = cell;
    refresh();
}

void TPlaceBox::refresh()
{
    // Each coordinate is zero-padded to three digits, so cell (7,42) shows as "(007,042)".
    const QString cell = QStringLiteral("(%1,%2)")
                             .arg(FPlace.Cell.x(), 3, 10, QLatin1Char('0'))
                             .arg(FPlace.Cell.y(), 3, 10, QLatin1Char('0'));
    if (!FWithMap) {
        setText(cell);
        return;
    }
    // With a map the ID is padded to four digits, so map 12 shows as "0012:" followed by its name
    // and the cell.
    const std::string name = converterOf(*FForm).MapName(FPlace.MapID);
    setText(QStringLiteral("%1:%2 %3")
                .arg(FPlace.MapID, 4, 10, QLatin1Char('0'))
                .arg(QString::fromStdString(name), cell));
}

void TPlaceBox::Choose()
{
    // The request starts from the form's context. The box's own map replaces it only when the box
    // shows a map, so a cell-only box keeps the context's map.
    TPlaceRequest request = CurrentPlace(FForm->Context(), FWithMap);
    request.MapID = FWithMap ? FPlace.MapID : request.MapID;
    request.Cell = FPlace.Cell;
    request.Caption = FForm->windowTitle();
    // A cancelled chooser leaves the place as it was and emits nothing.
    if (!RunPlaceChooser(FForm, request))
        return;
    FPlace.MapID = request.MapID;
    FPlace.Cell = request.Cell;
    refresh();
    // Changed is emitted only after a confirmed choice; SetPlace refreshes the text without
    // emitting.
    emit Changed();
}

// --- TStageForm ---

TStageForm::TStageForm(const TCommandDialog& dialog, QWidget* owner) : TFormEvCmdBase(dialog, owner)
{
    Body = new QVBoxLayout(this);
}

TStageForm::~TStageForm() = default;

TVudDataBase& TStageForm::Data() const
{
    // Without any database, the form creates a reset database of its own on first use and returns
    // that same one on every later call; FFallback is mutable so this const method can create it.
    if (TVudDataBase* db = DataBase())
        return *db;
    if (!FFallback) {
        FFallback = std::make_unique<TVudDataBase>();
        FFallback->Reset();
    }
    return *FFallback;
}

void TStageForm::Bind(TBinding binding)
{
    FBindings.push_back(std::move(binding));
}

void TStageForm::BindSpin(QSpinBox* box, int param, const char* name, int32_t start, int modeParam,
                          uint32_t modeMask)
{
    // Both directions go straight to the spin box, which keeps any set value within its own range.
    Bind({param, name, start, [box] { return box->value(); },
          [box](int32_t v) { box->setValue(v); }, modeParam, modeMask});
}

void TStageForm::BindCombo(QComboBox* box, int param, const char* name, int32_t start,
                           int32_t offset, int modeParam, uint32_t modeMask)
{
    // An empty combo has index -1, which reads as the offset. The setter sends out-of-range values
    // to entry 0; with offset 1, value 3 selects index 2, and value 0 selects entry 0.
    Bind({param, name, start, [box, offset] { return std::max(0, box->currentIndex()) + offset; },
          [box, offset](int32_t v) {
              const int i = v - offset;
              box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0);
          },
          modeParam, modeMask});
}

void TStageForm::BindIds(QComboBox* box, int param, const char* name, int32_t start, int modeParam,
                         uint32_t modeMask)
{
    // An empty list reads as the binding's start value instead of reading an ID from no entry.
    Bind({param, name, start, [box, start] { return box->count() ? DataID(box) : start; },
          [box](int32_t v) { SetDataID(box, v); }, modeParam, modeMask});
}

void TStageForm::BindList(QComboBox* box, int param, const char* name, int32_t start, int modeParam,
                          uint32_t modeMask)
{
    Bind({param, name, start, [box, start] { return box->count() ? ListID(box) : start; },
          [box](int32_t v) { SetListID(box, v); }, modeParam, modeMask});
}

void TStageForm::BindGroup(QButtonGroup* group, int param, const char* name, int32_t start)
{
    // No checked button (-1) reads as 0. A value with no button of that ID checks the first button
    // instead, and an empty group is left alone.
    Bind({param, name, start, [group] { return std::max(0, group->checkedId()); },
          [group](int32_t v) {
              QAbstractButton* b = group->button(v);
              if (!b)
                  b = group->buttons().value(0);
              if (b)
                  b->setChecked(true);
          }});
}

void TStageForm::BindCheck(QAbstractButton* box, int param, const char* name, int32_t start,
                           int modeParam, uint32_t modeMask)
{
    Bind({param, name, start, [box] { return box->isChecked() ? 1 : 0; },
          [box](int32_t v) { box->setChecked(v != 0); }, modeParam, modeMask});
}

void TStageForm::BindRecord(TRecordBox* box, int param, const char* name, int modeParam,
                            uint32_t modeMask)
{
    // Record bindings always default to ID 1.
    Bind({param, name, 1, [box] { return box->ID(); }, [box](int32_t v) { box->SetID(v); },
          modeParam, modeMask});
}

QSpinBox* TStageForm::Spin(const char* objectName, int min, int max)
{
    QSpinBox* box = NumberBox(this, QString::fromLatin1(objectName), min, max);
    // Every control made by these factories calls Refresh when its value changes.
    RefreshOnChange(box);
    return box;
}

QComboBox* TStageForm::Combo(const char* objectName, const QStringList& entries)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(objectName));
    box->addItems(entries);
    box->setMaxVisibleItems(20);
    RefreshOnChange(box);
    return box;
}

QComboBox* TStageForm::FilledCombo(const char* objectName, std::function<void(QComboBox*)> fill)
{
    QComboBox* box = Combo(objectName, {});
    // The fill runs in LoadValues, once the context is known, and it runs again on every load.
    FFillers.emplace_back(box, std::move(fill));
    return box;
}

QComboBox* TStageForm::RecordList(const char* objectName, TParamKind kind)
{
    return FilledCombo(objectName, [this, kind](QComboBox* list) {
        FillRecordList(list, RecordsOf(*this, kind));
    });
}

QComboBox* TStageForm::EventList(const char* objectName, bool thisOnly)
{
    return FilledCombo(objectName, [this, thisOnly](QComboBox* list) {
        // The thisOnly list puts one fixed entry before the map's events; the other list puts
        // five.
        if (thisOnly)
            FillEventList(list, *this, {{kEventThis, "Este evento"}});
        else
            FillEventList(list, *this,
                          {{kEventHero, "Héroe"},
                           {kEventBoat, "Bote"},
                           {kEventShip, "Barco"},
                           {kEventAirship, "Aeronave"},
                           {kEventThis, "Este Evento"}});
    });
}

QButtonGroup* TStageForm::Radios(QGridLayout* grid, const QStringList& texts,
                                 const char* objectPrefix, int columns, int firstRow)
{
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts[i], this);
        // Object names are the prefix followed by the index, so prefix "Radio" gives "Radio0",
        // "Radio1" and so on.
        r->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(objectPrefix)).arg(i));
        group->addButton(r, i);
        if (grid)
            grid->addWidget(r, firstRow + i / columns, i % columns);
    }
    // Refresh runs only for the button being switched on, so moving the choice from one button to
    // another refreshes once.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            Refresh();
    });
    return group;
}

QCheckBox* TStageForm::Check(const QString& text, const char* objectName)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(objectName));
    RefreshOnChange(box);
    return box;
}

TRecordBox* TStageForm::VariableBox(const char* objectName)
{
    return new TRecordBox(TParamKind::Variable, this, this, QString::fromLatin1(objectName));
}

TRecordBox* TStageForm::SwitchBox(const char* objectName)
{
    return new TRecordBox(TParamKind::Switch, this, this, QString::fromLatin1(objectName));
}

QGroupBox* TStageForm::Group(const QString& title, QGridLayout** grid)
{
    auto* box = new QGroupBox(title, this);
    *grid = new QGridLayout(box);
    Body->addWidget(box);
    return box;
}

void TStageForm::Row(QGridLayout* grid, int row, const QString& label, QWidget* control)
{
    // The label is the control's buddy, so its mnemonic moves focus to the control.
    auto* l = new QLabel(label, grid->parentWidget());
    l->setBuddy(control);
    grid->addWidget(l, row, 0);
    grid->addWidget(control, row, 1);
}

QSpinBox* TStageForm::TimeRow(QGridLayout* grid, int row, int param, int32_t start)
{
    // Values run from 0 to 1000 tenths, which is up to 100 seconds.
    QSpinBox* time = Spin("EditTime", 0, 1000);
    time->setSuffix(QStringLiteral(" décimas de segundo"));
    Row(grid, row, QStringLiteral("Tiempo"), time);
    BindSpin(time, param, "tenths", start);
    return time;
}

QCheckBox* TStageForm::WaitBox(int param)
{
    QCheckBox* wait = Check(QStringLiteral("Esperar hasta que termine"), "CheckWait");
    // The wait flag is remembered as "wait" and defaults to 1, so a new command waits.
    BindCheck(wait, param, "wait", 1);
    return wait;
}

void TStageForm::RefreshOnChange(QObject* control)
{
    // Only spin boxes, combo boxes and buttons are connected; any other control passed here never
    // triggers Refresh.
    if (auto* s = qobject_cast<QSpinBox*>(control))
        connect(s, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    else if (auto* c = qobject_cast<QComboBox*>(control))
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        connect(b, &QAbstractButton::toggled, this, [this] { Refresh(); });
}

void TStageForm::LoadValues()
{
    for (auto& [box, fill] : FFillers) {
        // Signals are blocked while filling, so a changing index does not call Refresh before the
        // bindings are set.
        QSignalBlocker block(box);
        fill(box);
    }
    const TVudEventScriptLine* given = GivenLine();
    // Mode controls first, so what the others show follows them.
    for (int pass = 0; pass < 2; ++pass)
        for (const TBinding& b : FBindings) {
            // Pass 0 takes unmoded bindings, which include the mode controls themselves. Pass 1
            // takes the moded ones.
            if ((b.ModeParam >= 0) != (pass == 1))
                continue;
            int32_t v = Recall(b.Name.c_str(), b.Start);
            // The remembered value is the default, and the given line overrides it only for an
            // unmoded binding or when the line's mode selects this binding. For example, with
            // ModeMask InMode(1) and a line whose mode parameter is 0, the control keeps its
            // remembered value.
            if (given && (b.ModeParam < 0 || inMode(b.ModeMask, given->Param(b.ModeParam))))
                v = given->Param(b.Param);
            b.Set(v);
        }
    // The given line is null for a new command. Refresh runs last, so enabling follows the loaded
    // values.
    LoadMore(given);
    Refresh();
}

std::vector<int32_t> TStageForm::BoundParams() const
{
    const TCommandInfo* info = FindCommand(Code());
    // The vector is sized to the command's parameter count and filled with zeros; an unknown code
    // gives an empty vector.
    std::vector<int32_t> params(size_t(info ? info->ParamCount() : 0), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (const TBinding& b : FBindings) {
            // Bindings whose parameter lies beyond the count are dropped.
            if ((b.ModeParam >= 0) != (pass == 1) || size_t(b.Param) >= params.size())
                continue;
            // The mode is read from params already written in pass 0, so the mode control must be
            // bound to ModeParam. Parameters of modes not chosen stay 0.
            if (b.ModeParam < 0 || inMode(b.ModeMask, params[size_t(b.ModeParam)]))
                params[size_t(b.Param)] = b.Get();
        }
    return params;
}

TVudEventScriptLine TStageForm::MakeLine() const
{
    std::vector<int32_t> params = BoundParams();
    // MoreParams runs after the bindings, so it can overwrite any of them.
    MoreParams(params);
    return TVudEventScriptLine(Code(), 0, LineText(), std::move(params));
}

bool TStageForm::StoreValues()
{
    for (const TBinding& b : FBindings)
        Remember(b.Name.c_str(), b.Get());
    StoreMore();
    TVudEventScriptLine line = MakeLine();
    // Lines always ends up holding exactly this one line, and the method always returns true.
    Lines.Clear();
    Lines.Add(std::move(line));
    return true;
}

QStringList TransitionEntries(bool erase, bool withDefault)
{
    QStringList entries;
    if (withDefault)
        entries << QStringLiteral("Por defecto");
    if (erase)
        for (const char* t : kEraseTransitions)
            entries << QString::fromUtf8(t);
    else
        for (const char* t : kShowTransitions)
            entries << QString::fromUtf8(t);
    return entries;
}
