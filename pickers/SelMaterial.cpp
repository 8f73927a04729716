/*
 * Provides the material picker dialogs: a list of the files in one material folder and, when the
 * kind has a preview size, a 16-bit board showing the selected file. Showing the form fills the
 * list and selects the current name. Each row change loads the sheet, calls MaterialLoaded and
 * redraws the board, which the paint box wraps as an RGB16 image. The cell variant adds a grid of
 * clickable cells with a framed current cell. PickerDraw holds the fitting, frame and hit-test
 * helpers, which write straight into board scan lines.
 */
#include "SelMaterial.h"

#include "ButtonRow.h"
#include "Materials.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// --- TPickerPaintBox ---

TPickerPaintBox::TPickerPaintBox(TVireoBoard& board, QWidget* parent)
    : QWidget(parent), FBoard(board)
{
    setObjectName(QStringLiteral("PaintBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TPickerPaintBox::sizeHint() const
{
    return {FBoard.Width(), FBoard.Height()};
}

void TPickerPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A board without size paints plain black.
    if (FBoard.Width() <= 0 || FBoard.Height() <= 0)
        return;
    // The QImage only wraps the board's pixel memory for this paint, without copying it.
    const QImage image(FBoard.Bits(), FBoard.Width(), FBoard.Height(), FBoard.BytesPerLine(),
                       QImage::Format_RGB16);
    painter.drawImage(0, 0, image);
}

void TPickerPaintBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit Pressed(p.x(), p.y());
}

void TPickerPaintBox::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}

// --- TFormSelMaterial ---

TFormSelMaterial::TFormSelMaterial(const TPickerKind& kind, QWidget* owner)
    : TFormVudBase(owner), FKind(kind)
{
    setObjectName(FKind.ObjectName);
    setWindowTitle(FKind.Caption);
    // With no sheet size given, the sheet is set to AutoSize. Transparent and the board size come
    // straight from the kind.
    if (!FKind.Sheet.isEmpty())
        Sheet.SetSize(FKind.Sheet.width(), FKind.Sheet.height());
    else
        Sheet.AutoSize = true;
    Sheet.Transparent = FKind.Transparent;
    if (!FKind.Preview.isEmpty())
        FBoard.SetSize(FKind.Preview.width(), FKind.Preview.height());
    BuildForm();
}

void TFormSelMaterial::BuildForm()
{
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("IconListBox1"));
    FList->setAccessibleName(QStringLiteral("Archivos"));
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    FList->setMinimumWidth(180);
    connect(FList, &QListWidget::currentRowChanged, this, [this] { IconListBox1Click(); });
    // Double-clicking a row accepts only for kinds that ask for it, while a double click on the
    // preview always accepts.
    if (FKind.ListDoubleClickAccepts)
        connect(FList, &QListWidget::itemDoubleClicked, this, [this] { ButtonOkClick(); });

    const TButtonRow buttons = MakeButtonRow(this);
    FButtonOk = buttons.Ok;
    connect(FButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });

    auto* right = new QVBoxLayout;
    // Without a preview size, no paint box is created and the list stands alone above the buttons.
    if (!FKind.Preview.isEmpty()) {
        FPaintBox = new TPickerPaintBox(FBoard);
        FPaintBox->setFixedSize(FKind.Preview);
        connect(FPaintBox, &TPickerPaintBox::Pressed, this,
                [this](int x, int y) { PreviewMouseDown(x, y); });
        connect(FPaintBox, &TPickerPaintBox::DoubleClicked, this, [this] { ButtonOkClick(); });
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("PaintPanel"));
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(2, 2, 2, 2);
        inFrame->addWidget(FPaintBox);
        right->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    FExtra = new QVBoxLayout;
    right->addLayout(FExtra);
    if (!FKind.Preview.isEmpty())
        right->addStretch(1);
    right->addLayout(buttons.Layout);

    if (FKind.Preview.isEmpty()) {
        // Nothing to show beside the list: the buttons go under it.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(FList, 1);
        layout->addLayout(right);
        FList->setMinimumHeight(220);
        return;
    }
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(right);
    // The list is at least 220 pixels tall, or as tall as the preview when that is taller.
    FList->setMinimumHeight(std::max(220, FKind.Preview.height()));
}

void TFormSelMaterial::SetMaterialName(const QString& name)
{
    // The RTP mark is stripped, so matching and loading use the bare name.
    FName = StripRtpMark(name);
}

