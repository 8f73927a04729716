// One sitting of a player, by the game's keys alone: a shop, the menu, an inn, a new name and a
// save from the menu; then a walk, back to the title, and the save loaded from there gives back
// the game exactly as it was saved.
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "Cp1252.h"
#include "GameFixture.h"
#include "HeadlessPlay.h"
#include "LD_Item.h"
#include "NameEntryMenu.h"
#include "SaveSlots.h"

namespace {
using K = TGameKey;
constexpr int kPotion = 3, kSword = 4;

struct TSitting : TTestGame {
    TTempFolder Folder;

    TSitting()
    {
        TVudItemItem* potion = Db.Items().Obtain(kPotion);
        potion->Name = "Poción";
        potion->ItemType = 6;
        potion->HpRecovery = 20;
        potion->Price = 30;
        TVudItemItem* sword = Db.Items().Obtain(kSword);
        sword->Name = "Sable";
        sword->ItemType = 1;
        sword->AttackBonus = 15;
        sword->Price = 50;
        // Below the hero a shop, to his right an inn, to his left a desk to sign the name.
        AddEvent(*Maps[0], 1, 2, 3, 0, {L(ccShop, 0, {0, 0, 0, 0, kPotion, kSword})});
        AddEvent(*Maps[0], 2, 3, 2, 0, {L(ccInn, 0, {0, 25, 0})});
        AddEvent(*Maps[0], 3, 1, 2, 0, {L(ccEnterName, 0, {1, 0, 0})});
        Start(2, 2);
        Session->SetSaveSlots({Folder.Path, "Juego"});
        State().SetMoney(200);
        State().SetHp(Ana(), 10);
    }
    TGameHero& Ana() { return *State().Hero(1); }
    // Each key for one frame, then a frame without keys.
    void Keys(std::initializer_list<K> keys)
    {
        for (K k : keys) {
            Session->Frame(Press(k));
            Session->Frame({});
        }
    }
    // Cancel until every menu has closed.
    void Leave()
    {
        for (int i = 0; i < 10 && Session->MenuOpen(); ++i)
            Keys({K::Cancel});
    }
    void Idle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Session->Frame({});
    }
    std::string StateWithoutFrames() const
    {
        std::string json = GameStateJson(*Session, {});
        const size_t at = json.find("\"frames\"");
        return json.erase(at, json.find('\n', at) - at);
    }
};
} // namespace

TEST(Sitting, ShopMenuInnNameAndASaveLoadedFromTheTitleComeBackExactly)
{
    TSitting g;
    TGameState& s = g.State();
    const int attack = s.Stat(g.Ana(), TGameHero::stAttack);

    // The shop: buy, a potion, one more, confirm; the sword, one, confirm; back, leave.
    g.Keys({K::Decision, K::Decision, K::Decision, K::Up, K::Decision, K::Down, K::Decision,
            K::Decision, K::Cancel, K::Cancel});
    ASSERT_FALSE(g.Session->MenuOpen());
    EXPECT_EQ(s.Money(), 200 - 2 * 30 - 50);
    EXPECT_EQ(s.Items(), (std::map<int, int>{{kPotion, 2}, {kSword, 1}}));

    // The menu: a potion on the wounded hero, then the sword in his hand.
    g.Keys({K::Cancel, K::Decision, K::Decision, K::Decision});
    g.Leave();
    EXPECT_EQ(g.Ana().Hp, 10 + 20);
    EXPECT_EQ(s.ItemCount(kPotion), 1);
    g.Keys({K::Cancel, K::Down, K::Down, K::Decision, K::Decision, K::Decision, K::Decision});
    g.Leave();
    ASSERT_FALSE(g.Session->MenuOpen());
    EXPECT_EQ(s.Stat(g.Ana(), TGameHero::stAttack), attack + 15);
    EXPECT_EQ(g.Ana().Equipment[0], kSword);

    // The inn to the right: a night for 25.
    g.Keys({K::Right, K::Decision});
    g.Idle(10);
    g.Keys({K::Decision});
    g.Idle(300);
    ASSERT_FALSE(g.Session->MenuOpen());
    EXPECT_EQ(s.Money(), 200 - 2 * 30 - 50 - 25);
    EXPECT_EQ(g.Ana().Hp, s.MaxHp(g.Ana()));

    // The desk to the left: "Ñandú" through the letter grid.
    g.Keys({K::Left, K::Decision});
    ASSERT_TRUE(g.Session->MenuOpen());
    const auto& grid = static_cast<const TNameEntryMenu&>(*g.Session->TopMenu());
    for (char32_t c : std::u32string(U"Ñandú\n"))
        TypeLetter(grid, c, [&](K k) { g.Keys({k}); });
    ASSERT_FALSE(g.Session->MenuOpen());
    EXPECT_EQ(Cp1252ToUtf8(g.Ana().Name), "Ñandú");

    // Save from the menu in slot 3.
    g.Keys({K::Cancel, K::Down, K::Down, K::Down, K::Decision, K::Down, K::Down});
    g.Session->Frame(Press(K::Decision));
    const std::string atSaving = g.StateWithoutFrames();
    g.Leave();
    EXPECT_NE(atSaving.find("\"saves\": [3]"), std::string::npos) << atSaving;
    EXPECT_NE(atSaving.find("\"name\": \"Ñandú\""), std::string::npos) << atSaving;

    // Walk on, quit to the title from the menu, load slot 3.
    g.Keys({K::Up});
    g.Idle(20);
    g.Keys({K::Up});
    g.Idle(20);
    ASSERT_NE(g.StateWithoutFrames(), atSaving);
    g.Keys({K::Cancel, K::Up, K::Decision, K::Decision});
    ASSERT_TRUE(g.Session->ToTitle());
    g.Session->GoToTitle();
    g.Keys({K::Down, K::Decision, K::Down, K::Down});
    g.Session->Frame(Press(K::Decision));
    ASSERT_FALSE(g.Session->AtTitle());
    EXPECT_EQ(g.StateWithoutFrames(), atSaving);
}
