// "Tile": one tile of the lower or the upper layer of the map's tile set, for the change-tile
// command. The caller gives its own group caption as this dialog's caption.
#pragma once
#include "SelMaterial.h"
#include "VireoSheet.h"
#include "VudBase.h"

class QScrollArea;
class TVudChipSetGraphic;

class TFormSelReplChip : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormSelReplChip(QWidget* owner = nullptr);

    // Set before showing, read back after "Aceptar".
    TVudChipSetGraphic* ChipSet = nullptr; // the map's tile set graphic
    int Layer = 0;                         // 0 lower, 1 upper
    int TileIndex = 0;                     // 0..143

    static constexpr int kColumns = 6;
    static constexpr int kRows = 24;
    static constexpr int kTile = 32;

    QScrollArea* ScrollArea() const { return FScroll; }
    const TVireoBoard& Board() const { return FBoard; }
    void BoardMouseDown(int x, int y);
    void ButtonOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawTile(int index);

    TVireoBoard FBoard;
    TPickerPaintBox* FBox;
    QScrollArea* FScroll;
    QPoint FDragFrom;
    int FDragScroll = -1;
};
