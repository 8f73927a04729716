/*
 * A scrollable map view that draws cells into two off-screen 16-bit boards and shows the front
 * one. The scroll bars of TMapFrame only record the new scroll position. At the next paint,
 * ScrollUpdate copies the still-visible part of the picture into the other board, redraws the
 * exposed strips, and then redraws the cells queued by InvalidateCells before the front board is
 * shown. Scroll positions are also kept in the map tree item on a cell size 32 scale, which lets
 * zoom changes and reloads keep the same centre. The middle button pans, a timer scrolls near the
 * edges during drags, and subclasses hook in through DrawCell, PaintOverlay and the virtual
 * PaintBox mouse handlers.
 */
#include "MapViewer.h"

#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapDraw.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

int floorDiv(int a, int b)
{
    // Rounds toward minus infinity, so pixel -1 at cell size 16 is in cell -1, not 0: -((1 + 15) /
    // 16) = -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool validCellSize(int size)
{
    return size == 32 || size == 16 || size == 8 || size == 4;
}

// Scroll position that keeps a point stored at cell size 32 in the middle of the client.
int centredScroll(int client, int stored, int cellSize)
{
    // The stored value is a scroll at cell size 32, and its centre is stored + client/2. For
    // client 400, stored 1000 and size 16: (200 + 1000) * 16 / 32 - 200 = 400.
    return (client / 2 + stored) * cellSize / 32 - client / 2;
}

} // namespace

// --- TMapFrame ------------------------------------------------------------------------------

TMapFrame::TMapFrame(TFormMapViewer* viewer) : QAbstractScrollArea(viewer), FViewer(viewer)
{
    setObjectName(QStringLiteral("MapFrame"));
    viewport()->setObjectName(QStringLiteral("Background"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // One arrow click of a scroll bar moves 16 pixels.
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
}

bool TMapFrame::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        FViewer->paintBackground(static_cast<QPaintEvent*>(event));
        return true;
    case QEvent::Resize:
        // Layout itself resizes the viewport when it shows or hides a scroll bar; the guard keeps
        // that from running Layout again from inside itself.
        if (!FViewer->FInLayout) {
            FViewer->Layout();
            FViewer->RedrawAll();
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Middle-button panning takes these events first, even over the hatched border outside the
        // picture.
        if (FViewer->panEvent(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The deltas are ignored; scrollBarsMoved reads the scroll bars' values itself.
void TMapFrame::scrollContentsBy(int, int)
{
    // The picture is redrawn from the boards, never scrolled as pixels of the window.
    FViewer->scrollBarsMoved();
}

// --- TMapPaintBox ---------------------------------------------------------------------------

TMapPaintBox::TMapPaintBox(TFormMapViewer* viewer, QWidget* parent)
    : QWidget(parent), FViewer(viewer)
{
    setObjectName(QStringLiteral("PaintBox"));
    setAccessibleName(QStringLiteral("Mapa"));
    // paintPicture covers the whole box, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button too, so the hover description and subclass handlers
    // see them.
    setMouseTracking(true);
}

void TMapPaintBox::paintEvent(QPaintEvent* event)
{
    FViewer->paintPicture(event);
}

void TMapPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (!FViewer->panEvent(event))
        FViewer->PaintBoxMouseDown(event);
}

void TMapPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    // A screen reader follows the pointer by the cell it is over.
    const QPoint cell = FViewer->CellAt(event->position().toPoint());
    const QString where =
        cell.x() >= 0 && cell.y() >= 0
            ? QStringLiteral("Celda %1, %2").arg(cell.x()).arg(cell.y())
            : QString();
    // Set only on a change, so assistive tools are not told on every pixel of movement.
    if (where != accessibleDescription())
        setAccessibleDescription(where);
    if (!FViewer->panEvent(event))
        FViewer->PaintBoxMouseMove(event);
}

void TMapPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FViewer->panEvent(event))
        FViewer->PaintBoxMouseUp(event);
}

void TMapPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks do not pass through panEvent.
    FViewer->PaintBoxDoubleClick(event);
}

// --- TFormMapViewer -------------------------------------------------------------------------

