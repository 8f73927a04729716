/*
 * Builds the dialogs of the battle-animation editor: the frame timing editor (a sound plus a
 * flash), the cell properties editor, the frame-count prompt, and three tools that copy or clear
 * frames, interpolate cells, and set many cells at once. Colour levels are paired slider and spin
 * box controls, and the spin box holds the real value while the slider follows it in coarser
 * steps. The tools share a base that keeps its own copy of the animation and builds frame spin
 * boxes limited to its frame count. On OK it runs Apply and then accepts. Each Apply first stores
 * the dialog's choices in function-local static settings that the next dialog of that kind reads
 * back, so they last for the process until ForgetFrameToolSettings resets them. AnimationEdit then
 * does the edit on the copy.
 */
#include "EDAnimationDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ButtonRow.h"
#include "ClickBox.h"
#include "SelSound.h"
#include "TextCodec.h"
#include "VireoSheet.h"

namespace {

// Spin box with its range and object name set, so tests and the dialogs can find each field by
// name.
QSpinBox* numberEdit(QWidget* parent, int low, int high, const QString& name)
{
    auto* edit = new QSpinBox(parent);
    edit->setRange(low, high);
    edit->setObjectName(name);
    return edit;
}

// The four levels' "Vista": the hue strip showing their effect, or a plain field when off.
class TColorBarView : public QWidget {
public:
    // Fixed at 360×16, which is the region paintEvent copies out of the board.
    explicit TColorBarView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ColorBar"));
        setFixedSize(360, 16);
    }
    void SetLevels(int r, int g, int b, int s)
    {
        // The colour bar paints the levels into the board here rather than in paintEvent, so each
        // repaint only blits pixels that are already computed.
        FBar.SetLevels(r, g, b, s);
        FBar.Paint(FBoard);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // When disabled, for example when the many-cell dialog's "Colores" box is unchecked, the
        // strip becomes a plain dark field instead of a stale hue preview.
        if (!isEnabled()) {
            p.fillRect(rect(), palette().color(QPalette::Dark));
            return;
        }
        // Reads the board's pixels in place as 16-bit RGB, using the board's own row stride so any
        // padding at the end of a row is skipped.
        const QImage image(FBoard.Bits(), FBoard.Width(), FBoard.Height(), FBoard.BytesPerLine(),
                           QImage::Format_RGB16);
        p.drawImage(QPoint(0, 0), image, QRect(0, 0, 360, 16));
    }

private:
    TColorBar FBar;
    TVireoBoard FBoard;
};

// "Rojo", "Verde", "Azul" and "Cromo" with their sliders, numbers and marks, into a grid.
void addLevels(QGridLayout* grid, QWidget* parent, std::array<TLevelControl, 4>& levels,
               const std::function<void()>& changed)
{
    // Display captions and object-name stems, indexed alike: row i gets the label names[i] and the
    // widgets "Slider<objects[i]>" and "Edit<objects[i]>".
    const char* names[4] = {"Rojo", "Verde", "Azul", "Cromo"};
    const char* objects[4] = {"Red", "Green", "Blue", "Chroma"};
    // All three scale captions share cell (0,1) above the slider column; their left, centre and
    // right alignments spread them over the slider's 0%, 100% and 200% positions.
    grid->addWidget(new QLabel(QStringLiteral("0%"), parent), 0, 1);
    auto* mid = new QLabel(QStringLiteral("100%"), parent);
    mid->setAlignment(Qt::AlignHCenter);
    grid->addWidget(mid, 0, 1);
    auto* high = new QLabel(QStringLiteral("200%"), parent);
    high->setAlignment(Qt::AlignRight);
    grid->addWidget(high, 0, 1);
    for (int i = 0; i < 4; ++i) {
        TLevelControl& l = levels[size_t(i)];
        l.Slider = new QSlider(Qt::Horizontal, parent);
        l.Slider->setObjectName(QStringLiteral("Slider%1").arg(objects[i]));
        // The slider's 0..20 maps to 0..200% in steps of 10, so it has one tick per 10%. The spin
        // box next to it allows any whole percent.
        l.Slider->setRange(0, 20);
        l.Slider->setTickPosition(QSlider::TicksBelow);
        l.Slider->setAccessibleName(QString::fromUtf8(names[i]));
        l.Number = numberEdit(parent, 0, 200, QStringLiteral("Edit%1").arg(objects[i]));
        grid->addWidget(new QLabel(QString::fromUtf8(names[i]), parent), i + 1, 0);
        grid->addWidget(l.Slider, i + 1, 1);
        grid->addWidget(l.Number, i + 1, 2);
        QSlider* slider = l.Slider;
        QSpinBox* number = l.Number;
        QObject::connect(slider, &QSlider::valueChanged, parent, [slider, number, changed](int v) {
            // The slider writes the spin box only while the user is on it (focused or dragging). A
            // slider moved from code leaves the finer spin box value alone. Example: dragging to
            // 13 sets the number to 130.
            if (slider->hasFocus() || slider->isSliderDown())
                number->setValue(v * 10);
            changed();
        });
        QObject::connect(number, &QSpinBox::valueChanged, parent, [slider, changed](int v) {
            // Blocks the slider's signals while it follows the number, so the slider's rounded
            // value is not written back. Example: typing 105 moves the slider to (105+5)/10 = 11,
            // and the number stays 105 rather than becoming 110.
            const QSignalBlocker block(slider);
            // Adding 5 before the integer division rounds to the nearest step: 104 gives 10 and
            // 105 gives 11.
            slider->setValue((v + 5) / 10);
            changed();
        });
    }
}

} // namespace

