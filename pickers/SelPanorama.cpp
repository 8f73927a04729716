/*
 * Panorama picker with a 320×240 preview into which each file is shrunk to fit.
 */
#include "SelPanorama.h"

TFormSelPanorama::TFormSelPanorama(QWidget* owner)
    : TFormSelMaterial({QStringLiteral("FormSelPanorama"), QStringLiteral("Gráficos de panorama"),
                        QStringLiteral("Panorama"), QSize(320, 240), QSize()},
                       owner)
{
}

void TFormSelPanorama::DrawPreview(TVireoBoard& board)
{
    DrawFittedPreview(board, Sheet);
}

// A 640×480 file fills the whole 320×240 board, while a 160×120 one keeps its size and is centred.
void DrawFittedPreview(TVireoBoard& board, TVireoSheet& sheet)
{
    const TVireoRect dest =
        PickerDraw::FitRect(sheet.Width(), sheet.Height(), board.Width(), board.Height());
    board.StretchSheet(dest, sheet, sheet.BoundsRect());
}
