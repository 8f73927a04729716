/*
 * Provides the hero growth arithmetic behind the editor and the balance sheet. ExperienceForLevel
 * computes the total experience for a level, and the two text helpers format it.
 * CurveControlPoints, RasteriseBezier and GenerateCurve fill a 50-level parameter curve between
 * its two end values. ApplyCurveStroke lets the user draw it by hand, and QuickCreateCurve picks
 * the end points with random draws. HeroParameter and HeroBalanceSheet read the stored curves
 * back.
 */
#include "PlayerGrowth.h"

#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_Skill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int32_t ExperienceForLevel(int base, int increment, int correction, int level)
{
    if (level <= 1)
        return 0;
    // Kept as doubles between steps; the factor uses the target level, not the step.
    double c = base, d = 1.5 + increment * 0.01;
    int64_t sum = 0;
    for (int step = 0; step < level - 1; ++step) {
        sum += int64_t(std::trunc(c)) + correction;
        c *= d;
        d = (level * 0.002 + 0.8) * (d - 1) + 1;
        if (sum > 999999)
            return kExperienceUnreachable;
    }
    return int32_t(sum);
}

namespace {
// Values are right-aligned in seven columns, for example "Nv 5 :    120". The marker value and
// negative values show dashes instead.
std::string levelRow(int level, int value)
{
    char text[32];
    if (value >= kExperienceUnreachable || value < 0)
        std::snprintf(text, sizeof text, "Nv%2d : ------", level);
    else
        std::snprintf(text, sizeof text, "Nv%2d :%7d", level, value);
    return text;
}
} // namespace

std::string ExperienceTotalText(int base, int increment, int correction, int level)
{
    return levelRow(level, ExperienceForLevel(base, increment, correction, level));
}

std::string ExperienceNextText(int base, int increment, int correction, int level)
{
    // Level 50 and above take the unreachable marker as the next total. Otherwise the row shows
    // the difference between the two totals.
    const int next = level >= 50 ? kExperienceUnreachable
                                 : ExperienceForLevel(base, increment, correction, level + 1);
    if (next > 999999)
        return levelRow(level, kExperienceUnreachable);
    return levelRow(level, next - ExperienceForLevel(base, increment, correction, level));
}

const TCurveLimits& CurveLimits(int curve)
{
    static const TCurveLimits limits[6] = {
        {1, 999, 12, 4, 10}, {0, 999, 12, 4, 10}, {1, 999, 3, 1, 2.5},
        {1, 999, 3, 1, 2.5}, {1, 999, 6, 2, 5},   {1, 999, 6, 2, 5},
    };
    // An unknown curve index falls back to entry 0, never outside the array.
    return limits[(curve >= 0 && curve < 6) ? curve : 0];
}

// Example: start 100, end 600, mode 2 gives delta 500 and the points (1,100), (20,220), (36,380)
// and (50,600). A negative delta rounds toward zero, for example -84/50 = -1.
TCurveControls CurveControlPoints(int start, int end, int mode)
{
    // C++ division truncates toward zero, as the points are defined.
    const int delta = end - start;
    return {{{1, start},
             {2 * mode + 16, start + (16 - 2 * mode) * delta / 50},
             {2 * mode + 32, start + (32 - 2 * mode) * delta / 50},
             {50, end}}};
}

namespace {
// Rounds num / den (den > 0) to the nearest integer, halves away from minus infinity.
int64_t roundDiv(int64_t num, int64_t den)
{
    // This is floor(num/den + 1/2). Example: -5/2 gives -2, so halves round up; -2/3 gives -1/6 =
    // 0 from the division, and the negative remainder lowers it to -1.
    int64_t twice = 2 * num + den, q = twice / (2 * den);
    if (twice % (2 * den) != 0 && twice < 0)
        --q;
    return q;
}

void appendLine(std::vector<TCurvePoint>& out, TCurvePoint a, TCurvePoint b)
{
    // An integer line walk that handles every direction. A pixel equal to the last one already in
    // out is not pushed again, so consecutive segments do not repeat their shared endpoint.
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (out.empty() || !(out.back() == a))
            out.push_back(a);
        if (a == b)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.X += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.Y += sy;
        }
    }
}
} // namespace

std::vector<TCurvePoint> RasteriseBezier(const TCurveControls& p)
{
    // Sampled finely enough that neighbouring samples are a few pixels apart at most, then
    // joined with straight lines; all in integers so every platform draws the same pixels.
    constexpr int64_t N = 1024;
    constexpr int64_t den = N * N * N;
    std::vector<TCurvePoint> out;
    TCurvePoint last = p[0];
    for (int64_t k = 0; k <= N; ++k) {
        const int64_t u = N - k;
        // These are the cubic Bernstein weights scaled by N³. They sum to (u + k)³ = den, so
        // dividing by den yields a point on the curve. Products stay near 2³⁰ times the
        // coordinates, well inside int64.
        const int64_t w0 = u * u * u, w1 = 3 * u * u * k, w2 = 3 * u * k * k, w3 = k * k * k;
        const TCurvePoint at{
            int(roundDiv(w0 * p[0].X + w1 * p[1].X + w2 * p[2].X + w3 * p[3].X, den)),
            int(roundDiv(w0 * p[0].Y + w1 * p[1].Y + w2 * p[2].Y + w3 * p[3].Y, den))};
        // The first sample joins to itself, so it emits a single pixel.
        appendLine(out, k == 0 ? at : last, at);
        last = at;
    }
    return out;
}

