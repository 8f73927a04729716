/*
 * Shows and steers a test play through a TDebugLink. The link's signals update a status line, the
 * running-scripts list, the party line and two tables of switches and variables, while the buttons
 * and table edits send commands back. A 50 ms timer checks through FRunning whether the game
 * process still lives and, while it runs, asks for a snapshot once a second. Until the game ends,
 * an application-wide event filter refuses to close the editor's non-dialog windows, and the panel
 * refuses to close itself. Places to open reach OnOpenPlace through a zero-delay timer.
 */
#include "DebugPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// While the game runs, the values are asked for this often (in 50 ms ticks).
constexpr int kSnapshotTicks = 20;

// "parallel:3:7" gives "Paralelo: mapa 3, evento 7", and "common:12" gives "Evento común 12"
// because mid(7) skips the seven characters of "common:". An unknown name is shown as it came.
QString interpName(const QString& name)
{
    if (name == QLatin1String("main"))
        return QStringLiteral("Principal");
    if (name == QLatin1String("battle"))
        return QStringLiteral("Batalla");
    if (name.startsWith(QLatin1String("parallel:"))) {
        const QStringList p = name.split(QLatin1Char(':'));
        return QStringLiteral("Paralelo: mapa %1, evento %2").arg(p.value(1), p.value(2));
    }
    if (name.startsWith(QLatin1String("common:")))
        return QStringLiteral("Evento común %1").arg(name.mid(7));
    return name;
}

// Any text ParseScriptPlace cannot read, "-" included, shows as "-".
QString placeText(const QString& text)
{
    std::string error;
    const auto place = ParseScriptPlace(text.toStdString(), error);
    return place ? DescribeScriptPlace(*place) : QStringLiteral("-");
}
} // namespace

QString DescribeScriptPlace(const TScriptPlace& p)
{
    switch (p.Kind) {
    case TScriptPlace::TKind::Common:
        return QStringLiteral("Evento común %1, línea %2").arg(p.CommonID).arg(p.Line);
    case TScriptPlace::TKind::Troop:
        return QStringLiteral("Grupo enemigo %1, página %2, línea %3")
            .arg(p.TroopID)
            .arg(p.PageID)
            .arg(p.Line);
    // Every kind other than Common and Troop is described as a map event page.
    default:
        return QStringLiteral("Mapa %1, evento %2, página %3, línea %4")
            .arg(p.MapID)
            .arg(p.EventID)
            .arg(p.PageID)
            .arg(p.Line);
    }
}

