// The animation page's dialogs: a timing entry ("Editor de reproducción del Frame"), a cell's
// properties ("Propriedades de Celda"), and the frame tools: the frame count ("Número de
// Frames"), copying or emptying frames ("Gestionar Frames"), interpolation ("Editor de
// Animación") and setting chosen cells of chosen frames ("Establecer todas las celdas     ").
// The last three work on a copy of the record; each tool remembers its last confirmed settings
// for the rest of the editor's run.
#pragma once
#include <QWidget>
#include <array>
#include <vector>

#include "AnimationEdit.h"
#include "LD_Animation.h"
#include "VudBase.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class TClickBox;
class TVudDataBase;

// A colour level 0..200: a slider of 21 steps of 10 and a number, kept together.
struct TLevelControl {
    QSlider* Slider = nullptr;
    QSpinBox* Number = nullptr;
    void SetValue(int value);
    int Value() const;
    void SetEnabled(bool on);
};

class TFormEDAnimationTiming : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDAnimationTiming(QWidget* owner, int frameCount);
    // The frame a new entry starts at: the last one shown in this dialog.
    static int& LastFrame();

    void SetTiming(const TVudAnimationTimingItem& timing);
    void GetTiming(TVudAnimationTimingItem& timing) const;
    void SoundBoxClick();

    QSpinBox* EditFrame() const { return FFrame; }
    QButtonGroup* ScopeGroup() const { return FScope; }
    std::array<TLevelControl, 4>& Levels() { return FLevels; }
    QFrame* Sample() const { return FSample; }

private:
    void updateSample();

    QSpinBox* FFrame;
    TClickBox* FSound;
    QButtonGroup* FScope;
    std::array<TLevelControl, 4> FLevels;
    QFrame* FSample;
    TVudSound FSoundValue;
};

class TFormEDAnimationCell : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormEDAnimationCell(QWidget* owner);
    void SetCell(const TVudAnimationCellItem& cell);
    void GetCell(TVudAnimationCellItem& cell) const;

    QSpinBox* EditPattern() const { return FPattern; }
    QSpinBox* EditZoom() const { return FZoom; }
    QSpinBox* EditTransparency() const { return FTransparency; }
    std::array<TLevelControl, 4>& Levels() { return FLevels; }

private:
    QSpinBox *FPattern, *FZoom, *FTransparency;
    std::array<TLevelControl, 4> FLevels;
    QWidget* FBar;
    TVudAnimationCellItem FCell;
};

class TFormEDAnimationFrameMax : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDAnimationFrameMax(QWidget* owner, int frameCount);
    QSpinBox* EditCount() const { return FCount; }
    int Count() const;

private:
    QSpinBox* FCount;
};

// The remembered settings of the three frame tools.
struct TFrameToolSettings {
    static constexpr int LastFrame = 0xFFFF; // "the animation's last frame"
    int First = 1, Last = LastFrame, Destination = 1;
    int Action = 0; // 0 "Copiar", 1 "Vaciar"
};
struct TComplementSettings {
    int First = 1, Last = TFrameToolSettings::LastFrame, FirstCell = 1, LastCell = 8;
    bool Pattern = true, Placement = true, Colours = true;
};
struct TManyCellSettings {
    std::vector<bool> Frames; // by frame number − 1
    std::array<bool, 8> Cells{};
    bool SetPattern = false, SetZoom = false, SetTransparency = false, SetColours = false;
    int Pattern = 1, Zoom = 100, Transparency = 0, Red = 100, Green = 100, Blue = 100,
        Saturation = 100;
};
TFrameToolSettings& RememberedFrameTool();
TComplementSettings& RememberedComplement();
TManyCellSettings& RememberedManyCell();
// Back to the start values (a new editor run).
void ForgetFrameToolSettings();

// Base of the three tools: the animation copy they change, applied on "Aceptar".
class TFormAnimationToolBase : public TFormVudBase {
    Q_OBJECT
public:
    TFormAnimationToolBase(QWidget* owner, QPoint offset, const TVudAnimationItem& animation);
    TVudAnimationItem& Animation() { return FAnimation; }
    // Applies the settings to the copy and remembers them.
    virtual void Apply() = 0;
    void ButtonOkClick();

protected:
    TVudAnimationItem FAnimation;
    int FrameCount() const { return FAnimation.FrameCount(); }
    QSpinBox* frameEdit(int value, const QString& name);
};

class TFormEDAnimationFrameTool : public TFormAnimationToolBase {
    Q_OBJECT
public:
    TFormEDAnimationFrameTool(QWidget* owner, const TVudAnimationItem& animation);
    void Apply() override;
    QSpinBox* EditFirst() const { return FFirst; }
    QSpinBox* EditLast() const { return FLast; }
    QSpinBox* EditDestination() const { return FDestination; }
    QButtonGroup* ActionGroup() const { return FAction; }

private:
    QSpinBox *FFirst, *FLast, *FDestination;
    QButtonGroup* FAction;
};

class TFormEDAnimationComplement : public TFormAnimationToolBase {
    Q_OBJECT
public:
    TFormEDAnimationComplement(QWidget* owner, const TVudAnimationItem& animation);
    void Apply() override;
    QSpinBox* EditFirst() const { return FFirst; }
    QSpinBox* EditLast() const { return FLast; }
    QSpinBox* EditFirstCell() const { return FFirstCell; }
    QSpinBox* EditLastCell() const { return FLastCell; }
    QCheckBox* CheckPattern() const { return FPattern; }
    QCheckBox* CheckPlacement() const { return FPlacement; }
    QCheckBox* CheckColours() const { return FColours; }

private:
    QSpinBox *FFirst, *FLast, *FFirstCell, *FLastCell;
    QCheckBox *FPattern, *FPlacement, *FColours;
};

class TFormEDAnimationManyCell : public TFormAnimationToolBase {
    Q_OBJECT
public:
    TFormEDAnimationManyCell(QWidget* owner, const TVudAnimationItem& animation);
    void Apply() override;
    QListWidget* FrameList() const { return FFrames; }
    std::array<QCheckBox*, 8>& CellChecks() { return FCells; }
    QCheckBox* CheckPattern() const { return FSetPattern; }
    QCheckBox* CheckZoom() const { return FSetZoom; }
    QCheckBox* CheckTransparency() const { return FSetTransparency; }
    QCheckBox* CheckColours() const { return FSetColours; }
    QSpinBox* EditPattern() const { return FPattern; }
    QSpinBox* EditZoom() const { return FZoom; }
    QSpinBox* EditTransparency() const { return FTransparency; }
    std::array<TLevelControl, 4>& Levels() { return FLevels; }

private:
    void updateEnabled();

    QListWidget* FFrames;
    std::array<QCheckBox*, 8> FCells{};
    QCheckBox *FSetPattern, *FSetZoom, *FSetTransparency, *FSetColours;
    QSpinBox *FPattern, *FZoom, *FTransparency;
    std::array<TLevelControl, 4> FLevels;
    QWidget* FBar;
};
