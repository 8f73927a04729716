/*
 * Picker for battle animation sheets whose preview shows the whole sheet at half size.
 */
#include "SelBattle.h"

TFormSelBattle::TFormSelBattle(QWidget* owner)
    : TFormSelMaterial({QStringLiteral("FormSelBattle"),
                        QStringLiteral("Gráficos de Animación de Batalla"),
                        QStringLiteral("Battle"), QSize(240, 240), QSize(480, 480)},
                       owner)
{
}

void TFormSelBattle::DrawPreview(TVireoBoard& board)
{
    // The whole sheet is stretched into a rectangle half its width and height, so a 480x480 sheet
    // fills 240x240.
    board.StretchSheet({0, 0, Sheet.Width() / 2, Sheet.Height() / 2}, Sheet, Sheet.BoundsRect());
}
