/*
 * Shows the project's map tree in a tree control and runs the tree's commands: new map, new area,
 * copy and paste through the clipboard, delete, map and area properties, shifting a map, and moves
 * by drag and drop. The view works on a TProject, either one given to SetProject or one that
 * project() builds on first use from the bare tree and map given to SetMapTree and SetMap.
 * Commands that change the tree go through runStep, which calls the project and then rebuilds the
 * control from the tree with FillTree. Selecting a node loads its map into the shared map object.
 * Expanding, collapsing and selecting copy the control's parents, depths, expansion and order back
 * into the tree entries through copyControlBack. TMapTreeWidget only forwards drag checks, drops
 * and context menus to callbacks that the view installs.
 */
#include "MapTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

#include "Catalog.h"
#include "Cp1252.h"
#include "Hourglass.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapUndo.h"
#include "MessageService.h"
#include "Project.h"
#include "Settings.h"
#include "TextCodec.h"
#include "VudError.h"

#ifdef TF_HAVE_MAPDIALOGS
#include "ED_Area.h"
#include "ED_Map.h"
#include "MapShift.h"
#endif

namespace {

// Shown in place of the map and area dialogs when the build does not include them.
[[maybe_unused]] const char* const kNotYet = "Esta función todavía no está disponible.";
// The clipboard format of a copied map; ClipboardHasMap and PasteMap test for it.
const char* const kMapMime = "application/x-taleforge-568";
// Each control item stores its tree entry ID under this role; lookups between the control and the
// tree go through it.
constexpr int kIDRole = Qt::UserRole;

// pattern holds a single integer conversion: MAP%.4d with 12 gives MAP0012.
QString fmtID(const char* pattern, int id)
{
    return QString::asprintf(pattern, id);
}

// Root, map and area icons, drawn once.
QIcon nodeIcon(int kind)
{
    // kind indexes a three-slot cache, so it must be one of the root, map or area values; addNode
    // maps every other kind to the map icon before calling this.
    static QIcon icons[3];
    if (icons[kind].isNull()) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        if (kind == ntRoot) {
            p.setBrush(QColor(70, 110, 200));
            p.setPen(QColor(20, 40, 110));
            p.drawEllipse(1, 1, 13, 13);
            p.setPen(QColor(120, 200, 120));
            p.drawLine(4, 6, 11, 6);
            p.drawLine(3, 9, 12, 9);
        } else if (kind == ntMap) {
            p.setBrush(QColor(90, 170, 80));
            p.setPen(QColor(30, 80, 30));
            p.drawRect(1, 2, 13, 11);
            p.drawLine(5, 2, 5, 13);
            p.drawLine(10, 2, 10, 13);
            p.drawLine(1, 7, 14, 7);
        } else {
            p.setBrush(QColor(250, 220, 120));
            p.setPen(QPen(QColor(160, 80, 20), 1, Qt::DashLine));
            p.drawRect(2, 3, 11, 9);
        }
        icons[kind] = QIcon(pm);
    }
    return icons[kind];
}

// A pasted default name follows the new ID; any other name stays.
std::string pastedName(const std::string& name, int id)
{
    // Only MAP followed by exactly four digits, not all zero, counts as a default name: MAP0012
    // pasted as ID 40 becomes MAP0040, while MAP0000, MAPX012 and MAP00123 stay as they are.
    if (name.size() != 7 || name.compare(0, 3, "MAP") != 0)
        return name;
    int n = 0;
    for (size_t i = 3; i < 7; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return name;
        n = n * 10 + (name[i] - '0');
    }
    return n > 0 ? fmtID("MAP%.4d", id).toStdString() : name;
}

// The parsed clipboard block: everything is checked before the tree is touched.
struct TMapClip {
    std::string Name;
    std::vector<uint8_t> MapBytes;   // the map record
    std::vector<uint8_t> EntryBytes; // the tree entry record
};

// The block is a 4-byte little-endian length of the rest, then the name as a BER string, the map
// record and the tree entry record; a 300-byte payload gives the prefix bytes 2C 01 00 00.
std::vector<uint8_t> encodeMapClip(const std::string& name, const TVudMap& map,
                                   const TVudMapTreeItem& entry)
{
    TWriter data;
    WriteBerString(data, name);
    map.SaveToStream(data);
    entry.SaveToStream(data);
    std::vector<uint8_t> block(4);
    const uint32_t n = uint32_t(data.Buf.size());
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = uint8_t(n >> (8 * i));
    block.insert(block.end(), data.Buf.begin(), data.Buf.end());
    return block;
}

