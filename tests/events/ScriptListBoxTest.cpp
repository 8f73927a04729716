#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ScriptListBox.h"

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_events";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv); // never torn down
    return *instance;
}

// Commands on even rows, labels on odd ones, 200 rows, the end row last.
std::vector<std::string> rows(int n = 200)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(i % 2 ? ":Etiqueta" : "<>Esperar:1.0seg");
    out.back() = "<>";
    return out;
}

struct TListFixture {
    QApplication& App = app();
    TScriptListBox Box;

    TListFixture()
    {
        Box.resize(300, 10 * Box.RowHeight() + 2 * Box.frameWidth());
        Box.Model().Refill(rows());
        Box.RowsChanged();
        Box.show();
        Box.activateWindow();
        Box.setFocus();
        QApplication::processEvents();
    }
    int H() const { return Box.RowHeight(); }
    QPoint RowPoint(int visibleRow) const { return QPoint(20, visibleRow * H() + H() / 2); }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), Box.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                      mods);
        QApplication::sendEvent(Box.viewport(), &e);
    }
    void Click(int visibleRow, Qt::KeyboardModifiers mods = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, RowPoint(visibleRow), button, mods);
        Send(QEvent::MouseButtonRelease, RowPoint(visibleRow), button, mods);
    }
};

TEST(ScriptListBox, ShowsWholeRowsAndScrolls)
{
    TListFixture f;
    const TScriptListModel& m = f.Box.Model();
    EXPECT_EQ(m.VisibleRows(), 10);
    EXPECT_EQ(f.Box.verticalScrollBar()->maximum(), 190);
    EXPECT_EQ(f.Box.verticalScrollBar()->pageStep(), 10);
    f.Box.verticalScrollBar()->setValue(50);
    EXPECT_EQ(m.TopIndex(), 50);
    EXPECT_EQ(m.ItemIndex(), 0); // scrolling leaves the cursor alone

    f.Box.Model().Refill(rows(6));
    f.Box.RowsChanged();
    EXPECT_FALSE(f.Box.verticalScrollBar()->isEnabled());
    EXPECT_EQ(m.TopIndex(), 0);
}

TEST(ScriptListBox, ClicksAndShiftClicksSelect)
{
    TListFixture f;
    const TScriptListModel& m = f.Box.Model();
    QSignalSpy moved(&f.Box, &TScriptListBox::SelectionChanged);
    f.Click(4);
    EXPECT_EQ(m.ItemIndex(), 4);
    EXPECT_EQ(m.SelStart(), 4);
    EXPECT_EQ(m.SelEnd(), 5);
    EXPECT_GE(moved.count(), 1);
    f.Click(7, Qt::ShiftModifier);
    EXPECT_EQ(m.Anchor(), 4);
    EXPECT_EQ(m.SelStart(), 4);
    EXPECT_EQ(m.SelEnd(), 7);
    // A right press inside the selection keeps it for the menu; outside it moves the cursor.
    f.Click(5, {}, Qt::RightButton);
    EXPECT_EQ(m.SelEnd(), 7);
    EXPECT_EQ(m.ItemIndex(), 7);
    f.Click(9, {}, Qt::RightButton);
    EXPECT_EQ(m.ItemIndex(), 9);
    EXPECT_FALSE(m.HasSelection());
    // Below the last row there is none to click.
    QSignalSpy doubled(&f.Box, &TScriptListBox::DoubleClicked);
    f.Send(QEvent::MouseButtonDblClick, f.RowPoint(2), Qt::LeftButton);
    EXPECT_EQ(doubled.count(), 1);
}

TEST(ScriptListBox, KeysMoveTheCursorAndShiftExtends)
{
    TListFixture f;
    const TScriptListModel& m = f.Box.Model();
    QTest::keyClick(&f.Box, Qt::Key_Down);
    EXPECT_EQ(m.ItemIndex(), 2);
    QTest::keyClick(&f.Box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m.SelStart(), 2);
    EXPECT_EQ(m.SelEnd(), 5);
    QTest::keyClick(&f.Box, Qt::Key_PageDown);
    EXPECT_EQ(m.ItemIndex(), 10); // 4 + 5 rows, then on to the next command row
    EXPECT_EQ(m.TopIndex(), 1);   // scrolled so the cursor is the last whole row
    EXPECT_EQ(f.Box.verticalScrollBar()->value(), 1);
    QTest::keyClick(&f.Box, Qt::Key_End);
    EXPECT_EQ(m.ItemIndex(), 199);
    EXPECT_EQ(m.TopIndex(), 190);
    QTest::keyClick(&f.Box, Qt::Key_Home);
    EXPECT_EQ(m.ItemIndex(), 0);
    EXPECT_EQ(m.TopIndex(), 0);
}

