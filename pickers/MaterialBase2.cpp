/*
 * Shows an 8-bit picture in a zoomable, scrollable box so the user can click the palette colour
 * that becomes transparent. The form keeps a QImage copy of the picture for drawing. The paint box
 * reads the form's image, zoom and blink phase as a friend, and sends left clicks back to
 * PickPixel. A 500 ms timer flips the phase, and Shown recolours the chosen palette entry in phase
 * 1 so it blinks. Only the OK button touches the caller's picture.
 */
#include "MaterialBase2.h"

#include "ButtonRow.h"
#include "HelpService.h"
#include "MaterialImport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kHelpContext = 177;
constexpr int kMaxZoom = 4;

// Brightness of the blinking colour: each channel is lowered by 100, floored at 0, then raised by
// 80. So 200 becomes 180, 120 becomes 100, and anything up to 100 becomes 80.
int blinked(int c)
{
    return std::max(0, c - 100) + 80;
}
} // namespace

QImage MaterialPictureImage(const TVireoBitmap& picture)
{
    // An empty picture gives a null QImage, which has zero size and draws nothing.
    if (picture.Empty())
        return {};
    if (picture.BitCount() == 8) {
        QImage image(picture.Width(), picture.Height(), QImage::Format_Indexed8);
        // The colour table always has 256 entries, so indexes beyond a short palette show black
        // instead of falling outside the table.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (std::size_t i = 0; i < picture.Palette.size() && i < 256; ++i)
            table[qsizetype(i)] =
                qRgb(picture.Palette[i].Red, picture.Palette[i].Green, picture.Palette[i].Blue);
        image.setColorTable(table);
        for (int y = 0; y < picture.Height(); ++y)
            std::copy_n(picture.ScanLine(y), picture.Width(), image.scanLine(y));
        return image;
    }
    // Any other depth is converted to 24 bits and its rows are copied whole; BGR888 takes each
    // pixel's bytes as blue, green, red.
    const TVireoBitmap rgb = picture.ConvertedTo24Bit();
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    for (int y = 0; y < rgb.Height(); ++y)
        std::copy_n(rgb.ScanLine(y), rgb.BytesPerLine(), image.scanLine(y));
    return image;
}

// --- TTransparentPaintBox ---

TTransparentPaintBox::TTransparentPaintBox(TFormMaterialBase2& form) : FForm(form)
{
    setObjectName(QStringLiteral("PaintBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Imagen"));
}

QSize TTransparentPaintBox::sizeHint() const
{
    // The box is the picture's size times the zoom, e.g. a 100x80 picture at zoom 3 asks for
    // 300x240.
    return FForm.FImage.size() * FForm.FZoom;
}

void TTransparentPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QImage shown = FForm.Shown();
    painter.drawImage(QRect(QPoint(0, 0), shown.size() * FForm.FZoom), shown);
}

void TTransparentPaintBox::mousePressEvent(QMouseEvent* event)
{
    // Dividing by the zoom maps the click to a picture pixel: at zoom 3, a click at (10, 7) picks
    // pixel (3, 2).
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FForm.PickPixel(p.x() / FForm.FZoom, p.y() / FForm.FZoom);
    else if (event->button() == Qt::MiddleButton)
        FPanStart = event->globalPosition().toPoint();
}

void TTransparentPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::MiddleButton))
        return;
    // Global coordinates are used because the box itself moves as the area scrolls, which would
    // distort a local delta. Dragging 10 pixels right lowers the horizontal scroll value by 10.
    const QPoint now = event->globalPosition().toPoint(), moved = now - FPanStart;
    FPanStart = now;
    QScrollBar* h = FForm.FScroll->horizontalScrollBar();
    QScrollBar* v = FForm.FScroll->verticalScrollBar();
    h->setValue(h->value() - moved.x());
    v->setValue(v->value() - moved.y());
}

// --- TFormMaterialBase2 ---

