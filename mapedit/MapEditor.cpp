/*
 * Implements the map editor widget on top of the map viewer. Mouse, key and menu input is routed
 * by edit mode either to layer painting, tile selection and brush picking through the paint
 * engine, or to event-cell work through the event manager. The engine's undo history is shared by
 * both. Without a document history the map reports changed cells here; they are gathered in FDirty
 * and repainted by flushDirty after each input. Stroke state lives in FStroking, FSelecting,
 * FDraggingSel, FPicking and FEventDrag, and cancelStroke or ReloadMap clears it.
 */
#include "MapEditor.h"

#include "Hourglass.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapDraw.h"
#include "MessageService.h"
#include "PrivateClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

int floorDiv(int a, int b)
{
    // Rounds toward negative infinity: floorDiv(-1, 16) is -1 and floorDiv(-17, 16) is -2, where
    // plain division gives 0 and -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool layerMode(int mode)
{
    return mode == emLower || mode == emUpper;
}

// The event clipboard formats on the system clipboard.
class TSystemEventClipboard : public TEventClipboard {
public:
    std::vector<std::uint8_t> Get(int format) const override { return ClipboardBlock(format); }
    bool Has(int format) const override { return ClipboardHasFormat(format); }
    void Set(int format, const std::vector<std::uint8_t>& block) override
    {
        SetClipboardBlock(format, block);
    }
};

} // namespace

// The caller owns the returned QMimeData until QClipboard::setMimeData takes it over, as TileCopy
// does.
QMimeData* TileBlockToMime(const std::vector<std::uint8_t>& block)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kTileMimeType),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    return mime;
}

bool MimeHasTileBlock(const QMimeData* mime)
{
    return mime && mime->hasFormat(QString::fromLatin1(kTileMimeType));
}

TFormMapEditor::TFormMapEditor(QWidget* parent)
    : TFormMapViewer(parent), FEngine(std::make_unique<TMapPaintEngine>(FNoMap)),
      FEvClipboard(std::make_unique<TSystemEventClipboard>()),
      FEvents(std::make_unique<TVudEventManager>(nullptr, nullptr, *FEvClipboard))
{
    // The engine starts on FNoMap, so it is never null before ReloadMap replaces it with an engine
    // for a real map.
    setObjectName(QStringLiteral("FormMapEditor"));
    FEvents->OnChange = [this] { eventsEdited(); };
    FPickTimer = new QTimer(this);
    FPickTimer->setSingleShot(true);
    // The pick rectangle follows the mouse only 150 ms after the right press, so a quick click
    // picks a single cell.
    FPickTimer->setInterval(150);
    connect(FPickTimer, &QTimer::timeout, this, [this] { FPickArmed = true; });
    FAntsTimer = new QTimer(this);
    // Every 50 ms the selection's area is repainted, so the marching ants in PaintOverlay advance.
    FAntsTimer->setInterval(50);
    connect(FAntsTimer, &QTimer::timeout, this, [this] {
        const TCellRect& s = FEngine->Selection();
        if (!s.Empty())
            invalidatePixels(CellRectToPixels(QRect(s.X, s.Y, s.W, s.H)));
    });
    FAntsTimer->start();
    // Keys reaching the map frame go to keyPress before the viewer sees them.
    MapFrame()->installEventFilter(this);
    buildMenus();
}

TFormMapEditor::~TFormMapEditor()
{
    // The callback is cleared only when this editor installed it, which ReloadMap does only
    // without a document history.
    if (Map() && !FDocHistory)
        Map()->OnCellsChanged = nullptr;
}

void TFormMapEditor::UseDocument(TMapUndoHistory* history)
{
    FDocHistory = history;
    FEngine->SetHistory(history);
    // The event manager records into the engine's history, so tile and event steps share one undo
    // list.
    FEvents->SetHistory(&FEngine->History());
}

QColor TFormMapEditor::ModeColor(int mode)
{
    switch (mode) {
    case emLower:
        return QColor(128, 255, 128);
    case emUpper:
        return QColor(128, 192, 255);
    default:
        return QColor(255, 255, 128);
    }
}

bool TFormMapEditor::cellInMap(QPoint cell) const
{
    return Map() && cell.x() >= 0 && cell.y() >= 0 && cell.x() < Map()->Width &&
           cell.y() < Map()->Height;
}

// --- Repainting -----------------------------------------------------------------------------

void TFormMapEditor::cellsChanged(int x, int y, int w, int h)
{
    // Dirty cells merge into one bounding rectangle until the next flushDirty, so two far-apart
    // changes repaint everything between them.
    FDirty |= QRect(x, y, w, h);
}

void TFormMapEditor::flushDirty()
{
    if (FDirty.isEmpty())
        return;
    InvalidateCells(FDirty);
    FDirty = {};
}

void TFormMapEditor::invalidatePixels(const QRect& pixels)
{
    // Two extra pixels on each side cover the cell frames, which reach one pixel outside the cell.
    PaintBox()->update(pixels.adjusted(-2, -2, 2, 2));
}

