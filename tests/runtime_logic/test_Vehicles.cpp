// Boarding, sailing, flying and leaving the three vehicles on a small coast.
#include <gtest/gtest.h>

#include "CommandCodes.h"
#include "GR_ChipSet.h"
#include "GameFixture.h"
#include "LD_ChipSet.h"
#include "LD_Ground.h"
#include "LD_MapTree.h"
#include "LD_System.h"

namespace {
// Lower tiles of the coast's tile set, each its own terrain.
enum TGround { Land, Shallows, Sea, Peak, Meadow, GroundCount };
// Each character becomes one cell's ground through groundOf: x 0 land, 1 and 2 shallows, 3 and 4
// open sea, 5 shallows, 6 land, 7 a peak, 8 a meadow, 9 shallows.
constexpr const char* kRow = "LSSDDSLPMS"; // the sea row, x = 0..9
constexpr int kRowY = 2;

// Ground g is drawn with lower tile 20 + g, the same tile the constructor ties to terrain g + 1.
int tileOf(TGround g)
{
    return LowerTileBaseID(20 + int(g));
}

// Any character not listed, 'L' included, falls back to Land.
TGround groundOf(char c)
{
    switch (c) {
    case 'S':
        return Shallows;
    case 'D':
        return Sea;
    case 'P':
        return Peak;
    case 'M':
        return Meadow;
    default:
        return Land;
    }
}

// Every row is land except row kRowY, which follows kRow cell by cell.
struct TCoast : TTestGame {
    TVudMapTree Tree;

    TCoast()
    {
        TVudChipSetItem* tiles = Db.ChipSets().Obtain(1);
        struct TRule {
            bool Walk, Boat, Ship, Air, Land;
        };
        // Indexed by TGround; the columns are, in order, walkable, boat, ship, airship passage and
        // airship landing.
        const TRule rules[GroundCount] = {
            {true, false, false, true, true},   // land
            {false, true, true, true, false},   // shallows
            {false, false, true, true, false},  // open sea
            {false, false, false, true, false}, // a peak: flown over, never landed on
            {true, false, false, true, true},   // meadow
        };
        // Terrain IDs start at 1, so ground g becomes terrain g + 1. Its tile 20 + g gets lower
        // flag 15 when it can be walked and 0 when it cannot.
        for (int g = 0; g < GroundCount; ++g) {
            TVudGroundItem* ground = Db.Grounds().Obtain(g + 1);
            ground->BoatPass = rules[g].Boat;
            ground->ShipPass = rules[g].Ship;
            ground->AirshipPass = rules[g].Air;
            ground->AirshipLand = rules[g].Land;
            tiles->SetTerrainID(20 + g, g + 1);
            tiles->SetLowerFlag(20 + g, rules[g].Walk ? 15 : 0);
        }
        TVudMap& map = *Maps[0];
        map.ChipSetID = 1;
        for (int y = 0; y < map.Height; ++y)
            for (int x = 0; x < map.Width; ++x)
                map.SetCell(0, x, y, uint16_t(tileOf(y == kRowY ? groundOf(kRow[x]) : Land)));
        // The first test expects this name to be played when the boat is boarded.
        Db.System().BoatMusic.Name = "Remos";
        // Node 1 is marked as a map so that map 1, which the vehicle start positions name, is part
        // of the tree.
        Tree.Obtain(1)->NodeType = ntMap;
    }

    // The vehicle waits at (x, kRowY); the hero starts at (hx, kRowY) facing right.
    TGameSession& Begin(int kind, int x, int hx)
    {
        // The nested conditionals pick the fields for the vehicle's kind; any kind other than boat
        // or ship writes the airship's fields.
        TVudMapStartPosition& s = Tree.StartPosition;
        (kind == kVehicleBoat   ? s.BoatMapID
         : kind == kVehicleShip ? s.ShipMapID
                                : s.AirshipMapID) = 1;
        (kind == kVehicleBoat ? s.BoatX : kind == kVehicleShip ? s.ShipX : s.AirshipX) = x;
        (kind == kVehicleBoat ? s.BoatY : kind == kVehicleShip ? s.ShipY : s.AirshipY) = kRowY;
        // The start positions are filled before Start and SetMapTree, so the vehicle is already in
        // place when the session takes them.
        Start(hx, kRowY);
        Session->SetMapTree(&Tree);
        // Facing right, the decision key acts on the cell to the hero's right, or on the hero's
        // own cell when the vehicle waits there.
        Session->World().PlaceHero({hx, kRowY}, TDir::Right);
        return *Session;
    }

    // The 20 empty frames let a step finish before the next key is pressed.
    void Key(TGameKey k)
    {
        Session->Frame(Press(k));
        for (int i = 0; i < 20; ++i)
            Session->Frame({});
    }
    int HeroX() const { return Session->World().Hero().X; }
};
} // namespace

