/*
 * Runs the modal editor for one map event: its name, its pages as numbered tabs, and, for the page
 * of the current tab, its start conditions, its graphic with an animated preview, its movement
 * settings and its command script. The caller sets Event, Map, MapTree and the data base before
 * the first show, and that show calls ShowEvent to fill the widgets from Event. While FFilling is
 * set, widget signals are ignored. Otherwise each handler writes straight into Page(), the page of
 * the current tab, and calls modified() to enable Apply. Apply hands Event to OnApply and saves
 * renamed switches or variables, while done() drops unapplied script edits and reloads a data base
 * whose names were changed but not saved.
 */
#include "ED_Event.h"

#include "ScriptBreakpoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "DataBase.h"
#include "ED_MoveRoute.h"
#include "GR_CharSet.h"
#include "GR_ChipSet.h"
#include "HelpService.h"
#include "Hourglass.h"
#include "LD_Map.h"
#include "Materials.h"
#include "MessageService.h"
#include "PrivateClipboard.h"
#include "ScriptListBox.h"
#include "SelEvChar.h"
#include "SelMaterial.h"
#include "SelMusic.h"
#include "SelSwitch.h"
#include "TextCodec.h"

namespace {

constexpr int kHelpContext = 201;
// The preview board: a 32-pixel tile drawn at (12,16) and a 24x32 frame stretched to 48x64 at x=4
// both sit centred in 56x64.
constexpr int kPreviewWidth = 56, kPreviewHeight = 64;
const QString kDiscard = QStringLiteral("¿Descartar los cambios del evento?");

// Indexes match the page's MoveType: 0 greys out the frequency, and only 6 enables the route
// button.
const char* const kMoveTypes[] = {
    "Quieto",          "Al Azar",           "Alterna Arriba-Abajo", "Alterna Izq.- Der.",
    "Seguir al Héroe", "Escapar del Héroe", "Seguir Ruta"};
// Indexes match Trigger, which the refresh clamps to 0..4.
const char* const kTriggers[] = {"Presionar Tecla de Decisión", "Al toparse con Héroe",
                                 "Al toparse con Evento", "Inicio Autmático", "Proceso Paralelo"};
// Indexes match Priority; SetGraphic switches between 0 and 1 when a page changes between tile and
// character.
const char* const kPriorities[] = {"Bajo el Héroe", "Como el Héroe", "Sobre el Héroe"};
// Indexes match AnimationType: 1 and 3 step through frame columns in the preview, and 5 turns
// through the direction rows.
const char* const kAnimations[] = {"Común/Sin Movimiento ", "Común /Con Movimiento",
                                   "Sin Movimiento",        "Dirección Fija",
                                   "Gráfico Fijo",          "Dar Vueltas"};
// The index is MoveSpeed minus one.
const char* const kSpeeds[] = {"1: Lento x8", "2: Lento x4", "3: Lento x2",
                               "4: Normal",   "5: Veloz x2", "6: Veloz x4"};
// The preview's timer by speed 1..6, and with the spinning animation.
const int kIntervals[] = {266, 200, 166, 133, 116, 100};
// Example: speed 1 turns every 400 ms when spinning and steps every 266 ms otherwise; at speed 4
// both use 133 ms.
const int kSpinIntervals[] = {400, 266, 200, 133, 100, 66};
// Frame columns of the stepping animation by counter mod 4.
const int kStepColumns[] = {1, 0, 1, 2};
constexpr int kSpinAnimation = 5;

// Makes a combo owned by the parent and named for lookup, with its texts read as UTF-8; the array
// overload below lets the tables above be passed with their size deduced.
QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> texts)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const char* t : texts)
        c->addItem(QString::fromUtf8(t));
    return c;
}

template <std::size_t N>
QComboBox* combo(QWidget* parent, const char* name, const char* const (&texts)[N])
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const char* t : texts)
        c->addItem(QString::fromUtf8(t));
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not become the dialog's default, so Return is
    // not taken by whichever button has the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormEDEvent::TFormEDEvent(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDEvent"));
    setWindowTitle(QStringLiteral("Editor de Eventos"));
    FPreview.SetSize(kPreviewWidth, kPreviewHeight);
    // The timer is parented to the form and only starts from restartTimer, once a page is shown.
    FTimer = new QTimer(this);
    connect(FTimer, &QTimer::timeout, this, &TFormEDEvent::Tick);
    buildForm();
}