void TFormMapEditor::DrawCell(int column, int row)
{
    TVudMap* map = Map();
    if (!map || column < 0 || row < 0 || column >= map->Width || row >= map->Height)
        return;
    const int s = CellSize();
    const TVireoRect r = CellOnBoard(column, row);
    const int x = r.Left, y = r.Top;
    TVireoBoard& board = FrontBoard();
    TVudChipSetGraphic& chips = ChipSetGraphic();
    const int lower = map->LowerLayer().Get(column, row);
    const int upper = map->UpperLayer().Get(column, row);
    // With a panorama shown, its 16-pixel-per-cell area under this cell is stretched in and the
    // lower tile is drawn transparent over it; otherwise an empty lower tile gets a filled
    // background.
    if (PanoramaShows(*map, Panorama())) {
        board.StretchSheet({x, y, x + s, y + s}, *Panorama(),
                           {column * 16, row * 16, column * 16 + 16, row * 16 + 16});
        chips.SetTransparentMode(true);
    } else {
        if (TileKindOf(lower) == TTileKind::None)
            FillBoardRect(board, {x, y, x + s, y + s}, 0);
        chips.SetTransparentMode(false);
    }
    // While painting, the other layer is shown dimmed.
    const bool painting = layerMode(FMode) && FTool >= mtPen;
    // The dimmed sheet's opacity is forced to 255 for the lower tile and 160 for a dimmed upper
    // tile, then restored, so other users of the sheet see it unchanged.
    const int dimmedOpacity = chips.DimmedSheet().Opacity;
    chips.DimmedSheet().Opacity = 255;
    chips.DrawTile(board, x, y, lower, 0, painting && FMode == emUpper, s);
    chips.SetTransparentMode(true);
    if (!chips.SkipsTile(upper)) {
        const bool dim = painting && FMode == emLower;
        if (dim)
            chips.DimmedSheet().Opacity = 160;
        chips.DrawTile(board, x, y, upper, 0, dim, s);
    }
    chips.DimmedSheet().Opacity = dimmedOpacity;
    const int value = EventMap().EventAt(column, row);
    if (value > 0)
        EventMap().DrawEventCell(board, x, y, value, FMode != emEvents, s);
    // In event mode each cell gets a one-pixel line along its bottom and right edges, which
    // together form a grid.
    if (FMode == emEvents) {
        FillBoardRect(board, {x, y + s - 1, x + s, y + s}, 0);
        FillBoardRect(board, {x + s - 1, y, x + s, y + s}, 0);
    }
}

void TFormMapEditor::ScrollUpdate()
{
    TFormMapViewer::ScrollUpdate();
}

void TFormMapEditor::RedrawAll()
{
    TFormMapViewer::RedrawAll();
}

void TFormMapEditor::ReloadMap()
{
    TVudMap* map = Map();
    // A different map needs a new engine. Brushes and layer carry over, so the palette choice
    // survives a map switch.
    if (map && &FEngine->Map() != map) {
        if (!FDocHistory)
            FEngine->Map().OnCellsChanged = nullptr; // the previous map no longer reports here
        auto engine = std::make_unique<TMapPaintEngine>(*map);
        engine->Brushes = FEngine->Brushes;
        engine->Layer = FEngine->Layer;
        engine->SetHistory(FDocHistory);
        FEngine = std::move(engine);
    }
    if (map) {
        if (!FDocHistory)
            map->OnCellsChanged = [this](int x, int y, int w, int h) { cellsChanged(x, y, w, h); };
        FEngine->Reload();
    }
    FEvents->SetMapTree(MapTree());
    FEvents->SetMap(map);
    // The old engine and its history are gone, so the event manager is pointed at the new engine's
    // history.
    FEvents->SetHistory(map ? &FEngine->History() : nullptr);
    // Any stroke in progress belonged to the previous map, so it is dropped without being ended.
    FStroking = FSelecting = FDraggingSel = FPicking = FEventDrag = false;
    FBrushRect = {};
    TFormMapViewer::ReloadMap();
    FEngine->SetMergeTargets(ChipSetGraphic());
    FDirty = {};
}

// --- Modes and commands ---------------------------------------------------------------------

void TFormMapEditor::SetEditMode(int mode)
{
    // The current mode and modes outside emLower..emNone are ignored.
    if (mode == FMode || mode < emLower || mode > emNone)
        return;
    cancelStroke();
    FMode = mode;
    if (layerMode(mode))
        FEngine->Layer = mode;
    if (mode == emEvents) {
        FBrushRect = {};
        FCursor = {-1, -1};
        // Entering event mode hides the brush and drops any tile selection.
        FEngine->DropSelection();
    } else if (layerMode(mode)) {
        // On returning to a layer mode, the brush frame appears at once under the mouse if the
        // mouse is over the paint box.
        const QPoint p = PaintBox()->mapFromGlobal(QCursor::pos());
        if (PaintBox()->rect().contains(p))
            setBrushRect(QRect(CellAt(p) - FAnchor, QSize(Brush(mode).Width, Brush(mode).Height)));
    }
    updateCursorShape();
    if (OnCursorMoved)
        OnCursorMoved(this);
    RedrawAll();
}

void TFormMapEditor::SetTool(int tool)
{
    if (tool < mtSelect || tool > mtFill)
        return;
    cancelStroke();
    FEngine->DropSelection();
    FTool = tool;
    updateCursorShape();
    RedrawAll();
}

void TFormMapEditor::Undo()
{
    if (!Map() || !FEngine->History().CanUndo())
        return;
    HourglassGuard hourglass;
    // A running stroke is ended first through a synthetic mouse release, before the history step
    // is applied.
    FinishStroke();
    FEngine->Undo();
    afterHistoryStep();
}

