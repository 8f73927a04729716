// Shops, inns and name entry opened by scripts, played with the game's keys.
#include "BattleFixture.h"
#include "CommandCodes.h"
#include "Cp1252.h"
#include "GameFixture.h"
#include "HeadlessPlay.h"
#include "InnMenu.h"
#include "LD_Item.h"
#include "LD_MonGroup.h"
#include "LD_System.h"
#include "LD_Vocabulary.h"
#include "NameEntryMenu.h"
#include "ShopMenu.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using K = TGameKey;
constexpr int kPotion = 1, kSword = 2, kKey = 3;

// The database stores its texts in Windows-1252.
std::string cp(const char* utf8)
{
    // Converts the UTF-8 literal into the database's encoding. Only texts with accented letters or
    // inverted marks go through it; plain ASCII texts are stored directly, because they read the
    // same in both encodings.
    std::string out;
    Utf8ToCp1252(utf8, out);
    return out;
}

// Potions at 30, swords at 200 (hero 2 cannot wear one), a key of no price; heroes 1 and 2 in
// the party with 100 in money.
void stock(TTestGame& g)
{
    // At 30 a potion, the 100 in money pays for three, which the quantity cases and the two-potion
    // purchase (100 - 2 x 30 = 40) rely on.
    g.Db.Items().Obtain(kPotion)->Price = 30;
    TVudItemItem* sword = g.Db.Items().Obtain(kSword);
    sword->Price = 200;
    // The flags hold one entry per hero: hero 1 may wear the sword and hero 2 may not, so
    // WhoCanEquip(kSword) later yields {1}.
    sword->HeroUsable.SetCount(2);
    sword->HeroUsable.Set(1, 1);
    sword->HeroUsable.Set(2, 0);
    // The key is named but given no price; the selling test expects the shop to refuse it.
    g.Db.Items().Obtain(kKey)->Name = "Llave";
    TVudVocabulary& v = g.Db.Vocabulary();
    // These three texts are the ones TheGoodsShowWhoCanWearThemAndTheStyleTexts reads back in
    // order: on opening, on the goods list and after a purchase, for a shop command whose second
    // parameter is 0.
    v.Shops[0].Greeting = "Bienvenido.";
    v.Shops[0].BuyWhat = cp("¿Qué compras?");
    v.Shops[0].BuyDone = "Gracias.";
    // The inn greeting is assembled as GreetingBefore, the price, a space, Currency and
    // GreetingAfter. A price of 30 gives "Son " + "30" + " " + "G" + " la noche." = "Son 30 G la
    // noche.".
    v.Inns[1].GreetingBefore = "Son ";
    v.Currency = "G";
    v.Inns[1].GreetingAfter = " la noche.";
    v.Inns[1].Question = cp("¿Te quedas?");
    // The database is filled before Start; the party and the money are then set on the started
    // game's state.
    g.Start();
    g.State().AddToParty(2);
    g.State().SetMoney(100);
}

// Runs a script, pressing the keys one every other frame while a menu is open, until the script
// has ended and no menu is left.
void play(TTestGame& g, const TVudEventScriptList& script, const std::vector<TGameKey>& keys)
{
    // The loop runs while a script or a menu is active, capped at 3000 frames so a stuck menu
    // cannot loop forever.
    g.Session->StartScript(script);
    size_t next = 0;
    for (int f = 0; f < 3000 && (g.Session->MainRunning() || g.Session->MenuOpen()); ++f) {
        TFrameInput in;
        // Keys go in only while a menu is open and only on even frames, so every press is followed
        // by a frame without input. Keys are never spent while the script is between menus.
        if (g.Session->MenuOpen() && f % 2 == 0 && next < keys.size())
            in = Press(keys[next++]);
        g.Session->Frame(in);
    }
    // Fails when the menu closed before all keys were used, or when it is still open after them.
    EXPECT_EQ(next, keys.size()) << "keys left over";
    EXPECT_FALSE(g.Session->MenuOpen());
}

