/*
 * Tests the tile set page of the database window, first through the free functions that map grid
 * cells to tile IDs, cycle passability states and pick a direction from a click point, then
 * through simulated mouse clicks on the page's grid. The page edits the chip set record of the
 * fixture's database in place, so each click is checked directly on the record and on the Apply
 * button. The last test saves with OK, reads the file back, and checks that a hero in the run-time
 * world is stopped by the changed flag.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "ChipSetEdit.h"
#include "DataBaseTestKit.h"
#include "EDChipSet.h"
#include "GameWorld.h"
#include "LD_Map.h"

namespace {

// EXPECT_NE records a failure without stopping the test, so callers get a null pointer back when
// the page is of another type.
TFormEDChipSet* chipPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDChipSet*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// Clicks cell k of the shown grid at a point inside it.
void clickCell(TChipSetGrid* grid, int k, QPoint inCell, Qt::MouseButton button = Qt::LeftButton)
{
    // Cell k sits at column k % kChipColumns and row k / kChipColumns, each kChipCell pixels
    // across; inCell is the offset inside that cell.
    const QPoint at((k % kChipColumns) * kChipCell + inCell.x(),
                    (k / kChipColumns) * kChipCell + inCell.y());
    QTest::mouseClick(grid, button, Qt::NoModifier, at);
}

} // namespace

TEST(ChipSetEdit, CellTilesFollowTheLayout)
{
    // Pairs of lower cell index and the tile ID it must map to; cells in the same group step
    // through consecutive IDs, such as 18 to 5000 and 161 to 5143.
    const std::pair<int, int> lower[] = {{0, 49},   {1, 1049},  {2, 2049},  {3, 3000},  {5, 3100},
                                         {6, 4049}, {17, 4599}, {18, 5000}, {161, 5143}};
    for (auto [k, tile] : lower)
        EXPECT_EQ(LowerCellTile(k), tile) << k;
    EXPECT_EQ(UpperCellTile(0), 10000);
    EXPECT_EQ(UpperCellTile(143), 10143);
}

TEST(ChipSetEdit, PassabilityCyclesBothWays)
{
    struct TCase {
        bool lower;
        int k;
        // Flag values after each left click from the first one; the loop checks every step with
        // NextPassState and the same step reversed with PreviousPassState.
        std::vector<int> forward; // left clicks from the first state on
    };
    const TCase cases[] = {
        {true, 18, {0x0F, 0x00, 0x1F, 0x0F}},       // row 3
        {true, 6, {0x0F, 0x00, 0x1F, 0x30, 0x0F}},  // row 1
        {true, 17, {0x0F, 0x00, 0x1F, 0x30, 0x0F}}, // row 2
        {false, 6, {0x0F, 0x00, 0x1F, 0x0F}},       // the upper layer has no square
        {false, 7, {0x4F, 0x40, 0x5F, 0x4F}},       // the encounter mark stays
    };
    for (const TCase& c : cases) {
        for (size_t i = 0; i + 1 < c.forward.size(); ++i) {
            EXPECT_EQ(NextPassState(c.forward[i], c.lower, c.k), c.forward[i + 1])
                << c.k << " step " << i;
            // Backwards the circle comes back with all four directions.
            EXPECT_EQ(PreviousPassState(c.forward[i + 1], c.lower, c.k), c.forward[i])
                << c.k << " back " << i;
        }
    }
    // A circle with some directions goes back to the star keeping them (the square in rows 1-2).
    EXPECT_EQ(PreviousPassState(0x05, true, 20), 0x15);
    // At cell 8 the step back from 0x05 gives 0x30 instead of the 0x15 that cell 20 gives.
    EXPECT_EQ(PreviousPassState(0x05, true, 8), 0x30);
    EXPECT_EQ(NextPassState(0x05, true, 20), 0x00);
}

TEST(ChipSetEdit, TrianglesChooseTheDirection)
{
    // Points inside a cell and the direction bit each one must give; the corner points check which
    // triangle wins on the boundaries, so (0,0) goes left, (31,0) up and (31,31) down.
    const struct {
        QPoint at;
        int bit;
    } cases[] = {{{16, 3}, cpUp},  {{16, 29}, cpDown}, {{29, 16}, cpRight}, {{3, 16}, cpLeft},
                 {{0, 0}, cpLeft}, {{31, 0}, cpUp},    {{31, 31}, cpDown}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectionAt(c.at.x(), c.at.y()), c.bit) << c.at.x() << "," << c.at.y();
}

TEST(ChipSetPage, ClicksEditTheLiveRecordAndEnableApply)
{
    TDataBaseFixture f;
    auto form = f.Open(TFormDataBase::tabChipSets);
    auto* page = chipPage(*form);
    TVudChipSetItem& chips = *f.DataBase.ChipSets().Find(1);
    TChipSetGrid* grid = page->Grid();
    // The fixture's cell 18 must start at the circle, 0x0F, or the expected cycle below would not
    // line up.
    ASSERT_EQ(chips.LowerFlag(18), 0x0F);

    // Lower row 3: circle, cross, star, circle; the right button walks back.
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        clickCell(grid, 18, {16, 16});
        seen.push_back(chips.LowerFlag(18));
    }
    EXPECT_EQ(seen, (std::vector<int>{0x00, 0x1F, 0x0F}));
    EXPECT_TRUE(form->ButtonApply()->isEnabled());
    clickCell(grid, 18, {16, 16}, Qt::RightButton);
    EXPECT_EQ(chips.LowerFlag(18), 0x1F);
    // The second right click takes cell 18 back to 0x0F, so the row 1 checks start from the same
    // state.
    clickCell(grid, 18, {16, 16}, Qt::RightButton);

    // Row 1 passes through the square.
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        clickCell(grid, 6, {16, 16});
        seen.push_back(chips.LowerFlag(6));
    }
    EXPECT_EQ(seen, (std::vector<int>{0x00, 0x1F, 0x30, 0x0F}));

    // The four triangles of "4 Direcciones".
    page->SelectMode(cmDirections);
    const std::pair<QPoint, int> triangles[] = {
        {{16, 4}, 0x08}, {{16, 28}, 0x01}, {{28, 16}, 0x04}, {{4, 16}, 0x02}};
    for (auto [at, bit] : triangles) {
        const int before = chips.LowerFlag(30);
        clickCell(grid, 30, at);
        // XOR of the flags before and after leaves only the bits the click toggled, which must be
        // exactly the triangle's bit.
        EXPECT_EQ(before ^ chips.LowerFlag(30), bit);
    }

    // The upper layer: never the square, its first cell is fixed, and the encounter mark.
    page->SelectLayer(false);
    EXPECT_EQ(grid->Rows(), 24);
    EXPECT_FALSE(page->ModeButton(cmTerrain)->isVisible());
    page->SelectMode(cmBlock);
    // Three clicks from 0x0F go through 0x00 and 0x1F and back to 0x0F, because the upper layer's
    // cycle skips the square.
    for (int i = 0; i < 3; ++i)
        clickCell(grid, 6, {16, 16});
    EXPECT_EQ(chips.UpperFlag(6), 0x0F);
    const int first = chips.UpperFlag(0);
    clickCell(grid, 0, {16, 16});
    // The first upper cell stays unchanged by a click.
    EXPECT_EQ(chips.UpperFlag(0), first);
    page->SelectMode(cmEncounter);
    clickCell(grid, 9, {16, 16});
    EXPECT_EQ(chips.UpperFlag(9) & 0x40, 0x40);
}

TEST(ChipSetPage, TerrainPaintingAndTransformAllTouchOnlyTheLowerTiles)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 4; ++id)
        f.DataBase.Grounds().Obtain(id)->Name = "t" + std::to_string(id);
    auto form = f.Open(TFormDataBase::tabChipSets);
    auto* page = chipPage(*form);
    TVudChipSetItem& chips = *f.DataBase.ChipSets().Find(1);
    // A copy of all 144 upper flags, so the end of the test can show that terrain painting and the
    // transform left them alone.
    const std::vector<uint8_t> upper(chips.UpperFlags, chips.UpperFlags + 144);
    EXPECT_FALSE(page->ButtonGroundAll()->isEnabled());
    page->SelectMode(cmTerrain);
    ASSERT_TRUE(page->ButtonGroundAll()->isEnabled());
    ASSERT_EQ(page->ComboTerrain()->count(), 4);
    page->ComboTerrain()->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user's
    // choice would; index 2 is the terrain with ID 3.
    emit page->ComboTerrain()->activated(2);
    clickCell(page->Grid(), 25, {5, 5});
    EXPECT_EQ(chips.TerrainID(25), 3);
    // The right button picks the cell's terrain.
    page->ComboTerrain()->setCurrentIndex(0);
    clickCell(page->Grid(), 25, {5, 5}, Qt::RightButton);
    EXPECT_EQ(page->ComboTerrain()->currentIndex(), 2);

    // Answers the modal dialog that ButtonGroundAllClick opens: row 3 is the terrain with ID 4,
    // which every one of the 162 lower cells must then hold.
    TModalWatcher watcher([](QWidget* w) {
        auto* d = qobject_cast<TFormEDChipSetGroundAll*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Transformat todo en..."));
        d->List()->setCurrentRow(3);
        d->accept();
    });
    page->ButtonGroundAllClick();
    for (int k = 0; k < 162; ++k)
        ASSERT_EQ(chips.TerrainID(k), 4) << k;
    EXPECT_EQ(std::vector<uint8_t>(chips.UpperFlags, chips.UpperFlags + 144), upper);
}

TEST(ChipSetPage, ASavedPassabilityChangeStopsTheHeroInTheRunTime)
{
    TDataBaseFixture f;
    auto form = f.Open(TFormDataBase::tabChipSets);
    auto* page = chipPage(*form);
    page->SelectMode(cmBlock);
    // Plain tile 1 (ID 5001, lower cell 19) goes from the circle to the cross.
    ASSERT_EQ(f.DataBase.ChipSets().Find(1)->LowerFlag(19), 0x0F);
    clickCell(page->Grid(), 19, {16, 16});
    form->ButtonOk()->click();

    const auto disk = f.OnDisk();
    EXPECT_EQ(disk->ChipSets().Find(1)->LowerFlag(19), 0x00);
    // A 3 by 1 map whose lower tiles are 5000, 5001 and 5000 under the upper tile 10000, so a step
    // right from (0,0) lands on tile 5001, lower cell 19.
    TVudMap map;
    map.SetWidth(3);
    map.SetHeight(1);
    for (int x = 0; x < 3; ++x) {
        map.SetCell(0, x, 0, uint16_t(x == 1 ? 5001 : 5000));
        map.SetCell(1, x, 0, 10000);
    }
    // A record with cells 18 and 19 still at 0x0F lets the hero step; the record read back from
    // disk, where cell 19 is 0x00, must stop him.
    TVudChipSetItem before;
    before.SetLowerFlag(18, 0x0F);
    before.SetLowerFlag(19, 0x0F);
    EXPECT_TRUE(TGameWorld(map, &before).CanStep({0, 0}, TDir::Right));
    EXPECT_FALSE(TGameWorld(map, disk->ChipSets().Find(1)).CanStep({0, 0}, TDir::Right));
}
