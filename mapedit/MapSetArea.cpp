/*
 * A dialog around an area maker that lets the user drag a rectangle of cells on a map, with three
 * zoom buttons, a label describing the area and OK/Cancel. The map is loaded into the area maker
 * only when the dialog is first shown by the program, so SetMap before exec only stores the map,
 * and SetMap afterwards reloads at once. The label and the OK button follow the area through the
 * area maker's OnChange and SetArea. OK accepts only while the area is non-empty.
 */
#include "MapSetArea.h"

#include "AreaMaker.h"
#include "ED_Area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormMapSetArea::TFormMapSetArea(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName("FormMapSetArea");
    setWindowTitle(QString::fromUtf8("Posición de Area"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FAreaMaker = new TFormAreaMaker(this);
    FAreaMaker->setObjectName("AreaMaker");
    // Matches the zoom button with tag 2.
    FAreaMaker->SetCellSize(16);
    layout->addWidget(FAreaMaker, 1);
    auto* bottom = new QHBoxLayout;
    for (int tag = 1; tag <= 3; ++tag) {
        // Tags 1, 2, 3 get the captions 1/1, 1/2, 1/4 and, through ZoomCellSize, the cell sizes
        // 32, 16, 8.
        auto* b = new QPushButton(QString("1/%1").arg(1 << (tag - 1)), this);
        b->setObjectName(QString("ButtonZoom%1").arg(tag));
        b->setProperty("tag", tag);
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, tag] { ButtonZoomClick(tag); });
        bottom->addWidget(b);
    }
    FLabel = new QLabel(this);
    FLabel->setObjectName("LabelArea");
    bottom->addWidget(FLabel, 1);
    FButtonOk = new QPushButton(QString::fromUtf8("Aceptar"), this);
    FButtonOk->setObjectName("ButtonOk");
    FButtonOk->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Cancelar"), this);
    cancel->setObjectName("ButtonCancel");
    cancel->setAutoDefault(false);
    bottom->addWidget(FButtonOk);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormMapSetArea::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FAreaMaker->OnChange = [this] { updateControls(); };
    resize(660, 541);
    // Brings the label and the OK button in line with the area maker's starting area.
    updateControls();
}

void TFormMapSetArea::SetMapTree(TVudMapTree* tree)
{
    FAreaMaker->SetMapTree(tree);
}

void TFormMapSetArea::SetDataBase(const TVudDataBase* db)
{
    FAreaMaker->SetDataBase(db);
}

void TFormMapSetArea::SetMap(TVudMap* map)
{
    FAreaMaker->SetMap(map);
    // Before the first show the map is loaded by showEvent instead.
    if (FLoaded)
        FAreaMaker->ReloadMap();
}

void TFormMapSetArea::SetArea(const QRect& cells)
{
    FAreaMaker->SetArea(cells);
    updateControls();
}

QRect TFormMapSetArea::Area() const
{
    const QRect area = FAreaMaker->Area();
    // Every empty rectangle becomes the null QRect, so callers can test for one value.
    return area.isEmpty() ? QRect() : area;
}

int TFormMapSetArea::ZoomCellSize(int tag)
{
    // Any tag other than 1 or 3 gives the middle size, 16.
    return tag == 1 ? 32 : tag == 3 ? 8 : 16;
}

void TFormMapSetArea::ButtonZoomClick(int tag)
{
    FAreaMaker->SetCellSize(ZoomCellSize(tag));
}

void TFormMapSetArea::showEvent(QShowEvent* event)
{
    TFormVudBase::showEvent(event);
    // Shows coming from the window system, such as restoring a minimised window, and every later
    // show are skipped, so the map is loaded once.
    if (event->spontaneous() || FLoaded)
        return;
    FLoaded = true;
    FAreaMaker->ReloadMap();
}

void TFormMapSetArea::updateControls()
{
    FLabel->setText(AreaRectText(Area()));
    FButtonOk->setEnabled(!Area().isEmpty());
}

void TFormMapSetArea::ButtonOkClick()
{
    // Also guards direct calls to this public slot while the area is empty.
    if (FButtonOk->isEnabled())
        accept();
}
