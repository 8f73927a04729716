/*
 * Draws the animation page's views onto 16-bit boards and shows them through TBoardCanvas.
 * MakeNumberTags builds one sheet of numbered tags. DrawAnimationEditView layers the enemy area,
 * an optional guide, the dimmed enemy, the previous frame's outlines and the current cells with
 * their outlines and tags. DrawPatternStrip paints the scrolled pattern row. TBoardCanvas shows a
 * board's pixels and forwards input to callbacks set by its page, and an accessibility factory
 * exposes the same callbacks as a list; Detach empties them all, and each use checks for an empty
 * one first.
 */
#include "AnimationCanvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "AccessibleItems.h"
#include "AnimationEdit.h"
#include "EventMap.h"
#include "GR_Animation.h"
#include "LD_Animation.h"

namespace {

// One tag is 16 × 16 pixels; the sheet lays slots along x and colours along y.
constexpr int kTag = 16;

// Digits 1..8 in a 3 × 5 font.
constexpr const char* kDigits[8][5] = {
    {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
    {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "##.", "..#", "##."}, {".##", "#..", "###", "#.#", "###"},
    {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"}};

} // namespace

void MakeNumberTags(TVireoSheet& tags)
{
    // Eight tags across and three rows: a 128 × 48 sheet.
    tags.SetSize(8 * kTag, 3 * kTag);
    tags.Clear();
    tags.Transparent = true;
    tags.Palette[1] = {255, 0, 0, 0};
    tags.Palette[2] = {255, 255, 255, 0};
    tags.Palette[3] = {0, 0, 255, 0};
    tags.Palette[4] = {0, 0, 0, 0};
    // Per row, index 1, 2 or 3 fills the triangle and index 2 or 4 draws the digit, so red and
    // blue tags carry white digits and white tags carry black ones.
    const uint8_t fill[3] = {1, 2, 3}, ink[3] = {2, 4, 2};
    for (int row = 0; row < 3; ++row)
        for (int n = 0; n < 8; ++n) {
            const int left = n * kTag, top = row * kTag;
            for (int y = 0; y < kTag; ++y)
                for (int x = 0; x < kTag; ++x)
                    if (x + y < 14)
                        tags.ScanLine(top + y)[left + x] = fill[row];
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (kDigits[n][y][x] == '#')
                        tags.ScanLine(top + 2 + y)[left + 2 + x] = ink[row];
        }
    tags.UpdateColorTable();
}

void DrawNumberTag(TVireoBoard& board, TVireoSheet& tags, int x, int y, int slot, TTagColour colour)
{
    // Slots outside 0..7 have no tag and draw nothing, so a ninth cell gets none.
    if (slot < 0 || slot >= 8)
        return;
    // The source rectangle takes column slot and row colour; tcRed, tcWhite and tcBlue are 0, 1
    // and 2, the order in which MakeNumberTags fills the rows.
    board.DrawSheet(x, y, {slot * kTag, colour * kTag, slot * kTag + kTag, colour * kTag + kTag},
                    tags);
}

void FrameBoardRect(TVireoBoard& board, int left, int top, int right, int bottom,
                    std::uint16_t colour)
{
    // Empty or inverted rectangles draw nothing; otherwise four one-pixel bands, so with left 0
    // and right 3 the top band covers x 0 to 2.
    if (right <= left || bottom <= top)
        return;
    FillBoardRect(board, {left, top, right, top + 1}, colour);
    FillBoardRect(board, {left, bottom - 1, right, bottom}, colour);
    FillBoardRect(board, {left, top, left + 1, bottom}, colour);
    FillBoardRect(board, {right - 1, top, right, bottom}, colour);
}

void DrawAnimationEditView(TVireoBoard& board, const TAnimationViewScene& s)
{
    board.Clear();
    // Without an animation, scope 0 and position 1 are assumed; without an enemy, its size is 0 ×
    // 0.
    const TVudAnimationItem* a = s.Graphic ? s.Graphic->Animation() : nullptr;
    const int ew = s.Enemy ? s.Enemy->Width() : 0, eh = s.Enemy ? s.Enemy->Height() : 0;
    const TAnimationViewPlace p =
        AnimationViewPlace(s.PointX, s.PointY, a ? a->Scope : 0, a ? a->Position : 1, ew, eh);
    const int ox = p.OriginX, oy = p.OriginY;
    // The battle screen's enemy area.
    FrameBoardRect(board, s.PointX - 160, s.PointY - 80, s.PointX + 160, s.PointY + 80,
                   BoardColor(128, 128, 128));
    // Scope 0 gets a green guide: axes through the origin plus frames 640 wide, one 640 tall and
    // one 320 tall.
    if (a && a->Scope == 0) {
        const uint16_t green = BoardColor(0, 128, 0);
        FillBoardRect(board, {ox - 320, oy, ox + 320, oy + 1}, green);
        FrameBoardRect(board, ox - 320, oy - 320, ox + 320, oy + 320, green);
        FrameBoardRect(board, ox - 320, oy - 160, ox + 320, oy + 160, green);
        FillBoardRect(board, {ox, oy - 320, ox + 1, oy + 320}, green);
    }
    // The enemy is drawn before the cells so the cells cover it.
    if (s.Enemy)
        DrawDimmedEnemy(board, *s.Enemy, p.EnemyX, p.EnemyY);
    // With no animation, or a frame out of range, only the backdrop and the enemy remain.
    if (!a || s.Frame < 0 || s.Frame >= a->FrameCount())
        return;
    // CellRect is origin-relative; the tag sits one pixel inside the outline's top-left corner.
    auto outline = [&](const TVudAnimationCellItem& c, int slot, uint16_t colour, TTagColour tag) {
        const AnimationEdit::TCellRect r = AnimationEdit::CellRect(c);
        FrameBoardRect(board, ox + r.Left, oy + r.Top, ox + r.Right, oy + r.Bottom, colour);
        if (s.Tags)
            DrawNumberTag(board, *s.Tags, ox + r.Left + 1, oy + r.Top + 1, slot, tag);
    };
    // The previous frame's blue outlines come first, so the current frame's outlines cover them
    // where they meet.
    if (s.Frame > 0) {
        const TVudAnimationCell& previous = a->Frames.At(s.Frame - 1)->Cells;
        for (int i = 0; i < previous.Count(); ++i)
            if (previous.At(i)->Visible)
                outline(*previous.At(i), i, BoardColor(0, 0, 255), tcBlue);
    }
    const TVudAnimationCell& cells = a->Frames.At(s.Frame)->Cells;
    for (int i = 0; i < cells.Count(); ++i) {
        const TVudAnimationCellItem& c = *cells.At(i);
        if (!c.Visible)
            continue;
        // a is non-null only when Graphic is, so this call always has a graphic.
        s.Graphic->DrawAnimationCell(board, ox, oy, s.Frame, c, false);
        // White only while the view has focus; unfocused, the selected cell is outlined red like
        // the others.
        const bool white = s.Focused && i == s.Selected;
        outline(c, i, white ? BoardColor(255, 255, 255) : BoardColor(255, 0, 0),
                white ? tcWhite : tcRed);
    }
}

void DrawPatternStrip(TVireoBoard& board, TVudAnimationGraphic& graphic, int scroll, int selected)
{
    graphic.ResetColors();
    const TVireoPaletteEntry bg = graphic.BackgroundColor();
    FillBoardRect(board, {0, 0, board.Width(), board.Height()},
                  BoardColor(bg.Red, bg.Green, bg.Blue));
    const int size = TVudAnimationGraphic::PatternSize;
    for (int i = 0; i < TVudAnimationGraphic::PatternCount; ++i) {
        const int x = size * i - scroll;
        // Patterns lying wholly off the board are skipped: with size 96 and scroll 100, pattern 0
        // at x −100 ends at −4 and is skipped, while pattern 1 at −4 is drawn clipped.
        if (x + size <= 0 || x >= board.Width())
            continue;
        graphic.DrawPattern(board, x, 0, i);
        // Colour 0 draws a line along the bottom row and the right column of each pattern's
        // square.
        FillBoardRect(board, {x, size - 1, x + size, size}, 0);
        FillBoardRect(board, {x + size - 1, 0, x + size, size}, 0);
    }
    const int x = size * selected - scroll;
    // The frame spans 97 pixels from x − 1 and runs from y −1 to 96 exclusive, so its top line
    // lies above the board.
    FrameBoardRect(board, x - 1, -1, x - 1 + 97, 96, BoardColor(255, 255, 255));
}

// --- TBoardCanvas ---

namespace {

// One accessible child per item index, answering each query through the canvas callbacks at the
// moment of asking; an empty callback gives no text, an empty rectangle or an unselected state.
class TCanvasItemAccessible : public TAccessibleItem {
public:
    TCanvasItemAccessible(TBoardCanvas* canvas, int index) : TAccessibleItem(canvas, index) {}

protected:
    TBoardCanvas* canvas() const { return static_cast<TBoardCanvas*>(Owner()); }
    int ItemCount() const override { return canvas()->ItemCount ? canvas()->ItemCount() : 0; }
    QString ItemText() const override
    {
        return canvas()->ItemText ? canvas()->ItemText(Index()) : QString();
    }
    QRect ItemRect() const override
    {
        if (!canvas()->ItemRect)
            return {};
        const QRect r = canvas()->ItemRect(Index());
        // The callback gives widget coordinates, and accessibility wants screen coordinates, so
        // the corner is mapped to global.
        return QRect(canvas()->mapToGlobal(r.topLeft()), r.size());
    }
    void ItemState(QAccessible::State& s) const override
    {
        s.selected = canvas()->SelectedItem && canvas()->SelectedItem() == Index();
    }
    // Press runs the page's selection, when one is set.
    void Press() override
    {
        if (canvas()->SelectItem)
            canvas()->SelectItem(Index());
    }
};

class TCanvasAccessible : public TAccessibleItems {
public:
    explicit TCanvasAccessible(TBoardCanvas* canvas) : TAccessibleItems(canvas, QAccessible::List)
    {
    }
    TBoardCanvas* canvas() const { return static_cast<TBoardCanvas*>(widget()); }
    // With ItemCount empty, as after Detach, the list reports no children.
    int childCount() const override { return canvas()->ItemCount ? canvas()->ItemCount() : 0; }
    QAccessibleInterface* focusChild() const override
    {
        const int selected = canvas()->SelectedItem ? canvas()->SelectedItem() : -1;
        // The focus goes to the selected item only while the canvas itself has focus and something
        // is selected.
        return canvas()->hasFocus() && selected >= 0 ? child(selected) : nullptr;
    }

protected:
    QAccessibleInterface* MakeItem(int index) const override
    {
        return new TCanvasItemAccessible(canvas(), index);
    }
};

QAccessibleInterface* canvasAccessibleFactory(const QString& className, QObject* object)
{
    // Qt calls each installed factory with the object's class name; returning null for anything
    // but a TBoardCanvas widget leaves that object to other factories.
    if (className == QLatin1String("TBoardCanvas") && object && object->isWidgetType())
        return new TCanvasAccessible(static_cast<TBoardCanvas*>(object));
    return nullptr;
}

} // namespace

TBoardCanvas::TBoardCanvas(TVireoBoard& board, QWidget* parent) : QWidget(parent), FBoard(board)
{
    // A function-local static runs the install exactly once, on the first canvas constructed,
    // however many canvases follow.
    static const bool accessible = (QAccessible::installFactory(canvasAccessibleFactory), true);
    (void)accessible;
    // Qt skips erasing the background before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a pressed button reach OnMove as well.
    setMouseTracking(true);
}

void TBoardCanvas::Detach()
{
    // After this, mouse input is dropped, keys and wheel go to QWidget, and accessibility sees an
    // empty list.
    OnPress = OnMove = OnRelease = OnDoubleClick = nullptr;
    OnKey = nullptr;
    OnWheel = nullptr;
    OnContextMenu = nullptr;
    OnFocusChange = nullptr;
    ItemCount = nullptr;
    ItemText = nullptr;
    ItemRect = nullptr;
    SelectedItem = nullptr;
    SelectItem = nullptr;
}

void TBoardCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An empty board gives a black widget instead of a zero-sized image.
    if (FBoard.Width() == 0 || FBoard.Height() == 0) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The QImage wraps the board's bits without copying and reads them as 16-bit RGB.
    const QImage image(FBoard.Bits(), FBoard.Width(), FBoard.Height(), FBoard.BytesPerLine(),
                       QImage::Format_RGB16);
    painter.drawImage(0, 0, image);
    // Where the widget is wider than the board, the rest is painted black.
    if (width() > FBoard.Width())
        painter.fillRect(FBoard.Width(), 0, width() - FBoard.Width(), height(), Qt::black);
}

void TBoardCanvas::mousePressEvent(QMouseEvent* e)
{
    if (OnPress)
        OnPress(e);
}
void TBoardCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMove)
        OnMove(e);
}
void TBoardCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnRelease)
        OnRelease(e);
}
void TBoardCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (OnDoubleClick)
        OnDoubleClick(e);
}
void TBoardCanvas::keyPressEvent(QKeyEvent* e)
{
    // Without OnKey the key goes to QWidget, which hands it on to the parent.
    if (OnKey)
        OnKey(e);
    else
        QWidget::keyPressEvent(e);
}
void TBoardCanvas::wheelEvent(QWheelEvent* e)
{
    if (OnWheel)
        OnWheel(e);
    else
        QWidget::wheelEvent(e);
}
void TBoardCanvas::contextMenuEvent(QContextMenuEvent* e)
{
    if (OnContextMenu)
        OnContextMenu(e);
}
void TBoardCanvas::focusInEvent(QFocusEvent* e)
{
    // The base handler runs first, then the callback, on both gaining and losing focus.
    QWidget::focusInEvent(e);
    if (OnFocusChange)
        OnFocusChange();
}
void TBoardCanvas::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    if (OnFocusChange)
        OnFocusChange();
}