void TLevelControl::SetValue(int value)
{
    // Clamps to the 0–200% level range before the spin box applies its own range. Setting the
    // number also moves the slider and fires the change callback through addLevels' connections.
    Number->setValue(std::clamp(value, 0, 200));
}

int TLevelControl::Value() const
{
    // The spin box is the source of truth. The slider only ever holds the value rounded to a step.
    return Number->value();
}

void TLevelControl::SetEnabled(bool on)
{
    Slider->setEnabled(on);
    Number->setEnabled(on);
}

// --- TFormEDAnimationTiming ---

int& TFormEDAnimationTiming::LastFrame()
{
    // One value shared by every timing dialog for the life of the process, starting at 1. The OK
    // handler overwrites it with the chosen frame.
    static int frame = 1;
    return frame;
}

TFormEDAnimationTiming::TFormEDAnimationTiming(QWidget* owner, int frameCount) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDAnimationTiming"));
    setWindowTitle(QStringLiteral("Editor de reproducción del Frame"));
    PlacementOffset = QPoint(304, 80);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    // max(frameCount, 1) keeps the range valid for an animation with no frames, where the field
    // then offers only frame 1.
    FFrame = numberEdit(this, 1, std::max(frameCount, 1), QStringLiteral("EditFrame"));
    top->addRow(QStringLiteral("Frame "), FFrame);
    FSound = new TClickBox(this);
    FSound->setObjectName(QStringLiteral("EditSound"));
    top->addRow(QStringLiteral("Efecto Sonoro "), FSound);
    layout->addLayout(top);

    auto* flash = new QGroupBox(QStringLiteral("Flash"), this);
    auto* flashLayout = new QVBoxLayout(flash);
    auto* scopeBox = new QGroupBox(QStringLiteral("Afectar a..."), flash);
    auto* scopeLayout = new QHBoxLayout(scopeBox);
    FScope = new QButtonGroup(this);
    // Button ids 0, 1 and 2 are the flash scope values stored in the timing, so checkedId() can be
    // written back to the record unchanged.
    int id = 0;
    for (const char* t : {"Nada", "Objetivo", "Pantalla"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t), scopeBox);
        b->setObjectName(QStringLiteral("RadioScope%1").arg(id));
        FScope->addButton(b, id++);
        scopeLayout->addWidget(b);
    }
    flashLayout->addWidget(scopeBox);
    auto* colours = new QGroupBox(QStringLiteral("Colores "), flash);
    auto* grid = new QGridLayout(colours);
    const char* names[4] = {"Rojo", "Verde", "Azul", "Forza"};
    const char* objects[4] = {"Red", "Green", "Blue", "Strength"};
    for (int i = 0; i < 4; ++i) {
        TLevelControl& l = FLevels[size_t(i)];
        l.Slider = new QSlider(Qt::Horizontal, colours);
        // The flash levels run 0..31, one slider step per unit, so the slider and the number
        // mirror each other exactly. The two-way link stops after one round because setValue does
        // not signal when the value is unchanged.
        l.Slider->setRange(0, 31);
        l.Slider->setObjectName(QStringLiteral("Slider%1").arg(objects[i]));
        l.Slider->setAccessibleName(QString::fromUtf8(names[i]));
        l.Number = numberEdit(colours, 0, 31, QStringLiteral("Edit%1").arg(objects[i]));
        grid->addWidget(new QLabel(QString::fromUtf8(names[i]), colours), i, 0);
        grid->addWidget(l.Slider, i, 1);
        grid->addWidget(l.Number, i, 2);
        connect(l.Slider, &QSlider::valueChanged, l.Number, &QSpinBox::setValue);
        connect(l.Number, &QSpinBox::valueChanged, l.Slider, &QSlider::setValue);
        // Only the number's change updates the sample. A slider move reaches it through the number
        // it sets.
        connect(l.Number, &QSpinBox::valueChanged, this, [this] { updateSample(); });
    }
    flashLayout->addWidget(colours);
    auto* view = new QGroupBox(QStringLiteral("Vista "), flash);
    auto* viewLayout = new QHBoxLayout(view);
    FSample = new QFrame(view);
    FSample->setObjectName(QStringLiteral("Sample"));
    FSample->setFixedSize(64, 32);
    FSample->setAutoFillBackground(true);
    FSample->setFrameShape(QFrame::Box);
    viewLayout->addWidget(FSample);
    flashLayout->addWidget(view);
    layout->addWidget(flash);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, [this] {
        // Stored before accept() so that the remembered frame only changes when OK is pressed,
        // never on cancel.
        LastFrame() = FFrame->value();
        accept();
    });
    layout->addLayout(buttons.Layout);
    connect(FScope, &QButtonGroup::idClicked, this, [this] { updateSample(); });
    // The sound field opens the sound selector instead of being typed into.
    FSound->OnClick = [this] { SoundBoxClick(); };
}

