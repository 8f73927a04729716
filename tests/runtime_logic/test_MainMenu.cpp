// The main menu played with the game keys on a small game: items used on the party, skills on
// the map, equipment changed, and what the menu refuses.
#include "CommandCodes.h"
#include "GameFixture.h"
#include "HeadlessPlay.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "MainMenu.h"
#include "MenuRules.h"

#include <gtest/gtest.h>

namespace {
using K = TGameKey;
using TPage = TMainMenu::TPage;

// Items 3 potion (+20 HP), 4 sword (+15), 5 two-handed axe (+30), 6 shield, 7 switch item,
// 8 potion of two uses; skills 4 heal (+12 HP, 5 MP), 5 teleport, 6 escape.
struct TMenuGame : TTestGame {
    // Every item and skill is filled in before Start(1, 1). Tests that alter an entry afterwards
    // use Find on the same database.
    TMenuGame()
    {
        TVudItemItem* potion = Db.Items().Obtain(3);
        potion->Name = "Poción";
        potion->ItemType = 6;
        potion->HpRecovery = 20;
        TVudItemItem* sword = Db.Items().Obtain(4);
        sword->ItemType = 1;
        sword->AttackBonus = 15;
        TVudItemItem* axe = Db.Items().Obtain(5);
        axe->ItemType = 1;
        // TwoHanded is what makes equipping the axe clear the shield slot, as the two-handed test
        // checks.
        axe->TwoHanded = 1;
        axe->AttackBonus = 30;
        Db.Items().Obtain(6)->ItemType = 2;
        TVudItemItem* lever = Db.Items().Obtain(7);
        lever->ItemType = 10;
        lever->SwitchID = 7;
        TVudItemItem* flask = Db.Items().Obtain(8);
        flask->ItemType = 6;
        flask->HpRecovery = 1;
        // Two uses per flask, so the use test spends four uses on two flasks and the count goes 2,
        // 1, 1, 0.
        flask->Uses = 2;
        TVudSkillItem* heal = Db.Skills().Obtain(4);
        heal->Scope = 3;
        heal->AffectHp = 1;
        // With MagicInfluence and Variance both zero, the heal is exactly BaseEffect. Bruno at 7
        // HP ends at 7 + 12 = 19.
        heal->BaseEffect = 12;
        heal->MagicInfluence = 0;
        heal->Variance = 0;
        heal->MpCost = 5;
        Db.Skills().Obtain(5)->SkillType = 1;
        Db.Skills().Obtain(6)->SkillType = 2;
        // This map is pushed after the fixture's own map, so it is map 2, the teleport test's
        // destination. (3, 4) lies inside its 10 by 8 cells.
        Maps.push_back(MakeMap(10, 8));
        // The hero starts at (1, 1), so one step right in the potion test ends at x = 2.
        Start(1, 1);
    }
    TGameHero& Ana() { return *State().Hero(1); }
    // Gives nullptr when the top menu is not a TMainMenu, which is why tests assert non-null
    // before calling members through it.
    TMainMenu* Menu() { return dynamic_cast<TMainMenu*>(Session->TopMenu()); }
    // Each key pressed for one frame, with a frame without keys after it.
    void Keys(std::initializer_list<K> keys)
    {
        for (K k : keys) {
            // Each key costs two frames, so n keys advance the session 2n frames. The headless
            // test's presses, two frames apart, follow the same rhythm.
            Session->Frame(Press(k));
            Session->Frame({});
        }
    }
};

TEST(MainMenu, APotionUsedOnAWoundedHeroRestoresItsAmountAndIsSpent)
{
    TMenuGame g;
    g.State().SetItemCount(3, 2);
    g.State().SetHp(g.Ana(), 10);
    g.Keys({K::Cancel});
    ASSERT_NE(g.Menu(), nullptr) << "the cancel key opens the menu on the map";
    EXPECT_EQ(g.Menu()->CommandCursor(), TMainMenu::cmItems);
    g.Keys({K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Items);
    EXPECT_EQ(g.Menu()->List(), std::vector<int>{3});
    g.Keys({K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::ItemTarget);
    // Ana is the only hero under the target cursor, so this decision heals her from 10 to 10 + 20
    // = 30.
    g.Keys({K::Decision});
    EXPECT_EQ(g.Ana().Hp, 30);
    EXPECT_EQ(g.State().ItemCount(3), 1);
    EXPECT_EQ(g.Menu()->Page(), TPage::ItemTarget) << "the last potion can be aimed again";
    g.State().SetHp(g.Ana(), g.State().MaxHp(g.Ana()));
    g.Keys({K::Decision});
    EXPECT_EQ(g.State().ItemCount(3), 1) << "nothing to heal: the potion is kept";
    // One cancel per page: the target page, then the item list, then the command list, after which
    // the menu closes.
    g.Keys({K::Cancel, K::Cancel, K::Cancel});
    EXPECT_FALSE(g.Session->MenuOpen());
    // The map goes on: the hero walks again.
    g.Keys({K::Right});
    // Forty empty frames let the step started by the right key finish before x is read.
    for (int i = 0; i < 40; ++i)
        g.Session->Frame({});
    EXPECT_EQ(g.Session->World().Hero().X, 2);
}

TEST(MainMenu, ItemsThatDoNothingOnTheMapAreListedButNotUsed)
{
    TMenuGame g;
    // A common (key) item, a weapon, a switch item kept for battles.
    g.Db.Items().Find(7)->UsableOnMap = 0;
    for (int id : {1, 4, 7}) {
        SCOPED_TRACE(id);
        g.State().SetItemCount(id, 1);
        EXPECT_FALSE(ItemUsableOnMap(*g.Session, id));
    }
    g.Keys({K::Cancel, K::Decision});
    EXPECT_EQ(g.Menu()->List(), (std::vector<int>{1, 4, 7}));
    // A decision on each item in turn, moving right between them. None is used, so the page stays
    // on the item list with the cursor on the third entry, and the bag and switch 7 are unchanged.
    g.Keys({K::Decision, K::Right, K::Decision, K::Right, K::Decision});
    EXPECT_EQ(g.Menu()->Page(), TPage::Items);
    EXPECT_EQ(g.Menu()->ListCursor(), 2);
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{1, 1}, {4, 1}, {7, 1}}));
    EXPECT_FALSE(g.State().Switch(7));
}

