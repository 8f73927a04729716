/*
 * Builds the place chooser and keeps its answer in MapID and Cell. The tree view and the position
 * setter both work on the dialog's own FMap: picking a node in the tree loads that map into FMap,
 * sets MapID and clears Cell, while a pick in the setter writes Cell. Every change runs
 * updateControls, which rewrites the label and enables OK. The first programmatic show reads the
 * caller's inputs and makes the given map the tree's active map, and the matching hide puts the
 * previous active map back.
 */
#include "MapSetPlace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "LD_MapTree.h"
#include "MapPosSetter.h"
#include "MapTreeView.h"
#include "TextCodec.h"

TFormMapSetPlace::TFormMapSetPlace(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName("FormMapSetPlace");
    setWindowTitle("Elegir Lugar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    FTreeView = new TFormMapTree(this);
    FTreeView->setObjectName("MapTreeView");
    FTreeView->SetReadOnly(true);
    FTreeView->setFixedWidth(160);
    FPosSetter = new TFormMapPosSetter(this);
    FPosSetter->setObjectName("MapPosSetter");
    // The setter and the tree share FMap, so the map the tree loads on a selection is the one the
    // setter then redraws.
    FPosSetter->SetMap(&FMap);
    FTreeView->SetMap(&FMap);
    top->addWidget(FTreeView);
    top->addWidget(FPosSetter, 1);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    // The three buttons are captioned 1/1, 1/2 and 1/4 from 1 << (tag - 1); ZoomCellSize turns the
    // same tags into 32, 16 and 8.
    for (int tag = 1; tag <= 3; ++tag) {
        auto* b = new QPushButton(QString("1/%1").arg(1 << (tag - 1)), this);
        b->setObjectName(QString("ButtonZoom%1").arg(tag));
        b->setProperty("tag", tag);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, tag] { ButtonZoomClick(tag); });
        bottom->addWidget(b);
    }
    FLabel = new QLabel(this);
    FLabel->setObjectName("LabelPlace");
    bottom->addWidget(FLabel, 1);
    FButtonOk = new QPushButton("Aceptar", this);
    FButtonOk->setObjectName("ButtonOk");
    FButtonOk->setDefault(true);
    auto* cancel = new QPushButton("Cancelar", this);
    cancel->setObjectName("ButtonCancel");
    bottom->addWidget(FButtonOk);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormMapSetPlace::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FTreeView, &TFormMapTree::MapSelected, this, &TFormMapSetPlace::mapSelected);
    // Each cell pick is written to Cell at once, and the label and OK state follow it.
    FPosSetter->OnChange = [this] {
        Cell = FPosSetter->Position();
        updateControls();
    };
    // A double click accepts only over a cell and only while OK is enabled, so it keeps the same
    // NeedCell rule as the button.
    FPosSetter->OnDoubleClick = [this] {
        if (FPosSetter->Position().x() >= 0 && FButtonOk->isEnabled())
            FButtonOk->click();
    };
    // 16 is the cell size of tag 2, the middle zoom button.
    FPosSetter->SetCellSize(16);
    resize(556, 301);
}

int TFormMapSetPlace::ZoomCellSize(int tag)
{
    // Tag 1 gives 32 and tag 3 gives 8; tag 2 and any other value give 16.
    return tag == 1 ? 32 : tag == 3 ? 8 : 16;
}

void TFormMapSetPlace::ButtonZoomClick(int tag)
{
    FPosSetter->SetCellSize(ZoomCellSize(tag));
}

