/*
 * Draws a troop's battle screen and lets the user place its members on it. A backdrop sheet and
 * one sheet per member slot are composed onto a board whose 16-bit pixels become a Qt image, with
 * a white frame around the selected member. Mouse presses hit-test members through HitMember on
 * the current Shapes; left drags move the selected member through DragTo, and a right click during
 * a drag puts it back. A right press and release over the selected member opens the invisible
 * menu. The view edits the troop's members in place and reports selection, changes and Delete
 * through its callbacks. The accessibility factory exposes each member as a list item that reads
 * its text from MemberText.
 */
#include "EDMonGroupLayout.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include "AccessibleItems.h"
#include "DataBase.h"
#include "GR_ChipSet.h"
#include "TextCodec.h"

namespace {

// Opacities on the same scale as the 255 used for a fully drawn member.
constexpr int kInvisibleOpacity = 80;
constexpr int kSeeThroughOpacity = 160;

// The QImage built on the board's bits shares them; converting to RGB32 makes an image of its own,
// so the result outlives the local board in Compose.
QImage boardImage(const TVireoBoard& board)
{
    return QImage(board.Bits(), board.Width(), board.Height(), board.BytesPerLine(),
                  QImage::Format_RGB16)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

TMonGroupLayoutView::TMonGroupLayoutView(QWidget* parent) : QWidget(parent)
{
    // The function-local static runs the factory installation once, on the first view constructed;
    // the comma expression only gives the static a value.
    static const bool accessible =
        (QAccessible::installFactory(MonGroupLayoutAccessibleFactory), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("LayoutArea"));
    setAccessibleName(QStringLiteral("Posición de los enemigos"));
    setFixedSize(ScreenWidth, ScreenHeight);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
    FBackdrop.SetSize(kLayoutWidth, kLayoutHeight);
    // Every slot gets a sheet up front, so the index-based lookups in LoadSheet, MemberRect and
    // Compose never meet a null pointer.
    for (auto& sheet : FSheets) {
        sheet = std::make_unique<TVireoSheet>();
        sheet->Transparent = true;
        sheet->AutoSize = true;
    }
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("MemberMenu"));
    FInvisible = FMenu->addAction(QStringLiteral("Hacer Invisible"));
    FInvisible->setCheckable(true);
    // The action works on whatever member is selected when it fires, not on the one it was opened
    // for.
    connect(FInvisible, &QAction::triggered, this, [this] { toggleInvisible(); });
}

TMonGroupLayoutView::~TMonGroupLayoutView() = default;

void TMonGroupLayoutView::SetTroop(TVudMonGroupItem* troop)
{
    // Indices from the previous troop would point at the wrong members, so the selection and any
    // drag are dropped and the sheets are reloaded.
    FTroop = troop;
    FSelected = -1;
    FDragging = false;
    hideHint();
    LoadSheets();
    update();
}

void TMonGroupLayoutView::SetSelected(int index)
{
    // An index outside the troop clears the selection; with 3 members, index 3 gives -1.
    FSelected = (FTroop && index >= 0 && index < FTroop->Members.Count()) ? index : -1;
    update();
}

void TMonGroupLayoutView::LoadBackdrop(const std::string& name)
{
    // Not AutoSize: a larger picture keeps its top-left part, a smaller one leaves black.
    FBackdrop.SetSize(kLayoutWidth, kLayoutHeight);
    // Cleared before loading, so an empty name, or a file that fails to load, leaves the area
    // black.
    FBackdrop.Clear();
    if (!name.empty())
        FBackdrop.LoadFromFile(ResolveMaterial(name, "Backdrop"), false);
    update();
}

void TMonGroupLayoutView::LoadSheet(int index)
{
    TVireoSheet& sheet = *FSheets[size_t(index)];
    const TVudMonsterItem* enemy = nullptr;
    // An index past the member count leaves enemy null, which falls through to the blank 64 x 64
    // sheet.
    if (FTroop && DataBase && index < FTroop->Members.Count())
        enemy = MemberEnemy(DataBase->Monsters(), FTroop->Members.At(index)->MonsterID);
    if (enemy && !enemy->BattlerName.empty()) {
        sheet.LoadFromFile(ResolveMaterial(enemy->BattlerName, "Monster"), false);
        // Brings any stored hue into 0..359: -30 becomes 330, 370 becomes 10. A result of 0 skips
        // the rotation.
        const int hue = ((enemy->Hue % 360) + 360) % 360;
        if (hue && sheet.Width() > 0)
            sheet.RotateHue(hue);
    } else {
        sheet.SetSize(0, 0);
    }
    // A member whose picture cannot be had still takes room, so it can be picked and moved.
    if (sheet.Width() == 0 || sheet.Height() == 0) {
        sheet.SetSize(64, 64);
        sheet.Clear();
    }
}

void TMonGroupLayoutView::LoadSheets()
{
    // Members beyond kTroopMaxMembers have no sheet and are not loaded.
    const int count = FTroop ? std::min(FTroop->Members.Count(), kTroopMaxMembers) : 0;
    for (int i = 0; i < count; ++i)
        LoadSheet(i);
    update();
}

std::vector<TMemberShape> TMonGroupLayoutView::Shapes() const
{
    std::vector<TMemberShape> shapes;
    if (!FTroop)
        return shapes;
    for (int i = 0; i < FTroop->Members.Count(); ++i) {
        TMemberShape s;
        // Members past the sheet array keep TMemberShape's default size but still get their Flying
        // flag.
        if (i < kTroopMaxMembers) {
            s.Width = FSheets[size_t(i)]->Width();
            s.Height = FSheets[size_t(i)]->Height();
        }
        const TVudMonsterItem* enemy =
            DataBase ? MemberEnemy(DataBase->Monsters(), FTroop->Members.At(i)->MonsterID)
                     : nullptr;
        s.Flying = enemy && enemy->Flying;
        shapes.push_back(s);
    }
    return shapes;
}

QRect TMonGroupLayoutView::MemberRect(int index) const
{
    if (!FTroop || index < 0 || index >= FTroop->Members.Count() || index >= kTroopMaxMembers)
        return {};
    const TVudMonGroupMonsterItem* m = FTroop->Members.At(index);
    const TVireoSheet& s = *FSheets[size_t(index)];
    // Member coordinates are the picture's centre: a 64 x 64 sheet at (160, 116) covers (128, 84)
    // to (191, 147).
    return QRect(m->X - s.Width() / 2, m->Y - s.Height() / 2, s.Width(), s.Height());
}

QString TMonGroupLayoutView::MemberText(int index) const
{
    if (!FTroop || index < 0 || index >= FTroop->Members.Count())
        return {};
    const TVudMonGroupMonsterItem* m = FTroop->Members.At(index);
    const TVudMonsterItem* enemy =
        DataBase ? MemberEnemy(DataBase->Monsters(), m->MonsterID) : nullptr;
    // For the second member this reads "2: <enemy name>\n40, 100"; an unknown enemy leaves the
    // name empty.
    return QStringLiteral("%1: %2\n%3, %4")
        .arg(index + 1)
        .arg(enemy ? FromCp1252(enemy->Name) : QString())
        .arg(m->X)
        .arg(m->Y);
}

QImage TMonGroupLayoutView::Compose() const
{
    TVireoBoard board;
    board.SetSize(ScreenWidth, ScreenHeight);
    auto& backdrop = const_cast<TVireoSheet&>(FBackdrop);
    // Only the top-left kLayoutWidth x kLayoutHeight of the backdrop goes onto the ScreenWidth x
    // ScreenHeight board.
    board.DrawSheet(0, 0, {0, 0, kLayoutWidth, kLayoutHeight}, backdrop);
    if (FTroop) {
        const std::vector<TMemberShape> shapes = Shapes();
        // DrawOrder decides the overlap: a member drawn later covers the earlier ones.
        for (int i : DrawOrder(FTroop->Members, shapes)) {
            if (i >= kTroopMaxMembers)
                continue;
            const TVudMonGroupMonsterItem* m = FTroop->Members.At(i);
            TVireoSheet& sheet = *FSheets[size_t(i)];
            const TVudMonsterItem* enemy =
                DataBase ? MemberEnemy(DataBase->Monsters(), m->MonsterID) : nullptr;
            // Set on every compose because the flag and the enemy can change between paints; the
            // invisible flag wins over the enemy's see-through setting.
            sheet.Opacity = m->Invisible                    ? kInvisibleOpacity
                            : (enemy && enemy->Transparent) ? kSeeThroughOpacity
                                                            : 255;
            board.DrawSheet(m->X - sheet.Width() / 2, m->Y - sheet.Height() / 2, sheet.BoundsRect(),
                            sheet);
        }
    }
    QImage image = boardImage(board);
    // For no selection MemberRect returns an empty, invalid rectangle, so no frame is drawn.
    const QRect frame = MemberRect(FSelected);
    if (frame.isValid()) {
        QPainter p(&image);
        p.setPen(Qt::white);
        // drawRect with a one-pixel pen covers one pixel more in each direction, so shrinking by
        // one keeps the frame inside the member's rectangle.
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    return image;
}

void TMonGroupLayoutView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Compose());
}