TEST(MainMenu, ASwitchItemTurnsItsSwitchOnAndLeavesTheMenu)
{
    TMenuGame g;
    g.State().SetItemCount(7, 1);
    // Open the menu, choose items, then decide on item 7. It asks for no target and closes the
    // menu at once.
    g.Keys({K::Cancel, K::Decision, K::Decision});
    EXPECT_TRUE(g.State().Switch(7));
    EXPECT_EQ(g.State().ItemCount(7), 0);
    EXPECT_FALSE(g.Session->MenuOpen());
}

TEST(MainMenu, AnItemOfSeveralUsesLastsThatManyUses)
{
    TMenuGame g;
    g.State().SetItemCount(8, 2);
    // Each round resets HP to 5 so the flask always has something to heal. With two uses per
    // flask, the count after rounds 1 to 4 is 2, 1, 1, 0.
    for (int use = 1; use <= 4; ++use) {
        g.State().SetHp(g.Ana(), 5);
        ASSERT_TRUE(UseItemOnMap(*g.Session, 8, 0));
        EXPECT_EQ(g.State().ItemCount(8), use < 2 ? 2 : use < 4 ? 1 : 0) << use;
    }
    g.Db.Items().Find(3)->Uses = 0; // unlimited
    g.State().SetItemCount(3, 1);
    g.State().SetHp(g.Ana(), 5);
    EXPECT_TRUE(UseItemOnMap(*g.Session, 3, 0));
    EXPECT_EQ(g.State().ItemCount(3), 1);
}

