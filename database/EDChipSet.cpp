/*
 * Chip set record page: a name, an image chooser, four editing modes, water animation settings and
 * a grid of the lower or upper layer's tiles. TChipSetGrid draws the tiles through the page's
 * shared graphic and overlays a mark for the current mode. Its clicks write terrain IDs or passage
 * flags straight into the record, then call OnEdited so the page is marked modified. The page
 * keeps the layer tab, the visible mode buttons and the grid's mode in step, fills the terrain
 * list on the first ShowMore, and redraws a water preview tile on a timer.
 */
#include "EDChipSet.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "ChipSetEdit.h"
#include "DataBase.h"
#include "SelChipSet.h"

// ---- TChipSetGrid ----------------------------------------------------------------------------

TChipSetGrid::TChipSetGrid(TVudChipSetGraphic& graphic, QWidget* parent)
    : QWidget(parent), FGraphic(graphic)
{
    setObjectName(QStringLiteral("ChipSetGrid"));
    setAccessibleName(QStringLiteral("Tiles"));
    // Tracking delivers moves with no button held, so the hover highlight and accessible text
    // follow the pointer.
    setMouseTracking(true);
    // The size is fixed from sizeHint; SetLayer fixes it again after a layer change.
    setFixedSize(sizeHint());
}

QSize TChipSetGrid::sizeHint() const
{
    return {kChipColumns * kChipCell, Rows() * kChipCell};
}

void TChipSetGrid::SetRecord(TVudChipSetItem* record)
{
    FRecord = record;
    update();
}

void TChipSetGrid::SetLayer(bool lower)
{
    FLower = lower;
    setFixedSize(sizeHint());
    update();
}

void TChipSetGrid::SetMode(TChipMode mode)
{
    FMode = mode;
    update();
}

int TChipSetGrid::cellAt(QPoint p) const
{
    // Points outside the grid give -1, which click and CellText treat as no cell.
    if (p.x() < 0 || p.y() < 0 || p.x() >= kChipColumns * kChipCell || p.y() >= Rows() * kChipCell)
        return -1;
    // Cells are numbered row by row: column 2 of row 3 is 2 + 3 * kChipColumns.
    return p.x() / kChipCell + kChipColumns * (p.y() / kChipCell);
}

// Builds the accessible text for cell k in the current mode. In directions mode it gives four
// characters in the order down, left, right, up, with '.' for each closed side: only left and up
// open gives ".<.^".
QString TChipSetGrid::CellText(int k) const
{
    if (!FRecord || k < 0)
        return {};
    if (FMode == cmTerrain)
        return QString::number(FRecord->TerrainID(k));
    const int flags = FLower ? FRecord->LowerFlag(k) : FRecord->UpperFlag(k);
    if (FMode == cmEncounter)
        return (flags & cfEncounter) ? QStringLiteral("encuentro") : QStringLiteral("-");
    if (FMode == cmDirections)
        return QStringLiteral("%1%2%3%4")
            .arg(flags & cpDown ? "v" : ".", flags & cpLeft ? "<" : ".",
                 flags & cpRight ? ">" : ".", flags & cpUp ? "^" : ".");
    static const char* const names[] = {"o", "x", "*", "#"};
    // The mark's integer value picks one of the four symbols.
    return QString::fromLatin1(names[int(PassMarkOf(flags))]);
}

void TChipSetGrid::paintEvent(QPaintEvent*)
{
    // Tiles are drawn into an off-screen board, which is then wrapped as a 16-bit image and
    // painted in one call.
    TVireoBoard board;
    board.SetSize(width(), height());
    const int cells = kChipColumns * Rows();
    for (int k = 0; k < cells; ++k)
        FGraphic.DrawTile(board, (k % kChipColumns) * kChipCell, (k / kChipColumns) * kChipCell,
                          FLower ? LowerCellTile(k) : UpperCellTile(k), 0, false, kChipCell);
    QPainter p(this);
    p.drawImage(0, 0,
                QImage(board.Bits(), board.Width(), board.Height(), board.BytesPerLine(),
                       QImage::Format_RGB16));
    // After leaveEvent the pointer is (-1, -1), so hot is -1 and no cell is highlighted.
    const int hot = cellAt(FPointer);
    for (int k = 0; k < cells; ++k) {
        const QRect cell((k % kChipColumns) * kChipCell, (k / kChipColumns) * kChipCell, kChipCell,
                         kChipCell);
        p.setPen(Qt::black);
        // Only the right and bottom edges are drawn, so neighbouring cells share one line.
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        if (FRecord)
            drawMarks(p, k, cell, k == hot && (FLower || k != 0));
    }
}

