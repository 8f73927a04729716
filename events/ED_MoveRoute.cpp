/*
 * Dialog that edits one move route. LoadLine fills Target, Frequency and Route from a script line,
 * or from remembered values when there is no line. showEvent pushes those fields into the
 * controls, the controls edit them in place, and MakeLine packs them back into a line. The list
 * always ends with an extra "<>" row that marks where new commands go; the command buttons, the
 * menu and the private clipboard all insert or remove at that cursor. In PageMode the target is
 * fixed to the fifth fixed entry, and the target and frequency are not remembered. Later commands
 * start from the switch, graphic and sound remembered under kMemory.
 */
#include "ED_MoveRoute.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "DataBase.h"
#include "HelpService.h"
#include "LD_Map.h"
#include "PrivateClipboard.h"
#include "RememberedValues.h"
#include "ScriptWords.h"
#include "SelChar.h"
#include "SelSound.h"
#include "SelSwitch.h"
#include "SoundPickerSupport.h"
#include "Stream.h"
#include "TextCodec.h"

namespace {

// Process-wide memories of this editor, kept under the move command's code.
constexpr int32_t kMemory = kSetMoveRouteCode;
// Help page used in PageMode; otherwise the help for the move command's own code is shown.
constexpr int kPageHelp = 26;
// The first five combo entries, in this order, carry the data kEventHero + 0 to kEventHero + 4.
// PageMode selects index 4.
const char* const kFixedTargets[] = {"Héroe", "Barca", "Navío", "Nave", "Este Evento"};

} // namespace

// The codes row by row, as the buttons stand in their grid.
// clang-format off
const int TFormEDMoveRoute::kButtonCodes[kButtonCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 28, 29,
                                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 30, 31,
                                                          24, 25, 26, 27, 36, 37, 38, 39, 40, 41, 32, 33, 34, 35};

// Indexed like kButtonCodes: the button at index i shows kButtonTexts[i] and inserts
// kButtonCodes[i]. Each 14-entry run of both tables fills one grid column from top to bottom.
const char* const TFormEDMoveRoute::kButtonTexts[kButtonCount] = {
    "Arriba", "Derecha", "Abajo", "Izquierda", "Derecha - Arriba", "Derecha - Abajo", "Izquierda - Abajo",
    "Izquierda - Arriba", "Paso Aleatorio", "Seguir a Héroe", "Huir de Héroe", "Avanzar", "Aumentar Velocidad",
    "Disminuir Velocidad", "Mirar Arriba", "Mirar Derecha", "Mirar Abajo", "Mirar Izquierda", "Girar 90º Derecha",
    "Giro 90º Izquierda", "Giro 180° Derecha", "Giro 90° Der-Izq", "Dirección Aleatoria", "Mirar a Héroe",
    "Dar la Espalda al Héroe", "Esperar", "Aumentar Frecuencia", "Disminuir Frecuencia", "Iniciar Salto",
    "Fin de Salto", "Dirección Fija", "Anular Dir. Fija", "Como un Fantasma", "Fin de Modo Fantasma ",
    "Parar Animación", "Seguir Animación", "Subir Transparencia", "Bajar Transparencia", "Activar Interruptor",
    "Desact. Interruptor", "Cambiar Gráfico...", "Efecto Sonoro..."};
// clang-format on

