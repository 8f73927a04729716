// The troop page's rules without widgets.
#include <gtest/gtest.h>

#include "DataBase.h"
#include "MonGroupLayout.h"

namespace {

// Makes one member of the given enemy at each place, in order; an empty list gives no members.
TVudMonGroupMonster membersAt(std::initializer_list<std::pair<int, int>> places, int monsterID = 1)
{
    TVudMonGroupMonster members;
    for (auto [x, y] : places) {
        auto* m = members.Append();
        m->MonsterID = monsterID;
        m->X = x;
        m->Y = y;
    }
    return members;
}

// A member picture's width, height and whether it flies.
TMemberShape shape(int w, int h, bool flying = false)
{
    return {w, h, flying};
}

} // namespace

TEST(TroopLayout, AutomaticLayoutTable)
{
    struct Case {
        const char* what;
        std::vector<TMemberShape> shapes;
        std::vector<TLayoutPoint> expected;
    };
    // Ground members stand with their feet on 148, so y = 148 - h / 2 (116 for a 64-high picture).
    // A flying 64-high picture sits at 64, and a flying one taller than the screen has its top on
    // 0. A lone 400-wide picture keeps its left edge on 0.
    const Case cases[] = {
        {"three 120-wide ground enemies are squeezed",
         {shape(120, 100), shape(120, 100), shape(120, 100)},
         {{64, 98}, {160, 98}, {256, 98}}},
        {"one enemy in the middle, feet on 148", {shape(64, 64)}, {{160, 116}}},
        {"two side by side", {shape(64, 64), shape(32, 48)}, {{140, 116}, {196, 124}}},
        {"a flying enemy hovers", {shape(64, 64, true)}, {{160, 64}}},
        {"a flying enemy taller than the screen keeps its top on it",
         {shape(40, 200, true)},
         {{160, 100}}},
        {"a single enemy wider than the screen is not squeezed", {shape(400, 40)}, {{200, 128}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoLayout(c.shapes), c.expected) << c.what;
        // Freshly appended members are not in the layout, so IsAutoLayout must fail before
        // ApplyAutoLayout and pass after it.
        TVudMonGroupMonster members = membersAt({});
        for (size_t i = 0; i < c.shapes.size(); ++i)
            members.Append();
        EXPECT_FALSE(IsAutoLayout(members, c.shapes)) << c.what;
        ApplyAutoLayout(members, c.shapes);
        EXPECT_TRUE(IsAutoLayout(members, c.shapes)) << c.what;
    }
    // The 120-pixel case is 148 - height div 2 for any height.
    for (int h : {40, 81, 120})
        EXPECT_EQ(AutoLayout({shape(120, h), shape(120, h), shape(120, h)})[2],
                  (TLayoutPoint{256, 148 - h / 2}))
            << h;
}

TEST(TroopLayout, NewMemberPlaceFollowsTheLastAndStaysOnScreen)
{
    const struct {
        std::initializer_list<std::pair<int, int>> before;
        TMemberShape shape;
        TLayoutPoint expected;
    } cases[] = {
        {{}, shape(64, 64), {160, 116}},                 // first: middle, feet on 148
        {{{160, 116}}, shape(64, 80), {192, 108}},       // 32 right of the last
        {{{300, 116}}, shape(64, 64), {288, 116}},       // clamped to the right edge
        {{{10, 116}, {0, 0}}, shape(64, 64), {32, 116}}, // follows the last, not the rightmost
        {{}, shape(64, 200), {160, 100}},                // taller than the field: top on it
    };
    // The member count is passed as the new index, so each place is for a member added after the
    // existing ones.
    for (const auto& c : cases) {
        TVudMonGroupMonster members = membersAt(c.before);
        EXPECT_EQ(NewMemberPlace(members, members.Count(), c.shape), c.expected);
    }
}

TEST(TroopLayout, DrawOrderByBottomEdgeWithTiesByDescendingIndex)
{
    // Members 0 and 2 share a bottom edge; 1 stands lower; 3 higher.
    TVudMonGroupMonster members = membersAt({{100, 100}, {100, 140}, {110, 90}, {100, 20}});
    const std::vector<TMemberShape> shapes = {shape(40, 40), shape(40, 40), shape(40, 60),
                                              shape(40, 40)};
    // Positions are centres, so the bottom edges are 120, 160, 120 and 40. Drawing goes 3, then 2
    // before 0 on the tie, then 1 last.
    EXPECT_EQ(DrawOrder(members, shapes), (std::vector<int>{3, 2, 0, 1}));
    // Where 0 and 2 overlap the lower index is on top, and is picked.
    EXPECT_EQ(HitMember(members, shapes, 105, 100), 0);
    // Only member 2 reaches this far right.
    EXPECT_EQ(HitMember(members, shapes, 125, 70), 2);
    // A point that no member covers gives -1.
    EXPECT_EQ(HitMember(members, shapes, 300, 10), -1);
    // Edges: left and top inside, right and bottom outside.
    EXPECT_EQ(HitMember(members, shapes, 80, 0), 3);
    EXPECT_EQ(HitMember(members, shapes, 120, 0), -1);
}

TEST(TroopLayout, DragStepsSnapAndStopAtTheEdges)
{
    const struct {
        const char* what;
        TLayoutPoint start, pointerFrom, pointerTo;
        int step;
        TLayoutPoint expected;
    } cases[] = {
        {"step 4 follows whole steps", {100, 100}, {50, 50}, {59, 50}, 4, {108, 100}},
        {"half a step does not move", {100, 100}, {50, 50}, {52, 48}, 4, {100, 100}},
        {"step 4 snaps an odd position (half rounds down)",
         {102, 101},
         {50, 50},
         {50, 50},
         4,
         {100, 100}},
        {"step 4 snaps three past up", {103, 7}, {0, 0}, {0, 0}, 4, {104, 8}},
        {"shift: 1-pixel steps keep odd positions", {101, 77}, {50, 50}, {53, 47}, 1, {104, 74}},
        {"past the right edge stops at 320", {316, 100}, {0, 0}, {200, 0}, 4, {320, 100}},
        {"past the top stops at 0", {10, 6}, {0, 100}, {-90, 0}, 4, {0, 0}},
        {"past the bottom stops at 160", {10, 150}, {0, 0}, {0, 300}, 1, {10, 160}},
    };
    // Each case drags once from a fresh state whose pointer was at pointerFrom, and checks the
    // snapped, clamped position.
    for (const auto& c : cases) {
        const TDragState after = DragTo({c.start, c.pointerFrom}, c.pointerTo, c.step);
        EXPECT_EQ(after.Position, c.expected) << c.what;
    }
    // At the edge the pointer is no longer followed: the member waits there until the pointer
    // comes back to where it was when the edge was reached.
    TDragState s = DragTo({{316, 100}, {0, 0}}, {200, 0}, 4);
    EXPECT_EQ(s.Pointer.X, 4);
    EXPECT_EQ(DragTo(s, {150, 0}, 4).Position.X, 320);
    EXPECT_EQ(DragTo(s, {0, 0}, 4).Position.X, 316);
}

TEST(TroopLayout, AutomaticNameTable)
{
    TVudMonster enemies;
    enemies.Obtain(1)->Name = "Slime";
    enemies.Obtain(2)->Name = "Bat";
    enemies.Obtain(3)->Name = "";
    enemies.Obtain(4)->Name = "Dragon Anciano Rojo"; // 19
    enemies.Obtain(5)->Name = "Caballero\xe9s";      // Windows-1252 byte
    const struct {
        std::vector<int> ids;
        std::string expected;
    } cases[] = {
        {{1, 1, 1, 2}, "Slimex3,Bat"},
        {{1, 2, 1}, "Slimex2,Bat"},
        {{3, 3}, ""},                     // unnamed enemies leave nothing
        {{0, 99, 2, -1}, "Bat"},          // missing enemies are left out
        {{3, 1}, "Slime"},                // no comma before the first name
        {{4}, "Dragon Anciano Rojo"},     // 19 bytes: kept
        {{4, 4}, "Dragon Anciano Rojo-"}, // "...x2" is 21: cut to 19 + "-"
        {{1, 4}, "Slime,Dragon Ancian-"},
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, "Caballero\xe9sx10"},
    };
    // Each id is counted over the whole list and named where it first appears, so {1, 2, 1} gives
    // Slimex2 and then Bat.
    for (const auto& c : cases) {
        TVudMonGroupMonster members;
        for (int id : c.ids)
            members.Append()->MonsterID = id;
        const std::string name = AutoTroopName(members, enemies);
        EXPECT_EQ(name, c.expected);
        // No result may be longer than 20 bytes.
        EXPECT_LE(name.size(), 20u);
    }
    // 20 bytes exactly are kept whole.
    enemies.Find(4)->Name = "Dragon Anciano Rojos";
    TVudMonGroupMonster one;
    one.Append()->MonsterID = 4;
    EXPECT_EQ(AutoTroopName(one, enemies), "Dragon Anciano Rojos");
}