TEST(MainMenu, AHealingSkillRestoresHpAndCostsItsMp)
{
    TMenuGame g;
    g.State().AddToParty(2);
    g.Ana().Skills.insert(4);
    TGameHero& bruno = *g.State().Hero(2);
    g.State().SetHp(bruno, 7);
    const int mp = g.Ana().Mp;
    // The second command opens the party page to choose who uses a skill; the next decision picks
    // Ana, the first hero.
    g.Keys({K::Cancel, K::Down, K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Party);
    g.Keys({K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Skills);
    EXPECT_EQ(g.Menu()->HeroID(), 1);
    // The decision picks heal, Down moves the target from Ana to Bruno, and the last decision
    // casts it. Bruno goes from 7 to 19 HP and Ana loses 5 MP.
    g.Keys({K::Decision, K::Down, K::Decision});
    EXPECT_EQ(bruno.Hp, 19);
    EXPECT_EQ(g.Ana().Mp, mp - 5);
    // 4 MP is one below heal's cost of 5.
    g.Ana().Mp = 4;
    EXPECT_FALSE(SkillUsableOnMap(*g.Session, 1, 4)) << "not enough MP";
}

TEST(MainMenu, TeleportAndEscapeSkillsGoToThePlacesTheScriptsSet)
{
    TMenuGame g;
    g.Ana().Skills.insert({5, 6});
    EXPECT_FALSE(SkillUsableOnMap(*g.Session, 1, 5)) << "no destination yet";
    EXPECT_FALSE(SkillUsableOnMap(*g.Session, 1, 6)) << "no escape place yet";
    // The first line adds a place on map 2 at (3, 4) with switch 9 and the second adds one on map
    // 1. The third ({1, 1}) removes that map-1 place, so one place remains. Escape is then set to
    // map 2 at (6, 7), and the last line forbids it.
    g.Run(Script({L(ccTeleportPlace, 0, {0, 2, 3, 4, 1, 9}),
                  L(ccTeleportPlace, 0, {0, 1, 8, 6, 0, 0}), L(ccTeleportPlace, 0, {1, 1}),
                  L(ccEscapePlace, 0, {2, 6, 7, 0, 0}), L(ccEscapeAllowed, 0, {0})}));
    EXPECT_EQ(g.State().TeleportPlaces(), (std::vector<TPlace>{{2, 3, 4, 9}}));
    EXPECT_EQ(g.State().EscapePlace(), (TPlace{2, 6, 7, 0}));
    EXPECT_FALSE(SkillUsableOnMap(*g.Session, 1, 6)) << "escape forbidden";
    // Open the menu, go to the party page and pick Ana. Teleport (5) comes first of her two
    // skills, and its decision below opens the place list.
    g.Keys({K::Cancel, K::Down, K::Decision, K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Skills);
    g.Keys({K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Places);
    g.Keys({K::Decision});
    EXPECT_FALSE(g.Session->MenuOpen());
    // The teleport takes effect over several frames. Up to 120 are run, stopping once map 2 is
    // reached.
    for (int f = 0; f < 120 && g.Session->MapID() != 2; ++f)
        g.Session->Frame({});
    EXPECT_EQ(g.Session->MapID(), 2);
    EXPECT_EQ(g.Session->World().Hero(), (TCellPos{3, 4}));
    EXPECT_TRUE(g.State().Switch(9));
}

TEST(MainMenu, EquippingAWeaponRaisesAttackByItsBonusAndReturnsTheOldOne)
{
    TMenuGame g;
    g.Ana().Equipment[0] = 2; // the sword of +10
    g.State().SetItemCount(4, 1);
    // Attack is read with the +10 sword on, so the swap moves it by 15 − 10 = 5; the preview and
    // the final value both follow from this number.
    const int attack = g.State().Stat(g.Ana(), TGameHero::stAttack);
    g.Keys({K::Cancel, K::Down, K::Down, K::Decision, K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Slots);
    g.Keys({K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Gear);
    EXPECT_EQ(g.Menu()->List(), (std::vector<int>{4, 0})) << "what fits, then nothing";
    EXPECT_EQ(StatsWith(g.State(), 1, 0, 4)[0], attack + 5) << "the preview";
    g.Keys({K::Decision});
    EXPECT_EQ(g.Menu()->Page(), TPage::Slots);
    EXPECT_EQ(g.Ana().Equipment[0], 4);
    EXPECT_EQ(g.State().Stat(g.Ana(), TGameHero::stAttack), attack - 10 + 15);
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{2, 1}}));
    // Taking it off puts it in the bag.
    g.Keys({K::Decision, K::Right, K::Decision});
    EXPECT_EQ(g.Ana().Equipment[0], 0);
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{2, 1}, {4, 1}}));
}

