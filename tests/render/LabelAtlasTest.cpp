#include "engine/render/LabelAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using engine::LabelAtlas;

TEST(LabelAtlas, SlotsNeverOverlapAndKeepTheirPadding) {
    LabelAtlas atlas(256);
    std::vector<LabelAtlas::Slot> slots;
    const int sizes[][2] = {{100, 20}, {30, 20}, {200, 40}, {10, 10}, {120, 22}, {50, 60}, {255, 5}};
    for (auto& s : sizes) {
        LabelAtlas::Slot slot;
        if (atlas.allocate(s[0], s[1], slot)) slots.push_back(slot);
    }
    ASSERT_GE(slots.size(), 5u);
    const int p = LabelAtlas::kPadding;
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto& a = slots[i];
        EXPECT_GE(a.x, p);
        EXPECT_GE(a.y, p);
        EXPECT_LE(a.x + a.width + p, 256);
        EXPECT_LE(a.y + a.height + p, 256);
        for (size_t j = i + 1; j < slots.size(); ++j) {
            const auto& b = slots[j];
            bool apart = a.x + a.width + p <= b.x - p || b.x + b.width + p <= a.x - p ||
                         a.y + a.height + p <= b.y - p || b.y + b.height + p <= a.y - p;
            EXPECT_TRUE(apart) << "slots " << i << " and " << j << " touch";
        }
    }
}

TEST(LabelAtlas, FullAtlasRefusesUntilResetAndResetBumpsTheGeneration) {
    LabelAtlas atlas(64);
    LabelAtlas::Slot slot;
    EXPECT_FALSE(atlas.allocate(64, 10, slot)) << "no room for the padding";
    EXPECT_FALSE(atlas.allocate(0, 10, slot));
    EXPECT_FALSE(atlas.allocate(10, -1, slot));
    int placed = 0;
    while (atlas.allocate(20, 20, slot)) ++placed;
    EXPECT_EQ(placed, 4);  // 2 × 2 slots of 22 × 22 in 64 × 64
    uint32_t generation = atlas.generation();
    atlas.reset();
    EXPECT_NE(atlas.generation(), generation);
    EXPECT_TRUE(atlas.allocate(20, 20, slot));
}

TEST(LabelAtlas, EmptiedShelvesComeBackOnceReclaimedAndOldRowsAreClearedFirst) {
    LabelAtlas atlas(64);
    LabelAtlas::Slot a[4], slot;
    LabelAtlas::Rows clear;
    for (auto& s : a) ASSERT_TRUE(atlas.allocate(20, 20, s, &clear));
    EXPECT_EQ(clear.height, 0) << "rows never used need no clearing";
    ASSERT_EQ(a[0].y, a[1].y);  // the first shelf
    EXPECT_FALSE(atlas.allocate(20, 20, slot));

    atlas.release(a[0]);
    EXPECT_EQ(atlas.reclaim(), 0) << "a shelf with a label left in it";
    atlas.release(a[1]);
    EXPECT_FALSE(atlas.allocate(20, 20, slot)) << "handed out before it was reclaimed";
    EXPECT_EQ(atlas.reclaim(), 1);
    EXPECT_EQ(atlas.reclaim(), 0) << "nothing released since";
    ASSERT_TRUE(atlas.allocate(20, 20, slot, &clear));
    EXPECT_EQ(slot.y, a[0].y);
    EXPECT_EQ(clear.y, a[0].y - LabelAtlas::kPadding);
    EXPECT_EQ(clear.height, 20 + 2 * LabelAtlas::kPadding);
    clear = LabelAtlas::Rows();
    ASSERT_TRUE(atlas.allocate(20, 20, slot, &clear));
    EXPECT_EQ(clear.height, 0) << "cleared twice";

    // After a reset, shelves made over rows that held labels are cleared; rows beyond them are not.
    atlas.reset();
    ASSERT_TRUE(atlas.allocate(20, 40, slot, &clear));
    EXPECT_EQ(clear.y, LabelAtlas::kReserved);
    EXPECT_EQ(clear.height, 42);
    clear = LabelAtlas::Rows();
    ASSERT_TRUE(atlas.allocate(20, 4, slot, &clear));  // rows 46..52, of which 46..48 held labels
    EXPECT_EQ(clear.height, 6);
    clear = LabelAtlas::Rows();
    ASSERT_TRUE(atlas.allocate(20, 4, slot, &clear));  // the same shelf
    EXPECT_EQ(clear.height, 0);
    ASSERT_TRUE(atlas.allocate(50, 4, slot, &clear));  // a new shelf at 52: never used
    EXPECT_EQ(clear.height, 0);
}