void TFormEDAnimationTiming::SetTiming(const TVudAnimationTimingItem& t)
{
    FFrame->setValue(t.Frame);
    // Keeps the full sound (name, volume, tempo, balance) in FSoundValue. The box only shows the
    // name, decoded from the record's Windows-1252 bytes.
    FSoundValue.Assign(t.Sound);
    FSound->setText(FromCp1252(t.Sound.Name));
    // An out-of-range stored scope selects the nearest button (a value above 2 shows "Pantalla")
    // instead of leaving the group unchecked.
    if (QAbstractButton* b = FScope->button(std::clamp(int(t.FlashScope), 0, 2)))
        b->setChecked(true);
    const int values[4] = {t.FlashRed, t.FlashGreen, t.FlashBlue, t.FlashStrength};
    for (int i = 0; i < 4; ++i)
        FLevels[size_t(i)].Number->setValue(values[i]);
    // Needed because setting a number that already holds the value emits nothing, and the scope
    // change above does not refresh the sample by itself.
    updateSample();
}

void TFormEDAnimationTiming::GetTiming(TVudAnimationTimingItem& t) const
{
    t.Frame = FFrame->value();
    t.Sound.Assign(FSoundValue);
    // checkedId() is -1 when no button is checked, and that is stored as scope 0 ("Nada").
    t.FlashScope = uint8_t(std::max(FScope->checkedId(), 0));
    t.FlashRed = FLevels[0].Value();
    t.FlashGreen = FLevels[1].Value();
    t.FlashBlue = FLevels[2].Value();
    t.FlashStrength = FLevels[3].Value();
}

void TFormEDAnimationTiming::SoundBoxClick()
{
    // The selector works with Unicode names, so the stored Windows-1252 name is decoded on the way
    // in and encoded again on the way back.
    TSoundSetting s{FromCp1252(FSoundValue.Name), FSoundValue.Volume, FSoundValue.Tempo,
                    FSoundValue.Balance};
    // A cancelled selector leaves both the stored sound and the shown name unchanged.
    if (!TFormSelSound(this).Execute(s))
        return;
    FSoundValue.Name = ToCp1252(s.Name);
    FSoundValue.Volume = s.Volume;
    FSoundValue.Tempo = s.Tempo;
    FSoundValue.Balance = s.Balance;
    FSound->setText(s.Name);
}