void TChipSetGrid::drawMarks(QPainter& p, int k, QRect cell, bool hot) const
{
    // Pen, brush and antialiasing are changed below; save and restore keep them from leaking into
    // the next cell.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = hot ? QColor(255, 255, 0) : QColor(255, 255, 255);
    QPen pen(ink, 2);
    p.setPen(pen);
    const QPoint c = cell.center();
    if (FMode == cmTerrain) {
        p.setPen(Qt::black);
        // Terrain numbers are drawn in black on a translucent white box, so the hover colour is
        // not used in this mode.
        p.fillRect(QRect(c.x() - 12, c.y() - 8, 24, 16), QColor(255, 255, 255, 200));
        p.drawText(QRect(c.x() - 12, c.y() - 8, 24, 16), Qt::AlignCenter,
                   QString::number(FRecord->TerrainID(k)));
        // Restores before the early return, so the painter's state stays balanced.
        p.restore();
        return;
    }
    const int flags = FLower ? FRecord->LowerFlag(k) : FRecord->UpperFlag(k);
    if (FMode == cmEncounter) {
        if (flags & cfEncounter) {
            p.setBrush(ink);
            p.drawRect(QRect(c.x() - 5, c.y() - 5, 10, 10));
        }
    } else if (FMode == cmDirections) {
        // Arrows for the open directions, dots for the closed ones, at the cell's edges.
        const struct {
            int bit;
            QPoint at;
            QPoint dir;
        } sides[] = {{cpDown, {c.x(), cell.bottom() - 5}, {0, 1}},
                     {cpLeft, {cell.left() + 5, c.y()}, {-1, 0}},
                     {cpRight, {cell.right() - 5, c.y()}, {1, 0}},
                     {cpUp, {c.x(), cell.top() + 5}, {0, -1}}};
        for (const auto& s : sides) {
            if (flags & s.bit) {
                // Triangle with its tip 3 px past the anchor and its base 3 px behind it, widened
                // 4 px each way across the direction. For down, dir (0, 1) gives side (4, 0), so
                // the base corners are 4 px left and right.
                const QPoint tip = s.at + s.dir * 3;
                const QPoint side(s.dir.y() * 4, s.dir.x() * 4);
                const QPoint back = s.at - s.dir * 3;
                p.setBrush(ink);
                p.drawPolygon(QPolygon({tip, back + side, back - side}));
            } else {
                p.setBrush(ink);
                p.drawEllipse(s.at, 1, 1);
            }
        }
    } else {
        const QRect mark(c.x() - 8, c.y() - 8, 16, 16);
        p.setBrush(Qt::NoBrush);
        switch (PassMarkOf(flags)) {
        case TPassMark::Circle:
            p.drawEllipse(mark.adjusted(1, 1, -1, -1));
            break;
        case TPassMark::Cross:
            p.drawLine(mark.topLeft(), mark.bottomRight());
            p.drawLine(mark.topRight(), mark.bottomLeft());
            break;
        case TPassMark::Star: {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                // Ten points alternate between radius 8 and radius 3.5, starting straight up and
                // stepping 36 degrees, which traces a five-pointed star.
                const double r = i % 2 ? 3.5 : 8.0;
                const double a = -M_PI / 2 + i * M_PI / 5;
                star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            }
            p.drawPolygon(star);
            break;
        }
        case TPassMark::Square:
            p.drawRect(mark.adjusted(2, 2, -2, -2));
            break;
        }
    }
    p.restore();
}

void TChipSetGrid::click(int k, QPoint inCell, Qt::MouseButton button)
{
    // Nothing happens without a record, outside the grid, or on cell 0 of the upper layer.
    if (!FRecord || k < 0 || (!FLower && k == 0))
        return;
    const bool left = button == Qt::LeftButton;
    if (FMode == cmTerrain) {
        if (!FLower)
            return;
        // A non-left click in terrain mode takes the cell's terrain as the current one and edits
        // nothing.
        if (!left) {
            if (OnTerrainPicked)
                OnTerrainPicked(FRecord->TerrainID(k));
            return;
        }
        // Skipping equal values stops drag painting from calling OnEdited again while it stays
        // inside one cell.
        if (FRecord->TerrainID(k) == Terrain)
            return;
        FRecord->SetTerrainID(k, Terrain);
    } else {
        const int flags = FLower ? FRecord->LowerFlag(k) : FRecord->UpperFlag(k);
        int next = flags;
        if (FMode == cmBlock)
            next = left ? NextPassState(flags, FLower, k) : PreviousPassState(flags, FLower, k);
        else if (FMode == cmDirections)
            next = flags ^ DirectionAt(inCell.x(), inCell.y());
        else if (!FLower)
            next = flags ^ cfEncounter;
        if (next == flags)
            return;
        if (FLower)
            FRecord->SetLowerFlag(k, next);
        else
            FRecord->SetUpperFlag(k, next);
    }
    // The accessible text is refreshed so it reports the new value of the edited cell.
    setAccessibleDescription(CellText(k));
    update();
    if (OnEdited)
        OnEdited();
}

void TChipSetGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Middle button pans; only left and right buttons edit.
    if (event->button() == Qt::MiddleButton) {
        FPanning = true;
        FPanFrom = event->globalPosition().toPoint();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const int k = cellAt(p);
    // Drag painting is set only for a left press in terrain mode; flag modes act once per press.
    FPainting = FMode == cmTerrain && event->button() == Qt::LeftButton;
    // The modulo gives the click's position inside its cell, which directions mode uses to pick a
    // side.
    click(k, QPoint(p.x() % kChipCell, p.y() % kChipCell), event->button());
}

void TChipSetGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (FPanning) {
        // Panning moves the scroll area that holds the grid.
        const QPoint now = event->globalPosition().toPoint();
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                // The nearest enclosing scroll area moves opposite to the drag: dragging down 10
                // px lowers the bar's value by 10. Only the vertical bar is moved.
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() -
                                                    (now.y() - FPanFrom.y()));
                break;
            }
        FPanFrom = now;
        return;
    }
    // Repaints and updates the accessible text only when the pointer crosses into another cell.
    if (cellAt(p) != cellAt(FPointer)) {
        FPointer = p;
        setAccessibleDescription(CellText(cellAt(p)));
        update();
    }
    FPointer = p;
    // While painting, each move repeats a left click on the cell under the pointer.
    if (FPainting && (event->buttons() & Qt::LeftButton))
        click(cellAt(p), QPoint(p.x() % kChipCell, p.y() % kChipCell), Qt::LeftButton);
}

void TChipSetGrid::mouseReleaseEvent(QMouseEvent*)
{
    // Both drag states end on any button release.
    FPainting = false;
    FPanning = false;
}

void TChipSetGrid::leaveEvent(QEvent*)
{
    FPointer = {-1, -1};
    update();
}

// ---- TFormEDChipSetGroundAll -----------------------------------------------------------------

