/*
 * Edits one common event record: its name, its trigger, its optional switch and its script. The
 * constructor builds the widgets and sends each change through Edit. Setup builds the chooser
 * source, the script editing over the working copy FScript, the command set and the breakpoints,
 * and it must run before a script can be shown. ShowMore copies the record's script into FScript
 * and refreshes the list, and every script edit returns through scriptEdited, which writes FScript
 * back into the record. UpdateControls enables the switch controls from the trigger and the switch
 * flag.
 */
#include "EDCommonEvent.h"

#include "ScriptBreakpoints.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ClickBox.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "EvCmdSource.h"
#include "RememberedValues.h"
#include "ScriptEditCommands.h"
#include "SelSwitch.h"

TFormEDCommonEvent::TFormEDCommonEvent(QWidget* owner)
    : TFormDataRecordPage(owner, "commonevent", CF_COMMONEVENTS)
{
    setObjectName(QStringLiteral("FormEDCommonEvent"));
    auto* layout = new QVBoxLayout(Fields());
    auto* top = new QHBoxLayout;
    auto* nameForm = new QFormLayout;
    FName = NewTextEdit(Fields(), 20, QStringLiteral("EditName"));
    nameForm->addRow(QStringLiteral("Nombre"), FName);
    top->addLayout(nameForm, 1);

    auto* triggerBox = new QGroupBox(QStringLiteral("Condiciones de activación"), Fields());
    auto* triggerLayout = new QVBoxLayout(triggerBox);
    FTriggers = new QListWidget(triggerBox);
    FTriggers->setObjectName(QStringLiteral("ListTrigger"));
    FTriggers->addItems({QStringLiteral("Sólo cuando se llame"),
                         QStringLiteral("Iniciarse automáticamente"),
                         QStringLiteral("Proceso paralelo periódico")});
    // Three rows plus a small margin, so all three triggers show without a scroll bar.
    FTriggers->setFixedHeight(FTriggers->sizeHintForRow(0) * 3 + 6);
    triggerLayout->addWidget(FTriggers);
    top->addWidget(triggerBox);

    FSwitchGroup = new QGroupBox(QStringLiteral("Interruptor de condición de aparición"), Fields());
    auto* switchLayout = new QHBoxLayout(FSwitchGroup);
    FUseSwitch = new QCheckBox(FSwitchGroup);
    FUseSwitch->setObjectName(QStringLiteral("CheckSwitch"));
    FUseSwitch->setAccessibleName(QStringLiteral("Interruptor de condición de aparición"));
    FSwitch = new TClickBox(FSwitchGroup);
    FSwitch->setObjectName(QStringLiteral("EditSwitch"));
    switchLayout->addWidget(FUseSwitch);
    switchLayout->addWidget(FSwitch, 1);
    top->addWidget(FSwitchGroup);
    layout->addLayout(top);

    auto* scriptBox = new QGroupBox(QStringLiteral("Contenido de ejecución del evento"), Fields());
    auto* scriptLayout = new QVBoxLayout(scriptBox);
    FList = new TScriptListBox(scriptBox);
    FList->setObjectName(QStringLiteral("ScriptList"));
    scriptLayout->addWidget(FList);
    layout->addWidget(scriptBox, 1);

    BindName(FName);
    connect(FTriggers, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows outside the three triggers, such as -1 when the list has no current row, leave the
        // record alone. Row 1 stores ctAutoStart through kTriggers.
        if (row < 0 || row > 2)
            return;
        Edit([row](TVudCommonEventItem& r) { r.Trigger = uint8_t(kTriggers[row]); });
    });
    // The check stores 1 or 0 rather than the bool, and UpdateControls reads it to enable the
    // switch box.
    connect(FUseSwitch, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](TVudCommonEventItem& r) { r.UseSwitch = on ? 1 : 0; }); });
    FSwitch->OnClick = [this] { SwitchBoxClick(); };
}

TFormEDCommonEvent::~TFormEDCommonEvent()
{
    // The commands watch the list: they go first.
    FCommands.reset();
}

