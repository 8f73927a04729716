/*
 * Builds the common base of the database editor pages and the list page that most record editors
 * use. The list page pairs a filterable record list with a field panel. Setup binds a
 * TRecordListModel to Catalog(), restores the position remembered under the page's key, and shows
 * the selected record through ShowRecord. Field edits report through Modified, which calls
 * OnModified and UpdateControls. The list's context menu copies, pastes and clears records through
 * the clipboard under a MIME type per record format, and the Max button grows or shrinks the
 * catalog.
 */
#include "DataBaseBase.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <map>
#include <string>

#include "DataBase.h"
#include "DataMaxChange.h"
#include "DataMultiCopy.h"
#include "Hourglass.h"
#include "ProjectUses.h"
#include "TextCodec.h"

// ---- TFormDataBaseBase -----------------------------------------------------------------------

TFormDataBaseBase::TFormDataBaseBase(QWidget* owner) : TFormVudBase(owner)
{
    // Qt::Widget makes the form a child widget embedded in its owner rather than a top-level
    // window.
    setWindowFlags(Qt::Widget);
}

void TFormDataBaseBase::Modified()
{
    // OnModified is optional; the controls are refreshed either way.
    if (OnModified)
        OnModified();
    UpdateControls();
}

QLineEdit* NewTextEdit(QWidget* parent, int maxLength, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    // The validator is parented to the edit, so Qt deletes it together with the edit.
    edit->setValidator(new TCp1252Validator(edit));
    return edit;
}

QSpinBox* NewNumberEdit(QWidget* parent, int low, int high, const QString& objectName)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(objectName);
    edit->setRange(low, high);
    return edit;
}

// ---- record captions and names ---------------------------------------------------------------

QString RecordCaption(const TCatalog& catalog, int index)
{
    const TCatalogItem* item = catalog.Item(index);
    if (!item)
        return {};
    // The ID is padded to at least four digits: ID 7 named "Poción" gives "0007:Poción", and
    // longer IDs are not cut.
    return QStringLiteral("%1:%2")
        .arg(item->ID, 4, 10, QLatin1Char('0'))
        .arg(FromCp1252(item->Name));
}

namespace {

// The kind of record a page's transfer format carries.
TRefKind refKindOf(int format)
{
    switch (format) {
    case CF_HEROES:
        return TRefKind::Hero;
    case CF_SKILLS:
        return TRefKind::Skill;
    case CF_ITEMS:
        return TRefKind::Item;
    case CF_ENEMIES:
        return TRefKind::Enemy;
    case CF_TROOPS:
        return TRefKind::Troop;
    case CF_TERRAINS:
        return TRefKind::Terrain;
    case CF_ATTRIBUTES:
        return TRefKind::Attribute;
    case CF_CONDITIONS:
        return TRefKind::Condition;
    case CF_ANIMATIONS:
        return TRefKind::Animation;
    case CF_CHIPSETS:
        return TRefKind::ChipSet;
    case CF_COMMONEVENTS:
        return TRefKind::CommonEvent;
    // Formats not listed give None, which is passed unchanged to ShowRecordUses and
    // ConfirmShrinkList.
    default:
        return TRefKind::None;
    }
}
QString nameIn(const TCatalog& catalog, int id)
{
    const TCatalogItem* item = catalog.FindByID(id);
    // An ID with no record shows "?".
    return item ? FromCp1252(item->Name) : QStringLiteral("?");
}
} // namespace

QString SwitchName(const TVudDataBase& db, int id)
{
    return nameIn(db.Switches(), id);
}
QString VariableName(const TVudDataBase& db, int id)
{
    return nameIn(db.Variables(), id);
}
QString HeroName(const TVudDataBase& db, int id)
{
    return nameIn(db.Players(), id);
}
QString ItemName(const TVudDataBase& db, int id)
{
    return nameIn(db.Items(), id);
}
QString ConditionName(const TVudDataBase& db, int id)
{
    return nameIn(db.Statuses(), id);
}
QString ChipSetName(const TVudDataBase& db, int id)
{
    return nameIn(db.ChipSets(), id);
}
QString CommonEventName(const TVudDataBase& db, int id)
{
    return nameIn(db.CommonEvents(), id);
}

