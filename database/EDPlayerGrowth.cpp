/*
 * Builds the hero page's growth dialogs: the experience curve, the six parameter curves, the curve
 * generator, the learning entry and the balance sheet. The experience dialog passes its three spin
 * box values into a text list and a bar graph on every change. The parameter dialog keeps its own
 * copy of the six 50-level curves: SetCurves fills it from a hero and WriteCurves writes it back.
 * TCurveGraph only draws the array it is given and reports the pointer through OnLevel and OnDraw,
 * and the dialog changes the curve. The learning dialogs share a remembered level and skill kept
 * at file scope. The balance chart and table read every hero from the database passed in.
 */
#include "EDPlayerGrowth.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ButtonRow.h"
#include "DataBase.h"
#include "HelpService.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "TextCodec.h"

namespace {
// Indexed by curve number 0..5, in the same order as the tabs of the curve and balance dialogs.
const char* const kCurveCaptions[6] = {"PV máximos", "PM máximos", "Ataque",
                                       "Defensa",    "Espíritu",   "Agilidad"};
const QRgb kCurveColours[6] = {qRgb(255, 85, 51), qRgb(238, 85, 255), qRgb(255, 204, 17),
                               qRgb(17, 221, 51), qRgb(85, 119, 255), qRgb(17, 221, 255)};
// Pixel height of one row in the experience list; each column holds 25 rows.
constexpr int kRowHeight = 12;
// The same size is fixed on TCurveGraph, and bar heights in its paintEvent are measured up from
// kGraphHeight.
constexpr int kGraphWidth = 500, kGraphHeight = 250;

// A fixed-pitch font keeps the digits of the experience rows aligned in their columns.
QFont smallFixedFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    return f;
}

// A slider and a number field that follow each other.
QSpinBox* sliderRow(QGridLayout* grid, int row, const QString& caption, int low, int high,
                    QSlider** sliderOut, const QString& name, QWidget* parent)
{
    // The two connections below make each widget follow the other. They do not loop, because
    // setValue emits valueChanged only when the value actually changes. The object names "Slider"
    // and "Edit" plus the given name let the pair be found by name.
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    slider->setObjectName(QStringLiteral("Slider") + name);
    auto* edit = new QSpinBox(parent);
    edit->setRange(low, high);
    edit->setObjectName(QStringLiteral("Edit") + name);
    QObject::connect(slider, &QSlider::valueChanged, edit, &QSpinBox::setValue);
    QObject::connect(edit, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(edit, row, 2);
    *sliderOut = slider;
    return edit;
}

// Runs `help` on the row's "Ayuda" and accepts on "Aceptar".
void finishButtons(TFormVudBase* dialog, QVBoxLayout* layout, int helpContext)
{
    // A help button is requested only for a positive context. The Help connection is made only
    // when the row really has one, so a context of 0 gives a row with just the accept and cancel
    // buttons.
    TButtonRow row = MakeButtonRow(dialog, {helpContext > 0});
    QObject::connect(row.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    if (row.Help)
        QObject::connect(row.Help, &QPushButton::clicked, dialog,
                         [helpContext] { ShowHelp(helpContext); });
    layout->addLayout(row.Layout);
}
} // namespace

QString CurveCaption(int curve)
{
    // An out-of-range curve falls back to index 0, so CurveCaption(6) returns the first caption
    // and not an invalid read.
    return QString::fromUtf8(kCurveCaptions[(curve >= 0 && curve < 6) ? curve : 0]);
}

QColor CurveColour(int curve)
{
    return QColor(kCurveColours[(curve >= 0 && curve < 6) ? curve : 0]);
}

// ---- experience -------------------------------------------------------------------------------

TExperienceList::TExperienceList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ListExperience"));
    // The width gives two columns of 112 pixels each, and the height gives 25 rows plus 4 pixels.
    setFixedSize(2 * 112, 25 * kRowHeight + 4);
    setFont(smallFixedFont());
}