TFormEDEvent::~TFormEDEvent()
{
    // A form destroyed while shown loses the focus and its children go: none of their signals
    // may reach this half-destroyed form.
    FTimer->stop();
    // Each child drops every connection whose receiver or context is this form, lambdas included.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

TVudDataBase* TFormEDEvent::dataBase() const
{
    return DataBase;
}

// --- Building -------------------------------------------------------------------------------

void TFormEDEvent::buildForm()
{
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Nombre "), this));
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("EditName"));
    FName->setMaxLength(20);
    // The filter here and on the script list turns Ctrl+Tab into page turning; see eventFilter.
    FName->installEventFilter(this);
    top->addWidget(FName);
    FNewPage = button(this, "ButtonNewPage", "Nueva Página");
    FCopyPage = button(this, "ButtonCopyPage", "Copiar Página");
    FPastePage = button(this, "ButtonPastePage", "Pegar Página");
    FDeletePage = button(this, "ButtonDeletePage", "Eliminar Página");
    for (QPushButton* b : {FNewPage, FCopyPage, FPastePage, FDeletePage})
        top->addWidget(b);
    main->addLayout(top);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("TabPages"));
    FTabs->setExpanding(false);
    FTabs->setUsesScrollButtons(true);
    main->addWidget(FTabs);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildConditions());
    left->addWidget(buildGraphic());
    left->addWidget(buildSettings());
    left->addStretch(1);
    body->addLayout(left);
    auto* scriptBox = new QGroupBox(QStringLiteral("Comandos del Evento "), this);
    auto* scriptLayout = new QVBoxLayout(scriptBox);
    FList = new TScriptListBox(scriptBox);
    FList->setObjectName(QStringLiteral("ScriptList"));
    FList->setMinimumSize(380, 380);
    scriptLayout->addWidget(FList);
    body->addWidget(scriptBox, 1);
    main->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    auto* music = button(this, "ButtonMusic", "♪");
    music->setToolTip(QStringLiteral("Reproducir música"));
    music->setAccessibleName(QStringLiteral("Reproducir música"));
    bottom->addWidget(music);
    bottom->addStretch(1);
    FOk = button(this, "ButtonOk", "&Aceptar");
    FCancel = button(this, "ButtonCancel", "&Cancelar");
    FApply = button(this, "ButtonApply", "&Aplicar");
    FHelp = button(this, "ButtonHelp", "Ayuda");
    for (QPushButton* b : {FOk, FCancel, FApply, FHelp})
        bottom->addWidget(b);
    main->addLayout(bottom);
    // Apply stays off until modified() sees a change made by the user.
    FApply->setEnabled(false);

    FConverter.DataBase = nullptr;
    // Until a page is shown, the script editor works on FNoScript and the converter has no data
    // base; refreshScript binds it to the real page.
    FEditing = std::make_unique<TScriptEditing>(FNoScript, FList->Model(), FConverter,
                                                TPasteFilter::MapEvent);
    FSource = std::make_unique<TEvCmdChooserSource>(this, TEvCmdChooserSource::TChooser::Map);
    FSource->SetChooserOffset(QPoint(352, 72));
    FCommands = std::make_unique<TScriptEditCommands>(FList, FEditing.get(), FSource.get());
    // A command dialog can rename switches or variables; the rename is taken up at once, so the
    // condition buttons show the new names.
    connect(FCommands.get(), &TScriptEditCommands::Edited, this, [this] {
        modified();
        if (FSource->NamesChanged()) {
            FSource->ClearNamesChanged();
            namesWereChanged();
        }
    });
    FList->installEventFilter(this);
    FBreakpoints = new TScriptBreakpoints(FList, [this]() -> std::optional<TScriptPlace> {
        // Gives no place for breakpoints while the event has no positive map or event ID, or has
        // no page; a page is named by its ID, not by its tab index.
        if (!Map || Map->ID <= 0 || EventID <= 0 || Event.Pages.Count() == 0)
            return std::nullopt;
        TScriptPlace script;
        script.MapID = Map->ID;
        script.EventID = EventID;
        script.PageID = Page().ID;
        return script;
    });
    // This is connected after the modified() handler, so for one edit Apply is enabled before the
    // breakpoints follow the lines.
    connect(FCommands.get(), &TScriptEditCommands::Edited, FBreakpoints,
            &TScriptBreakpoints::LinesEdited);

    // textEdited fires only when the user types, so setText in ShowEvent does not mark the event
    // changed; the script list is refilled later, in nameLeft.
    connect(FName, &QLineEdit::textEdited, this, [this](const QString& text) {
        Event.Name = ToCp1252(text);
        FNameEdited = true;
        modified();
    });
    connect(FName, &QLineEdit::editingFinished, this, &TFormEDEvent::nameLeft);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tab changes made by code under FFilling refresh the form themselves and are not handled
        // here.
        if (FFilling)
            return;
        FTabs->setFocus();
        selectPage(index);
    });
    connect(FNewPage, &QPushButton::clicked, this, &TFormEDEvent::NewPage);
    connect(FCopyPage, &QPushButton::clicked, this, &TFormEDEvent::CopyPage);
    connect(FPastePage, &QPushButton::clicked, this, &TFormEDEvent::PastePage);
    connect(FDeletePage, &QPushButton::clicked, this, &TFormEDEvent::DeletePage);
    connect(FOk, &QPushButton::clicked, this, &TFormEDEvent::ButtonOkClick);
    // Cancel goes through reject, which asks before it discards changes.
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
    connect(FHelp, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(music, &QPushButton::clicked, this, [this] {
        // A listen-only picker: nothing in the event changes.
        TFormSelMusic picker(this);
        picker.ExecuteListenOnly();
    });
}

