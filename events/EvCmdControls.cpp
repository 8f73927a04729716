/*
 * Helpers shared by the command dialogs. There are factory functions for number and text boxes,
 * and TRecordBox, which shows "ID:name" and opens the switch or variable chooser. TOptionGroup
 * handles radio buttons by hand so a choice can span tabs, and it enables each option's controls.
 * Fill functions load combo boxes from the database, the map and the troop, and mark them with a
 * property that UpdateOkButton checks. TValueSet binds a get/set pair per control to remembered
 * integers keyed by the dialog's code. Lists must be filled before their IDs are set or loaded,
 * because the setters check the entry count.
 */
#include "EvCmdControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

#include "BlankingSpinBox.h"
#include "DataBase.h"
#include "EvCmdBase.h"
#include "LD_Map.h"
#include "SelSwitch.h"
#include "TextCodec.h"

namespace {

// Lists that must not be empty while they are in use.
const char* const kNeedsEntry = "tfNeedsEntry";

} // namespace

QSpinBox* NumberBox(QWidget* parent, const QString& objectName, int min, int max)
{
    auto* box = new TBlankingSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(min, max);
    return box;
}

QLineEdit* TextBox(QWidget* parent, const QString& objectName, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setMaxLength(maxLength);
    // The validator is parented to the box, so it is deleted with it.
    box->setValidator(new TCp1252Validator(box));
    return box;
}

TRecordBox::TRecordBox(TParamKind kind, TFormEvCmdBase* dialog, QWidget* parent,
                       const QString& objectName)
    : TClickBox(parent), FKind(kind), FDialog(dialog)
{
    setObjectName(objectName);
    // Wide enough for 26 '0' digits in the current font.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 26);
    // A click on the box runs Choose, the same as calling it directly.
    OnClick = [this] { Choose(); };
    setAccessibleDescription(kind == TParamKind::Switch
                                 ? QStringLiteral("Pulse para elegir el interruptor")
                                 : QStringLiteral("Pulse para elegir la variable"));
    // The box already shows ID 1 before any value is set.
    showName();
}

void TRecordBox::SetID(int id)
{
    // IDs below 1 are raised to 1, so SetID(0) shows "0001:".
    FID = std::max(1, id);
    showName();
}

void TRecordBox::showName()
{
    // Without a database, or with no record of that ID, the name part is blank, e.g. "0007:".
    const TCatalog* list = RecordsOf(*FDialog, FKind);
    const TCatalogItem* record = list ? list->FindByID(FID) : nullptr;
    setText(QStringLiteral("%1:%2")
                .arg(FID, 4, 10, QLatin1Char('0'))
                .arg(record ? FromCp1252(record->Name) : QString()));
}

void TRecordBox::Choose()
{
    // A disabled box, or a dialog with no database, opens nothing.
    if (!isEnabled() || !FDialog->DataBase())
        return;
    // The chooser opens at its own last ID: make that this box's.
    Remembered().SetInt(TRememberedValues::kChoosers,
                        FKind == TParamKind::Switch ? "switch" : "variable", FID);
    // The chooser is owned here and destroyed when Choose returns.
    std::unique_ptr<TFormSelNamedRecord> chooser;
    if (FKind == TParamKind::Switch)
        chooser = std::make_unique<TFormSelSwitch>(FDialog, FDialog->DataBase());
    else
        chooser = std::make_unique<TFormSelVariable>(FDialog, FDialog->DataBase());
    chooser->MapTree = FDialog->MapTree;
    chooser->Map = FDialog->Map;
    const bool chosen = chooser->exec() == QDialog::Accepted;
    // The dialog's flag is only ever set to true here, never cleared.
    if (chooser->NamesChanged)
        FDialog->NamesChanged = true;
    // The box keeps its old ID on cancel, or when the chooser reports an ID of 0 or below.
    if (chosen && chooser->ChosenID() > 0)
        FID = chooser->ChosenID();
    showName(); // names may have changed even when cancelled after applying
    // OnChanged runs on every accept, even if the same ID was chosen again.
    if (chosen && OnChanged)
        OnChanged();
}