TFormMapViewer::TFormMapViewer(QWidget* parent)
    : QWidget(parent), FOwnChips(std::make_unique<TVudChipSetGraphic>()),
      FOwnChars(std::make_unique<TVudCharSetGraphic>()), FChips(FOwnChips.get()),
      FChars(FOwnChars.get())
{
    setObjectName(QStringLiteral("FormMapViewer"));
    FFrame = new TMapFrame(this);
    // A child of the viewport, placed and sized by layoutOnce.
    FPaintBox = new TMapPaintBox(this, FFrame->viewport());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
    FAutoScrollTimer = new QTimer(this);
    FAutoScrollTimer->setObjectName(QStringLiteral("AutoScrollTimer"));
    // 40 ms gives 25 auto-scroll steps per second.
    FAutoScrollTimer->setInterval(40);
    connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
    FEventMap.SetGraphics(FChips, FChars);
}

TFormMapViewer::~TFormMapViewer() = default;

void TFormMapViewer::SetGraphics(TVudChipSetGraphic* chips, TVudCharSetGraphic* chars)
{
    // A null argument returns to the viewer's own graphics.
    FChips = chips ? chips : FOwnChips.get();
    FChars = chars ? chars : FOwnChars.get();
    FEventMap.SetGraphics(FChips, FChars);
}

TVudMapTreeItem* TFormMapViewer::MapTreeItem() const
{
    if (!FMapTree)
        return nullptr;
    // The item of the shown map comes first; without a map ID or a match, the tree's active map is
    // used.
    if (FMap && FMap->ID > 0)
        if (TVudMapTreeItem* item = FMapTree->Find(FMap->ID))
            return item;
    return FMapTree->Find(FMapTree->ActiveMapID);
}

QSize TFormMapViewer::ClientSize() const
{
    return FFrame->viewport()->size();
}

QRect TFormMapViewer::PictureRect() const
{
    return FPaintBox->geometry();
}

void TFormMapViewer::refreshCharSets()
{
    // Use marks are cleared first, then each char set named by any page of the map's events is
    // acquired, and PurgeIdle runs last.
    FChars->ClearUseMarks();
    if (FMap)
        for (int i = 0; i < FMap->Events.Count(); ++i)
            if (const TVudEventItem* e = FMap->Events.At(i))
                for (int p = 0; p < e->Pages.Count(); ++p)
                    if (const TVudEventPageItem* page = e->Pages.At(p);
                        page && !page->CharSetName.empty())
                        FChars->AcquireCharSet(page->CharSetName);
    FChars->PurgeIdle();
}

void TFormMapViewer::ReloadMap()
{
    // Only the viewer's own chip set is switched here; a set passed in through SetGraphics is left
    // to whoever supplied it.
    if (FMap && FDataBase && FChips == FOwnChips.get())
        FChips->SetChipSet(FDataBase->ChipSets().Find(FMap->ChipSetID));
    refreshCharSets();
    FEventMap.BuildEventMap(FMapTree, FMap);
    if (!KeepPosition) {
        const TVudMapTreeItem* item = MapTreeItem();
        const QSize client = ClientSize();
        // With no tree item the stored value is 0, which gives a negative scroll below size 32,
        // and layoutOnce clamps that to 0.
        FScrollX = centredScroll(client.width(), item ? item->ScrollX : 0, FCellSize);
        FScrollY = centredScroll(client.height(), item ? item->ScrollY : 0, FCellSize);
    }
    // Layout runs before RedrawAll, because RedrawAll draws into the picture rectangle and scroll
    // position that Layout sets.
    Layout();
    FPanorama = FMap ? LoadPanorama(*FMap) : nullptr;
    RedrawAll();
}

void TFormMapViewer::EventsChanged()
{
    refreshCharSets();
    FEventMap.BuildEventMap(FMapTree, FMap);
    RedrawAll();
}

void TFormMapViewer::SetCellSize(int size)
{
    // Only 4, 8, 16 and 32 are accepted; other sizes change nothing.
    if (size == FCellSize || !validCellSize(size))
        return;
    const QSize client = ClientSize();
    if (const TVudMapTreeItem* item = MapTreeItem()) {
        FScrollX = centredScroll(client.width(), item->ScrollX, size);
        FScrollY = centredScroll(client.height(), item->ScrollY, size);
    } else {
        // Without a stored offset keep the current centre.
        FScrollX = (FScrollX + client.width() / 2) * size / FCellSize - client.width() / 2;
        FScrollY = (FScrollY + client.height() / 2) * size / FCellSize - client.height() / 2;
    }
    FCellSize = size;
    Layout();
    RedrawAll();
    if (OnScaleChanged)
        OnScaleChanged(this);
}

