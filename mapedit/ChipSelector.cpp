/*
 * Shows the tiles of the current layer as a six-column grid and turns a click or drag into a
 * selection that the main window reads as a brush. Static tables map cells to tile IDs and back.
 * Per-mode arrays, indexed by FMode, keep each mode's scroll position and selection. layout sizes
 * the widgets, redraw renders the tiles into FBoard, and paintGrid copies FBoard to the screen and
 * draws the frame. Mouse events from the paint box, its background and the viewport all pass
 * through eventFilter. A drag starts on press, grows only after the hold timer fires, scrolls on
 * the second timer, and ends with BrushChanged.
 */
#include "ChipSelector.h"

#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "MapEditor.h"
#include "MapViewer.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Rounds toward minus infinity for a positive b. -1/32 gives -1 and -33/32 gives -2, where plain /
// would give 0 and -1.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

const QRect kFirstCell(0, 0, 1, 1);
const QRect kNoCell(-1, -1, 0, 0);

} // namespace

// The grid: paints the board and the selection frame for its owner.
class TChipPaintBox : public QWidget {
public:
    explicit TChipPaintBox(TFormChipSelector* owner, QWidget* parent)
        : QWidget(parent), FOwner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { FOwner->paintGrid(this); }

private:
    TFormChipSelector* FOwner;
};

TFormChipSelector::TFormChipSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName("FormChipSelector");
    setWindowFlag(Qt::FramelessWindowHint);
    FFrame = new QScrollArea(this);
    FFrame->setObjectName("ScrollFrame1");
    FFrame->setWidgetResizable(false);
    FFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FFrame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FFrame->verticalScrollBar()->setSingleStep(16);
    FBackground = new QWidget;
    FBackground->setObjectName("Background");
    FBackground->setAutoFillBackground(true);
    FPaintBox = new TChipPaintBox(this, FBackground);
    FPaintBox->setObjectName("PaintBox");
    FPaintBox->setAccessibleName(QStringLiteral("Paleta"));
    FPaintBox->setMouseTracking(true);
    FPaintBox->setCursor(Qt::PointingHandCursor);
    FFrame->setWidget(FBackground);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FFrame);
    FTimer1 = new QTimer(this);
    FTimer1->setObjectName("Timer1");
    // Timer1 is a one-shot 150 ms hold before a press can grow into a rectangle. Timer2 repeats
    // every 40 ms to scroll while dragging.
    FTimer1->setInterval(150);
    FTimer1->setSingleShot(true);
    connect(FTimer1, &QTimer::timeout, this, &TFormChipSelector::holdElapsed);
    FTimer2 = new QTimer(this);
    FTimer2->setObjectName("Timer2");
    FTimer2->setInterval(40);
    connect(FTimer2, &QTimer::timeout, this, &TFormChipSelector::autoScrollTick);
    // Last: the filter drives both timers.
    FFrame->viewport()->installEventFilter(this);
    FBackground->installEventFilter(this);
    FPaintBox->installEventFilter(this);
    ResetPalette();
}

TFormChipSelector::~TFormChipSelector() = default;

void TFormChipSelector::SetMap(TVudMap* map, TVudChipSetGraphic* chips)
{
    FMap = map;
    FChips = chips;
}

// --- Tables ---------------------------------------------------------------------------------

int TFormChipSelector::PaletteRows(int mode)
{
    switch (mode) {
    case emLower:
        return 27;
    case emUpper:
    case emEvents:
        return 24;
    default:
        return 0;
    }
}

int TFormChipSelector::PaletteTileAt(int mode, int column, int row)
{
    // k is the row-major cell index. In the lower mode, k 0..2 give 49, 1049 and 2049; k 3..5 give
    // 3000, 3050 and 3100; k 6..17 give 4049 to 4599 in steps of 50; k 18 and up give 5000 + k -
    // 18. The other modes number their tiles from kUpperFirst in cell order.
    const int k = column + Columns * row;
    if (column < 0 || column >= Columns || row < 0 || row >= PaletteRows(mode))
        return -1;
    if (mode != emLower)
        return kUpperFirst + k;
    if (k < 2)
        return k * 1000 + 49;
    if (k == 2)
        return 2049;
    if (k < 6)
        return 3000 + 50 * (k - 3);
    if (k < 18)
        return 4049 + 50 * (k - 6);
    return 5000 + k - 18;
}

