// "Animaciones de batalla": battle animations built cell by cell over a dimmed preview enemy,
// with their timeline of sounds and flashes, and a playback in real time. Drawing goes through
// the animation renderer; the editing rules are AnimationEdit's.
#pragma once
#include <QTimer>
#include <functional>
#include <memory>

#include "DataRecordPage.h"
#include "GR_Animation.h"
#include "LD_Animation.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QScrollBar;
class QTreeWidget;
class TBoardCanvas;
class TClickBox;

class TFormEDAnimation : public TFormDataRecordPage<TVudAnimationItem> {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 320, kViewHeight = 160;
    static constexpr int kAreaWidth = 960, kAreaHeight = 800;

    explicit TFormEDAnimation(QWidget* owner = nullptr);
    ~TFormEDAnimation() override;

    void Setup() override;
    void Modified() override;

    // Controls by role, for tests.
    QLineEdit* EditName() const { return FName; }
    TClickBox* GraphicBox() const { return FGraphicBox; }
    TClickBox* FrameCountBox() const { return FFrameCountBox; }
    QButtonGroup* ScopeGroup() const { return FScope; }
    QButtonGroup* PositionGroup() const { return FPosition; }
    QComboBox* EnemyList() const { return FEnemies; }
    QListWidget* FrameList() const { return FFrames; }
    QTreeWidget* TimingList() const { return FTimings; }
    QCheckBox* CheckSnap() const { return FSnap; }
    TBoardCanvas* View() const { return FView; }
    TBoardCanvas* Strip() const { return FStrip; }
    QScrollBar* ViewScrollX() const { return FScrollX; }
    QScrollBar* ViewScrollY() const { return FScrollY; }
    QMenu* CellMenu() const { return FCellMenu; }
    QMenu* FrameMenu() const { return FFrameMenu; }
    QMenu* TimingMenu() const { return FTimingMenu; }
    QLabel* Hint() const { return FHint; }
    const TVireoBoard& ViewBoard() const { return FBoard; }
    TVudAnimationGraphic& Graphic() { return FGraphic; }
    TVireoSheet& Enemy() { return FEnemy; }

    // 0-based current frame, selected cell slot (−1: none), selected pattern.
    int CurrentFrame() const;
    int SelectedCell() const { return FCell; }
    int SelectedPattern() const { return FPattern; }
    void SetCurrentFrame(int frame);
    void SelectPattern(int pattern);
    // The view's origin and the unshifted origin point, in view pixels.
    QPoint Origin() const;
    QPoint PastePosition() const { return FPaste; }

    // Cell and frame commands (the menus' actions).
    void CellProperties();
    void CellCopy();
    void CellCut();
    void CellPaste();
    void CellDelete();
    void CellRaise();
    void CellLower();
    void CellMove(int dx, int dy, bool all);
    void FrameCopy();
    void FramePaste();
    void FrameClear();
    void FrameInsert();
    void FrameDelete();
    void FrameLikePrevious();
    void TimingEdit();
    void TimingCut();
    void TimingCopy();
    void TimingPaste();
    void TimingDelete();
    void UpdateMenus();

    // Frame tools.
    void FrameCountClick();
    void FrameToolClick();
    void ComplementClick();
    void ManyCellClick();

    // Playback: the clock (milliseconds) and the sound output can be replaced by tests.
    std::function<qint64()> Clock;
    void SetSoundOutput(TAnimationSoundOutput* output) { FGraphic.SetSoundOutput(output); }
    void Play();
    bool Playing() const { return FPlayStep < FPlayEnd; }
    // One timer tick: shows every step that is due by the clock. Steps shown so far.
    void PlaybackTick();
    int PlaybackStepsShown() const { return FPlayShown; }

    // Redraws the editing view and the strip from the record.
    void RedrawView();
    void RedrawStrip();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudAnimationItem& r) override;
    void UpdateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void wireView();
    void fillFrames();
    void fillTimings(int select);
    void fillEnemies();
    void loadEnemy();
    void scopeChosen(int scope, int position);
    int step() const;
    TVudAnimationCell* cells() const;
    QPoint relative(const QPoint& viewPoint) const;
    void viewPress(QMouseEvent* e);
    void viewMove(QMouseEvent* e);
    void viewRelease(QMouseEvent* e);
    void viewKey(QKeyEvent* e);
    void beginCapture(const QPoint& at, bool drag);
    void endCapture();
    void showHint(const QPoint& viewPoint);
    void hideHint();
    void stripPress(QMouseEvent* e);
    void editTiming(int row);
    void drawPlaybackStep(int step);
    void finishPlayback();
    QWidget* owner();
    int timingRow() const;

    QLineEdit* FName;
    TClickBox *FGraphicBox, *FFrameCountBox;
    QButtonGroup *FScope, *FPosition;
    QComboBox* FEnemies;
    QListWidget* FFrames;
    QTreeWidget* FTimings;
    QCheckBox* FSnap;
    QPushButton *FLikePrevious, *FPlay;
    TBoardCanvas *FView, *FStrip;
    QScrollBar *FScrollX, *FScrollY, *FStripScroll;
    QLabel* FHint;
    QMenu *FCellMenu, *FFrameMenu, *FTimingMenu;
    QAction *FCellProps, *FCellCut, *FCellCopy, *FCellPaste, *FCellDelete, *FCellUp, *FCellDown;
    QAction *FFrameCopy, *FFramePaste, *FFrameClear, *FFrameInsert, *FFrameDelete;
    QAction *FTimingEdit, *FTimingCut, *FTimingCopy, *FTimingPaste, *FTimingDelete;

    TVudAnimationGraphic FGraphic;
    TVireoSheet FEnemy, FTags, FScreen;
    TVireoBoard FBoard, FStripBoard;
    int FPattern = 0;
    int FCell = -1;
    // Drag state: the frame's cells before the press, the pointer's last origin-relative point.
    TVudAnimationCell FDragCopy;
    int FLastX = 0, FLastY = 0;
    bool FDragging = false, FRightPressed = false;
    QPoint FPaste;
    QPoint FPanFrom;
    bool FPanning = false;
    bool FPanStrip = false;
    // Playback.
    QTimer FPlayTimer;
    qint64 FPlayStart = 0;
    int FPlayStep = 0, FPlayEnd = 0, FPlayShown = 0;
};