TFormDebugPanel::TFormDebugPanel(TDebugLink& link, QWidget* owner)
    : TFormVudBase(owner), FLink(link)
{
    setObjectName(QStringLiteral("FormDebugPanel"));
    setWindowTitle(QStringLiteral("Depurador"));
    // No close box while the game runs: it closes with the game.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(460, 560);

    auto* layout = new QVBoxLayout(this);
    FStatus = new QLabel(QStringLiteral("Esperando al juego…"), this);
    FStatus->setObjectName(QStringLiteral("LabelStatus"));
    FStatus->setWordWrap(true);
    FStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(FStatus);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        // Buttons are not auto-default, so Enter pressed while editing a table cell does not also
        // pause or step the game.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // Stays hidden until the game is lost and the panel must remain open to say so; it accepts the
    // dialog.
    FClose = new QPushButton(QStringLiteral("Cerrar"), this);
    FClose->setObjectName(QStringLiteral("ButtonClose"));
    FClose->hide();
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    FPause = button("ButtonPause", "Pausar");
    FContinue = button("ButtonContinue", "Continuar");
    FStep = button("ButtonStep", "Paso");
    FOver = button("ButtonOver", "Paso por encima");
    layout->addLayout(buttons);
    connect(FPause, &QPushButton::clicked, &FLink, &TDebugLink::Pause);
    connect(FContinue, &QPushButton::clicked, &FLink, &TDebugLink::Continue);
    connect(FStep, &QPushButton::clicked, &FLink, &TDebugLink::Step);
    connect(FOver, &QPushButton::clicked, &FLink, &TDebugLink::StepOver);

    FParty = new QLabel(QStringLiteral("Grupo: -"), this);
    FParty->setObjectName(QStringLiteral("LabelParty"));
    layout->addWidget(FParty);

    auto* scripts = new QLabel(QStringLiteral("Procesos en ejecución:"), this);
    layout->addWidget(scripts);
    FInterps = new QTreeWidget(this);
    FInterps->setObjectName(QStringLiteral("ListInterps"));
    FInterps->setAccessibleName(QStringLiteral("Procesos en ejecución"));
    FInterps->setRootIsDecorated(false);
    FInterps->setHeaderLabels({QStringLiteral("Proceso"), QStringLiteral("Línea actual")});
    FInterps->setMaximumHeight(120);
    scripts->setBuddy(FInterps);
    layout->addWidget(FInterps);
    // Reads back the raw place text that showState stored with the item, so a line with no
    // readable place opens nothing.
    connect(FInterps, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        std::string error;
        const auto place =
            ParseScriptPlace(item->data(1, Qt::UserRole).toString().toStdString(), error);
        if (place)
            openLater(*place);
    });

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filtro:"), this);
    FFilter = new QLineEdit(this);
    FFilter->setObjectName(QStringLiteral("EditFilter"));
    FFilter->setAccessibleName(QStringLiteral("Filtro"));
    FFilter->setClearButtonEnabled(true);
    filterLabel->setBuddy(FFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(FFilter, 1);
    layout->addLayout(filterRow);
    connect(FFilter, &QLineEdit::textChanged, this, &TFormDebugPanel::applyFilter);

    auto* tabs = new QTabWidget(this);
    FSwitches = makeTable(QStringLiteral("TableSwitches"), QStringLiteral("Interruptores"));
    FVariables = makeTable(QStringLiteral("TableVariables"), QStringLiteral("Variables"));
    tabs->addTab(FSwitches, QStringLiteral("Interruptores"));
    tabs->addTab(FVariables, QStringLiteral("Variables"));
    layout->addWidget(tabs, 1);
    layout->addWidget(FClose, 0, Qt::AlignRight);
    // Both tables share itemChanged, which tells them apart by the flag.
    connect(FSwitches, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { itemChanged(item, true); });
    connect(FVariables, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { itemChanged(item, false); });

    connect(&FLink, &TDebugLink::Hello, this, [this](int, const QString& title) {
        setStatus(title.isEmpty() ? QStringLiteral("En ejecución.")
                                  : QStringLiteral("En ejecución: %1.").arg(title));
        // Asks for a snapshot at once, so the tables fill without waiting for the timer.
        FLink.Snapshot();
        updateButtons();
    });
    connect(&FLink, &TDebugLink::Paused, this, &TFormDebugPanel::paused);
    connect(&FLink, &TDebugLink::Running, this, [this] {
        setStatus(QStringLiteral("En ejecución."));
        updateButtons();
    });
    connect(&FLink, &TDebugLink::StateChanged, this, &TFormDebugPanel::showState);
    connect(&FLink, &TDebugLink::Dropped, this, [this](const QString& place, const QString& text) {
        setStatus(QStringLiteral("El juego quitó el punto de parada de %1: %2")
                      .arg(placeText(place), text));
    });
    connect(&FLink, &TDebugLink::Error, this, [this](const QString& text) {
        setStatus(QStringLiteral("Error del enlace con el juego: %1").arg(text));
    });
    connect(&FLink, &TDebugLink::Bye, this, [this] {
        setStatus(QStringLiteral("El juego ha terminado."));
        updateButtons();
    });
    connect(&FLink, &TDebugLink::Lost, this, [this] {
        // The loss is reported once, even if the link signals it again.
        if (FLost)
            return;
        FLost = true;
        setStatus(QString::fromUtf8(kDebugLinkLost));
        updateButtons();
    });

    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    // 50 ms ticks; with kSnapshotTicks at 20, a snapshot is requested every second.
    FTimer->setInterval(50);
    connect(FTimer, &QTimer::timeout, this, &TFormDebugPanel::poll);
    // With no game connected yet, all four buttons start disabled.
    updateButtons();
}