bool TFormSelMaterial::Execute(QString& name)
{
    SetMaterialName(name);
    // On cancel the caller's name is left untouched.
    if (exec() != QDialog::Accepted)
        return false;
    name = MaterialName();
    return true;
}

void TFormSelMaterial::showEvent(QShowEvent* event)
{
    // The list is refilled before the base class shows the form, on every show.
    FormShow();
    TFormVudBase::showEvent(event);
}

void TFormSelMaterial::FormShow()
{
    QStringList names;
    ListMaterials(names, FKind.Folder, MaterialExtensions(FKind.Folder));
    // Signals are blocked while filling. Otherwise each row change would run IconListBox1Click and
    // overwrite FName before InitialRow has matched it.
    const int row = [&] {
        const QSignalBlocker block(FList);
        FList->clear();
        FList->addItems(names);
        const int found = InitialRow();
        FList->setCurrentRow(found);
        return found;
    }();
    // The list scrolls per item, so the value is a row. Selecting row 10 with RowsAbove 6 puts row
    // 4 at the top, and rows near the start clamp to 0.
    FList->verticalScrollBar()->setValue(std::max(0, row - FKind.RowsAbove));
    // The click handler is called by hand because the blocked signals never ran it.
    IconListBox1Click();
}

int TFormSelMaterial::InitialRow() const
{
    // An empty list gives -1, meaning no selection.
    if (FList->count() == 0)
        return -1;
    // The platform's lookup ignores letter case, so the rows are matched the same way.
    for (const QString& text : {FName, FName + kRtpMark}) {
        for (int i = 0; i < FList->count(); ++i)
            if (FList->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
                return i;
    }
    // When neither form matches, the first row is selected.
    return 0;
}

void TFormSelMaterial::IconListBox1Click()
{
    const QListWidgetItem* item = FList->currentItem();
    // With no current row, FName becomes empty and the load and redraw below still run, leaving an
    // empty preview.
    FName = item ? StripRtpMark(item->text()) : QString();
    LoadSheet();
    MaterialLoaded();
    RedrawPreview();
}

void TFormSelMaterial::LoadSheet()
{
    // Kinds without a preview never load a sheet.
    if (FKind.Preview.isEmpty())
        return;
    Sheet.Clear();
    const QString file = ResolveMaterialFile(FName, FKind.Folder, MaterialExtensions(FKind.Folder));
    // The lookup gives back the bare name when no file exists; that is never loaded.
    bool loaded = !file.isEmpty() && QFileInfo(file).isAbsolute() && QFileInfo(file).isFile();
    if (loaded) {
        try {
            Sheet.LoadFromFile(QFile::encodeName(file).toStdString(), true);
        } catch (const std::exception&) {
            loaded = false;
        }
    }
    // A missing or unreadable file shows an empty picture.
    if (!loaded && Sheet.AutoSize)
        Sheet.FreeImage();
    else if (!loaded)
        Sheet.Clear();
}

void TFormSelMaterial::RedrawPreview()
{
    if (FKind.Preview.isEmpty())
        return;
    // The board is cleared first, so a failed load leaves nothing of the previous material.
    // DrawPreview runs only for a sheet that has size.
    FBoard.Clear();
    if (Sheet.Width() > 0 && Sheet.Height() > 0)
        DrawPreview(FBoard);
    if (FPaintBox)
        FPaintBox->update();
}

void TFormSelMaterial::DrawPreview(TVireoBoard& board)
{
    // The base preview draws the sheet's full bounds at the board's top-left corner.
    board.DrawSheet(0, 0, Sheet.BoundsRect(), Sheet);
}

// Plain pickers ignore clicks on the preview.
void TFormSelMaterial::PreviewMouseDown(int, int)
{
}

void TFormSelMaterial::ButtonOkClick()
{
    accept();
}

// --- TFormSelCellMaterial ---

TFormSelCellMaterial::TFormSelCellMaterial(const TPickerKind& kind, QSize cell, int columns,
                                           int rows, QWidget* owner)
    : TFormSelMaterial(kind, owner), FCell(cell), FColumns(columns), FRows(rows)
{
}

void TFormSelCellMaterial::SetCellIndex(int index)
{
    // An index is stored as given, even when it lies outside the grid.
    FCellIndex = index;
    RedrawPreview();
}

bool TFormSelCellMaterial::Execute(QString& name, int& cellIndex)
{
    // The cell is set before the dialog runs, and both the name and the cell reach the caller only
    // on accept.
    SetCellIndex(cellIndex);
    if (!TFormSelMaterial::Execute(name))
        return false;
    cellIndex = CellIndex();
    return true;
}

void TFormSelCellMaterial::DrawPreview(TVireoBoard& board)
{
    DrawCells(board);
    // A stored index outside the grid keeps its value but gets no frame.
    if (FCellIndex >= 0 && FCellIndex < FColumns * FRows) {
        // Index 5 with 4 columns of 48x64 cells gives column 1, row 1, so the frame starts at (48,
        // 64).
        const int left = FCellIndex % FColumns * FCell.width();
        const int top = FCellIndex / FColumns * FCell.height();
        PickerDraw::DrawCellFrame(board, {left, top, left + FCell.width(), top + FCell.height()});
    }
}

void TFormSelCellMaterial::PreviewMouseDown(int x, int y)
{
    const int cell = PickerDraw::CellAt(x, y, FCell.width(), FCell.height(), FColumns, FRows);
    // Clicks outside the grid, or on the already framed cell, change nothing and skip the redraw.
    if (cell < 0 || cell == FCellIndex)
        return;
    FCellIndex = cell;
    RedrawPreview();
}

// --- PickerDraw ---

namespace PickerDraw {

TVireoRect FitRect(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    // Pictures that fit are never enlarged, only centred.
    int w = pictureWidth;
    int h = pictureHeight;
    if (w > areaWidth || h > areaHeight) {
        // Compare the aspect ratios without rounding: area w/h > picture w/h.
        if (qint64(areaWidth) * pictureHeight > qint64(pictureWidth) * areaHeight) {
            h = areaHeight;
            // Example: 640x480 in 320x160. 320*480 exceeds 640*160, so the height limits: h = 160,
            // w = 640*160/480 = 213, and left = (320-213)/2 = 53. The 64-bit products keep large
            // sizes from overflowing.
            w = int(qint64(pictureWidth) * areaHeight / pictureHeight);
        } else {
            w = areaWidth;
            h = int(qint64(pictureHeight) * areaWidth / pictureWidth);
        }
    }
    const int left = (areaWidth - w) / 2;
    const int top = (areaHeight - h) / 2;
    return {left, top, left + w, top + h};
}

namespace {
void hline(TVireoBoard& board, int x0, int x1, int y, std::uint16_t color)
{
    // Rows outside the board are skipped, and the span is clipped to [0, Width); x1 is exclusive.
    if (y < 0 || y >= board.Height())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, board.Width());
    std::uint16_t* row = board.ScanLine(y);
    for (int x = x0; x < x1; ++x)
        row[x] = color;
}

void vline(TVireoBoard& board, int x, int y0, int y1, std::uint16_t color)
{
    // Columns outside the board are skipped, and the span is clipped to [0, Height); y1 is
    // exclusive.
    if (x < 0 || x >= board.Width())
        return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, board.Height());
    for (int y = y0; y < y1; ++y)
        board.ScanLine(y)[x] = color;
}

void ring(TVireoBoard& board, TVireoRect r, int inset, std::uint16_t color)
{
    // The rectangle shrinks by inset on every side. Right and Bottom are exclusive, so the far
    // edges land on rr - 1 and b - 1, and a rectangle shrunk to nothing draws nothing.
    const int l = r.Left + inset, t = r.Top + inset, rr = r.Right - inset, b = r.Bottom - inset;
    if (rr <= l || b <= t)
        return;
    hline(board, l, rr, t, color);
    hline(board, l, rr, b - 1, color);
    vline(board, l, t, b, color);
    vline(board, rr - 1, t, b, color);
}
} // namespace

void DrawCellFrame(TVireoBoard& board, TVireoRect cell)
{
    constexpr std::uint16_t black = 0x0000, white = 0xFFFF;
    // Four nested one-pixel rings, black, white, white, black, give a frame 4 pixels thick just
    // inside the cell edges.
    ring(board, cell, 0, black);
    ring(board, cell, 1, white);
    ring(board, cell, 2, white);
    ring(board, cell, 3, black);
}

void FillBoard(TVireoBoard& board, std::uint16_t color)
{
    for (int y = 0; y < board.Height(); ++y)
        std::fill_n(board.ScanLine(y), board.Width(), color);
}

int CellAt(int x, int y, int cellWidth, int cellHeight, int columns, int rows)
{
    // Example: with 48x64 cells in 4 columns, the point (100, 70) is column 2, row 1, so cell 6.
    // Points outside the grid give -1.
    if (x < 0 || y < 0 || x >= cellWidth * columns || y >= cellHeight * rows)
        return -1;
    return (y / cellHeight) * columns + x / cellWidth;
}

} // namespace PickerDraw