// A shop with trade branches: V1 = 1 after a trade, 2 without; then V2 = 7 after the block.
TLines shopWithBranches(std::vector<int32_t> params)
{
    // In the shop parameters the third value turns the trade branches on, and the goods' item ids
    // follow from the fifth value on. The branch bodies sit at indent 1 and close with ccBlockEnd
    // before the next branch.
    return {L(ccShop, 0, std::move(params)),
            L(ccShopTrade, 0),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 1}),
            L(ccBlockEnd, 1),
            L(ccShopNoTrade, 0),
            L(ccVariable, 1, {0, 1, 0, 0, 0, 2}),
            L(ccBlockEnd, 1),
            L(ccShopEnd, 0),
            L(ccVariable, 0, {0, 2, 0, 0, 0, 7})};
}

// Decision picks the buy command and then the first good, Up raises the quantity from 1 to 2, and
// Decision pays 2 x 30. The two Cancels leave the goods list and then the shop.
TEST(Shop, BuyingTwoPotionsTakesTheirPriceAndTakesTheTradeBranch)
{
    TTestGame g;
    stock(g);
    const TVudEventScriptList script = Script(shopWithBranches({0, 0, 1, 0, kPotion, kSword}));
    // Buy, the first good, one more, confirm; back to the commands, leave.
    play(g, script, {K::Decision, K::Decision, K::Up, K::Decision, K::Cancel, K::Cancel});
    EXPECT_EQ(g.State().Money(), 40);
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{kPotion, 2}}));
    EXPECT_EQ(g.State().Variable(1), 1);
    EXPECT_EQ(g.State().Variable(2), 7);
    // The state file must show the same money and items; item counts are keyed by the item id as a
    // string.
    const std::string json = GameStateJson(*g.Session, {});
    EXPECT_NE(json.find("\"money\": 40,"), std::string::npos);
    EXPECT_NE(json.find("\"items\": {\"1\": 2},"), std::string::npos);
}

// The party carries one potion in every case. A shop whose first parameter is 1 opens on the
// goods, and one whose first parameter is 2 opens on the party's items. Only a completed purchase
// or sale selects the trade branch (V1 = 1).
TEST(Shop, TheBranchFollowsWhetherAnythingWasTraded)
{
    struct Case {
        const char* what;
        std::vector<int32_t> params;
        std::vector<TGameKey> keys;
        int branch; // V1
        // The potions carried when the shop closes, starting from one.
        int potions;
    } cases[] = {
        {"left at once", {0, 0, 1, 0, kPotion}, {K::Down, K::Down, K::Decision}, 2, 1},
        {"looked and left", {0, 0, 1, 0, kPotion}, {K::Decision, K::Cancel, K::Cancel}, 2, 1},
        {"a quantity cancelled",
         {0, 0, 1, 0, kPotion},
         {K::Decision, K::Decision, K::Cancel, K::Cancel, K::Cancel},
         2,
         1},
        {"buy only opens on the goods",
         {1, 0, 1, 0, kPotion},
         {K::Decision, K::Decision, K::Cancel},
         1,
         2},
        {"sell only opens on the party's items",
         {2, 0, 1, 0, kPotion},
         {K::Decision, K::Decision, K::Cancel},
         1,
         0},
    };
    for (const Case& c : cases) {
        TTestGame g;
        stock(g);
        g.State().SetItemCount(kPotion, 1);
        const TVudEventScriptList script = Script(shopWithBranches(c.params));
        play(g, script, c.keys);
        EXPECT_EQ(g.State().Variable(1), c.branch) << c.what;
        EXPECT_EQ(g.State().Variable(2), 7) << c.what;
        EXPECT_EQ(g.State().ItemCount(kPotion), c.potions) << c.what;
    }
}

TEST(Shop, WithoutBranchesOrWithBranchesItsScriptLacksTheScriptGoesOn)
{
    // With the branch flag off or on and no branch lines in the script, both variable lines after
    // the shop must still run.
    for (int32_t branches : {0, 1}) {
        TTestGame g;
        stock(g);
        const TVudEventScriptList script =
            Script({L(ccShop, 0, {0, 0, branches, 0, kPotion}),
                    L(ccVariable, 0, {0, 2, 0, 0, 0, 7}), L(ccVariable, 0, {0, 3, 0, 0, 0, 8})});
        play(g, script, {K::Cancel});
        EXPECT_EQ(g.State().Variable(2), 7) << branches;
        EXPECT_EQ(g.State().Variable(3), 8) << branches;
    }
}