void TMonGroupLayoutView::mousePressEvent(QMouseEvent* event)
{
    if (!FTroop)
        return;
    // OnChanged fires only if the drag had actually moved the member away from where it started.
    if (event->button() == Qt::RightButton && FDragging) {
        // A right click during a drag puts the member back.
        TVudMonGroupMonsterItem* m = FTroop->Members.At(FSelected);
        const bool moved = m->X != FBeforeDrag.X || m->Y != FBeforeDrag.Y;
        m->X = FBeforeDrag.X;
        m->Y = FBeforeDrag.Y;
        FDragging = false;
        hideHint();
        update();
        if (moved && OnChanged)
            OnChanged();
        return;
    }
    if (event->button() == Qt::MiddleButton)
        return;
    // While another widget holds the mouse grab, such as an open popup, the press is ignored.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        return;
    FRightPressed = event->button() == Qt::RightButton;
    hideHint();
    setFocus();
    // The selection is cleared before the hit test, so a click on empty space deselects; OnSelect
    // fires in both cases.
    FSelected = -1;
    update();
    const QPoint at = event->position().toPoint();
    const int hit = HitMember(FTroop->Members, Shapes(), at.x(), at.y());
    if (hit >= 0 && hit < kTroopMaxMembers) {
        const TVudMonGroupMonsterItem* m = FTroop->Members.At(hit);
        FBeforeDrag = {m->X, m->Y};
        FSelected = hit;
        // Only the left button drags; a right press just selects, so the release can open the
        // menu.
        FDragging = event->button() == Qt::LeftButton;
        FLastPointer = {at.x(), at.y()};
        if (FDragging)
            showHint(at);
    }
    if (OnSelect)
        OnSelect();
}

