/*
 * Tests TGameWorld, built from a map and an optional chip set, on a 6 by 5 map of open ground
 * whose tile flags SetUp defines. The tests check CanStep and TryStep against lower and upper tile
 * flags, event priorities, map edges and wrapping scroll types, and the pixel-by-pixel progress of
 * a step through Tick. They also cover CameraAxis, the choice of event by TalkTarget and
 * TouchTarget, and what EventMessages and EventTeleport read from a page. Finally they cover event
 * movement through TickActors and hero and event routes with diagonal steps and jumps set through
 * SetRoute.
 */
#include "GameWorld.h"

#include "LD_ChipSet.h"
#include "LD_Map.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
// Lower tile index of a plain tile k is 18 + k; its tile ID 5000 + k.
constexpr int kOpen = 5000, kWall = 5001, kNoDown = 5002, kNoLeft = 5003;

// Fixture holding the map and chip set; every world in the tests is constructed from them after
// the map has been edited.
class GameWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map.SetWidth(6);
        map.SetHeight(5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                map.SetCell(0, x, y, kOpen);
                // Every cell starts with kOpen below and 10000 above, so only the cell a case
                // changes differs.
                map.SetCell(1, x, y, 10000);
            }
        // Lower tile k's flags sit at index 18 + k. kOpen passes every way, kWall none, kNoDown
        // every way but down and kNoLeft every way but left.
        chips.SetLowerFlag(18 + 0, cpAll);
        chips.SetLowerFlag(18 + 1, 0);
        chips.SetLowerFlag(18 + 2, cpAll & ~cpDown);
        chips.SetLowerFlag(18 + 3, cpAll & ~cpLeft);
        chips.SetUpperFlag(1, 0);                      // a rock
        chips.SetUpperFlag(2, cpAll);                  // a bridge
        chips.SetUpperFlag(3, 0x10 | cpAll);           // a tree top drawn above the hero
        chips.SetUpperFlag(4, 0x10 | (cpAll & ~cpUp)); // the same, closed upwards
    }

    // Inserts an event at (x, y), sets the priority of its first page and returns the item so a
    // test can edit that page further.
    TVudEventItem* event(int id, int x, int y, int priority)
    {
        TVudEventItem* e = map.Events.Insert(id);
        e->X = x;
        e->Y = y;
        e->Pages.At(0)->Priority = uint8_t(priority);
        return e;
    }

    TVudMap map;
    TVudChipSetItem chips;
};
} // namespace

TEST_F(GameWorldTest, EventsStoredOutsideTheMapWrapIntoItOrTakeNoPart)
{
    // A hand-made file may place events anywhere; the pixel position of a far one must not
    // overflow into a cell on screen either.
    event(1, 6 + 2, 1, 1);
    // Under the wrapping scroll type, x = 8 becomes 8 - 6 = 2 and x = -1 becomes 5, matching the
    // two EventBlocks checks below.
    event(2, -1, 3, 1);
    event(3, 0x10000000 + 2, 2, 1);
    // The test expects scroll type 2 to wrap these events into the map. Under type 0 they neither
    // block nor can be talked to.
    for (int scrollType : {0, 2}) {
        SCOPED_TRACE(scrollType);
        map.SetScrollType(uint8_t(scrollType));
        TGameWorld world(map, &chips);
        const bool wraps = scrollType == 2;
        EXPECT_EQ(world.EventBlocks(2, 1), wraps);
        EXPECT_EQ(world.EventBlocks(5, 3), wraps);
        // With wrapping, event 1 sits at (2, 1), directly in front of the hero at (2, 2) facing
        // Up.
        world.PlaceHero({2, 2}, TDir::Up);
        EXPECT_EQ(world.TalkTarget() != nullptr, wraps);
        for (const TActor& actor : world.Actors()) {
            // Every listed actor must end up within the map's 6 cells and 6 * 16 pixels, including
            // event 3 with its very large stored x.
            EXPECT_TRUE(actor.Cell.X >= 0 && actor.Cell.X < 6) << actor.Event->ID;
            EXPECT_TRUE(actor.PixelX() >= 0 && actor.PixelX() < 6 * 16) << actor.Event->ID;
        }
    }
}