// The quantity window holds what the money pays for and what fits under 99 carried.
TEST(Shop, TheQuantityIsBoundByTheMoneyAndByNinetyNineCarried)
{
    struct Case {
        const char* what;
        int money, carried, price;
        std::vector<TGameKey> keys; // after choosing the good
        // The highest quantity the window allows, counted from 1.
        int most;                   // 0: the good is refused
        // The quantity the keys leave in the window, which is bought on the final Decision.
        int bought;
    } cases[] = {
        {"money for three", 100, 0, 30, {K::Up, K::Up, K::Up, K::Up, K::Up}, 3, 3},
        {"tens stop at the money", 1000, 0, 30, {K::Right, K::Right, K::Right, K::Right}, 33, 33},
        {"room for four", 999999, 95, 1, {K::Right}, 4, 4},
        {"free goods up to 99",
         0,
         0,
         0,
         {K::Right, K::Right, K::Right, K::Right, K::Right, K::Right, K::Right, K::Right, K::Right,
          K::Right},
         99,
         99},
        {"down from the top", 1000, 0, 30, {K::Right, K::Right, K::Left, K::Down}, 33, 10},
        {"not below one", 100, 0, 30, {K::Down, K::Left}, 3, 1},
        {"99 carried", 999999, 99, 1, {}, 0, 0},
        {"not enough money", 29, 0, 30, {}, 0, 0},
    };
    for (const Case& c : cases) {
        TTestGame g;
        stock(g);
        g.Db.Items().Find(kPotion)->Price = c.price;
        g.State().SetMoney(c.money);
        g.State().SetItemCount(kPotion, c.carried);
        // Built straight from a buy-only shop line, so the menu starts on the goods list and no
        // script is involved.
        TShopMenu shop(*g.Session, L(ccShop, 0, {1, 0, 0, 0, kPotion}));
        ASSERT_EQ(shop.Phase(), TShopMenu::TPhase::BuyList);
        shop.Frame(Press(K::Decision));
        // With no money for one good, or no room under 99, Decision leaves the menu on the goods
        // list.
        if (c.most == 0) {
            EXPECT_EQ(shop.Phase(), TShopMenu::TPhase::BuyList) << c.what;
            continue;
        }
        ASSERT_EQ(shop.Phase(), TShopMenu::TPhase::BuyQuantity) << c.what;
        EXPECT_EQ(shop.MaxQuantity(), c.most) << c.what;
        // Up and Down step the quantity by one, Right and Left by ten, clamped between 1 and the
        // maximum. "down from the top" traces 1 + 10 + 10 = 21, then 21 - 10 = 11, then 11 - 1 =
        // 10.
        for (TGameKey k : c.keys)
            shop.Frame(Press(k));
        shop.Frame(Press(K::Decision));
        EXPECT_EQ(g.State().ItemCount(kPotion), c.carried + c.bought) << c.what;
        EXPECT_EQ(g.State().Money(), c.money - c.bought * c.price) << c.what;
        EXPECT_EQ(shop.Result(), 0) << c.what;
    }
}