QWidget* TFormEDEvent::buildConditions()
{
    auto* box = new QGroupBox(QStringLiteral("Condiciones de Inicio "), this);
    auto* grid = new QGridLayout(box);
    const char* checks[] = {"Interruptor", "Interruptor", "Variable", "Objeto", "Héroe", "Tempor."};
    const char* names[] = {"CheckSwitchA", "CheckSwitchB", "CheckVariable",
                           "CheckItem",    "CheckHero",    "CheckTimer"};
    // Bit i of Condition.Flags belongs to check i, and FConditionParts[i] holds the widgets that
    // this check enables.
    for (int bit = 0; bit < 6; ++bit) {
        FCheck[bit] = new QCheckBox(QString::fromUtf8(checks[bit]), box);
        FCheck[bit]->setObjectName(QString::fromLatin1(names[bit]));
        grid->addWidget(FCheck[bit], bit, 0);
        connect(FCheck[bit], &QCheckBox::toggled, this,
                [this, bit](bool on) { conditionToggled(bit, on); });
    }
    FSwitchA = button(box, "ButtonSwitchA", "");
    FSwitchB = button(box, "ButtonSwitchB", "");
    FVariable = button(box, "ButtonVariable", "");
    auto label = [box](const char* text) { return new QLabel(QString::fromUtf8(text), box); };
    QLabel* onA = label("Activado");
    QLabel* onB = label("Activado");
    QLabel* over = label("sobre");
    QLabel* held = label("Poseido");
    QLabel* inParty = label("En Grupo");
    QLabel* left = label("Faltan");
    FVarValue = new QSpinBox(box);
    FVarValue->setObjectName(QStringLiteral("EditVariableValue"));
    FVarValue->setRange(-999999, 999999);
    FItem = new QComboBox(box);
    FItem->setObjectName(QStringLiteral("ComboItem"));
    FHero = new QComboBox(box);
    FHero->setObjectName(QStringLiteral("ComboHero"));
    FTimerMin = new QSpinBox(box);
    FTimerMin->setObjectName(QStringLiteral("EditTimerMinutes"));
    FTimerMin->setRange(0, 99);
    FTimerSec = new QSpinBox(box);
    FTimerSec->setObjectName(QStringLiteral("EditTimerSeconds"));
    FTimerSec->setRange(0, 59);
    grid->addWidget(FSwitchA, 0, 1);
    grid->addWidget(onA, 0, 2);
    grid->addWidget(FSwitchB, 1, 1);
    grid->addWidget(onB, 1, 2);
    grid->addWidget(FVariable, 2, 1);
    auto* varRow = new QHBoxLayout;
    varRow->addWidget(FVarValue);
    varRow->addWidget(over);
    grid->addLayout(varRow, 2, 2);
    grid->addWidget(FItem, 3, 1);
    grid->addWidget(held, 3, 2);
    grid->addWidget(FHero, 4, 1);
    grid->addWidget(inParty, 4, 2);
    auto* timerRow = new QHBoxLayout;
    timerRow->addWidget(FTimerMin);
    timerRow->addWidget(FTimerSec);
    grid->addLayout(timerRow, 5, 1);
    grid->addWidget(left, 5, 2);
    FConditionParts[0] = {FSwitchA, onA};
    FConditionParts[1] = {FSwitchB, onB};
    FConditionParts[2] = {FVariable, FVarValue, over};
    FConditionParts[3] = {FItem, held};
    FConditionParts[4] = {FHero, inParty};
    FConditionParts[5] = {FTimerMin, FTimerSec, left};

    connect(FSwitchA, &QPushButton::clicked, this, [this] { ChooseSwitch(0); });
    connect(FSwitchB, &QPushButton::clicked, this, [this] { ChooseSwitch(1); });
    connect(FVariable, &QPushButton::clicked, this, &TFormEDEvent::ChooseVariable);
    // Each field handler writes even while its check is off, so a value survives when the
    // condition is toggled off and on.
    connect(FVarValue, &QSpinBox::valueChanged, this, [this](int v) {
        if (FFilling)
            return;
        Page().Condition.VariableValue = v;
        modified();
    });
    connect(FItem, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Combo row i stands for ID i+1; i is -1 while the combo is cleared.
        if (FFilling || i < 0)
            return;
        Page().Condition.ItemID = i + 1;
        modified();
    });
    connect(FHero, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (FFilling || i < 0)
            return;
        Page().Condition.HeroID = i + 1;
        modified();
    });
    for (QSpinBox* s : {FTimerMin, FTimerSec})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (FFilling)
                return;
            // Stored in seconds: 2 minutes and 30 seconds give 150.
            Page().Condition.TimerSeconds = FTimerMin->value() * 60 + FTimerSec->value();
            modified();
        });
    return box;
}

QWidget* TFormEDEvent::buildGraphic()
{
    auto* box = new QGroupBox(QStringLiteral("Gráfico Seleccionado "), this);
    auto* row = new QHBoxLayout(box);
    FPreviewBox = new TPickerPaintBox(FPreview, box);
    FPreviewBox->setObjectName(QStringLiteral("Preview"));
    FPreviewBox->setFixedSize(kPreviewWidth, kPreviewHeight);
    FPreviewBox->setAccessibleName(QStringLiteral("Gráfico Seleccionado"));
    row->addWidget(FPreviewBox);
    auto* buttons = new QVBoxLayout;
    auto* choose = button(box, "ButtonChooseGraphic", "Elegir...");
    FTransparent = new QCheckBox(QStringLiteral("Trasp."), box);
    FTransparent->setObjectName(QStringLiteral("CheckTransparent"));
    buttons->addWidget(choose);
    buttons->addWidget(FTransparent);
    row->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &TFormEDEvent::ChooseGraphic);
    // Double-clicking the preview opens the same chooser as the button.
    connect(FPreviewBox, &TPickerPaintBox::DoubleClicked, this, &TFormEDEvent::ChooseGraphic);
    connect(FTransparent, &QCheckBox::toggled, this, [this](bool on) {
        if (FFilling)
            return;
        Page().Transparent = on;
        modified();
        // Redrawn at once, because transparency changes the preview's opacity.
        drawPreview();
    });
    return box;
}

