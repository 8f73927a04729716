/*
 * Lets the user pick one tile from a 6 × 24 board of the tile set's lower or upper layer, with
 * Layer choosing which. TileIndex carries the choice in and out. Clicks and arrow keys change
 * TileIndex and redraw the whole board with a frame on the chosen tile. The right button drags the
 * board up and down inside its scroll area.
 */
#include "SelReplChip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "GR_ChipSet.h"

TFormSelReplChip::TFormSelReplChip(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormSelReplChip"));
    setWindowTitle(QStringLiteral("Tile"));
    auto* layout = new QVBoxLayout(this);
    // The board is 6 × 32 = 192 by 24 × 32 = 768 pixels, taller than the view, so it scrolls.
    FBoard.SetSize(kColumns * kTile, kRows * kTile);
    FBox = new TPickerPaintBox(FBoard, this);
    FBox->setObjectName(QStringLiteral("TileBoard"));
    FBox->setFixedSize(kColumns * kTile, kRows * kTile);
    FBox->installEventFilter(this);
    FBox->setFocusPolicy(Qt::StrongFocus); // the arrow keys choose too
    FBox->setAccessibleName(QStringLiteral("Tiles"));
    FScroll = new QScrollArea(this);
    FScroll->setWidget(FBox);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view shows ten rows (320 pixels) and the full board width. The always-on vertical bar's
    // width and both frame edges are added to that.
    FScroll->setFixedSize(kColumns * kTile + FScroll->verticalScrollBar()->sizeHint().width() +
                              2 * FScroll->frameWidth(),
                          10 * kTile + 2 * FScroll->frameWidth());
    layout->addWidget(FScroll);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FBox, &TPickerPaintBox::Pressed, this, &TFormSelReplChip::BoardMouseDown);
    connect(FBox, &TPickerPaintBox::DoubleClicked, this, &TFormSelReplChip::ButtonOkClick);
    connect(ok, &QPushButton::clicked, this, &TFormSelReplChip::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Lower-layer tile numbers start at kPlainFirst and upper-layer ones at kUpperFirst; board cell i
// shows tile number first + i.
void TFormSelReplChip::drawTile(int index)
{
    const int x = (index % kColumns) * kTile, y = (index / kColumns) * kTile;
    PickerDraw::FillBoard(FBoard, 0);
    if (ChipSet) {
        // Tiles are shown whole, transparent colour included.
        const bool transparent = ChipSet->TransparentMode();
        // The tile set's transparency setting is switched off for drawing and put back afterwards,
        // so the caller's setting is unchanged.
        ChipSet->SetTransparentMode(false);
        for (int i = 0; i < kColumns * kRows; ++i)
            ChipSet->DrawTile(FBoard, (i % kColumns) * kTile, (i / kColumns) * kTile,
                              (Layer == 0 ? kPlainFirst : kUpperFirst) + i, 0, false, kTile);
        ChipSet->SetTransparentMode(transparent);
    }
    PickerDraw::DrawCellFrame(FBoard, {x, y, x + kTile, y + kTile});
    FBox->setAccessibleDescription(QStringLiteral("Tile %1").arg(index + 1));
    FBox->update();
}

void TFormSelReplChip::showEvent(QShowEvent* event)
{
    // An out-of-range TileIndex is clamped to 0..143 before it is drawn and returned.
    TileIndex = std::clamp(TileIndex, 0, kColumns * kRows - 1);
    drawTile(TileIndex);
    TFormVudBase::showEvent(event);
    // Puts the chosen row four rows (128 pixels) below the top: TileIndex 60 is row 10, so the
    // value is 320 - 128 = 192. The scroll bar clamps the negative values that the first rows give
    // to 0.
    FScroll->verticalScrollBar()->setValue((TileIndex / kColumns) * kTile - 128);
}

void TFormSelReplChip::BoardMouseDown(int x, int y)
{
    const int cell = PickerDraw::CellAt(x, y, kTile, kTile, kColumns, kRows);
    // Presses outside the grid give a negative cell and change nothing.
    if (cell < 0)
        return;
    TileIndex = cell;
    drawTile(TileIndex);
}

// The arrow keys choose a tile; the right button drags the board up and down.
bool TFormSelReplChip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Moves stop at the board's edges: Right from column 5 and Down from the last row do
        // nothing. Unhandled keys fall through to the code below.
        const int column = TileIndex % kColumns, count = kColumns * kRows;
        int next = -1;
        if (key == Qt::Key_Left && column > 0)
            next = TileIndex - 1;
        else if (key == Qt::Key_Right && column < kColumns - 1)
            next = TileIndex + 1;
        else if (key == Qt::Key_Up && TileIndex >= kColumns)
            next = TileIndex - kColumns;
        else if (key == Qt::Key_Down && TileIndex + kColumns < count)
            next = TileIndex + kColumns;
        if (next >= 0) {
            TileIndex = next;
            drawTile(TileIndex);
            // Scrolls just enough to keep the tile's centre in view, with half a tile of margin on
            // the sides and one tile above and below.
            FScroll->ensureVisible((TileIndex % kColumns) * kTile + kTile / 2,
                                   (TileIndex / kColumns) * kTile + kTile / 2, kTile / 2, kTile);
            return true;
        }
    }
    // Only mouse events on the board take part in dragging.
    auto* e = watched == FBox ? dynamic_cast<QMouseEvent*>(event) : nullptr;
    if (e) {
        if (event->type() == QEvent::MouseButtonPress && e->button() == Qt::RightButton) {
            // FDragScroll holds the scroll value when the drag started and is -1 when there is no
            // drag. The drag is measured in global coordinates because the board moves under the
            // cursor while it scrolls.
            FDragFrom = e->globalPosition().toPoint();
            FDragScroll = FScroll->verticalScrollBar()->value();
            return true;
        }
        if (event->type() == QEvent::MouseMove && FDragScroll >= 0) {
            FScroll->verticalScrollBar()->setValue(
                FDragScroll - (e->globalPosition().toPoint().y() - FDragFrom.y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && e->button() == Qt::RightButton) {
            FDragScroll = -1;
            return true;
        }
    }
    return TFormVudBase::eventFilter(watched, event);
}

void TFormSelReplChip::ButtonOkClick()
{
    accept();
}
