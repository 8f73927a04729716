/*
 * Checks the condition page: the twenty text colours read from the system graphic, the colour
 * combo built from them, the controls locked for condition 1, and controls enabled by the
 * condition type or by a restriction box. A built 8-bit picture with a known palette lets
 * expected() compute the colour at any pixel, so each sampled colour can be checked against its
 * position.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "DataBaseTestKit.h"
#include "EDStatus.h"
#include "GR_ChipSet.h"
#include "VireoImageFile.h"

namespace {

TFormEDStatus* statusPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDStatus*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// An 8-bit picture whose pixel (x, y) has index (x / 16 + y / 16) % 250 + 1, entry i = (i, 2i, 3i).
TVireoBitmap systemPicture(int width, int height)
{
    // Palette entry i is (i, 2i, 3i) cut to bytes, so entry 100 is (100, 200, 44).
    TVireoBitmap b(width, height, 8);
    for (int i = 0; i < 256; ++i)
        b.Palette[size_t(i)] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = uint8_t((x / 16 + y / 16) % 250 + 1);
    return b;
}

// Gives the colour the picture holds at (x, y), masking 2i and 3i to a byte the way the uint8_t
// casts do; index 8 gives (8, 16, 24).
QColor expected(int x, int y)
{
    const int i = (x / 16 + y / 16) % 250 + 1;
    return QColor(i, (2 * i) & 255, (3 * i) & 255);
}

} // namespace

TEST(StatusPage, TextColoursComeFromTheSystemGraphicAndNeverFromOutsideIt)
{
    const TVireoBitmap full = systemPicture(160, 80);
    const TVireoBitmap narrow = systemPicture(50, 80); // columns 0..3 only
    const TVireoBitmap low = systemPicture(160, 60);   // the first row only
    const TVireoBitmap truecolour(160, 80, 24);
    // With no picture every colour is black.
    const auto none = SystemTextColours(static_cast<const TVireoBitmap*>(nullptr));
    for (const QColor& c : none)
        EXPECT_EQ(c, QColor(Qt::black));
    const auto all = SystemTextColours(&full);
    const auto someColumns = SystemTextColours(&narrow);
    const auto firstRow = SystemTextColours(&low);
    const auto noPalette = SystemTextColours(&truecolour);
    for (int k = 0; k < 20; ++k) {
        // Colour k is sampled at x = 16 * (k % 10) and y = 56 + 16 * (k / 10), ten per row at y 56
        // and 72; k = 13 is (48, 72).
        const int x = 16 * (k % 10), y = 56 + 16 * (k / 10);
        EXPECT_EQ(all[size_t(k)], expected(x, y)) << k;
        // A sample outside the picture's width or height is black, and so is every sample from a
        // picture without a palette.
        EXPECT_EQ(someColumns[size_t(k)], x < 50 ? expected(x, y) : QColor(Qt::black)) << k;
        EXPECT_EQ(firstRow[size_t(k)], y < 60 ? expected(x, y) : QColor(Qt::black)) << k;
        EXPECT_EQ(noPalette[size_t(k)], QColor(Qt::black)) << k;
    }
}

TEST(StatusPage, TheColourListShowsTheProjectsSystemGraphic)
{
    TDataBaseFixture f;
    std::filesystem::create_directories(f.Folder / "System");
    // Saves the picture as the project's system graphic and points material lookup at the fixture
    // folder, so the page finds it by the name Marco.
    SaveImageFile(systemPicture(160, 80), f.Folder / "System" / "Marco.png");
    SetMaterialResolver([&](const std::string& name, const std::string& folder) {
        return ResolveMaterialIn(f.Folder, name, folder);
    });
    f.DataBase.System().SystemName = "Marco";
    auto form = f.Open(TFormDataBase::tabConditions);
    auto* page = statusPage(*form);
    ASSERT_EQ(page->ComboColour()->count(), 20);
    // Row 13 matches the sample at (48, 72), as in the table above.
    EXPECT_EQ(page->ComboColour()->itemData(13).value<QColor>(), expected(16 * 3, 72));
    EXPECT_EQ(page->ComboColour()->currentIndex(), f.DataBase.Statuses().Find(1)->Color);
    // Clears the resolver so later tests do not look in this folder.
    SetMaterialResolver({});
}

TEST(StatusPage, TheFirstConditionIsFixedAndStepDamageNeedsTheMovementKind)
{
    TDataBaseFixture f;
    f.DataBase.Statuses().Obtain(2)->Name = "Veneno";
    auto form = f.Open(TFormDataBase::tabConditions);
    auto* page = statusPage(*form);
    // The page opens on condition 1: its listed controls are disabled, but name and colour stay
    // editable.
    ASSERT_EQ(page->SelectedRecord()->ID, 1);
    ASSERT_FALSE(page->FixedForFirst().empty());
    for (QWidget* w : page->FixedForFirst())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->EditName()->isEnabled());
    EXPECT_TRUE(page->ComboColour()->isEnabled());

    // Moving to condition 2 enables those controls and moving back disables them, so the lock
    // follows the selection.
    page->SelectNext();
    ASSERT_EQ(page->SelectedRecord()->ID, 2);
    for (QWidget* w : page->FixedForFirst())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // "Efecto en Batalla" cannot lose HP per step; "Efecto en Movimiento" can.
    page->TypeGroup()->button(0)->click();
    EXPECT_FALSE(page->EditHpStep()->isEnabled());
    // Type button 1 enables per-step HP loss and stores type 1.
    page->TypeGroup()->button(1)->click();
    EXPECT_TRUE(page->EditHpStep()->isEnabled());
    EXPECT_EQ(f.DataBase.Statuses().Find(2)->StatusType, 1);
    // A skill restriction's value only while its box is ticked.
    EXPECT_FALSE(page->EditLimitAttack()->isEnabled());
    // Ticking the box enables its value, and the value is written straight into the record.
    page->CheckLimitAttack()->click();
    EXPECT_TRUE(page->EditLimitAttack()->isEnabled());
    page->EditLimitAttack()->setValue(120);
    EXPECT_EQ(f.DataBase.Statuses().Find(2)->LimitAttackValue, 120);
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    page->SelectPrevious();
    for (QWidget* w : page->FixedForFirst())
        EXPECT_FALSE(w->isEnabled());
}