// ---- TRecordListModel ------------------------------------------------------------------------

bool TRecordListModel::matches(int index) const
{
    const TCatalogItem* item = FCatalog->Item(index);
    if (!item)
        return false;
    bool isNumber = false;
    // A filter that parses as a number also matches that exact ID. Captions are compared by
    // case-sensitive prefix, so "001" matches the captions 0001 to 0019. Names match
    // case-insensitively anywhere in the text.
    const int id = FFilter.toInt(&isNumber);
    if (isNumber && item->ID == id)
        return true;
    return FromCp1252(item->Name).contains(FFilter, Qt::CaseInsensitive) ||
           RecordCaption(*FCatalog, index).startsWith(FFilter);
}

void TRecordListModel::Refill()
{
    beginResetModel();
    FRows.clear();
    // An empty filter maps rows straight to record indexes, so no scan is needed and FRows stays
    // empty.
    FAll = FFilter.isEmpty();
    // FRows is filled in ascending record order, which the lower_bound in RowOf depends on.
    if (FCatalog && !FAll)
        for (int i = 0; i < FCatalog->Count(); ++i)
            if (matches(i))
                FRows.push_back(i);
    endResetModel();
}

void TRecordListModel::RowChanged(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

int TRecordListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !FCatalog)
        return 0;
    // A valid parent returns 0, because the model is a flat list.
    return FAll ? FCatalog->Count() : int(FRows.size());
}

QVariant TRecordListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const int record = RecordIndex(index.row());
    // Rows outside the range give an empty QVariant.
    return record < 0 ? QVariant() : QVariant(RecordCaption(*FCatalog, record));
}

int TRecordListModel::RecordIndex(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return FAll ? row : FRows[size_t(row)];
}

int TRecordListModel::RowOf(int recordIndex) const
{
    if (!FCatalog || recordIndex < 0 || recordIndex >= FCatalog->Count())
        return -1;
    if (FAll)
        return recordIndex;
    // A binary search over the ascending FRows; a record hidden by the filter gives -1.
    const auto it = std::lower_bound(FRows.begin(), FRows.end(), recordIndex);
    return it != FRows.end() && *it == recordIndex ? int(it - FRows.begin()) : -1;
}

// ---- TFormDataListPage -----------------------------------------------------------------------

namespace {
// The scroll position and selected record index, remembered per page key. They live in a
// function-local static, so they outlast each page until ForgetPositions.
struct TListMemory {
    int Top = 0;
    int Selected = 0; // record index
};
std::map<std::string, TListMemory>& listMemory()
{
    static std::map<std::string, TListMemory> memory;
    return memory;
}
} // namespace

void TFormDataListPage::ForgetPositions()
{
    listMemory().clear();
}

