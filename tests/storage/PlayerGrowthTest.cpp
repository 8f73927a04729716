/*
 * Tests the hero growth helpers. It covers the experience table and its total and next-level
 * texts, and the Bezier control points and their one-pixel line. It also covers curve generation
 * by mode, pointer strokes that fill and clamp levels, quick creation replayed from one seeded
 * generator, and parameters that add the bonuses of held items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "LD_Item.h"
#include "LD_Player.h"
#include "PlayerGrowth.h"

TEST(PlayerGrowth, ExperienceTableAndItsTwoViews)
{
    struct Row {
        int b, i, k, level;
        int total;
        const char* totalText;
        const char* nextText;
    };
    // Totals of 1000000 show as dashes, and so does the next amount when the following level is
    // capped or past level 50. For example, level 2's next amount is 84 - 30 = 54.
    const Row rows[] = {
        {30, 30, 0, 1, 0, "Nv 1 :      0", "Nv 1 :     30"},
        {30, 30, 0, 2, 30, "Nv 2 :     30", "Nv 2 :     54"},
        {30, 30, 0, 3, 84, "Nv 3 :     84", nullptr},
        {30, 30, 0, 10, 2082, "Nv10 :   2082", nullptr},
        {30, 30, 0, 50, 614301, "Nv50 : 614301", "Nv50 : ------"},
        {30, 30, 40, 2, 70, "Nv 2 :     70", nullptr}, // the correction is added per step
        {50, 50, 40, 41, 925954, "Nv41 : 925954", "Nv41 : ------"},
        {50, 50, 40, 42, 1000000, "Nv42 : ------", "Nv42 : ------"},
        {50, 50, 40, 50, 1000000, "Nv50 : ------", "Nv50 : ------"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(ExperienceForLevel(r.b, r.i, r.k, r.level), r.total);
        EXPECT_EQ(ExperienceTotalText(r.b, r.i, r.k, r.level), r.totalText);
        if (r.nextText) {
            EXPECT_EQ(ExperienceNextText(r.b, r.i, r.k, r.level), r.nextText);
        }
    }
    // The next-level view is the difference of neighbouring totals wherever both are reachable.
    for (int level = 1; level < 50; ++level) {
        const int diff =
            ExperienceForLevel(30, 30, 0, level + 1) - ExperienceForLevel(30, 30, 0, level);
        // substr(5) drops the "NvNN " prefix, and the difference is right-aligned in seven
        // characters after the colon.
        EXPECT_EQ(ExperienceNextText(30, 30, 0, level).substr(5),
                  ":" + std::string(7 - std::to_string(diff).size(), ' ') + std::to_string(diff));
    }
}

TEST(PlayerGrowth, ControlPointsUseTruncatingIntegerDivision)
{
    using P = TCurveControls;
    // Points run from (1, start) to (50, end), and the mode moves the two inner levels, for
    // example 22 and 38 for mode 3.
    EXPECT_EQ(CurveControlPoints(10, 500, 3), (P{{{1, 10}, {22, 108}, {38, 264}, {50, 500}}}));
    EXPECT_EQ(CurveControlPoints(10, 500, -2), (P{{{1, 10}, {12, 206}, {28, 362}, {50, 500}}}));
    EXPECT_EQ(CurveControlPoints(10, 500, 8), (P{{{1, 10}, {32, 10}, {48, 166}, {50, 500}}}));
    // Falling curves truncate toward zero, not downwards: -12740 / 50 is -254.
    EXPECT_EQ(CurveControlPoints(500, 10, 3), (P{{{1, 500}, {22, 402}, {38, 246}, {50, 10}}}));
}

TEST(PlayerGrowth, BezierIsOneConnectedLineFromFirstToLastPoint)
{
    for (int mode : {-2, 3, 8}) {
        for (auto [s, e] : {std::pair{10, 500}, std::pair{999, 1}, std::pair{40, 40}}) {
            const auto px = RasteriseBezier(CurveControlPoints(s, e, mode));
            ASSERT_FALSE(px.empty());
            EXPECT_EQ(px.front(), (TCurvePoint{1, s}));
            EXPECT_EQ(px.back(), (TCurvePoint{50, e}));
            // Neighbouring pixels differ by at most one on each axis and are never equal, so the
            // line has no gaps or repeats.
            for (size_t n = 1; n < px.size(); ++n) {
                EXPECT_LE(std::abs(px[n].X - px[n - 1].X), 1) << n;
                EXPECT_LE(std::abs(px[n].Y - px[n - 1].Y), 1) << n;
                EXPECT_FALSE(px[n] == px[n - 1]) << n;
            }
        }
    }
}

TEST(PlayerGrowth, GeneratedCurvesStayBetweenTheirEndsAndFollowTheMode)
{
    // Only the two ends are set, and GenerateCurve fills the levels between them.
    auto generate = [](int s, int e, int mode) {
        uint16_t v[50] = {};
        v[0] = uint16_t(s);
        v[49] = uint16_t(e);
        GenerateCurve(v, mode);
        return std::vector<int>(std::begin(v), std::end(v));
    };
    for (int mode = kGrowthModeMin; mode <= kGrowthModeMax; ++mode) {
        const auto up = generate(10, 500, mode);
        EXPECT_EQ(up.front(), 10);
        EXPECT_EQ(up.back(), 500);
        EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << mode;
        const auto down = generate(999, 1, mode);
        EXPECT_TRUE(std::all_of(down.begin(), down.end(), [](int v) { return v >= 1 && v <= 999; }))
            << mode;
        EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << mode;
    }
    const auto early = generate(10, 500, -2), normal = generate(10, 500, 3),
               late = generate(10, 500, 8);
    // At level 10 the early mode -2 is above mode 3, which is above the late mode 8.
    EXPECT_GT(early[9], normal[9]);
    EXPECT_GT(normal[9], late[9]);
    EXPECT_EQ(generate(10, 500, 3), normal) << "deterministic";
    // Equal ends give a flat curve.
    EXPECT_EQ(generate(77, 77, 3), std::vector<int>(50, 77));
}

TEST(PlayerGrowth, StrokesInterpolateBetweenTheirPointsAndClamp)
{
    uint16_t v[50] = {};
    // The stroke from (10, 100) to (20, 200) fills v[9] to v[19] in a line: level 15 gets 100 +
    // 100 * 5 / 10 = 150.
    ApplyCurveStroke(v, 0, 0, 10, 100, 1, 999); // first point of a stroke
    ApplyCurveStroke(v, 10, 100, 20, 200, 1, 999);
    EXPECT_EQ(v[9], 100);
    EXPECT_EQ(v[10], 110);
    EXPECT_EQ(v[14], 150);
    EXPECT_EQ(v[19], 200);
    EXPECT_EQ(v[20], 0) << "nothing beyond the stroke";

    uint16_t back[50] = {};
    // The same stroke drawn backwards must write the same values.
    ApplyCurveStroke(back, 20, 200, 10, 100, 1, 999);
    EXPECT_TRUE(std::equal(std::begin(v), std::end(v), std::begin(back))) << "either direction";

    // Below the graph's bottom the pointer's value is negative: the field's minimum is stored.
    uint16_t low[50] = {};
    // The pointer value here is negative, so each stroke stores its field's minimum: 0 for max MP
    // and 1 for max HP.
    ApplyCurveStroke(low, 0, 0, 5, CurveValueAtRow(260, 250, 4), CurveLimits(cvMaxMp).Min, 999);
    ApplyCurveStroke(low, 0, 0, 6, CurveValueAtRow(260, 250, 4), CurveLimits(cvMaxHp).Min, 999);
    EXPECT_EQ(low[4], 0);
    EXPECT_EQ(low[5], 1);
    // Past level 50 nothing is written, the levels inside still are.
    uint16_t edge[50] = {};
    ApplyCurveStroke(edge, 48, 300, 53, 800, 1, 999);
    EXPECT_EQ(edge[47], 300);
    // Level 50 gets 300 + 500 * 2 / 5 = 500, and levels 51 to 53 are dropped.
    EXPECT_EQ(edge[49], 300 + (800 - 300) * 2 / 5);
}

TEST(PlayerGrowth, QuickCreationDrawsInItsOrderFromOneSeededGenerator)
{
    for (uint32_t seed : {1u, 7u, 123456u}) {
        for (int curve = 0; curve < 6; ++curve) {
            SCOPED_TRACE(curve);
            const double f = CurveLimits(curve).QuickFactor;
            // The replay generator, seeded alike, redraws the same numbers in the same order: two
            // draws for the first value, two for the last, then one for the mode.
            TGrowthRandom random(seed), replay(seed);
            uint16_t v[50] = {};
            QuickCreateCurve(v, curve, kQuickPresets[2], random);
            const int r1 = replay(2);
            const int r2 = replay(int(std::trunc(r1 + f)));
            const int first =
                int(std::trunc(r2 + f * 3)) + (curve == cvAttack || curve == cvDefense ? 5 : 0);
            const double grown = f * (40 + replay(20));
            const int last = int(std::trunc(grown + replay(int(std::trunc(f)))));
            const int mode = replay(3) + 2;
            EXPECT_EQ(v[0], first);
            EXPECT_EQ(v[49], last);
            uint16_t expected[50] = {};
            expected[0] = uint16_t(first);
            expected[49] = uint16_t(last);
            GenerateCurve(expected, mode);
            // The middle levels must equal GenerateCurve run on the same ends and mode.
            EXPECT_TRUE(std::equal(std::begin(v), std::end(v), std::begin(expected)));
        }
    }
    // "Genio" ends higher than "Inferior" whatever is drawn.
    TGrowthRandom a(5), b(5);
    uint16_t genius[50] = {}, poor[50] = {};
    QuickCreateCurve(genius, cvMaxHp, kQuickPresets[0], a);
    QuickCreateCurve(poor, cvMaxHp, kQuickPresets[3], b);
    EXPECT_GE(genius[49], 800);
    EXPECT_LT(poor[49], 400);
}

TEST(PlayerGrowth, ParametersAddTheBonusesOfHeldItems)
{
    TVudPlayerItem hero;
    hero.SetCurve(cvAttack, 5, 40);
    hero.SetCurve(cvMaxHp, 5, 300);
    TVudItem items;
    TVudItemItem* sword = items.Append();
    sword->ItemType = 1;
    sword->AttackBonus = 12;
    sword->AgilityBonus = -3;
    TVudItemItem* ring = items.Append();
    ring->ItemType = 5;
    ring->AttackBonus = 2;
    const std::array<int, 5> held{1, 0, 0, 0, 2};
    // Attack at level 5 is 40, plus the sword's 12 and the ring's 2, giving 54.
    EXPECT_EQ(HeroParameter(hero, items, cvAttack, 5, held), 54);
    EXPECT_EQ(HeroParameter(hero, items, cvAgility, 5, held), hero.Curve(cvAgility, 5) - 3);
    EXPECT_EQ(HeroParameter(hero, items, cvMaxHp, 5, held), 300) << "no bonus for HP";
    // Item 9 is not in the list, so it adds nothing.
    EXPECT_EQ(HeroParameter(hero, items, cvAttack, 5, {9, 0, 0, 0, 0}), 40) << "missing item";
    // Level 99 reads the level 50 value, and an empty held array adds no bonus.
    EXPECT_EQ(HeroParameter(hero, items, cvAttack, 99, {}), hero.Curve(cvAttack, 50));
}
