// How heroes grow: the experience table, the six parameter curves (their ranges, the generator,
// drawing strokes, quick creation) and a hero's parameters at a level. Pure functions shared by
// the hero page, the battle test, the run time and tfdata, so all give the same numbers.
//
//   ExperienceForLevel(b, i, k, L)      total experience to reach level L (1000000 = unreachable)
//   ExperienceTotalText / ...NextText    the rows of the experience dialog's two views
//   CurveLimits(curve)                   value range and divisors of curve 0..5
//   CurveControlPoints(S, E, mode)       the generator's integer control points
//   RasteriseBezier(points)              a connected one-pixel line through them
//   GenerateCurve(values, mode)          levels 2..49 from levels 1 and 50
//   ApplyCurveStroke(...)                one mouse step of drawing on a curve
//   QuickCreateCurve(...)                the "Creación rápida" presets, one seeded generator
//   HeroParameter(hero, items, ...)      curve value at a level plus the equipment's bonus
//   HeroBalanceSheet(hero, skills)       one row per level: experience, parameters, skills learnt
#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

class TVudPlayerItem;
class TVudItem;
class TVudSkill;

inline constexpr int kExperienceUnreachable = 1000000;

// Total experience needed to reach `level` (1..50) with base, increment and correction.
// Returns kExperienceUnreachable once the running total passes 999,999.
int32_t ExperienceForLevel(int base, int increment, int correction, int level);
// "Nv%2d :%7d", or "Nv%2d : ------" when the total is unreachable.
std::string ExperienceTotalText(int base, int increment, int correction, int level);
// The experience from `level` to the next one, or "------" at level 50 or when unreachable.
std::string ExperienceNextText(int base, int increment, int correction, int level);

// Curve indices, in the record's order.
enum TCurveIndex { cvMaxHp, cvMaxMp, cvAttack, cvDefense, cvSpirit, cvAgility };

struct TCurveLimits {
    int Min, Max;
    int PreviewDivisor; // hero page bars
    int EditorDivisor;  // curves dialog bars and drawing
    double QuickFactor; // quick creation's f
};
// Curves outside 0..5 read as curve 0.
const TCurveLimits& CurveLimits(int curve);

struct TCurvePoint {
    int X = 0, Y = 0;
    bool operator==(const TCurvePoint&) const = default;
};
using TCurveControls = std::array<TCurvePoint, 4>;

// Growth modes run from -2 (early) through 3 (normal) to 8 (late).
inline constexpr int kGrowthModeMin = -2, kGrowthModeNormal = 3, kGrowthModeMax = 8;

TCurveControls CurveControlPoints(int start, int end, int mode);
// Every pixel of the cubic curve, consecutive ones 8-connected, from P0 to P3. Deterministic:
// integer arithmetic only.
std::vector<TCurvePoint> RasteriseBezier(const TCurveControls& p);
// values[0] and values[49] (levels 1 and 50) stay; levels 2..49 become the smallest row the
// curve touches in their column. A column it misses keeps its value.
void GenerateCurve(std::span<uint16_t, 50> values, int mode);

// One step of a drawing stroke: sets `level` to `value`, and when the stroke has a previous
// point on another level, every level between them to the straight line from it. Levels outside
// 1..50 are skipped; values are clamped to [min, max]. prevLevel 0 means no previous point.
void ApplyCurveStroke(std::span<uint16_t, 50> values, int prevLevel, int prevValue, int level,
                      int value, int min, int max);
// The value the pointer's row stands for in a graph `height` pixels high (before clamping).
inline int CurveValueAtRow(int y, int height, int editorDivisor)
{
    return (height - y) * editorDivisor;
}

// Uniform integers 0 <= r < n from one seedable generator, the same on every platform.
class TGrowthRandom {
public:
    explicit TGrowthRandom(uint32_t seed) : FGen(seed) {}
    int operator()(int n)
    {
        if (n <= 0)
            return 0;
        return int((uint64_t(FGen()) * uint64_t(n)) >> 32);
    }

private:
    std::mt19937 FGen;
};

struct TQuickPreset {
    int A, C;
};
// "Genio", "Excelente", "Normal", "Inferior".
inline constexpr std::array<TQuickPreset, 4> kQuickPresets = {{{5, 80}, {4, 60}, {3, 40}, {2, 20}}};
void QuickCreateCurve(std::span<uint16_t, 50> values, int curve, TQuickPreset preset,
                      TGrowthRandom& random);

// The curve's value at `level` plus, for attack, defense, spirit and agility, the bonus of each
// item of `equipment` (IDs; 0 or missing items count nothing).
int HeroParameter(const TVudPlayerItem& hero, const TVudItem& items, int curve, int level,
                  const std::array<int, 5>& equipment);
// The initial equipment as plain IDs.
std::array<int, 5> InitialEquipmentOf(const TVudPlayerItem& hero);

// One level of a hero's balance sheet. ExpNext is -1 at level 50 or when the next level is
// unreachable; Learns holds the names (as stored, "?" for a missing skill) learnt at the level.
struct THeroLevelRow {
    int Level = 1;
    int32_t ExpTotal = 0;
    int32_t ExpNext = -1;
    std::array<int, 6> Parameters{};
    std::vector<std::string> Learns;
};
std::vector<THeroLevelRow> HeroBalanceSheet(const TVudPlayerItem& hero, const TVudSkill& skills);