void TFormMapEditor::Redo()
{
    if (!Map() || !FEngine->History().CanRedo())
        return;
    HourglassGuard hourglass;
    FinishStroke();
    FEngine->Redo();
    afterHistoryStep();
}

void TFormMapEditor::afterHistoryStep()
{
    // A step that touched only cells needs just the dirty area repainted. Any other step reloads
    // the map with KeepPosition set, so the scroll position stays.
    const TMapEdit* step = FEngine->History().LastApplied();
    if (step && step->ChangesMoreThanCells()) {
        // Size, properties, events or start positions came back: the view starts over where it is.
        KeepPosition = true;
        ReloadMap();
        KeepPosition = false;
        if (OnCursorMoved)
            OnCursorMoved(this);
        return;
    }
    flushDirty();
    PaintBox()->update();
}

void TFormMapEditor::ClearUndo()
{
    FEngine->History().Clear();
}

void TFormMapEditor::BrushChanged()
{
    // A new brush drops the anchor offset left by a pick, so the brush's top-left follows the
    // cursor again.
    FAnchor = {0, 0};
    if (FEngine->SelectionLiftedNotMoved())
        FEngine->LiftSelection();
    if (!FBrushRect.isEmpty()) {
        const TVudCurrentChip& b = Brush(FMode);
        setBrushRect(QRect(FCursor, QSize(b.Width, b.Height)));
    }
}

void TFormMapEditor::FinishStroke()
{
    if (FPicking)
        finishPick();
    if (!FStroking && !FSelecting && !FDraggingSel)
        return;
    // A synthetic left release at the cursor's current place goes through the normal mouse-up path
    // and ends whichever stroke, selection or drag is running.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(PaintBox()->mapFromGlobal(QCursor::pos())),
                   QPointF(QCursor::pos()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    PaintBoxMouseUp(&up);
}

void TFormMapEditor::HideBrush()
{
    setBrushRect({});
}

void TFormMapEditor::setBrushRect(const QRect& rect)
{
    // The old frame and the new frame are both repainted; an unchanged rect repaints nothing.
    if (rect == FBrushRect)
        return;
    if (!FBrushRect.isEmpty())
        invalidatePixels(CellRectToPixels(FBrushRect));
    FBrushRect = rect;
    if (!rect.isEmpty())
        invalidatePixels(CellRectToPixels(rect));
}

void TFormMapEditor::updateCursorShape()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (FPicking)
        shape = Qt::PointingHandCursor;
    else if (layerMode(FMode))
        switch (FTool) {
        case mtSelect: {
            const TCellRect& s = FEngine->Selection();
            // The move cursor shows over a selection because a left press there drags it.
            shape = !s.Empty() && s.Contains(FCursor.x(), FCursor.y()) ? Qt::SizeAllCursor
                                                                       : Qt::CrossCursor;
            break;
        }
        case mtZoom:
            shape = Qt::SizeVerCursor;
            break;
        case mtFill:
            shape = Qt::UpArrowCursor;
            break;
        default:
            shape = Qt::CrossCursor;
            break;
        }
    PaintBox()->setCursor(shape);
}

void TFormMapEditor::readModifiers(QMouseEvent* event)
{
    FEngine->Shift = event->modifiers() & Qt::ShiftModifier;
    FEngine->Ctrl = event->modifiers() & Qt::ControlModifier;
}

void TFormMapEditor::cancelStroke()
{
    // Cancelling a pick restores the anchor from before it, and nothing is picked.
    if (FPicking) {
        FPicking = false;
        FPickTimer->stop();
        FAnchor = FOldAnchor;
    }
    // The engine discards the stroke or selection here, whereas FinishStroke commits it.
    if (FStroking || FSelecting) {
        FEngine->CancelStroke();
        FStroking = FSelecting = false;
    }
    if (FDraggingSel) {
        FDraggingSel = false;
        FEngine->CancelSelectionDrag();
    }
    FEventDrag = false;
    AutoScrollTimer()->stop();
    flushDirty();
    PaintBox()->update();
}

// --- Mouse ----------------------------------------------------------------------------------

void TFormMapEditor::PaintBoxMouseDown(QMouseEvent* event)
{
    readModifiers(event);
    if (!Map())
        return;
    if (FMode == emEvents)
        eventMouseDown(event);
    else if (layerMode(FMode))
        layerMouseDown(event);
    // Cells changed by this input are repainted once, at its end.
    flushDirty();
}

void TFormMapEditor::PaintBoxMouseMove(QMouseEvent* event)
{
    readModifiers(event);
    if (!Map())
        return;
    if (FMode == emEvents)
        eventMouseMove(event);
    else if (layerMode(FMode))
        layerMouseMove(event);
    flushDirty();
}

void TFormMapEditor::PaintBoxMouseUp(QMouseEvent* event)
{
    readModifiers(event);
    if (!Map())
        return;
    if (FMode == emEvents)
        eventMouseUp(event);
    else if (layerMode(FMode))
        layerMouseUp(event);
    flushDirty();
}