// Throws EReadError for a truncated or forged block.
TMapClip decodeMapClip(const QByteArray& block)
{
    if (block.size() < 4)
        throw EReadError();
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(uint8_t(block[i])) << (8 * i);
    // The length prefix must equal the number of bytes that follow, so a cut or padded block is
    // refused before any parsing.
    if (n != uint32_t(block.size() - 4))
        throw EReadError();
    TReader s(block.constData() + 4, n);
    TMapClip clip;
    ReadBerString(s, clip.Name);
    const size_t mapStart = s.Pos();
    // The map and the entry are parsed into throwaway objects only to find where each record ends;
    // the raw byte ranges are what the paste hands to the project.
    TVudMap map;
    map.LoadFromStream(s);
    clip.MapBytes.assign(block.constData() + 4 + mapStart, block.constData() + 4 + s.Pos());
    const size_t entryStart = s.Pos();
    TVudMapTreeItem entry;
    entry.LoadFromStream(s);
    // Bytes left after the entry record also make the block invalid.
    if (!s.AtEnd())
        throw EReadError();
    clip.EntryBytes.assign(block.constData() + 4 + entryStart, block.constData() + 4 + s.Pos());
    return clip;
}

} // namespace

// ---- the tree control ---------------------------------------------------------------------

TMapTreeWidget::TMapTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("TreeView1");
    setAccessibleName(QStringLiteral("Mapas"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // InternalMove confines drags to this control; the actual move is taken over in dropEvent.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void TMapTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // A drop is offered only for drags from this control that the view's CanDrop accepts for the
    // item under the mouse; with no CanDrop callback, nothing can be dropped.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (event->source() == this && CanDrop && CanDrop(currentItem(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    // The move is done here; the default handling would also drop between items.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Drop only schedules the move, so the control keeps its items until the tree rebuilds it.
    if (event->source() == this && CanDrop && CanDrop(dragged, target) && Drop)
        Drop(dragged, target);
}

void TMapTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ContextMenu)
        return;
    // A menu opened from the keyboard has no mouse position, so it opens at the control's top-left
    // corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ContextMenu(mapToGlobal(QPoint(0, 0)));
    else
        ContextMenu(event->globalPos());
}

void TMapTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // A right click selects the node under the mouse before its menu opens.
    if (event->button() == Qt::RightButton)
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
    QTreeWidget::mousePressEvent(event);
}

// ---- the view -----------------------------------------------------------------------------

TFormMapTree::TFormMapTree(QWidget* parent) : QWidget(parent)
{
    setObjectName("FormMapTree");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTreeView = new TMapTreeWidget(this);
    layout->addWidget(FTreeView);
    buildMenus();
    connect(FTreeView, &QTreeWidget::currentItemChanged, this, &TFormMapTree::selectionChanged);
    // Expanding or collapsing writes the new state into the tree entries at once.
    connect(FTreeView, &QTreeWidget::itemExpanded, this, [this] { copyControlBack(); });
    connect(FTreeView, &QTreeWidget::itemCollapsed, this, [this] { copyControlBack(); });
    FTreeView->CanDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
        return dragged && target &&
               CanDropOn(dragged->data(0, kIDRole).toInt(), target->data(0, kIDRole).toInt());
    };
    FTreeView->Drop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
        // The control is filled again after the move: not while it still handles the drop.
        const int from = dragged->data(0, kIDRole).toInt(), to = target->data(0, kIDRole).toInt();
        // The IDs are captured, not the items, because refilling the control deletes the items.
        QTimer::singleShot(0, this, [this, from, to] { MoveMap(from, to); });
    };
    FTreeView->ContextMenu = [this](QPoint global) { showMenu(global); };
}

TFormMapTree::~TFormMapTree()
{
    // The project's signals hold lambdas that capture this view, so they are disconnected before
    // the view goes.
    leaveProject();
}

void TFormMapTree::SetProject(TProject* project)
{
    // The previous project's connections go first; otherwise its signals would keep calling into
    // this view for a project it no longer shows.
    leaveProject();
    FOwnProject.reset();
    FProject = project;
    FTree = project ? &project->MapTree() : nullptr;
    FMap = project ? &project->Map() : nullptr;
    if (!project)
        return;
    // An undo or redo changed the tree, or showed another map for its step.
    FListened = project;
    FTreeChangedID = project->TreeChanged.Connect([this] { FillTree(); });
    // The shown map's node is selected with the control's signals blocked, so selectionChanged
    // does not stash and load the map a second time; MapSelected and the modified notice are sent
    // by hand instead.
    FMapShownID = project->MapShown.Connect([this](int id) {
        if (QTreeWidgetItem* item = itemOf(id)) {
            const QSignalBlocker block(FTreeView);
            FTreeView->setCurrentItem(item);
        }
        updateMenu();
        emit MapSelected();
        notifyModified();
    });
}