void TFormMapSetPlace::showEvent(QShowEvent* event)
{
    TFormVudBase::showEvent(event);
    // Only the first non-spontaneous show reads the inputs; a show sent by the window system or a
    // repeated show keeps the current state, and without a map tree nothing is filled.
    if (event->spontaneous() || FShown || !MapTree)
        return;
    FShown = true;
    // hideEvent restores this ID, so browsing in the chooser does not leave the caller's tree on
    // another map.
    FSavedActive = MapTree->ActiveMapID;
    const TVudMapTreeItem* given = MapID > 0 ? MapTree->Find(MapID) : nullptr;
    // An existing given map becomes active; with no map given and an area active, the area's
    // parent map becomes active; otherwise the active map stays.
    if (given)
        MapTree->ActiveMapID = MapID;
    else if (const TVudMapTreeItem* active = MapTree->ActiveItem();
             MapID == 0 && active && active->NodeType == ntArea)
        MapTree->ActiveMapID = active->ParentID;
    // The given map's stored scroll is set around the given cell: cell (10, 5) gives ScrollX
    // 10*32-160 = 160 and ScrollY 5*32-120 = 40.
    if (given && MapTree->ActiveMapID == MapID && Cell.x() >= 0) {
        TVudMapTreeItem* entry = MapTree->Find(MapID);
        entry->ScrollX = Cell.x() * 32 - 160;
        entry->ScrollY = Cell.y() * 32 - 120;
    }
    // Cell is saved first because FillTree selects the active node, which runs mapSelected and
    // resets Cell to (-1, -1); it is put back afterwards.
    const QPoint cell = Cell;
    FPosSetter->SetMapTree(MapTree);
    FPosSetter->SetDataBase(DataBase);
    FTreeView->SetMapTree(MapTree);
    FTreeView->SetShowAreas(ShowAreas);
    FTreeView->SetInMemoryMap(EditorMap);
    FTreeView->FillTree();
    if (given && cell.x() >= 0) {
        Cell = cell;
        FPosSetter->SetPosition(cell);
    }
    // With Lock set, the tree is disabled and tinted, so the map stays fixed while the cell can
    // still be picked.
    FTreeView->TreeView()->setEnabled(!Lock);
    if (Lock)
        FTreeView->TreeView()->setStyleSheet("QTreeWidget { background: palette(button); }");
    updateControls();
}

void TFormMapSetPlace::hideEvent(QHideEvent* event)
{
    // Only a hide that follows the chooser's own show restores the active map, and clearing FShown
    // lets the next show read the inputs again.
    if (FShown && MapTree && !event->spontaneous()) {
        MapTree->ActiveMapID = FSavedActive;
        FShown = false;
    }
    TFormVudBase::hideEvent(event);
}

void TFormMapSetPlace::mapSelected()
{
    // No node or the root means no map; an area counts as its parent map unless areas may be
    // chosen themselves.
    const TVudMapTreeItem* entry = MapTree ? MapTree->ActiveItem() : nullptr;
    if (!entry || entry->NodeType == ntRoot)
        MapID = 0;
    else if (entry->NodeType == ntArea && !ShowAreas)
        MapID = entry->ParentID;
    else
        MapID = entry->ID;
    // A new map drops the old cell because its coordinates belonged to the previous map; the
    // setter then redraws from FMap, which the tree has just loaded.
    Cell = {-1, -1};
    FPosSetter->ReloadMap();
    updateControls();
}

void TFormMapSetPlace::updateControls()
{
    const TVudMapTreeItem* entry = MapTree ? MapTree->Find(MapID) : nullptr;
    const bool hasMap = MapID > 0 && entry;
    const bool hasCell = hasMap && Cell.x() >= 0 && Cell.y() >= 0;
    QString text;
    // The label pads the ID to four digits and the cell values to three: map 7 named Town at (3,
    // 12) reads 0007:Town (003,012).
    if (hasCell)
        text = QString::asprintf("%.4d:%s (%.3d,%.3d)", MapID,
                                 FromCp1252(entry->Name).toUtf8().constData(), Cell.x(), Cell.y());
    else if (hasMap)
        text = QString::asprintf("%.4d:%s", MapID, FromCp1252(entry->Name).toUtf8().constData());
    FLabel->setText(text);
    // OK needs a cell on an existing map, or, when NeedCell is false, only an existing map.
    FButtonOk->setEnabled(hasCell || (!NeedCell && hasMap));
}

void TFormMapSetPlace::ButtonOkClick()
{
    // Accepts only while the choice meets the rule set in updateControls.
    if (FButtonOk->isEnabled())
        accept();
}