// values[0] and values[49] are the inputs and are never written. Only levels 2–49 take the
// smallest row the curve touches in their column. A level whose column received no pixel keeps its
// old value.
void GenerateCurve(std::span<uint16_t, 50> values, int mode)
{
    mode = std::clamp(mode, kGrowthModeMin, kGrowthModeMax);
    int top[51];
    std::fill(std::begin(top), std::end(top), INT_MAX);
    // The surface is 51 columns by 1000 rows; pixels off it are not drawn.
    for (const TCurvePoint& px : RasteriseBezier(CurveControlPoints(values[0], values[49], mode)))
        if (px.X >= 0 && px.X <= 50 && px.Y >= 0 && px.Y < 1000)
            top[px.X] = std::min(top[px.X], px.Y);
    for (int level = 2; level <= 49; ++level)
        if (top[level] != INT_MAX)
            values[level - 1] = uint16_t(top[level]);
}

// A prevLevel of 0 means there is no previous point, so only one level is set. Otherwise every
// level from prevLevel to level is linearly interpolated and truncated. For example, (10, 100) to
// (13, 130) writes 100, 110, 120 and 130. A stroke going backwards gives the same values.
void ApplyCurveStroke(std::span<uint16_t, 50> values, int prevLevel, int prevValue, int level,
                      int value, int min, int max)
{
    auto put = [&](int at, int v) {
        if (at >= 1 && at <= 50)
            values[at - 1] = uint16_t(std::clamp(v, min, max));
    };
    if (prevLevel == 0 || prevLevel == level) {
        put(level, value);
        return;
    }
    const int n = level - prevLevel;
    const int step = n > 0 ? 1 : -1;
    for (int j = 0; j != n + step; j += step)
        put(prevLevel + j, int((int64_t(n - j) * prevValue + int64_t(value) * j) / n));
}

void QuickCreateCurve(std::span<uint16_t, 50> values, int curve, TQuickPreset preset,
                      TGrowthRandom& random)
{
    const TCurveLimits& lim = CurveLimits(curve);
    const double f = lim.QuickFactor;
    // The draws happen in this order; each statement draws once at most.
    const int inner = int(std::trunc(random(2) + f));
    int first = int(std::trunc(random(inner) + f * preset.A));
    if (curve == cvAttack || curve == cvDefense)
        first += 5;
    const double grown = f * (preset.C + random(20));
    const int last = int(std::trunc(grown + random(int(std::trunc(f)))));
    // The mode is random(3) + 2; it is clamped again inside GenerateCurve.
    const int mode = random(3) + 2;
    values[0] = uint16_t(std::clamp(first, lim.Min, lim.Max));
    values[49] = uint16_t(std::clamp(last, lim.Min, lim.Max));
    GenerateCurve(values, mode);
}

int HeroParameter(const TVudPlayerItem& hero, const TVudItem& items, int curve, int level,
                  const std::array<int, 5>& equipment)
{
    // Curves outside the attack-to-agility range return the stored value. Within it, each equipped
    // item that exists adds its bonus, and any other curve in the range takes the agility bonus.
    int value = hero.Curve(curve, std::clamp(level, 1, TVudPlayerItem::LevelCount));
    if (curve < cvAttack || curve > cvAgility)
        return value;
    for (int id : equipment) {
        const TVudItemItem* item = id > 0 ? items.Find(id) : nullptr;
        if (!item)
            continue;
        switch (curve) {
        case cvAttack:
            value += item->AttackBonus;
            break;
        case cvDefense:
            value += item->DefenseBonus;
            break;
        case cvSpirit:
            value += item->SpiritBonus;
            break;
        default:
            value += item->AgilityBonus;
            break;
        }
    }
    return value;
}

std::array<int, 5> InitialEquipmentOf(const TVudPlayerItem& hero)
{
    std::array<int, 5> ids{};
    for (int s = 0; s < 5; ++s)
        ids[size_t(s)] = hero.Equipment(s);
    return ids;
}

std::vector<THeroLevelRow> HeroBalanceSheet(const TVudPlayerItem& hero, const TVudSkill& skills)
{
    std::vector<THeroLevelRow> rows(TVudPlayerItem::LevelCount);
    for (int level = 1; level <= TVudPlayerItem::LevelCount; ++level) {
        THeroLevelRow& row = rows[size_t(level - 1)];
        row.Level = level;
        row.ExpTotal = ExperienceForLevel(hero.ExpBase, hero.ExpExtra, hero.ExpCorrection, level);
        // At the last level, or when the next total passes 999999, ExpNext keeps its default.
        if (level < TVudPlayerItem::LevelCount) {
            const int32_t next =
                ExperienceForLevel(hero.ExpBase, hero.ExpExtra, hero.ExpCorrection, level + 1);
            if (next <= 999999)
                row.ExpNext = next - row.ExpTotal;
        }
        for (int c = 0; c < TVudPlayerItem::CurveCount; ++c)
            row.Parameters[size_t(c)] = hero.Curve(c, level);
    }
    for (int i = 0; i < hero.Learning.Count(); ++i) {
        const TVudPlayerLearningItem& l = *hero.Learning.At(i);
        if (l.Level < 1 || l.Level > TVudPlayerItem::LevelCount)
            continue;
        const TVudSkillItem* skill = skills.Find(l.SkillID);
        // Learnings outside 1..LevelCount are skipped, and a missing skill is listed as "?".
        // Several learnings at one level keep their list order.
        rows[size_t(l.Level - 1)].Learns.push_back(skill ? skill->Name : std::string("?"));
    }
    return rows;
}