TEST(MainMenu, FixedEquipmentCannotBeChanged)
{
    TMenuGame g;
    // With FixedEquipment set, the decision on slot 0 opens no list, so the sixth key leaves the
    // page on Slots.
    g.Db.Players().Find(1)->FixedEquipment = 1;
    g.Ana().Equipment[0] = 2;
    g.State().SetItemCount(4, 1);
    g.Keys({K::Cancel, K::Down, K::Down, K::Decision, K::Decision, K::Decision});
    EXPECT_EQ(g.Menu()->Page(), TPage::Slots);
    EXPECT_FALSE(Equip(g.State(), 1, 0, 4));
    EXPECT_EQ(g.Ana().Equipment[0], 2);
    EXPECT_EQ(g.State().ItemCount(4), 1);
}

TEST(MainMenu, ATwoHandedWeaponTakesTheShieldSlotAndAShieldTakesItBack)
{
    TMenuGame g;
    g.Ana().Equipment = {2, 6, 0, 0, 0};
    g.State().SetItemCount(5, 1);
    // The same path reaches slot 0's list, where axe 5 is the only piece in the bag and is
    // equipped. Both the old weapon 2 and shield 6 go to the bag.
    g.Keys({K::Cancel, K::Down, K::Down, K::Decision, K::Decision, K::Decision, K::Decision});
    EXPECT_EQ(g.Ana().Equipment, (std::array<int, 5>{5, 0, 0, 0, 0}));
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{2, 1}, {6, 1}}));
    // The preview of putting shield 6 in slot 1 while the axe fills both hands shows the axe's 30
    // leaving attack.
    EXPECT_EQ(StatsWith(g.State(), 1, 1, 6)[0], g.State().Stat(g.Ana(), TGameHero::stAttack) - 30)
        << "the preview shows the axe coming off";
    ASSERT_TRUE(Equip(g.State(), 1, 1, 6));
    EXPECT_EQ(g.Ana().Equipment, (std::array<int, 5>{0, 6, 0, 0, 0}));
    EXPECT_EQ(g.State().Items(), (std::map<int, int>{{2, 1}, {5, 1}}));
    // What does not fit the slot, or the hero, is refused.
    EXPECT_FALSE(Equip(g.State(), 1, 2, 2)) << "a weapon as armour";
    // Once the hero list is sized for two with only entry 2 set, item 2 fits hero 2 but no longer
    // hero 1.
    g.Db.Items().Find(2)->HeroUsable.SetCount(2);
    g.Db.Items().Find(2)->HeroUsable.Set(2, 1);
    EXPECT_FALSE(Fits(g.State(), 1, 0, 2));
    EXPECT_TRUE(Fits(g.State(), 2, 0, 2));
    // A full bag keeps the piece on the hero rather than lose it.
    g.State().SetItemCount(6, 99);
    EXPECT_FALSE(Equip(g.State(), 1, 1, 0));
    EXPECT_EQ(g.Ana().Equipment[1], 6);
}

TEST(MainMenu, AForbiddenMenuDoesNotOpenAndAForbiddenSaveIsGreyed)
{
    TMenuGame g;
    g.Run(Script({L(ccMenuAllowed, 0, {0})}));
    g.Keys({K::Cancel});
    EXPECT_FALSE(g.Session->MenuOpen());
    // The permission is the player's: a script calling the menu still opens it.
    const TVudEventScriptList call = Script({L(ccCallMenu), L(ccSwitch, 0, {0, 3, 3, 0})});
    g.Session->StartScript(call);
    g.Session->Frame({});
    EXPECT_TRUE(g.Session->MenuOpen());
    EXPECT_FALSE(g.State().Switch(3)) << "the script waits for the menu";
    g.Keys({K::Cancel});
    EXPECT_FALSE(g.Session->MenuOpen());
    EXPECT_TRUE(g.State().Switch(3));
    g.Run(Script({L(ccMenuAllowed, 0, {1}), L(ccSaveAllowed, 0, {0})}));
    g.Keys({K::Cancel});
    ASSERT_NE(g.Menu(), nullptr);
    EXPECT_FALSE(g.Menu()->CommandEnabled(TMainMenu::cmSave));
    // Three downs reach save, the fourth command. Deciding on it while greyed leaves the page on
    // the commands.
    g.Keys({K::Down, K::Down, K::Down, K::Decision});
    EXPECT_EQ(g.Menu()->Page(), TPage::Commands) << "the save command does nothing";
}