// A sell-only shop lists the party's items in id order and offers half the price: 200 / 2 = 100
// for a sword.
TEST(Shop, SellingPaysHalfThePriceAndRefusesWhatHasNone)
{
    TTestGame g;
    stock(g);
    g.State().SetItemCount(kSword, 3);
    g.State().SetItemCount(kKey, 1);
    TShopMenu shop(*g.Session, L(ccShop, 0, {2, 0, 0, 0}));
    ASSERT_EQ(shop.List(), (std::vector<int>{kSword, kKey}));
    EXPECT_EQ(shop.SellPrice(kSword), 100);
    // Decision picks the sword, Up raises the quantity to 2, and Decision sells: the money goes
    // from 100 to 300 and three swords become one.
    for (TGameKey k : {K::Decision, K::Up, K::Decision})
        shop.Frame(Press(k));
    EXPECT_EQ(g.State().Money(), 300);
    EXPECT_EQ(g.State().ItemCount(kSword), 1);
    // The key has no price: the shop will not take it.
    shop.Frame(Press(K::Down));
    ASSERT_EQ(shop.Highlighted(), kKey);
    shop.Frame(Press(K::Decision));
    EXPECT_EQ(shop.Phase(), TShopMenu::TPhase::SellList);
    // Money is never sold past its limit: near it, the sword is refused.
    g.State().SetMoney(999950);
    shop.Frame(Press(K::Up));
    shop.Frame(Press(K::Decision));
    EXPECT_EQ(shop.Phase(), TShopMenu::TPhase::SellList);
    EXPECT_EQ(g.State().ItemCount(kSword), 1);
    // The last one sold leaves the list.
    g.State().SetMoney(0);
    // The first Decision opens the quantity for the last sword and the second sells it. The money
    // goes from 0 to 100 and the sword leaves the list.
    shop.Frame(Press(K::Decision));
    shop.Frame(Press(K::Decision));
    EXPECT_EQ(shop.List(), (std::vector<int>{kKey}));
    EXPECT_EQ(g.State().Money(), 100);
}

TEST(Shop, TheGoodsShowWhoCanWearThemAndTheStyleTexts)
{
    TTestGame g;
    stock(g);
    // Item 999 has no record and must be dropped from the goods.
    TShopMenu shop(*g.Session, L(ccShop, 0, {0, 0, 0, 0, kPotion, kSword, 999}));
    EXPECT_EQ(Cp1252ToUtf8(shop.Message()), "Bienvenido.");
    shop.Frame(Press(K::Decision));
    EXPECT_EQ(shop.List(), (std::vector<int>{kPotion, kSword})) << "an item that does not exist";
    EXPECT_EQ(Cp1252ToUtf8(shop.Message()), "¿Qué compras?");
    EXPECT_TRUE(shop.WhoCanEquip(kPotion).empty());
    EXPECT_EQ(shop.WhoCanEquip(kSword), (std::vector<int>{1}));
    // The potion is chosen and one is bought at 30, which brings up the after-purchase text.
    shop.Frame(Press(K::Decision));
    shop.Frame(Press(K::Decision));
    EXPECT_EQ(Cp1252ToUtf8(shop.Message()), "Gracias.");
}

TEST(Shop, AShopAnInnOrANameEntryInABattleEventIsPassedOver)
{
    TBattleGame g;
    // Monster group 3's first event page is set to fire on the battle's turns. Its script holds
    // one shop, one inn and one name entry, then a switch command.
    TVudBattleEventPageItem& page = *g.Db.MonGroups().Find(3)->Pages.At(0);
    page.Trigger.Flags = TVudBattleEventTrigger::tfTurn;
    page.Trigger.TurnA = 0;
    page.Trigger.TurnB = 1;
    page.Script = Script({L(ccShop, 0, {0, 0, 0, 0, kPotion}), L(ccInn, 0, {0, 0, 0}),
                          L(ccEnterName, 0, {1, 0, 0}), L(ccSwitch, 0, {0, 5, 5, 0})});
    g.Play(Script({BattleLine(3)}));
    // Switch 5 being on shows the page ran past all three menu commands. No menu is left open and
    // the battle still ends in victory.
    EXPECT_TRUE(g.State().Switch(5));
    EXPECT_FALSE(g.Session->MenuOpen());
    ASSERT_EQ(g.Session->Battles().size(), 1u);
    EXPECT_EQ(g.Session->Battles()[0].Result, TBattleResult::Victory);
}

// An inn with stay branches: V1 = 1 after a stay, 2 without.
TLines innWithBranches(int32_t price)
{
    // The inn line holds the style, the price and a third value that turns the stay branches on,
    // as in the shop's branch flag.
    return {L(ccInn, 0, {1, price, 1}), L(ccInnStay, 0),   L(ccVariable, 1, {0, 1, 0, 0, 0, 1}),
            L(ccBlockEnd, 1),           L(ccInnNoStay, 0), L(ccVariable, 1, {0, 1, 0, 0, 0, 2}),
            L(ccBlockEnd, 1),           L(ccInnEnd, 0)};
}