TFormDebugPanel::~TFormDebugPanel()
{
    // Removes the application-wide filter installed in showEvent, in case the panel goes away
    // before the game ends.
    qApp->removeEventFilter(this);
}

QTableWidget* TFormDebugPanel::makeTable(const QString& name, const QString& accessible)
{
    // Four columns, addressed by colID, colName, colValue and colWatch. Rows are added later by
    // fillTable.
    auto* t = new QTableWidget(0, 4, this);
    t->setObjectName(name);
    t->setAccessibleName(accessible);
    t->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Nombre"),
                                  QStringLiteral("Valor"), QStringLiteral("Pausar cuando cambie")});
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    t->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Any key press starts editing, so a variable's value can be typed over directly.
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return t;
}

void TFormDebugPanel::SetNames(const QStringList& switches, const QStringList& variables)
{
    FSwitchNames = switches;
    FVariableNames = variables;
    // Refills with the value counts of the last state, so names show even before the next
    // snapshot.
    fillTable(FSwitches, FSwitchNames, int(FLink.State().Switches.size()), true);
    fillTable(FVariables, FVariableNames, int(FLink.State().Variables.size()), false);
}

void TFormDebugPanel::SetProcess(std::function<bool()> running)
{
    FRunning = std::move(running);
}

void TFormDebugPanel::setStatus(const QString& text)
{
    FStatus->setText(text);
    FStatus->setAccessibleName(text);
}

void TFormDebugPanel::updateButtons()
{
    const bool on = FLink.Connected();
    // Pause is offered only to a connected, running game, and Continue, Step and Over only to a
    // paused one. With no game, all four are off.
    const bool paused = on && FLink.IsPaused();
    FPause->setEnabled(on && !paused);
    FContinue->setEnabled(paused);
    FStep->setEnabled(paused);
    FOver->setEnabled(paused);
}

void TFormDebugPanel::paused(const QString& reason, const QString& place, const QString& detail)
{
    const QString where = placeText(place);
    QString text;
    if (reason == QLatin1String("break")) {
        text = QStringLiteral("Detenido en un punto de parada: %1.").arg(where);
    } else if (reason == QLatin1String("watch")) {
        // "switch:ID FROM TO" / "variable:ID FROM TO"
        const QStringList d = detail.split(QLatin1Char(' '));
        // For "switch:5 0 1", ID 5 picks the fifth name (index 4), and 0 and 1 show as OFF and ON.
        // The status then reads that switch 5 changed from OFF to ON, adding its name and place
        // when they are known.
        const QStringList what = d.value(0).split(QLatin1Char(':'));
        const bool isSwitch = what.value(0) == QLatin1String("switch");
        const QString name =
            (isSwitch ? FSwitchNames : FVariableNames).value(what.value(1).toInt() - 1);
        // A switch shows as the game's words for it; a change no script made has no place.
        auto value = [isSwitch](const QString& v) {
            return isSwitch ? (v == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF"))
                            : v;
        };
        text = QStringLiteral("Detenido: %1 %2%3 cambió de %4 a %5%6.")
                   .arg(isSwitch ? QStringLiteral("el interruptor") : QStringLiteral("la variable"),
                        what.value(1),
                        name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name),
                        value(d.value(1)), value(d.value(2)),
                        place == QLatin1String("-") ? QString()
                                                    : QStringLiteral(" en %1").arg(where));
    } else if (reason == QLatin1String("step")) {
        text = QStringLiteral("Paso: %1.").arg(where);
    } else {
        text = place == QLatin1String("-") ? QStringLiteral("En pausa.")
                                           : QStringLiteral("En pausa: %1.").arg(where);
    }
    setStatus(text);
    updateButtons();
    std::string error;
    const auto at = ParseScriptPlace(place.toStdString(), error);
    // Only a breakpoint or a watch opens the editor at the place; a step or a pause just reports
    // it in the status line.
    if (at && (reason == QLatin1String("break") || reason == QLatin1String("watch")))
        openLater(*at);
}