TFormDataListPage::TFormDataListPage(QWidget* owner, const char* key, int format)
    : TFormDataBaseBase(owner), FKey(key), FFormat(format)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    FFilter = new QLineEdit(this);
    FFilter->setObjectName(QStringLiteral("EditFilter"));
    FFilter->setPlaceholderText(QStringLiteral("Buscar"));
    FFilter->setAccessibleName(QStringLiteral("Buscar"));
    FFilter->setClearButtonEnabled(true);
    FFilter->setFixedWidth(145);
    left->addWidget(FFilter);
    FDataList = new QListView(this);
    FDataList->setObjectName(QStringLiteral("DataList"));
    FDataList->setAccessibleName(QStringLiteral("Registros"));
    FDataList->setUniformItemSizes(true);
    FDataList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    FDataList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDataList->setSelectionMode(QAbstractItemView::SingleSelection);
    FDataList->setFixedWidth(145);
    FDataList->setContextMenuPolicy(Qt::CustomContextMenu);
    FDataList->setModel(&FModel);
    left->addWidget(FDataList, 1);
    FButtonMax = new QPushButton(QStringLiteral("Número Máximo..."), this);
    FButtonMax->setObjectName(QStringLiteral("ButtonMax"));
    FButtonMax->setFixedWidth(145);
    left->addWidget(FButtonMax);
    layout->addLayout(left);
    FFields = new QWidget(this);
    FFields->setObjectName(QStringLiteral("Fields"));
    layout->addWidget(FFields, 1);

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("DataListPopupMenu"));
    // Each action is also added to the list with a widget shortcut context, so its key works only
    // while the list has focus.
    auto add = [this](const QString& text, const QKeySequence& key,
                      void (TFormDataListPage::*run)()) {
        QAction* a = FMenu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        FDataList->addAction(a);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    FCopy = add(QStringLiteral("&Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C),
                &TFormDataListPage::DataCopy);
    FPaste = add(QStringLiteral("&Pegar"), QKeySequence(Qt::CTRL | Qt::Key_V),
                 &TFormDataListPage::DataPaste);
    FClear = add(QStringLiteral("&Limpiar"), QKeySequence(Qt::Key_Delete),
                 &TFormDataListPage::DataClear);
    FCut = add(QStringLiteral("C&ortar"), QKeySequence(Qt::CTRL | Qt::Key_X),
               &TFormDataListPage::DataCut);
    FCut->setVisible(false);
    FMultiCopy = add(QStringLiteral("Copia &múltiple..."), {}, &TFormDataListPage::DataMultiCopy);
    FMenu->addSeparator();
    FFindUses = add(QStringLiteral("Buscar &usos..."), {}, &TFormDataListPage::DataFindUses);

    connect(FButtonMax, &QPushButton::clicked, this, &TFormDataListPage::ButtonMaxClick);
    connect(FFilter, &QLineEdit::textEdited, this, &TFormDataListPage::filterEdited);
    connect(FDataList, &QWidget::customContextMenuRequested, this, &TFormDataListPage::showMenu);
}

TFormDataListPage::~TFormDataListPage()
{
    // The position is saved on destruction, so the next page with the same key starts where this
    // one left off.
    rememberPosition();
}

void TFormDataListPage::rememberPosition()
{
    // operator[] creates the entry the first time a key is used.
    TListMemory& m = listMemory()[FKey];
    m.Top = FDataList->verticalScrollBar()->value();
    // Remembered as the unfiltered list shows it: the filter starts empty next time.
    m.Selected = SelectedIndex();
    if (!FModel.Filter().isEmpty())
        m.Top = std::max(0, m.Selected - 5);
}

void TFormDataListPage::Setup()
{
    FModel.SetCatalog(&Catalog());
    connect(FDataList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { DataListClick(); });
    const auto it = listMemory().find(FKey);
    const TListMemory m = it != listMemory().end() ? it->second : TListMemory{};
    // An empty catalog gets record 1, so the list always has a row to select.
    if (Catalog().Count() == 0)
        Catalog().Obtain(1);
    FModel.Refill();
    // The remembered position; an invalid selection becomes row 0.
    int row = FModel.RowOf(m.Selected);
    if (row < 0)
        row = 0;
    FDataList->setCurrentIndex(FModel.index(row));
    FDataList->verticalScrollBar()->setValue(m.Top);
    // FShown is reset so the forced DataListClick shows the record even if the pointer happens to
    // match.
    FShown = nullptr;
    DataListClick(true);
}

int TFormDataListPage::SelectedIndex() const
{
    return FModel.RecordIndex(FDataList->currentIndex().row());
}

TCatalogItem* TFormDataListPage::SelectedRecord() const
{
    return Catalog().Item(SelectedIndex());
}

void TFormDataListPage::SelectID(int id)
{
    const TCatalogItem* target = Catalog().FindByID(id);
    int index = -1;
    // The index is found by comparing pointers with the record FindByID returned; no target leaves
    // index at -1.
    for (int i = 0; target && i < Catalog().Count(); ++i)
        if (Catalog().Item(i) == target)
            index = i;
    if (index < 0)
        return;
    // A record hidden by the filter makes the filter clear itself, so the record can be selected.
    if (FModel.RowOf(index) < 0) {
        FFilter->clear();
        FModel.SetFilter({});
        FModel.Refill();
    }
    FDataList->setCurrentIndex(FModel.index(FModel.RowOf(index)));
}

void TFormDataListPage::FillRecordList()
{
    HourglassGuard hourglass;
    if (Catalog().Count() == 0)
        Catalog().Obtain(1);
    const int top = FDataList->verticalScrollBar()->value();
    const int selected = SelectedIndex();
    FModel.Refill();
    int row = FModel.RowOf(selected);
    // If the previous record no longer exists, for example after a shrink, the last row is chosen.
    // An empty list gives -1 and so an invalid index.
    if (row < 0)
        row = FModel.rowCount() - 1;
    {
        // Signals are blocked so this change does not run DataListClick. ButtonMaxClick and
        // DataPaste call it themselves afterwards.
        const QSignalBlocker block(FDataList->selectionModel());
        FDataList->setCurrentIndex(FModel.index(row));
    }
    // The scroll value is set after the selection, because setCurrentIndex can scroll the view.
    FDataList->verticalScrollBar()->setValue(top);
}

void TFormDataListPage::RefreshRecordRow()
{
    FModel.RowChanged(FDataList->currentIndex().row());
}

void TFormDataListPage::DataListClick(bool force)
{
    TCatalogItem* record = SelectedRecord();
    // Clicking the record already shown does nothing unless forced, so its fields are not
    // reloaded.
    if (!record || (record == FShown && !force))
        return;
    FShown = record;
    // FUpdating stays true while ShowRecord fills the fields. Handlers such as NameEdited
    // therefore ignore those programmatic changes and do not mark the page modified.
    FUpdating = true;
    ShowRecord(*record);
    FUpdating = false;
    UpdateControls();
    update();
}

void TFormDataListPage::NameEdited(const QString& text)
{
    TCatalogItem* record = SelectedRecord();
    if (FUpdating || !record)
        return;
    record->Name = ToCp1252(text);
    RefreshRecordRow();
    Modified();
}

void TFormDataListPage::filterEdited(const QString& text)
{
    // The selected record is kept if it still matches. Otherwise the first row is selected, and a
    // filter that matches nothing leaves no row selected.
    const int selected = SelectedIndex();
    FModel.SetFilter(text);
    FModel.Refill();
    const int row = FModel.RowOf(selected);
    if (row >= 0) {
        FDataList->setCurrentIndex(FModel.index(row));
        FDataList->scrollTo(FModel.index(row));
    } else if (FModel.rowCount() > 0) {
        FDataList->setCurrentIndex(FModel.index(0));
    }
}

void TFormDataListPage::SelectPrevious()
{
    // A synthetic key press lets the view apply its own rules for moving, including at either end
    // of the list.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(FDataList, &key);
}

void TFormDataListPage::SelectNext()
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(FDataList, &key);
}