QWidget* TFormEDEvent::buildSettings()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* moveBox = new QGroupBox(QStringLiteral("Tipo de Movimento "), panel);
    auto* move = new QGridLayout(moveBox);
    FMoveType = combo(moveBox, "ComboMoveType", kMoveTypes);
    FFrequencyLabel = new QLabel(QStringLiteral("Frecuencia:"), moveBox);
    FFrequency = combo(moveBox, "ComboFrequency", {"1", "2", "3", "4", "5", "6", "7", "8"});
    FRoute = button(moveBox, "ButtonRoute", "Crear Ruta");
    move->addWidget(FMoveType, 0, 0, 1, 2);
    move->addWidget(FFrequencyLabel, 1, 0);
    move->addWidget(FFrequency, 1, 1);
    move->addWidget(FRoute, 2, 0, 1, 2);
    grid->addWidget(moveBox, 0, 0, 2, 1);

    auto* triggerBox = new QGroupBox(QStringLiteral("Iniciar  "), panel);
    FTrigger = combo(triggerBox, "ComboTrigger", kTriggers);
    (new QVBoxLayout(triggerBox))->addWidget(FTrigger);
    grid->addWidget(triggerBox, 0, 1);
    auto* priorityBox = new QGroupBox(QStringLiteral("Prioridad "), panel);
    auto* priority = new QVBoxLayout(priorityBox);
    FPriority = combo(priorityBox, "ComboPriority", kPriorities);
    FNoOverlap = new QCheckBox(QStringLiteral("Sobrepasar Otro evento"), priorityBox);
    FNoOverlap->setObjectName(QStringLiteral("CheckNoOverlap"));
    priority->addWidget(FPriority);
    priority->addWidget(FNoOverlap);
    grid->addWidget(priorityBox, 1, 1);
    auto* animBox = new QGroupBox(QStringLiteral("Tipo de Animación "), panel);
    FAnimation = combo(animBox, "ComboAnimation", kAnimations);
    (new QVBoxLayout(animBox))->addWidget(FAnimation);
    grid->addWidget(animBox, 2, 0);
    auto* speedBox = new QGroupBox(QStringLiteral("Velocidad de Movimento "), panel);
    FSpeed = combo(speedBox, "ComboSpeed", kSpeeds);
    (new QVBoxLayout(speedBox))->addWidget(FSpeed);
    grid->addWidget(speedBox, 2, 1);

    // All six combos and the check share settingChanged, which reads every one of them back into
    // the page.
    for (QComboBox* c : {FMoveType, FFrequency, FTrigger, FPriority, FAnimation, FSpeed})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEDEvent::settingChanged);
    connect(FNoOverlap, &QCheckBox::toggled, this, &TFormEDEvent::settingChanged);
    connect(FRoute, &QPushButton::clicked, this, &TFormEDEvent::CreateRoute);
    return panel;
}

// --- Showing --------------------------------------------------------------------------------

void TFormEDEvent::ShowEvent()
{
    // The converter and the command source are pointed at this event on each call, so they follow
    // whatever event, map and data base the fields hold now.
    FConverter.DataBase = dataBase();
    FConverter.EventID = EventID;
    FConverter.Event = &Event;
    FConverter.MapTree = MapTree;
    FConverter.Map = Map;
    FSource->SetContext({EventID, &Event, MapTree, Map, nullptr, DataBase});
    // An event without pages gets one, so Page() has a page to return.
    if (Event.Pages.Count() == 0)
        Event.Pages.Obtain(1);
    FFilling = true;
    FName->setText(FromCp1252(Event.Name));
    // Example: EventID 7 gives a title ending in ID:0007.
    setWindowTitle(
        QStringLiteral("Editor de Eventos - ID:%1").arg(EventID, 4, 10, QLatin1Char('0')));
    while (FTabs->count())
        FTabs->removeTab(0);
    for (int i = 0; i < Event.Pages.Count() && i < kMaxEventPages; ++i)
        FTabs->addTab(QString::number(i + 1));
    FTabs->setCurrentIndex(0);
    FItem->clear();
    FHero->clear();
    // Row i of each list is the item or hero with ID i+1, matching the handlers above.
    if (TVudDataBase* db = dataBase()) {
        for (int i = 0; i < db->Items().Count(); ++i)
            FItem->addItem(FromCp1252(db->Items().At(i)->Name));
        for (int i = 0; i < db->Players().Count(); ++i)
            FHero->addItem(FromCp1252(db->Players().At(i)->Name));
    }
    FFilling = false;
    // -1 makes refreshScript treat the first page as newly shown.
    FShownPage = -1;
    refreshAll();
}

void TFormEDEvent::SetApplyEnabled(bool on)
{
    FApply->setEnabled(on);
}

void TFormEDEvent::showEvent(QShowEvent* event)
{
    // The form is filled only on the first show; a later show keeps the widgets as they were.
    if (!FShown) {
        FShown = true;
        HourglassGuard busy;
        ShowEvent();
        FName->setFocus();
    }
    TFormVudBase::showEvent(event);
}

int TFormEDEvent::CurrentPage() const
{
    // Clamped so that Page() gets a valid index; with no tabs, the index -1 becomes 0.
    return std::clamp(FTabs->currentIndex(), 0, std::max(0, Event.Pages.Count() - 1));
}

TVudEventPageItem& TFormEDEvent::Page() const
{
    return *Event.Pages.At(CurrentPage());
}

void TFormEDEvent::selectPage(int index)
{
    if (index < 0 || index >= Event.Pages.Count())
        return;
    if (FTabs->currentIndex() != index) {
        // Guarded so that the tab's currentChanged handler does not call selectPage again.
        FFilling = true;
        FTabs->setCurrentIndex(index);
        FFilling = false;
    }
    refreshAll();
}

void TFormEDEvent::refreshAll()
{
    refreshPageButtons();
    refreshConditions();
    refreshSettings();
    refreshScript();
    // The sheet is loaded before drawing, and the counter restarts at the page's direction, so a
    // spinning preview begins facing that way.
    loadCharSheet();
    FCounter = Page().Direction;
    drawPreview();
    restartTimer();
}

void TFormEDEvent::refreshPageButtons()
{
    const int pages = Event.Pages.Count();
    // New and Paste need room below kMaxEventPages, Paste also needs a page block on the
    // clipboard, and Delete needs at least two pages.
    FNewPage->setEnabled(pages < kMaxEventPages);
    FPastePage->setEnabled(pages < kMaxEventPages && ClipboardHasFormat(CF_EVENTPAGE));
    FDeletePage->setEnabled(pages >= 2);
}