QPoint TFormChipSelector::PaletteCellOf(int mode, int t)
{
    // Inverse of PaletteTileAt. 3050 gives column 4, row 0; 4049 gives k 6, which is (0, 1); 5000
    // gives k 18, which is (0, 3). Anything below the mode's first ID, or landing beyond the grid,
    // returns (-1, -1).
    QPoint cell(-1, -1);
    if (mode == emUpper || mode == emEvents) {
        if (t >= kUpperFirst)
            cell = QPoint((t - kUpperFirst) % 6, (t - kUpperFirst) / 6);
    } else if (mode == emLower && t >= 0) {
        if (t < 3000)
            cell = QPoint(t / 1000, 0);
        else if (t < 4000)
            cell = QPoint((t - 3000) / 50 + 3, 0);
        else if (t < 5000) {
            // Only the icon shape has a cell; an exact shape picked with Shift has none.
            if (t % 50 == 49) {
                const int i = (t - 4000) / 50 + 6;
                cell = QPoint(i % 6, i / 6);
            }
        } else
            cell = QPoint((t - 4982) % 6, (t - 4982) / 6);
    }
    if (cell.x() < 0 || cell.x() >= Columns || cell.y() < 0 || cell.y() >= PaletteRows(mode))
        return {-1, -1};
    return cell;
}

QPoint TFormChipSelector::CellAtPixel(QPoint pixel)
{
    return {floorDiv(pixel.x(), CellSize), floorDiv(pixel.y(), CellSize)};
}

QRect TFormChipSelector::DragRect(int mode, QPoint anchor, QPoint cursor)
{
    const int rows = PaletteRows(mode);
    if (rows <= 0)
        return kNoCell;
    // Events mode takes only the anchor cell. Otherwise, anchor (1, 2) with cursor (4, 10) clamps
    // y to 7, giving cells (1, 2) to (4, 7). That is 4 by 6, because rows stay within 5 of the
    // anchor.
    if (mode == emEvents)
        return QRect(anchor, QSize(1, 1));
    const int x = std::clamp(cursor.x(), 0, Columns - 1);
    int y = std::clamp(cursor.y(), 0, rows - 1);
    y = std::clamp(y, anchor.y() - 5, anchor.y() + 5);
    return QRect(QPoint(std::min(anchor.x(), x), std::min(anchor.y(), y)),
                 QPoint(std::max(anchor.x(), x), std::max(anchor.y(), y)));
}

// --- State ----------------------------------------------------------------------------------

void TFormChipSelector::ResetPalette()
{
    // Clears the scroll and selection of all four modes and drops any drag without emitting
    // BrushChanged.
    FScroll.fill(0);
    FSelection.fill(kFirstCell);
    FDragging = false;
    FMode = emNone;
    layout();
}

void TFormChipSelector::SetPaletteMode(int mode)
{
    // The mask keeps the mode a valid index into the four-element arrays. Any open drag is closed
    // first, and the old mode's scroll is saved before layout restores the new mode's.
    mode &= 3;
    if (mode == FMode)
        return;
    FinishPaletteDrag();
    FScroll[std::size_t(FMode)] = ScrollPosition();
    FMode = mode;
    layout();
    emit BrushChanged();
}

void TFormChipSelector::RefreshPalette()
{
    layout();
}

QRect TFormChipSelector::PaletteSelection() const
{
    const QRect r = FSelection[std::size_t(FMode)];
    return r.isEmpty() ? kNoCell : r;
}

void TFormChipSelector::SelectPaletteRect(const QRect& cells)
{
    FSelection[std::size_t(FMode)] = cells.isEmpty() ? kNoCell : cells;
    FPaintBox->update();
}

void TFormChipSelector::ShowTile(int tileID)
{
    const QPoint cell = PaletteCellOf(FMode, tileID);
    // A tile with no cell clears the selection. Otherwise the grid scrolls so the cell is in view
    // with one cell of margin above and below.
    SelectPaletteRect(cell.x() < 0 ? kNoCell : QRect(cell, QSize(1, 1)));
    if (cell.x() >= 0)
        FFrame->ensureVisible(cell.x() * CellSize, cell.y() * CellSize, 0, CellSize);
}