TEST(ScriptListBox, DragMovesTheCursorAndScrollsPastTheEdge)
{
    TListFixture f;
    const TScriptListModel& m = f.Box.Model();
    f.Send(QEvent::MouseButtonPress, f.RowPoint(2), Qt::LeftButton);
    f.Send(QEvent::MouseMove, f.RowPoint(6), Qt::LeftButton);
    EXPECT_EQ(m.ItemIndex(), 6);
    EXPECT_EQ(m.Anchor(), 6); // dragging moves, it does not extend
    // Past the bottom edge the timer scrolls and takes the cursor along.
    f.Send(QEvent::MouseMove, QPoint(20, 10 * f.H() + 3 * f.H()), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.TopIndex() >= 6; }, 2000));
    EXPECT_EQ(m.ItemIndex(), m.TopIndex() + 9);
    f.Send(QEvent::MouseButtonRelease, QPoint(20, 12 * f.H()), Qt::LeftButton);
    EXPECT_FALSE(f.Box.Dragging());
    const int top = m.TopIndex();
    QTest::qWait(150);
    EXPECT_EQ(m.TopIndex(), top);
    // Keys are ignored while the mouse is held.
    f.Send(QEvent::MouseButtonPress, f.RowPoint(2), Qt::LeftButton);
    const int cursor = m.ItemIndex();
    QTest::keyClick(&f.Box, Qt::Key_Home);
    EXPECT_EQ(m.ItemIndex(), cursor);
    f.Send(QEvent::MouseButtonRelease, f.RowPoint(2), Qt::LeftButton);
}

TEST(ScriptListBox, TheSelectionIsDrawnOnlyWithTheFocus)
{
    TListFixture f;
    f.Click(2);
    ASSERT_TRUE(f.Box.hasFocus());
    const QColor highlight = f.Box.palette().color(QPalette::Highlight);
    const QColor base = f.Box.palette().color(QPalette::Base);
    const int x = f.Box.viewport()->width() - 4;
    QImage shot = f.Box.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(x, 2 * f.H() + f.H() / 2), highlight);
    EXPECT_EQ(shot.pixelColor(x, 3 * f.H() + f.H() / 2), highlight);
    EXPECT_EQ(shot.pixelColor(x, 4 * f.H() + f.H() / 2), base);
    f.Box.clearFocus();
    shot = f.Box.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(x, 2 * f.H() + f.H() / 2), base);
}

TEST(ScriptListBox, RowsAreItemsOfTheAccessibilityTree)
{
    TListFixture f;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f.Box);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->childCount(), 200);
    QAccessibleInterface* row = list->child(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8("<>Esperar:1.0seg"));
    EXPECT_EQ(list->indexOfChild(row), 4);
    EXPECT_EQ(list->child(4), row);
    EXPECT_FALSE(row->state().selected);
    ASSERT_TRUE(row->actionInterface());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.Box.Model().ItemIndex(), 4);
    EXPECT_TRUE(row->state().selected);
    EXPECT_TRUE(list->child(5)->state().selected); // the label goes with its command
    EXPECT_EQ(list->focusChild(), row);
    EXPECT_EQ(list->child(200), nullptr);
}

TEST(ScriptListBox, F9AndAClickInTheMarginSetBreakpoints)
{
    TListFixture f;
    const TScriptListModel& m = f.Box.Model();
    QSignalSpy toggled(&f.Box, &TScriptListBox::MarkToggled);
    // A window's own F9 (test play, battle test) must not take the key from the list.
    QAction windowF9(&f.Box);
    windowF9.setShortcut(QKeySequence(Qt::Key_F9));
    windowF9.setShortcutContext(Qt::WindowShortcut);
    f.Box.addAction(&windowF9);
    QSignalSpy windowKey(&windowF9, &QAction::triggered);
    f.Click(4);
    QTest::keyClick(&f.Box, Qt::Key_F9);
    EXPECT_TRUE(m.IsMarked(4));
    EXPECT_EQ(windowKey.count(), 0);
    // The margin beside row 7: its mark, and the cursor stays on row 4.
    const QPoint margin(f.Box.MarginWidth() / 2, 7 * f.H() + f.H() / 2);
    f.Send(QEvent::MouseButtonPress, margin, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, margin, Qt::LeftButton);
    EXPECT_TRUE(m.IsMarked(7));
    EXPECT_EQ(m.ItemIndex(), 4);
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(1).at(0).toInt(), 7);
    // A double click there is two toggles, and opens no command.
    QSignalSpy doubled(&f.Box, &TScriptListBox::DoubleClicked);
    const QPoint row9(f.Box.MarginWidth() / 2, 9 * f.H() + f.H() / 2);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        f.Send(t, row9, Qt::LeftButton);
    EXPECT_FALSE(m.IsMarked(9));
    EXPECT_EQ(doubled.count(), 0);

    // Drawn as a red dot in the margin; the row's text says so to a screen reader.
    const QImage shot = f.Box.viewport()->grab().toImage();
    const QColor dot = shot.pixelColor(f.Box.MarginWidth() / 2, 7 * f.H() + f.H() / 2);
    EXPECT_GT(dot.red(), 150);
    EXPECT_LT(dot.green(), 80);
    EXPECT_EQ(shot.pixelColor(f.Box.MarginWidth() / 2, 6 * f.H() + f.H() / 2),
              f.Box.palette().color(QPalette::Base));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f.Box);
    EXPECT_EQ(list->child(7)->text(QAccessible::Name),
              QString::fromUtf8(":Etiqueta, punto de parada"));
    EXPECT_EQ(list->child(6)->text(QAccessible::Name), QString::fromUtf8("<>Esperar:1.0seg"));
    // Its toggle action takes the mark away again, as a second F9 does on row 4.
    list->child(7)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTest::keyClick(&f.Box, Qt::Key_F9);
    EXPECT_TRUE(m.MarkedRows().empty());
    // Ctrl+F9 is not the breakpoint key.
    QTest::keyClick(&f.Box, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_TRUE(m.MarkedRows().empty());
}

} // namespace