void TFormMapTree::leaveProject()
{
    // FListened is the project whose signals are connected; when it is null there is nothing to
    // disconnect, so a second call does nothing.
    if (!FListened)
        return;
    FListened->TreeChanged.Disconnect(FTreeChangedID);
    FListened->MapShown.Disconnect(FMapShownID);
    FListened = nullptr;
}

void TFormMapTree::SetMapTree(TVudMapTree* tree)
{
    leaveProject();
    // Giving a bare tree drops any project; project() later builds its own from FTree and FMap, so
    // both must be set before any command runs.
    FOwnProject.reset();
    FProject = nullptr;
    FTree = tree;
}

void TFormMapTree::SetMap(TVudMap* map)
{
    leaveProject();
    FOwnProject.reset();
    FProject = nullptr;
    FMap = map;
}

TProject& TFormMapTree::project()
{
    if (!FProject) {
        // The project built here dereferences FTree and FMap, so neither may be null at this
        // point.
        FOwnProject = std::make_unique<TProject>(*FTree, *FMap);
        FProject = FOwnProject.get();
    }
    return *FProject;
}

const TVudDataBase* TFormMapTree::dataBase()
{
    // The project's own database is preferred; FDataBase is used only when the project has none.
    const TVudDataBase* own = project().OwnDataBase();
    return own ? own : FDataBase;
}

void TFormMapTree::buildMenus()
{
    auto add = [this](QMenu* menu, const char* caption, QKeySequence key,
                      void (TFormMapTree::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setShortcut(key);
        // Each action's shortcut works only while the tree control or one of its children has
        // focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Judging by their entries, menu 0 serves the root, 1 a map and 2 an area; showMenu and
    // updateMenu index FMenus by the selected node's type.
    for (int k = 0; k < 3; ++k) {
        FMenus[k] = new QMenu(this);
        FMenus[k]->setObjectName(QString("PopupMenu%1").arg(k + 1));
    }
    add(FMenus[0], "&Nuevo Mapa...", {}, &TFormMapTree::NewMap);
    FPaste[0] = add(FMenus[0], "&Pegar", QKeySequence("Ctrl+V"), &TFormMapTree::PasteMap);
    add(FMenus[1], "Propie&dades del Mapa...", {}, &TFormMapTree::MapProperties);
    add(FMenus[1], "&Nuevo Mapa...", {}, &TFormMapTree::NewMap);
    add(FMenus[1], "N&ueva Area...", {}, &TFormMapTree::NewArea);
    add(FMenus[1], "&Copiar", QKeySequence("Ctrl+C"), &TFormMapTree::CopyMap);
    FPaste[1] = add(FMenus[1], "&Pegar", QKeySequence("Ctrl+V"), &TFormMapTree::PasteMap);
    add(FMenus[1], "&Eliminar...", QKeySequence(Qt::Key_Delete), &TFormMapTree::DeleteNode);
    add(FMenus[1], "Move&r Mapa...", QKeySequence("Ctrl+H"), &TFormMapTree::ShiftMap);
    add(FMenus[2], "P&ropiedades del área...", {}, &TFormMapTree::AreaProperties);
    add(FMenus[2], "&Eliminar...", QKeySequence(Qt::Key_Delete), &TFormMapTree::DeleteNode);
    // No action is attached to the control here; updateMenu attaches only the menu of the current
    // node's kind.
    updateMenu();
}

QMenu* TFormMapTree::PopupMenu(int kind) const
{
    return kind >= 0 && kind < 3 ? FMenus[kind] : nullptr;
}

void TFormMapTree::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // Read-only mode stops dragging and dropping and, through updateMenu, every shortcut; the
    // commands also check FReadOnly themselves.
    FTreeView->setDragEnabled(!readOnly);
    FTreeView->setAcceptDrops(!readOnly);
    FTreeView->setDragDropMode(readOnly ? QAbstractItemView::NoDragDrop
                                        : QAbstractItemView::InternalMove);
    updateMenu();
}

// Only the menu of the selected node's kind carries live shortcuts.
void TFormMapTree::updateMenu()
{
    const TVudMapTreeItem* entry = FTree ? FTree->Find(SelectedID()) : nullptr;
    const int kind = entry && FTreeView->currentItem() ? entry->NodeType : -1;
    // Every menu's actions are detached before the current kind's are attached, so Delete, which
    // both the map and area menus carry, is bound only once.
    for (int k = 0; k < 3; ++k) {
        for (QAction* a : FMenus[k]->actions())
            FTreeView->removeAction(a);
        if (k == kind && !FReadOnly)
            FTreeView->addActions(FMenus[k]->actions());
    }
    // Paste is enabled according to the clipboard at the time of the call; this runs again when a
    // menu opens and after a copy.
    const bool canPaste = ClipboardHasMap();
    FPaste[0]->setEnabled(canPaste);
    FPaste[1]->setEnabled(canPaste);
}

void TFormMapTree::showMenu(QPoint global)
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* entry = FTree->Find(SelectedID());
    // Node kinds beyond area have no menu.
    if (!entry || entry->NodeType > ntArea)
        return;
    updateMenu();
    FMenus[entry->NodeType]->popup(global);
}