void TFormEDAnimationTiming::updateSample()
{
    // The colour levels only mean something when the flash affects the target or the screen (scope
    // 1 or 2). With "Nada" they are disabled and the sample turns dark.
    const bool on = FScope->checkedId() > 0;
    for (TLevelControl& l : FLevels)
        l.SetEnabled(on);
    QPalette p = FSample->palette();
    // Scales the 0..31 levels to 8-bit channels: 31 × 8 = 248, so full strength shows slightly
    // below pure white.
    p.setColor(QPalette::Window,
               on ? QColor(FLevels[0].Value() * 8, FLevels[1].Value() * 8, FLevels[2].Value() * 8)
                  : palette().color(QPalette::Dark));
    FSample->setPalette(p);
}

// --- TFormEDAnimationCell ---

TFormEDAnimationCell::TFormEDAnimationCell(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDAnimationCell"));
    setWindowTitle(QStringLiteral("Propriedades de Celda"));
    PlacementOffset = QPoint(240, 100);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    // Priority is shown 1..25 and stored 0-based. SetCell and GetCell convert by one in each
    // direction.
    FPattern = numberEdit(this, 1, 25, QStringLiteral("EditPattern"));
    FZoom = numberEdit(this, 20, 800, QStringLiteral("EditZoom"));
    FTransparency = numberEdit(this, 0, 100, QStringLiteral("EditTransparency"));
    top->addWidget(new QLabel(QStringLiteral("Numero de Prioridad"), this), 0, 0);
    top->addWidget(FPattern, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Magnitud"), this), 1, 0);
    top->addWidget(FZoom, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Trasparencia"), this), 2, 0);
    top->addWidget(FTransparency, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("%"), this), 2, 2);
    layout->addLayout(top);
    auto* colours = new QGroupBox(QStringLiteral("Colores"), this);
    auto* grid = new QGridLayout(colours);
    // The callback passed to addLevels repaints the bar from all four current levels whenever any
    // slider or number changes.
    auto* bar = new TColorBarView(colours);
    FBar = bar;
    addLevels(grid, colours, FLevels, [this, bar] {
        bar->SetLevels(FLevels[0].Value(), FLevels[1].Value(), FLevels[2].Value(),
                       FLevels[3].Value());
    });
    grid->addWidget(new QLabel(QStringLiteral("Vista"), colours), 5, 0);
    grid->addWidget(bar, 5, 1, 1, 2);
    layout->addWidget(colours);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.Layout);
    // Paints the neutral 100% strip at once. SetCell with four values of 100 would emit no change,
    // so the bar would otherwise stay blank.
    bar->SetLevels(100, 100, 100, 100);
}

void TFormEDAnimationCell::SetCell(const TVudAnimationCellItem& cell)
{
    // Keeps the whole cell so that GetCell can return the fields this dialog does not edit
    // unchanged.
    FCell.Assign(cell);
    // Example: PatternIndex 0 shows as priority 1.
    FPattern->setValue(cell.PatternIndex + 1);
    FZoom->setValue(cell.Zoom);
    FTransparency->setValue(cell.Transparency);
    const int values[4] = {cell.Red, cell.Green, cell.Blue, cell.Saturation};
    for (int i = 0; i < 4; ++i)
        FLevels[size_t(i)].SetValue(values[i]);
}

void TFormEDAnimationCell::GetCell(TVudAnimationCellItem& cell) const
{
    // Starts from the cell given to SetCell, then overwrites only the edited fields.
    cell.Assign(FCell);
    cell.PatternIndex = FPattern->value() - 1;
    cell.Zoom = FZoom->value();
    cell.Transparency = FTransparency->value();
    cell.Red = FLevels[0].Value();
    cell.Green = FLevels[1].Value();
    cell.Blue = FLevels[2].Value();
    cell.Saturation = FLevels[3].Value();
}

// --- TFormEDAnimationFrameMax ---

TFormEDAnimationFrameMax::TFormEDAnimationFrameMax(QWidget* owner, int frameCount)
    : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDAnimationFrameMax"));
    setWindowTitle(QStringLiteral("Número de Frames"));
    PlacementOffset = QPoint(212, 44);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Limited to 1..MaxFrames and preset to the current count. Count() returns whatever the user
    // left in the field.
    FCount = numberEdit(this, 1, AnimationEdit::MaxFrames, QStringLiteral("EditCount"));
    FCount->setValue(frameCount);
    form->addRow(QStringLiteral("Frames Maximos "), FCount);
    layout->addLayout(form);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.Layout);
}