void TFormDebugPanel::openLater(const TScriptPlace& place)
{
    // The editor opens a dialog of its own there: not inside the link's read.
    QTimer::singleShot(0, this, [this, place] {
        // With no OnOpenPlace set, nothing opens.
        if (OnOpenPlace)
            OnOpenPlace(place);
    });
}

void TFormDebugPanel::showState(const TDebugState& state)
{
    FParty->setText(state.PartyKnown ? QStringLiteral("Grupo: mapa %1, celda (%2, %3)")
                                           .arg(state.PartyMap)
                                           .arg(state.PartyX)
                                           .arg(state.PartyY)
                                     : QStringLiteral("Grupo: -"));
    // The list is rebuilt on every state. Column 1 also keeps the raw place text for the
    // double-click handler.
    FInterps->clear();
    for (const TDebugInterp& i : state.Interps) {
        auto* item = new QTreeWidgetItem(FInterps, {interpName(i.Name), placeText(i.PlaceText)});
        item->setData(1, Qt::UserRole, i.PlaceText);
    }
    fillTable(FSwitches, FSwitchNames, int(state.Switches.size()), true);
    fillTable(FVariables, FVariableNames, int(state.Variables.size()), false);
    updateButtons();
}

void TFormDebugPanel::fillTable(QTableWidget* table, const QStringList& names, int count,
                                bool switches)
{
    const TDebugState& s = FLink.State();
    // There is a row for every named or valued entry. 3 names and 5 switches give 5 rows, the last
    // two unnamed. 5 names and 3 switches also give 5 rows, whose last two have no value and
    // cannot be edited.
    const int rows = std::max(int(names.size()), count);
    // While FFilling is set, itemChanged ignores the values written here, so they are not sent
    // back to the game as edits.
    FFilling = true;
    const int before = table->rowCount();
    table->setRowCount(rows);
    // Cells are created only for rows added since the last fill. Existing rows are updated in
    // place below and keep their watch check marks.
    for (int r = before; r < rows; ++r) {
        auto* id = new QTableWidgetItem(QStringLiteral("%1").arg(r + 1, 4, 10, QLatin1Char('0')));
        id->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* name = new QTableWidgetItem;
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* value = new QTableWidgetItem;
        auto* watch = new QTableWidgetItem;
        watch->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        watch->setCheckState(Qt::Unchecked);
        table->setItem(r, colID, id);
        table->setItem(r, colName, name);
        table->setItem(r, colValue, value);
        table->setItem(r, colWatch, watch);
    }
    for (int r = 0; r < rows; ++r) {
        table->item(r, colName)->setText(names.value(r));
        QTableWidgetItem* value = table->item(r, colValue);
        const bool known = r < count;
        if (switches) {
            // A switch's value is its check box. A switch the game has not reported gets no check
            // box and cannot be changed.
            value->setFlags(known
                                ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                : Qt::ItemIsSelectable);
            const bool on = known && s.Switches[size_t(r)];
            if (known)
                value->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            const QString text =
                known ? (on ? QStringLiteral("ON") : QStringLiteral("OFF")) : QString();
            // Text is set only when it differs, so unchanged cells are not touched.
            if (value->text() != text)
                value->setText(text);
        } else {
            value->setFlags(known ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                  : Qt::ItemIsSelectable);
            const QString text = known ? QString::number(s.Variables[size_t(r)]) : QString();
            if (value->text() != text)
                value->setText(text);
        }
    }
    FFilling = false;
    // The filter runs again so new rows follow the current filter text.
    applyFilter();
}

