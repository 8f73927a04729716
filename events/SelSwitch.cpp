/*
 * One dialog class serves both switches and variables, with FKind choosing the database catalog.
 * The constructor copies the catalog's names into FNames, and naming, pasting, clearing and
 * changing the maximum all work on that copy and enable Apply. ButtonApplyClick then writes the
 * count and names back into the catalog. The left list shows pages of 20 IDs, and the right list
 * shows the selected page. FFilling stops the lists' signals from reacting while they are being
 * rebuilt.
 */
#include "SelSwitch.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DataBase.h"
#include "DataMaxChange.h"
#include "EventCode.h"
#include "Hourglass.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MessageService.h"
#include "ProjectUses.h"
#include "RecordUses.h"
#include "RememberedValues.h"
#include "TextCodec.h"

namespace {
// id4(7) gives "0007"; IDs of five digits or more are not cut off.
QString id4(int id)
{
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}
} // namespace

// With no db, the dialog makes and owns a fresh database. FOwnDataBase is declared before
// FDataBase, so it already exists when FDataBase takes its pointer.
TFormSelNamedRecord::TFormSelNamedRecord(TParamKind kind, TVudDataBase* db, QWidget* owner)
    : TFormVudBase(owner), FKind(kind),
      FOwnDataBase(db ? nullptr : std::make_unique<TVudDataBase>()),
      FDataBase(db ? db : FOwnDataBase.get())
{
    const bool sw = kind == TParamKind::Switch;
    setObjectName(sw ? QStringLiteral("FormSelSwitch") : QStringLiteral("FormSelVariable"));
    setWindowTitle(sw ? QStringLiteral("Interruptor") : QStringLiteral("Variable"));
    auto* grid = new QGridLayout(this);
    FGroups = new QListWidget(this);
    FGroups->setObjectName(QStringLiteral("GroupList"));
    FGroups->setAccessibleName(QStringLiteral("Grupos"));
    FGroups->setFixedWidth(130);
    FData = new QListWidget(this);
    FData->setObjectName(QStringLiteral("DataList"));
    FData->setAccessibleName(sw ? QStringLiteral("Interruptores") : QStringLiteral("Variables"));
    FData->setMinimumSize(200, 300);
    FLabelID = new QLabel(this);
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("EditName"));
    FName->setMaxLength(kMaxNameLength);
    FName->setValidator(new TCp1252Validator(FName));
    auto* nameLabel = new QLabel(QStringLiteral("Nombre"), this);
    nameLabel->setBuddy(FName);
    FButtonMax = new QPushButton(QStringLiteral("Número máximo..."), this);
    auto* uses = new QPushButton(QStringLiteral("Buscar usos"), this);
    uses->setObjectName(QStringLiteral("ButtonUses"));
    FButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    FButtonOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    FButtonApply = new QPushButton(QStringLiteral("Apli&car"), this);
    FButtonApply->setEnabled(false);

    grid->addWidget(FGroups, 0, 0, 3, 1);
    grid->addWidget(FData, 0, 1, 1, 3);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(FLabelID);
    nameRow->addWidget(FName, 1);
    grid->addLayout(nameRow, 1, 1, 1, 3);
    auto* tools = new QHBoxLayout;
    tools->addWidget(FButtonMax);
    tools->addWidget(uses);
    tools->addStretch(1);
    grid->addLayout(tools, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {FButtonOk, cancel, FButtonApply})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 4);

    FMenu = new QMenu(this);
    FMenu->addAction(QStringLiteral("&Copiar"), this, &TFormSelNamedRecord::CopyName);
    QAction* paste =
        FMenu->addAction(QStringLiteral("&Pegar"), this, &TFormSelNamedRecord::PasteName);
    FMenu->addAction(QStringLiteral("&Limpiar"), this, &TFormSelNamedRecord::ClearName);
    // Paste is enabled only while the clipboard holds text, checked each time the menu opens.
    connect(FMenu, &QMenu::aboutToShow, this, [paste] {
        const QString text = QApplication::clipboard()->text();
        paste->setEnabled(!text.isEmpty());
    });
    FData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only while an entry is chosen.
        if (FChosen > 0)
            FMenu->popup(FData->viewport()->mapToGlobal(at));
    });

    connect(FGroups, &QListWidget::currentRowChanged, this, &TFormSelNamedRecord::groupChanged);
    connect(FData, &QListWidget::currentRowChanged, this, &TFormSelNamedRecord::dataChanged);
    connect(FData, &QListWidget::itemDoubleClicked, this, &TFormSelNamedRecord::ButtonOkClick);
    connect(FName, &QLineEdit::textEdited, this, &TFormSelNamedRecord::nameEdited);
    connect(FButtonMax, &QPushButton::clicked, this, &TFormSelNamedRecord::ButtonMaxClick);
    connect(uses, &QPushButton::clicked, this, &TFormSelNamedRecord::ButtonUsesClick);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormSelNamedRecord::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FButtonApply, &QPushButton::clicked, this, &TFormSelNamedRecord::ButtonApplyClick);
    for (QKeySequence key : {QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_F4)})
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                &TFormSelNamedRecord::SelectPrevious);
    for (QKeySequence key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_F5)})
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                &TFormSelNamedRecord::SelectNext);

    // The working names: one per record of the database, copied now.
    const TCatalog& list = records();
    // FNames[i] is treated as the name of ID i + 1 everywhere below.
    for (int i = 0; i < list.Count(); ++i)
        FNames << FromCp1252(list.Item(i)->Name);
    // Fills both lists and sets FChosen, though showEvent picks the starting entry later.
    fillGroups();
}

