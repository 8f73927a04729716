/*
 * Face picker with a 4 by 4 grid of 48x48 cells.
 */
#include "SelFace.h"

TFormSelFace::TFormSelFace(QWidget* owner)
    : TFormSelCellMaterial({QStringLiteral("FormSelFace"), QStringLiteral("Gráfico de cara"),
                            QStringLiteral("FaceSet"), QSize(192, 192), QSize(192, 192), false, 6,
                            false},
                           QSize(48, 48), 4, 4, owner)
{
}

void TFormSelFace::DrawCells(TVireoBoard& board)
{
    // The whole sheet is stretched over the whole board, so each quarter-by-quarter block of the
    // sheet lands on its grid cell.
    board.StretchSheet({0, 0, board.Width(), board.Height()}, Sheet, Sheet.BoundsRect());
}