void TExperienceList::SetValues(int base, int increment, int correction, bool next)
{
    FBase = base;
    FIncrement = increment;
    FCorrection = correction;
    FNext = next;
    // Drawn rows are read through the description.
    QStringList rows;
    // The description holds all 50 levels, in the same level order that paintEvent uses.
    for (int level = 1; level <= 50; ++level)
        rows << RowText(level);
    setAccessibleName(next ? QStringLiteral("Siguiente nivel")
                           : QStringLiteral("Experiencia total"));
    setAccessibleDescription(rows.join(QLatin1Char('\n')));
    update();
}

QString TExperienceList::RowText(int level) const
{
    // The flag chosen through the tabs selects the per-level amount or the running total, both
    // taken from the shared growth functions with the same three values.
    return QString::fromStdString(FNext
                                      ? ExperienceNextText(FBase, FIncrement, FCorrection, level)
                                      : ExperienceTotalText(FBase, FIncrement, FCorrection, level));
}

void TExperienceList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // A different text colour tells the two views apart, because the layout of the list is
    // identical in both.
    p.setPen(FNext ? QColor(204, 204, 255) : QColor(136, 255, 68));
    for (int level = 1; level <= 50; ++level) {
        // Levels 1 to 25 go in the left column at x = 2 and levels 26 to 50 in the right one.
        // Taking the row modulo 25 puts level 26 at the top of the right column: y = 0 and x = 224
        // / 2 + 6 = 118.
        const int x = level <= 25 ? 2 : width() / 2 + 6;
        const int y = ((level - 1) % 25) * kRowHeight;
        p.drawText(QRect(x, y, width() / 2, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   RowText(level));
    }
}

TExperienceGraph::TExperienceGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphExperience"));
    setAccessibleName(QStringLiteral("Gráfico de experiencia"));
    setFixedSize(250, 100);
}

void TExperienceGraph::SetValues(int base, int increment, int correction)
{
    FBase = base;
    FIncrement = increment;
    FCorrection = correction;
    update();
}

QColor TExperienceGraph::BarColour(int level) const
{
    // Checks every level up to the one asked for, so once any total passes 999999, that level and
    // all later ones are dark. This matches the sticky flag in paintEvent, even if a later total
    // were lower.
    for (int l = 1; l <= level; ++l)
        if (ExperienceForLevel(FBase, FIncrement, FCorrection, l) > 999999)
            return QColor(136, 0, 68);
    return QColor(255, 68, 136);
}

void TExperienceGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    bool dark = false;
    for (int level = 1; level <= 50; ++level) {
        const int total = ExperienceForLevel(FBase, FIncrement, FCorrection, level);
        // Once set, the flag stays on for the rest of the bars.
        dark = dark || total > 999999;
        // The total is capped at kExperienceUnreachable and scaled to height - 1 = 99 pixels. The
        // 64-bit product keeps the multiplication from overflowing. For example, a total of half
        // the cap gives a bar 49 pixels high.
        const int h = int(int64_t(height() - 1) * std::min(total, kExperienceUnreachable) /
                          kExperienceUnreachable);
        // Each bar is 4 pixels wide on a 5-pixel pitch, so the bar for level 50 starts at x = 245
        // and ends inside the 250-pixel width.
        p.fillRect(QRect(5 * (level - 1), height() - h, 4, h),
                   dark ? QColor(136, 0, 68) : QColor(255, 68, 136));
    }
}