void TMonGroupLayoutView::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging || !FTroop || FSelected < 0 || FSelected >= FTroop->Members.Count())
        return;
    // Shift moves in 1-pixel steps, otherwise 4.
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 1 : 4;
    TVudMonGroupMonsterItem* m = FTroop->Members.At(FSelected);
    const QPoint at = event->position().toPoint();
    // FLastPointer takes the pointer DragTo returns, not the raw one, so the next move is measured
    // from there.
    const TDragState after = DragTo({{m->X, m->Y}, FLastPointer}, {at.x(), at.y()}, step);
    FLastPointer = after.Pointer;
    // The hint follows the pointer on every move, but a repaint and OnChanged happen only when the
    // position changed.
    const bool moved = after.Position.X != m->X || after.Position.Y != m->Y;
    m->X = after.Position.X;
    m->Y = after.Position.Y;
    showHint(at);
    if (moved) {
        update();
        if (OnChanged)
            OnChanged();
    }
}

void TMonGroupLayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    hideHint();
    const bool wasDrag = FDragging;
    FDragging = false;
    // The menu opens only on a right release that follows a right press in this view, and not when
    // a drag was in progress.
    if (event->button() != Qt::RightButton || !FRightPressed || wasDrag)
        return;
    FRightPressed = false;
    const QPoint at = event->position().toPoint();
    // The release must still be over the selected member; with no selection the empty rectangle
    // contains nothing, so no menu.
    if (rect().contains(at) && MemberRect(FSelected).contains(at)) {
        FInvisible->setChecked(FTroop->Members.At(FSelected)->Invisible != 0);
        FMenu->popup(event->globalPosition().toPoint());
    }
}