void TFormEDCommonEvent::Setup()
{
    // The converter names the switches and other references in the script and in the switch box,
    // so it needs the current database, map tree and map.
    FNames.DataBase = DataBase;
    FNames.MapTree = MapTree;
    FNames.Map = CurrentMap;
    // Choosers open over the database window when there is one, otherwise over this page.
    QWidget* owner = DataBaseWindow ? DataBaseWindow : this;
    TEvCmdContext context;
    context.MapTree = MapTree;
    context.Map = CurrentMap;
    context.DataBase = DataBase;
    FSource =
        std::make_unique<TEvCmdChooserSource>(owner, TEvCmdChooserSource::TChooser::Map, context);
    FSource->SetChooserOffset(QPoint(288, 72));
    // The editing works on FScript, the working copy, together with the list's model. ShowMore
    // skips the script while FEditing is unset, so no script shows before this point.
    FEditing =
        std::make_unique<TScriptEditing>(FScript, FList->Model(), FNames, TPasteFilter::MapEvent);
    FCommands = std::make_unique<TScriptEditCommands>(FList, FEditing.get(), FSource.get(),
                                                      TScriptEditCommands::TWording::CommonEvent);
    // Qt calls slots in the order they were connected, and this one is connected before the
    // breakpoints' handler. On each edit the record therefore gets the new script first, and the
    // breakpoints adjust their lines afterwards.
    connect(FCommands.get(), &TScriptEditCommands::Edited, this, &TFormEDCommonEvent::scriptEdited);
    // The breakpoints ask for the place of the shown script each time they need it; with no record
    // there is no place.
    FBreakpoints = new TScriptBreakpoints(FList, [this]() -> std::optional<TScriptPlace> {
        const TVudCommonEventItem* r = Record();
        if (!r)
            return std::nullopt;
        TScriptPlace script;
        script.Kind = TScriptPlace::TKind::Common;
        script.CommonID = r->ID;
        return script;
    });
    connect(FCommands.get(), &TScriptEditCommands::Edited, FBreakpoints,
            &TScriptBreakpoints::LinesEdited);
    connect(FList, &TScriptListBox::MenuRequested, this, [this](const QPoint& at) {
        // The actions' enabled states are refreshed before the menu pops up, so they match the
        // current selection.
        FCommands->UpdateActions();
        FCommands->Menu()->popup(at);
    });
    // The base setup runs last, once every script object above exists.
    TFormDataRecordPage::Setup();
}

TCatalog& TFormEDCommonEvent::Catalog() const
{
    return DataBase->CommonEvents();
}

void TFormEDCommonEvent::ShowMore(TVudCommonEventItem& r)
{
    // Any trigger other than auto start and parallel, unknown values included, shows as row 0, the
    // call-only row.
    const int row = r.Trigger == TVudCommonEventItem::ctAutoStart  ? 1
                    : r.Trigger == TVudCommonEventItem::ctParallel ? 2
                                                                   : 0;
    FTriggers->setCurrentRow(row);
    FUseSwitch->setChecked(r.UseSwitch != 0);
    if (!FEditing)
        return;
    // FScript must hold the record's script before Refill, because the editing reads the working
    // copy.
    FScript = r.Script;
    FEditing->Refill();
    FList->RowsChanged();
    FCommands->PageShown();
    FBreakpoints->ScriptShown();
}

void TFormEDCommonEvent::UpdateControls()
{
    const TVudCommonEventItem* r = Record();
    if (!r)
        return;
    // Call-only events have no appearance switch, so the whole group is disabled. The box itself
    // also needs UseSwitch to be set.
    const bool called = r->Trigger == TVudCommonEventItem::ctCall;
    FSwitchGroup->setEnabled(!called);
    FUseSwitch->setEnabled(!called);
    FSwitch->setEnabled(!called && r->UseSwitch);
    // A switch that no longer exists shows nothing and stays stored.
    if (FSwitch->isEnabled() && DataBase->Switches().FindByID(r->SwitchID))
        FSwitch->setText(QString::fromStdString(Cp1252ToUtf8(FNames.SwitchName(r->SwitchID))));
    else
        FSwitch->clear();
}

void TFormEDCommonEvent::SwitchBoxClick()
{
    TVudCommonEventItem* r = Record();
    // A disabled box, from a call-only trigger or an unused switch, opens nothing.
    if (!r || !FSwitch->isEnabled())
        return;
    QWidget* owner = DataBaseWindow ? DataBaseWindow : this;
    TFormSelSwitch chooser(owner, DataBase);
    chooser.MapTree = MapTree;
    chooser.Map = CurrentMap;
    // The current switch is stored as the chooser's remembered value before the dialog runs.
    Remembered().SetInt(TRememberedValues::kChoosers, "switch", r->SwitchID);
    // An accepted dialog whose ID is 0 or less counts as not chosen.
    const bool chosen = chooser.exec() == QDialog::Accepted && chooser.ChosenID() > 0;
    if (chosen || chooser.NamesChanged) {
        // When only names changed, the old ID is written again, so the change still goes through
        // Edit and the commands refresh their names. For example, cancelling after renaming switch
        // 5 keeps 5.
        const int id = chosen ? chooser.ChosenID() : r->SwitchID;
        Edit([id](TVudCommonEventItem& c) { c.SwitchID = id; });
        if (chooser.NamesChanged)
            FCommands->NamesChanged();
    }
}

void TFormEDCommonEvent::scriptEdited()
{
    // A name change made from a command's chooser is cleared here and passed on to the commands
    // once, before the script is stored.
    if (FSource && FSource->NamesChanged()) {
        FSource->ClearNamesChanged();
        FCommands->NamesChanged();
    }
    // The whole working script is copied into the record on every edit.
    Edit([this](TVudCommonEventItem& r) { r.Script = FScript; });
}

void TFormEDCommonEvent::wheelEvent(QWheelEvent* event)
{
    // One row per step while the script list has the focus.
    if (FList->hasFocus()) {
        // One wheel notch is 120. A notch upwards (+120) lowers the scroll value by 1, while a
        // smaller delta truncates to 0 steps and does not move the list.
        const int steps = event->angleDelta().y() / 120;
        FList->verticalScrollBar()->setValue(FList->verticalScrollBar()->value() - steps);
        // Accepted and not passed to the base, so the page itself does not scroll as well.
        event->accept();
        return;
    }
    TFormDataRecordPage::wheelEvent(event);
}