TFormEDPlayerExp::TFormEDPlayerExp(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDPlayerExp"));
    setWindowTitle(QStringLiteral("Curva de experiencia"));
    auto* layout = new QVBoxLayout(this);
    FViews = new QTabBar(this);
    FViews->setObjectName(QStringLiteral("TabViews"));
    FViews->addTab(QStringLiteral("Experiencia total"));
    FViews->addTab(QStringLiteral("Siguiente nivel"));
    layout->addWidget(FViews);
    FList = new TExperienceList(this);
    layout->addWidget(FList);
    FGraph = new TExperienceGraph(this);
    layout->addWidget(FGraph);
    auto* grid = new QGridLayout;
    // The caption, range and object-name suffix of each of the three slider rows. The row index k
    // is also the index used by Edit(k), Slider(k), Base(), Increment() and Correction().
    const struct {
        const char* caption;
        int low, high;
        const char* name;
    } rows[3] = {{"Valor inicial", 10, 50, "Base"},
                 {"Grado de incremento", 10, 50, "Increment"},
                 {"Valor de corrección", 0, 40, "Correction"}};
    for (int k = 0; k < 3; ++k) {
        FEdits[size_t(k)] =
            sliderRow(grid, k, QString::fromUtf8(rows[k].caption), rows[k].low, rows[k].high,
                      &FSliders[size_t(k)], QString::fromLatin1(rows[k].name), this);
        // Only the spin boxes are connected to redraw. A slider move reaches them through the
        // pairing, so each change redraws once.
        connect(FEdits[size_t(k)], &QSpinBox::valueChanged, this, [this] { redraw(); });
    }
    layout->addLayout(grid);
    connect(FViews, &QTabBar::currentChanged, this, [this] { redraw(); });
    finishButtons(this, layout, 17);
    // The starting values are the same defaults that the list and the graph hold in their own
    // fields.
    SetValues(30, 30, 0);
}

void TFormEDPlayerExp::SetValues(int base, int increment, int correction)
{
    FEdits[0]->setValue(base);
    FEdits[1]->setValue(increment);
    FEdits[2]->setValue(correction);
    // An explicit redraw is needed because setValue with an unchanged value emits nothing, and the
    // list and graph would then keep old values.
    redraw();
}

int TFormEDPlayerExp::Base() const
{
    return FEdits[0]->value();
}
int TFormEDPlayerExp::Increment() const
{
    return FEdits[1]->value();
}
int TFormEDPlayerExp::Correction() const
{
    return FEdits[2]->value();
}

void TFormEDPlayerExp::redraw()
{
    // Tab 1 is "Siguiente nivel", the second tab added in the constructor.
    FList->SetValues(Base(), Increment(), Correction(), FViews->currentIndex() == 1);
    FGraph->SetValues(Base(), Increment(), Correction());
}

// ---- parameter curves -------------------------------------------------------------------------

TCurveGraph::TCurveGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphCurve"));
    setFixedSize(kGraphWidth, kGraphHeight);
    // Mouse tracking makes moves without a pressed button reach mouseMoveEvent, so the level field
    // follows the pointer even when nothing is being drawn.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void TCurveGraph::SetCurve(const std::array<uint16_t, 50>* values, int divisor, QColor colour)
{
    // Only the pointer is kept, so the array must stay alive while the graph paints. Here it
    // points into the dialog's own FCurves. Clamping the divisor to at least 1 avoids a division
    // by zero in paintEvent.
    FValues = values;
    FDivisor = std::max(divisor, 1);
    FColour = colour;
    update();
}

void TCurveGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!FValues)
        return;
    for (int i = 0; i < 50; ++i) {
        // A value is shown as value / divisor pixels. For example, 500 with divisor 2 fills the
        // full 250-pixel height. Bars are 9 pixels wide on a 10-pixel pitch, so 50 bars fill 500
        // pixels.
        const int h = (*FValues)[size_t(i)] / FDivisor;
        p.fillRect(QRect(10 * i, kGraphHeight - h, 9, h), FColour);
    }
}

void TCurveGraph::pointer(QPoint at)
{
    // x = 0..9 gives level 1 and x = 490..499 gives level 50. During a drag outside the widget the
    // level can fall outside 1..50, and the OnLevel receiver clamps it.
    const int level = (at.x() + 10) / 10;
    if (OnLevel)
        OnLevel(level);
    // Only the left button draws. With the right button, or no button, the pointer only moves the
    // level field.
    if (FButton != Qt::LeftButton)
        return;
    // The pointer's row is turned into a curve value by the shared CurveValueAtRow, using the same
    // divisor as the bars.
    const int value = CurveValueAtRow(at.y(), kGraphHeight, FDivisor);
    if (OnDraw)
        OnDraw(FPrevLevel, FPrevValue, level, value);
    // The point is remembered so that the next move draws a segment starting from it.
    FPrevLevel = level;
    FPrevValue = value;
}

void TCurveGraph::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored and do not change the stroke state.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    FButton = event->button();
    FPrevLevel = 0; // a stroke begins without a previous point
    pointer(event->position().toPoint());
}

