// The animation page's drawing surfaces: the 320 × 160 editing view over its 960 × 800 area, and
// the pattern strip. Both paint a board and hand mouse and key input to their page; the view
// shows its cells to the accessibility tree as a list of items with a select action.
#pragma once
#include <QWidget>
#include <functional>

#include "VireoSheet.h"

class TVudAnimationGraphic;
class TVudAnimationItem;

// 16 × 16 tags, a triangle with the cell number 1..8, in three rows: red (cells of the current
// frame), white (the selected cell), blue (cells of the previous frame).
void MakeNumberTags(TVireoSheet& tags);
enum TTagColour { tcRed = 0, tcWhite = 1, tcBlue = 2 };
void DrawNumberTag(TVireoBoard& board, TVireoSheet& tags, int x, int y, int slot,
                   TTagColour colour);
// A one-pixel outline from (left, top) to (right, bottom), both exclusive of the far edge.
void FrameBoardRect(TVireoBoard& board, int left, int top, int right, int bottom,
                    std::uint16_t colour);

// Everything the editing view shows, drawn onto a 320 × 160 board.
struct TAnimationViewScene {
    TVudAnimationGraphic* Graphic = nullptr;
    TVireoSheet* Enemy = nullptr;
    TVireoSheet* Tags = nullptr;
    int Frame = 0;     // 0-based
    int Selected = -1; // slot
    bool Focused = false;
    int PointX = 160, PointY = 80; // the unshifted origin point in the view
};
void DrawAnimationEditView(TVireoBoard& board, const TAnimationViewScene& scene);
// The pattern strip: every pattern at 96 i − scroll, with its bottom and right edge lines, the
// selected one framed in white.
void DrawPatternStrip(TVireoBoard& board, TVudAnimationGraphic& graphic, int scroll, int selected);

// A widget painting a board 1:1.
class TBoardCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TBoardCanvas(TVireoBoard& board, QWidget* parent = nullptr);
    TVireoBoard& Board() { return FBoard; }
    // Forgets every callback (its page is going away).
    void Detach();

    std::function<void(QMouseEvent*)> OnPress, OnMove, OnRelease, OnDoubleClick;
    std::function<void(QKeyEvent*)> OnKey;
    std::function<void(QWheelEvent*)> OnWheel;
    std::function<void(QContextMenuEvent*)> OnContextMenu;
    std::function<void()> OnFocusChange;

    // For the accessibility tree: the rows a canvas offers, their texts and rectangles, which is
    // selected, and what selecting one does.
    std::function<int()> ItemCount;
    std::function<QString(int)> ItemText;
    std::function<QRect(int)> ItemRect;
    std::function<int()> SelectedItem;
    std::function<void(int)> SelectItem;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TVireoBoard& FBoard;
};