void TFormMapViewer::SetScrollPos(int x, int y)
{
    // The scroll bars clamp the values to their ranges, and a change reaches scrollBarsMoved
    // through scrollContentsBy, which updates FScrollX and FScrollY.
    FFrame->horizontalScrollBar()->setValue(x);
    FFrame->verticalScrollBar()->setValue(y);
}

void TFormMapViewer::Layout()
{
    if (FInLayout)
        return;
    FInLayout = true;
    // Showing or hiding a scroll bar changes the client; settle within a few rounds.
    for (int round = 0; round < 3; ++round) {
        const QSize before = ClientSize();
        layoutOnce();
        if (ClientSize() == before)
            break;
    }
    FInLayout = false;
}

void TFormMapViewer::layoutOnce()
{
    const QSize client = ClientSize();
    // A negative map size counts as 0.
    const int mapW = FMap ? std::max(FMap->Width, 0) * FCellSize : 0;
    const int mapH = FMap ? std::max(FMap->Height, 0) * FCellSize : 0;
    const int visW = std::min(mapW, client.width()), visH = std::min(mapH, client.height());
    // The boards only ever grow, so a smaller window keeps its larger buffers.
    if (FFront->Width() < visW || FFront->Height() < visH) {
        const int w = std::max(FFront->Width(), visW), h = std::max(FFront->Height(), visH);
        FBoards[0].SetSize(w, h);
        FBoards[1].SetSize(w, h);
    }
    FScrollX = std::clamp(FScrollX, 0, std::max(mapW - visW, 0));
    FScrollY = std::clamp(FScrollY, 0, std::max(mapH - visH, 0));
    // While the ranges and values change, scrollBarsMoved is disarmed, so the passing values are
    // not written into the tree item or the scroll position.
    FArmed = false;
    QScrollBar* h = FFrame->horizontalScrollBar();
    QScrollBar* v = FFrame->verticalScrollBar();
    // When the map is smaller than the client, the range is 0 and the bar shows no scrolling.
    h->setRange(0, std::max(mapW - client.width(), 0));
    h->setPageStep(std::max(client.width(), 1));
    h->setValue(FScrollX);
    v->setRange(0, std::max(mapH - client.height(), 0));
    v->setPageStep(std::max(client.height(), 1));
    v->setValue(FScrollY);
    FArmed = true;
    // A map smaller than the client is centred, leaving a hatched border around it.
    FPaintBox->setGeometry((client.width() - visW) / 2, (client.height() - visH) / 2, visW, visH);
}

void TFormMapViewer::resizeEvent(QResizeEvent* event)
{
    // Layout follows the viewport's Resize event in TMapFrame, not this one.
    QWidget::resizeEvent(event);
}

