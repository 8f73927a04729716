/*
 * Tests the shared small controls and helpers one at a time: the pure DialogPosition calculation,
 * the OK/Cancel/Help row from MakeButtonRow, the read-only TClickBox that runs its OnClick
 * callback, TBlankingSpinBox's empty text while disabled, and TPathBox's shortened display of long
 * paths.
 */
#include "BlankingSpinBox.h"
#include "ButtonRow.h"
#include "ClickBox.h"
#include "DialogPlacement.h"
#include "PathBox.h"
#include "TestSandbox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace {

TEST(DialogPlacement, CentredOrOffsetThenKeptOnScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect owner(100, 50, 800, 600);
    const QPoint client(104, 80);
    const struct {
        std::optional<QPoint> offset;
        QSize dialog;
        QPoint expected;
    } cases[] = {
        {std::nullopt, QSize(400, 300), QPoint(300, 200)},
        {QPoint(16, 24), QSize(400, 300), QPoint(120, 104)},
        {QPoint(1000, 700), QSize(400, 300), QPoint(880, 500)}, // pulled back to the right/bottom
        {QPoint(-500, -500), QSize(400, 300), QPoint(0, 0)},    // never above or left of the screen
        {std::nullopt, QSize(2000, 1000), QPoint(0, 0)},        // larger than the screen
    };
    // Centred: the owner's centre (500, 350) minus half the 400 × 300 dialog gives (300, 200). An
    // offset is added to the client point instead, 104 + 16 = 120 and 80 + 24 = 104. The screen
    // then wins: 1104 is pulled back to 1280 − 400 = 880, negatives rise to 0, and a dialog larger
    // than the screen goes to its top-left corner.
    for (const auto& c : cases)
        EXPECT_EQ(DialogPosition(owner, client, c.dialog, screen, c.offset), c.expected);
    // This screen starts at x 1280, so the centred x of 300 is raised to that edge, while y 200
    // already fits.
    EXPECT_EQ(
        DialogPosition(owner, client, QSize(400, 300), QRect(1280, 0, 1024, 768), std::nullopt),
        QPoint(1280, 200))
        << "second screen";
}

TEST(ButtonRow, NamedButtonsOkIsDefaultCancelRejects)
{
    QDialog dialog;
    const TButtonRow row = MakeButtonRow(&dialog, {.Help = true, .Mnemonics = true});
    // setLayout makes the dialog the layout's owner, so this row needs no cleanup, unlike the
    // second row below.
    dialog.setLayout(row.Layout);
    ASSERT_TRUE(row.Ok && row.Cancel && row.Help);
    EXPECT_EQ(row.Ok->objectName(), "ButtonOk");
    EXPECT_EQ(row.Cancel->objectName(), "ButtonCancel");
    EXPECT_EQ(row.Help->objectName(), "ButtonHelp");
    // Mnemonics puts the & marker into the texts; the second row, made without it, has a plain
    // Cancel text.
    EXPECT_EQ(row.Ok->text(), "&Aceptar");
    EXPECT_TRUE(row.Ok->isDefault());
    // OK is the dialog's to wire; only Cancel closes it on its own.
    QSignalSpy accepted(&dialog, &QDialog::accepted), rejected(&dialog, &QDialog::rejected);
    row.Ok->click();
    EXPECT_EQ(accepted.count(), 0);
    row.Cancel->click();
    EXPECT_EQ(rejected.count(), 1);

    QDialog plain;
    const TButtonRow two = MakeButtonRow(&plain);
    // This row's layout is never set on a dialog, so the test deletes it itself.
    delete two.Layout;
    EXPECT_EQ(two.Help, nullptr);
    EXPECT_EQ(two.Cancel->text(), "Cancelar");
}

TEST(ClickBox, ClickSpaceAndEnterOpenTheChooserADragOffDoesNot)
{
    QWidget window;
    auto* box = new TClickBox(&window);
    box->resize(120, 24);
    int opened = 0;
    box->OnClick = [&] { ++opened; };
    window.show();
    // Being read-only is why the later A key leaves the text empty, while Space and Return still
    // open the chooser.
    EXPECT_TRUE(box->isReadOnly());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(opened, 3);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    // x 500 lies far past the box's width of 120, so this release does not count as a click.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_EQ(opened, 3) << "released outside the box";
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(box->text(), "") << "read-only";
}

TEST(BlankingSpinBox, DisabledShowsNothingAndKeepsItsValue)
{
    TBlankingSpinBox spin;
    spin.setRange(1, 8);
    spin.setValue(5);
    EXPECT_EQ(spin.text(), "5");
    spin.setEnabled(false);
    EXPECT_EQ(spin.text(), "");
    EXPECT_EQ(spin.value(), 5);
    spin.setEnabled(true);
    EXPECT_EQ(spin.text(), "5");
}

TEST(PathBox, LongPathsLoseTheirMiddleAndTheToolTipHasAll)
{
    TPathBox box;
    box.resize(160, 24);
    const QString path = "/home/autor/Proyectos/una carpeta con un nombre largo/Proyecto1";
    // The shown text must fit 160 pixels, so part of the middle is dropped while both ends stay;
    // Path() and the tooltip still return the full string.
    box.SetPath(path);
    EXPECT_EQ(box.Path(), path);
    EXPECT_EQ(box.toolTip(), path);
    EXPECT_TRUE(box.text().startsWith("/home")) << box.text().toStdString();
    EXPECT_TRUE(box.text().endsWith("Proyecto1")) << box.text().toStdString();
    EXPECT_LT(box.text().size(), path.size());
}

} // namespace