int TFormEDAnimationFrameMax::Count() const
{
    return FCount->value();
}

// --- Remembered settings ---

TFrameToolSettings& RememberedFrameTool()
{
    // Function-local statics keep each tool's last choices for the life of the process, shared by
    // every dialog of that kind.
    static TFrameToolSettings s;
    return s;
}

TComplementSettings& RememberedComplement()
{
    static TComplementSettings s;
    return s;
}

TManyCellSettings& RememberedManyCell()
{
    static TManyCellSettings s;
    return s;
}

void ForgetFrameToolSettings()
{
    // Resets all three tools to their default-constructed settings.
    RememberedFrameTool() = {};
    RememberedComplement() = {};
    RememberedManyCell() = {};
}

namespace {

// A remembered frame number shown within 1..count; the "last frame" value shows the last one.
int shownFrame(int remembered, int count)
{
    // The LastFrame marker follows the current animation's length. Any other number is clamped
    // into 1..count, so a remembered 12 shows as 8 in an 8-frame animation. Zero frames still
    // gives the range 1..1.
    if (remembered == TFrameToolSettings::LastFrame)
        return count;
    return std::clamp(remembered, 1, std::max(count, 1));
}

int rememberedFrame(int value, int count)
{
    // Picking the last frame is remembered as the LastFrame marker rather than as a number.
    // Example: choosing 8 of 8 frames, then opening a 20-frame animation, shows 20.
    return value == count ? TFrameToolSettings::LastFrame : value;
}

} // namespace

// --- TFormAnimationToolBase ---

TFormAnimationToolBase::TFormAnimationToolBase(QWidget* owner, QPoint offset,
                                               const TVudAnimationItem& animation)
    : TFormVudBase(owner)
{
    PlacementOffset = offset;
    // The tool edits its own copy of the animation, not the item passed in.
    FAnimation.Assign(animation);
}

QSpinBox* TFormAnimationToolBase::frameEdit(int value, const QString& name)
{
    // Frame fields run 1..FrameCount, kept at least 1 like the timing dialog's frame field.
    QSpinBox* edit = numberEdit(this, 1, std::max(FrameCount(), 1), name);
    edit->setValue(value);
    return edit;
}

void TFormAnimationToolBase::ButtonOkClick()
{
    // Apply runs before accept(), so the edited copy and the remembered settings are both in place
    // when the dialog reports acceptance.
    Apply();
    accept();
}

// --- TFormEDAnimationFrameTool ---

TFormEDAnimationFrameTool::TFormEDAnimationFrameTool(QWidget* owner,
                                                     const TVudAnimationItem& animation)
    : TFormAnimationToolBase(owner, QPoint(544, 180), animation)
{
    setObjectName(QStringLiteral("FormEDAnimationFrameTool"));
    setWindowTitle(QStringLiteral("Gestionar Frames"));
    const TFrameToolSettings& s = RememberedFrameTool();
    const int n = FrameCount();
    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    FFirst = frameEdit(shownFrame(s.First, n), QStringLiteral("EditFirst"));
    FLast = frameEdit(shownFrame(s.Last, n), QStringLiteral("EditLast"));
    range->addWidget(new QLabel(QStringLiteral("Frame "), this));
    range->addWidget(FFirst);
    range->addWidget(new QLabel(QStringLiteral("*"), this));
    range->addWidget(FLast);
    layout->addLayout(range);
    auto* action = new QGroupBox(QStringLiteral("Acción "), this);
    auto* actionLayout = new QGridLayout(action);
    FAction = new QButtonGroup(this);
    auto* copy = new QRadioButton(QStringLiteral("Copiar"), action);
    copy->setObjectName(QStringLiteral("RadioCopy"));
    auto* clear = new QRadioButton(QStringLiteral("Vaciar"), action);
    clear->setObjectName(QStringLiteral("RadioClear"));
    FAction->addButton(copy, 0);
    FAction->addButton(clear, 1);
    FDestination = frameEdit(shownFrame(s.Destination, n), QStringLiteral("EditDestination"));
    actionLayout->addWidget(copy, 0, 0);
    actionLayout->addWidget(new QLabel(QStringLiteral("En Celda..."), action), 0, 1);
    actionLayout->addWidget(FDestination, 0, 2);
    actionLayout->addWidget(clear, 1, 0);
    layout->addWidget(action);
    // Any remembered action other than 1 selects "Copiar".
    FAction->button(s.Action == 1 ? 1 : 0)->setChecked(true);
    // The destination frame only matters for copying, so it is disabled while "Vaciar" is chosen.
    // The call below sets the initial state.
    auto enable = [this] { FDestination->setEnabled(FAction->checkedId() == 0); };
    connect(FAction, &QButtonGroup::idClicked, this, enable);
    enable();
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &TFormAnimationToolBase::ButtonOkClick);
    layout->addLayout(buttons.Layout);
}

