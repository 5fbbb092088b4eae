// The comparison the goldens rest on, on small made-up pictures.
#include <gtest/gtest.h>

#include "Picture.h"

namespace {

Picture filled(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
    return picture;
}

TEST(GoldenPicture, ChannelAndShareTolerancesDecideTogether) {
    const Tolerance tolerance{10, 0.02};  // 2 of the 100 pixels may differ by more than 10
    struct Case {
        const char* what;
        int pixels;       // pixels changed, from the top left
        int channel;      // by this much, in green
        uint8_t alpha;    // and their alpha set to this
        bool within;
    };
    const Case cases[] = {
        {"every pixel off by the tolerance", 100, 10, 255, true},
        {"two pixels just beyond it", 2, 11, 255, true},
        {"three pixels just beyond it", 3, 11, 255, false},
        {"every pixel's alpha changed, which no screen shows", 100, 0, 0, true},
    };
    const Picture expected = filled(10, 10, 40, 40, 40);
    for (const Case& c : cases) {
        Picture actual = expected;
        for (int i = 0; i < c.pixels; ++i) {
            actual.rgba[i * 4 + 1] = static_cast<uint8_t>(40 + c.channel);
            actual.rgba[i * 4 + 3] = c.alpha;
        }
        Difference difference = compare(expected, actual, tolerance);
        EXPECT_EQ(difference.within(tolerance), c.within) << c.what << ": " << difference.describe(tolerance);
    }
}

TEST(GoldenPicture, DifferingPixelsAreBoxedAndMarked) {
    const Tolerance tolerance{0, 0};
    const Picture expected = filled(8, 6, 200, 200, 200);
    Picture actual = expected;
    actual.at(2, 1)[0] = 0;
    actual.at(5, 4)[2] = 0;
    Difference difference = compare(expected, actual, tolerance);
    EXPECT_EQ(difference.differing, 2);
    EXPECT_EQ(difference.largest, 200);
    EXPECT_EQ(difference.left, 2);
    EXPECT_EQ(difference.right, 5);
    EXPECT_EQ(difference.top, 1);
    EXPECT_EQ(difference.bottom, 4);

    Picture marks = differencePicture(expected, actual, tolerance);
    const uint8_t* marked = marks.at(5, 4);
    const uint8_t* calm = marks.at(0, 0);
    EXPECT_EQ(marked[0], 255);
    EXPECT_EQ(marked[1], 0);
    EXPECT_EQ(calm[0], calm[1]);
    EXPECT_LT(calm[0], 128);  // the unchanged picture dimmed, so the marks stand out

    EXPECT_FALSE(compare(expected, filled(8, 5, 200, 200, 200), tolerance).within(tolerance));
}

TEST(GoldenPicture, DownscaleAveragesEachBlock) {
    Picture picture = filled(5, 4, 0, 0, 0);  // the fifth column fills no 2 x 2 block and is dropped
    for (int y = 0; y < 2; ++y) picture.at(0, y)[0] = 255;  // half of the first block's red
    picture.at(3, 3)[1] = 100;
    Picture small = downscale(picture, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.at(0, 0)[0], 128);
    EXPECT_EQ(small.at(1, 1)[1], 25);
    EXPECT_EQ(small.at(1, 0)[0], 0);
}

}  // namespace