QRect TFormMapViewer::VisibleCells() const
{
    const QRect pic = PictureRect();
    if (pic.width() <= 0 || pic.height() <= 0)
        return {};
    // Uses the board's origin, not the scroll position, so the cells match what the front board
    // holds. With FBoardX 40, width 100 and size 16 the columns are 2 to 139 / 16 = 8, both
    // included.
    const int left = FBoardX / FCellSize, top = FBoardY / FCellSize;
    const int right = (FBoardX + pic.width() - 1) / FCellSize;
    const int bottom = (FBoardY + pic.height() - 1) / FCellSize;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QPoint TFormMapViewer::CellAt(QPoint p) const
{
    // The point is in picture coordinates, so adding the scroll gives map pixels.
    return {floorDiv(p.x() + FScrollX, FCellSize), floorDiv(p.y() + FScrollY, FCellSize)};
}

QPoint TFormMapViewer::NearestGridPoint(QPoint p) const
{
    // Adding half a cell rounds to the nearest grid line rather than the cell to the left or
    // above.
    return {floorDiv(p.x() + FScrollX + FCellSize / 2, FCellSize),
            floorDiv(p.y() + FScrollY + FCellSize / 2, FCellSize)};
}

QRect TFormMapViewer::CellRectToPixels(const QRect& cells) const
{
    return {cells.left() * FCellSize - FScrollX, cells.top() * FCellSize - FScrollY,
            cells.width() * FCellSize, cells.height() * FCellSize};
}

void TFormMapViewer::InvalidateCells(const QRect& cells)
{
    if (!FMap || cells.isEmpty())
        return;
    const bool loopX = FMap->ScrollType == 2 || FMap->ScrollType == 3;
    const bool loopY = FMap->ScrollType == 1 || FMap->ScrollType == 3;
    // On a looping axis a cell range reaching past the edge is also queued shifted by plus and
    // minus the map size. Cell -1 on a 20-wide map is queued at -1, 19 and -21, and only 19
    // survives the clipping in RedrawCells.
    const bool outX = cells.left() < 0 || cells.right() >= FMap->Width;
    const bool outY = cells.top() < 0 || cells.bottom() >= FMap->Height;
    std::vector<int> dxs{0}, dys{0};
    if (loopX && outX)
        dxs.insert(dxs.end(), {FMap->Width, -FMap->Width});
    if (loopY && outY)
        dys.insert(dys.end(), {FMap->Height, -FMap->Height});
    for (int dx : dxs)
        for (int dy : dys) {
            const QRect copy = cells.translated(dx, dy);
            // Drawn at the next paint in flushPending; update only schedules the repaint of the
            // matching pixels.
            FPending.push_back(copy);
            FPaintBox->update(CellRectToPixels(copy));
        }
}

void TFormMapViewer::RedrawCells(const QRect& cells)
{
    if (!FMap)
        return;
    // Clipped to both the map and the visible cells; an empty intersection skips the loops.
    const QRect r = cells & QRect(0, 0, FMap->Width, FMap->Height) & VisibleCells();
    for (int row = r.top(); row <= r.bottom(); ++row)
        for (int column = r.left(); column <= r.right(); ++column)
            DrawCell(column, row);
}

TVireoRect TFormMapViewer::CellOnBoard(int column, int row) const
{
    // Board coordinates are relative to the board's origin, which lags behind the scroll position
    // until ScrollUpdate.
    const int x = column * FCellSize - FBoardX, y = row * FCellSize - FBoardY;
    return {x, y, x + FCellSize, y + FCellSize};
}

void TFormMapViewer::DrawMapCellAt(int column, int row)
{
    TMapDrawContext context;
    context.Map = FMap;
    context.Chips = FChips;
    context.Panorama = FPanorama.get();
    context.Events = &FEventMap;
    context.CellSize = FCellSize;
    DrawMapCell(*FFront, context, column, row, column * FCellSize - FBoardX,
                row * FCellSize - FBoardY);
}

void TFormMapViewer::DrawCell(int column, int row)
{
    // Subclasses override this, call it first, and draw their marks over the cell.
    DrawMapCellAt(column, row);
}

void TFormMapViewer::RedrawAll()
{
    // A full redraw covers everything queued so far.
    FPending.clear();
    FBoardX = FScrollX;
    FBoardY = FScrollY;
    // Both boards are cleared, so neither holds pixels from the previous origin.
    FBoards[0].Clear();
    FBoards[1].Clear();
    RedrawCells(VisibleCells());
    FPaintBox->update();
    FFrame->viewport()->update();
}

void TFormMapViewer::ScrollUpdate()
{
    if (FScrollX == FBoardX && FScrollY == FBoardY)
        return;
    const QRect pic = PictureRect();
    const int dx = FBoardX - FScrollX, dy = FBoardY - FScrollY; // old minus new
    // A shift as large as the picture leaves nothing to reuse.
    if (std::abs(dx) >= pic.width() || std::abs(dy) >= pic.height()) {
        RedrawAll();
        return;
    }
    // The old front becomes the source and the shifted copy lands in the new front board.
    std::swap(FFront, FBack);
    FFront->CopyRect(dx, dy, {0, 0, pic.width(), pic.height()}, *FBack);
    FBoardX = FScrollX;
    FBoardY = FScrollY;
    // Converts a pixel strip to the cells under it with the new origin; cells only partly exposed
    // are redrawn whole.
    auto strip = [&](int x, int y, int w, int h) {
        const QPoint a = CellAt({x, y}), b = CellAt({x + w - 1, y + h - 1});
        RedrawCells(QRect(a, b));
    };
    // A positive dx means the view moved left, exposing a strip at the left edge; likewise for dy
    // at the top.
    if (dx > 0)
        strip(0, 0, dx, pic.height());
    if (dx < 0)
        strip(pic.width() + dx, 0, -dx, pic.height());
    if (dy > 0)
        strip(0, 0, pic.width(), dy);
    if (dy < 0)
        strip(0, pic.height() + dy, pic.width(), -dy);
}

void TFormMapViewer::flushPending()
{
    std::vector<QRect> pending;
    pending.swap(FPending);
    for (const QRect& r : pending)
        RedrawCells(r);
}

void TFormMapViewer::paintPicture(QPaintEvent*)
{
    // The scroll shift comes first, because the queued cells are drawn at the new board origin.
    ScrollUpdate();
    flushPending();
    QPainter painter(FPaintBox);
    const QRect pic = PictureRect();
    if (FFront->Width() > 0 && FFront->Height() > 0) {
        // Wraps the board's pixels without copying them; the boards may be larger than the
        // picture, hence the source rectangle below.
        const QImage image(FFront->Bits(), FFront->Width(), FFront->Height(),
                           FFront->BytesPerLine(), QImage::Format_RGB16);
        painter.drawImage(QPoint(0, 0), image, QRect(0, 0, pic.width(), pic.height()));
    }
    // The subclass overlay is drawn last, over the map.
    PaintOverlay(painter);
}

void TFormMapViewer::paintBackground(QPaintEvent* event)
{
    QPainter painter(FFrame->viewport());
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);
    // An 8 × 8 tile with both diagonals in the button colour over the dark colour.
    QPixmap hatch(8, 8);
    hatch.fill(shadow);
    {
        QPainter p(&hatch);
        p.setPen(face);
        for (int i = 0; i < 8; ++i)
            p.drawPoint(i, i), p.drawPoint(7 - i, i);
    }
    // The pattern moves with the map.
    painter.setBrushOrigin(-FScrollX, -FScrollY);
    painter.fillRect(event->rect(), QBrush(hatch));
}