bool TFormMapTree::ClipboardHasMap() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(kMapMime);
}

// ---- loading, saving, filling -------------------------------------------------------------

void TFormMapTree::LoadMapTree()
{
    project().LoadMapTree(ToCp1252(ReadGameTitle(CurrentProjectFolder())));
    // The control is rebuilt from the freshly loaded tree, which selects and loads the active map.
    FillTree();
    notifyModified();
}

void TFormMapTree::SaveAllMaps()
{
    try {
        project().SaveAllMaps();
    } catch (...) {
        // The modified notice is refreshed on either outcome of the save; the error is still
        // passed on to the caller.
        notifyModified();
        throw;
    }
    notifyModified();
}

void TFormMapTree::ClearMapTree()
{
    // FFilling stops clear() from running selectionChanged and copyControlBack against items that
    // are being removed.
    FFilling = true;
    FTreeView->clear();
    FFilling = false;
    // The no-map state (no size): the view shows nothing rather than an empty default map.
    if (FTree && FMap)
        project().Close();
    updateMenu();
    emit MapSelected();
    notifyModified();
}

void TFormMapTree::RefreshNames()
{
    if (!FTree)
        return;
    for (QTreeWidgetItemIterator it(FTreeView); *it; ++it)
        if (const TVudMapTreeItem* entry = FTree->Find((*it)->data(0, kIDRole).toInt()))
            (*it)->setText(0, FromCp1252(entry->Name));
}

bool TFormMapTree::MapsChanged() const
{
    // Unsaved edits in the current map or the tree's own modified flag count as changes.
    return (FMap && FMap->Modified) || (FTree && FTree->IsModified());
}

void TFormMapTree::notifyModified()
{
    const bool changed = MapsChanged();
    // The signal is emitted only when the state flips, so repeated calls with no change stay
    // silent.
    if (changed != FLastChanged) {
        FLastChanged = changed;
        emit MapsModifiedChanged(changed);
    }
}

int TFormMapTree::mapIDOf(int id) const
{
    const TVudMapTreeItem* entry = FTree->Find(id);
    if (!entry)
        return 0;
    // An area resolves to its parent map; an unknown ID gives 0.
    return entry->NodeType == ntArea ? entry->ParentID : entry->ID;
}

void TFormMapTree::StashCurrentMap()
{
    if (FMap && FTree)
        project().StashCurrentMap();
}