void TFormMapEditor::PaintBoxDoubleClick(QMouseEvent* event)
{
    if (!Map())
        return;
    // In a layer mode, a right double-click toggles between the lower and upper layer; with the
    // zoom tool the right button zooms out instead.
    if (layerMode(FMode) && event->button() == Qt::RightButton && FTool != mtZoom) {
        cancelStroke();
        SetEditMode(FMode == emLower ? emUpper : emLower);
        if (OnLayerToggled)
            OnLayerToggled(this);
    } else if (FMode == emEvents && event->button() == Qt::LeftButton) {
        selectEventCell(CellAt(event->position().toPoint()));
        UpdateEventMenu();
        // An empty cell creates and an event cell edits. On a start position Edit is visible but
        // disabled, so nothing happens.
        if (FActCreate->isVisible() && FActCreate->isEnabled())
            FActCreate->trigger();
        else if (FActEdit->isVisible() && FActEdit->isEnabled())
            FActEdit->trigger();
    }
}

void TFormMapEditor::zoomAt(QPoint p, bool in)
{
    const int size = CellSize();
    // The cell size doubles or halves within 4..32 pixels; at either limit nothing changes.
    const int next = in ? std::min(size * 2, 32) : std::max(size / 2, 4);
    if (next == size)
        return;
    // Keep the map point under the cursor.
    const int mapX = (p.x() + ScrollPos().x()) * next / size;
    const int mapY = (p.y() + ScrollPos().y()) * next / size;
    const QPoint before = PaintBox()->mapTo(MapFrame()->viewport(), p);
    SetCellSize(next);
    const QRect pic = PictureRect();
    // Scrolls so that point stays at the same place in the viewport.
    SetScrollPos(mapX - (before.x() - pic.left()), mapY - (before.y() - pic.top()));
    RedrawAll();
}

void TFormMapEditor::layerMouseDown(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint cell = CellAt(pos);
    const Qt::MouseButton button = event->button();
    // Another button while a stroke or a pick runs cancels it.
    if (FStroking || FSelecting || FDraggingSel || FPicking) {
        // The middle button is ignored, so it does not interrupt what is running.
        if (button != Qt::MiddleButton)
            cancelStroke();
        return;
    }
    if (FTool == mtZoom) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            zoomAt(pos, button == Qt::LeftButton);
        return;
    }
    if (button == Qt::RightButton) {
        if (FTool == mtSelect) {
            const TCellRect& s = FEngine->Selection();
            // A right press outside the selection drops it before the menu opens, so the menu's
            // cut, copy and clear act only on a selection under the mouse.
            if (s.Empty() || !s.Contains(cell.x(), cell.y()))
                FEngine->DropSelection();
            PaintBox()->update();
            UpdateTileMenu();
            FTileMenu->popup(event->globalPosition().toPoint());
        } else {
            startPick(cell);
        }
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (FTool == mtSelect) {
        const TCellRect& s = FEngine->Selection();
        if (!s.Empty() && s.Contains(cell.x(), cell.y())) {
            FDraggingSel = true;
            FDragPixel = pos;
            FDragOrigin = {s.X, s.Y};
            return;
        }
        // A selection starts at the grid line nearest the press, clamped to 0..size, so dragging
        // selects whole cells between grid points.
        FSelAnchor = NearestGridPoint(pos);
        FSelAnchor.setX(std::clamp(FSelAnchor.x(), 0, Map()->Width));
        FSelAnchor.setY(std::clamp(FSelAnchor.y(), 0, Map()->Height));
        FEngine->BeginStroke(mtSelect, cell.x(), cell.y(), cell.x(), cell.y());
        FSelecting = true;
        AutoScrollTimer()->start();
        PaintBox()->update();
        return;
    }
    // The brush rectangle under the press itself (no move need have come first).
    const QRect brush(cell - FAnchor, QSize(Brush(FMode).Width, Brush(FMode).Height));
    setBrushRect(brush);
    FCursor = cell;
    // Only fill shows the hourglass, for as long as BeginStroke runs.
    if (FTool == mtFill) {
        HourglassGuard hourglass;
        FEngine->BeginStroke(FTool, brush.x(), brush.y(), cell.x(), cell.y());
    } else {
        FEngine->BeginStroke(FTool, brush.x(), brush.y(), cell.x(), cell.y());
    }
    FStroking = true;
}

void TFormMapEditor::layerMouseMove(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint cell = CellAt(pos);
    const bool moved = cell != FCursor;
    FCursor = cell;
    if (FPicking) {
        movePick(cell);
    } else if (FTool != mtZoom) {
        const TVudCurrentChip& b = Brush(FMode);
        // The brush frame is offset by FAnchor, the place inside a picked brush that movePick left
        // under the cursor.
        setBrushRect(QRect(cell - FAnchor, QSize(b.Width, b.Height)));
    }
    if (FStroking)
        FEngine->MoveStroke(FBrushRect.x(), FBrushRect.y(), cell.x(), cell.y());
    if (FSelecting) {
        QPoint g = NearestGridPoint(pos);
        g.setX(std::clamp(g.x(), 0, Map()->Width));
        g.setY(std::clamp(g.y(), 0, Map()->Height));
        // Width and height are grid-point distances: a drag from grid point (2,3) to (5,1) selects
        // 3 by 2 cells starting at x 2, y 1.
        const QRect r = QRect(FSelAnchor, g).normalized();
        FEngine->SetSelection(
            {r.x(), r.y(), std::abs(g.x() - FSelAnchor.x()), std::abs(g.y() - FSelAnchor.y())});
        PaintBox()->update();
    }
    if (FDraggingSel) {
        // One cell per half cell passed beyond the previous step.
        const int s = CellSize();
        const QPoint d = pos - FDragPixel;
        // Adding half a cell before the floor division rounds to the nearest cell: with 16-pixel
        // cells a move of 7 pixels is 0 cells, 8 is 1 and -9 is -1.
        const int dx = floorDiv(d.x() + s / 2, s), dy = floorDiv(d.y() + s / 2, s);
        FEngine->MoveSelectionTo(FDragOrigin.x() + dx, FDragOrigin.y() + dy);
        PaintBox()->update();
    }
    if (FTool == mtSelect)
        updateCursorShape();
    if (moved && OnCursorMoved)
        OnCursorMoved(this);
}

