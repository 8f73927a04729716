/*
 * Computes the troop page's geometry and texts without drawing anything. AutoLayout places the
 * members in one centred row; IsAutoLayout compares the stored positions against that row, and
 * ApplyAutoLayout writes it into the members. DrawOrder sorts the members by their bottom edge,
 * and HitMember walks that order backwards so that the member drawn on top is hit first. DragTo
 * moves a member in whole steps and then snaps it to the grid. Shapes are matched to members by
 * index: where shapes is shorter, a 64 x 64 ground shape is assumed.
 */
#include "MonGroupLayout.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "Cp1252.h"
#include "DataBase.h"

namespace {

// A ground member's bottom edge rests on this line, so its centre is at 148 minus half its height.
constexpr int kGroundLine = 148;

// When low is above high, low is returned: a 400-wide graphic has bounds 200 and 120, and the
// result is 200.
int clampTo(int v, int low, int high)
{
    // A graphic wider than the screen: the low bound wins, as the stored layout always had.
    return std::max(low, std::min(v, high));
}

std::string format(const char* pattern, int a)
{
    // snprintf truncates anything longer than 63 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// "[%s]" of a range: one number when both bounds agree.
std::string range(int low, int high)
{
    // For example, 10 and 50 give "10 - 50", while 30 and 30 give "30".
    return low == high ? std::to_string(low) : std::to_string(low) + " - " + std::to_string(high);
}

std::string displayNameOr(const TCatalog& list, int id)
{
    // An ID missing from the list shows as "?".
    const TCatalogItem* item = list.FindByID(id);
    return item ? Cp1252ToUtf8(TCatalog::DisplayName(*item)) : std::string("?");
}

} // namespace

const TVudMonsterItem* MemberEnemy(const TVudMonster& enemies, int32_t monsterID)
{
    // An ID of 0 or below is not looked up at all.
    return monsterID > 0 ? enemies.Find(monsterID) : nullptr;
}

std::vector<TLayoutPoint> AutoLayout(const std::vector<TMemberShape>& shapes)
{
    int total = 0;
    // Each member takes its width plus 4 pixels of margin on each side.
    for (const TMemberShape& s : shapes)
        total += s.Width + 8;
    int overlap = 0;
    const int count = int(shapes.size());
    // For example, three 128-wide members total 408, so overlap = 88 / 2 = 44 and the row is
    // squeezed to exactly 320. A single member is never squeezed.
    if (total > kLayoutWidth && count >= 2) {
        overlap = (total - kLayoutWidth) / (count - 1);
        total = kLayoutWidth;
    }
    // Centres the row: in the example, left = 160 - 160 = 0.
    int left = kLayoutWidth / 2 - total / 2;
    std::vector<TLayoutPoint> places;
    places.reserve(shapes.size());
    for (const TMemberShape& s : shapes) {
        const int hw = s.Width / 2, hh = s.Height / 2;
        TLayoutPoint p;
        // The centre is half a width plus the margin past the left edge: 0 + 64 + 4 = 68 in the
        // example.
        p.X = clampTo(left + hw + 4, hw, kLayoutWidth - hw);
        // A 64-high flyer is centred at 16 + 48 = 64; a 64-high ground member is centred at 148 -
        // 32 = 116.
        p.Y = s.Flying ? clampTo(hh / 2 + 48, hh, kLayoutHeight - hh)
                       : clampTo(kGroundLine - hh, hh, kLayoutHeight - hh);
        places.push_back(p);
        // Advances by width + 8 minus the overlap, here 136 - 44 = 92, so the next centres are 160
        // and 252, which keeps the row symmetric.
        left += 2 * (hw + 4) - overlap;
    }
    return places;
}

bool IsAutoLayout(const TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes)
{
    const std::vector<TLayoutPoint> places = AutoLayout(shapes);
    // A different number of members than shapes never counts as the automatic layout.
    if (int(places.size()) != members.Count())
        return false;
    for (int i = 0; i < members.Count(); ++i) {
        const TVudMonGroupMonsterItem* m = members.At(i);
        if (m->X != places[i].X || m->Y != places[i].Y)
            return false;
    }
    return true;
}

void ApplyAutoLayout(TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes)
{
    const std::vector<TLayoutPoint> places = AutoLayout(shapes);
    // Only the first min(members, shapes) members are moved.
    for (int i = 0; i < members.Count() && i < int(places.size()); ++i) {
        members.At(i)->X = places[i].X;
        members.At(i)->Y = places[i].Y;
    }
}

TLayoutPoint NewMemberPlace(const TVudMonGroupMonster& members, int index, TMemberShape shape)
{
    const int hw = shape.Width / 2, hh = shape.Height / 2;
    // An index from 1 to Count follows the member before it, so Count appends after the last one;
    // any other index starts at the centre.
    const int x =
        index > 0 && index <= members.Count() ? members.At(index - 1)->X + 32 : kLayoutWidth / 2;
    // The new member stands on the ground line whether or not it flies.
    return {clampTo(x, hw, kLayoutWidth - hw), clampTo(kGroundLine - hh, hh, kLayoutHeight - hh)};
}

std::vector<int> DrawOrder(const TVudMonGroupMonster& members,
                           const std::vector<TMemberShape>& shapes)
{
    std::vector<int> order(size_t(members.Count()));
    std::iota(order.begin(), order.end(), 0);
    auto bottom = [&](int i) {
        // A member without a shape is taken as 64 high.
        const int h = i < int(shapes.size()) ? shapes[size_t(i)].Height : 64;
        return members.At(i)->Y + h / 2;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int ba = bottom(a), bb = bottom(b);
        // On equal bottoms the higher index sorts first, so the lower index is drawn later and
        // lies on top.
        return ba != bb ? ba < bb : a > b;
    });
    return order;
}