void TFormEDAnimationFrameTool::Apply()
{
    const int n = FrameCount();
    TFrameToolSettings& s = RememberedFrameTool();
    s.First = FFirst->value();
    // Only the last frame of the range becomes the LastFrame marker. First and Destination are
    // remembered as plain numbers.
    s.Last = rememberedFrame(FLast->value(), n);
    s.Destination = FDestination->value();
    s.Action = FAction->checkedId() == 1 ? 1 : 0;
    // The settings are stored before the edit whatever its result. The frame numbers are passed
    // exactly as shown in the fields.
    if (s.Action == 0)
        AnimationEdit::CopyFrames(FAnimation, FFirst->value(), FLast->value(),
                                  FDestination->value());
    else
        AnimationEdit::ClearFrames(FAnimation, FFirst->value(), FLast->value());
}

// --- TFormEDAnimationComplement ---

TFormEDAnimationComplement::TFormEDAnimationComplement(QWidget* owner,
                                                       const TVudAnimationItem& animation)
    : TFormAnimationToolBase(owner, QPoint(440, 190), animation)
{
    setObjectName(QStringLiteral("FormEDAnimationComplement"));
    setWindowTitle(QStringLiteral("Editor de Animación"));
    const TComplementSettings& s = RememberedComplement();
    const int n = FrameCount();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FFirst = frameEdit(shownFrame(s.First, n), QStringLiteral("EditFirst"));
    FLast = frameEdit(shownFrame(s.Last, n), QStringLiteral("EditLast"));
    FFirstCell = numberEdit(this, 1, 8, QStringLiteral("EditFirstCell"));
    FLastCell = numberEdit(this, 1, 8, QStringLiteral("EditLastCell"));
    // Cell numbers run 1..8. Remembered values outside that range are clamped rather than
    // rejected.
    FFirstCell->setValue(std::clamp(s.FirstCell, 1, 8));
    FLastCell->setValue(std::clamp(s.LastCell, 1, 8));
    grid->addWidget(new QLabel(QStringLiteral("Frame "), this), 0, 0);
    grid->addWidget(FFirst, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("*"), this), 0, 2);
    grid->addWidget(FLast, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Numero de Celda "), this), 1, 0);
    grid->addWidget(FFirstCell, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("*"), this), 1, 2);
    grid->addWidget(FLastCell, 1, 3);
    layout->addLayout(grid);
    auto* elements = new QGroupBox(QStringLiteral("Elemento Integrante "), this);
    auto* elementLayout = new QHBoxLayout(elements);
    FPattern = new QCheckBox(QStringLiteral("Número"), elements);
    FPattern->setObjectName(QStringLiteral("CheckPattern"));
    FPlacement = new QCheckBox(QStringLiteral("Magnitud"), elements);
    FPlacement->setObjectName(QStringLiteral("CheckPlacement"));
    FColours = new QCheckBox(QStringLiteral("Transparencia"), elements);
    FColours->setObjectName(QStringLiteral("CheckColours"));
    // The three checkboxes choose what to interpolate: "Número" sets Pattern, "Magnitud" sets
    // Placement and "Transparencia" sets Colours.
    FPattern->setChecked(s.Pattern);
    FPlacement->setChecked(s.Placement);
    FColours->setChecked(s.Colours);
    for (QCheckBox* c : {FPattern, FPlacement, FColours})
        elementLayout->addWidget(c);
    layout->addWidget(elements);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &TFormAnimationToolBase::ButtonOkClick);
    layout->addLayout(buttons.Layout);
}