TOptionGroup::TOptionGroup(QObject* parent) : QObject(parent)
{
}

QRadioButton* TOptionGroup::Add(int value, const QString& text, QWidget* parent,
                                std::vector<QWidget*> controls)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QStringLiteral("Radio%1").arg(text).remove(QLatin1Char(' ')));
    // Buttons may sit in different layouts or tab pages, so Qt's per-parent exclusivity cannot
    // cover them. SetValue unchecks the others instead.
    button->setAutoExclusive(false); // exclusive across pages and layouts, by hand
    FOptions.push_back({value, button, std::move(controls)});
    // `clicked` comes only from the user (or click()), so programmatic SetValue calls never reach
    // OnChanged.
    connect(button, &QAbstractButton::clicked, this, [this, value] { choose(value); });
    // The filter handles the arrow keys on this button.
    button->installEventFilter(this);
    // A newly added option's controls get their enabled state at once.
    Refresh();
    return button;
}

void TOptionGroup::Attach(int value, QWidget* control)
{
    // A value with no option attaches nothing. If several options share the value, the control
    // goes to each of them.
    for (TOption& o : FOptions)
        if (o.Value == value)
            o.Controls.push_back(control);
    Refresh();
}

namespace {

// Brings the tab holding the widget to the front.
void showPageOf(QWidget* widget)
{
    // A QTabWidget page sits inside the tab widget's internal stacked widget, hence the parent of
    // the parent. Every enclosing tab level is brought forward, so nested tabs all switch.
    for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            if (const int i = tabs->indexOf(w); i >= 0)
                tabs->setCurrentIndex(i);
}

} // namespace

void TOptionGroup::choose(int value)
{
    // SetValue alone (as used by Load and ReadLine) does not call OnChanged; only this path does.
    SetValue(value);
    if (OnChanged)
        OnChanged();
}

bool TOptionGroup::eventFilter(QObject* watched, QEvent* event)
{
    // All other events pass through untouched.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Down and Right move forward, Up and Left move back, and any other key gives 0.
    const int step = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1
                     : (key == Qt::Key_Up || key == Qt::Key_Left)  ? -1
                                                                   : 0;
    const auto at = std::find_if(FOptions.begin(), FOptions.end(),
                                 [watched](const TOption& o) { return o.Button == watched; });
    // Other keys, or a watched object that is not one of this group's buttons, go on to normal
    // handling.
    if (step == 0 || at == FOptions.end())
        return false;
    const int n = int(FOptions.size());
    for (int i = 1; i < n; ++i) {
        // Wraps around the list. With n = 4 at index 3 and step +1, (3 + 1 + 4) % 4 = 0. At index
        // 0 with step -1, (0 - 1 + 4) % 4 = 3. Adding n keeps the sum non-negative because step *
        // i is never below -(n - 1).
        const TOption& o = FOptions[size_t((int(at - FOptions.begin()) + step * i + n) % n)];
        // Disabled or hidden buttons are skipped.
        if (o.Button->isEnabled() && !o.Button->isHidden()) {
            showPageOf(o.Button);
            o.Button->setFocus();
            choose(o.Value);
            return true;
        }
    }
    // Even when no other button is usable, the arrow key is consumed, so focus stays on this
    // button.
    return true;
}

int TOptionGroup::Value() const
{
    // The first checked option wins. With none checked the result is -1.
    for (const TOption& o : FOptions)
        if (o.Button->isChecked())
            return o.Value;
    return -1;
}

void TOptionGroup::SetValue(int value)
{
    // A value that matches no option leaves every button unchecked, so Value() then returns -1.
    for (const TOption& o : FOptions)
        o.Button->setChecked(o.Value == value);
    Refresh();
}

QRadioButton* TOptionGroup::Button(int value) const
{
    for (const TOption& o : FOptions)
        if (o.Value == value)
            return o.Button;
    return nullptr;
}

