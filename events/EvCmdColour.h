// Colour controls of the screen and picture dialogs: a slider with its number box, and a preview
// drawn on our own board (a plain colour, or a tone over the colour bar).
#pragma once
#include "SelMaterial.h"
#include "VireoSheet.h"

class QGridLayout;
class QSlider;
class QSpinBox;

// The box holds `scale` times the slider's position; each follows the other.
struct TSliderPair {
    QSlider* Slider = nullptr;
    QSpinBox* Box = nullptr;
};
TSliderPair SliderPair(QWidget* form, QGridLayout* grid, int row, const QString& label,
                       const char* name, int maxPos, int scale);

class TColourPreview : public TPickerPaintBox {
public:
    TColourPreview(QWidget* parent, int width, int height);
    // Red, green and blue of 0-255.
    void Fill(int red, int green, int blue);
    // Levels of 0-200 %, 100 neutral.
    void Tone(int red, int green, int blue, int saturation);
    const TVireoBoard& Board() const { return FBoard; }

private:
    TVireoBoard FBoard;
    TColorBar FBar;
};