void TFormDataListPage::DataFindUses()
{
    const int index = SelectedIndex();
    const TCatalogItem* record = index >= 0 ? Catalog().Item(index) : nullptr;
    if (!record)
        return;
    ShowRecordUses(this, {DataBase, MapTree, CurrentMap}, refKindOf(FFormat), record->ID,
                   FromCp1252(TCatalog::DisplayName(*record)));
}

void TFormDataListPage::ButtonMaxClick()
{
    TFormDataMaxChange dialog(this);
    dialog.Count = Catalog().Count();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int from = Catalog().Count();
    // To shrink from 10 to 7, the loop below deletes IDs 10, 9 and 8 in that order; to grow, it
    // obtains from+1 up to to. Both loops treat the IDs as 1..Count.
    const int to = dialog.Count;
    if (to == from)
        return;
    // Nothing is renumbered: what uses a record past the new end would point at nothing.
    if (to < from &&
        !ConfirmShrinkList(this, {DataBase, MapTree, CurrentMap}, refKindOf(FFormat), to))
        return;
    {
        HourglassGuard hourglass;
        for (int id = from + 1; id <= to; ++id)
            Catalog().Obtain(id);
        for (int id = from; id > to; --id)
            Catalog().Delete(id);
    }
    FillRecordList();
    // FillRecordList changed the selection with signals blocked, so the record is shown here.
    FShown = nullptr;
    DataListClick();
    Modified();
}