void TFormEDEvent::refreshConditions()
{
    // FFilling keeps the widgets' handlers from writing back the values set here.
    FFilling = true;
    const TVudEventCondition& c = Page().Condition;
    TVudDataBase* db = dataBase();
    for (int bit = 0; bit < 6; ++bit) {
        const bool on = c.Flags & (1 << bit);
        FCheck[bit]->setChecked(on);
        for (QWidget* w : FConditionParts[bit])
            w->setEnabled(on);
    }
    // Example: switch 12 named Puerta shows 0012:Puerta; an ID not found in the list, or a missing
    // data base, shows just 0012.
    auto named = [](const TCatalog* list, int id) {
        const TCatalogItem* item = list ? list->FindByID(id) : nullptr;
        const QString number = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
        return item ? number + QLatin1Char(':') + FromCp1252(item->Name) : number;
    };
    FSwitchA->setText(named(db ? &db->Switches() : nullptr, c.SwitchAID));
    FSwitchB->setText(named(db ? &db->Switches() : nullptr, c.SwitchBID));
    FVariable->setText(named(db ? &db->Variables() : nullptr, c.VariableID));
    FVarValue->setValue(c.VariableValue);
    // An ID of 0 shows the first entry.
    FItem->setCurrentIndex(FItem->count() ? std::clamp(c.ItemID - 1, 0, FItem->count() - 1) : -1);
    FHero->setCurrentIndex(FHero->count() ? std::clamp(c.HeroID - 1, 0, FHero->count() - 1) : -1);
    // Example: 150 seconds show as 2 and 30; 6000 seconds would be 100 minutes and show as 99 and
    // 0.
    FTimerMin->setValue(std::clamp(c.TimerSeconds / 60, 0, 99));
    FTimerSec->setValue(std::clamp(c.TimerSeconds % 60, 0, 59));
    FFilling = false;
}

void TFormEDEvent::refreshSettings()
{
    FFilling = true;
    const TVudEventPageItem& p = Page();
    FTransparent->setChecked(p.Transparent);
    // Stored values outside the lists are clamped, so every combo shows an entry.
    FMoveType->setCurrentIndex(std::clamp(int(p.MoveType), 0, 6));
    FFrequency->setCurrentIndex(std::clamp(p.MoveFrequency - 1, 0, 7));
    FTrigger->setCurrentIndex(std::clamp(int(p.Trigger), 0, 4));
    FPriority->setCurrentIndex(std::clamp(int(p.Priority), 0, 2));
    FNoOverlap->setChecked(p.NoOverlap);
    FAnimation->setCurrentIndex(std::clamp(int(p.AnimationType), 0, 5));
    FSpeed->setCurrentIndex(std::clamp(p.MoveSpeed - 1, 0, 5));
    FFrequency->setEnabled(p.MoveType != 0);
    FFrequencyLabel->setEnabled(p.MoveType != 0);
    FRoute->setEnabled(p.MoveType == 6);
    // Tile pages have no animation to choose.
    FAnimation->setEnabled(!p.CharSetName.empty());
    FFilling = false;
}

void TFormEDEvent::refreshScript()
{
    // The script list edits the shown page's script in place; another page starts its history over.
    FEditing = std::make_unique<TScriptEditing>(Page().Script, FList->Model(), FConverter,
                                                TPasteFilter::MapEvent);
    // The command handler moves to the new editing object, so its actions work on this page's
    // script.
    FCommands->SetEditing(FEditing.get());
    FEditing->Refill();
    FList->RowsChanged();
    // Commands and breakpoints are told only when the page differs from the last one shown, not on
    // every refill.
    if (FShownPage != CurrentPage()) {
        FCommands->PageShown();
        FBreakpoints->ScriptShown();
    }
    FShownPage = CurrentPage();
}

// --- Changes --------------------------------------------------------------------------------

void TFormEDEvent::modified()
{
    if (FFilling)
        return;
    FChanged = true;
    FApply->setEnabled(true);
}

// Does nothing unless the name was typed since the last call, so the list is refilled once per
// edit, when the focus leaves or on apply.
void TFormEDEvent::nameLeft()
{
    if (!FNameEdited)
        return;
    FNameEdited = false;
    // Lines naming this event show its new name.
    FEditing->Refill();
    FList->RowsChanged();
}

void TFormEDEvent::conditionToggled(int bit, bool on)
{
    if (FFilling)
        return;
    TVudEventCondition& c = Page().Condition;
    // Example: flags 000101 with bit 1 turned on become 000111; turning it off gives 000101 again.
    c.Flags = on ? uint8_t(c.Flags | (1 << bit)) : uint8_t(c.Flags & ~(1 << bit));
    for (QWidget* w : FConditionParts[bit])
        w->setEnabled(on);
    modified();
}

void TFormEDEvent::settingChanged()
{
    if (FFilling)
        return;
    TVudEventPageItem& p = Page();
    // The old animation is kept to catch a change into spinning, where the counter restarts at the
    // page's direction.
    const int oldAnimation = p.AnimationType;
    p.MoveType = uint8_t(FMoveType->currentIndex());
    p.MoveFrequency = FFrequency->currentIndex() + 1;
    p.Trigger = uint8_t(FTrigger->currentIndex());
    p.Priority = uint8_t(FPriority->currentIndex());
    p.NoOverlap = FNoOverlap->isChecked();
    p.AnimationType = uint8_t(FAnimation->currentIndex());
    p.MoveSpeed = FSpeed->currentIndex() + 1;
    if (p.AnimationType == kSpinAnimation && oldAnimation != kSpinAnimation)
        FCounter = p.Direction;
    FFrequency->setEnabled(p.MoveType != 0);
    FFrequencyLabel->setEnabled(p.MoveType != 0);
    FRoute->setEnabled(p.MoveType == 6);
    modified();
    // The timer restarts because its interval depends on speed and animation.
    restartTimer();
    drawPreview();
}

