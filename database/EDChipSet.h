// "ChipSet": each tile set's picture, the terrain of its lower tiles, the passability of every
// tile ("Bloqueo", "4 Direcciones"), the upper tiles' encounter mark and the water animation.
#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "DataRecordPage.h"
#include "GR_ChipSet.h"
#include "LD_ChipSet.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;

enum TChipMode { cmTerrain, cmBlock, cmDirections, cmEncounter };

// The grid of one layer's tiles with the marks of the chosen mode; clicks edit the record.
class TChipSetGrid : public QWidget {
    Q_OBJECT
public:
    TChipSetGrid(TVudChipSetGraphic& graphic, QWidget* parent);

    void SetRecord(TVudChipSetItem* record);
    void SetLayer(bool lower);
    void SetMode(TChipMode mode);
    bool Lower() const { return FLower; }
    TChipMode Mode() const { return FMode; }
    int Rows() const { return FLower ? 27 : 24; }
    int Terrain = 1; // what a left click paints in the terrain mode

    // Called after a click changed the record; the terrain a right click picked.
    std::function<void()> OnEdited;
    std::function<void(int terrainID)> OnTerrainPicked;

    QSize sizeHint() const override;
    // The state a cell shows, as text (the accessible description of the cell under the pointer).
    QString CellText(int k) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int cellAt(QPoint p) const;
    void click(int k, QPoint inCell, Qt::MouseButton button);
    void drawMarks(class QPainter& p, int k, QRect cell, bool hot) const;

    TVudChipSetGraphic& FGraphic;
    TVudChipSetItem* FRecord = nullptr;
    bool FLower = true;
    TChipMode FMode = cmBlock;
    bool FPainting = false;
    bool FPanning = false;
    QPoint FPanFrom;
    QPoint FPointer{-1, -1};
};

class TFormEDChipSet : public TFormDataRecordPage<TVudChipSetItem> {
    Q_OBJECT
public:
    explicit TFormEDChipSet(QWidget* owner = nullptr);
    ~TFormEDChipSet() override;

    QLineEdit* EditName() const { return FName; }
    TChipSetGrid* Grid() const { return FGrid; }
    QTabBar* LayerTabs() const { return FLayers; }
    QComboBox* ComboTerrain() const { return FTerrain; }
    QPushButton* ButtonGroundAll() const { return FGroundAll; }
    QAbstractButton* ModeButton(TChipMode mode) const;

    void SelectLayer(bool lower);
    void SelectMode(TChipMode mode);
    void ButtonGroundAllClick();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudChipSetItem& r) override;
    void UpdateControls() override;

private:
    void chooseImage();
    void fillTerrains();

    TVudChipSetGraphic FGraphic;
    QLineEdit* FName;
    QLabel* FImage;
    QTabBar* FLayers;
    QButtonGroup* FModes;
    QComboBox* FTerrain;
    QPushButton* FGroundAll;
    QScrollArea* FScroll;
    TChipSetGrid* FGrid;
    QWidget* FWater;
    QTimer FWaterTimer;
    int FWaterCounter = 0;
};

// "Transformat todo en...": the terrain every lower tile gets.
class TFormEDChipSetGroundAll : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDChipSetGroundAll(QWidget* owner, const QStringList& terrains, int terrainID);
    int TerrainID() const;
    class QListWidget* List() const { return FList; }

private:
    class QListWidget* FList;
};
