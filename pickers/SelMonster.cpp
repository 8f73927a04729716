/*
 * Enemy battler picker: its kind gives a 320×160 preview and a transparent sheet of the file's own
 * size, and a slider under the preview turns the hue of the loaded palette in steps of 10 degrees.
 * MaterialLoaded keeps an unrotated copy of each newly loaded palette. Every slider move restores
 * that copy before rotating, so rotations never pile up. The strip above the slider shows the
 * current shift.
 */
#include "SelMonster.h"

#include <QBoxLayout>
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QWidget>

// The hues the slider turns the battler's colours to: column x shows the colour that pure red
// becomes, shifted along by x × 360 / 216 degrees, so the strip slides as the slider moves.
class THueStrip : public QWidget {
public:
    THueStrip()
    {
        setObjectName(QStringLiteral("HueStrip"));
        setFixedSize(216, 12);
    }
    int Hue = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); ++x) {
            painter.setPen(QColor::fromHsv((Hue + x * 360 / width()) % 360, 255, 255));
            painter.drawLine(x, 0, x, height() - 1);
        }
    }
};

TFormSelMonster::TFormSelMonster(QWidget* owner)
    : TFormSelMaterial({QStringLiteral("FormSelMonster"), QStringLiteral("Gráficos de Enemigo"),
                        QStringLiteral("Monster"), QSize(320, 160), QSize(), true},
                       owner)
{
    FSlider = new QSlider(Qt::Horizontal);
    FSlider->setObjectName(QStringLiteral("SliderHue"));
    FSlider->setRange(0, 36);
    FSlider->setPageStep(1);
    FSlider->setFixedWidth(216);
    FSlider->setValue(18);
    FStrip = new THueStrip;
    ExtraLayout()->addWidget(FStrip);
    ExtraLayout()->addWidget(FSlider);
    connect(FSlider, &QSlider::valueChanged, this, [this] { SliderHueChange(); });
}

bool TFormSelMonster::Execute(QString& name, int& hue)
{
    SetHue(hue);
    if (!TFormSelMaterial::Execute(name))
        return false;
    hue = Hue();
    return true;
}

int TFormSelMonster::HueOfPosition(int position)
{
    // Slider position 18 is hue 0, positions 0 and 36 both give 180, and position 27 gives 90.
    return (position * 10 + 180) % 360;
}

int TFormSelMonster::PositionOfHue(int hue)
{
    // This is the inverse of HueOfPosition, rounding down to a step: -90 gives position 9 (hue
    // 270), and 185 gives 0 (hue 180).
    return (((hue % 360) + 360 + 180) % 360) / 10;
}

void TFormSelMonster::SetHue(int hue)
{
    FSlider->setValue(PositionOfHue(hue));
    // setValue emits nothing when the position is unchanged, so the preview is redone here either
    // way.
    SliderHueChange();
}

int TFormSelMonster::Hue() const
{
    return HueOfPosition(FSlider->value());
}

void TFormSelMonster::MaterialLoaded()
{
    FLoadedPalette = Sheet.Palette;
    // Another file starts from its own colours; the hue the caller gave stays for the first.
    const bool another =
        !FFirstLoad && MaterialName().compare(FLoadedName, Qt::CaseInsensitive) != 0;
    FFirstLoad = false;
    FLoadedName = MaterialName();
    // Without the block, setValue(18) would run SliderHueChange and the sheet would be rotated
    // twice, once there and once below.
    const QSignalBlocker block(FSlider);
    if (another)
        FSlider->setValue(18);
    FStrip->Hue = Hue();
    FStrip->update();
    Sheet.RotateHue(Hue());
}

void TFormSelMonster::SliderHueChange()
{
    Sheet.Palette = FLoadedPalette;
    Sheet.RotateHue(Hue());
    FStrip->Hue = Hue();
    FStrip->update();
    RedrawPreview();
}

void TFormSelMonster::DrawPreview(TVireoBoard& board)
{
    PickerDraw::FillBoard(board, Sheet.ColorTable[0]);
    board.DrawSheet((board.Width() - Sheet.Width()) / 2, (board.Height() - Sheet.Height()) / 2,
                    Sheet.BoundsRect(), Sheet);
}