int HitMember(const TVudMonGroupMonster& members, const std::vector<TMemberShape>& shapes, int x,
              int y)
{
    const std::vector<int> order = DrawOrder(members, shapes);
    // Walking the drawing order backwards tests the topmost member first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const TVudMonGroupMonsterItem* m = members.At(*it);
        const TMemberShape s = *it < int(shapes.size()) ? shapes[size_t(*it)] : TMemberShape{};
        const int left = m->X - s.Width / 2, top = m->Y - s.Height / 2;
        // The rectangle is half-open: the right and bottom edges lie outside it.
        if (x >= left && x < left + s.Width && y >= top && y < top + s.Height)
            return *it;
    }
    return -1;
}

TDragState DragTo(TDragState state, TLayoutPoint pointer, int step)
{
    // A step of at least 1 keeps the loops finite and keeps snap from dividing by zero.
    step = std::max(step, 1);
    TLayoutPoint& p = state.Position;
    TLayoutPoint& last = state.Pointer;
    // Twice the distance against the step, so an odd step's half is exact.
    while ((pointer.X - last.X) * 2 > step && p.X < kLayoutWidth) {
        p.X += step;
        last.X += step;
    }
    while ((last.X - pointer.X) * 2 > step && p.X > 0) {
        p.X -= step;
        last.X -= step;
    }
    while ((pointer.Y - last.Y) * 2 > step && p.Y < kLayoutHeight) {
        p.Y += step;
        last.Y += step;
    }
    while ((last.Y - pointer.Y) * 2 > step && p.Y > 0) {
        p.Y -= step;
        last.Y -= step;
    }
    // Rounds to the nearest multiple, with exactly half rounding down. With step 8, 12 gives 8 and
    // 13 gives 16; -3 floors to q = -1, r = 5, so it gives 0.
    auto snap = [step](int v) {
        int q = v / step;
        if (v % step < 0)
            --q; // floor for positions left of the screen
        const int r = v - q * step;
        return (r * 2 > step ? q + 1 : q) * step;
    };
    // Snapping can push a value past the edge, so clamping comes last.
    p.X = clampTo(snap(p.X), 0, kLayoutWidth);
    p.Y = clampTo(snap(p.Y), 0, kLayoutHeight);
    return state;
}

int SelectionAfterRemove(int index, int count)
{
    // When the list is empty there is no selection; otherwise the same index is kept, or the last
    // member if that index is past the end.
    if (count <= 0)
        return -1;
    return std::min(index, count - 1);
}

std::string AutoTroopName(const TVudMonGroupMonster& members, const TVudMonster& enemies)
{
    std::string name;
    // Marks members already counted under an earlier entry, so each enemy ID is named once, at its
    // first member.
    std::vector<bool> used(size_t(members.Count()), false);
    for (int i = 0; i < members.Count(); ++i) {
        const int32_t id = members.At(i)->MonsterID;
        int count = 0;
        // Counting from i onwards means that an already used member i finds a count of 0 and is
        // skipped.
        for (int j = i; j < members.Count(); ++j) {
            if (!used[size_t(j)] && members.At(j)->MonsterID == id) {
                used[size_t(j)] = true;
                ++count;
            }
        }
        const TVudMonsterItem* enemy = MemberEnemy(enemies, id);
        // Missing or unnamed enemies add no text, but their members are still used up.
        if (count == 0 || !enemy || enemy->Name.empty())
            continue;
        if (!name.empty())
            name += ',';
        // For example, Slime, Slime, Bat gives "Slimex2,Bat".
        name += enemy->Name;
        if (count > 1)
            name += "x" + std::to_string(count);
    }
    // One byte per character in Windows-1252: no double-byte trail to respect.
    if (name.size() > size_t(kTroopNameLength))
        name = name.substr(0, size_t(kTroopNameLength - 1)) + "-";
    return name;
}