void TFormMapEditor::layerMouseUp(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // A pick started by a right press ends with the right release.
    if (FPicking && button == Qt::RightButton) {
        finishPick();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (FStroking) {
        FStroking = false;
        FEngine->EndStroke();
    } else if (FSelecting) {
        FSelecting = false;
        AutoScrollTimer()->stop();
        FEngine->EndStroke();
        PaintBox()->update();
    } else if (FDraggingSel) {
        FDraggingSel = false;
        FEngine->EndSelectionDrag();
        // A selection that was lifted but never moved does not mark the map modified.
        if (!FEngine->SelectionLiftedNotMoved())
            Map()->Modified = true;
    }
}

// --- Picking --------------------------------------------------------------------------------

void TFormMapEditor::startPick(QPoint cell)
{
    if (!cellInMap(cell))
        return;
    FPicking = true;
    FPickArmed = false;
    FPickStart = cell;
    FOldAnchor = FAnchor;
    FAnchor = {0, 0};
    // The pick starts as the single pressed cell; FOldAnchor lets cancelStroke restore the
    // previous anchor.
    setBrushRect(QRect(cell, QSize(1, 1)));
    updateCursorShape();
    FPickTimer->start();
}

void TFormMapEditor::movePick(QPoint cell)
{
    if (!FPickArmed)
        return;
    // The pick reaches at most 5 cells from its start in each direction and stays inside the map,
    // so a picked brush is at most 11 by 11 cells.
    const int x = std::clamp(cell.x(), std::max(FPickStart.x() - 5, 0),
                             std::min(FPickStart.x() + 5, Map()->Width - 1));
    const int y = std::clamp(cell.y(), std::max(FPickStart.y() - 5, 0),
                             std::min(FPickStart.y() + 5, Map()->Height - 1));
    const QRect r = QRect(FPickStart, QPoint(x, y)).normalized();
    // The anchor is the cursor's place inside the picked rect: picking from (10,10) to (7,12)
    // gives the rect (7,10) of 4 by 3 with the anchor (0,2).
    FAnchor = QPoint(x, y) - r.topLeft();
    setBrushRect(r);
}

void TFormMapEditor::finishPick()
{
    FPicking = false;
    FPickTimer->stop();
    const QRect r = FBrushRect;
    if (!r.isEmpty()) {
        // The pick replaces the brush of the current mode; an empty rect picks nothing.
        Brush(FMode) = FEngine->PickBrush({r.x(), r.y(), r.width(), r.height()});
        if (OnBrushPicked)
            OnBrushPicked(this);
    }
    updateCursorShape();
}

// --- Event mode -----------------------------------------------------------------------------

void TFormMapEditor::selectEventCell(QPoint cell)
{
    if (!cellInMap(cell))
        return;
    if (FSelCell.x() >= 0)
        invalidatePixels(CellRectToPixels(QRect(FSelCell, QSize(1, 1))));
    FSelCell = cell;
    FCursor = cell;
    invalidatePixels(CellRectToPixels(QRect(cell, QSize(1, 1))));
    if (OnCursorMoved)
        OnCursorMoved(this);
}

bool TFormMapEditor::SelectEvent(int id)
{
    const TVudEventItem* item = Map() ? Map()->Events.Find(id) : nullptr;
    if (!item)
        return false;
    const QPoint cell(item->X, item->Y);
    selectEventCell(cell);
    const QRect pixels = CellRectToPixels(QRect(cell, QSize(1, 1)));
    const QSize client = ClientSize();
    // Scrolls so the event's cell lies at the centre of the client area.
    SetScrollPos(pixels.center().x() - client.width() / 2,
                 pixels.center().y() - client.height() / 2);
    return true;
}

void TFormMapEditor::eventMouseDown(QMouseEvent* event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    if (!cellInMap(cell))
        return;
    selectEventCell(cell);
    // A left press on an occupied cell starts a drag; the move happens only on release.
    if (event->button() == Qt::LeftButton && EventMap().EventAt(cell.x(), cell.y()) > 0) {
        FEventDrag = true;
        FEventFrom = cell;
        FEventTarget = cell;
    } else if (event->button() == Qt::RightButton) {
        UpdateEventMenu();
        FEventMenu->popup(event->globalPosition().toPoint());
    }
}

void TFormMapEditor::eventMouseMove(QMouseEvent* event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    if (FEventDrag && cell != FEventTarget) {
        invalidatePixels(CellRectToPixels(QRect(FEventTarget, QSize(1, 1))));
        FEventTarget = cell;
        invalidatePixels(CellRectToPixels(QRect(cell, QSize(1, 1))));
    }
    if (cell != FCursor) {
        FCursor = cell;
        if (OnCursorMoved)
            OnCursorMoved(this);
    }
}

void TFormMapEditor::eventMouseUp(QMouseEvent* event)
{
    if (!FEventDrag || event->button() != Qt::LeftButton)
        return;
    FEventDrag = false;
    const QPoint to = CellAt(event->position().toPoint());
    const int what = EventMap().EventAt(FEventFrom.x(), FEventFrom.y());
    PaintBox()->update();
    // The drop is refused outside the map, back on the same cell, or onto any occupied cell.
    if (!cellInMap(to) || to == FEventFrom || EventMap().EventAt(to.x(), to.y()) != 0)
        return;
    TVudEventItem* e =
        what > 0 && what < TVudEventMap::spPartyCode ? Map()->Events.Find(what) : nullptr;
    if (what >= TVudEventMap::spPartyCode && MapTree()) {
        // Start positions and events move as undo steps of their own.
        const int i = what - TVudEventMap::spPartyCode;
        FEngine->History().Edit(*Map(), StartStepText("mover", i), [&] {
            TVudMapStartPosition& sp = MapTree()->StartPosition;
            sp.Set(i, sp.MapID(i), to.x(), to.y());
        });
    } else if (e) {
        FEngine->History().Edit(*Map(), EventStepText("mover", e->Name),
                                [&] { e->X = to.x(), e->Y = to.y(); });
    } else {
        return;
    }
    // After either step the map is marked modified and the manager's index is dropped, since the
    // manager was not told of the move, before the views refresh.
    Map()->Modified = true;
    FEvents->MapChanged();
    EventsChanged();
    selectEventCell(to);
}

void TFormMapEditor::eventsEdited()
{
    EventsChanged();
    if (OnCursorMoved)
        OnCursorMoved(this);
}

void TFormMapEditor::runOnCell(bool (TVudEventManager::*op)(int, int))
{
    // Any stroke is cancelled first. The operation then acts on the selected event cell, and the
    // manager's OnChange refreshes after a change.
    cancelStroke();
    if (!cellInMap(FSelCell))
        return;
    ((*FEvents).*op)(FSelCell.x(), FSelCell.y());
}

void TFormMapEditor::EventCreateOrEdit()
{
    cancelStroke();
    if (!cellInMap(FSelCell))
        return;
    // A new event shows the upper-layer tile chosen in the palette.
    const int tile = Brush(emUpper).At(0, 0);
    // Upper tiles from kUpperFirst map to a graphic index clamped to the plain tile range; any
    // other tile gives 0.
    const int index =
        tile >= kUpperFirst ? std::clamp(tile - kUpperFirst, 0, kPlainTileCount - 1) : 0;
    FEvents->EditAt(FSelCell.x(), FSelCell.y(), index);
    // The editor's owner repaints at once when it closes.
    PaintBox()->repaint();
}

void TFormMapEditor::EventCut()
{
    runOnCell(&TVudEventManager::CutAt);
}
void TFormMapEditor::EventCopy()
{
    runOnCell(&TVudEventManager::CopyAt);
}
void TFormMapEditor::EventPaste()
{
    runOnCell(&TVudEventManager::PasteAt);
}
void TFormMapEditor::EventDelete()
{
    runOnCell(&TVudEventManager::DeleteAt);
}
void TFormMapEditor::EventTeleport()
{
    runOnCell(&TVudEventManager::CreateTeleportAt);
}
void TFormMapEditor::EventVehicleStart()
{
    runOnCell(&TVudEventManager::SetVehicleStartAt);
}

void TFormMapEditor::setPartyStart()
{
    runOnCell(&TVudEventManager::SetPartyStartAt);
}

void TFormMapEditor::playFromHere()
{
    cancelStroke();
    if (!Map() || !cellInMap(FSelCell) || !OnPlayFromHere)
        return;
    // Uses the map the tree shows, or else the map's own ID, as the event manager does for start
    // positions.
    const int mapID = MapTree() && MapTree()->ActiveMapID ? MapTree()->ActiveMapID : Map()->ID;
    OnPlayFromHere(this, mapID, FSelCell.x(), FSelCell.y());
}

// --- Menus and keys -------------------------------------------------------------------------

void TFormMapEditor::buildMenus()
{
    FTileMenu = new QMenu(this);
    FTileMenu->setObjectName(QStringLiteral("TileMenu"));
    FActCut = FTileMenu->addAction(QStringLiteral("C&ortar"), this, &TFormMapEditor::TileCut);
    FActCut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    FActCopy = FTileMenu->addAction(QStringLiteral("&Copiar"), this, &TFormMapEditor::TileCopy);
    FActCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    FActPaste = FTileMenu->addAction(QStringLiteral("&Pegar"), this, &TFormMapEditor::TilePaste);
    FActPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    FActClear = FTileMenu->addAction(QStringLiteral("&Limpiar"), this, &TFormMapEditor::TileClear);
    FActClear->setShortcut(QKeySequence(Qt::Key_Delete));
    FTileMenu->addSeparator();
    FActSelectAll = FTileMenu->addAction(QStringLiteral("Seleccionar &todo"), this,
                                         &TFormMapEditor::TileSelectAll);
    FActSelectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // Widget shortcuts fire only while the menu itself has focus; keyPress triggers the same
    // actions from the map frame.
    for (QAction* a : FTileMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);

    FEventMenu = new QMenu(this);
    FEventMenu->setObjectName(QStringLiteral("EventMenu"));
    auto add = [this](const char* text, auto slot) {
        return FEventMenu->addAction(QString::fromUtf8(text), this, slot);
    };
    FActCreate = add("Crear &evento...", [this] { EventCreateOrEdit(); });
    FActEdit = add("Editar &evento...", [this] { EventCreateOrEdit(); });
    FEventMenu->addSeparator();
    FActEvCut = add("C&ortar", [this] { EventCut(); });
    FActEvCopy = add("&Copiar", [this] { EventCopy(); });
    FActEvPaste = add("&Pegar", [this] { EventPaste(); });
    FActEvDelete = add("&Eliminar", [this] { EventDelete(); });
    FEventMenu->addSeparator();
    FActTeleport = add("Crear un evento de &teletransporte...", [this] { EventTeleport(); });
    FActParty = add("Configurar como po&sición inicial del grupo", [this] { setPartyStart(); });
    FActVehicle =
        add("Configurar como posición inicial de ve&hículo...", [this] { EventVehicleStart(); });
    FEventMenu->addSeparator();
    FActPlayHere = add("Probar desde aquí", [this] { playFromHere(); });
    // Create and Edit share Return; UpdateEventMenu shows only one of them at a time.
    FActCreate->setShortcut(QKeySequence(Qt::Key_Return));
    FActEdit->setShortcut(QKeySequence(Qt::Key_Return));
    FActEvCut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    FActEvCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    FActEvPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    FActEvDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* a : FEventMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
}

void TFormMapEditor::UpdateTileMenu()
{
    const bool has = !FEngine->Selection().Empty();
    FActCut->setEnabled(has);
    FActCopy->setEnabled(has);
    FActClear->setEnabled(has);
    FActPaste->setEnabled(MimeHasTileBlock(QApplication::clipboard()->mimeData()));
}

void TFormMapEditor::UpdateEventMenu()
{
    // Codes at or above spPartyCode are start positions, which can be cut, copied and deleted but
    // not edited.
    const int v = cellInMap(FSelCell) ? EventMap().EventAt(FSelCell.x(), FSelCell.y()) : 0;
    const bool something = v > 0, start = v >= TVudEventMap::spPartyCode;
    FActCreate->setVisible(!something);
    FActEdit->setVisible(something);
    FActEdit->setEnabled(something && !start);
    FEventMenu->setDefaultAction(something ? FActEdit : FActCreate);
    FActEvCut->setEnabled(something);
    FActEvCopy->setEnabled(something);
    FActEvDelete->setEnabled(something);
    // Paste needs an empty cell, matching PasteAt's own check.
    FActEvPaste->setEnabled(!something && FEvents->CanPaste());
    FActTeleport->setEnabled(!something);
    FActParty->setEnabled(!something);
    FActVehicle->setEnabled(!something);
}

void TFormMapEditor::TileCopy()
{
    if (FEngine->Selection().Empty())
        return;
    QApplication::clipboard()->setMimeData(TileBlockToMime(FEngine->CopySelection()));
}

void TFormMapEditor::TileCut()
{
    if (FEngine->Selection().Empty())
        return;
    // Cut is a copy followed by a clear of the same selection.
    TileCopy();
    TileClear();
}

void TFormMapEditor::TileClear()
{
    if (FEngine->Selection().Empty())
        return;
    FEngine->ClearSelection();
    flushDirty();
    PaintBox()->update();
}

void TFormMapEditor::TilePaste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!Map() || !MimeHasTileBlock(mime))
        return;
    const QByteArray data = mime->data(QString::fromLatin1(kTileMimeType));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    if (data.size() < 4)
        return;
    // The block starts with width and height as two little-endian 16-bit values, so the bytes 03
    // 00 02 00 mean 3 by 2.
    const int w = bytes[0] | bytes[1] << 8, h = bytes[2] | bytes[3] << 8;
    int left = 0, top = 0;
    const QSize client = ClientSize();
    // The paste origin is worked out from the visible part of the map, using the smaller of client
    // size and picture size.
    PasteOrigin(std::min(client.width(), PictureRect().width()),
                std::min(client.height(), PictureRect().height()), ScrollPos().x(), ScrollPos().y(),
                CellSize(), w, h, left, top);
    FEngine->Paste(bytes, std::size_t(data.size()), left, top);
    flushDirty();
    PaintBox()->update();
}