TEST(Inn, AStayHealsThePartyForThePrice)
{
    TTestGame g;
    stock(g);
    TGameState& s = g.State();
    TGameHero& ana = *s.Hero(1);
    TGameHero& bruno = *s.Hero(2);
    // Ana is hurt, drained and carries condition 2; Bruno is at 0 HP with condition 1. The stay
    // must restore both to their maxima and clear every condition.
    s.SetHp(ana, 5);
    s.SetMp(ana, 0);
    ana.Conditions.insert(2);
    s.SetHp(bruno, 0);
    bruno.Conditions.insert(1);
    s.System().Music[TSystemSettings::muInn].Name = "Posada"; // as the system music command sets it
    g.Session->PlayMusic("Campo", 0, 100, 100, 50);
    std::vector<std::string> music;
    // The listener is attached after "Campo" starts, so only the music changes the inn makes are
    // recorded.
    g.Session->OnMusic = [&](const std::string& name, int, int, int, int) {
        music.push_back(name);
    };
    const TVudEventScriptList script = Script(innWithBranches(30));
    // One Decision accepts the first answer, which is to stay.
    play(g, script, {K::Decision});
    EXPECT_EQ(music, (std::vector<std::string>{"Posada", "Campo"})) << "the inn's tune, then back";
    EXPECT_EQ(s.Money(), 70);
    for (const TGameHero* h : {&ana, &bruno}) {
        EXPECT_EQ(h->Hp, s.MaxHp(*h));
        EXPECT_EQ(h->Mp, s.MaxMp(*h));
        EXPECT_TRUE(h->Conditions.empty());
    }
    EXPECT_EQ(s.Variable(1), 1);
}

TEST(Inn, WithoutTheMoneyOrWhenDeclinedNobodyStays)
{
    struct Case {
        const char* what;
        int money;
        std::vector<TGameKey> keys;
    } cases[] = {
        {"too poor, then cancel", 29, {K::Decision, K::Cancel}},
        {"the second answer", 100, {K::Down, K::Decision}},
        {"cancel", 100, {K::Cancel}},
    };
    for (const Case& c : cases) {
        TTestGame g;
        stock(g);
        TGameState& s = g.State();
        s.SetMoney(c.money);
        s.SetHp(*s.Hero(1), 5);
        const TVudEventScriptList script = Script(innWithBranches(30));
        play(g, script, c.keys);
        EXPECT_EQ(s.Money(), c.money) << c.what;
        EXPECT_EQ(s.Hero(1)->Hp, 5) << c.what;
        EXPECT_EQ(s.Variable(1), 2) << c.what;
    }
}

TEST(Inn, TheGreetingCarriesThePriceAndThePartyHealsInTheDark)
{
    TTestGame g;
    stock(g);
    // The third parameter is 0 here, so the inn has no branches; the menu is driven directly.
    TInnMenu inn(*g.Session, L(ccInn, 0, {1, 30, 0}));
    const std::vector<std::string> greeting = inn.Greeting();
    ASSERT_EQ(greeting.size(), 2u);
    EXPECT_EQ(Cp1252ToUtf8(greeting[0]), "Son 30 G la noche.");
    EXPECT_EQ(Cp1252ToUtf8(greeting[1]), "¿Te quedas?");
    g.State().SetHp(*g.State().Hero(1), 5);
    inn.Frame(Press(K::Decision));
    // Counting the accepting frame, this makes FadeFrames frames. The fade is not yet complete and
    // the heroes are not yet healed.
    for (int f = 0; f < TInnMenu::FadeFrames - 1; ++f)
        inn.Frame({});
    EXPECT_EQ(g.State().Hero(1)->Hp, 5) << "not before the screen is black";
    EXPECT_LT(inn.Darkness(), 1.0);
    // The next frame completes the fade to black, and healing happens exactly then.
    inn.Frame({});
    EXPECT_EQ(inn.Darkness(), 1.0);
    EXPECT_EQ(g.State().Hero(1)->Hp, g.State().MaxHp(*g.State().Hero(1)));
    int frames = 0;
    // Frame keeps returning true while the inn runs. The rest of the sleep and the fade back take
    // SleepFrames + FadeFrames - 1 more frames before it reports the end.
    while (inn.Frame({}) && frames < 1000)
        ++frames;
    EXPECT_EQ(frames, TInnMenu::SleepFrames + TInnMenu::FadeFrames - 1);
    EXPECT_EQ(inn.Darkness(), 0.0);
}