TEST(TroopLayout, SelectionAfterRemovingAMember)
{
    // A selection inside the list stays where it is. A selection equal to the second argument
    // moves to the index before it. 0 with 0 gives no selection (-1).
    EXPECT_EQ(SelectionAfterRemove(1, 3), 1);
    EXPECT_EQ(SelectionAfterRemove(3, 3), 2); // was the last: the new last
    EXPECT_EQ(SelectionAfterRemove(0, 0), -1);
}

TEST(TroopTrigger, SummaryTexts)
{
    // Switch 3, variable 2, enemy 1 and hero 1 have names. The second member names enemy 7, which
    // has no record.
    TVudDataBase db;
    db.Switches().Obtain(3)->Name = "Jefe";
    db.Variables().Obtain(2)->Name = "Fase";
    db.Monsters().Obtain(1)->Name = "Slime";
    db.Players().Obtain(1)->Name = "Alex";
    TVudMonGroupItem troop;
    troop.Members.Append()->MonsterID = 1;
    troop.Members.Append()->MonsterID = 7; // no such enemy

    using G = TVudBattleEventTrigger;
    // Builds a trigger with the given flags and lets each case set only the fields it needs.
    auto with = [](uint8_t flags, auto set) {
        G t;
        t.Flags = flags;
        set(t);
        return t;
    };
    const struct {
        G trigger;
        std::string expected;
    } cases[] = {
        {with(0, [](G&) {}), "(Nada)"},
        {with(G::tfTurn,
              [](G& t) {
                  t.TurnA = 2;
                  t.TurnB = 0;
              }),
         "Número de Turnos [2x]"},
        {with(G::tfTurn,
              [](G& t) {
                  t.TurnA = 0;
                  t.TurnB = 5;
              }),
         "Número de Turnos [5]"},
        {with(G::tfTurn,
              [](G& t) {
                  t.TurnA = 3;
                  t.TurnB = 1;
              }),
         "Número de Turnos [3x+1]"},
        {with(G::tfSwitchA | G::tfSwitchB,
              [](G& t) {
                  t.SwitchAID = 3;
                  t.SwitchBID = 9;
              }),
         "Interruptor[0003:Jefe]:Activado; Interruptor[?]:Activado"},
        {with(G::tfVariable,
              [](G& t) {
                  t.VariableID = 2;
                  t.VariableValue = -5;
              }),
         "La variable[0002:Fase] vale [-5] más"},
        {with(G::tfFatigue,
              [](G& t) {
                  t.FatigueMin = 20;
                  t.FatigueMax = 80;
              }),
         "Grado de consumición [20 - 80]%"},
        {with(G::tfFatigue,
              [](G& t) {
                  t.FatigueMin = 50;
                  t.FatigueMax = 50;
              }),
         "Grado de consumición [50]%"},
        {with(G::tfEnemyHp,
              [](G& t) {
                  t.EnemyIndex = 0;
                  t.EnemyHpMax = 50;
              }),
         "Enemigo [1:Slime] PV [0 - 50]%"},
        {with(G::tfEnemyHp, [](G& t) { t.EnemyIndex = 1; }), "Enemigo [2:?] PV [0 - 100]%"},
        {with(G::tfEnemyHp, [](G& t) { t.EnemyIndex = 5; }), "Enemigo [6:?] PV [0 - 100]%"},
        {with(G::tfHeroHp,
              [](G& t) {
                  t.HeroID = 1;
                  t.HeroHpMin = 10;
                  t.HeroHpMax = 10;
              }),
         "Héroe [Alex] PV [10]%"},
        {with(G::tfHeroHp, [](G& t) { t.HeroID = 0; }), "Héroe [?] PV [0 - 100]%"},
        // Joined in bit order, whatever order they were set in.
        {with(G::tfHeroHp | G::tfTurn | G::tfSwitchA,
              [](G& t) {
                  t.SwitchAID = 3;
                  t.TurnB = 1;
              }),
         "Interruptor[0003:Jefe]:Activado; Número de Turnos [1]; Héroe [Alex] PV [0 - 100]%"},
    };
    // Parts are joined with "; " in flag-bit order, and a trigger with no flags reads "(Nada)".
    for (const auto& c : cases)
        EXPECT_EQ(TriggerSummary(c.trigger, troop, db), c.expected);
}