void TCurveGraph::mouseMoveEvent(QMouseEvent* event)
{
    pointer(event->position().toPoint());
}

void TCurveGraph::mouseReleaseEvent(QMouseEvent* event)
{
    // Only releasing the button that started the stroke ends it. Releasing another button leaves
    // drawing on.
    if (event->button() == FButton)
        FButton = Qt::NoButton;
}

TFormEDPlayerParameter::TFormEDPlayerParameter(QWidget* owner)
    : TFormVudBase(owner), FRandom(uint32_t(QDateTime::currentMSecsSinceEpoch()))
{
    setObjectName(QStringLiteral("FormEDPlayerParameter"));
    setWindowTitle(QStringLiteral("Curvas de capacidades"));
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("TabCurves"));
    for (int c = 0; c < 6; ++c)
        FTabs->addTab(CurveCaption(c));
    layout->addWidget(FTabs);
    FGraph = new TCurveGraph(this);
    layout->addWidget(FGraph);

    auto* fields = new QHBoxLayout;
    FLevel = new QSpinBox(this);
    FLevel->setObjectName(QStringLiteral("EditLevel"));
    // The level field is 1-based; its value minus 1 indexes the 50-entry curve array.
    FLevel->setRange(1, 50);
    FValue = new QSpinBox(this);
    FValue->setObjectName(QStringLiteral("EditValue"));
    FValueLabel = new QLabel(this);
    fields->addWidget(new QLabel(QStringLiteral("Nivel"), this));
    fields->addWidget(FLevel);
    fields->addWidget(FValueLabel);
    fields->addWidget(FValue);
    fields->addStretch(1);
    auto* generate = new QPushButton(QStringLiteral("Generar curva"), this);
    generate->setObjectName(QStringLiteral("ButtonGenerate"));
    fields->addWidget(generate);
    layout->addLayout(fields);

    auto* quick = new QGroupBox(QStringLiteral("Creación rápida"), this);
    auto* quickLayout = new QHBoxLayout(quick);
    const char* presets[4] = {"Genio", "Excelente", "Normal", "Inferior"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromLatin1(presets[k]), quick);
        b->setObjectName(QStringLiteral("ButtonQuick%1").arg(k));
        b->setAutoDefault(false);
        quickLayout->addWidget(b);
        // The preset index k (0..3) follows the order of the buttons in `presets`.
        connect(b, &QPushButton::clicked, this, [this, k] { QuickCreate(k); });
    }
    layout->addWidget(quick);
    finishButtons(this, layout, 46);

    connect(FTabs, &QTabBar::currentChanged, this, [this] { showCurve(); });
    connect(FLevel, &QSpinBox::valueChanged, this, [this] { showValue(); });
    // FFilling is set whenever the dialog itself changes this field: the range change on a tab
    // switch, showValue and drawStroke. Without the guard, a range clamp or a displayed value
    // would be written back into the curve as if typed.
    connect(FValue, &QSpinBox::valueChanged, this, [this](int v) {
        if (FFilling)
            return;
        FCurves[size_t(CurrentCurve())][size_t(FLevel->value() - 1)] = uint16_t(v);
        FGraph->update();
    });
    connect(generate, &QPushButton::clicked, this, &TFormEDPlayerParameter::GenerateClick);
    // The clamp keeps the field valid for pointer positions off the graph. Setting the field
    // triggers showValue.
    FGraph->OnLevel = [this](int level) { FLevel->setValue(std::clamp(level, 1, 50)); };
    FGraph->OnDraw = [this](int pl, int pv, int l, int v) { drawStroke(pl, pv, l, v); };
    // Shows the first curve, still all zeros, until SetCurves supplies a hero.
    showCurve();
}

void TFormEDPlayerParameter::SetCurves(const TVudPlayerItem& hero, int firstCurve)
{
    for (int c = 0; c < 6; ++c)
        for (int l = 1; l <= 50; ++l)
            FCurves[size_t(c)][size_t(l - 1)] = uint16_t(hero.Curve(c, l));
    SelectCurve(firstCurve);
    // Called explicitly because selecting the tab that is already current emits no currentChanged,
    // yet the values have changed.
    showCurve();
}

