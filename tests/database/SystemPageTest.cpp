/*
 * Checks the system page: the vehicle frame table and its step interval, the four starting-party
 * combos and the party rules behind them, and the transition combos. Combos are driven by setting
 * the index and emitting activated. Party slots are checked through PartySlotIDs, which lists the
 * hero id behind each row.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "DataBaseTestKit.h"
#include "EDSystem.h"

namespace {
TFormEDSystem* systemPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDSystem*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

// Returns the hero ids a slot offers, first checking that there is one id per combo row.
QList<int> offered(TFormEDSystem* page, int slot)
{
    EXPECT_EQ(size_t(page->PartySlot(slot)->count()), page->PartySlotIDs(slot).size());
    const std::vector<int>& ids = page->PartySlotIDs(slot);
    return QList<int>(ids.begin(), ids.end());
}
} // namespace

TEST(SystemPage, VehicleFramesStepByTheTable)
{
    const struct {
        int step;
        QPoint at;
    } cases[] = {{0, {24, 96}}, {1, {0, 96}},  {2, {24, 96}},  {3, {48, 96}}, {4, {24, 96}},
                 {16, {24, 0}}, {33, {0, 32}}, {51, {48, 64}}, {64, {24, 96}}};
    // Steps 0 to 4 move x through 24, 0, 24, 48, 24 at y 96, higher steps reach other rows, and
    // step 64 gives the same frame as step 0.
    for (const auto& c : cases)
        EXPECT_EQ(VehicleFrameOffset(c.step), c.at) << c.step;
    EXPECT_EQ(kVehicleStepMs, 266);
}

TEST(SystemPage, StartingPartySlotsFollowTheParty)
{
    TDataBaseFixture f;
    for (int id = 1; id <= 5; ++id)
        f.DataBase.Players().Obtain(id)->Name = "h" + std::to_string(id);
    TVudSystem& s = f.DataBase.System();
    // A party of one, with hero 2 in slot 0.
    s.SetPartySize(1);
    s.SetPartyMember(0, 2);
    auto form = f.Open(TFormDataBase::tabSystem);
    auto* page = systemPage(*form);

    // A party of one: slots 1 and 2 open, 3 and 4 closed; hero 2 is not offered again.
    EXPECT_TRUE(page->PartySlot(0)->isEnabled());
    EXPECT_TRUE(page->PartySlot(1)->isEnabled());
    EXPECT_FALSE(page->PartySlot(2)->isEnabled());
    EXPECT_FALSE(page->PartySlot(3)->isEnabled());
    EXPECT_EQ(page->PartySlot(0)->currentText(), QStringLiteral("0002:h2"));
    // Row 0 is nothing. Slot 0 still offers hero 2 because it holds that hero.
    EXPECT_EQ(offered(page, 1), QList<int>({0, 1, 3, 4, 5}));
    EXPECT_EQ(offered(page, 0), QList<int>({0, 1, 2, 3, 4, 5}));

    // Setting slot 2 grows the party and opens slot 3.
    const int row = page->PartySlot(1)->findText(QStringLiteral("0004:h4"));
    page->PartySlot(1)->setCurrentIndex(row);
    emit page->PartySlot(1)->activated(row);
    EXPECT_EQ(s.PartySize(), 2);
    EXPECT_EQ(s.PartyMember(1), 4);
    EXPECT_TRUE(page->PartySlot(2)->isEnabled());
    // Slot 2 leaves out both party members, heroes 2 and 4.
    EXPECT_EQ(offered(page, 2), QList<int>({0, 1, 3, 5}));
    EXPECT_TRUE(form->ButtonApply()->isEnabled());

    // "(Nada)" in slot 1 cuts the party to nothing.
    page->PartySlot(0)->setCurrentIndex(0);
    emit page->PartySlot(0)->activated(0);
    EXPECT_EQ(s.PartySize(), 0);
    EXPECT_FALSE(page->PartySlot(1)->isEnabled());

    // The rules alone: a closed slot takes nothing.
    ChoosePartySlot(s, 3, 1);
    EXPECT_EQ(s.PartySize(), 0);
}

TEST(SystemPage, TransitionsStoreTheirListPosition)
{
    TDataBaseFixture f;
    auto form = f.Open(TFormDataBase::tabSystem);
    auto* page = systemPage(*form);
    // Transition 0 has 21 rows and transition 1 has 20.
    EXPECT_EQ(page->Transition(0)->count(), 21);
    EXPECT_EQ(page->Transition(1)->count(), 20);
    page->Transition(3)->setCurrentIndex(19);
    emit page->Transition(3)->activated(19);
    // The row position itself is stored: row 19 gives 19.
    EXPECT_EQ(f.DataBase.System().BattleStartShow, 19);
    const int before = page->VehicleStep();
    // One step moves the vehicle step counter on by exactly one.
    page->StepVehicles();
    EXPECT_EQ(page->VehicleStep(), before + 1);
}