TFormSelSwitch::TFormSelSwitch(QWidget* owner, TVudDataBase* db)
    : TFormSelNamedRecord(TParamKind::Switch, db, owner)
{
}

TFormSelNamedRecord::~TFormSelNamedRecord() = default;

TFormSelVariable::TFormSelVariable(QWidget* owner, TVudDataBase* db)
    : TFormSelNamedRecord(TParamKind::Variable, db, owner)
{
}

TCatalog& TFormSelNamedRecord::records() const
{
    if (FKind == TParamKind::Switch)
        return FDataBase->Switches();
    return FDataBase->Variables();
}

// This is the key under kChoosers, so switches and variables each remember their own last choice.
const char* TFormSelNamedRecord::memoryName() const
{
    return FKind == TParamKind::Switch ? "switch" : "variable";
}

QString TFormSelNamedRecord::entryText(int id) const
{
    // entryText(12) gives "0012:" followed by the name. value() gives an empty name for an ID past
    // the list.
    return id4(id) + QLatin1Char(':') + FNames.value(id - 1);
}

// With 45 IDs, the groups are "[ 0001 - 0020 ]", "[ 0021 - 0040 ]" and "[ 0041 - 0045 ]". The
// current group row is kept and clamped to the new number of groups.
void TFormSelNamedRecord::fillGroups()
{
    const int count = WorkingCount();
    const int keep = std::max(0, FGroups->currentRow());
    FFilling = true;
    FGroups->clear();
    for (int first = 1; first <= count; first += kPageSize)
        FGroups->addItem(QStringLiteral("[ %1 - %2 ]")
                             .arg(id4(first), id4(std::min(first + kPageSize - 1, count))));
    FFilling = false;
    if (FGroups->count() > 0)
        FGroups->setCurrentRow(std::min(keep, FGroups->count() - 1));
    // Called directly because setCurrentRow emits nothing when the row is unchanged, or when there
    // are no groups at all.
    groupChanged();
}

// Page 2 with 45 IDs lists IDs 41 to 45. The data row is kept and clamped, so row 10 on a
// five-entry page becomes 4.
void TFormSelNamedRecord::groupChanged()
{
    if (FFilling)
        return;
    const int page = FGroups->currentRow();
    const int keep = std::max(0, FData->currentRow());
    FFilling = true;
    FData->clear();
    if (page >= 0)
        for (int id = page * kPageSize + 1; id <= std::min((page + 1) * kPageSize, WorkingCount());
             ++id)
            FData->addItem(entryText(id));
    FFilling = false;
    if (FData->count() > 0)
        FData->setCurrentRow(std::min(keep, FData->count() - 1));
    dataChanged();
}

void TFormSelNamedRecord::dataChanged()
{
    if (FFilling)
        return;
    const int page = FGroups->currentRow(), row = FData->currentRow();
    // Page 1, row 3 gives ID 24. FChosen is 0 when either list has no current row.
    FChosen = (page >= 0 && row >= 0) ? page * kPageSize + row + 1 : 0;
    FLabelID->setText(FChosen > 0 ? id4(FChosen) + QLatin1Char(':') : QString());
    FName->setEnabled(FChosen > 0);
    // With nothing chosen, value(-1) gives an empty name.
    FName->setText(FNames.value(FChosen - 1));
}

// Changes the working name, and also the list entry when its page is the one showing. IDs outside
// 1..WorkingCount are ignored.
void TFormSelNamedRecord::setName(int id, const QString& name)
{
    if (id < 1 || id > WorkingCount())
        return;
    FNames[id - 1] = name;
    // Only that entry changes, in place.
    const int row = (id - 1) % kPageSize;
    if ((id - 1) / kPageSize == FGroups->currentRow())
        if (QListWidgetItem* item = FData->item(row))
            item->setText(entryText(id));
    FButtonApply->setEnabled(true);
}