void TFormMapEditor::TileSelectAll()
{
    if (!Map())
        return;
    FEngine->SelectAll();
    PaintBox()->update();
}

bool TFormMapEditor::keyPress(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl+Y and Ctrl+Shift+Z redo. This is tested before Ctrl+Z so that the Shift form does not
    // undo.
    if (ctrl && (key == Qt::Key_Y || (key == Qt::Key_Z && shift))) {
        Redo();
        return true;
    }
    if (ctrl && key == Qt::Key_Z) {
        Undo();
        return true;
    }
    QAction* action = nullptr;
    if (layerMode(FMode) && FTool == mtSelect) {
        // The menu is refreshed first, so the enabled states checked below match the current
        // selection and clipboard.
        UpdateTileMenu();
        if (ctrl && key == Qt::Key_A)
            action = FActSelectAll;
        else if (ctrl && key == Qt::Key_C)
            action = FActCopy;
        else if (ctrl && key == Qt::Key_V)
            action = FActPaste;
        else if (ctrl && key == Qt::Key_X)
            action = FActCut;
        else if (key == Qt::Key_Delete)
            action = FActClear;
    } else if (FMode == emEvents && cellInMap(FSelCell)) {
        UpdateEventMenu();
        QPoint step;
        if (key == Qt::Key_Left)
            step = {-1, 0};
        else if (key == Qt::Key_Right)
            step = {1, 0};
        else if (key == Qt::Key_Up)
            step = {0, -1};
        else if (key == Qt::Key_Down)
            step = {0, 1};
        if (!step.isNull()) {
            const QPoint to = FSelCell + step;
            if (cellInMap(to)) {
                selectEventCell(to);
                // Keep the selected cell in view.
                const QRect px = CellRectToPixels(QRect(to, QSize(1, 1)));
                const QRect pic = PictureRect();
                int sx = ScrollPos().x(), sy = ScrollPos().y();
                // Scrolls only as far as needed to bring the cell's pixels inside the picture
                // rect; a visible cell leaves the scroll unchanged.
                if (px.left() < 0)
                    sx += px.left();
                if (px.right() >= pic.width())
                    sx += px.right() - pic.width() + 1;
                if (px.top() < 0)
                    sy += px.top();
                if (px.bottom() >= pic.height())
                    sy += px.bottom() - pic.height() + 1;
                SetScrollPos(sx, sy);
            }
            // Arrow keys are consumed even at the map's edge, where the selection stays put.
            return true;
        }
        if (ctrl && key == Qt::Key_C)
            action = FActEvCopy;
        else if (ctrl && key == Qt::Key_V)
            action = FActEvPaste;
        else if (ctrl && key == Qt::Key_X)
            action = FActEvCut;
        else if (key == Qt::Key_Delete)
            action = FActEvDelete;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            action = FActCreate->isVisible() ? FActCreate : FActEdit;
    }
    if (!action)
        return false;
    // A disabled action still consumes its key, so the key does not reach the viewer.
    if (action->isEnabled())
        action->trigger();
    return true;
}