TFormMaterialBase2::TFormMaterialBase2(TVireoBitmap& picture, QWidget* owner)
    : TFormVudBase(owner), FPicture(picture), FImage(MaterialPictureImage(picture))
{
    setObjectName(QStringLiteral("FormMaterialBase2"));
    setWindowTitle(QStringLiteral("Definir Color Transparente"));

    FBox = new TTransparentPaintBox(*this);
    FScroll = new QScrollArea;
    FScroll->setObjectName(QStringLiteral("ScrollBox"));
    FScroll->setWidget(FBox);
    FScroll->setMinimumSize(360, 300);
    FScroll->setAlignment(Qt::AlignCenter);

    FLabel = new QLabel;
    FLabel->setObjectName(QStringLiteral("LabelIndex"));
    FZoomIn = new QPushButton(QStringLiteral("Aumentar"));
    FZoomIn->setObjectName(QStringLiteral("ButtonZoomIn"));
    FZoomOut = new QPushButton(QStringLiteral("Disminuir"));
    FZoomOut->setObjectName(QStringLiteral("ButtonZoomOut"));
    connect(FZoomIn, &QPushButton::clicked, this, [this] { ButtonZoomInClick(); });
    connect(FZoomOut, &QPushButton::clicked, this, [this] { ButtonZoomOutClick(); });

    TButtonRowOptions options;
    options.Help = true;
    const TButtonRow buttons = MakeButtonRow(this, options);
    connect(buttons.Ok, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(buttons.Help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(FZoomIn);
    tools->addWidget(FZoomOut);
    tools->addSpacing(12);
    tools->addWidget(FLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Haga clic en el color que será transparente.")));
    layout->addWidget(FScroll, 1);
    layout->addLayout(tools);
    layout->addLayout(buttons.Layout);

    FTimer = new QTimer(this);
    FTimer->setInterval(500);
    connect(FTimer, &QTimer::timeout, this, [this] { TimerBlink(); });
    FTimer->start();
    SetZoom(1);
    updateCaption();
}

QImage TFormMaterialBase2::Shown() const
{
    // Phase 0, and any picture without a palette, draw unchanged.
    if (FPhase == 0 || FImage.format() != QImage::Format_Indexed8)
        return FImage;
    // Only the copy's palette entry changes, so FImage keeps the true colour for the caption and
    // for phase 0.
    QImage image = FImage;
    const QRgb c = image.color(FIndex);
    image.setColor(FIndex, qRgb(blinked(qRed(c)), blinked(qGreen(c)), blinked(qBlue(c))));
    return image;
}

void TFormMaterialBase2::SetZoom(int zoom)
{
    // The zoom is clamped to 1..4, and each zoom button is disabled at its end. The fixed box size
    // is what lets the scroll area scroll a zoomed picture.
    FZoom = std::clamp(zoom, 1, kMaxZoom);
    FZoomIn->setEnabled(FZoom < kMaxZoom);
    FZoomOut->setEnabled(FZoom > 1);
    FBox->setFixedSize(FImage.size() * FZoom);
    FBox->update();
}

void TFormMaterialBase2::PickPixel(int x, int y)
{
    // Clicks outside the picture, or on a picture that is not 8-bit, leave the choice unchanged.
    if (x < 0 || y < 0 || x >= FPicture.Width() || y >= FPicture.Height() ||
        FPicture.BitCount() != 8)
        return;
    FIndex = FPicture.PixelIndex(x, y);
    updateCaption();
    FBox->update();
}

void TFormMaterialBase2::TimerBlink()
{
    FPhase = 1 - FPhase;
    FBox->update();
}

void TFormMaterialBase2::ButtonOkClick()
{
    // The chosen index goes to SwapTransparentIndex on the caller's picture before the dialog
    // accepts.
    SwapTransparentIndex(FPicture, FIndex);
    accept();
}

void TFormMaterialBase2::updateCaption()
{
    // A picture without a palette reports black.
    const QRgb c =
        FImage.format() == QImage::Format_Indexed8 ? FImage.color(FIndex) : qRgb(0, 0, 0);
    FLabel->setText(QStringLiteral("Color transparente: %1 (R %2, G %3, B %4)")
                        .arg(FIndex)
                        .arg(qRed(c))
                        .arg(qGreen(c))
                        .arg(qBlue(c)));
}
