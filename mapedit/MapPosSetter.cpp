/*
 * A map view that marks one chosen cell with a three-ring frame of dark, white and dark drawn over
 * the normal cell picture. A left click inside the map moves the mark and then calls OnChange, and
 * a left double click calls OnDoubleClick. SetPosition queues only the old and the new cell for
 * redrawing, and the overridden DrawCell adds the frame when that cell comes up. Reloading the map
 * clears the choice back to (-1, -1).
 */
#include "MapPosSetter.h"

#include "LD_Map.h"

#include <QMouseEvent>

namespace {
// Packs 32, 32, 32 into 5-6-5 bits: red and blue shifted right by 3 give 4, green shifted right by
// 2 gives 8.
constexpr std::uint16_t kDark = (32 >> 3) << 11 | (32 >> 2) << 5 | (32 >> 3); // RGB 32, 32, 32
constexpr std::uint16_t kWhite = 0xFFFF;

// The edges of a frame `inset` pixels inside the cell, `width` thick, cut to the cell.
void frame(TVireoBoard& board, TVireoRect cell, int inset, int width, std::uint16_t colour)
{
    const TVireoRect r{cell.Left + inset, cell.Top + inset, cell.Right - inset,
                       cell.Bottom - inset};
    // Top, bottom, left and right edges in turn; the corners are covered twice, which is harmless
    // for a solid colour.
    FillBoardRect(board, {r.Left, r.Top, r.Right, r.Top + width}, colour);
    FillBoardRect(board, {r.Left, r.Bottom - width, r.Right, r.Bottom}, colour);
    FillBoardRect(board, {r.Left, r.Top, r.Left + width, r.Bottom}, colour);
    FillBoardRect(board, {r.Right - width, r.Top, r.Right, r.Bottom}, colour);
}
} // namespace

TFormMapPosSetter::TFormMapPosSetter(QWidget* parent) : TFormMapViewer(parent)
{
    setObjectName(QStringLiteral("FormMapPosSetter"));
    PaintBox()->setCursor(Qt::ArrowCursor);
}

void TFormMapPosSetter::SetPosition(QPoint cell)
{
    if (cell == FPosition)
        return;
    const QPoint old = FPosition;
    FPosition = cell;
    // An old position of (-1, -1) lies off the map and is clipped away when the pending cells are
    // redrawn.
    InvalidateCells(QRect(old, QSize(1, 1)));
    InvalidateCells(QRect(cell, QSize(1, 1)));
}

void TFormMapPosSetter::DrawCell(int column, int row)
{
    TFormMapViewer::DrawCell(column, row);
    if (QPoint(column, row) != FPosition)
        return;
    const TVireoRect cell = CellOnBoard(column, row);
    // The rings lie 0, 1–2 and 3 pixels inside the cell, so the mark covers the outer 4 pixels of
    // each side.
    frame(FrontBoard(), cell, 0, 1, kDark);
    frame(FrontBoard(), cell, 1, 2, kWhite);
    frame(FrontBoard(), cell, 3, 1, kDark);
}

void TFormMapPosSetter::ReloadMap()
{
    // Cleared before the base reload so that its full redraw does not frame a cell of the newly
    // loaded map.
    FPosition = {-1, -1};
    TFormMapViewer::ReloadMap();
}

void TFormMapPosSetter::PaintBoxMouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // CellAt can give negative or too-large cells beyond the picture; such clicks, and clicks with
    // no map, change nothing.
    const QPoint cell = CellAt(event->position().toPoint());
    if (!Map() || cell.x() < 0 || cell.y() < 0 || cell.x() >= Map()->Width ||
        cell.y() >= Map()->Height)
        return;
    SetPosition(cell);
    if (OnChange)
        OnChange();
}

void TFormMapPosSetter::PaintBoxDoubleClick(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}