void TFormEDEvent::namesWereChanged()
{
    // The flag makes apply save the data base, or makes closing reload it; the condition buttons
    // are relabelled now.
    NamesChanged = true;
    refreshConditions();
    FCommands->NamesChanged();
}

// --- Pages ----------------------------------------------------------------------------------

void TFormEDEvent::pageMoved(int pageID, bool inserted)
{
    // Breakpoints are kept by page ID; they are moved only for an event with a positive event ID
    // on a map with a positive ID.
    if (!Map || Map->ID <= 0 || EventID <= 0)
        return;
    TScriptPlace owner;
    owner.MapID = Map->ID;
    owner.EventID = EventID;
    if (inserted)
        ScriptPageInserted(owner, pageID);
    else
        ScriptPageRemoved(owner, pageID);
}

void TFormEDEvent::NewPage()
{
    if (Event.Pages.Count() >= kMaxEventPages)
        return;
    const TVudEventPageItem& from = Page();
    // Example: with pages 1, 2 and 3 and page 2 shown, Insert(3) adds a page with ID 3, the old
    // third page becomes 4, and tab index 2 shows the new page.
    const int at = CurrentPage() + 1;
    // Insert(id) numbers the following pages one up.
    TVudEventPageItem* page = Event.Pages.Insert(Event.Pages.At(at - 1)->ID + 1);
    pageMoved(page->ID, true);
    // The graphic and movement settings are copied from the current page; conditions and script
    // are not copied.
    page->CharSetName = from.CharSetName;
    page->CharSetIndex = from.CharSetIndex;
    page->Direction = from.Direction;
    page->Pattern = from.Pattern;
    page->Transparent = from.Transparent;
    page->MoveType = from.MoveType;
    page->MoveFrequency = from.MoveFrequency;
    page->Trigger = from.Trigger;
    page->Priority = from.Priority;
    page->NoOverlap = from.NoOverlap;
    page->AnimationType = from.AnimationType;
    page->MoveSpeed = from.MoveSpeed;
    page->MoveRoute.Assign(from.MoveRoute);
    FFilling = true;
    // Tabs are labelled by position, so a new tab is always added at the end with the next number.
    FTabs->addTab(QString::number(FTabs->count() + 1));
    FFilling = false;
    modified();
    selectPage(at);
}

void TFormEDEvent::CopyPage()
{
    SetClipboardBlock(CF_EVENTPAGE, Page().CopyToClipboard());
    refreshPageButtons();
}

void TFormEDEvent::PastePage()
{
    if (Event.Pages.Count() >= kMaxEventPages || !ClipboardHasFormat(CF_EVENTPAGE))
        return;
    TVudEventPageItem pasted;
    // The clipboard block is parsed before anything is inserted, so a broken block adds no page.
    if (!pasted.PasteFromClipboard(ClipboardBlock(CF_EVENTPAGE)))
        return;
    const int at = CurrentPage() + 1;
    TVudEventPageItem* page = Event.Pages.Insert(Event.Pages.At(at - 1)->ID + 1);
    pageMoved(page->ID, true);
    // Assign copies the pasted page's ID too, so the new ID is saved before it and put back after.
    const int id = page->ID;
    page->Assign(pasted);
    page->ID = id;
    FFilling = true;
    FTabs->addTab(QString::number(FTabs->count() + 1));
    FFilling = false;
    modified();
    selectPage(at);
}

void TFormEDEvent::DeletePage()
{
    if (Event.Pages.Count() < 2)
        return;
    const int index = CurrentPage();
    // Remove(id) numbers the following pages one down.
    const int id = Event.Pages.At(index)->ID;
    Event.Pages.Remove(id);
    pageMoved(id, false);
    FShownPage = -1; // the list's history belonged to the page that went
    FFilling = true;
    // Removing the last tab keeps the positional labels right, and the selection stays at the same
    // index or moves to the new last one. Example: deleting the third of three pages shows the
    // second.
    FTabs->removeTab(FTabs->count() - 1);
    FTabs->setCurrentIndex(std::min(index, FTabs->count() - 1));
    FFilling = false;
    modified();
    selectPage(std::min(index, Event.Pages.Count() - 1));
}

void TFormEDEvent::CyclePage(bool forward)
{
    const int n = Event.Pages.Count();
    if (n < 2)
        return;
    FTabs->setFocus();
    // Going back adds n-1 instead of subtracting: from page 0 of 3, (0+2)%3 gives the last page.
    selectPage((CurrentPage() + (forward ? 1 : n - 1)) % n);
}

// --- Pickers --------------------------------------------------------------------------------

void TFormEDEvent::ChooseSwitch(int which)
{
    TVudEventCondition& c = Page().Condition;
    TFormSelSwitch chooser(this, DataBase);
    chooser.MapTree = MapTree;
    chooser.Map = Map;
    chooser.StartID = which == 0 ? c.SwitchAID : c.SwitchBID;
    // which 0 sets switch A and 1 sets switch B; a chosen ID of 0 or less changes nothing.
    const bool ok = chooser.exec() == QDialog::Accepted && chooser.ChosenID() > 0;
    if (ok) {
        (which == 0 ? c.SwitchAID : c.SwitchBID) = chooser.ChosenID();
        modified();
    }
    // Relabelled either way, so renames made inside the chooser show even when it was cancelled.
    if (chooser.NamesChanged)
        namesWereChanged();
    else
        refreshConditions();
}