void TOptionGroup::Refresh()
{
    // Controls shared by several options are enabled when any of them is chosen.
    std::vector<QWidget*> on;
    // Only a checked and enabled option counts. A button disabled by an outer group's Refresh
    // turns its own controls off too, which is how nesting works.
    for (const TOption& o : FOptions)
        if (o.Button->isChecked() && o.Button->isEnabled())
            on.insert(on.end(), o.Controls.begin(), o.Controls.end());
    // A control listed under several options stays enabled if any one of them is active.
    for (const TOption& o : FOptions)
        for (QWidget* c : o.Controls)
            c->setEnabled(std::find(on.begin(), on.end(), c) != on.end());
    // Inner groups refresh after this pass, because their buttons may have just changed state
    // here.
    for (TOptionGroup* inner : FInner)
        inner->Refresh();
}

const TCatalog* RecordsOf(const TFormEvCmdBase& dialog, TParamKind kind)
{
    const TVudDataBase* db = dialog.DataBase();
    if (!db)
        return nullptr;
    // Kinds not listed in the switch give null.
    switch (kind) {
    case TParamKind::Hero:
        return &db->Players();
    case TParamKind::Item:
        return &db->Items();
    case TParamKind::Skill:
        return &db->Skills();
    case TParamKind::Condition:
        return &db->Statuses();
    case TParamKind::Troop:
        return &db->MonGroups();
    case TParamKind::Animation:
        return &db->Animations();
    case TParamKind::ChipSet:
        return &db->ChipSets();
    case TParamKind::CommonEvent:
        return &db->CommonEvents();
    case TParamKind::Switch:
        return &db->Switches();
    case TParamKind::Variable:
        return &db->Variables();
    default:
        return nullptr;
    }
}

void FillRecordList(QComboBox* list, const TCatalog* records)
{
    list->clear();
    // A null catalog leaves the list empty. Entry i holds catalog item i's name.
    for (int i = 0; records && i < records->Count(); ++i)
        list->addItem(FromCp1252(records->Item(i)->Name));
    // Marks the list so UpdateOkButton blocks Aceptar while it is enabled and empty.
    list->setProperty(kNeedsEntry, true);
}

void SetListID(QComboBox* list, int id)
{
    // An ID outside 1..count selects the first entry. For example, ID 0 or ID 9 on a 5-entry list
    // both select index 0, while ID 5 selects index 4.
    list->setCurrentIndex(id >= 1 && id <= list->count() ? id - 1 : 0);
}

int ListID(const QComboBox* list)
{
    // No current entry (-1) counts as the first entry, so the ID is 1.
    return list->count() == 0 ? 0 : std::max(0, list->currentIndex()) + 1;
}

void SetDataID(QComboBox* list, int id)
{
    // Matches against the item data, not the position. An unknown ID falls back to the first
    // entry.
    const int i = list->findData(id);
    list->setCurrentIndex(i >= 0 ? i : 0);
}

int DataID(const QComboBox* list)
{
    // With no current entry, the first entry's data is returned.
    return list->count() == 0 ? 0 : list->itemData(std::max(0, list->currentIndex())).toInt();
}

void FillEventList(QComboBox* list, const TFormEvCmdBase& dialog,
                   std::initializer_list<std::pair<int, const char*>> specials)
{
    list->clear();
    // The special entries come first, each carrying its own ID as item data.
    for (const auto& [id, text] : specials)
        list->addItem(QString::fromUtf8(text), id);
    if (const TVudMap* map = dialog.Map) {
        std::vector<std::pair<int, QString>> events;
        for (int i = 0; i < map->Events.Count(); ++i) {
            const TVudEventItem* e = map->Events.At(i);
            // Events with IDs outside 1..kMaxMapEventID are left out.
            if (e->ID < 1 || e->ID > kMaxMapEventID)
                continue;
            // The event being edited shows the dialog's working copy name, which may differ from
            // the map's.
            const bool edited = dialog.Event && e->ID == dialog.EventID;
            events.emplace_back(e->ID, FromCp1252(edited ? dialog.Event->Name : e->Name));
        }
        // The list is in ID order whatever order the map stores its events in.
        std::sort(events.begin(), events.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [id, name] : events)
            list->addItem(QStringLiteral("%1:%2").arg(id, 4, 10, QLatin1Char('0')).arg(name), id);
    }
    list->setProperty(kNeedsEntry, true);
}