TFormEDMoveRoute::TFormEDMoveRoute(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDMoveRoute"));
    setWindowTitle(QStringLiteral("Crear Ruta"));
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    FTarget = new QComboBox(this);
    FTarget->setObjectName(QStringLiteral("ComboTarget"));
    FTarget->setAccessibleName(QStringLiteral("Evento que se mueve"));
    left->addWidget(FTarget);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("RouteList"));
    FList->setAccessibleName(QStringLiteral("Ruta"));
    FList->setMinimumSize(220, 300);
    // The menu pops up from the handler connected below, not from Qt's default context menu.
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(FList, 1);
    auto* listButtons = new QHBoxLayout;
    FDelete = new QPushButton(QStringLiteral("Eliminar"), this);
    FDelete->setObjectName(QStringLiteral("ButtonDelete"));
    FClear = new QPushButton(QStringLiteral("Vaciar"), this);
    FClear->setObjectName(QStringLiteral("ButtonClear"));
    listButtons->addWidget(FDelete);
    listButtons->addWidget(FClear);
    left->addLayout(listButtons);
    FRepeat = new QCheckBox(QStringLiteral("Repetir Ruta"), this);
    FRepeat->setObjectName(QStringLiteral("CheckRepeat"));
    FSkip = new QCheckBox(QStringLiteral("Ignorar si es bloqueado"), this);
    FSkip->setObjectName(QStringLiteral("CheckSkip"));
    left->addWidget(FRepeat);
    left->addWidget(FSkip);
    auto* speedBox = new QGroupBox(QStringLiteral("Velocidad de Movimento "), this);
    auto* speeds = new QHBoxLayout(speedBox);
    FFrequency = new QButtonGroup(this);
    // Each button id equals its frequency value, 1 to 8. showEvent relies on that when it calls
    // button(Frequency).
    for (int f = 1; f <= 8; ++f) {
        auto* radio = new QRadioButton(QString::number(f), speedBox);
        radio->setObjectName(QStringLiteral("RadioFrequency%1").arg(f));
        FFrequency->addButton(radio, f);
        speeds->addWidget(radio);
    }
    left->addWidget(speedBox);
    main->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < kButtonCount; ++i) {
        FButtons[i] = new QPushButton(QString::fromUtf8(kButtonTexts[i]), this);
        FButtons[i]->setObjectName(QStringLiteral("ButtonMove%1").arg(i));
        // No command button becomes the default button, so Enter in the list does not insert a
        // command.
        FButtons[i]->setAutoDefault(false);
        grid->addWidget(FButtons[i], i % 14, i / 14);
        // i is the grid index, not the command code; PressButton maps it through kButtonCodes.
        connect(FButtons[i], &QPushButton::clicked, this, [this, i] { PressButton(i); });
    }
    right->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* help = new QPushButton(QStringLiteral("Ayuda"), this);
    help->setObjectName(QStringLiteral("ButtonHelp"));
    for (QPushButton* b : {ok, cancel, help}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    right->addLayout(bottom);
    main->addLayout(right);

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("RouteMenu"));
    FActCut = FMenu->addAction(QStringLiteral("&Cortar"), this, &TFormEDMoveRoute::CutCommand);
    FActCopy = FMenu->addAction(QStringLiteral("Co&piar"), this, &TFormEDMoveRoute::CopyCommand);
    FActPaste = FMenu->addAction(QStringLiteral("&Pegar"), this, &TFormEDMoveRoute::PasteCommand);
    FActDelete =
        FMenu->addAction(QStringLiteral("&Eliminar"), this, &TFormEDMoveRoute::DeleteCommand);

    connect(FList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // The enabled states are refreshed first, because the row and the clipboard may have changed
    // since the last update.
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        updateButtons();
        FMenu->popup(FList->viewport()->mapToGlobal(p));
    });
    connect(FDelete, &QPushButton::clicked, this, &TFormEDMoveRoute::DeleteCommand);
    connect(FClear, &QPushButton::clicked, this, &TFormEDMoveRoute::ClearRoute);
    connect(FRepeat, &QCheckBox::toggled, this, [this](bool on) { Route.Repeat = on; });
    connect(FSkip, &QCheckBox::toggled, this, [this](bool on) { Route.Skippable = on; });
    connect(FFrequency, &QButtonGroup::idClicked, this, [this](int id) { Frequency = id; });
    // In PageMode the target stays as it is. The i >= 0 check skips the -1 index that an emptied
    // combo reports.
    connect(FTarget, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && !PageMode)
            Target = FTarget->itemData(i).toInt();
    });
    connect(ok, &QPushButton::clicked, this, &TFormEDMoveRoute::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { ShowHelp(PageMode ? kPageHelp : kSetMoveRouteCode); });
}