void TFormEDEvent::ChooseVariable()
{
    TVudEventCondition& c = Page().Condition;
    TFormSelVariable chooser(this, DataBase);
    chooser.MapTree = MapTree;
    chooser.Map = Map;
    chooser.StartID = c.VariableID;
    if (chooser.exec() == QDialog::Accepted && chooser.ChosenID() > 0) {
        c.VariableID = chooser.ChosenID();
        modified();
    }
    if (chooser.NamesChanged)
        namesWereChanged();
    else
        refreshConditions();
}

void TFormEDEvent::ChooseGraphic()
{
    TVudEventPageItem& p = Page();
    TFormSelEvChar picker(this);
    picker.ChipSet = ChipSet;
    picker.FileName = FromCp1252(p.CharSetName);
    // CharSetIndex is a character number 0..7 when the page has a character file, and a tile
    // number when the name is empty.
    picker.CharIndex = p.CharSetName.empty() ? 0 : std::clamp(p.CharSetIndex, 0, 7);
    picker.TileIndex =
        p.CharSetName.empty() ? std::clamp(p.CharSetIndex, 0, kPlainTileCount - 1) : 0;
    picker.Direction = std::clamp(int(p.Direction), 0, 3);
    picker.Pattern = std::clamp(p.Pattern, 0, 2);
    picker.SetPlacementOffset(QPoint(24, 88));
    if (picker.exec() != QDialog::Accepted)
        return;
    SetGraphic(picker.FileName, picker.FileName.isEmpty() ? picker.TileIndex : picker.CharIndex,
               picker.Direction, picker.Pattern);
}

void TFormEDEvent::SetGraphic(const QString& file, int index, int direction, int pattern)
{
    TVudEventPageItem& p = Page();
    const bool wasTile = p.CharSetName.empty();
    const std::string name = ToCp1252(file);
    const bool isTile = name.empty();
    if (wasTile != isTile) {
        // Characters stand with the hero, tiles lie under it.
        if (wasTile && p.Priority == 0)
            p.Priority = 1;
        else if (isTile && p.Priority == 1)
            p.Priority = 0;
        // A change between tile and character resets the animation to 0. Example: a tile page with
        // priority 0 that gets a character moves to priority 1.
        p.AnimationType = 0;
    }
    p.CharSetName = name;
    p.CharSetIndex = index;
    p.Direction = uint8_t(std::clamp(direction, 0, 3));
    p.Pattern = std::clamp(pattern, 0, 2);
    modified();
    refreshSettings();
    loadCharSheet();
    FCounter = 0;
    drawPreview();
    restartTimer();
}

void TFormEDEvent::CreateRoute()
{
    TVudEventPageItem& p = Page();
    TFormEDMoveRoute editor(this);
    editor.PageMode = true;
    editor.GraphicFile = FromCp1252(p.CharSetName);
    editor.GraphicIndex = p.CharSetName.empty() ? 0 : p.CharSetIndex;
    editor.Frequency = p.MoveFrequency;
    editor.Route.Assign(p.MoveRoute);
    editor.Context = {EventID, &Event, MapTree, Map, nullptr, DataBase};
    editor.SetPlacementOffset(QPoint(24, 40));
    const bool ok = editor.Execute();
    // Renames made in the route editor are taken up even when it was cancelled.
    if (editor.NamesChanged)
        namesWereChanged();
    if (!ok)
        return;
    p.MoveFrequency = editor.Frequency;
    p.MoveRoute.Assign(editor.Route);
    modified();
    refreshSettings();
}

// --- Preview --------------------------------------------------------------------------------

void TFormEDEvent::loadCharSheet()
{
    FSheetLoaded = false;
    const TVudEventPageItem& p = Page();
    if (p.CharSetName.empty())
        return;
    const QString file = ResolveMaterialFile(FromCp1252(p.CharSetName), QStringLiteral("CharSet"),
                                             MaterialExtensions(QStringLiteral("CharSet")));
    // Only an absolute path to an existing file is loaded; otherwise FSheetLoaded stays false and
    // the preview shows only its background.
    if (!QFileInfo(file).isAbsolute() || !QFileInfo(file).isFile())
        return;
    try {
        // The file is read into a sheet of a character set's size (two rows of four characters).
        FSheet.SetSize(72 * 4, 128 * 2);
        FSheet.Clear();
        // Each character takes 72x128 pixels: three 24-pixel columns by four 32-pixel rows, which
        // drawPreview picks with FrameColumn and FrameRow.
        FSheet.LoadFromFile(QFile::encodeName(file).toStdString(), true);
        FSheetLoaded = true;
    } catch (const std::exception&) {
        FSheet.Clear(); // an unreadable file shows an empty preview
    }
}

int TFormEDEvent::FrameColumn() const
{
    const TVudEventPageItem& p = Page();
    // Stepping animations cycle the column with the counter, so 0, 1, 2, 3 give columns 1, 0, 1,
    // 2; other types show the page's pattern.
    if (p.AnimationType == 1 || p.AnimationType == 3)
        return kStepColumns[FCounter % 4];
    return std::clamp(p.Pattern, 0, 2);
}

int TFormEDEvent::FrameRow() const
{
    const TVudEventPageItem& p = Page();
    // Spinning turns through the four direction rows with the counter; otherwise the page's
    // direction row is used.
    if (p.AnimationType == kSpinAnimation)
        return FCounter % 4;
    return std::clamp(int(p.Direction), 0, 3);
}