TEST(Vehicles, TheShipCrossesTheSeaTheBoatCannotAndBothPutThePartyAshore)
{
    struct TCase {
        int Kind;
        int StopsAt; // where sailing right ends
        bool Ashore; // leaving to the right is possible there
    } cases[] = {{kVehicleBoat, 2, false}, {kVehicleShip, 5, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TCoast g;
        // The vehicle is at x 1 and the hero at x 0 beside it.
        TGameSession& s = g.Begin(c.Kind, 1, 0);
        std::vector<std::string> music;
        s.OnMusic = [&](const std::string& name, int, int, int, int) { music.push_back(name); };
        g.Key(TGameKey::Decision);
        ASSERT_EQ(s.Boarded(), c.Kind);
        EXPECT_EQ(g.HeroX(), 1);
        // Eight presses are more than either run needs. The boat stops at 2 because open sea
        // starts at 3; the ship stops at 5 because land starts at 6.
        for (int i = 0; i < 8; ++i)
            g.Key(TGameKey::Right);
        EXPECT_EQ(g.HeroX(), c.StopsAt);
        EXPECT_EQ(s.Vehicles().List[size_t(c.Kind)].X, c.StopsAt) << "the vehicle moves along";
        g.Key(TGameKey::Decision);
        EXPECT_EQ(s.Boarded() == kVehicleNone, c.Ashore);
        if (c.Ashore) {
            // Leaving the ship at 5 puts the party on the land at 6.
            EXPECT_EQ(g.HeroX(), 6) << "on the shore in front";
            EXPECT_EQ(s.VehicleAt({5, kRowY}), c.Kind) << "the ship waits where it was left";
            g.Key(TGameKey::Right);
            // The peak at 7 has walk flag 0.
            EXPECT_EQ(g.HeroX(), 6) << "the peak cannot be walked";
        }
        if (c.Kind == kVehicleBoat) {
            ASSERT_FALSE(music.empty());
            EXPECT_EQ(music.front(), "Remos");
        }
    }
}

TEST(Vehicles, TheAirshipFliesOverEverythingAndLandsOnlyWhereAllowed)
{
    TCoast g;
    AddEvent(*g.Maps[0], 1, 6, kRowY - 1, 1, {}, 0); // an event below the hero, off the row
    TGameSession& s = g.Begin(kVehicleAirship, 0, 0);
    g.Key(TGameKey::Decision);
    ASSERT_EQ(s.Boarded(), kVehicleAirship);
    // The run over the water to each cell, whether the airship may come down there.
    const struct {
        int X;
        bool Lands;
    } stops[] = {{1, false}, {3, false}, {7, false}, {8, true}};
    int at = 0;
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.X);
        // at follows the hero's x, so the airship moves only the cells still missing to reach each
        // stop.
        while (at < stop.X) {
            g.Key(TGameKey::Right);
            ++at;
        }
        ASSERT_EQ(g.HeroX(), stop.X);
        g.Key(TGameKey::Decision);
        EXPECT_EQ(s.Boarded() == kVehicleNone, stop.Lands);
    }
    EXPECT_EQ(s.VehicleAt({8, kRowY}), kVehicleAirship);
    // Standing on it, the decision key takes off again; an event below stops a landing.
    g.Key(TGameKey::Decision);
    ASSERT_EQ(s.Boarded(), kVehicleAirship);
    // From (8, kRowY) one step up and two left give (6, kRowY - 1), the event's cell.
    g.Key(TGameKey::Up);
    g.Key(TGameKey::Left);
    g.Key(TGameKey::Left);
    ASSERT_EQ(s.World().Hero(), (TCellPos{6, kRowY - 1}));
    g.Key(TGameKey::Decision);
    EXPECT_EQ(s.Boarded(), kVehicleAirship);
}

TEST(Vehicles, CommandsPlaceBoardAndTestTheVehicle)
{
    TCoast g;
    TGameSession& s = g.Begin(kVehicleBoat, 9, 0);
    // Variables 1, 2 and 3 hold 1, 1 and kRowY; these are the map and cell where the boat is
    // expected after the first place command.
    g.State().SetVariable(1, 1);
    g.State().SetVariable(2, 1);
    g.State().SetVariable(3, kRowY);
    g.Run(Script({
        // The boat to the cell in front, from variables.
        L(ccVehiclePlace, 0, {kVehicleBoat, 1, 1, 2, 3}),
        L(ccVehicleGraphic, 0, {kVehicleBoat, 4}, "Balsa"),
        L(ccBoard),
        L(ccIf, 0, {7, kVehicleBoat, 0, 0, 0, 1}),
        L(ccMessage, 1, {}, "a bordo"),
        L(ccBlockEnd, 1),
        L(ccElse, 0),
        L(ccMessage, 1, {}, "en tierra"),
        L(ccBlockEnd, 1),
        L(ccIfEnd, 0),
        // The boat ridden stays with the party.
        L(ccVehiclePlace, 0, {kVehicleBoat, 0, 1, 9, 9}),
    }));
    // The boat was first placed at x 9, out of reach; it could only be boarded after being moved
    // to the cell in front of the hero.
    EXPECT_EQ(s.Boarded(), kVehicleBoat);
    ASSERT_EQ(s.ShownMessages(), std::vector<std::string>{"a bordo"});
    const TGameVehicle& boat = s.Vehicles().List[kVehicleBoat];
    // The last place command asks for (9, 9), but the boat is being ridden, so it stays with the
    // hero at (1, kRowY).
    EXPECT_EQ((TCellPos{boat.X, boat.Y}), (TCellPos{1, kRowY}));
    EXPECT_EQ(boat.CharSet, "Balsa");
    EXPECT_EQ(boat.CharIndex, 4);
    EXPECT_EQ(s.EventValue(kEventBoat, 1), 1);
}
