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
    // Refused sizes are left out rather than failing, so this makes sure enough slots remain for
    // the pairwise check to mean something.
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
            // Each slot is grown by its padding on all sides; one axis on which the grown boxes
            // are clear of each other is enough.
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
    // Read while the atlas is full, so the comparison below sees the effect of reset alone.
    uint32_t generation = atlas.generation();
    atlas.reset();
    EXPECT_NE(atlas.generation(), generation);
    EXPECT_TRUE(atlas.allocate(20, 20, slot));
}

TEST(LabelAtlas, EmptiedShelvesComeBackOnceReclaimedAndSlotsOverOldTexelsAreTold) {
    LabelAtlas atlas(64);
    LabelAtlas::Slot a[4], slot;
    bool old = true;
    for (auto& s : a) {
        ASSERT_TRUE(atlas.allocate(20, 20, s, &old));
        EXPECT_FALSE(old) << "rows never used hold no old texels";
    }
    ASSERT_EQ(a[0].y, a[1].y);  // the first shelf
    EXPECT_FALSE(atlas.allocate(20, 20, slot));

    atlas.release(a[0]);
    EXPECT_EQ(atlas.reclaim(), 0) << "a shelf with a label left in it";
    atlas.release(a[1]);
    EXPECT_FALSE(atlas.allocate(20, 20, slot)) << "handed out before it was reclaimed";
    EXPECT_EQ(atlas.reclaim(), 1);
    EXPECT_EQ(atlas.reclaim(), 0) << "nothing released since";
    for (int i = 0; i < 2; ++i) {
        old = false;
        ASSERT_TRUE(atlas.allocate(20, 20, slot, &old));
        EXPECT_EQ(slot.y, a[0].y);
        EXPECT_TRUE(old) << "slot " << i << " of the reclaimed shelf";
    }

    // After a reset, shelves made over rows that held labels are told; rows beyond them are not.
    atlas.reset();
    const struct {
        int width, height;
        bool old;
    } rows[] = {
        {20, 40, true},   // rows 4..46
        {20, 4, true},    // 46..52, of which 46..48 held labels
        {20, 4, true},    // the same shelf
        {50, 4, false},   // a new shelf at 52: never used
    };
    for (const auto& row : rows) {
        old = !row.old;
        ASSERT_TRUE(atlas.allocate(row.width, row.height, slot, &old));
        EXPECT_EQ(old, row.old) << row.width << " × " << row.height << " at " << slot.y;
    }
}

TEST(LabelAtlas, ARunOfEmptiedShelvesServesATallerLabel) {
    LabelAtlas::Slot slot;
    bool old = false;
    {
        // Two shelves of 22 rows (4..26, 26..48), 16 free rows above: both emptied, a 42-row label
        // takes their rows; the 2 left over join the free rows.
        LabelAtlas atlas(64);
        LabelAtlas::Slot a, b;
        ASSERT_TRUE(atlas.allocate(20, 20, a));
        ASSERT_TRUE(atlas.allocate(20, 20, b));
        ASSERT_TRUE(atlas.allocate(50, 20, slot));  // a second shelf: no room beside the first
        EXPECT_FALSE(atlas.allocate(20, 40, slot));
        atlas.release(a);
        atlas.release(b);
        atlas.release(slot);
        EXPECT_EQ(atlas.reclaim(), 2);
        ASSERT_TRUE(atlas.allocate(20, 40, slot, &old));
        EXPECT_EQ(slot.y, LabelAtlas::kReserved + LabelAtlas::kPadding);
        EXPECT_TRUE(old);
        ASSERT_TRUE(atlas.allocate(20, 10, slot, &old));
        EXPECT_EQ(slot.y, 46 + LabelAtlas::kPadding) << "the free rows start where the tall shelf ends";
        EXPECT_TRUE(old) << "rows 46..48 held a label";
    }
    {
        // Only the upper shelf emptied: it and the free rows above make 38 rows.
        LabelAtlas atlas(64);
        LabelAtlas::Slot a;
        ASSERT_TRUE(atlas.allocate(50, 20, a));
        ASSERT_TRUE(atlas.allocate(50, 20, slot));
        atlas.release(slot);
        EXPECT_EQ(atlas.reclaim(), 1);
        EXPECT_FALSE(atlas.allocate(20, 40, slot)) << "38 rows are not 42";
        ASSERT_TRUE(atlas.allocate(20, 34, slot, &old));
        EXPECT_EQ(slot.y, 26 + LabelAtlas::kPadding);
        EXPECT_TRUE(old);
        EXPECT_FALSE(atlas.allocate(20, 1, slot)) << "2 rows left above it";
        // A label in the lower shelf is untouched by all of that.
        EXPECT_EQ(a.y, LabelAtlas::kReserved + LabelAtlas::kPadding);
    }
}