int TFormEDEvent::TimerInterval() const
{
    // Example: MoveSpeed 2 picks index 1, which is 200 ms, or 266 ms when spinning; out-of-range
    // speeds are clamped to 1..6.
    const int speed = std::clamp(Page().MoveSpeed, 1, 6) - 1;
    return Page().AnimationType == kSpinAnimation ? kSpinIntervals[speed] : kIntervals[speed];
}

void TFormEDEvent::restartTimer()
{
    FTimer->start(TimerInterval());
}

void TFormEDEvent::Tick()
{
    // The counter cycles through 0..3 and feeds FrameColumn and FrameRow.
    FCounter = (FCounter + 1) % 4;
    drawPreview();
}

void TFormEDEvent::drawPreview()
{
    const TVudEventPageItem& p = Page();
    // The graphic's own background colour behind it, as the graphic chooser shows it.
    std::uint16_t back = 0;
    // Colour 0 of the tile set or of the loaded sheet fills the board; when neither is there, 0 is
    // used.
    if (p.CharSetName.empty() && ChipSet)
        back = ChipSet->Sheet().ColorTable[0];
    else if (!p.CharSetName.empty() && FSheetLoaded)
        back = FSheet.ColorTable[0];
    PickerDraw::FillBoard(FPreview, back);
    if (p.CharSetName.empty()) {
        if (ChipSet) {
            // The map view shares the tile set graphic: its drawing state is put back after.
            const bool oldMode = ChipSet->TransparentMode();
            const int oldOpacity = ChipSet->Sheet().Opacity,
                      oldDimmed = ChipSet->DimmedSheet().Opacity;
            ChipSet->SetTransparentMode(true);
            ChipSet->SetOpacityLevel(p.Transparent ? 3 : 0);
            ChipSet->DrawTile(FPreview, 12, 16,
                              kUpperFirst + std::clamp(p.CharSetIndex, 0, kPlainTileCount - 1), 0,
                              false, 32);
            // Restored in reverse order of the changes, so the map view draws with its own
            // settings again.
            ChipSet->Sheet().Opacity = oldOpacity;
            ChipSet->DimmedSheet().Opacity = oldDimmed;
            ChipSet->SetTransparentMode(oldMode);
        }
    } else if (FSheetLoaded) {
        const TVireoPoint o = TVudCharSetGraphic::CharacterOrigin(p.CharSetIndex);
        const int sx = o.X + FrameColumn() * 24, sy = o.Y + FrameRow() * 32;
        FSheet.Transparent = true;
        // The Trasp. check draws the character at opacity 160 of 255.
        FSheet.Opacity = p.Transparent ? 160 : 255;
        FPreview.StretchSheet({4, 0, 52, 64}, FSheet, {sx, sy, sx + 24, sy + 32});
        // Opacity goes back to full, so this draw's setting does not carry into later draws of the
        // sheet.
        FSheet.Opacity = 255;
    }
    FPreviewBox->update();
}

// --- Closing --------------------------------------------------------------------------------

bool TFormEDEvent::ButtonApplyClick()
{
    // Order matters: a pending name edit is flushed, renames from cancelled command dialogs are
    // collected, the event is handed to OnApply, and only then is the data base saved.
    nameLeft();
    // A command dialog may have renamed switches or variables and then been cancelled.
    if (FSource->NamesChanged()) {
        FSource->ClearNamesChanged();
        NamesChanged = true;
    }
    if (OnApply)
        OnApply(Event);
    // Marks the script's line edits as applied, the counterpart of DropScriptEdits in done().
    KeepScriptEdits();
    if (NamesChanged && SaveDataBase) {
        try {
            SaveDataBase();
        } catch (const std::exception& e) {
            // The names stay in memory and the editor open: nothing is reloaded over them.
            Messages().Error(QString::fromUtf8(e.what()));
            // Returning false keeps FChanged and Apply on, and makes OK leave the editor open.
            return false;
        }
    }
    // Cleared only after a successful save, so a later close does not reload over the saved names.
    NamesChanged = false;
    FChanged = false;
    FApply->setEnabled(false);
    return true;
}

void TFormEDEvent::ButtonOkClick()
{
    // Closes only when applying succeeded.
    if (!ButtonApplyClick())
        return;
    accept();
}

void TFormEDEvent::reject()
{
    // Asks only about changes not applied yet, since Apply clears FChanged.
    if (FChanged && !Messages().Question(kDiscard))
        return;
    QDialog::reject();
}

void TFormEDEvent::done(int result)
{
    // Every close, accepted or rejected, passes through here.
    FTimer->stop();
    // Lines inserted or deleted and not applied: the breakpoints go back to the lines they had.
    DropScriptEdits();
    hide();
    if (parentWidget())
        parentWidget()->repaint();
    // Name changes neither applied nor confirmed go: the database as it is on disk.
    if (FSource->NamesChanged())
        NamesChanged = true;
    // NamesChanged is cleared before reloading, so a failed reload only reports the error and the
    // dialog still closes.
    if (NamesChanged && ReloadDataBase) {
        NamesChanged = false;
        try {
            ReloadDataBase();
        } catch (const std::exception& e) {
            Messages().Error(QString::fromUtf8(e.what()));
        }
    }
    QDialog::done(result);
}

// --- Keys -----------------------------------------------------------------------------------

void TFormEDEvent::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Ctrl+Tab goes forward; Ctrl+Shift+Tab, or Backtab, goes back.
        CyclePage(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TFormVudBase::keyPressEvent(event);
}

bool TFormEDEvent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab would move the focus inside the name edit or the list: it turns pages instead.
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            keyPressEvent(key);
            // Returning true stops the key from reaching the watched widget.
            return true;
        }
    }
    return TFormVudBase::eventFilter(watched, event);
}