QTreeWidgetItem* TFormMapTree::addNode(const TVudMapTreeItem& entry, QTreeWidgetItem* parent)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, FromCp1252(entry.Name));
    item->setData(0, kIDRole, entry.ID);
    item->setIcon(0, nodeIcon(entry.NodeType <= ntArea ? int(entry.NodeType) : int(ntMap)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only non-root nodes can be dragged and only non-area nodes accept drops; CanDropOn checks
    // the same rules again in full.
    if (entry.NodeType != ntRoot)
        flags |= Qt::ItemIsDragEnabled;
    if (entry.NodeType != ntArea)
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    if (parent)
        parent->addChild(item);
    else
        FTreeView->addTopLevelItem(item);
    return item;
}

void TFormMapTree::FillTree()
{
    FFilling = true;
    FTreeView->setEnabled(false);
    FTreeView->clear();
    std::unordered_map<int, QTreeWidgetItem*> items;
    // The tree's Order comes first, then any entries missing from it, in the tree's storage order.
    std::vector<int> ids = FTree->Order;
    for (int i = 0; i < FTree->Count(); ++i)
        if (FTree->OrderIndexOf(FTree->At(i)->ID) < 0)
            ids.push_back(FTree->At(i)->ID);
    std::vector<std::pair<QTreeWidgetItem*, const TVudMapTreeItem*>> expand;
    for (int id : ids) {
        const TVudMapTreeItem* entry = FTree->Find(id);
        // A parent must already have been placed to be found, so an entry whose parent has not
        // been placed, and the root itself, becomes a top-level item; areas are skipped unless
        // they are shown.
        if (!entry || items.count(id) || (!FShowAreas && entry->NodeType == ntArea))
            continue;
        const auto parent = items.find(entry->ParentID);
        QTreeWidgetItem* parentItem =
            entry->ID == 0 || parent == items.end() ? nullptr : parent->second;
        items[id] = addNode(*entry, parentItem);
        expand.emplace_back(items[id], entry);
    }
    // Expansion is set once every item exists; FFilling is still set, so the itemExpanded signals
    // do not write the half-built control back into the tree.
    for (auto& [item, entry] : expand)
        item->setExpanded(entry->Expanded != 0);
    FTreeView->setEnabled(true);
    FFilling = false;
    // When areas are hidden, an active area is shown as its map; if the active node is missing,
    // the selection falls back to the root (ID 0).
    int current = FTree->ActiveMapID;
    if (!FShowAreas && FTree->Find(current) && FTree->Find(current)->NodeType == ntArea)
        current = FTree->Find(current)->ParentID;
    QTreeWidgetItem* item = itemOf(current);
    if (!item)
        item = itemOf(0);
    if (item) {
        // setCurrentItem on the item that is already current emits nothing, so selectionChanged is
        // called directly to load and show the map anyway.
        if (FTreeView->currentItem() == item)
            selectionChanged(item, nullptr);
        else
            FTreeView->setCurrentItem(item);
    }
}

QTreeWidgetItem* TFormMapTree::itemOf(int id) const
{
    // A linear walk over every item, nested ones included; an ID that is not shown gives null.
    for (QTreeWidgetItemIterator it(FTreeView); *it; ++it)
        if ((*it)->data(0, kIDRole).toInt() == id)
            return *it;
    return nullptr;
}

int TFormMapTree::SelectedID() const
{
    QTreeWidgetItem* item = FTreeView->currentItem();
    // -1 means no current item; the root's ID is 0.
    return item ? item->data(0, kIDRole).toInt() : -1;
}

bool TFormMapTree::SelectNode(int id)
{
    QTreeWidgetItem* item = itemOf(id);
    if (!item)
        return false;
    FTreeView->setCurrentItem(item);
    // This is also false when the selection was refused, as happens when selectionChanged cannot
    // stash the edited map and puts the old node back.
    return SelectedID() == id;
}

void TFormMapTree::copyControlBack()
{
    if (FReadOnly || FFilling || !FTree)
        return;
    // The control's pre-order walk becomes the new Order. Each shown entry takes its parent, depth
    // and expansion from its item: top-level items, the root included, get parent 0, and depth
    // counts the item's ancestors.
    std::vector<int32_t> order;
    for (QTreeWidgetItemIterator it(FTreeView); *it; ++it) {
        QTreeWidgetItem* item = *it;
        TVudMapTreeItem* entry = FTree->Find(item->data(0, kIDRole).toInt());
        if (!entry)
            continue;
        int depth = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++depth;
        entry->ParentID = item->parent() ? item->parent()->data(0, kIDRole).toInt() : 0;
        entry->Depth = depth;
        entry->Expanded = item->isExpanded() ? 1 : 0;
        order.push_back(entry->ID);
    }
    // Entries the control does not show (areas hidden) keep their place after the others.
    for (int32_t id : FTree->Order)
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    FTree->Order = std::move(order);
}

// ---- selection ----------------------------------------------------------------------------

void TFormMapTree::selectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Refills, a cleared selection and a view without both a tree and a map are ignored.
    if (FFilling || !current || !FTree || !FMap)
        return;
    HourglassGuard hourglass;
    try {
        // The edited map is stashed before another one is loaded; if that fails, the selection is
        // undone.
        StashCurrentMap();
    } catch (const EVudError& e) {
        // The edits stay in the map object; the selection goes back to their map.
        if (previous) {
            const QSignalBlocker block(FTreeView);
            FTreeView->setCurrentItem(previous);
        }
        // The message box runs its own loop while a mouse click is still being handled; the
        // click selects its row once the box is gone, so the highlight is put back after that.
        Messages().Error(QString::fromStdString(e.what()));
        // The ID is captured rather than the item, because the control may be refilled before the
        // timer runs.
        const int shown = previous ? previous->data(0, kIDRole).toInt() : -1;
        QTimer::singleShot(0, this, [this, shown] {
            if (QTreeWidgetItem* item = itemOf(shown)) {
                const QSignalBlocker block(FTreeView);
                FTreeView->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
            }
        });
        notifyModified();
        return;
    }
    const int id = current->data(0, kIDRole).toInt();
    // ActiveMapID takes the node's own ID, even for an area; loadMapOf resolves an area to its
    // map.
    FTree->ActiveMapID = id;
    TVudMapTreeItem* entry = FTree->Find(id);
    loadMapOf(id);
    if (entry && entry->NodeType == ntArea) {
        // An area centres the view on itself: with AreaRect (10, 8, 30, 20) and a 640x480 picture,
        // ScrollX is (10+30)*16-320 = 320 and ScrollY is (8+20)*16-240 = 208.
        entry->ScrollX = (entry->AreaRect[0] + entry->AreaRect[2]) * 16 - FPictureSize.width() / 2;
        entry->ScrollY = (entry->AreaRect[1] + entry->AreaRect[3]) * 16 - FPictureSize.height() / 2;
    }
    updateMenu();
    // The selection change is also written back, so the tree's order and expansion match the
    // control.
    copyControlBack();
    emit MapSelected();
    notifyModified();
}

