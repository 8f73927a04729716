#include "KeyScript.h"

#include <gtest/gtest.h>

namespace {
using K = TInputEvent::TKind;

struct TDue {
    long Frame;
    std::vector<std::pair<K, TKey>> Events;
};

std::vector<std::pair<K, TKey>> kinds(const std::vector<TInputEvent>& events)
{
    std::vector<std::pair<K, TKey>> out;
    for (const TInputEvent& e : events)
        out.emplace_back(e.Kind, e.Key);
    return out;
}
} // namespace

TEST(KeyScript, PressesGoDownAtTheirFrameAndUpAfterTheirHold)
{
    std::vector<TKeyPress> presses;
    std::string error;
    ASSERT_TRUE(
        ParseKeyPresses("8 right\n0 up\n5 right hold 3\n9 cancel\n9 decision\n", presses, error))
        << error;
    const TKeyScript script(presses);
    const TDue cases[] = {
        {0, {{K::KeyDown, TKey::Up}}},
        {1, {{K::KeyUp, TKey::Up}}},
        {2, {}},
        {5, {{K::KeyDown, TKey::Right}}},
        // The held right ends the frame it is pressed again: up first, then down anew.
        {8, {{K::KeyUp, TKey::Right}, {K::KeyDown, TKey::Right}}},
        // Cancel is not Esc, which would end the game.
        {9, {{K::KeyUp, TKey::Right}, {K::KeyDown, TKey::X}, {K::KeyDown, TKey::Enter}}},
        {10, {{K::KeyUp, TKey::X}, {K::KeyUp, TKey::Enter}}},
        {11, {}},
    };
    for (const TDue& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(kinds(script.At(c.Frame)), c.Events);
    }
}
