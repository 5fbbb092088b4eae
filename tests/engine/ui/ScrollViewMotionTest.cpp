/*
 * Checks the clock and the curve of a scroll motion by itself: start() sets the two ends, the
 * duration and the curve, and each advance() adds a frame time and returns the new position. A
 * motion has to arrive on the right frame, land exactly on its destination and cope with durations
 * and frame times that are not usable numbers.
 */
#include "engine/ui/ScrollViewMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Vec2;
using engine::ui::ScrollViewMotion;

namespace {

// 1/60 has no exact float value, so 21 of these may not add up to exactly 0.35. The end tests make
// sure that such rounding does not cost or save a frame.
constexpr float kFrame = 1.0f / 60;

struct EndCase {
    float duration;
    bool attenuated;
    int framesToEnd;  // the frame of 1/60 s on which the motion must arrive
};

class ScrollViewMotionEnd : public ::testing::TestWithParam<EndCase> {};

}  // namespace

// The key scrolls use 0.35 s, 0.2 s, 0.33 s and 0.6 s; each must arrive on the frame that reaches
// its duration, neither a frame early nor one late, and land exactly on the destination.
TEST_P(ScrollViewMotionEnd, ArrivesExactlyOnTheFrameThatReachesTheDuration) {
    const EndCase c = GetParam();
    ScrollViewMotion motion;
    // The two axes run in opposite directions, x down and y up, so an end test that relies on one
    // sign would fail.
    const Vec2 from(12.5f, -40.0f);
    const Vec2 to(-290.0f, 733.25f);
    motion.start(from, to, c.duration, c.attenuated);

    Vec2 position;
    for (int frame = 1; frame < c.framesToEnd; ++frame) {
        position = motion.advance(kFrame);
        ASSERT_TRUE(motion.isRunning()) << "ended early on frame " << frame;
        ASSERT_NE(position, to) << "at the destination early on frame " << frame;
    }
    position = motion.advance(kFrame);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(position, to);
    EXPECT_EQ(motion.advance(kFrame), to) << "an ended motion stays at its destination";
}

// The frame is the duration times 60, rounded up: 0.35 s gives 21 and 0.2 s gives 12, while 0.33 s
// gives 19.8 and so ends on frame 20.
INSTANTIATE_TEST_SUITE_P(KeyScrollDurations, ScrollViewMotionEnd,
                         ::testing::Values(EndCase{0.35f, false, 21}, EndCase{0.35f, true, 21},
                                           EndCase{0.2f, false, 12}, EndCase{0.2f, true, 12},
                                           EndCase{0.33f, false, 20}, EndCase{0.6f, true, 36},
                                           EndCase{0.1f, false, 6}));

TEST(ScrollViewMotion, LinearAndDeceleratingCurvesAtKnownTimes) {
    struct Case {
        bool attenuated;
        double elapsed;
        float expectedX;
    };
    // From 0 to -290 over 0.35 s. Decelerating: 1 - (1 - f)^3.
    const Case cases[] = {
        {false, 0.0, 0.0f},    {false, 0.175, -145.0f}, {false, 0.35 * 0.25, -72.5f},
        {true, 0.0, 0.0f},     {true, 0.175, -253.75f}, {true, 0.35 * 0.25, -167.65625f},
        {false, 1.0, -290.0f}, {true, 1.0, -290.0f},
    };
    for (const Case& c : cases) {
        ScrollViewMotion motion;
        motion.start(Vec2(0, 0), Vec2(-290, 0), 0.35f, c.attenuated);
        // Halfway through, f = 0.5, the decelerating curve has covered 1 − 0.125 = 0.875 of the
        // way, −253.75. Times past the end, such as 1.0, stay at the destination.
        const Vec2 p = motion.positionAt(c.elapsed);
        EXPECT_NEAR(p.x, c.expectedX, 1e-3) << "attenuated=" << c.attenuated << " t=" << c.elapsed;
        EXPECT_EQ(p.y, 0.0f);
    }
}

TEST(ScrollViewMotion, DeceleratingMotionSlowsDownEveryFrameAndLinearOneDoesNot) {
    for (bool attenuated : {false, true}) {
        ScrollViewMotion motion;
        motion.start(Vec2(0, 0), Vec2(0, 1000), 0.35f, attenuated);
        float last = 0;
        // Starts at the largest float so that the first step passes the comparison with its
        // predecessor.
        float lastStep = std::numeric_limits<float>::max();
        while (motion.isRunning()) {
            const float y = motion.advance(kFrame).y;
            const float step = y - last;
            EXPECT_GT(step, 0.0f);
            if (attenuated) {
                EXPECT_LT(step, lastStep);
            } else {
                EXPECT_NEAR(step, 1000.0f / 21, 2.0f);  // the last frame may take the remainder
            }
            lastStep = step;
            last = y;
        }
        EXPECT_EQ(last, 1000.0f);
    }
}

TEST(ScrollViewMotion, DurationThatIsNotPositiveOrNotANumberArrivesOnTheFirstStep) {
    for (float duration :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ScrollViewMotion motion;
        motion.start(Vec2(5, 5), Vec2(-100, 20), duration, true);
        // Even with no usable duration the motion counts as running until the first advance(),
        // which then goes straight to the destination.
        EXPECT_TRUE(motion.isRunning());
        EXPECT_EQ(motion.advance(kFrame), Vec2(-100, 20)) << "duration " << duration;
        EXPECT_FALSE(motion.isRunning());
    }
}

// A NaN added to the elapsed time would stay there and no comparison with the duration would hold
// again, so the motion could not end. Such frame times are left out, as are negative ones.
TEST(ScrollViewMotion, BadFrameTimesDoNotMoveTheClock) {
    ScrollViewMotion motion;
    motion.start(Vec2(0, 0), Vec2(100, 0), 0.35f, false);
    motion.advance(std::numeric_limits<float>::quiet_NaN());
    motion.advance(-1.0f);
    EXPECT_TRUE(motion.isRunning());
    EXPECT_EQ(motion.getElapsed(), 0.0);
    EXPECT_TRUE(std::isfinite(motion.advance(kFrame).x));
}