TEST_F(GameWorldTest, StepsFollowTheTileFlagsOfBothCellsAndBothLayers)
{
    struct TCase {
        const char* What;
        int Layer, X, Y, Tile; // the one cell changed before stepping
        int FromX, FromY;
        TDir Dir;
        bool Allowed;
    };
    // The side of the cell left and the facing side of the cell entered must both be open. So
    // kNoDown at (2, 2) stops entry from (2, 3) going Up and leaving it going Down, but not entry
    // from the left. An upper tile with flags 0 blocks, the bridge opens the wall beneath it, and
    // a tree top lets the ground pass except through its own closed side.
    const TCase cases[] = {
        {"open ground", 0, 2, 2, kOpen, 1, 2, TDir::Right, true},
        {"a wall tile", 0, 2, 2, kWall, 1, 2, TDir::Right, false},
        {"leaving a wall tile", 0, 1, 2, kWall, 1, 2, TDir::Right, false},
        {"closed side facing the hero", 0, 2, 2, kNoDown, 2, 3, TDir::Up, false},
        {"closed side elsewhere", 0, 2, 2, kNoDown, 1, 2, TDir::Right, true},
        {"leaving through a closed side", 0, 2, 2, kNoDown, 2, 2, TDir::Down, false},
        {"entering from the right of a tile closed on the left", 0, 2, 2, kNoLeft, 3, 2, TDir::Left,
         true},
        {"entering from the left over a closed left side", 0, 2, 2, kNoLeft, 1, 2, TDir::Right,
         false},
        {"a solid upper tile", 1, 2, 2, 10001, 1, 2, TDir::Right, false},
        {"a bridge over a wall", 1, 1, 1, 10002, 1, 0, TDir::Down, true},
        {"walking under a tree top", 1, 2, 2, 10003, 1, 2, TDir::Right, true},
        {"a tree top narrows the ground below", 1, 2, 2, 10004, 2, 3, TDir::Up, true},
        {"a tree top narrows the ground below (leaving)", 1, 2, 2, 10004, 2, 2, TDir::Up, false},
        {"upper IDs past the last tile count as the last", 1, 2, 2, 19999, 1, 2, TDir::Right, true},
        {"off the map edge", 0, 0, 0, kOpen, 0, 0, TDir::Left, false},
        {"off the bottom edge", 0, 0, 0, kOpen, 5, 4, TDir::Down, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // SetUp is run again so each case starts from an unchanged map and flags; the bridge case
        // also walls (1, 1) beneath the bridge.
        SetUp();
        if (std::string(c.What).find("bridge") != std::string::npos)
            map.SetCell(0, 1, 1, kWall);
        map.SetCell(c.Layer, c.X, c.Y, uint16_t(c.Tile));
        const TGameWorld world(map, &chips);
        EXPECT_EQ(world.CanStep({c.FromX, c.FromY}, c.Dir), c.Allowed);
    }
}

TEST_F(GameWorldTest, OnlyEventsAtTheHerosLevelBlock)
{
    event(1, 2, 1, 0); // below the hero: walked over
    event(2, 3, 1, 1); // with the hero
    event(3, 4, 1, 2); // above the hero
    const TGameWorld world(map, &chips);
    // From row 2 the steps Up reach row 1, where only event 2 at (3, 1), of priority 1, blocks;
    // the events of priority 0 and 2 are passed.
    EXPECT_TRUE(world.CanStep({2, 2}, TDir::Up));
    EXPECT_FALSE(world.CanStep({3, 2}, TDir::Up));
    EXPECT_TRUE(world.CanStep({4, 2}, TDir::Up));
    EXPECT_TRUE(world.CanStep({5, 2}, TDir::Up));
}

TEST_F(GameWorldTest, WithoutATileSetEveryCellInsideIsOpen)
{
    map.SetCell(0, 2, 2, kWall);
    // With a null chip set the wall at (2, 2) does not block, but the left edge of the map still
    // does.
    const TGameWorld world(map, nullptr);
    EXPECT_TRUE(world.CanStep({1, 2}, TDir::Right));
    EXPECT_FALSE(world.CanStep({0, 2}, TDir::Left));
}

TEST_F(GameWorldTest, WrappingAxesLeadAroundTheEdge)
{
    struct TCase {
        int ScrollType;
        TCellPos From;
        TDir Dir;
        bool Allowed;
        TCellPos To;
    };
    // Type 0 wraps neither axis, 2 only x, 1 only y and 3 at least x. A wrapped step lands on the
    // opposite edge, e.g. left from (0, 2) to (5, 2). The hero faces Dir whether or not he moves.
    const TCase cases[] = {
        {0, {0, 2}, TDir::Left, false, {0, 2}}, {2, {0, 2}, TDir::Left, true, {5, 2}},
        {2, {5, 2}, TDir::Right, true, {0, 2}}, {2, {2, 0}, TDir::Up, false, {2, 0}},
        {1, {2, 0}, TDir::Up, true, {2, 4}},    {1, {2, 4}, TDir::Down, true, {2, 0}},
        {3, {5, 4}, TDir::Right, true, {0, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ScrollType);
        map.SetScrollType(uint8_t(c.ScrollType));
        TGameWorld world(map, &chips);
        world.PlaceHero(c.From);
        EXPECT_EQ(world.TryStep(c.Dir), c.Allowed);
        EXPECT_EQ(world.Hero(), c.To);
        EXPECT_EQ(world.Facing(), c.Dir);
    }
}

TEST_F(GameWorldTest, AStepTakesItsFramesAndMovesThePictureOnePixelEach)
{
    TGameWorld world(map, &chips);
    world.PlaceHero({2, 2});
    EXPECT_EQ(world.WalkPattern(), 1);
    ASSERT_TRUE(world.TryStep(TDir::Right));
    EXPECT_EQ(world.Hero(), (TCellPos{3, 2}));
    // Hero() already names the target cell while the picture is still at the old cell's 2 * 16
    // pixels; each Tick below then adds one pixel.
    EXPECT_EQ(world.HeroPixelX(), 32);
    EXPECT_FALSE(world.TryStep(TDir::Down)) << "no new step while one is under way";
    EXPECT_EQ(world.Facing(), TDir::Right);
    // WalkPattern is 1 while standing. The next step is expected to use 2 minus the previous foot,
    // so 0 and 2 alternate.
    const int firstFoot = world.WalkPattern();
    EXPECT_NE(firstFoot, 1);
    for (int i = 1; i <= TGameWorld::StepTicks; ++i) {
        world.Tick();
        EXPECT_EQ(world.HeroPixelX(), 32 + i);
    }
    EXPECT_FALSE(world.Moving());
    EXPECT_EQ(world.WalkPattern(), 1);
    ASSERT_TRUE(world.TryStep(TDir::Right));
    EXPECT_EQ(world.WalkPattern(), 2 - firstFoot) << "the feet take turns";

    // Into a wall the hero only turns.
    for (int i = 0; i < TGameWorld::StepTicks; ++i)
        world.Tick();
    // A fresh world with (4, 3) walled checks that a refused step still turns the hero to face
    // Down without starting a move.
    map.SetCell(0, 4, 3, kWall);
    TGameWorld blocked(map, &chips);
    blocked.PlaceHero({4, 2});
    EXPECT_FALSE(blocked.TryStep(TDir::Down));
    EXPECT_EQ(blocked.Facing(), TDir::Down);
    EXPECT_EQ(blocked.Hero(), (TCellPos{4, 2}));
    EXPECT_FALSE(blocked.Moving());
}

TEST(CameraAxis, FollowsTheHeroAndStopsAtTheMapEdges)
{
    struct TCase {
        int Focus, MapPixels, Screen;
        bool Wraps;
        int Camera;
    };
    // The camera is the focus minus half the screen, held within 0 to MapPixels - Screen. So 200
    // gives 40, 40 gives -120 held to 0, and 470 gives 310 held to 160. A map narrower than the
    // screen is centred at (160 - 320) / 2 = -80. A wrapping axis keeps -120 and 310 as they are.
    const TCase cases[] = {
        {200, 480, 320, false, 40},  // centred on the hero
        {40, 480, 320, false, 0},    // held at the left edge
        {470, 480, 320, false, 160}, // held at the right edge
        {160, 320, 320, false, 0},   // exactly one screen
        {100, 160, 320, false, -80}, // a small map is centred
        {40, 480, 320, true, -120},  // a wrapping axis is never held
        {470, 480, 320, true, 310},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Focus);
        EXPECT_EQ(CameraAxis(c.Focus, c.MapPixels, c.Screen, c.Wraps), c.Camera);
    }
}

TEST_F(GameWorldTest, TheDecisionKeySpeaksToTheEventInFrontOrUnderfoot)
{
    auto page = [](TVudEventItem* e) { return e->Pages.At(0); };
    // Event 1 stands in front of (3, 2) at the hero's level, event 2 lies under (3, 2) below him,
    // and event 3 at (2, 2) is touch-triggered.
    TVudEventItem* front = event(1, 3, 1, 1);
    TVudEventItem* floor = event(2, 3, 2, 0);
    TVudEventItem* touch = event(3, 2, 2, 1);
    page(touch)->Trigger = 1; // starts on touch, not by the key
    // The test expects EventMessages to join dos to uno and start a new message at tres, leaving
    // out both lines whose second value is 1. A page holding only a 20110 line gives no message at
    // all.
    page(front)->Script.Lines = {
        {10110, 0, "uno"},   {20110, 0, "dos"},  {10110, 1, "en una rama"},
        {20110, 1, "sigue"}, {10110, 0, "tres"}, {0, 0},
    };
    page(floor)->Script.Lines = {{20110, 0, "sin principio"}, {0, 0}};

    TGameWorld world(map, &chips);
    world.PlaceHero({3, 2}, TDir::Up);
    EXPECT_EQ(world.TalkTarget(), front) << "the one in front comes before the one underfoot";
    world.PlaceHero({3, 2}, TDir::Down);
    EXPECT_EQ(world.TalkTarget(), floor);
    world.PlaceHero({3, 3}, TDir::Up);
    EXPECT_EQ(world.TalkTarget(), nullptr) << "an event below the hero is not in the way";
    // Facing event 3, which starts on touch, gives no target, since the decision key only reaches
    // events it starts.
    world.PlaceHero({1, 2}, TDir::Right);
    EXPECT_EQ(world.TalkTarget(), nullptr);

    using TMessages = std::vector<std::vector<std::string>>;
    EXPECT_EQ(EventMessages(*page(front)), (TMessages{{"uno", "dos"}, {"tres"}}));
    EXPECT_EQ(EventMessages(*page(floor)), TMessages{});
}

TEST_F(GameWorldTest, TouchStartsEventsUnderfootAfterAStepOrInTheWayWhenBumped)
{
    // The mat lies underfoot at (2, 2), the guard stands at the hero's level at (3, 1), and the
    // key event at (4, 2) keeps its default trigger.
    TVudEventItem* mat = event(1, 2, 2, 0);
    TVudEventItem* guard = event(2, 3, 1, 1);
    TVudEventItem* key = event(3, 4, 2, 0);
    mat->Pages.At(0)->Trigger = 1;
    guard->Pages.At(0)->Trigger = 1;
    // EventTeleport is expected to return the values {2, 5, 7} of the 10810 line whose second
    // value is 0, skipping the one whose second value is 1. A page with no such line returns
    // false.
    mat->Pages.At(0)->Script.Lines = {
        {11010, 0, "", {-1}}, {10810, 1, "", {9, 9, 9}}, {10810, 0, "", {2, 5, 7}}, {0, 0}};
    TGameWorld world(map, &chips);
    world.PlaceHero({2, 2}, TDir::Up);
    // TouchTarget(false) looks underfoot, as after a step; TouchTarget(true) looks at the cell in
    // front, as when bumping into it.
    EXPECT_EQ(world.TouchTarget(false), mat);
    EXPECT_EQ(world.TouchTarget(true), nullptr);
    world.PlaceHero({3, 2}, TDir::Up);
    EXPECT_EQ(world.TouchTarget(true), guard);
    EXPECT_EQ(world.TouchTarget(false), nullptr);
    world.PlaceHero({4, 2}, TDir::Up);
    EXPECT_EQ(world.TouchTarget(false), nullptr) << "started by the decision key only";

    TTeleport to;
    ASSERT_TRUE(EventTeleport(*mat->Pages.At(0), to));
    EXPECT_EQ(to, (TTeleport{2, 5, 7})) << "the one outside any branch";
    EXPECT_FALSE(EventTeleport(*key->Pages.At(0), to));
}

TEST_F(GameWorldTest, WalkingEventsKeepToOpenCellsTurnRoundAndCarryTheirBlockWithThem)
{
    // Walls at x = 1 and x = 3 leave a corridor at x = 2 for the pacer and the columns x = 4 and 5
    // for the wanderer, which must also avoid the hero at (4, 4).
    for (int y = 0; y < 5; ++y) {
        map.SetCell(0, 1, y, kWall);
        map.SetCell(0, 3, y, kWall);
    }
    TVudEventItem* pacer = event(1, 2, 1, 1);
    pacer->Pages.At(0)->MoveType = 2; // up and down the corridor x = 2
    pacer->Pages.At(0)->MoveFrequency = 8;
    TVudEventItem* wanderer = event(2, 5, 2, 1);
    wanderer->Pages.At(0)->MoveType = 1; // at random over the open cells x = 4..5
    wanderer->Pages.At(0)->MoveFrequency = 8;
    TGameWorld world(map, &chips);
    world.PlaceHero({4, 4});
    std::set<int> pacerRows;
    std::set<std::pair<int, int>> wandererCells;
    for (int frame = 0; frame < 4000; ++frame) {
        world.TickActors(false);
        const TActor& p = world.Actors()[0];
        const TActor& w = world.Actors()[1];
        ASSERT_EQ(p.Cell.X, 2);
        ASSERT_TRUE(p.Cell.Y >= 0 && p.Cell.Y < 5);
        ASSERT_TRUE(w.Cell.X >= 4 && w.Cell.X < 6 && w.Cell.Y >= 0 && w.Cell.Y < 5);
        ASSERT_FALSE(w.Cell == world.Hero());
        ASSERT_TRUE(world.EventBlocks(p.Cell.X, p.Cell.Y) && world.EventBlocks(w.Cell.X, w.Cell.Y));
        pacerRows.insert(p.Cell.Y);
        wandererCells.insert({w.Cell.X, w.Cell.Y});
    }
    EXPECT_EQ(pacerRows.size(), 5u) << "from one end of the corridor to the other";
    EXPECT_GT(wandererCells.size(), 3u);
    // Only the cells they stand on block.
    int blocked = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            blocked += world.EventBlocks(x, y);
    // Exactly two cells block: those of the two events. The hero's own cell does not count.
    EXPECT_EQ(blocked, 2);

    // Held while a message shows (a step under way still ends).
    for (int frame = 0; frame < StepTicksOf(world.Actors()[0].Look.Speed); ++frame)
        world.TickActors(true);
    // After one full step's frames with messages held, any step under way has ended; from then on
    // the pacer must stay where it is.
    const TCellPos held = world.Actors()[0].Cell;
    for (int frame = 0; frame < 500; ++frame)
        world.TickActors(true);
    EXPECT_EQ(world.Actors()[0].Cell, held);
    EXPECT_EQ(world.Actors()[0].StepLeft, 0);
}

namespace {
// Builds a route from bare command codes, each item left at its defaults apart from Code, run at
// frequency 8.
TRouteRun routeOf(std::vector<int> codes, bool skippable = false)
{
    TRouteRun r;
    for (int code : codes) {
        TVudMoveRouteItem c;
        c.Code = code;
        r.Commands.push_back(c);
    }
    r.Frequency = 8;
    r.Skippable = skippable;
    return r;
}

// Runs the hero's route until it ends or the frames run out.
void runHeroRoute(TGameWorld& world, const TRouteRun& route, int frames = 400)
{
    // Actor -1 is the hero. Both the actor tick and the hero's Tick run each frame so that route
    // steps can finish, and the loop stops once RoutePending(-1) turns false.
    world.SetRoute(-1, route);
    for (int i = 0; i < frames && world.RoutePending(-1); ++i) {
        world.TickActors(false);
        world.Tick();
    }
}
} // namespace

TEST_F(GameWorldTest, ADiagonalStepNeedsOneOpenWayRoundTheCornerAndAFreeTarget)
{
    // From (1, 1) down-right to (2, 2).
    struct Case {
        const char* Name;
        std::vector<std::pair<TCellPos, int>> Tiles;
        int EventAt = -1; // x of a blocking event in row 2
        bool Moves;
    };
    // The move succeeds if either way round the corner is open, right through (2, 1) or down
    // through (1, 2), and no event stands on (2, 2). The fifth case closes both: leaving (2, 1)
    // downwards, and entering (2, 2) from the left.
    const Case cases[] = {
        {"open", {}, -1, true},
        {"right side walled: round by the left", {{{2, 1}, kWall}}, -1, true},
        {"both sides walled", {{{2, 1}, kWall}, {{1, 2}, kWall}}, -1, false},
        {"target walled", {{{2, 2}, kWall}}, -1, false},
        {"target closed from above, side below closed leftwards",
         {{{2, 1}, kNoDown}, {{2, 2}, kNoLeft}},
         -1,
         false},
        {"an event on the target", {}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // SetUp resets cells and flags but not events, so events from an earlier case are cleared
        // here.
        map.Events.Clear();
        for (const auto& [cell, tile] : c.Tiles)
            map.SetCell(0, cell.X, cell.Y, tile);
        if (c.EventAt >= 0)
            event(1, c.EventAt, 2, 1);
        TGameWorld world(map, &chips);
        world.PlaceHero({1, 1}, TDir::Up);
        runHeroRoute(world, routeOf({5}, true));
        EXPECT_EQ(world.Hero(), c.Moves ? (TCellPos{2, 2}) : (TCellPos{1, 1}));
        EXPECT_EQ(world.Facing(), TDir::Right) << "looks sideways unless already along the way";
    }
}

TEST_F(GameWorldTest, AJumpArcsToTheSumOfItsMovesAndLandsOnlyOnAnOpenCell)
{
    TGameWorld world(map, &chips);
    world.PlaceHero({1, 1});
    world.SetRoute(-1, routeOf({24, 1, 1, 5, 25}));
    world.TickActors(false);
    // The jump's target cell is taken on the first actor tick, before the picture has moved.
    EXPECT_EQ(world.Hero(), (TCellPos{4, 2})) << "three right and one down";
    const TStepMotion& m = world.HeroMotion();
    ASSERT_TRUE(m.Jump);
    int highest = 0;
    for (int i = 0; i < m.Total; ++i) {
        highest = std::max(highest, world.HeroJumpLift());
        world.Tick();
        // The check runs after Total / 2 ticks, when x should be 16 + 48 / 2 = 40, half way from
        // 16 to 64.
        if (i == m.Total / 2 - 1) {
            EXPECT_EQ(world.HeroPixelX(), 16 + 3 * 16 / 2) << "half way across";
        }
    }
    EXPECT_GE(highest, 8);
    EXPECT_EQ(world.HeroJumpLift(), 0);
    EXPECT_EQ(world.HeroPixelX(), 4 * 16);

    // A wall or the map's edge: no landing; a skippable route goes on after the jump.
    map.SetCell(0, 3, 1, kWall);
    // One jump would land on the wall at (3, 1) and the other off the left edge. Either way the
    // hero stays at (1, 1), and only the command after the jump moves him, to (1, 2) and to (2,
    // 1).
    for (const auto& [route, where] : std::vector<std::pair<std::vector<int>, TCellPos>>{
             {{24, 1, 1, 25, 2}, {1, 2}}, {{24, 3, 3, 25, 1}, {2, 1}}}) {
        TGameWorld walled(map, &chips);
        walled.PlaceHero({1, 1});
        runHeroRoute(walled, routeOf(route, true));
        EXPECT_EQ(walled.Hero(), where);
    }
    // An event jumps over the hero but not onto him.
    event(1, 0, 3, 1);
    TGameWorld withEvent(map, &chips);
    withEvent.PlaceHero({1, 3});
    // Actor 0 is the event. Its jump from (0, 3) ends on (2, 3), past the hero at (1, 3), and its
    // blocking cell moves with it.
    withEvent.SetRoute(0, routeOf({24, 1, 1, 25}, true));
    for (int i = 0; i < 100; ++i)
        withEvent.TickActors(false);
    EXPECT_EQ(withEvent.Actors()[0].Cell, (TCellPos{2, 3}));
    EXPECT_TRUE(withEvent.EventBlocks(2, 3));
    EXPECT_FALSE(withEvent.EventBlocks(0, 3));
    withEvent.SetRoute(0, routeOf({24, 3, 25}, true));
    for (int i = 0; i < 100; ++i)
        withEvent.TickActors(false);
    EXPECT_EQ(withEvent.Actors()[0].Cell, (TCellPos{2, 3})) << "the hero stands there";
}

TEST(StepTicks, EachSpeedHalvesOrDoublesTheFramesOfAStep)
{
    // Speed 1 takes 128 frames and each higher speed halves that, down to 4 at speed 6. Speed 0
    // gives the speed 1 count and 99 the speed 6 count.
    const int expected[] = {128, 64, 32, 16, 8, 4};
    for (int speed = 1; speed <= 6; ++speed)
        EXPECT_EQ(StepTicksOf(speed), expected[speed - 1]) << speed;
    EXPECT_EQ(StepTicksOf(0), 128);
    EXPECT_EQ(StepTicksOf(99), 4);
}