void TFormEDAnimationComplement::Apply()
{
    const int n = FrameCount();
    TComplementSettings& s = RememberedComplement();
    s.First = FFirst->value();
    // As in the frame tool, only Last is turned into the LastFrame marker.
    s.Last = rememberedFrame(FLast->value(), n);
    s.FirstCell = FFirstCell->value();
    s.LastCell = FLastCell->value();
    s.Pattern = FPattern->isChecked();
    s.Placement = FPlacement->isChecked();
    s.Colours = FColours->isChecked();
    // Carries the frame range, the cell range and the three element flags into
    // AnimationEdit::Interpolate.
    AnimationEdit::TInterpolation how;
    how.StartFrame = FFirst->value();
    how.EndFrame = FLast->value();
    how.FirstCell = s.FirstCell;
    how.LastCell = s.LastCell;
    how.Pattern = s.Pattern;
    how.Placement = s.Placement;
    how.Colours = s.Colours;
    AnimationEdit::Interpolate(FAnimation, how);
}

// --- TFormEDAnimationManyCell ---

TFormEDAnimationManyCell::TFormEDAnimationManyCell(QWidget* owner,
                                                   const TVudAnimationItem& animation)
    : TFormAnimationToolBase(owner, QPoint(232, 110), animation)
{
    setObjectName(QStringLiteral("FormEDAnimationManyCell"));
    setWindowTitle(QStringLiteral("Establecer todas las celdas     "));
    const TManyCellSettings& s = RememberedManyCell();
    auto* layout = new QHBoxLayout(this);
    auto* frames = new QGroupBox(QStringLiteral("Frame "), this);
    auto* framesLayout = new QVBoxLayout(frames);
    FFrames = new QListWidget(frames);
    FFrames->setObjectName(QStringLiteral("ListFrames"));
    for (int f = 0; f < FrameCount(); ++f) {
        // One checkable row per frame, labelled with its 1-based number in three digits: frame
        // index 6 shows as "< 007 >".
        auto* row = new QListWidgetItem(QString::asprintf("< %.3d >", f + 1), FFrames);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Frames beyond the remembered marks start unchecked.
        const bool marked = size_t(f) < s.Frames.size() && s.Frames[size_t(f)];
        row->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    framesLayout->addWidget(FFrames);
    layout->addWidget(frames);

    auto* right = new QVBoxLayout;
    auto* cells = new QGroupBox(QStringLiteral("Numero Celdas "), this);
    auto* cellsLayout = new QHBoxLayout(cells);
    for (int c = 0; c < 8; ++c) {
        FCells[size_t(c)] = new QCheckBox(QString::number(c + 1), cells);
        FCells[size_t(c)]->setObjectName(QStringLiteral("CheckCell%1").arg(c + 1));
        FCells[size_t(c)]->setChecked(s.Cells[size_t(c)]);
        cellsLayout->addWidget(FCells[size_t(c)]);
    }
    right->addWidget(cells);
    auto* values = new QGridLayout;
    // Captures by reference, which is only valid while the constructor runs. Each checkbox, once
    // toggled, re-runs updateEnabled so the field on its row follows it.
    auto checkRow = [&](int row, const QString& caption, const QString& name, QSpinBox* edit,
                        const QString& unit) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        values->addWidget(check, row, 0);
        values->addWidget(edit, row, 1);
        if (!unit.isEmpty())
            values->addWidget(new QLabel(unit, this), row, 2);
        connect(check, &QCheckBox::toggled, this, [this] { updateEnabled(); });
        return check;
    };
    // Pattern is shown 1..25 here and remembered the same way. Apply passes it on 0-based.
    FPattern = numberEdit(this, 1, 25, QStringLiteral("EditPattern"));
    FZoom = numberEdit(this, 20, 800, QStringLiteral("EditZoom"));
    FTransparency = numberEdit(this, 0, 100, QStringLiteral("EditTransparency"));
    FPattern->setValue(s.Pattern);
    FZoom->setValue(s.Zoom);
    FTransparency->setValue(s.Transparency);
    FSetPattern = checkRow(0, QStringLiteral("Numero de Pauta "), QStringLiteral("CheckPattern"),
                           FPattern, {});
    FSetZoom = checkRow(1, QStringLiteral("Magnitud "), QStringLiteral("CheckZoom"), FZoom,
                        QStringLiteral("%"));
    FSetTransparency =
        checkRow(2, QStringLiteral("Transparencia "), QStringLiteral("CheckTransparency"),
                 FTransparency, QStringLiteral("%"));
    right->addLayout(values);
    auto* colours = new QGroupBox(this);
    auto* colourGrid = new QGridLayout(colours);
    FSetColours = new QCheckBox(QStringLiteral("Colores "), colours);
    FSetColours->setObjectName(QStringLiteral("CheckColours"));
    connect(FSetColours, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    auto* levelGrid = new QGridLayout;
    auto* bar = new TColorBarView(colours);
    FBar = bar;
    addLevels(levelGrid, colours, FLevels, [this, bar] {
        bar->SetLevels(FLevels[0].Value(), FLevels[1].Value(), FLevels[2].Value(),
                       FLevels[3].Value());
    });
    colourGrid->addWidget(FSetColours, 0, 0);
    colourGrid->addLayout(levelGrid, 1, 0);
    colourGrid->addWidget(new QLabel(QStringLiteral("Vista"), colours), 2, 0);
    colourGrid->addWidget(bar, 3, 0);
    right->addWidget(colours);
    // The levels are set after addLevels so that their change callbacks repaint the bar. The
    // explicit SetLevels below also covers values that did not change.
    FLevels[0].SetValue(s.Red);
    FLevels[1].SetValue(s.Green);
    FLevels[2].SetValue(s.Blue);
    FLevels[3].SetValue(s.Saturation);
    bar->SetLevels(s.Red, s.Green, s.Blue, s.Saturation);
    // Toggled fires only on a real change, so the final updateEnabled() call is what sets the
    // enabled state when a checkbox keeps its default.
    FSetPattern->setChecked(s.SetPattern);
    FSetZoom->setChecked(s.SetZoom);
    FSetTransparency->setChecked(s.SetTransparency);
    FSetColours->setChecked(s.SetColours);
    const TButtonRow buttons = MakeButtonRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &TFormAnimationToolBase::ButtonOkClick);
    right->addStretch(1);
    right->addLayout(buttons.Layout);
    layout->addLayout(right);
    updateEnabled();
}