void TFormEDPlayerParameter::WriteCurves(TVudPlayerItem& hero) const
{
    for (int c = 0; c < 6; ++c)
        for (int l = 1; l <= 50; ++l)
            hero.SetCurve(c, l, FCurves[size_t(c)][size_t(l - 1)]);
}

int TFormEDPlayerParameter::CurrentCurve() const
{
    // The clamp keeps the index within 0..5, even for the -1 that QTabBar reports when no tab is
    // current.
    return std::clamp(FTabs->currentIndex(), 0, 5);
}

void TFormEDPlayerParameter::SelectCurve(int curve)
{
    FTabs->setCurrentIndex(std::clamp(curve, 0, 5));
}

void TFormEDPlayerParameter::NextCurve(int step)
{
    // Adding 6 before the modulo makes stepping back from curve 0 wrap to 5: (0 - 1 + 6) % 6 = 5.
    SelectCurve((CurrentCurve() + step + 6) % 6);
}

void TFormEDPlayerParameter::showCurve()
{
    const int c = CurrentCurve();
    // The limits give the value field its range and the graph its divisor. The field's range then
    // also bounds strokes and generated endpoints.
    const TCurveLimits& lim = CurveLimits(c);
    FValueLabel->setText(CurveCaption(c));
    FFilling = true;
    FValue->setRange(lim.Min, lim.Max);
    FFilling = false;
    // The graph paints straight from this curve's array in FCurves, so edits only need an
    // update().
    FGraph->SetCurve(&FCurves[size_t(c)], lim.EditorDivisor, CurveColour(c));
    FGraph->setAccessibleName(CurveCaption(c));
    showValue();
}

void TFormEDPlayerParameter::showValue()
{
    FFilling = true;
    FValue->setValue(FCurves[size_t(CurrentCurve())][size_t(FLevel->value() - 1)]);
    FFilling = false;
}

void TFormEDPlayerParameter::drawStroke(int prevLevel, int prevValue, int level, int value)
{
    auto& values = FCurves[size_t(CurrentCurve())];
    // Strokes are limited to the current field range, which comes from this curve's limits.
    ApplyCurveStroke(values, prevLevel, prevValue, level, value, FValue->minimum(),
                     FValue->maximum());
    FGraph->update();
    FFilling = true;
    FValue->setValue(value); // the field clamps it
    FFilling = false;
}

void TFormEDPlayerParameter::QuickCreate(int preset)
{
    const int c = CurrentCurve();
    auto& values = FCurves[size_t(c)];
    // The preset is clamped to the four entries of kQuickPresets.
    QuickCreateCurve(values, c, kQuickPresets[size_t(std::clamp(preset, 0, 3))], FRandom);
    FGraph->update();
    showValue();
}

void TFormEDPlayerParameter::GenerateClick()
{
    const int c = CurrentCurve();
    auto& values = FCurves[size_t(c)];
    // The generator's endpoint fields get the current curve's range and start from the current
    // values at levels 1 and 50.
    TFormEDPlayerParamGen gen(this, FValue->minimum(), FValue->maximum());
    gen.SetValues(values[0], values[49]);
    if (gen.exec() != QDialog::Accepted)
        return;
    // The curve changes only on "Aceptar". The two endpoints are stored first, and then
    // GenerateCurve fills the curve according to the chosen mode.
    values[0] = uint16_t(gen.FirstEdit()->value());
    values[49] = uint16_t(gen.LastEdit()->value());
    GenerateCurve(values, gen.ModeSlider()->value());
    FGraph->update();
    showValue();
}

void TFormEDPlayerParameter::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab (reported as Backtab) cycle through the six curves. Every other
    // key goes to the base dialog.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Tab) {
            NextCurve(+1);
            return;
        }
        if (event->key() == Qt::Key_Backtab) {
            NextCurve(-1);
            return;
        }
    }
    TFormVudBase::keyPressEvent(event);
}

