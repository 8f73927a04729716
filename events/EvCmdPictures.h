// The picture dialogs' further attributes: "Otros Atributos de Imágen" sets the tone and the
// effect of a picture; "Rotación" and "Onda" are one choice (or none).
#pragma once
#include <array>

#include "VudBase.h"

class QCheckBox;
class QSpinBox;
class TColourPreview;

struct TPictureAttributes {
    std::array<int, 4> Tone{100, 100, 100, 100}; // red, green, blue, chroma in %
    int Effect = 0;                              // 0 none, 1 rotation, 2 wave
    int RotationSpeed = 5;
    int WaveStrength = 5;

    // The strength stored with the effect (0 without one).
    int EffectStrength() const
    {
        return Effect == 1 ? RotationSpeed : Effect == 2 ? WaveStrength : 0;
    }
    // "Tono de color (R%.3d,G%.3d,B%.3d,S%.3d)" and the effect.
    QString Text() const;
    bool operator==(const TPictureAttributes&) const = default;
};

class TFormEvPictureEx : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormEvPictureEx(QWidget* owner = nullptr);

    void SetAttributes(const TPictureAttributes& a);
    TPictureAttributes Attributes() const;

    QCheckBox* CheckRotation() const { return FRotation; }
    QCheckBox* CheckWave() const { return FWave; }
    QSpinBox* EditSpeed() const { return FSpeed; }
    QSpinBox* EditStrength() const { return FStrength; }
    QSpinBox* EditTone(int i) const { return FTone[size_t(i)]; }

private:
    void effectClicked(QCheckBox* box);
    void refresh();

    std::array<QSpinBox*, 4> FTone{};
    QCheckBox* FRotation;
    QCheckBox* FWave;
    QSpinBox* FSpeed;
    QSpinBox* FStrength;
    TColourPreview* FPreview = nullptr;
};
