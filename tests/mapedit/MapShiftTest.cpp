// Map shift: the model moves both layers and the events cyclically; the dialog gives the offset.
#include "MapShift.h"
#include "LD_Map.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// The application object is made on the first call and kept for the whole run. The static argc and
// argv outlive it, because QApplication keeps references to them. The dialog test calls this
// before it builds any widget.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "MapShiftTest";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// This remainder is never negative when b is positive. For example, floorMod(-1, 7) = ((-1 % 7) +
// 7) % 7 = 6, where plain % would give -1.
int floorMod(int a, int b)
{
    return ((a % b) + b) % b;
}

// A 7 x 5 looping map whose every cell is unique, with events in the corners and the middle.
void makeMap(TVudMap& map)
{
    // Lower cell (x, y) holds 5000 + x + 7y and upper cell (x, y) holds 10000 + x + 7y. Each value
    // therefore names its own cell, so a cell taken from the wrong source can never compare equal
    // by chance.
    map.Clear();
    map.SetWidth(7);
    map.SetHeight(5);
    map.SetScrollType(3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            map.SetCell(0, x, y, uint16_t(5000 + x + 7 * y));
            map.SetCell(1, x, y, uint16_t(10000 + x + 7 * y));
        }
    const QPoint places[] = {{0, 0}, {6, 4}, {3, 2}, {6, 0}};
    for (int i = 0; i < 4; ++i) {
        // Events 1 to 4 are obtained in this order, and the checks below read them back by
        // position with At(i).
        TVudEventItem* ev = map.Events.Obtain(i + 1);
        ev->X = places[i].x();
        ev->Y = places[i].y();
    }
}

TEST(MapShift, CellsAndEventsMoveCyclically)
{
    // The offsets include whole-map shifts (7, 5), a full negative width (-7, 0) and shifts of
    // more than one wrap (-15, 11). These check identity and repeated wrapping as well as single
    // steps.
    const QPoint offsets[] = {{1, 0},   {0, 1}, {-1, 0}, {0, -1},  {3, -2},
                              {-6, -4}, {7, 5}, {-7, 0}, {-15, 11}};
    for (const QPoint d : offsets) {
        TVudMap before, map;
        makeMap(before);
        makeMap(map);
        // Modified is cleared first, so the expectation below shows that Shift itself set it.
        map.Modified = false;
        map.Shift(d.x(), d.y());
        EXPECT_TRUE(map.Modified);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // After a shift, cell (x, y) came from (x - dx, y - dy), wrapped. For offset (3,
                // -2) at (1, 0): sx = floorMod(-2, 7) = 5 and sy = floorMod(2, 5) = 2.
                const int sx = floorMod(x - d.x(), 7), sy = floorMod(y - d.y(), 5);
                ASSERT_EQ(map.LowerLayer().Get(x, y), before.LowerLayer().Get(sx, sy))
                    << "offset " << d.x() << "," << d.y() << " cell " << x << "," << y;
                ASSERT_EQ(map.UpperLayer().Get(x, y), before.UpperLayer().Get(sx, sy));
            }
        for (int i = 0; i < 4; ++i) {
            const TVudEventItem* was = before.Events.At(i);
            const TVudEventItem* now = map.Events.At(i);
            // A negative shift keeps every event inside the map.
            EXPECT_EQ(now->X, floorMod(was->X + d.x(), 7)) << "offset " << d.x() << "," << d.y();
            EXPECT_EQ(now->Y, floorMod(was->Y + d.y(), 5)) << "offset " << d.x() << "," << d.y();
        }
    }
}

TEST(MapShift, DialogOffsetsAndRangesAndMemory)
{
    app();
    // The remembered choice is cleared so that an earlier dialog cannot change the first case.
    TFormMapShift::ResetRemembered();
    struct Case {
        const char* radio;
        int count;
        QPoint offset;
        int max;
    };
    // The dialog is for a 20 x 15 map. The spin maximum follows the axis of the chosen direction:
    // 15 for up and down, 20 for left and right. In the RadioRight case the spin box holds the 25
    // down to 20.
    const Case cases[] = {{"RadioUp", 3, {0, -3}, 15},
                          {"RadioLeft", 4, {-4, 0}, 20},
                          {"RadioRight", 25, {20, 0}, 20}, // clamped to the width
                          {"RadioDown", 15, {0, 15}, 15}};
    // Each case is accepted in turn, so the last one (down by 15) is the choice the next dialog
    // must bring back.
    for (const Case& c : cases) {
        TFormMapShift form(20, 15);
        form.findChild<QRadioButton*>(c.radio)->setChecked(true);
        auto* spin = form.findChild<QSpinBox*>("SpinCount");
        EXPECT_EQ(spin->maximum(), c.max) << c.radio;
        EXPECT_EQ(spin->minimum(), 1);
        spin->setValue(c.count);
        EXPECT_EQ(form.Offset(), c.offset) << c.radio;
        form.findChild<QPushButton*>("ButtonOk")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TFormMapShift again(20, 15);
    EXPECT_TRUE(again.findChild<QRadioButton*>("RadioDown")->isChecked());
    EXPECT_EQ(again.Offset(), QPoint(0, 15));
    TFormMapShift::ResetRemembered();
    TFormMapShift fresh(20, 15);
    // With nothing remembered, the dialog starts at an offset of one step towards negative y.
    EXPECT_EQ(fresh.Offset(), QPoint(0, -1));
    EXPECT_EQ(fresh.windowTitle(), "Mover Mapa");
}

} // namespace
