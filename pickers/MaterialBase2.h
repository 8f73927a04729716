// "Definir Color Transparente": the picture being imported, zoomed 1 to 4 times; a click picks
// the palette colour that becomes transparent, which blinks; "Aceptar" makes it index 0.
#pragma once

#include "VireoBitmap.h"
#include "VudBase.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

// The picture as Qt draws it: 8-bit pictures keep their palette (Indexed8), others as 24 bits.
QImage MaterialPictureImage(const TVireoBitmap& picture);

class TFormMaterialBase2;

// The zoomed picture; left click picks, the middle button pans the scroll area.
class TTransparentPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TTransparentPaintBox(TFormMaterialBase2& form);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TFormMaterialBase2& FForm;
    QPoint FPanStart;
};

class TFormMaterialBase2 : public TFormVudBase {
    Q_OBJECT
public:
    // `picture` must be 8 bits per pixel; it is changed only by "Aceptar".
    TFormMaterialBase2(TVireoBitmap& picture, QWidget* owner = nullptr);

    int TransparentIndex() const { return FIndex; }
    int Zoom() const { return FZoom; }
    int BlinkPhase() const { return FPhase; }
    // The picture as drawn now (zoom 1), the chosen colour blinking in phase 1.
    QImage Shown() const;

    void SetZoom(int zoom);
    void ButtonZoomInClick() { SetZoom(FZoom + 1); }
    void ButtonZoomOutClick() { SetZoom(FZoom - 1); }
    // Picks the palette index of the picture's pixel (x, y).
    void PickPixel(int x, int y);
    void TimerBlink();
    void ButtonOkClick();

private:
    friend class TTransparentPaintBox;
    void updateCaption();

    TVireoBitmap& FPicture;
    QImage FImage;
    int FIndex = 0;
    int FZoom = 1;
    int FPhase = 0;
    QScrollArea* FScroll;
    TTransparentPaintBox* FBox;
    QLabel* FLabel;
    QPushButton* FZoomIn;
    QPushButton* FZoomOut;
    QTimer* FTimer;
};
