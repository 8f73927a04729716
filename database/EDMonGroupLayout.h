// The troop page's battle screen: the backdrop and the troop's enemies at their places, where
// members are selected, dragged in 4-pixel steps (1 with Shift), made invisible from the
// right-click menu and removed with Delete. Each member is in the accessibility tree with its
// number, enemy name and position, and can be selected from there.
#pragma once
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "MonGroupLayout.h"
#include "VireoSheet.h"

class QAccessibleInterface;
class QMenu;
class TVudDataBase;
class TVudMonGroupItem;

class TMonGroupLayoutView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ScreenWidth = 320, ScreenHeight = 240;

    explicit TMonGroupLayoutView(QWidget* parent = nullptr);
    ~TMonGroupLayoutView() override;

    TVudDataBase* DataBase = nullptr;
    // The troop shown; null for none.
    void SetTroop(TVudMonGroupItem* troop);
    TVudMonGroupItem* Troop() const { return FTroop; }

    // The selection changed by a click (no position change).
    std::function<void()> OnSelect;
    // A member's position or invisible flag changed.
    std::function<void()> OnChanged;
    // The Delete key on a selected member.
    std::function<void()> OnDelete;

    int Selected() const { return FSelected; }
    void SetSelected(int index);
    bool Dragging() const { return FDragging; }
    // The text the position hint shows ("1: Slime\n160, 116"); empty when hidden.
    QString HintText() const { return FHint; }
    QMenu* MemberMenu() const { return FMenu; }

    // The battle background, its top-left 320 x 160 pixels.
    void LoadBackdrop(const std::string& name);
    // One sheet per member: its enemy's battle graphic in the enemy's hue, or an empty 64 x 64
    // picture when the enemy or its file is missing.
    void LoadSheets();
    void LoadSheet(int index);
    std::vector<TMemberShape> Shapes() const;
    // The picture as painted: backdrop, members in drawing order, the selection frame.
    QImage Compose() const;
    // A member's rectangle in the view.
    QRect MemberRect(int index) const;
    QString MemberText(int index) const;

    QSize sizeHint() const override { return {ScreenWidth, ScreenHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showHint(QPoint at);
    void hideHint();
    void toggleInvisible();

    TVudMonGroupItem* FTroop = nullptr;
    TVireoSheet FBackdrop;
    std::array<std::unique_ptr<TVireoSheet>, kTroopMaxMembers> FSheets;
    int FSelected = -1;
    bool FDragging = false;
    bool FRightPressed = false;
    TLayoutPoint FBeforeDrag;
    TLayoutPoint FLastPointer;
    QString FHint;
    QMenu* FMenu;
    QAction* FInvisible;
};

// The members of a layout view as accessible items.
QAccessibleInterface* MonGroupLayoutAccessibleFactory(const QString& className, QObject* object);
