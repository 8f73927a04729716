// The main menu drawn on every page it has, with empty lists, a hero without a face and one whose
// face is missing: each page paints its windows and none reads past its lists.
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Item.h"
#include "LD_Map.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_System.h"
#include "MainMenu.h"
#include "MenuView.h"

#include <gtest/gtest.h>

namespace {
using K = TGameKey;
using TPage = TMainMenu::TPage;

// Builds one frame's input in which the key is both pressed and held.
TFrameInput press(K key)
{
    TFrameInput in;
    in.Pressed[size_t(key)] = in.Held[size_t(key)] = true;
    return in;
}

TEST(MainMenuView, EveryPageDraws)
{
    TVudDataBase db;
    for (int id : {1, 2})
        db.Players().Obtain(id)->Name = id == 1 ? "Ana" : "Bruno";
    // Hero 1 has no face name, and hero 2 names a face the test never provides.
    db.Players().Find(2)->FaceName = "NoExiste";
    db.Items().Obtain(1)->ItemType = 6;   // a medicine
    db.Items().Obtain(2)->ItemType = 1;   // a weapon
    db.Skills().Obtain(1)->SkillType = 1; // teleport
    db.System().SetPartySize(2);
    db.System().SetPartyMember(0, 1);
    db.System().SetPartyMember(1, 2);
    auto map = std::make_shared<TVudMap>();
    map->SetWidth(5);
    map->SetHeight(5);
    TGameSession session(
        db, [&](int, int, int, std::string&) { return map; }, 1);
    ASSERT_TRUE(session.Start(1, 1, 1));
    TGameState& s = session.State();
    s.Hero(1)->Skills.insert(1);
    s.AddTeleportPlace({1, 2, 2, 0});

    // Requires the top menu to be a TMainMenu on the expected page. It draws the menu into a 320
    // by 240 frame, where more than a quarter of the pixels (19200) must differ from black.
    auto draws = [&](const char* what, TPage page) {
        SCOPED_TRACE(what);
        auto* menu = dynamic_cast<TMainMenu*>(session.TopMenu());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->Page(), page);
        TCanvas frame(320, 240);
        DrawGameMenu(frame, *menu, {session, 7});
        int painted = 0;
        for (TArgb p : frame.Pixels())
            painted += p != Argb(0, 0, 0);
        EXPECT_GT(painted, 320 * 240 / 4);
    };
    // For each key in turn, sends one frame with it pressed and then one frame with no input.
    auto keys = [&](std::initializer_list<K> list) {
        for (K k : list) {
            session.Frame(press(k));
            session.Frame({});
        }
    };
    // Cancel from the map is expected to open the main menu on its command page.
    keys({K::Cancel});
    draws("commands", TPage::Commands);
    keys({K::Decision});
    draws("an empty bag", TPage::Items);
    // Items are added only after the empty bag has been drawn; Cancel and Decision then reopen the
    // item page with them listed.
    s.SetItemCount(1, 3);
    s.SetItemCount(2, 1);
    keys({K::Cancel, K::Decision});
    draws("items", TPage::Items);
    keys({K::Decision});
    draws("an item's target", TPage::ItemTarget);
    keys({K::Cancel, K::Cancel, K::Down, K::Decision});
    draws("the party", TPage::Party);
    keys({K::Down, K::Decision});
    draws("a hero without skills", TPage::Skills);
    keys({K::Cancel, K::Up, K::Decision});
    draws("skills", TPage::Skills);
    keys({K::Decision});
    draws("teleport places", TPage::Places);
    keys({K::Cancel, K::Cancel, K::Cancel, K::Down, K::Decision, K::Decision});
    draws("equipment slots", TPage::Slots);
    keys({K::Decision});
    draws("choosing a weapon", TPage::Gear);
    keys({K::Cancel, K::Down, K::Decision});
    draws("nothing to put on", TPage::Gear);
    keys({K::Cancel, K::Cancel, K::Cancel, K::Down, K::Down, K::Decision});
    draws("quitting", TPage::Quit);
}
} // namespace