void TFormMapTree::loadMapOf(int id)
{
    // The place chooser shows the editor's map as it is, unsaved edits included.
    const int n = mapIDOf(id);
    const TVudMapTreeItem* entry = FTree->Find(id);
    // Only when the in-memory map is the one asked for (an area counting as its map) is it copied
    // into FMap through its file bytes. A copy that cannot be read leaves FMap cleared, and in
    // either case FMap keeps the map's ID and is marked unmodified.
    if (FInMemoryMap && FInMemoryMap->ID == n && entry && entry->NodeType != ntRoot) {
        try {
            auto bytes = FInMemoryMap->SaveToFileBytes();
            TReader s(bytes);
            FMap->LoadFromFileBytes(s);
            FMap->ReloadChipSet();
        } catch (const EVudError&) {
            FMap->Clear();
        }
        FMap->ID = n;
        FMap->Modified = false;
        return;
    }
    // Any other node loads through the project.
    project().LoadMap(id);
}

// ---- commands -----------------------------------------------------------------------------

void TFormMapTree::NewMap()
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* selected = FTree->Find(SelectedID());
    // A new map goes under the root or under a map, never under an area.
    if (!selected || selected->NodeType == ntArea)
        return;
    const int id = FTree->FreeMapID();
    // An ID of 0 from FreeMapID ends the command without a message.
    if (id == 0)
        return;
    const int parentID = selected->ID;
    TVudMapTreeItem values;
    values.Clear();
    values.Name = fmtID("MAP%.4d", id).toStdString();
    TVudMap mapValues;
    mapValues.Clear();
    // Under a map, the new map starts with that map's tile set, read from FMap, which holds the
    // selected map; under the root it starts with set 1.
    mapValues.ChipSetID = selected->NodeType == ntMap ? FMap->ChipSetID : 1;
#ifdef TF_HAVE_MAPDIALOGS
    TFormEDMap form(window());
    form.SetChipSetNames(DataBaseChipSetNames(dataBase()));
    form.SetTroopNames(DataBaseTroopNames(dataBase()));
    // The third argument is true for a map placed directly under the root.
    form.LoadValues(id, true, parentID == 0, values, mapValues);
    if (form.exec() != QDialog::Accepted)
        return;
    form.StoreEntry(values);
    form.ApplyToMap(mapValues);
#endif
    runStep([&] { project().NewMap(parentID, values, mapValues); });
}

// A tree operation of the project: the control is filled again from the tree, which selects
// and shows the active map. Errors (the edited map could not be stashed) change nothing.
void TFormMapTree::runStep(const std::function<void()>& step, bool keepPosition)
{
    emit RepaintOwner();
    HourglassGuard hourglass;
    try {
        step();
    } catch (const EVudError& e) {
        // On failure the control is not refilled and still shows the tree as it was before the
        // step.
        Messages().Error(QString::fromStdString(e.what()));
        notifyModified();
        return;
    }
    // The map shown stays where it was scrolled to when the step did not change it.
    FKeepPosition = keepPosition;
    FillTree();
    // FKeepPosition holds only while this FillTree and the selection it triggers run.
    FKeepPosition = false;
    notifyModified();
}

void TFormMapTree::NewArea()
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* selected = FTree->Find(SelectedID());
    if (!selected || selected->NodeType != ntMap)
        return;
    const int id = FTree->FreeMapID();
    if (id == 0)
        return;
    const int mapID = selected->ID;
    TVudMapTreeItem values;
    values.Clear();
    values.NodeType = ntArea;
    values.Name = fmtID("AREA%.4d", id).toStdString();
    // A new area starts as the whole map: (0, 0) and the map's width and height.
    values.AreaRect[0] = values.AreaRect[1] = 0;
    values.AreaRect[2] = FMap->Width;
    values.AreaRect[3] = FMap->Height;
#ifdef TF_HAVE_MAPDIALOGS
    TFormEDArea form(window());
    form.SetTroopNames(DataBaseTroopNames(dataBase()));
    form.SetMapTree(FTree);
    form.SetDataBase(dataBase());
    form.SetMap(FMap);
    form.LoadValues(id, true, values);
    if (form.exec() != QDialog::Accepted)
        return;
    form.StoreEntry(values);