TFormEDChipSetGroundAll::TFormEDChipSetGroundAll(QWidget* owner, const QStringList& terrains,
                                                 int terrainID)
    : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDChipSetGroundAll"));
    setWindowTitle(QStringLiteral("Transformat todo en..."));
    auto* layout = new QVBoxLayout(this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListTerrain"));
    FList->addItems(terrains);
    // Terrain IDs start at 1 and rows at 0; the clamp keeps the start row in range, so ID 0
    // selects row 0. TerrainID adds the 1 back.
    FList->setCurrentRow(std::clamp(terrainID - 1, 0, std::max(0, int(terrains.size()) - 1)));
    layout->addWidget(FList);
    TButtonRow row = MakeButtonRow(this, {.Mnemonics = true});
    layout->addLayout(row.Layout);
    connect(row.Ok, &QPushButton::clicked, this, &QDialog::accept);
    // A double click confirms like the OK button.
    connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TFormEDChipSetGroundAll::TerrainID() const
{
    return FList->currentRow() + 1;
}

// ---- TFormEDChipSet --------------------------------------------------------------------------

TFormEDChipSet::TFormEDChipSet(QWidget* owner) : TFormDataRecordPage(owner, "chipset", CF_CHIPSETS)
{
    setObjectName(QStringLiteral("FormEDChipSet"));
    auto* layout = new QHBoxLayout(Fields());
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Chip Sets"), Fields()));
    auto* form = new QFormLayout;
    FName = NewTextEdit(Fields(), 20, QStringLiteral("EditName"));
    form->addRow(QStringLiteral("Nombre "), FName);
    auto* imageRow = new QHBoxLayout;
    FImage = new QLabel(Fields());
    FImage->setObjectName(QStringLiteral("LabelChipSet"));
    FImage->setFrameShape(QFrame::StyledPanel);
    auto* choose = new QPushButton(QStringLiteral("Elegir..."), Fields());
    choose->setObjectName(QStringLiteral("ButtonChipSet"));
    imageRow->addWidget(FImage, 1);
    imageRow->addWidget(choose);
    form->addRow(QStringLiteral("Chip Set Seleccionado "), imageRow);
    left->addLayout(form);

    auto* modes = new QGroupBox(QStringLiteral("Modo"), Fields());
    auto* modeLayout = new QVBoxLayout(modes);
    FModes = new QButtonGroup(this);
    const std::pair<TChipMode, const char*> modeTexts[] = {{cmTerrain, "Tipo de Terreno"},
                                                           {cmBlock, "Bloqueo"},
                                                           {cmDirections, "4 Direcciones"},
                                                           {cmEncounter, "Atributo Encuentros"}};
    for (const auto& [mode, text] : modeTexts) {
        auto* b = new QPushButton(QString::fromUtf8(text), modes);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("ButtonMode%1").arg(int(mode)));
        // Button ids are the TChipMode values, so button(mode) and idClicked map straight to
        // modes.
        FModes->addButton(b, mode);
        modeLayout->addWidget(b);
    }
    auto* terrainRow = new QFormLayout;
    FTerrain = new QComboBox(modes);
    FTerrain->setObjectName(QStringLiteral("ComboTerrain"));
    // Sized by a fixed length: measuring thousands of terrain names would hold up the page.
    FTerrain->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FTerrain->setMinimumContentsLength(18);
    terrainRow->addRow(QStringLiteral("Terreno "), FTerrain);
    modeLayout->addLayout(terrainRow);
    FGroundAll = new QPushButton(QStringLiteral("Transformar todo en..."), modes);
    FGroundAll->setObjectName(QStringLiteral("ButtonGroundAll"));
    modeLayout->addWidget(FGroundAll);
    left->addWidget(modes);

    auto* water = new QGroupBox(QStringLiteral("Animación del Agua "), Fields());
    auto* waterLayout = new QGridLayout(water);
    auto* sequence = new QButtonGroup(this);
    auto* speed = new QButtonGroup(this);
    int id = 0;
    waterLayout->addWidget(new QLabel(QStringLiteral("Sequencia "), water), 0, 0);
    for (const char* t : {"1-2-3-2", "1-2-3"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t), water);
        sequence->addButton(b, id);
        // Each radio id also sets its grid column, 1 + id, next to the row label.
        waterLayout->addWidget(b, 0, 1 + id++);
    }
    id = 0;
    waterLayout->addWidget(new QLabel(QStringLiteral("Velocidad "), water), 1, 0);
    for (const char* t : {"Lenta", "Veloz"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t), water);
        speed->addButton(b, id);
        waterLayout->addWidget(b, 1, 1 + id++);
    }
    FWater = new QLabel(water);
    FWater->setObjectName(QStringLiteral("WaterPreview"));
    FWater->setFixedSize(32, 32);
    // The preview spans both rows in column 3.
    waterLayout->addWidget(FWater, 0, 3, 2, 1);
    left->addWidget(water);
    left->addStretch(1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    FLayers = new QTabBar(Fields());
    FLayers->setObjectName(QStringLiteral("TabLayers"));
    FLayers->setUsesScrollButtons(false);
    FLayers->addTab(QStringLiteral("Edición Inferior"));
    FLayers->addTab(QStringLiteral("Edición Superior"));
    right->addWidget(FLayers);
    FScroll = new QScrollArea(Fields());
    // Grid and page share FGraphic; ShowMore points it at the shown record.
    FGrid = new TChipSetGrid(FGraphic, FScroll);
    FScroll->setWidget(FGrid);
    FScroll->setFixedWidth(FGrid->width() + 24);
    right->addWidget(FScroll, 1);
    layout->addLayout(right);

    BindName(FName);
    BindRadio(sequence, &TVudChipSetItem::WaterSequence);
    BindRadio(speed, &TVudChipSetItem::WaterSpeed);
    connect(choose, &QPushButton::clicked, this, &TFormEDChipSet::chooseImage);
    // Tab 0 is the lower layer and tab 1 the upper.
    connect(FLayers, &QTabBar::currentChanged, this, [this](int tab) { SelectLayer(tab == 0); });
    connect(FModes, &QButtonGroup::idClicked, this,
            [this](int mode) { SelectMode(TChipMode(mode)); });
    // activated fires only on a user choice; combo index 2 becomes terrain ID 3.
    connect(FTerrain, &QComboBox::activated, this, [this](int i) { FGrid->Terrain = i + 1; });
    connect(FGroundAll, &QPushButton::clicked, this, &TFormEDChipSet::ButtonGroundAllClick);
    FGrid->OnEdited = [this] { Modified(); };
    FGrid->OnTerrainPicked = [this](int id) {
        // Setting the index from code does not emit activated, so Terrain is also set here.
        FTerrain->setCurrentIndex(id - 1);
        FGrid->Terrain = id;
    };
    // The water preview steps every 200 milliseconds.
    FWaterTimer.setInterval(200);
    connect(&FWaterTimer, &QTimer::timeout, this, [this] {
        // The counter goes to DrawTile as the animation step for lower cell 0's tile.
        ++FWaterCounter;
        TVireoBoard board;
        board.SetSize(32, 32);
        FGraphic.DrawTile(board, 0, 0, LowerCellTile(0), FWaterCounter, false, 32);
        static_cast<QLabel*>(FWater)->setPixmap(QPixmap::fromImage(
            QImage(board.Bits(), 32, 32, board.BytesPerLine(), QImage::Format_RGB16).copy()));
    });
    FWaterTimer.start();
    // Starts on the lower layer; SelectMode then sets block mode whatever mode the grid started
    // in.
    SelectLayer(true);
    SelectMode(cmBlock);
}

