/*
 * Edits one map area's name, cell rectangle and enemy groups in a dialog. LoadValues fills the
 * fields from a tree entry, and StoreEntry writes them back. The rectangle lives in FArea and
 * moves between the entry's four integers and a QRect through AreaRectOf and StoreAreaRect.
 * Clicking the rectangle box opens TFormMapSetArea on the current map.
 */
#include "ED_Area.h"

#include "ButtonRow.h"
#include "ED_Map.h"
#include "HelpService.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapSetArea.h"
#include "TextCodec.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

// Shows inclusive corners with three digits each: cells from (2, 1), 3 by 2, show as "(002,001) -
// (004,002)". An empty rectangle shows nothing.
QString AreaRectText(const QRect& cells)
{
    if (cells.isEmpty())
        return {};
    return QString::asprintf("(%.3d,%.3d) - (%.3d,%.3d)", cells.left(), cells.top(), cells.right(),
                             cells.bottom());
}

// The entry holds left, top, and an exclusive right and bottom. [2, 1, 5, 3] gives x 2, y 1, 3
// wide and 2 high. A right or bottom not past its start gives an empty rectangle.
QRect AreaRectOf(const TVudMapTreeItem& entry)
{
    const int* r = entry.AreaRect;
    if (r[2] <= r[0] || r[3] <= r[1])
        return {};
    return QRect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
}

void StoreAreaRect(TVudMapTreeItem& entry, const QRect& cells)
{
    // No area is stored as four zeros, which AreaRectOf reads back as empty.
    if (cells.isEmpty()) {
        entry.AreaRect[0] = entry.AreaRect[1] = entry.AreaRect[2] = entry.AreaRect[3] = 0;
        return;
    }
    entry.AreaRect[0] = cells.left();
    entry.AreaRect[1] = cells.top();
    entry.AreaRect[2] = cells.left() + cells.width();
    entry.AreaRect[3] = cells.top() + cells.height();
}

TFormEDArea::TFormEDArea(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName("FormEDArea");
    setWindowTitle(QString::fromUtf8("Propiedades de la área"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Nombre "), this), 0, 0);
    FName = new QLineEdit(this);
    FName->setObjectName("EditName");
    // 24 characters, the same limit LoadValues applies when it cuts a loaded name.
    FName->setMaxLength(24);
    FName->setValidator(new TCp1252Validator(FName));
    top->addWidget(FName, 0, 1);
    top->addWidget(new QLabel(QString::fromUtf8("Dimensiones de Área "), this), 1, 0);
    auto* box = new TClickBox(this);
    box->setObjectName("EditArea");
    box->OnClick = [this] { AreaBoxClick(); };
    FAreaBox = box;
    top->addWidget(FAreaBox, 1, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* troops = new QGroupBox(QString::fromUtf8("Grupos Enemigos"), this);
    auto* tv = new QVBoxLayout(troops);
    FEncounters = new TEncounterList(true, troops);
    FEncounters->setMinimumHeight(160);
    tv->addWidget(FEncounters);
    layout->addWidget(troops, 1);

    const TButtonRow buttons =
        MakeButtonRow(this, {.Help = true, .Mnemonics = true, .AutoDefault = false});
    layout->addLayout(buttons.Layout);
    connect(buttons.Ok, &QPushButton::clicked, this, &TFormEDArea::ButtonOkClick);
    connect(buttons.Help, &QPushButton::clicked, this, &TFormEDArea::ButtonHelpClick);
    resize(320, 360);
}

void TFormEDArea::SetTroopNames(const QStringList& names)
{
    FEncounters->SetTroopNames(names);
}

void TFormEDArea::LoadValues(int areaID, bool newArea, const TVudMapTreeItem& entry)
{
    // A new area and an existing one differ only in the title. The ID is padded to four digits, so
    // 7 shows as ID:0007.
    setWindowTitle(QString::fromUtf8(newArea ? "Nueva área" : "Propiedades de la área") +
                   QString::asprintf(" - ID:%.4d", areaID));
    FName->setText(FromCp1252(entry.Name).left(24));
    SetArea(AreaRectOf(entry));
    FEncounters->SetEncounters(entry.Encounters);
}

void TFormEDArea::StoreEntry(TVudMapTreeItem& entry) const
{
    entry.Name = ToCp1252(FName->text());
    StoreAreaRect(entry, FArea);
    FEncounters->StoreEncounters(entry.Encounters);
}

void TFormEDArea::SetArea(const QRect& cells)
{
    // Every empty rectangle becomes the null QRect, so FArea has a single form for no area.
    FArea = cells.isEmpty() ? QRect() : cells;
    FAreaBox->setText(AreaRectText(FArea));
}

void TFormEDArea::AreaBoxClick()
{
    if (!FMap)
        return;
    // The picker scrolls the map view, which writes the tree's stored offsets: keep them.
    struct TSaved {
        TVudMapTreeItem* Entry;
        int X, Y;
    };
    std::vector<TSaved> saved;
    // The active entry and the map's own entry are both saved, and they may be the same entry.
    // Their offsets are put back whether the picker was accepted or cancelled.
    if (FTree)
        for (TVudMapTreeItem* e : {FTree->ActiveItem(), FTree->Find(FMap->ID)})
            if (e)
                saved.push_back({e, e->ScrollX, e->ScrollY});
    TFormMapSetArea picker(this);
    picker.SetMapTree(FTree);
    picker.SetDataBase(FDataBase);
    picker.SetMap(FMap);
    picker.SetArea(FArea);
    const bool ok = picker.exec() == QDialog::Accepted;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        it->Entry->ScrollX = it->X;
        it->Entry->ScrollY = it->Y;
    }
    // Only an accepted picker changes the area.
    if (ok)
        SetArea(picker.Area());
}

void TFormEDArea::ButtonOkClick()
{
    accept();
}

void TFormEDArea::ButtonHelpClick()
{
    ShowHelp(190);
}