bool TFormMapEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MapFrame() && event->type() == QEvent::KeyPress)
        if (keyPress(static_cast<QKeyEvent*>(event)))
            return true;
    return TFormMapViewer::eventFilter(watched, event);
}

// --- Frames ---------------------------------------------------------------------------------

void TFormMapEditor::PaintOverlay(QPainter& painter)
{
    const bool painting = layerMode(FMode) && FTool >= mtPen;
    // The brush frame shows in event mode, while painting with tools from mtPen up, or during a
    // pick; select and zoom show none.
    if (!FBrushRect.isEmpty() && (FMode == emEvents || painting || FPicking)) {
        QRect r = CellRectToPixels(FBrushRect);
        if (FMode == emEvents)
            r.adjust(-1, -1, 0, 0);
        // Four nested one-pixel rectangles, from the outside in: black, the mode's colour, white,
        // black.
        const QColor colours[4] = {Qt::black, ModeColor(FMode), Qt::white, Qt::black};
        for (int i = 0; i < 4; ++i) {
            painter.setPen(colours[i]);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
        }
    }
    if (FMode == emEvents && cellInMap(FSelCell)) {
        const QRect r = CellRectToPixels(QRect(FSelCell, QSize(1, 1))).adjusted(-1, -1, 0, 0);
        const QColor colours[4] = {Qt::black, ModeColor(emEvents), Qt::white, Qt::black};
        for (int i = 0; i < 4; ++i) {
            painter.setPen(colours[i]);
            painter.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
        }
    }
    if (FEventDrag && cellInMap(FEventTarget)) {
        const QRect r = CellRectToPixels(QRect(FEventTarget, QSize(1, 1))).adjusted(-1, -1, 0, 0);
        const QColor colours[4] = {Qt::black, QColor(160, 160, 160), Qt::white, Qt::black};
        for (int i = 0; i < 4; ++i) {
            painter.setPen(colours[i]);
            painter.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
        }
    }
    const TCellRect& s = FEngine->Selection();
    if (layerMode(FMode) && FTool == mtSelect && !s.Empty()) {
        // Marching ants: white dots on black travelling clockwise at about 16 pixels a second.
        const QRect r = CellRectToPixels(QRect(s.X, s.Y, s.W, s.H)).adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(r);
        QPen dots(Qt::white, 1, Qt::CustomDashLine);
        dots.setDashPattern({1, 1});
        // The offset moves 16 pixels per 1024 ms and repeats every 96 pixels; the ants timer's
        // repaints make it move.
        dots.setDashOffset(qreal(-((QDateTime::currentMSecsSinceEpoch() * 16 / 1024) % 96)));
        painter.setPen(dots);
        // Each side is drawn in the same rotational direction, so the shifted dashes travel around
        // the frame the same way on all four sides.
        painter.drawLine(r.topRight(), r.topLeft());
        painter.drawLine(r.bottomRight(), r.topRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
    }
}
