// The hero page's growth dialogs: the experience curve, the six parameter curves with their
// drawing, quick creation and generator, the learning dialog, and the balance sheet of every
// hero. The numbers come from PlayerGrowth, the same functions the game and tfdata use.
#pragma once
#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "PlayerGrowth.h"
#include "VudBase.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabBar;
class QTableWidget;
class TVudDataBase;
class TVudPlayerItem;

using TCurveSet = std::array<std::array<uint16_t, 50>, 6>;

// The curves' tab captions ("PV máximos" ...) and colours.
QString CurveCaption(int curve);
QColor CurveColour(int curve);

// The experience table in two columns (levels 1-25, 26-50), in one of the two views.
class TExperienceList : public QWidget {
public:
    explicit TExperienceList(QWidget* parent = nullptr);
    void SetValues(int base, int increment, int correction, bool next);
    QString RowText(int level) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int FBase = 30, FIncrement = 30, FCorrection = 0;
    bool FNext = false;
};

// Bars of the totals of levels 1..50; dark from the first unreachable level on.
class TExperienceGraph : public QWidget {
public:
    explicit TExperienceGraph(QWidget* parent = nullptr);
    void SetValues(int base, int increment, int correction);
    // The bar's colour for a level (for tests).
    QColor BarColour(int level) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int FBase = 30, FIncrement = 30, FCorrection = 0;
};

// "Curva de experiencia".
class TFormEDPlayerExp : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormEDPlayerExp(QWidget* owner = nullptr);
    void SetValues(int base, int increment, int correction);
    int Base() const;
    int Increment() const;
    int Correction() const;

    QTabBar* Views() const { return FViews; }
    TExperienceList* List() const { return FList; }
    TExperienceGraph* Graph() const { return FGraph; }
    QSpinBox* Edit(int k) const { return FEdits[size_t(k)]; }
    QSlider* Slider(int k) const { return FSliders[size_t(k)]; }

private:
    void redraw();
    QTabBar* FViews;
    TExperienceList* FList;
    TExperienceGraph* FGraph;
    std::array<QSpinBox*, 3> FEdits{};
    std::array<QSlider*, 3> FSliders{};
};

// The 500 x 250 drawing area of one curve: 50 bars of 10 pixels.
class TCurveGraph : public QWidget {
    Q_OBJECT
public:
    explicit TCurveGraph(QWidget* parent = nullptr);
    void SetCurve(const std::array<uint16_t, 50>* values, int divisor, QColor colour);

    // Pointer moves (level = (x + 10) / 10), drawing with the left button, only moving with the
    // right one.
    std::function<void(int level)> OnLevel;
    std::function<void(int prevLevel, int prevValue, int level, int value)> OnDraw;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pointer(QPoint at);
    const std::array<uint16_t, 50>* FValues = nullptr;
    int FDivisor = 1;
    QColor FColour;
    Qt::MouseButton FButton = Qt::NoButton;
    int FPrevLevel = 0, FPrevValue = 0;
};

// "Curvas de capacidades": a copy of the six curves, edited by field, by drawing, by quick
// creation or by the generator.
class TFormEDPlayerParameter : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormEDPlayerParameter(QWidget* owner = nullptr);
    void SetCurves(const TVudPlayerItem& hero, int firstCurve);
    const TCurveSet& Curves() const { return FCurves; }
    void WriteCurves(TVudPlayerItem& hero) const;

    int CurrentCurve() const;
    void SelectCurve(int curve);
    void NextCurve(int step);
    void QuickCreate(int preset);
    // Quick creation's generator; tests fix its seed.
    TGrowthRandom& Random() { return FRandom; }
    void GenerateClick();

    QTabBar* Tabs() const { return FTabs; }
    TCurveGraph* Graph() const { return FGraph; }
    QSpinBox* LevelEdit() const { return FLevel; }
    QSpinBox* ValueEdit() const { return FValue; }
    QLabel* ValueLabel() const { return FValueLabel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCurve();
    void showValue();
    void drawStroke(int prevLevel, int prevValue, int level, int value);

    TCurveSet FCurves{};
    TGrowthRandom FRandom;
    QTabBar* FTabs;
    TCurveGraph* FGraph;
    QSpinBox *FLevel, *FValue;
    QLabel* FValueLabel;
    bool FFilling = false;
};

// "Generar curva".
class TFormEDPlayerParamGen : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDPlayerParamGen(QWidget* owner, int min, int max);
    void SetValues(int first, int last);
    QSpinBox* FirstEdit() const { return FFirst; }
    QSpinBox* LastEdit() const { return FLast; }
    QSlider* ModeSlider() const { return FMode; }

private:
    QSpinBox *FFirst, *FLast;
    QSlider* FMode;
};

// "Habilidades": one entry of a hero's learning list, new (entry 0) or edited.
class TFormEDPlayerLearning : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDPlayerLearning(QWidget* owner, const TVudDataBase& db, const TVudPlayerItem& hero,
                          int entryID);
    int Level() const;
    // The chosen skill's ID, 0 when none is offered.
    int SkillID() const;
    QSpinBox* LevelEdit() const { return FLevel; }
    QComboBox* SkillBox() const { return FSkill; }
    QPushButton* ButtonOk() const { return FOk; }
    // The values the next new entry starts with (both 1 in a new run).
    static void ForgetRemembered();

protected:
    void done(int result) override;

private:
    QSpinBox* FLevel;
    QComboBox* FSkill;
    QPushButton* FOk;
};

// "Hoja de equilibrio": every hero's experience and parameters per level as a table, and one
// line chart per parameter with a line for each hero.
class TBalanceChart : public QWidget {
public:
    TBalanceChart(const TVudDataBase& db, QWidget* parent = nullptr);
    void SetParameter(int parameter); // 0..5 the curves, 6 the experience total
    int Parameter() const { return FParameter; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TVudDataBase& FDb;
    int FParameter = 0;
};

class TFormEDPlayerBalance : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDPlayerBalance(QWidget* owner, const TVudDataBase& db);
    QTableWidget* Table() const { return FTable; }
    QTabBar* Parameters() const { return FParameters; }
    TBalanceChart* Chart() const { return FChart; }

private:
    QTableWidget* FTable;
    QTabBar* FParameters;
    TBalanceChart* FChart;
};
