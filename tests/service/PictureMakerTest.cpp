// Pictures drawn from their address: sizes made to measure for the tiles, stable bytes, and only
// addresses of the known grammar.
#include "content/PictureMaker.h"

#include <gtest/gtest.h>

namespace {

using content::PictureMaker;

struct Size {
    int width = 0, height = 0;
};

// Combines two bytes, high byte first. The uint8_t casts stop a byte above 0x7F from turning
// negative where char is signed: bytes 0x01 0x0E give 256 + 14 = 270. The caller must know that at
// + 1 lies inside the string.
int be16(const std::string& b, size_t at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); }

// Width and height from a baseline JPEG's frame header or a PNG's IHDR chunk.
Size sizeOf(const PictureMaker::Picture& p) {
    const std::string& b = p.bytes;
    // A PNG's width and height are four-byte numbers at offsets 16 and 20. Reading from 18 and 22
    // takes their low halves, which is enough for sizes below 65536.
    if (p.contentType == "image/png" && b.size() > 24) return {be16(b, 18), be16(b, 22)};
    // Starts after the two-byte start marker and hops from segment to segment. A segment's length
    // counts its own two bytes but not the marker, hence the extra 2. In a frame header the height
    // stands at i + 5 and the width at i + 7, so the bound keeps i + 8 readable.
    for (size_t i = 2; i + 9 < b.size();) {
        if (uint8_t(b[i]) != 0xFF) break;
        const uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xC0 || marker == 0xC2) return {be16(b, i + 7), be16(b, i + 5)};
        i += 2 + size_t(be16(b, i + 2));
    }
    // Reached when no frame header was found; 0 x 0 matches no expected size, so the case fails.
    return {};
}

TEST(PictureMakerTest, PicturesHaveTheSizeOfTheirKindOrOfTheirSuffix) {
    struct Case {
        const char* path;
        const char* type;
        int width, height;
    };
    const Case cases[] = {
        {"/img/poster/10001.jpg", "image/jpeg", 270, 380},   {"/img/still/10600.jpg", "image/jpeg", 320, 240},
        {"/img/topic/10010.jpg", "image/jpeg", 230, 355},    {"/img/icon/5.png", "image/png", 128, 128},
        {"/img/recom/2-435x406.jpg", "image/jpeg", 435, 406}, {"/img/recom/3-435x194.jpg", "image/jpeg", 435, 194},
        {"/img/rank/1-180x604.jpg", "image/jpeg", 180, 604},  {"/img/channel/65-300x300.jpg", "image/jpeg", 300, 300},
        {"/img/poster/10001.png", "image/png", 270, 380},     {"/img/poster/big-2048x16.jpg", "image/jpeg", 2048, 16},
        // A suffix outside 16..2048 is part of the key, and the kind's size applies.
        {"/img/poster/1-8x8.jpg", "image/jpeg", 270, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PictureMaker::Picture p;
        ASSERT_TRUE(PictureMaker::make(c.path, p));
        EXPECT_EQ(p.contentType, c.type);
        const Size s = sizeOf(p);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

TEST(PictureMakerTest, TheSameAddressGivesTheSameBytesAndNeighboursDiffer) {
    PictureMaker::Picture a, again, b;
    ASSERT_TRUE(PictureMaker::make("/img/poster/10001.jpg", a));
    ASSERT_TRUE(PictureMaker::make("/img/poster/10001.jpg", again));
    ASSERT_TRUE(PictureMaker::make("/img/poster/10002.jpg", b));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary picture data.
    EXPECT_TRUE(a.bytes == again.bytes);
    EXPECT_FALSE(a.bytes == b.bytes);
}

TEST(PictureMakerTest, OnlyTheAddressGrammarIsDrawn) {
    for (const char* path : {"/img/unknown/1.jpg", "/img/poster/.jpg", "/img/poster/a b.jpg", "/img/poster/1.gif",
                             "/img/poster/../x.jpg", "/img/poster/1.jpg/", "/img/poster", "/img//1.jpg", "/other/1.jpg",
                             "/img/recom/-435x604.jpg", "img/poster/1.jpg"}) {
        SCOPED_TRACE(path);
        // Both entry points have to refuse the same address, so canMake can't promise a picture
        // that make won't draw.
        EXPECT_FALSE(PictureMaker::canMake(path));
        PictureMaker::Picture p;
        EXPECT_FALSE(PictureMaker::make(path, p));
    }
}

}  // namespace
