// The variable command's every operation with every kind of operand, and the conditional branch's
// comparisons: the values are chosen so that each operation, each operand and each comparison
// gives a result of its own, so that computing one in place of another is seen.
#include "CommandCodes.h"
#include "GameFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kTarget = 20;
constexpr int64_t kStart = 17;

int64_t applied(int op, int64_t x, int64_t y)
{
    switch (op) {
    case 0:
        return y;
    case 1:
        return x + y;
    case 2:
        return x - y;
    case 3:
        return x * y;
    case 4:
        return x / y;
    default:
        return x % y;
    }
}

struct TOperand {
    const char* What;
    int Kind, V, W;
    int64_t Value; // what the operand reads in the game set up below
};

// Hero 1 with every field of its own value; the party's and the map's values all differ.
TGameSession& setUp(TTestGame& g)
{
    AddEvent(*g.Maps[0], 1, 4, 6, 0, {});
    TGameSession& s = g.Start(3, 2);
    TGameState& st = s.State();
    st.SetVariable(1, 6);
    st.SetVariable(2, 3); // names V3
    st.SetVariable(3, 7);
    st.SetItemCount(1, 4);
    st.SetItemCount(2, 9);
    st.AddToParty(2);
    TGameHero& h = *st.Hero(1);
    h.Level = 5;
    h.Exp = 1234;
    h.Bonus = {300, 80, 41, 32, 23, 14};
    h.Hp = 250;
    h.Mp = 60;
    h.Equipment = {2, 0, 0, 0, 0};
    st.Hero(2)->Equipment = {2, 0, 0, 0, 0};
    st.SetMoney(321);
    st.SetTimer(45);
    return s;
}

std::vector<TOperand> operands(const TGameState& st)
{
    const TGameHero& h = *st.Hero(1);
    std::vector<TOperand> o = {
        {"constant", 0, 5, 0, 5},
        {"variable", 1, 1, 0, 6},
        {"variable named by a variable", 2, 2, 0, 7},
        {"items possessed", 4, 2, 0, 9},
        {"items equipped", 4, 2, 1, 2},
        {"hero's level", 5, 1, 0, 5},
        {"hero's experience", 5, 1, 1, 1234},
        {"hero's HP", 5, 1, 2, 250},
        {"hero's MP", 5, 1, 3, 60},
        {"hero's weapon", 5, 1, 10, 2},
        {"event's map", 6, 1, 0, 1},
        {"event's x", 6, 1, 1, 4},
        {"event's y", 6, 1, 2, 6},
        {"hero's x", 6, kEventHero, 1, 3},
        {"hero's y", 6, kEventHero, 2, 2},
        {"money", 7, 0, 0, 321},
        {"timer", 7, 1, 0, 45},
        {"party size", 7, 2, 0, 2},
    };
    for (int stat = 0; stat < TGameHero::StatCount; ++stat)
        o.push_back({"hero's parameter", 5, 1, 4 + stat, st.Stat(h, stat)});
    return o;
}

TEST(Operations, EveryOperationWithEveryOperand)
{
    TTestGame g;
    TGameSession& s = setUp(g);
    const std::vector<TOperand> ops = operands(s.State());
    // The parameters read differently from each other, so a field read in place of another fails.
    std::set<int64_t> heroValues;
    for (const TOperand& o : ops)
        if (o.Kind == 5)
            heroValues.insert(o.Value);
    ASSERT_EQ(heroValues.size(), size_t(4 + 1 + TGameHero::StatCount));

    for (const TOperand& o : ops)
        for (int op = 0; op <= 5; ++op) {
            g.State().SetVariable(kTarget, kStart);
            g.Run(Script({L(ccVariable, 0, {0, kTarget, 0, op, o.Kind, o.V, o.W})}));
            EXPECT_EQ(g.State().Variable(kTarget), applied(op, kStart, o.Value))
                << o.What << " (" << o.Kind << ", " << o.V << ", " << o.W << "), operation "
                << op;
        }
}

// A range of variables each gets its own random number, spread over the whole range.
TEST(Operations, RandomOperandsCoverTheirRangeForEachVariable)
{
    TTestGame g;
    g.Run(Script({L(ccVariable, 0, {1, 101, 400, 0, 3, -20, 30})}));
    std::set<int> seen;
    for (int id = 101; id <= 400; ++id) {
        const int v = g.State().Variable(id);
        ASSERT_GE(v, -20) << id;
        ASSERT_LE(v, 30) << id;
        seen.insert(v);
    }
    EXPECT_GE(seen.size(), 40u);
    EXPECT_TRUE(seen.count(-20) && seen.count(30));
    // Either order of the bounds.
    g.Run(Script({L(ccVariable, 0, {1, 401, 500, 0, 3, 9, 7})}));
    for (int id = 401; id <= 500; ++id) {
        EXPECT_GE(g.State().Variable(id), 7);
        EXPECT_LE(g.State().Variable(id), 9);
    }
}