#endif
    runStep([&] { project().NewArea(mapID, values); });
}

void TFormMapTree::CopyMap()
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* entry = FTree->Find(SelectedID());
    if (!entry || entry->NodeType != ntMap)
        return;
    // FMap holds the selected map, unsaved edits included, so the clipboard carries the map as it
    // is now.
    const auto block = encodeMapClip(entry->Name, *FMap, *entry);
    auto* mime = new QMimeData;
    mime->setData(kMapMime,
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    QApplication::clipboard()->setMimeData(mime);
    // The paste entries are enabled at once, now that the clipboard holds a map.
    updateMenu();
}

void TFormMapTree::PasteMap()
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* selected = FTree->Find(SelectedID());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!selected || selected->NodeType == ntArea || !mime || !mime->hasFormat(kMapMime))
        return;
    // The free ID is taken before decoding, so a default name can follow it.
    const int id = FTree->FreeMapID();
    if (id == 0)
        return;
    TMapClip clip;
    try {
        // A block that fails to decode stops the paste with a message, before the tree is touched.
        clip = decodeMapClip(mime->data(kMapMime));
    } catch (const EVudError& e) {
        Messages().Error(QString::fromStdString(e.what()));
        return;
    }
    const int parentID = selected->ID;
    runStep([&] {
        project().PasteMap(parentID, pastedName(clip.Name, id), clip.MapBytes, clip.EntryBytes);
    });
}

void TFormMapTree::DeleteNode()
{
    if (FReadOnly || !FTree)
        return;
    const TVudMapTreeItem* entry = FTree->Find(SelectedID());
    if (!entry || entry->NodeType == ntRoot)
        return;
    const int id = entry->ID;
    const QString text =
        QString::fromUtf8("Se eliminará \"%1\". ¿Continuar?").arg(FromCp1252(entry->Name));
    if (!Messages().Question(text))
        return;
    // A map also passes through ConfirmDelete when one is installed; an area needs only the
    // question.
    if (entry->NodeType == ntMap && ConfirmDelete && !ConfirmDelete(id))
        return;
    // The files of the map and its children are kept by the step: an undo brings them back.
    runStep([&] { project().DeleteNode(id); });
}

void TFormMapTree::MapProperties()
{
    if (FReadOnly || !FTree || !FMap)
        return;
    TVudMapTreeItem* entry = FTree->Find(SelectedID());
    // Only the map that FMap holds can be edited, because the dialog reads and writes FMap
    // directly.
    if (!entry || entry->NodeType != ntMap || FMap->ID != entry->ID)
        return;
#ifdef TF_HAVE_MAPDIALOGS
    TFormEDMap form(window());
    form.SetChipSetNames(DataBaseChipSetNames(dataBase()));
    form.SetTroopNames(DataBaseTroopNames(dataBase()));
    form.LoadValues(entry->ID, false, entry->ParentID == 0, *entry, *FMap);
    if (form.exec() != QDialog::Accepted)
        return;
    emit RepaintOwner();
    // After the dialog's values are applied, dropOutside removes events and start positions that a
    // smaller map no longer covers, inside the same step, and the tile set is reloaded.
    const auto apply = [&] {
        TVudMapTreeItem values;
        form.StoreEntry(values);
        entry->Name = values.Name;
        entry->AssignSettings(values);
        form.ApplyToMap(*FMap);
        dropOutside(entry->ID);
        FMap->ReloadChipSet();
    };
    // With a history, the change becomes one undoable step named after the map; without one, it is
    // applied directly.
    if (FHistory)
        FHistory->Edit(*FMap, "propiedades del mapa '" + Cp1252ToUtf8(entry->Name) + "'", apply);
    else
        apply();
    if (QTreeWidgetItem* item = itemOf(entry->ID))
        item->setText(0, FromCp1252(entry->Name));
    FMap->Modified = true;
    // The scroll position is kept across MapSelected because only the map's settings changed.
    FKeepPosition = true;
    emit MapSelected();
    FKeepPosition = false;
    notifyModified();
#else
    Messages().Information(QString::fromUtf8(kNotYet));
#endif
}