TVudCurrentChip TFormChipSelector::SelectedBlock() const
{
    TVudCurrentChip chip;
    const QRect r = PaletteSelection();
    // With no selection or no mode, the brush is the single tile of cell (0, 0), taken from the
    // lower table when there is no mode; a -1 is clamped to 0.
    if (r.x() < 0 || FMode == emNone) {
        chip.SetSingle(
            std::uint16_t(std::max(0, PaletteTileAt(FMode == emNone ? emLower : FMode, 0, 0))));
        return chip;
    }
    // Selections larger than MaxSide are cut down, and tiles are read cell by cell from the
    // selection's top-left corner.
    const int w = std::min(r.width(), TVudCurrentChip::MaxSide);
    const int h = std::min(r.height(), TVudCurrentChip::MaxSide);
    chip.SetSize(w, h);
    for (int c = 0; c < w; ++c)
        for (int row = 0; row < h; ++row)
            chip.Set(c, row, std::uint16_t(PaletteTileAt(FMode, r.x() + c, r.y() + row)));
    return chip;
}

int TFormChipSelector::ScrollPosition() const
{
    return FFrame->verticalScrollBar()->value();
}

bool TFormChipSelector::hasMap() const
{
    return FMap && FMap->Width > 0;
}

// --- Drawing --------------------------------------------------------------------------------

void TFormChipSelector::layout()
{
    // With no map or no rows, the paint box and its background shrink to nothing. The current
    // mode's saved scroll is then put back and the tiles are redrawn.
    const int rows = hasMap() ? PaletteRows(FMode) : 0;
    const int h = rows * CellSize;
    FPaintBox->setGeometry(0, 0, rows ? Columns * CellSize : 0, h);
    FBackground->resize(rows ? Columns * CellSize : 0, h);
    FFrame->verticalScrollBar()->setValue(FScroll[std::size_t(FMode)]);
    redraw();
}

void TFormChipSelector::redraw()
{
    const int rows = hasMap() ? PaletteRows(FMode) : 0;
    // The board always keeps at least one row. Tiles are drawn opaque, and the chip set's
    // transparent mode is put back afterwards. Tiles are drawn only when the map names a chip set
    // (ID above 0).
    FBoard.SetSize(Columns * CellSize, std::max(rows, 1) * CellSize);
    if (rows && FChips && FMap->ChipSetID > 0) {
        const bool transparent = FChips->TransparentMode();
        FChips->SetTransparentMode(false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c)
                FChips->DrawTile(FBoard, c * CellSize, r * CellSize, PaletteTileAt(FMode, c, r), 0,
                                 false, CellSize);
        FChips->SetTransparentMode(transparent);
    }
    FPaintBox->update();
}

void TFormChipSelector::paintGrid(QWidget* box)
{
    QPainter painter(box);
    if (!hasMap() || FMode == emNone)
        return;
    const QImage image(FBoard.Bits(), FBoard.Width(), FBoard.Height(), FBoard.BytesPerLine(),
                       QImage::Format_RGB16);
    painter.drawImage(0, 0, image);
    const QRect sel = PaletteSelection();
    if (sel.x() < 0)
        return;
    // The map editor's brush frame, in the mode's colour.
    const QRect r(sel.x() * CellSize, sel.y() * CellSize, sel.width() * CellSize,
                  sel.height() * CellSize);
    // Four nested 1-pixel outlines, outermost first. The extra -1 keeps each outline inside the
    // selection, because a pen outline is one pixel wider and taller than its rectangle.
    const QColor colours[4] = {Qt::black, TFormMapEditor::ModeColor(FMode), Qt::white, Qt::black};
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        painter.setPen(colours[i]);
        painter.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
    }
}

// --- Mouse ----------------------------------------------------------------------------------

bool TFormChipSelector::eventFilter(QObject* watched, QEvent* event)
{
    // Positions from any of the three widgets are mapped into paint-box coordinates. A press in
    // the margin therefore still reaches mouseDown, which rejects cells off the grid. A double
    // click counts as a press.
    const bool ours =
        watched == FPaintBox || watched == FBackground || watched == FFrame->viewport();
    if (!ours)
        return QWidget::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        mouseDown(e, FPaintBox->mapFrom(w, e->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = FPaintBox->mapFrom(w, e->position().toPoint());
        describeCellAt(pos);
        // Panning follows the pointer's vertical screen movement from where it started: 10 pixels
        // down lowers the scroll value by 10.
        if (FPanning) {
            FFrame->verticalScrollBar()->setValue(
                FPanScroll - (e->globalPosition().toPoint().y() - FPanStart.y()));
        } else {
            mouseMove(pos);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::MiddleButton)
            FPanning = false;
        else if (FDragging && e->button() == FDragButton)
            mouseUp();
        return true;
    }
    case QEvent::Wheel: {
        // The wheel is handled only on the viewport. 120 units of angle make one notch, and each
        // notch moves 16 pixels. The wheel is consumed but does nothing during a drag or pan.
        if (watched != FFrame->viewport())
            return false;
        auto* e = static_cast<QWheelEvent*>(event);
        if (!FDragging && !FPanning) {
            const int notches = e->angleDelta().y() / 120;
            QScrollBar* bar = FFrame->verticalScrollBar();
            bar->setValue(bar->value() - notches * 16);
        }
        return true;
    }
    default:
        return false;
    }
}