void TFormDebugPanel::itemChanged(QTableWidgetItem* item, bool switches)
{
    if (FFilling)
        return;
    // Row r is ID r + 1, matching the state's index + 1.
    const int id = item->row() + 1;
    if (item->column() == colWatch) {
        FLink.Watch(switches, id, item->checkState() == Qt::Checked);
        return;
    }
    if (item->column() != colValue)
        return;
    const TDebugState& s = FLink.State();
    if (switches) {
        // A row beyond the values the game reported has no value to change.
        if (size_t(id) > s.Switches.size())
            return;
        const bool on = item->checkState() == Qt::Checked;
        // Only a real change is sent; a check state equal to the game's sends nothing.
        if (on != s.Switches[size_t(id - 1)])
            FLink.SetSwitch(id, on);
        return;
    }
    if (size_t(id) > s.Variables.size())
        return;
    bool ok = false;
    const int value = item->text().trimmed().toInt(&ok);
    // The text is trimmed, so typing " 12 " for a variable holding 7 sends "set variable ID 12".
    // An equal number sends nothing.
    if (ok && value != s.Variables[size_t(id - 1)]) {
        FLink.SetVariable(id, value);
    } else if (!ok) {
        // Not a number: the value the game has comes back.
        FFilling = true;
        item->setText(QString::number(s.Variables[size_t(id - 1)]));
        FFilling = false;
    }
}

void TFormDebugPanel::applyFilter()
{
    const QString f = FFilter->text().trimmed();
    for (QTableWidget* t : {FSwitches, FVariables})
        for (int r = 0; r < t->rowCount(); ++r) {
            // A row shows for an empty filter, for a name containing the text in any case, or for
            // its unpadded ID. "12" matches row 0012, but "0012" matches only through a name.
            const bool shown = f.isEmpty() ||
                               t->item(r, colName)->text().contains(f, Qt::CaseInsensitive) ||
                               QString::number(r + 1) == f;
            t->setRowHidden(r, !shown);
        }
}

// Runs every 50 ms. It first checks that the game process lives; while it does, every twentieth
// tick asks a connected, running game for a snapshot.
void TFormDebugPanel::poll()
{
    // With no FRunning set, the panel never ends here on its own.
    if (FRunning && !FRunning()) {
        FTimer->stop();
        FEnded = true;
        qApp->removeEventFilter(this);
        // A game that went without a word: the panel stays to say so until the author closes it.
        if (FLost) {
            FClose->show();
            FClose->setFocus();
            return;
        }
        if (QWidget* owner = parentWidget()) {
            QWidget* editor = owner->window();
            editor->raise();
            editor->activateWindow();
        }
        // FEnded is already true, so done passes its guard and the panel closes.
        done(QDialog::Accepted);
        return;
    }
    // While the game runs, the values shown follow it.
    if (++FTicks % kSnapshotTicks == 0 && FLink.Connected() && !FLink.IsPaused())
        FLink.Snapshot();
}

void TFormDebugPanel::showEvent(QShowEvent* event)
{
    TFormVudBase::showEvent(event);
    // Once the game has ended, showing the panel again installs no filter, so the editor's windows
    // close normally.
    if (!FEnded)
        qApp->installEventFilter(this);
    FTimer->start();
}

bool TFormDebugPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While the game runs no editor window closes, whoever asks (the event editor opened at a
    // breakpoint is a dialog of its own and closes as usual).
    if (event->type() == QEvent::Close && !FEnded && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() &&
        !qobject_cast<QDialog*>(static_cast<QWidget*>(watched))) {
        event->ignore();
        return true;
    }
    // Other events reach the base filter only for widgets inside this panel. Events of other
    // objects pass through untouched.
    const bool own = watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched));
    return own && TFormVudBase::eventFilter(watched, event);
}

void TFormDebugPanel::closeEvent(QCloseEvent* event)
{
    // While the game runs, any close request on the panel is refused. With no FRunning set, it
    // closes as usual.
    if (!FEnded && FRunning) {
        event->ignore();
        return;
    }
    TFormVudBase::closeEvent(event);
}

void TFormDebugPanel::done(int result)
{
    // Escape does not end the panel while the game runs.
    if (!FEnded && FRunning)
        return;
    TFormVudBase::done(result);
}