void FillTroopMembers(QComboBox* list, const TFormEvCmdBase& dialog, bool wholeTroop)
{
    list->clear();
    if (wholeTroop)
        list->addItem(QStringLiteral("Todo el Grupo"), -1);
    if (const TVudMonGroupItem* troop = dialog.MonGroup) {
        const TVudDataBase* db = dialog.DataBase();
        for (int i = 0; i < troop->Members.Count(); ++i) {
            // Each member's data is its zero-based position, while the text is 1-based. For
            // example, the third member shows "3:name" with data 2. With no database or an unknown
            // monster, the name is blank.
            const TCatalogItem* enemy =
                db ? db->Monsters().FindByID(troop->Members.At(i)->MonsterID) : nullptr;
            list->addItem(
                QStringLiteral("%1:%2").arg(i + 1).arg(enemy ? FromCp1252(enemy->Name) : QString()),
                i);
        }
    }
    list->setProperty(kNeedsEntry, true);
}

void UpdateOkButton(TFormEvCmdBase& dialog)
{
    if (!dialog.ButtonOk())
        return;
    bool ok = true;
    // Scans every combo box under the dialog. Any one that is marked, enabled and empty turns
    // Aceptar off.
    for (const QComboBox* list : dialog.findChildren<QComboBox*>())
        if (list->property(kNeedsEntry).toBool() && list->isEnabled() && list->count() == 0)
            ok = false;
    dialog.ButtonOk()->setEnabled(ok);
}

void TValueSet::Bind(std::string name, int start, std::function<int()> get,
                     std::function<void(int)> set)
{
    // Bindings are kept in call order, and Load sets them in that order, so a later control's
    // setter runs after an earlier one's.
    FValues.push_back({std::move(name), start, std::move(get), std::move(set)});
}

void TValueSet::Number(std::string name, int start, QSpinBox* box)
{
    Bind(
        std::move(name), start, [box] { return box->value(); }, [box](int v) { box->setValue(v); });
}

void TValueSet::Options(std::string name, int start, TOptionGroup* group)
{
    Bind(
        std::move(name), start, [group] { return group->Value(); },
        [group](int v) { group->SetValue(v); });
}

void TValueSet::Check(std::string name, int start, QAbstractButton* box)
{
    Bind(
        std::move(name), start, [box] { return box->isChecked() ? 1 : 0; },
        [box](int v) { box->setChecked(v != 0); });
}

void TValueSet::Index(std::string name, int start, QComboBox* list)
{
    Bind(
        std::move(name), start, [list] { return std::max(0, list->currentIndex()); },
        [list](int v) { list->setCurrentIndex(v >= 0 && v < list->count() ? v : 0); });
}

void TValueSet::Record(std::string name, int start, QComboBox* list)
{
    Bind(
        std::move(name), start, [list] { return ListID(list); },
        [list](int v) { SetListID(list, v); });
}

void TValueSet::Data(std::string name, int start, QComboBox* list)
{
    Bind(
        std::move(name), start, [list] { return DataID(list); },
        [list](int v) { SetDataID(list, v); });
}

void TValueSet::Box(std::string name, int start, TRecordBox* box)
{
    Bind(
        std::move(name), start, [box] { return box->ID(); }, [box](int v) { box->SetID(v); });
}

void TValueSet::Load() const
{
    for (const TValue& v : FValues)
        v.Set(Remembered().Int(FDialog.Code(), v.Name, v.Start));
}

void TValueSet::Store() const
{
    for (const TValue& v : FValues)
        Remembered().SetInt(FDialog.Code(), v.Name, v.Get());
}