TEST(MainMenu, QuitAsksFirstThenGoesBackToTheTitle)
{
    TMenuGame g;
    // Up from the first command wraps to the last one, quit.
    g.Keys({K::Cancel, K::Up, K::Decision});
    ASSERT_EQ(g.Menu()->Page(), TPage::Quit);
    g.Keys({K::Down, K::Decision});
    EXPECT_EQ(g.Menu()->Page(), TPage::Commands) << "no";
    EXPECT_FALSE(g.Session->ToTitle());
    // The command cursor is still on quit: one decision reopens the page, and the second confirms
    // yes.
    g.Keys({K::Decision, K::Decision});
    EXPECT_TRUE(g.Session->ToTitle());
}

TEST(MainMenu, AutomatedPlayUsesAPotionAndEquipsASword)
{
    TMenuGame g;
    g.State().SetItemCount(3, 1);
    g.State().SetItemCount(4, 1);
    g.State().SetHp(g.Ana(), 10);
    THeadlessRun run;
    std::string error;
    // Each line is a frame number and a key, two frames apart. The presses use the potion on Ana,
    // then equip sword 4, with cancels closing the menu well before the 60-frame limit.
    ASSERT_TRUE(ParseKeyPresses("10 cancel\n12 decision\n14 decision\n16 decision\n18 cancel\n"
                                "20 down\n22 down\n24 decision\n26 decision\n28 decision\n"
                                "30 decision\n32 cancel\n34 cancel\n36 cancel\n",
                                run.Presses, error))
        << error;
    run.FrameLimit = 60;
    const std::string json = GameStateJson(*g.Session, RunHeadless(*g.Session, run));
    // hp 30 is 10 + 20 from the potion. Items is empty because the only potion was spent and the
    // sword moved from the bag to slot 0.
    EXPECT_NE(json.find("\"1\": {\"name\": \"Ana\", \"level\": 1, \"hp\": 30, \"mp\": 40, \"exp\": "
                        "0, \"attack\": 30, "
                        "\"equipment\": [4, 0, 0, 0, 0]}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"items\": {}"), std::string::npos) << json;
    EXPECT_FALSE(g.Session->MenuOpen());
}

TEST(MainMenu, ExperienceToTheNextLevel)
{
    TMenuGame g;
    TVudPlayerItem& p = *g.Db.Players().Find(1);
    // At level 1 with no experience, the distance to the next level is the whole level-2 amount;
    // one point gained takes one off it.
    EXPECT_EQ(g.State().ExpToNextLevel(g.Ana()),
              ExperienceForLevel(p.ExpBase, p.ExpExtra, p.ExpCorrection, 2));
    g.State().SetExperience(g.Ana(), 1);
    EXPECT_EQ(g.State().ExpToNextLevel(g.Ana()),
              ExperienceForLevel(p.ExpBase, p.ExpExtra, p.ExpCorrection, 2) - 1);
    g.State().SetLevel(g.Ana(), 50);
    // At level 50 the call returns -1 instead of a distance.
    EXPECT_EQ(g.State().ExpToNextLevel(g.Ana()), -1);
}
} // namespace

TEST(MainMenu, PlaysTheSystemSoundsAsScriptsChangedThem)
{
    TMenuGame g;
    // OnSound is hooked only after this run, so the sounds it plays while changing the settings
    // are not recorded.
    g.Run(Script({L(ccSystemSound, 0, {0, 80, 100, 50}, "Tic"),
                  L(ccSystemSound, 0, {3, 100, 100, 50}, "(OFF)")}));
    std::vector<std::string> sounds;
    g.Session->OnSound = [&](const std::string& name, int, int, int) { sounds.push_back(name); };
    g.Run(Script({L(ccMenuAllowed, 0, {1}), L(ccSaveAllowed, 0, {0})}));
    // Three downs from the items command land on the save command greyed by the line above, as in
    // the permission test.
    g.Keys({K::Cancel, K::Down, K::Down, K::Down, K::Decision});
    // Three cursor moves; the buzzer of the greyed save command is off and plays nothing.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Tic", "Tic", "Tic"}));
}