void TFormSelNamedRecord::nameEdited(const QString& text)
{
    // textEdited fires only for typing, so dataChanged's setText does not come back through here.
    setName(FChosen, text);
}

// ID 45 selects group 2 and then row 4. Changing the group rebuilds the data list before the row
// is set. Out-of-range IDs are ignored, so F4 on ID 1 and F5 on the last ID do nothing.
void TFormSelNamedRecord::selectID(int id)
{
    if (id < 1 || id > WorkingCount())
        return;
    FGroups->setCurrentRow((id - 1) / kPageSize);
    FData->setCurrentRow((id - 1) % kPageSize);
}

void TFormSelNamedRecord::showEvent(QShowEvent* event)
{
    // A StartID above 0 wins; otherwise the remembered choice is used, with 1 as the default.
    selectID(StartID > 0 ? StartID
                         : Remembered().Int(TRememberedValues::kChoosers, memoryName(), 1));
    TFormVudBase::showEvent(event);
}

void TFormSelNamedRecord::SelectPrevious()
{
    selectID(FChosen - 1);
}

void TFormSelNamedRecord::SelectNext()
{
    selectID(FChosen + 1);
}

void TFormSelNamedRecord::CopyName()
{
    if (FChosen > 0)
        QApplication::clipboard()->setText(FNames.value(FChosen - 1));
}

void TFormSelNamedRecord::PasteName()
{
    // The pasted text is cut to 20 characters, the same limit as the edit box.
    const QString text = QApplication::clipboard()->text().left(kMaxNameLength);
    if (FChosen < 1 || text.isEmpty())
        return;
    // A name is stored as Windows-1252: what it cannot hold is refused, not mangled.
    if (!IsCp1252Text(text)) {
        Messages().Error(
            QStringLiteral("El nombre \"%1\" tiene caracteres que no se pueden guardar.")
                .arg(text));
        return;
    }
    setName(FChosen, text);
    // setName does not touch the edit box, so it is set here.
    FName->setText(text);
}

void TFormSelNamedRecord::ClearName()
{
    setName(FChosen, QString());
    FName->clear();
}

void TFormSelNamedRecord::ButtonMaxClick()
{
    // The new count only pads FNames with empty names or drops names from the end, for example 45
    // to 50 adds five. The database changes only when the change is applied.
    TFormDataMaxChange form(this);
    form.Count = WorkingCount();
    form.SetPlacementOffset(QPoint(14, 218));
    if (form.exec() != QDialog::Accepted)
        return;
    while (WorkingCount() < form.Count)
        FNames << QString();
    while (WorkingCount() > form.Count)
        FNames.removeLast();
    fillGroups();
    FButtonApply->setEnabled(true);
}

void TFormSelNamedRecord::ButtonApplyClick()
{
    TCatalog& list = records();
    const int count = WorkingCount();
    // Growing: a catalog of 45 with 50 working IDs obtains IDs 46 to 50. Shrinking deletes from
    // the highest ID down to the working count. After growing, the delete loop does not run.
    for (int id = list.Count() + 1; id <= count; ++id)
        list.Obtain(id);
    for (int id = list.Count(); id > count; --id)
        list.Delete(id);
    // Names are written only to IDs that the catalog finds.
    for (int id = 1; id <= count; ++id)
        if (TCatalogItem* item = list.FindByID(id))
            item->Name = ToCp1252(FNames[id - 1]);
    NamesChanged = true;
    FButtonApply->setEnabled(false);
}

void TFormSelNamedRecord::ButtonOkClick()
{
    // Pending changes are applied before accepting, and the choice is remembered only when there
    // is one.
    if (FButtonApply->isEnabled())
        ButtonApplyClick();
    if (FChosen > 0)
        Remembered().SetInt(TRememberedValues::kChoosers, memoryName(), FChosen);
    accept();
}

void TFormSelNamedRecord::ButtonUsesClick()
{
    if (FChosen < 1)
        return;
    std::vector<TRecordUse> uses;
    {
        // The hourglass lasts only for the search; the uses dialog opens after it has gone.
        HourglassGuard wait;
        TVudMapTree empty;
        const TVudMapTree& tree = MapTree ? *MapTree : empty;
        // Uses the edited map as it is in memory when its ID matches. Otherwise the map is loaded
        // into scratch, and nullptr is returned when that load fails. With no MapTree, an empty
        // tree is searched.
        auto load = [&](int32_t id, TVudMap& scratch) -> const TVudMap* {
            if (Map && Map->ID == id)
                return Map;
            return LoadProjectMap(tree.Folders.Project, tree.Folders.Scratch, tree, id, scratch)
                       ? &scratch
                       : nullptr;
        };
        uses = FindRecordUses(*FDataBase, tree, load, FKind, FChosen);
    }
    ShowUsesDialog(this, entryText(FChosen), uses);
}
