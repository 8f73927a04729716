// "Gráficos": an event page's graphic, either a character of a character set (with its direction
// and pattern) or an upper-layer tile of the map's tile set ("* ChipSet 1" to "* ChipSet 3", the
// three pages of 48 tiles).
#pragma once
#include <QString>

#include "SelMaterial.h"
#include "VireoSheet.h"
#include "VudBase.h"

class QButtonGroup;
class QListWidget;
class QStackedWidget;
class TVudChipSetGraphic;

class TFormSelEvChar : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormSelEvChar(QWidget* owner = nullptr);

    // Set before showing, read back after "Aceptar".
    TVudChipSetGraphic* ChipSet = nullptr; // the map's tile set graphic; null without a map
    QString FileName;                      // empty for a tile
    int CharIndex = 0;                     // 0..7
    int TileIndex = 0;                     // 0..143: page × 48 + place on the page
    int Direction = 2;                     // 0 up, 1 right, 2 down, 3 left
    int Pattern = 1;                       // 0 left, 1 middle, 2 right

    // Opens at this offset from the owner's client origin instead of centred on it.
    void SetPlacementOffset(QPoint offset) { PlacementOffset = offset; }

    static constexpr int kTilePages = 3;
    static constexpr int kTilesPerPage = 48;

    QListWidget* IconList() const { return FList; }
    QWidget* TilePanel() const { return FTileBox; }
    QWidget* CharPanel() const { return FCharBox; }
    bool ShowsTiles() const;
    const TVireoBoard& TileBoard() const { return FTileBoard; }
    const TVireoBoard& CharBoard() const { return FCharBoard; }

    void IconListClick();
    void TilePanelMouseDown(int x, int y);
    void CharPanelMouseDown(int x, int y);
    void SetDirection(int direction);
    void SetPattern(int pattern);
    void ButtonOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void drawTiles();
    void drawCharacters();
    int initialRow() const;

    QListWidget* FList;
    QStackedWidget* FPanels;
    TVireoBoard FTileBoard, FCharBoard;
    TPickerPaintBox* FTileBox;
    TPickerPaintBox* FCharBox;
    QButtonGroup* FDirections;
    QButtonGroup* FPatterns;
    TVireoSheet FSheet;
    bool FFilled = false;
    bool FSheetLoaded = false;
};
