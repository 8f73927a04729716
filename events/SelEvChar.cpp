/*
 * Lets the user pick an event page's graphic: one of three tile pages of the map's tile set, or a
 * character from a character-set file. The left list holds the three tile pages and then every
 * character set that ListMaterials finds. Picking a row switches a two-page stack between the tile
 * panel and the character panel. The public fields carry the choice in and out, and each handler
 * changes one of them and then redraws the board that is showing. The list is filled on the first
 * show only, and each show picks its row again from the fields.
 */
#include "SelEvChar.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "GR_ChipSet.h"
#include "Materials.h"

namespace {

// Tiles are drawn at 32 pixels, six to a row, so a 48-tile page is a grid of 6 by 8 cells.
constexpr int kTile = 32;
constexpr int kTileColumns = 6;
constexpr int kCharWidth = 48, kCharHeight = 64;    // a character at twice its size
constexpr int kCellWidth = 24, kCellHeight = 32;    // one frame of a character in the file
constexpr int kBlockWidth = 72, kBlockHeight = 128; // one character's frames in the file
constexpr int kRowsAbove = 6;                       // the selected entry is the seventh one shown

// Page 0 is listed as "* ChipSet 1". The row number of a tile page is the same as its page number.
QString tilePageName(int page)
{
    return QStringLiteral("* ChipSet %1").arg(page + 1);
}

} // namespace

