// The screen transitions between the map and a battle, as drawn over a frame: every style covers
// the picture step by step, never uncovers a pixel it has covered, and ends all black.
#include "GameSession.h"
#include "ScreenTransition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<bool> blackPixels(const TScreenTransition& t)
{
    TCanvas frame(320, 240, Argb(255, 255, 255));
    DrawScreenTransition(frame, t);
    std::vector<bool> black(size_t(frame.Width() * frame.Height()));
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            black[size_t(y * frame.Width() + x)] = frame.Pixel(x, y) == Argb(0, 0, 0);
    return black;
}

double share(const std::vector<bool>& black)
{
    size_t n = 0;
    for (bool b : black)
        n += b;
    return double(n) / double(black.size());
}

TEST(ScreenTransition, EveryStyleCoversStepByStepAndEndsBlack)
{
    for (const bool erasing : {true, false}) {
        for (int style = 0; style < 19; ++style) {
            SCOPED_TRACE((erasing ? "erase " : "show ") + std::to_string(style));
            TScreenTransition t;
            t.Erasing = erasing;
            t.Style = style;
            t.Total = 30;
            // An erase covers more each frame; a show, seen backwards, does the same.
            std::vector<bool> before(320 * 240, false);
            for (int step = 0; step <= 30; ++step) {
                t.Left = erasing ? 30 - step : step;
                t.Black = erasing && step == 30;
                const std::vector<bool> now = blackPixels(t);
                for (size_t i = 0; i < now.size(); ++i)
                    ASSERT_TRUE(!before[i] || now[i]) << "step " << step << ", pixel " << i;
                if (step == 15) {
                    EXPECT_GT(share(now), 0.2);
                    EXPECT_LT(share(now), 0.8);
                }
                before = now;
            }
            EXPECT_EQ(share(before), 1.0);
        }
    }
    // Nothing under way and nothing erased: the picture as it is.
    EXPECT_EQ(share(blackPixels(TScreenTransition{})), 0.0);
}

} // namespace