std::string TriggerSummary(const TVudBattleEventTrigger& t, const TVudMonGroupItem& troop,
                           const TVudDataBase& db)
{
    std::vector<std::string> parts;
    using G = TVudBattleEventTrigger;
    // Each set flag adds one clause, in a fixed order.
    if (t.Flags & G::tfSwitchA)
        parts.push_back("Interruptor[" + displayNameOr(db.Switches(), t.SwitchAID) + "]:Activado");
    if (t.Flags & G::tfSwitchB)
        parts.push_back("Interruptor[" + displayNameOr(db.Switches(), t.SwitchBID) + "]:Activado");
    if (t.Flags & G::tfVariable)
        parts.push_back("La variable[" + displayNameOr(db.Variables(), t.VariableID) + "] vale [" +
                        std::to_string(t.VariableValue) + "] más");
    if (t.Flags & G::tfTurn) {
        std::string turns;
        // Turn text: A = 0 gives "B", B = 0 gives "Ax", and both set gives "Ax+B"; for example, 2
        // and 1 give "2x+1".
        if (t.TurnA == 0)
            turns = std::to_string(t.TurnB);
        else if (t.TurnB == 0)
            turns = std::to_string(t.TurnA) + "x";
        else
            turns = std::to_string(t.TurnA) + "x+" + std::to_string(t.TurnB);
        parts.push_back("Número de Turnos [" + turns + "]");
    }
    if (t.Flags & G::tfFatigue)
        parts.push_back("Grado de consumición [" + range(t.FatigueMin, t.FatigueMax) + "]%");
    if (t.Flags & G::tfEnemyHp) {
        std::string name = "?";
        // An index outside the members, or a member without an enemy, is named "?"; the number
        // shown starts at 1.
        if (t.EnemyIndex >= 0 && t.EnemyIndex < troop.Members.Count())
            if (const TVudMonsterItem* e =
                    MemberEnemy(db.Monsters(), troop.Members.At(t.EnemyIndex)->MonsterID))
                name = Cp1252ToUtf8(e->Name);
        parts.push_back("Enemigo [" + format("%d", t.EnemyIndex + 1) + ":" + name + "] PV [" +
                        range(t.EnemyHpMin, t.EnemyHpMax) + "]%");
    }
    if (t.Flags & G::tfHeroHp) {
        // A hero ID of 0 or below is not looked up and is named "?".
        const TVudPlayerItem* hero = t.HeroID > 0 ? db.Players().Find(t.HeroID) : nullptr;
        parts.push_back("Héroe [" + (hero ? Cp1252ToUtf8(hero->Name) : std::string("?")) +
                        "] PV [" + range(t.HeroHpMin, t.HeroHpMax) + "]%");
    }
    if (parts.empty())
        return "(Nada)";
    std::string text = parts.front();
    for (size_t i = 1; i < parts.size(); ++i)
        text += "; " + parts[i];
    return text;
}

bool TriggerRangesValid(const TVudBattleEventTrigger& t)
{
    using G = TVudBattleEventTrigger;
    // Only checked conditions are compared; the ranges of unchecked ones may hold anything.
    if ((t.Flags & G::tfFatigue) && t.FatigueMax < t.FatigueMin)
        return false;
    if ((t.Flags & G::tfEnemyHp) && t.EnemyHpMax < t.EnemyHpMin)
        return false;
    if ((t.Flags & G::tfHeroHp) && t.HeroHpMax < t.HeroHpMin)
        return false;
    return true;
}

void NormaliseTriggerForDialog(TVudBattleEventTrigger& t, int memberCount, int heroCount)
{
    // Changes the trigger in place; with no heroes, HeroID still becomes 1.
    if (t.EnemyIndex >= memberCount || t.EnemyIndex < 0)
        t.EnemyIndex = 0;
    if (t.HeroID > heroCount || t.HeroID < 1)
        t.HeroID = 1;
}