TFormEDMoveRoute::~TFormEDMoveRoute()
{
    // The list's rows go with it: their signals must not reach this half-destroyed form.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

TVudDataBase* TFormEDMoveRoute::dataBase() const
{
    return Context.DataBase;
}

// --- Line exchange --------------------------------------------------------------------------

void TFormEDMoveRoute::LoadLine(const TVudEventScriptLine* line)
{
    // The graphic memory is read for old and new lines alike, so "Cambiar Gráfico..." always opens
    // on the last graphic chosen.
    const TRememberedValues& memory = Remembered();
    GraphicFile = FromCp1252(memory.Text(kMemory, "graphicFile", ""));
    GraphicIndex = memory.Int(kMemory, "graphicIndex", 0);
    // No line means a new command: the target and frequency come from memory (the hero and 8 by
    // default), and the route starts empty.
    if (!line) {
        Target = memory.Int(kMemory, "target", kEventHero);
        Frequency = memory.Int(kMemory, "frequency", 8);
        Route.Clear();
        return;
    }
    Target = line->Param(0);
    // An out-of-range frequency is pulled into 1..8; for example 0 becomes 1 and 12 becomes 8.
    Frequency = std::clamp(int(line->Param(1)), 1, 8);
    try {
        GetMoveRouteFromLine(*line, Route);
    } catch (const EVudError&) {
        Route.Clear(); // a damaged line opens with an empty route rather than not at all
        // Even when the route cannot be read, its repeat and skip flags are still taken from
        // params 2 and 3.
        Route.Repeat = uint8_t(line->Param(2) != 0);
        Route.Skippable = uint8_t(line->Param(3) != 0);
    }
}

TVudEventScriptLine TFormEDMoveRoute::MakeLine() const
{
    TVudEventScriptLine line(kSetMoveRouteCode, 0);
    PutMoveRouteInLine(line, Target, Frequency, Route);
    return line;
}

bool TFormEDMoveRoute::Execute()
{
    return exec() == QDialog::Accepted;
}

void TFormEDMoveRoute::ButtonOkClick()
{
    // Only the plain command remembers its target and frequency, so editing a page's route does
    // not change the defaults for new commands.
    if (!PageMode) {
        Remembered().SetInt(kMemory, "target", Target);
        Remembered().SetInt(kMemory, "frequency", Frequency);
    }
    accept();
}

// --- Showing --------------------------------------------------------------------------------

void TFormEDMoveRoute::showEvent(QShowEvent* event)
{
    // fillTargets runs first because it can replace Target. Frequency is clamped before
    // button(Frequency), since ids exist only for 1 to 8.
    fillTargets();
    FRepeat->setChecked(Route.Repeat);
    FSkip->setChecked(Route.Skippable);
    Frequency = std::clamp(Frequency, 1, 8);
    FFrequency->button(Frequency)->setChecked(true);
    fillList();
    FList->setFocus();
    TFormVudBase::showEvent(event);
}

void TFormEDMoveRoute::fillTargets()
{
    // Signals stay blocked while the combo is rebuilt. Otherwise the clear and add steps would
    // fire currentIndexChanged and overwrite Target halfway through.
    FTarget->blockSignals(true);
    FTarget->clear();
    for (int i = 0; i < 5; ++i)
        FTarget->addItem(QString::fromUtf8(kFixedTargets[i]), kEventHero + i);
    // PageMode shows only "Este Evento", disabled, and leaves Target untouched.
    if (PageMode) {
        FTarget->setCurrentIndex(4);
        FTarget->setEnabled(false);
        FTarget->blockSignals(false);
        return;
    }
    // Only events with IDs 1..kMaxMapEventID are offered, each with its ID as data. The edited
    // event shows its working copy's name, not the map's.
    if (const TVudMap* map = Context.Map)
        for (int i = 0; i < map->Events.Count(); ++i) {
            const TVudEventItem* e = map->Events.At(i);
            if (e->ID < 1 || e->ID > kMaxMapEventID)
                continue;
            const bool edited = Context.Event && e->ID == Context.EventID;
            FTarget->addItem(FromCp1252(edited ? Context.Event->Name : e->Name), e->ID);
        }
    // The edited event may not be on the map yet.
    if (Context.Event && Context.EventID > 0 && FTarget->findData(Context.EventID) < 0) {
        // The search starts past the five fixed entries and stops at the first larger ID, so an
        // ascending list stays ascending. For example, with map IDs 1, 2 and 5 and edited ID 3,
        // the search moves past rows 5 and 6 and inserts at row 7, just before ID 5.
        int at = 5;
        while (at < FTarget->count() && FTarget->itemData(at).toInt() < Context.EventID)
            ++at;
        FTarget->insertItem(at, FromCp1252(Context.Event->Name), Context.EventID);
    }
    const int index = FTarget->findData(Target);
    // A target no longer on the map becomes the hero.
    FTarget->setCurrentIndex(index >= 0 ? index : 0);
    // Target is read back from the combo, so a target that has disappeared becomes kEventHero.
    Target = FTarget->itemData(FTarget->currentIndex()).toInt();
    FTarget->setEnabled(true);
    FTarget->blockSignals(false);
}

// A switch ID is padded to four digits (7 shows as "0007"), and the graphic's cell index is shown
// counted from 1. Every other code shows "<>" followed by its command name.
QString TFormEDMoveRoute::RowText(const TVudMoveRouteItem& c)
{
    switch (c.Code) {
    case mrSwitchOn:
        return QStringLiteral("Interruptor[%1]:Activado").arg(c.Value, 4, 10, QLatin1Char('0'));
    case mrSwitchOff:
        return QStringLiteral("Interruptor[%1]:Desactivado").arg(c.Value, 4, 10, QLatin1Char('0'));
    case mrChangeGraphic:
        return QStringLiteral("<>Cambiar:%1-%2")
            .arg(FromCp1252(c.CharSetName))
            .arg(c.CharSetIndex + 1);
    case mrPlaySound:
        return QStringLiteral("<>Sonido:%1").arg(FromCp1252(c.SoundName));
    default:
        return QStringLiteral("<>") +
               QString::fromUtf8(std::string(MoveCommandName(c.Code)).c_str());
    }
}

void TFormEDMoveRoute::fillList()
{
    FList->clear();
    for (const TVudMoveRouteItem& c : Route.Commands)
        FList->addItem(RowText(c));
    // The list holds Count() + 1 rows. The last one is the end cursor, and it starts selected so
    // that new commands append.
    FList->addItem(QStringLiteral("<>"));
    FList->setCurrentRow(FList->count() - 1);
    updateButtons();
}

int TFormEDMoveRoute::cursorRow() const
{
    const int row = FList->currentRow();
    // Turns the list row into an insertion index in 0..Count(). No selection, or the "<>" row,
    // gives Count().
    return row < 0 ? Route.Count() : std::min(row, Route.Count());
}

void TFormEDMoveRoute::updateButtons()
{
    // At kMaxCommands every command button and Paste are disabled. Delete, Clear and the
    // Cut/Copy/Delete actions depend only on the cursor and the route.
    const bool room = Route.Count() < kMaxCommands;
    for (QPushButton* b : FButtons)
        b->setEnabled(room);
    const bool onCommand = cursorRow() < Route.Count();
    FDelete->setEnabled(onCommand);
    FClear->setEnabled(Route.Count() > 0);
    FActCut->setEnabled(onCommand);
    FActCopy->setEnabled(onCommand);
    FActDelete->setEnabled(onCommand);
    FActPaste->setEnabled(room && ClipboardHasFormat(CF_MOVEROUTE));
}

// --- Editing --------------------------------------------------------------------------------

void TFormEDMoveRoute::insertCommand(const TVudMoveRouteItem& command)
{
    // PasteCommand reaches this point without a button's check, so the limit is checked again
    // here.
    if (Route.Count() >= kMaxCommands)
        return;
    const int row = cursorRow();
    // For example, with three commands and the cursor on the "<>" row (row 3), the command goes in
    // at row 3 and the cursor moves to row 4, which is "<>" again.
    Route.InsertCommand(row, command);
    FList->insertItem(row, RowText(command));
    // The cursor stays on its row, now one lower.
    FList->setCurrentRow(row + 1);
    updateButtons();
}

void TFormEDMoveRoute::PressButton(int index)
{
    if (index < 0 || index >= kButtonCount || Route.Count() >= kMaxCommands)
        return;
    TVudMoveRouteItem command;
    command.Code = kButtonCodes[index];
    TRememberedValues& memory = Remembered();
    if (command.Code == mrSwitchOn || command.Code == mrSwitchOff) {
        // NamesChanged is passed on even when the chooser is cancelled, because names may have
        // been edited inside it. A command is made only when the dialog is accepted with an ID
        // above 0.
        TFormSelSwitch chooser(this, Context.DataBase);
        chooser.MapTree = Context.MapTree;
        chooser.Map = Context.Map;
        chooser.StartID = memory.Int(kMemory, "switch", 1);
        const bool ok = chooser.exec() == QDialog::Accepted && chooser.ChosenID() > 0;
        if (chooser.NamesChanged)
            NamesChanged = true;
        if (!ok)
            return;
        command.Value = chooser.ChosenID();
        memory.SetInt(kMemory, "switch", command.Value);
    } else if (command.Code == mrChangeGraphic) {
        // The picker starts from the last graphic. Its result updates this form's fields, the
        // memory and the new command together.
        TFormSelChar picker(this);
        picker.setWindowTitle(QStringLiteral("Cambio de gráfico"));
        QString name = GraphicFile;
        int cell = GraphicIndex;
        if (!picker.Execute(name, cell))
            return;
        GraphicFile = name;
        GraphicIndex = cell;
        memory.SetText(kMemory, "graphicFile", ToCp1252(name));
        memory.SetInt(kMemory, "graphicIndex", cell);
        command.CharSetName = ToCp1252(name);
        command.CharSetIndex = cell;
    } else if (command.Code == mrPlaySound) {
        TFormSelSound picker(this);
        picker.setWindowTitle(QStringLiteral("Reproducir sonido"));
        TSoundSetting sound;
        // The first sound defaults to kNoSound at volume 100, tempo 100 and balance 50; after that
        // the last choice is offered.
        sound.Name = FromCp1252(memory.Text(kMemory, "sound", ToCp1252(kNoSound)));
        sound.Volume = memory.Int(kMemory, "volume", 100);
        sound.Tempo = memory.Int(kMemory, "tempo", 100);
        sound.Balance = memory.Int(kMemory, "balance", 50);
        if (!picker.Execute(sound))
            return;
        memory.SetText(kMemory, "sound", ToCp1252(sound.Name));
        memory.SetInt(kMemory, "volume", sound.Volume);
        memory.SetInt(kMemory, "tempo", sound.Tempo);
        memory.SetInt(kMemory, "balance", sound.Balance);
        command.SoundName = ToCp1252(sound.Name);
        command.Volume = sound.Volume;
        command.Tempo = sound.Tempo;
        command.Balance = sound.Balance;
    }
    // Every other code takes no parameters and is inserted as it is.
    insertCommand(command);
}

void TFormEDMoveRoute::DeleteCommand()
{
    const int row = cursorRow();
    if (row >= Route.Count())
        return;
    Route.DeleteCommand(row);
    delete FList->takeItem(row);
    // The same row index now points at the next command, or at "<>" after the last one.
    FList->setCurrentRow(row);
    updateButtons();
}

void TFormEDMoveRoute::ClearRoute()
{
    if (Route.Count() == 0)
        return;
    Route.Commands.clear();
    // Rebuilding the list leaves only the "<>" row, with the cursor on it.
    fillList();
}

void TFormEDMoveRoute::CopyCommand()
{
    const int row = cursorRow();
    if (row >= Route.Count())
        return;
    // The clipboard block is a 4-byte little-endian length followed by the encoded one-command
    // route. For example, 9 bytes of data become 09 00 00 00 followed by those 9 bytes, 13 bytes
    // in all.
    TWriter data;
    EncodeMoveRoute({Route.Commands[size_t(row)]}, data);
    TWriter block;
    const auto n = uint32_t(data.Buf.size());
    for (int i = 0; i < 4; ++i)
        block.WriteByte(uint8_t(n >> (8 * i)));
    block.Write(data.Buf.data(), data.Buf.size());
    SetClipboardBlock(CF_MOVEROUTE, block.Buf);
    // Refreshed so that Paste becomes available at once.
    updateButtons();
}

void TFormEDMoveRoute::CutCommand()
{
    // Cut is a copy followed by a delete of the same row; the cursor does not move between the two
    // steps.
    if (cursorRow() >= Route.Count())
        return;
    CopyCommand();
    DeleteCommand();
}

void TFormEDMoveRoute::PasteCommand()
{
    const std::vector<uint8_t> block = ClipboardBlock(CF_MOVEROUTE);
    // At least the 4-byte header plus one byte of data is needed.
    if (block.size() < 5 || Route.Count() >= kMaxCommands)
        return;
    const uint32_t n = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 |
                       uint32_t(block[3]) << 24;
    // The count must describe the block exactly: anything else is not one of ours.
    if (n != block.size() - 4)
        return;
    std::vector<TVudMoveRouteItem> commands;
    try {
        // The data after the header is decoded. A decoding error drops the paste without a
        // message.
        commands = DecodeMoveRoute(std::span<const uint8_t>(block).subspan(4));
    } catch (const EVudError&) {
        return;
    }
    // Only a single command whose code lies within 0..mrLastCode is accepted.
    if (commands.size() != 1 || commands[0].Code < 0 || commands[0].Code > mrLastCode)
        return;
    insertCommand(commands[0]);
}