// Negative values divide and take the remainder toward zero; dividing by zero leaves the value.
TEST(Operations, SignsAndZeroInDivisionAndRemainder)
{
    struct {
        int64_t X, Y;
        int Op;
        int64_t Expected;
    } cases[] = {
        {-17, 5, 4, -3}, {-17, 5, 5, -2}, {17, -5, 4, -3}, {17, -5, 5, 2},
        {17, 0, 4, 17},  {17, 0, 5, 17},  {-9, -4, 4, 2},  {-9, -4, 5, -1},
    };
    TTestGame g;
    for (const auto& c : cases) {
        g.State().SetVariable(1, c.Y);
        g.State().SetVariable(kTarget, c.X);
        g.Run(Script({L(ccVariable, 0, {0, kTarget, 0, c.Op, 1, 1})}));
        EXPECT_EQ(g.State().Variable(kTarget), c.Expected)
            << c.X << (c.Op == 4 ? " / " : " % ") << c.Y;
    }
}

// The branch's six comparisons against a constant and a variable: below, equal and above.
TEST(Operations, EveryComparisonOfTheConditionalBranch)
{
    const bool truth[3][6] = {
        // ==     >=     <=     >      <      !=
        {false, false, true, false, true, true},   // 9 against 10
        {true, true, true, false, false, false},   // 10 against 10
        {false, true, false, true, false, true},   // 11 against 10
    };
    TTestGame g;
    g.State().SetVariable(2, 10);
    for (int byVariable = 0; byVariable <= 1; ++byVariable)
        for (int left = 9; left <= 11; ++left)
            for (int how = 0; how < 6; ++how) {
                g.State().SetVariable(1, left);
                g.State().SetVariable(kTarget, 0);
                const int32_t operand = byVariable ? 2 : 10;
                g.Run(Script({L(ccIf, 0, {1, 1, byVariable, operand, how, 1}),
                              L(ccVariable, 1, {0, kTarget, 0, 0, 0, 1}), L(ccBlockEnd, 1),
                              L(ccElse, 0), L(ccVariable, 1, {0, kTarget, 0, 0, 0, 2}),
                              L(ccBlockEnd, 1), L(ccIfEnd, 0)}));
                EXPECT_EQ(g.State().Variable(kTarget), truth[left - 9][how] ? 1 : 2)
                    << "V1 = " << left << ", comparison " << how
                    << (byVariable ? " with V2" : " with 10");
            }
}

// Timer, money, hero level and HP: "at least" and "at most" on both sides of the boundary.
TEST(Operations, BoundariesOfTheOtherComparisons)
{
    TTestGame g;
    TGameSession& s = setUp(g);
    struct {
        std::vector<int32_t> Params;
        bool Expected;
    } cases[] = {
        {{2, 45, 0}, true},  {{2, 46, 0}, false}, {{2, 45, 1}, true},  {{2, 44, 1}, false},
        {{3, 321, 0}, true}, {{3, 322, 0}, false}, {{3, 321, 1}, true}, {{3, 320, 1}, false},
        {{5, 1, 2, 5}, true}, {{5, 1, 2, 6}, false}, {{5, 1, 3, 250}, true},
        {{5, 1, 3, 251}, false}, {{5, 1, 5, 2}, true}, {{5, 2, 5, 1}, false},
        {{4, 2, 0}, true}, {{4, 2, 1}, false}, {{4, 3, 0}, false}, {{4, 3, 1}, true},
    };
    (void)s;
    for (const auto& c : cases) {
        std::vector<int32_t> p = c.Params;
        p.resize(5);
        p.push_back(1);
        g.State().SetVariable(kTarget, 0);
        g.Run(Script({L(ccIf, 0, p), L(ccVariable, 1, {0, kTarget, 0, 0, 0, 1}),
                      L(ccBlockEnd, 1), L(ccElse, 0), L(ccVariable, 1, {0, kTarget, 0, 0, 0, 2}),
                      L(ccBlockEnd, 1), L(ccIfEnd, 0)}));
        EXPECT_EQ(g.State().Variable(kTarget), c.Expected ? 1 : 2)
            << ::testing::PrintToString(c.Params);
    }
}

} // namespace