TFormEDChipSet::~TFormEDChipSet() = default;

TCatalog& TFormEDChipSet::Catalog() const
{
    return DataBase->ChipSets();
}

QAbstractButton* TFormEDChipSet::ModeButton(TChipMode mode) const
{
    return FModes->button(mode);
}

// Fills the combo with every ground record's caption in order, so index i stands for terrain ID i
// + 1, and selects the grid's current terrain, clamped into range.
void TFormEDChipSet::fillTerrains()
{
    FTerrain->clear();
    const TCatalog& grounds = DataBase->Grounds();
    QStringList names;
    names.reserve(grounds.Count());
    for (int i = 0; i < grounds.Count(); ++i)
        names << RecordCaption(grounds, i);
    FTerrain->addItems(names);
    FTerrain->setCurrentIndex(std::clamp(FGrid->Terrain - 1, 0, std::max(0, grounds.Count() - 1)));
}

void TFormEDChipSet::ShowMore(TVudChipSetItem& r)
{
    // The list is filled only by the first ShowMore that finds the combo empty.
    if (FTerrain->count() == 0)
        fillTerrains();
    FImage->setText(FromCp1252(r.ChipSetName));
    // The graphic and the grid both point at r, so grid clicks write into this record directly.
    FGraphic.SetChipSet(&r);
    FGrid->SetRecord(&r);
}

void TFormEDChipSet::UpdateControls()
{
    // The ground-all button and terrain list are usable only in terrain mode.
    FGroundAll->setEnabled(FGrid->Mode() == cmTerrain);
    FTerrain->setEnabled(FGrid->Mode() == cmTerrain);
}

void TFormEDChipSet::SelectLayer(bool lower)
{
    {
        // Blocking stops currentChanged from calling SelectLayer again when the tab is set from
        // code.
        const QSignalBlocker block(FLayers);
        FLayers->setCurrentIndex(lower ? 0 : 1);
    }
    FGrid->SetLayer(lower);
    // The lower layer has no encounter mark, the upper one no terrain.
    FModes->button(cmTerrain)->setVisible(lower);
    FModes->button(cmEncounter)->setVisible(!lower);
    // A mode whose button was just hidden falls back to block mode.
    if ((lower && FGrid->Mode() == cmEncounter) || (!lower && FGrid->Mode() == cmTerrain))
        SelectMode(cmBlock);
}

void TFormEDChipSet::SelectMode(TChipMode mode)
{
    FModes->button(mode)->setChecked(true);
    FGrid->SetMode(mode);
    UpdateControls();
}

void TFormEDChipSet::ButtonGroundAllClick()
{
    TVudChipSetItem* r = Record();
    if (!r)
        return;
    QStringList terrains;
    // The dialog gets the combo's own names, so its rows match terrain IDs.
    for (int i = 0; i < FTerrain->count(); ++i)
        terrains << FTerrain->itemText(i);
    TFormEDChipSetGroundAll dialog(this, terrains, FGrid->Terrain);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int terrain = dialog.TerrainID();
    // Every lower cell gets the chosen terrain through Edit; the grid is repainted afterwards.
    Edit([&](TVudChipSetItem& c) {
        for (int k = 0; k < TVudChipSetItem::LowerCount; ++k)
            c.SetTerrainID(k, terrain);
    });
    FGrid->update();
}

void TFormEDChipSet::chooseImage()
{
    TVudChipSetItem* r = Record();
    if (!r)
        return;
    TFormSelChipSet picker(this);
    QString name = FromCp1252(r->ChipSetName);
    // A cancelled picker leaves the record unchanged.
    if (!picker.Execute(name))
        return;
    // Names are stored in Cp1252 and converted each way; ShowMore then refreshes the label and the
    // tile graphic.
    Edit([&](TVudChipSetItem& c) { c.ChipSetName = ToCp1252(name); });
    ShowMore(*r);
}
