/*
 * Builds the colour dialogs' slider-and-number rows and a preview box. SliderPair puts a label, a
 * slider and a spin box on one grid row and keeps the box at `scale` times the slider.
 * TColourPreview draws into its own board, then repaints. Fill paints one packed colour over the
 * whole board. Tone hands the four levels to the colour bar, which paints the board.
 */
#include "EvCmdColour.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

TSliderPair SliderPair(QWidget* form, QGridLayout* grid, int row, const QString& label,
                       const char* name, int maxPos, int scale)
{
    auto* slider = new QSlider(Qt::Horizontal, form);
    slider->setObjectName(QStringLiteral("Slider%1").arg(QString::fromLatin1(name)));
    slider->setRange(0, maxPos);
    slider->setMinimumWidth(160);
    auto* box = new QSpinBox(form);
    box->setObjectName(QStringLiteral("Edit%1").arg(QString::fromLatin1(name)));
    box->setRange(0, maxPos * scale);
    auto* l = new QLabel(label, form);
    l->setBuddy(box);
    grid->addWidget(l, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(box, row, 2);
    // The box is rewritten only when its value divided by `scale` no longer matches the slider.
    // For example, with scale 10, a typed 57 puts the slider at 5, and 57 / 10 = 5 leaves the 57
    // in place instead of snapping it to 50.
    QObject::connect(slider, &QSlider::valueChanged, box, [box, scale](int v) {
        if (box->value() / scale != v)
            box->setValue(v * scale);
    });
    QObject::connect(box, &QSpinBox::valueChanged, slider, [slider, scale](int v) {
        // Blocking the slider's signals keeps its change from coming back through the handler
        // above and rounding the box.
        QSignalBlocker block(slider);
        slider->setValue(v / scale);
    });
    return {slider, box};
}

TColourPreview::TColourPreview(QWidget* parent, int width, int height)
    : TPickerPaintBox(FBoard, parent)
{
    FBoard.SetSize(width, height);
    setObjectName(QStringLiteral("Preview"));
    setAccessibleName(QStringLiteral("Vista Previa"));
    setFixedSize(width, height);
}

void TColourPreview::Fill(int red, int green, int blue)
{
    // Packs the colour as 5-6-5 bits: red in the top five bits, green in the middle six, blue in
    // the low five. For example, (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 = 64512.
    const auto pixel = uint16_t(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    for (int y = 0; y < FBoard.Height(); ++y)
        std::fill_n(FBoard.ScanLine(y), FBoard.Width(), pixel);
    update();
}

void TColourPreview::Tone(int red, int green, int blue, int saturation)
{
    // The levels are set before Paint so the board shows the new tone, and update() then schedules
    // the repaint.
    FBar.SetLevels(red, green, blue, saturation);
    FBar.Paint(FBoard);
    update();
}