// The stack's page 0 must be the tile panel and page 1 the character panel, because ShowsTiles and
// IconListClick rely on that order.
TFormSelEvChar::TFormSelEvChar(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormSelEvChar"));
    setWindowTitle(QStringLiteral("Gráficos"));
    auto* layout = new QGridLayout(this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("IconList"));
    FList->setAccessibleName(QStringLiteral("Archivos"));
    // Scrolling by item makes the scroll bar's value a row count, which showEvent relies on when
    // it places the selected row.
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    FList->setFixedWidth(170);
    layout->addWidget(FList, 0, 0, 3, 1);

    // With the constants above, the tile board is 6 × 32 = 192 pixels wide and 48 / 6 × 32 = 256
    // pixels high.
    FTileBoard.SetSize(kTileColumns * kTile, kTilesPerPage / kTileColumns * kTile);
    // Four characters on each of two rows at double size: 4 × 48 = 192 by 2 × 64 = 128.
    FCharBoard.SetSize(4 * kCharWidth, 2 * kCharHeight);
    // The sheet holds four by two blocks of 72 × 128. Each block is 3 frame columns (72 / 24) by 4
    // rows (128 / 32), which drawCharacters indexes by Pattern and by Direction.
    FSheet.SetSize(kBlockWidth * 4, kBlockHeight * 2);
    FTileBox = new TPickerPaintBox(FTileBoard, this);
    FTileBox->setObjectName(QStringLiteral("TilePanel"));
    FCharBox = new TPickerPaintBox(FCharBoard, this);
    FCharBox->setObjectName(QStringLiteral("CharPanel"));
    FTileBox->setFixedSize(FTileBoard.Width(), FTileBoard.Height());
    FCharBox->setFixedSize(FCharBoard.Width(), FCharBoard.Height());
    // The panels are chosen from with the arrow keys too.
    for (TPickerPaintBox* box : {FTileBox, FCharBox}) {
        box->setFocusPolicy(Qt::StrongFocus);
        // The filter lets eventFilter see arrow keys on both panels.
        box->installEventFilter(this);
    }
    FTileBox->setAccessibleName(QStringLiteral("Tiles"));
    FCharBox->setAccessibleName(QStringLiteral("Personajes"));
    FPanels = new QStackedWidget(this);
    auto* tilePage = new QWidget(FPanels);
    auto* tileLayout = new QVBoxLayout(tilePage);
    tileLayout->addWidget(FTileBox, 0, Qt::AlignLeft | Qt::AlignTop);
    tileLayout->addStretch(1);
    FPanels->addWidget(tilePage);
    auto* charPage = new QWidget(FPanels);
    auto* charLayout = new QVBoxLayout(charPage);
    charLayout->addWidget(FCharBox, 0, Qt::AlignLeft | Qt::AlignTop);

    // Each button's id is its index in names, so a clicked id can be stored directly as Direction
    // (0 to 3) or Pattern (0 to 2). Each button is filtered so that a double click on it accepts
    // the dialog.
    auto makeGroup = [&](const QString& title, const QStringList& names, QButtonGroup*& group) {
        auto* box = new QGroupBox(title, charPage);
        auto* row = new QHBoxLayout(box);
        group = new QButtonGroup(this);
        for (int i = 0; i < names.size(); ++i) {
            auto* b = new QPushButton(names[i], box);
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->installEventFilter(this);
            group->addButton(b, i);
            row->addWidget(b);
        }
        charLayout->addWidget(box);
    };
    makeGroup(QStringLiteral("Dirección"),
              {QStringLiteral("Arriba"), QStringLiteral("Der."), QStringLiteral("Abajo"),
               QStringLiteral("Izq.")},
              FDirections);
    makeGroup(QStringLiteral("Patrón"),
              {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")},
              FPatterns);
    charLayout->addStretch(1);
    FPanels->addWidget(charPage);
    layout->addWidget(FPanels, 0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 1);

    // The list's signals are blocked while it is filled, so this fires only for later changes of
    // row.
    connect(FList, &QListWidget::currentRowChanged, this, &TFormSelEvChar::IconListClick);
    connect(FTileBox, &TPickerPaintBox::Pressed, this, &TFormSelEvChar::TilePanelMouseDown);
    connect(FCharBox, &TPickerPaintBox::Pressed, this, &TFormSelEvChar::CharPanelMouseDown);
    connect(FTileBox, &TPickerPaintBox::DoubleClicked, this, &TFormSelEvChar::ButtonOkClick);
    connect(FCharBox, &TPickerPaintBox::DoubleClicked, this, &TFormSelEvChar::ButtonOkClick);
    // idClicked passes the button's id, which SetDirection and SetPattern store as the new value.
    connect(FDirections, &QButtonGroup::idClicked, this, &TFormSelEvChar::SetDirection);
    connect(FPatterns, &QButtonGroup::idClicked, this, &TFormSelEvChar::SetPattern);
    connect(ok, &QPushButton::clicked, this, &TFormSelEvChar::ButtonOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormSelEvChar::ShowsTiles() const
{
    return FPanels->currentIndex() == 0;
}

// Gives the list row for the current fields. With no FileName, the row is the tile page: TileIndex
// 100 gives 100 / 48 = 2, and 200 gives 4, which is clamped to 2. Otherwise the name is looked up
// as it stands and then with kRtpMark added. MatchFixedString compares whole texts without regard
// to case, and the first match wins.
int TFormSelEvChar::initialRow() const
{
    if (FileName.isEmpty())
        return std::clamp(TileIndex / kTilesPerPage, 0, kTilePages - 1);
    for (const QString& name : {FileName, FileName + kRtpMark}) {
        const auto found = FList->findItems(name, Qt::MatchFixedString);
        if (!found.isEmpty())
            return FList->row(found.first());
    }
    return 0; // a character set that is gone opens on the first tile page
}

void TFormSelEvChar::showEvent(QShowEvent* event)
{
    // The list is built once; later shows only select the row again.
    if (!FFilled) {
        FFilled = true;
        QStringList names;
        for (int page = 0; page < kTilePages; ++page)
            names << tilePageName(page);
        QStringList charSets;
        ListMaterials(charSets, QStringLiteral("CharSet"),
                      MaterialExtensions(QStringLiteral("CharSet")));
        names << charSets;
        // Keeps currentRowChanged from reaching IconListClick while the rows are added and before
        // a row is chosen.
        const QSignalBlocker block(FList);
        FList->addItems(names);
        // Clamping only chooses which button shows as checked. An out-of-range Direction or
        // Pattern is left unchanged in the field.
        FDirections->button(std::clamp(Direction, 0, 3))->setChecked(true);
        FPatterns->button(std::clamp(Pattern, 0, 2))->setChecked(true);
    }
    const int row = initialRow();
    FList->setCurrentRow(row);
    // Called directly because setCurrentRow emits nothing when the row is already current, as on a
    // second show.
    IconListClick();
    TFormVudBase::showEvent(event);
    // Puts the selected row seventh from the top: row 10 gives a scroll value of 4, and rows 0 to
    // 6 give 0.
    FList->verticalScrollBar()->setValue(std::max(0, row - kRowsAbove));
}

// A tile row keeps the place on the page and changes only the page. For example, TileIndex 50
// (page 1, place 2) with row 2 becomes 2 × 48 + 2 = 98. A character row stores the name without
// its mark and reloads the sheet. CharIndex, Direction and Pattern carry over to the new set.
void TFormSelEvChar::IconListClick()
{
    const int row = FList->currentRow();
    if (row < 0)
        return;
    if (row < kTilePages) {
        FileName.clear();
        TileIndex = row * kTilesPerPage + TileIndex % kTilesPerPage;
        FPanels->setCurrentIndex(0);
    } else {
        FileName = StripRtpMark(FList->item(row)->text());
        FSheet.Clear();
        FSheetLoaded = false;
        const QString file = ResolveMaterialFile(FileName, QStringLiteral("CharSet"),
                                                 MaterialExtensions(QStringLiteral("CharSet")));
        // Only a resolved absolute path to an existing file is loaded. Otherwise FSheetLoaded
        // stays false and the panel shows only the background and the frame.
        if (QFileInfo(file).isAbsolute() && QFileInfo(file).isFile()) {
            try {
                FSheet.LoadFromFile(QFile::encodeName(file).toStdString(), true);
                FSheetLoaded = true;
            } catch (const std::exception&) {
                FSheet.Clear(); // an unreadable file shows nothing
            }
        }
        FPanels->setCurrentIndex(1);
    }
    redraw();
}

void TFormSelEvChar::redraw()
{
    if (ShowsTiles())
        drawTiles();
    else
        drawCharacters();
}

// Draws the 48 tiles of TileIndex's page: tile i goes to column i % 6 and row i / 6, so i = 7
// lands at (32, 32). The drawn tile number starts at kUpperFirst plus page × 48. The chosen place
// is framed even when there is no tile set.
void TFormSelEvChar::drawTiles()
{
    PickerDraw::FillBoard(FTileBoard, 0);
    const int page = TileIndex / kTilesPerPage;
    if (ChipSet)
        for (int i = 0; i < kTilesPerPage; ++i)
            ChipSet->DrawTile(FTileBoard, (i % kTileColumns) * kTile, (i / kTileColumns) * kTile,
                              kUpperFirst + page * kTilesPerPage + i, 0, false, kTile);
    const int chosen = TileIndex % kTilesPerPage;
    const int x = (chosen % kTileColumns) * kTile, y = (chosen / kTileColumns) * kTile;
    PickerDraw::DrawCellFrame(FTileBoard, {x, y, x + kTile, y + kTile});
    FTileBox->setAccessibleDescription(QStringLiteral("Tile %1").arg(TileIndex + 1));
    FTileBox->update();
}

// Character c sits in block column c % 4 and block row c / 4 of the sheet. Within its block, the
// frame is taken from column Pattern and row Direction. For c = 5, Pattern 1 and Direction 2: sx =
// 72 + 24 = 96, sy = 128 + 64 = 192, and the 24 × 32 frame is stretched to 48 × 64 at (48, 64).
void TFormSelEvChar::drawCharacters()
{
    // When a sheet is loaded, the background is the sheet's colour-table entry 0; otherwise it is
    // colour 0.
    PickerDraw::FillBoard(FCharBoard, FSheetLoaded ? FSheet.ColorTable[0] : 0);
    if (FSheetLoaded) {
        for (int c = 0; c < 8; ++c) {
            const int sx = kBlockWidth * (c % 4) + Pattern * kCellWidth;
            const int sy = kBlockHeight * (c / 4) + Direction * kCellHeight;
            const int dx = kCharWidth * (c % 4), dy = kCharHeight * (c / 4);
            FCharBoard.StretchSheet({dx, dy, dx + kCharWidth, dy + kCharHeight}, FSheet,
                                    {sx, sy, sx + kCellWidth, sy + kCellHeight});
        }
    }
    // CharIndex 5 is framed at (48, 64): column 1 of the second row.
    const int x = kCharWidth * (CharIndex % 4), y = kCharHeight * (CharIndex / 4);
    PickerDraw::DrawCellFrame(FCharBoard, {x, y, x + kCharWidth, y + kCharHeight});
    FCharBox->setAccessibleDescription(QStringLiteral("Personaje %1").arg(CharIndex + 1));
    FCharBox->update();
}

void TFormSelEvChar::TilePanelMouseDown(int x, int y)
{
    // Without a tile set nothing is drawn, but a place is still chosen.
    const int cell =
        PickerDraw::CellAt(x, y, kTile, kTile, kTileColumns, kTilesPerPage / kTileColumns);
    // A negative cell, which CellAt gives outside the grid, changes nothing.
    if (cell < 0)
        return;
    // Only the place on the page changes: TileIndex 100 (page 2) with cell 5 becomes 96 + 5 = 101.
    TileIndex = (TileIndex / kTilesPerPage) * kTilesPerPage + cell;
    drawTiles();
}

void TFormSelEvChar::CharPanelMouseDown(int x, int y)
{
    // The character panel is a 4 × 2 grid of 48 × 64 cells, so cell is CharIndex directly.
    const int cell = PickerDraw::CellAt(x, y, kCharWidth, kCharHeight, 4, 2);
    if (cell < 0)
        return;
    CharIndex = cell;
    drawCharacters();
}

void TFormSelEvChar::SetDirection(int direction)
{
    Direction = direction;
    // Checking the button keeps the group in step when this is called directly rather than by a
    // click. direction must be a button id, 0 to 3.
    FDirections->button(direction)->setChecked(true);
    drawCharacters();
}

void TFormSelEvChar::SetPattern(int pattern)
{
    Pattern = pattern;
    // pattern must be a button id of FPatterns, 0 to 2.
    FPatterns->button(pattern)->setChecked(true);
    drawCharacters();
}

// An arrow key moves the chosen cell by one column or row, within the panel.
static int stepped(int cell, int key, int columns, int count)
{
    // Moves stop at the edges: in 6 columns, Right from cell 5 stays at 5, and Down from 44 stays
    // because 50 is not below 48. Right also checks count for a short last row. A key that is not
    // an arrow gives -1, and the caller then passes the event on.
    const int column = cell % columns;
    switch (key) {
    case Qt::Key_Left:
        return column > 0 ? cell - 1 : cell;
    case Qt::Key_Right:
        return column < columns - 1 && cell + 1 < count ? cell + 1 : cell;
    case Qt::Key_Up:
        return cell >= columns ? cell - columns : cell;
    case Qt::Key_Down:
        return cell + columns < count ? cell + columns : cell;
    default:
        return -1;
    }
}

bool TFormSelEvChar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the direction and pattern buttons have this filter among push buttons, so a double
    // click on one of them accepts the dialog.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QPushButton*>(watched)) {
        ButtonOkClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == FTileBox || watched == FCharBox)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == FTileBox) {
            // Arrows move within the current tile page; the page itself changes only from the
            // list.
            const int cell = stepped(TileIndex % kTilesPerPage, key, kTileColumns, kTilesPerPage);
            if (cell >= 0) {
                TileIndex = (TileIndex / kTilesPerPage) * kTilesPerPage + cell;
                drawTiles();
                return true;
            }
        } else {
            const int cell = stepped(CharIndex, key, 4, 8);
            if (cell >= 0) {
                CharIndex = cell;
                drawCharacters();
                return true;
            }
        }
    }
    // Events that were not consumed, including other keys, go to the base class.
    return TFormVudBase::eventFilter(watched, event);
}

void TFormSelEvChar::ButtonOkClick()
{
    // The fields already hold the choice, so accepting is all that is left.
    accept();
}