TEST(TroopTrigger, OnlyCheckedRangesAreValidated)
{
    using G = TVudBattleEventTrigger;
    struct Case {
        uint8_t flags;
        int G::*low;
        int G::*high;
    };
    const Case cases[] = {
        {G::tfFatigue, &G::FatigueMin, &G::FatigueMax},
        {G::tfEnemyHp, &G::EnemyHpMin, &G::EnemyHpMax},
        {G::tfHeroHp, &G::HeroHpMin, &G::HeroHpMax},
    };
    for (const Case& c : cases) {
        G t;
        // The low bound is set above the high one; only a flagged range makes this invalid.
        t.*c.low = 80;
        t.*c.high = 20;
        // Sets every flag in the low seven bits except this case's flag, so its inverted range is
        // ignored.
        t.Flags = uint8_t(0x7f & ~c.flags);
        EXPECT_TRUE(TriggerRangesValid(t)) << int(c.flags); // unchecked: accepted
        t.Flags = c.flags;
        EXPECT_FALSE(TriggerRangesValid(t)) << int(c.flags);
        t.*c.high = 80; // equal bounds are a range
        EXPECT_TRUE(TriggerRangesValid(t)) << int(c.flags);
    }

    G t;
    t.EnemyIndex = 4;
    t.HeroID = 9;
    // An enemy index not below the second argument (4) is reset to 0, and 3 is kept. A hero id
    // above the third argument (9) is reset to 1, and 9 itself is kept.
    NormaliseTriggerForDialog(t, 4, 9);
    EXPECT_EQ(t.EnemyIndex, 0);
    EXPECT_EQ(t.HeroID, 9);
    t.EnemyIndex = 3;
    t.HeroID = 10;
    NormaliseTriggerForDialog(t, 4, 9);
    EXPECT_EQ(t.EnemyIndex, 3);
    EXPECT_EQ(t.HeroID, 1);
}
