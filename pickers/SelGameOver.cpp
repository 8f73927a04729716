/*
 * Picker for game-over pictures, with the base form's plain preview and no cell grid.
 */
#include "SelGameOver.h"

TFormSelGameOver::TFormSelGameOver(QWidget* owner)
    : TFormSelMaterial({QStringLiteral("FormSelGameOver"), QStringLiteral("Gráficos de Game Over"),
                        QStringLiteral("GameOver"), QSize(320, 240), QSize(320, 240)},
                       owner)
{
}