void TFormMapTree::AreaProperties()
{
    if (FReadOnly || !FTree || !FMap)
        return;
    TVudMapTreeItem* entry = FTree->Find(SelectedID());
    if (!entry || entry->NodeType != ntArea)
        return;
#ifdef TF_HAVE_MAPDIALOGS
    TFormEDArea form(window());
    form.SetTroopNames(DataBaseTroopNames(dataBase()));
    form.SetMapTree(FTree);
    form.SetDataBase(dataBase());
    form.SetMap(FMap);
    form.LoadValues(entry->ID, false, *entry);
    if (form.exec() != QDialog::Accepted)
        return;
    const std::string text = "propiedades del área '" + Cp1252ToUtf8(entry->Name) + "'";
    // The entry is stored inside EditTree, so the change becomes an undoable tree step; true keeps
    // the shown map's scroll position when the control refills.
    runStep(
        [&] {
            project().EditTree(text, {}, [&] {
                form.StoreEntry(*entry);
                entry->Modified = true;
            });
        },
        true);
#else
    Messages().Information(QString::fromUtf8(kNotYet));
#endif
}

void TFormMapTree::ShiftMap()
{
    if (FReadOnly || !FTree || !FMap)
        return;
    TVudMapTreeItem* entry = FTree->Find(SelectedID());
    if (!entry || entry->NodeType != ntMap || FMap->ID != entry->ID || FMap->Width <= 0 ||
        FMap->Height <= 0)
        return;
#ifdef TF_HAVE_MAPDIALOGS
    TFormMapShift form(FMap->Width, FMap->Height, window());
    if (form.exec() != QDialog::Accepted)
        return;
    const QPoint d = form.Offset();
    const auto shift = [&] {
        FMap->Shift(d.x(), d.y());
        // Start positions move with the map, wrapping like its cells.
        auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
        TVudMapStartPosition& start = FTree->StartPosition;
        // All four start-position slots are checked, and only those on this map move.
        for (int slot = 0; slot < 4; ++slot)
            if (start.MapID(slot) == entry->ID)
                start.Set(slot, entry->ID, wrap(start.X(slot) + d.x(), FMap->Width),
                          wrap(start.Y(slot) + d.y(), FMap->Height));
    };
    if (FHistory)
        FHistory->Edit(*FMap, "mover mapa '" + Cp1252ToUtf8(entry->Name) + "'", shift);
    else
        shift();
    try {
        project().WriteWorkCopy(entry->ID);
    } catch (const EVudError& e) {
        // The shifted map stays in the map object and is stashed at the next change.
        FMap->Modified = true;
        Messages().Error(QString::fromStdString(e.what()));
    }
    emit MapSelected();
    notifyModified();
#else
    Messages().Information(QString::fromUtf8(kNotYet));
#endif
}

// After a resize: events outside the map go, start positions outside it are unset.
void TFormMapTree::dropOutside(int mapID)
{
    const auto outside = [this](int x, int y) {
        return x < 0 || y < 0 || x >= FMap->Width || y >= FMap->Height;
    };
    // The IDs are collected first and deleted afterwards, because deleting while walking by index
    // would skip the event after each removed one.
    std::vector<int> gone;
    for (int i = 0; i < FMap->Events.Count(); ++i)
        if (outside(FMap->Events.At(i)->X, FMap->Events.At(i)->Y))
            gone.push_back(FMap->Events.At(i)->ID);
    for (int id : gone)
        FMap->Events.Delete(id);
    TVudMapStartPosition& start = FTree->StartPosition;
    for (int slot = 0; slot < 4; ++slot)
        if (start.MapID(slot) == mapID && outside(start.X(slot), start.Y(slot)))
            start.Set(slot, 0, 0, 0);
}

// ---- drag and drop ------------------------------------------------------------------------

bool TFormMapTree::CanDropOn(int dragged, int target) const
{
    if (FReadOnly || !FTree)
        return false;
    const TVudMapTreeItem* d = FTree->Find(dragged);
    const TVudMapTreeItem* t = FTree->Find(target);
    // Nothing drops onto itself or onto an area, and the root never moves.
    if (!d || !t || dragged == target || t->NodeType == ntArea || d->NodeType == ntRoot)
        return false;
    // An area may be dropped only onto the map it already belongs to.
    if (d->NodeType == ntArea && d->ParentID != target)
        return false;
    // Walking up from the target refuses drops into the dragged node's own subtree: dragging map 3
    // onto 9, whose parent 5 has parent 3, fails at 5. The walk stops at the root.
    for (const TVudMapTreeItem* p = t; p && p->ID != 0; p = FTree->Find(p->ParentID))
        if (p->ParentID == dragged)
            return false;
    return true;
}

bool TFormMapTree::MoveMap(int dragged, int target)
{
    // The rules are checked again because the move runs later from a timer, and the tree may have
    // changed in between.
    if (!CanDropOn(dragged, target))
        return false;
    // Both nodes must still be shown in the control.
    if (!itemOf(dragged) || !itemOf(target))
        return false;
    bool moved = false;
    // true keeps the scroll position; moved stays false when the project refuses the move or the
    // step throws.
    runStep([&] { moved = project().MoveNode(dragged, target); }, true);
    return moved;
}