void type(TNameEntryMenu& menu, char32_t c)
{
    // TypeLetter supplies the keys that move to a letter and take it; each key is sent as a frame
    // of its own.
    TypeLetter(menu, c, [&](TGameKey k) { menu.Frame(Press(k)); });
}

TEST(NameEntry, TheLetterGridTypesSpanishNamesIntoTheHero)
{
    struct Case {
        const char* what;
        // The hero to rename, the letter page the grid opens on, and whether the hero's current
        // name is kept to edit (1 keeps "Ana").
        std::vector<int32_t> params;
        std::u32string typed; // '\b' cancel, '\n' finish
        const char* name;     // UTF-8
    } cases[] = {
        {"accents and eñe", {1, 0, 0}, U"Ñandú\n", "Ñandú"},
        {"the lower page first", {1, 1, 0}, U"ñu\n", "ñu"},
        {"signs and upper case", {1, 0, 0}, U"¡Sí! 2\n", "¡Sí! 2"},
        {"the current name shown", {1, 0, 1}, U"s\n", "Anas"},
        {"cancel deletes", {1, 0, 1}, U"\b\b\bÜ\n", "Ü"},
        {"twelve at most", {2, 0, 0}, U"ABCDEFGHIJKLMN\n", "ABCDEFGHIJKL"},
        {"twelve with accents", {2, 0, 0}, U"ÁÉÍÓÚÜáéíóúüñ\n", "ÁÉÍÓÚÜáéíóúü"},
        {"an empty name is refused", {1, 0, 0}, U"\n \n\bX\n", "X"},
    };
    for (const Case& c : cases) {
        TTestGame g;
        stock(g);
        TNameEntryMenu menu(*g.Session, L(ccEnterName, 0, c.params));
        // The cursor starts on the first row, first column, whatever page or name the menu opens
        // with.
        EXPECT_EQ(menu.Row(), 0);
        EXPECT_EQ(menu.Column(), 0);
        for (char32_t ch : c.typed) {
            ASSERT_FALSE(menu.Closed()) << c.what;
            type(menu, ch);
        }
        EXPECT_TRUE(menu.Closed()) << c.what;
        // The name is stored in the database's encoding, so it is converted back before the
        // comparison.
        EXPECT_EQ(Cp1252ToUtf8(g.State().Hero(c.params[0])->Name), c.name) << c.what;
    }
}

TEST(NameEntry, TheDeleteEntryAndTheStateFileSeeTheNewName)
{
    TTestGame g;
    stock(g);
    TNameEntryMenu menu(*g.Session, L(ccEnterName, 0, {1, 0, 1}));
    EXPECT_EQ(menu.Name(), "Ana");
    // Up from the first row lands on the last row's delete entry.
    menu.Frame(Press(K::Up));
    // Delete is the column of the delete entry, so that many Right presses from column 0 reach it
    // on the last row.
    for (int i = 0; i < TNameEntryMenu::Delete; ++i)
        menu.Frame(Press(K::Right));
    menu.Frame(Press(K::Decision));
    EXPECT_EQ(menu.Name(), "An");
    type(menu, U'\n');
    // The state file lists heroes keyed by id, and hero 1 must already carry the shortened name.
    EXPECT_NE(GameStateJson(*g.Session, {}).find("\"1\": {\"name\": \"An\","), std::string::npos);
}