void TMonGroupLayoutView::keyPressEvent(QKeyEvent* event)
{
    // The owner does the removal through OnDelete; every other key goes to QWidget.
    if (event->key() == Qt::Key_Delete && FSelected >= 0) {
        if (OnDelete)
            OnDelete();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMonGroupLayoutView::toggleInvisible()
{
    if (!FTroop || FSelected < 0 || FSelected >= FTroop->Members.Count())
        return;
    TVudMonGroupMonsterItem* m = FTroop->Members.At(FSelected);
    // The flag is stored as 0 or 1.
    m->Invisible = m->Invisible ? 0 : 1;
    update();
    if (OnChanged)
        OnChanged();
}

void TMonGroupLayoutView::showHint(QPoint at)
{
    FHint = MemberText(FSelected);
    // The tip is placed 20 pixels below the pointer, so it does not cover the spot being dragged.
    QToolTip::showText(mapToGlobal(at + QPoint(0, 20)), FHint, this);
}

void TMonGroupLayoutView::hideHint()
{
    FHint.clear();
    QToolTip::hideText();
}

// ---- accessibility -------------------------------------------------------------------------

namespace {

class TMemberAccessible : public TAccessibleItem {
public:
    TMemberAccessible(TMonGroupLayoutView* view, int index) : TAccessibleItem(view, index) {}

protected:
    TMonGroupLayoutView* view() const { return static_cast<TMonGroupLayoutView*>(Owner()); }
    int ItemCount() const override
    {
        return view()->Troop() ? view()->Troop()->Members.Count() : 0;
    }
    QString ItemText() const override
    {
        // The second line becomes a parenthesised part: "1: <enemy name> (160, 116)".
        QString text = view()->MemberText(Index()).replace(QLatin1Char('\n'), QLatin1String(" ("));
        text += QLatin1Char(')');
        if (view()->Troop()->Members.At(Index())->Invisible)
            text += QStringLiteral(" invisible");
        return text;
    }
    QRect ItemRect() const override
    {
        const QRect r = view()->MemberRect(Index());
        // Accessibility wants screen coordinates, so the view-relative rectangle is moved to
        // global.
        return QRect(view()->mapToGlobal(r.topLeft()), r.size());
    }
    void ItemState(QAccessible::State& s) const override
    {
        s.selected = view()->Selected() == Index();
    }
    void Press() override
    {
        view()->setFocus();
        view()->SetSelected(Index());
        if (view()->OnSelect)
            view()->OnSelect();
    }
};

class TLayoutAccessible : public TAccessibleItems {
public:
    explicit TLayoutAccessible(TMonGroupLayoutView* view)
        : TAccessibleItems(view, QAccessible::List)
    {
    }
    TMonGroupLayoutView* view() const { return static_cast<TMonGroupLayoutView*>(widget()); }
    int childCount() const override
    {
        return view()->Troop() ? view()->Troop()->Members.Count() : 0;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = view()->mapFromGlobal(QPoint(x, y));
        if (!view()->Troop())
            return nullptr;
        return child(HitMember(view()->Troop()->Members, view()->Shapes(), p.x(), p.y()));
    }

protected:
    QAccessibleInterface* MakeItem(int index) const override
    {
        return new TMemberAccessible(view(), index);
    }
};

} // namespace

QAccessibleInterface* MonGroupLayoutAccessibleFactory(const QString& className, QObject* object)
{
    // Matched by class name; the view itself is created with no accessible wrapper of its own.
    if (className == QLatin1String("TMonGroupLayoutView") && object && object->isWidgetType())
        return new TLayoutAccessible(static_cast<TMonGroupLayoutView*>(object));
    return nullptr;
}