QString TFormDataListPage::MimeTypeOf(int format)
{
    // Each format number gives its own type, so a copied block is offered for pasting only to
    // pages of the same format.
    return QStringLiteral("application/x-taleforge-%1").arg(format);
}

QString TFormDataListPage::MimeType() const
{
    return MimeTypeOf(FFormat);
}

void TFormDataListPage::DataCopy()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    const std::vector<uint8_t> block = Catalog().CopyToClipboard(index, 1);
    // The clipboard takes ownership of the mime data object.
    auto* mime = new QMimeData;
    mime->setData(MimeType(),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    QApplication::clipboard()->setMimeData(mime);
}

void TFormDataListPage::DataPaste()
{
    TCatalogItem* record = SelectedRecord();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!record || !mime || !mime->hasFormat(MimeType()))
        return;
    const QByteArray bytes = mime->data(MimeType());
    const std::span<const uint8_t> block(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         size_t(bytes.size()));
    // The block is pasted starting at the selected record's position, ID − 1. The returned count
    // tells how many records changed.
    const int pasted = Catalog().PasteFromClipboard(block, record->ID - 1);
    if (pasted == 0)
        return;
    if (pasted == 1)
        RefreshRecordRow();
    else
        FillRecordList();
    DataListClick(true);
    Modified();
}

void TFormDataListPage::DataClear()
{
    TCatalogItem* record = SelectedRecord();
    if (!record)
        return;
    // The defaults of a new record with this ID (a new condition 1 differs from Clear's).
    const auto fresh = Catalog().NewItem(record->ID);
    // Assign overwrites the existing object in place, so FShown and any other pointers to it stay
    // valid.
    record->Assign(*fresh);
    RefreshRecordRow();
    DataListClick(true);
    Modified();
}

void TFormDataListPage::DataCut()
{
    // With no selection, both steps return without doing anything.
    DataCopy();
    DataClear();
}

void TFormDataListPage::DataMultiCopy()
{
    TCatalogItem* record = SelectedRecord();
    if (!record)
        return;
    const int index = SelectedIndex();
    TFormDataMultiCopy dialog(this);
    // The limit is the number of records from the selection to the end. With 20 records and index
    // 5 selected, up to 15 can be copied.
    dialog.Maximum = Catalog().Count() - index;
    dialog.Count = dialog.Maximum;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<uint8_t> block = Catalog().CopyToClipboard(index, dialog.Count);
    auto* mime = new QMimeData;
    mime->setData(MimeType(),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    QApplication::clipboard()->setMimeData(mime);
    FillRecordList();
}

void TFormDataListPage::UpdateMenu()
{
    DataListClick();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Paste is enabled only while the clipboard holds this page's format.
    FPaste->setEnabled(mime && mime->hasFormat(MimeType()));
}

void TFormDataListPage::showMenu(const QPoint& at)
{
    UpdateMenu();
    // The position arrives in viewport coordinates and is mapped to the screen for the popup.
    FMenu->popup(FDataList->viewport()->mapToGlobal(at));
}

// ---- TFormDataPending ------------------------------------------------------------------------

TFormDataPending::TFormDataPending(QWidget* owner) : TFormDataBaseBase(owner)
{
    auto* layout = new QVBoxLayout(this);
    // A placeholder page that shows only a centred notice.
    auto* label = new QLabel(QStringLiteral("Esta página aún no está disponible."), this);
    label->setObjectName(QStringLiteral("LabelPending"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