TFormEDPlayerParamGen::TFormEDPlayerParamGen(QWidget* owner, int min, int max) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDPlayerParamGen"));
    setWindowTitle(QStringLiteral("Generar curva"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FFirst = new QSpinBox(this);
    FFirst->setObjectName(QStringLiteral("EditFirst"));
    FFirst->setRange(min, max);
    FLast = new QSpinBox(this);
    FLast->setObjectName(QStringLiteral("EditLast"));
    FLast->setRange(min, max);
    grid->addWidget(new QLabel(QStringLiteral("Valor nivel 1"), this), 0, 0);
    grid->addWidget(FFirst, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valor nivel 50"), this), 1, 0);
    grid->addWidget(FLast, 1, 1);
    layout->addLayout(grid);

    auto* mode = new QGroupBox(QStringLiteral("Modo de crecimiento"), this);
    auto* modeLayout = new QGridLayout(mode);
    FMode = new QSlider(Qt::Horizontal, mode);
    FMode->setObjectName(QStringLiteral("SliderMode"));
    // The page step of 1 makes a click beside the handle move one mode at a time. The labels run
    // from early growth on the left to late growth on the right.
    FMode->setRange(kGrowthModeMin, kGrowthModeMax);
    FMode->setValue(kGrowthModeNormal);
    FMode->setTickPosition(QSlider::TicksBelow);
    FMode->setTickInterval(1);
    FMode->setPageStep(1);
    modeLayout->addWidget(FMode, 0, 0, 1, 3);
    modeLayout->addWidget(new QLabel(QStringLiteral("Precoz"), mode), 1, 0, Qt::AlignLeft);
    modeLayout->addWidget(new QLabel(QStringLiteral("Normal"), mode), 1, 1, Qt::AlignCenter);
    modeLayout->addWidget(new QLabel(QStringLiteral("Tardío"), mode), 1, 2, Qt::AlignRight);
    layout->addWidget(mode);
    // A context of 0 requests no help button.
    finishButtons(this, layout, 0);
}

void TFormEDPlayerParamGen::SetValues(int first, int last)
{
    FFirst->setValue(first);
    FLast->setValue(last);
}

// ---- learning ---------------------------------------------------------------------------------

namespace {
// One pair shared by every learning dialog in the process. done() updates it, and ForgetRemembered
// resets it to 1.
int gRememberedLevel = 1, gRememberedSkill = 1;
}

void TFormEDPlayerLearning::ForgetRemembered()
{
    gRememberedLevel = gRememberedSkill = 1;
}

TFormEDPlayerLearning::TFormEDPlayerLearning(QWidget* owner, const TVudDataBase& db,
                                             const TVudPlayerItem& hero, int entryID)
    : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDPlayerLearning"));
    setWindowTitle(QStringLiteral("Habilidades"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FLevel = new QSpinBox(this);
    FLevel->setObjectName(QStringLiteral("EditLevel"));
    FLevel->setRange(1, 50);
    FSkill = new QComboBox(this);
    FSkill->setObjectName(QStringLiteral("ComboSkill"));
    grid->addWidget(new QLabel(QStringLiteral("Nivel"), this), 0, 0);
    grid->addWidget(FLevel, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Aprender habilidad"), this), 0, 1);
    grid->addWidget(FSkill, 1, 1);
    layout->addLayout(grid);
    TButtonRow row = MakeButtonRow(this);
    FOk = row.Ok;
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(row.Layout);

    // An entryID of 0 means a new entry, with nothing being edited.
    const TVudPlayerLearningItem* edited = entryID > 0 ? hero.Learning.Find(entryID) : nullptr;
    // A skill counts as taken when another entry of this hero already uses it. The entry being
    // edited is skipped, so its own skill stays on offer and no skill can be listed twice.
    auto taken = [&](int skill) {
        for (int i = 0; i < hero.Learning.Count(); ++i)
            if (hero.Learning.At(i) != edited && hero.Learning.At(i)->SkillID == skill)
                return true;
        return false;
    };
    const TVudSkill& skills = db.Skills();
    for (int i = 0; i < skills.Count(); ++i)
        if (!taken(skills.At(i)->ID))
            FSkill->addItem(QStringLiteral("%1:%2")
                                .arg(skills.At(i)->ID, 4, 10, QLatin1Char('0'))
                                .arg(FromCp1252(skills.At(i)->Name)),
                            skills.At(i)->ID);
    const int wantedSkill = edited ? edited->SkillID : gRememberedSkill;
    int pick = FSkill->count() > 0 ? 0 : -1;
    // Picks the first offered skill whose ID is at least the wanted one. For example, if skill 5
    // is wanted but taken and 3 and 6 are offered, 6 is picked. If none qualifies, the first item
    // stays selected, or -1 when the list is empty.
    for (int k = 0; k < FSkill->count(); ++k)
        if (FSkill->itemData(k).toInt() >= wantedSkill) {
            pick = k;
            break;
        }
    FSkill->setCurrentIndex(pick);
    FLevel->setValue(edited ? edited->Level : gRememberedLevel);
    // Nothing to offer: "Aceptar" would store no skill.
    FOk->setEnabled(FSkill->count() > 0);
}

int TFormEDPlayerLearning::Level() const
{
    return FLevel->value();
}

int TFormEDPlayerLearning::SkillID() const
{
    // Returns 0 when no item is current, which happens only when the list is empty.
    return FSkill->currentIndex() >= 0 ? FSkill->currentData().toInt() : 0;
}

void TFormEDPlayerLearning::done(int result)
{
    // done() runs on both accept and cancel, so the level is remembered either way. The skill is
    // kept only when one was offered.
    gRememberedLevel = Level();
    if (SkillID() > 0)
        gRememberedSkill = SkillID();
    TFormVudBase::done(result);
}

// ---- balance sheet ----------------------------------------------------------------------------

namespace {
QColor heroColour(int n)
{
    // Hues advance by 67 degrees modulo 360, so hero 0 gets 0, hero 1 gets 67 and hero 2 gets 134,
    // keeping neighbouring lines apart.
    return QColor::fromHsv((n * 67) % 360, 200, 230);
}
} // namespace

TBalanceChart::TBalanceChart(const TVudDataBase& db, QWidget* parent) : QWidget(parent), FDb(db)
{
    setObjectName(QStringLiteral("ChartBalance"));
    setMinimumSize(480, 220);
    SetParameter(0);
}

void TBalanceChart::SetParameter(int parameter)
{
    // Values 0 to 5 are the curves and 6 is the experience total; anything else is clamped into
    // that range.
    FParameter = std::clamp(parameter, 0, 6);
    setAccessibleName(FParameter < 6 ? CurveCaption(FParameter) : QStringLiteral("Experiencia"));
    update();
}

void TBalanceChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const TVudPlayer& heroes = FDb.Players();
    auto valueOf = [this](const TVudPlayerItem& h, int level) -> int {
        if (FParameter < 6)
            return h.Curve(FParameter, level);
        // Totals are capped at kExperienceUnreachable, the same cap used by the experience graph.
        return std::min(ExperienceForLevel(h.ExpBase, h.ExpExtra, h.ExpCorrection, level),
                        kExperienceUnreachable);
    };
    // Starting at 1 keeps the division by top below from ever being by zero, even with no heroes
    // or all-zero values.
    int top = 1;
    for (int i = 0; i < heroes.Count(); ++i)
        for (int l = 1; l <= 50; ++l)
            top = std::max(top, valueOf(*heroes.At(i), l));
    // The margins leave 40 pixels for the axis numbers on the left and 110 pixels for the names on
    // the right.
    const QRect area = rect().adjusted(40, 8, -110, -20);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(area);
    p.setPen(Qt::white);
    p.drawText(QRect(0, area.top() - 6, 38, 14), Qt::AlignRight, QString::number(top));
    p.drawText(QRect(0, area.bottom() - 6, 38, 14), Qt::AlignRight, QStringLiteral("0"));
    p.drawText(QRect(area.left(), area.bottom() + 2, 40, 14), Qt::AlignLeft,
               QStringLiteral("Nv 1"));
    p.drawText(QRect(area.right() - 40, area.bottom() + 2, 40, 14), Qt::AlignRight,
               QStringLiteral("Nv50"));
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < heroes.Count(); ++i) {
        const TVudPlayerItem& h = *heroes.At(i);
        QPolygonF line;
        for (int l = 1; l <= 50; ++l)
            line << QPointF(area.left() + (l - 1) * area.width() / 49.0,
                            area.bottom() - double(valueOf(h, l)) * area.height() / top);
        p.setPen(QPen(heroColour(i), 2));
        p.drawPolyline(line);
        // The legend has room for 16 names at 16-pixel steps, but lines are drawn for every hero.
        // A hero with an empty name is labelled by its ID.
        if (i < 16)
            p.drawText(QRect(area.right() + 8, area.top() + 16 * i, 100, 14), Qt::AlignLeft,
                       FromCp1252(h.Name).isEmpty() ? QString::number(h.ID) : FromCp1252(h.Name));
    }
}

TFormEDPlayerBalance::TFormEDPlayerBalance(QWidget* owner, const TVudDataBase& db)
    : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEDPlayerBalance"));
    setWindowTitle(QStringLiteral("Hoja de equilibrio"));
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    FParameters = new QTabBar(top);
    FParameters->setObjectName(QStringLiteral("TabParameters"));
    for (int c = 0; c < 6; ++c)
        FParameters->addTab(CurveCaption(c));
    FParameters->addTab(QStringLiteral("Experiencia"));
    topLayout->addWidget(FParameters);
    FChart = new TBalanceChart(db, top);
    topLayout->addWidget(FChart, 1);
    // The tab index goes straight to SetParameter, because the experience tab is added last, as
    // index 6.
    connect(FParameters, &QTabBar::currentChanged, FChart,
            [this](int k) { FChart->SetParameter(k); });

    FTable = new QTableWidget(split);
    FTable->setObjectName(QStringLiteral("TableBalance"));
    const QStringList headers = {QStringLiteral("Héroe"),
                                 QStringLiteral("Nombre"),
                                 QStringLiteral("Nivel"),
                                 QStringLiteral("Exp. total"),
                                 QStringLiteral("Exp. siguiente"),
                                 CurveCaption(0),
                                 CurveCaption(1),
                                 CurveCaption(2),
                                 CurveCaption(3),
                                 CurveCaption(4),
                                 CurveCaption(5),
                                 QStringLiteral("Aprende")};
    FTable->setColumnCount(int(headers.size()));
    FTable->setHorizontalHeaderLabels(headers);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->verticalHeader()->hide();
    FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 4);
    const TVudPlayer& heroes = db.Players();
    // The table is sized for 50 rows per hero before filling. `row` then advances once for each
    // row the sheet returns.
    FTable->setRowCount(heroes.Count() * 50);
    int row = 0;
    for (int i = 0; i < heroes.Count(); ++i) {
        const TVudPlayerItem& h = *heroes.At(i);
        for (const THeroLevelRow& r : HeroBalanceSheet(h, db.Skills())) {
            QStringList learns;
            for (const std::string& s : r.Learns)
                learns << FromCp1252(s);
            // The cell order must match `headers`. A negative ExpNext leaves its cell empty.
            const QStringList cells = {QString::number(h.ID),
                                       FromCp1252(h.Name),
                                       QString::number(r.Level),
                                       QString::number(r.ExpTotal),
                                       r.ExpNext >= 0 ? QString::number(r.ExpNext) : QString(),
                                       QString::number(r.Parameters[0]),
                                       QString::number(r.Parameters[1]),
                                       QString::number(r.Parameters[2]),
                                       QString::number(r.Parameters[3]),
                                       QString::number(r.Parameters[4]),
                                       QString::number(r.Parameters[5]),
                                       learns.join(QStringLiteral(", "))};
            for (int col = 0; col < int(cells.size()); ++col)
                FTable->setItem(row, col, new QTableWidgetItem(cells[col]));
            ++row;
        }
    }
    FTable->resizeColumnsToContents();
    layout->addWidget(split, 1);
    TButtonRow buttons = MakeButtonRow(this);
    // Only the accept button is kept, renamed "Cerrar", because the sheet changes nothing.
    buttons.Cancel->hide();
    buttons.Ok->setText(QStringLiteral("Cerrar"));
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.Layout);
    resize(900, 640);
}