void TFormChipSelector::mouseDown(QMouseEvent* event, QPoint pos)
{
    if (event->button() == Qt::MiddleButton) {
        if (FDragging)
            return;
        FPanning = true;
        FPanStart = event->globalPosition().toPoint();
        FPanScroll = ScrollPosition();
        return;
    }
    if (FDragging) {
        // Another button during a drag cancels it.
        FDragging = false;
        FTimer1->stop();
        FTimer2->stop();
        // The selection from before the press comes back, and no BrushChanged is sent.
        FSelection[std::size_t(FMode)] = FBeforeDrag;
        FPaintBox->update();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    if (!hasMap() || FMode == emNone || FPanning)
        return;
    const QPoint cell = CellAtPixel(pos);
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= Columns || cell.y() >= PaletteRows(FMode))
        return;
    // The pre-drag selection is kept in case the drag is cancelled. The press itself selects just
    // its own cell, and both timers start.
    FBeforeDrag = FSelection[std::size_t(FMode)];
    FDragging = true;
    FDragButton = event->button();
    FAnchor = cell;
    FLastPos = FPaintBox->mapTo(FFrame->viewport(), pos);
    SelectPaletteRect(QRect(cell, QSize(1, 1)));
    FTimer1->start();
    FTimer2->start();
}

void TFormChipSelector::describeCellAt(QPoint pos)
{
    const QPoint cell = CellAtPixel(pos);
    QString where;
    // Outside the grid the description is empty. Events mode names only the cell; other modes add
    // the tile ID. The description is set only when it changes.
    if (cell.x() >= 0 && cell.x() < Columns && cell.y() >= 0 && cell.y() < PaletteRows(FMode)) {
        where = QStringLiteral("Celda %1, %2").arg(cell.x()).arg(cell.y());
        if (FMode != emEvents)
            where += QStringLiteral(": baldosa %1").arg(PaletteTileAt(FMode, cell.x(), cell.y()));
    }
    if (where != FPaintBox->accessibleDescription())
        FPaintBox->setAccessibleDescription(where);
}

void TFormChipSelector::mouseMove(QPoint pos)
{
    if (!FDragging)
        return;
    FLastPos = FPaintBox->mapTo(FFrame->viewport(), pos);
    // Until the hold timer fires, and always in events mode, the selection stays on the pressed
    // cell; only the position is recorded.
    if (FTimer1->isActive() || FMode == emEvents)
        return;
    SelectPaletteRect(DragRect(FMode, FAnchor, CellAtPixel(pos)));
}

void TFormChipSelector::holdElapsed()
{
    // Replays the last position so the rectangle catches up even if the pointer has not moved
    // since the press.
    mouseMove(FPaintBox->mapFrom(FFrame->viewport(), FLastPos));
}

void TFormChipSelector::mouseUp()
{
    if (!FDragging)
        return;
    FDragging = false;
    FTimer1->stop();
    FTimer2->stop();
    emit BrushChanged();
}

void TFormChipSelector::FinishPaletteDrag()
{
    mouseUp();
}

void TFormChipSelector::autoScrollTick()
{
    if (!FDragging)
        return;
    // The last cursor position the grid saw (it holds the capture, so it sees every move).
    const QPoint p = FLastPos;
    // The delta comes from the pointer's place in the viewport. After scrolling, the move is
    // replayed so the selection follows the cell now under the unmoved pointer.
    const int dy = TFormMapViewer::AutoScrollDelta(p.y(), FFrame->viewport()->height());
    if (!dy)
        return;
    QScrollBar* bar = FFrame->verticalScrollBar();
    bar->setValue(bar->value() + dy);
    mouseMove(FPaintBox->mapFrom(FFrame->viewport(), p));
}