void TFormEDAnimationManyCell::updateEnabled()
{
    // Each value field is editable only while its checkbox is on. The "Colores" box controls the
    // four levels and the hue strip together.
    FPattern->setEnabled(FSetPattern->isChecked());
    FZoom->setEnabled(FSetZoom->isChecked());
    FTransparency->setEnabled(FSetTransparency->isChecked());
    for (TLevelControl& l : FLevels)
        l.SetEnabled(FSetColours->isChecked());
    FBar->setEnabled(FSetColours->isChecked());
}

void TFormEDAnimationManyCell::Apply()
{
    TManyCellSettings& s = RememberedManyCell();
    AnimationEdit::TManyCells how;
    // Marks are kept by frame number, also for frames this animation lacks.
    if (s.Frames.size() < size_t(FrameCount()))
        s.Frames.resize(size_t(FrameCount()), false);
    // The request covers exactly this animation's frames, one entry per list row.
    how.Frames.resize(size_t(FrameCount()));
    for (int f = 0; f < FrameCount(); ++f)
        s.Frames[size_t(f)] = how.Frames[size_t(f)] = FFrames->item(f)->checkState() == Qt::Checked;
    for (int c = 0; c < 8; ++c)
        s.Cells[size_t(c)] = how.Cells[c] = FCells[size_t(c)]->isChecked();
    s.SetPattern = how.SetPattern = FSetPattern->isChecked();
    s.SetZoom = how.SetZoom = FSetZoom->isChecked();
    s.SetTransparency = how.SetTransparency = FSetTransparency->isChecked();
    s.SetColours = how.SetColours = FSetColours->isChecked();
    s.Pattern = FPattern->value();
    // The field's 1..25 becomes the 0-based pattern index: priority 1 is index 0.
    how.Pattern = s.Pattern - 1;
    s.Zoom = how.Zoom = FZoom->value();
    s.Transparency = how.Transparency = FTransparency->value();
    s.Red = how.Red = FLevels[0].Value();
    s.Green = how.Green = FLevels[1].Value();
    s.Blue = how.Blue = FLevels[2].Value();
    s.Saturation = how.Saturation = FLevels[3].Value();
    // Every value is remembered, including those whose checkbox is off. AnimationEdit receives the
    // Set flags to decide which values apply.
    AnimationEdit::SetManyCells(FAnimation, how);
}