void TFormMapViewer::scrollBarsMoved()
{
    if (!FArmed)
        return;
    const int x = FFrame->horizontalScrollBar()->value();
    const int y = FFrame->verticalScrollBar()->value();
    if (TVudMapTreeItem* item = MapTreeItem()) {
        // At cell size 32 the bar values are stored directly. Otherwise the change is scaled: at
        // size 16 a move of 10 pixels adds 20 to the stored value.
        if (FCellSize == 32) {
            item->ScrollX = x, item->ScrollY = y;
        } else {
            item->ScrollX += (x - FScrollX) * 32 / FCellSize;
            item->ScrollY += (y - FScrollY) * 32 / FCellSize;
        }
    }
    FScrollX = x;
    FScrollY = y;
    // The repaint runs paintPicture, whose ScrollUpdate shifts the boards to the new position.
    FPaintBox->update();
    FFrame->viewport()->update();
}

bool TFormMapViewer::panEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::MiddleButton) {
        FPanning = true;
        FPanStart = global;
        FPanScroll = {FScrollX, FScrollY};
        return true;
    }
    if (!FPanning)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint delta = global - FPanStart;
        // Dragging right scrolls left; SetScrollPos leaves the clamping to the scroll bars.
        SetScrollPos(FPanScroll.x() - delta.x(), FPanScroll.y() - delta.y());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::MiddleButton) {
        FPanning = false;
        // The frame gets the keyboard focus after a pan.
        FFrame->setFocus();
        return true;
    }
    // Other buttons' events during a pan are not consumed and reach the paint box handlers.
    return false;
}

int TFormMapViewer::AutoScrollDelta(int p, int page)
{
    // Inside 16 pixels of an edge the speed grows by 2 pixels per 2 pixels nearer, up to 40. At p
    // = 4 the step is -2 * 6 = -12; at p = -30 it is capped at -40.
    if (p < 16)
        return -2 * std::clamp((16 - p) / 2, 0, 20);
    if (p > page - 16)
        return 2 * std::clamp((p - page + 16) / 2, 0, 20);
    return 0;
}

void TFormMapViewer::AutoScrollTick()
{
    // The cursor may be outside the picture, which is what drives the scrolling.
    const QPoint p = FPaintBox->mapFromGlobal(QCursor::pos());
    const QRect pic = PictureRect();
    const int dx = AutoScrollDelta(p.x(), pic.width()), dy = AutoScrollDelta(p.y(), pic.height());
    if (dx || dy)
        SetScrollPos(FScrollX + dx, FScrollY + dy);
    // Let the drag handlers see the cursor over the newly scrolled map.
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(QCursor::pos()), Qt::NoButton,
                     QApplication::mouseButtons(), QApplication::keyboardModifiers());
    PaintBoxMouseMove(&move);
}

// The base handlers do nothing; subclasses override the ones they need.
void TFormMapViewer::PaintBoxMouseDown(QMouseEvent*)
{
}
void TFormMapViewer::PaintBoxMouseMove(QMouseEvent*)
{
}
void TFormMapViewer::PaintBoxMouseUp(QMouseEvent*)
{
}
void TFormMapViewer::PaintBoxDoubleClick(QMouseEvent*)
{
}
void TFormMapViewer::PaintOverlay(QPainter&)
{
}