// Automated play: an input file drives the name entry an event opens.
TEST(NameEntry, HeadlessPlayRenamesThroughTheScriptAndAHeroThatDoesNotExistIsPassedOver)
{
    TTestGame g;
    // Hero 7 does not exist, so the first name entry is skipped and the second renames hero 1.
    // Switch 1 shows the script reached its end.
    AddEvent(*g.Maps[0], 1, 3, 3, 3,
             {L(ccEnterName, 0, {7, 0, 0}), L(ccEnterName, 0, {1, 0, 0}),
              L(ccSwitch, 0, {0, 1, 0, 0}), L(ccEraseEvent, 0)});
    g.Start();
    THeadlessRun run;
    std::string error;
    // Z is on the third row, seventh column; then down to the last row and right to finish.
    ASSERT_TRUE(ParseKeyPresses("10 down\n12 down\n14 right\n16 right\n18 right\n20 right\n"
                                "22 right\n24 right\n26 decision\n28 down\n30 down\n32 right\n"
                                "34 decision\n",
                                run.Presses, error))
        << error;
    // The presses are replayed at their listed frames while the session runs with no window.
    RunHeadless(*g.Session, run);
    EXPECT_EQ(g.State().Hero(1)->Name, "Z");
    EXPECT_TRUE(g.State().Switch(1));
}
// Automated play over a little town: an input file buys two potions from the shopkeeper below
// the hero and stays at the inn to the right; then the hero is renamed "Ñandú" at the desk to
// the left. The state file shows each step exactly.
TEST(NameEntry, AutomatedPlayBuysRestsAndRenamesTheHero)
{
    TTestGame g;
    // The hero stands at (1, 1): the shop is the cell below it, the inn the cell to its right and
    // the desk the cell to its left.
    AddEvent(*g.Maps[0], 1, 1, 2, 0, {L(ccShop, 0, {0, 0, 0, 0, kPotion, kSword})});
    AddEvent(*g.Maps[0], 2, 2, 1, 0, {L(ccInn, 0, {0, 25, 0})});
    AddEvent(*g.Maps[0], 3, 0, 1, 0, {L(ccEnterName, 0, {1, 0, 0})});
    // stock ends by starting the game, so the events are placed on the map before it.
    stock(g); // starts at (1, 1) facing down, 100 in money
    TGameState& s = g.State();
    // With 3 HP the hero's full 40 in the state file can only come from the inn's healing.
    s.SetHp(*s.Hero(1), 3);
    THeadlessRun run;
    std::string error;
    ASSERT_TRUE(ParseKeyPresses("# the shop: buy, a potion, one more, confirm, back, leave\n"
                                "5 decision\n10 decision\n12 decision\n14 up\n16 decision\n"
                                "18 cancel\n20 cancel\n"
                                "# the inn: turn right, speak, stay\n"
                                "30 right\n40 decision\n45 decision\n",
                                run.Presses, error))
        << error;
    run.FrameLimit = 300;
    RunHeadless(*g.Session, run);
    std::string json = GameStateJson(*g.Session, {});
    EXPECT_NE(json.find("\"money\": 15,"), std::string::npos) << json; // 100 - 2 x 30 - 25
    EXPECT_NE(json.find("\"items\": {\"1\": 2},"), std::string::npos) << json;
    EXPECT_NE(json.find("\"1\": {\"name\": \"Ana\", \"level\": 1, \"hp\": 40, \"mp\": 40"),
              std::string::npos)
        << json;
    // The desk to the left: turn, speak, type.
    TGameSession& session = *g.Session;
    // Each key is followed by an empty frame, so consecutive presses arrive as separate presses.
    auto press = [&](TGameKey k) {
        session.Frame(Press(k));
        session.Frame({});
    };
    press(K::Left);
    press(K::Decision);
    ASSERT_TRUE(session.MenuOpen());
    // The desk's event is the one that opens this menu, so the top menu here is the name entry.
    const auto& menu = static_cast<const TNameEntryMenu&>(*session.TopMenu());
    for (char32_t c : std::u32string(U"Ñandú\n"))
        TypeLetter(menu, c, press);
    EXPECT_FALSE(session.MenuOpen());
    json = GameStateJson(session, {});
    EXPECT_NE(json.find("\"1\": {\"name\": \"Ñandú\","), std::string::npos) << json;
}
} // namespace
