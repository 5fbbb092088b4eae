#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Space allocation in the shared label texture: rows ("shelves") filled left to right. A label's
// space is not reused by itself, but a shelf whose labels are all released is handed out afresh
// once reclaimed. When a label no longer fits, the owner resets the whole atlas (every cached label
// re-rasterises on its next draw) and bumps the generation its cache entries compare against. The
// texture is zeroed once: a shelf made over rows that held labels (reclaimed, or after a reset) is
// handed out with its rows to clear, so that every label's padding reads as transparent.
class LabelAtlas {
public:
    static constexpr int kPadding = 1;  // empty texels around each label, so linear filtering never bleeds
    // The top-left kReserved × kReserved texels are never handed out: the renderer keeps them
    // white for solid geometry, so solids share the text's sampler.
    static constexpr int kReserved = 4;

    struct Slot {
        int x = 0, y = 0;  // top-left texel of the label itself (inside the padding)
        int width = 0, height = 0;
    };

    explicit LabelAtlas(int side = 2048) : mSide(side) {}

    int side() const { return mSide; }
    uint32_t generation() const { return mGeneration; }

    // Texel rows to clear before a label goes into a shelf over old texels.
    struct Rows {
        int y = 0, height = 0;  // height 0: nothing to clear
    };

    // False when the atlas has no room left (or the label can never fit). `clear` (when given)
    // gets the rows of a shelf over old texels that the slot is the first of.
    bool allocate(int width, int height, Slot& out, Rows* clear = nullptr);
    // The slot's label is gone (a slot of this generation, released once).
    void release(const Slot& slot);
    // Shelves whose labels were all released are empty again; their count. Only between frames:
    // what was drawn from them must be done with.
    int reclaim();
    void reset();

private:
    struct Shelf {
        int y, height, used;
        int live = 0;  // labels allocated and not released
        bool stale = false;  // over old texels, not cleared yet
    };
    int mSide;
    int mNextShelfY = kReserved;
    int mDirtyUntil = kReserved;  // rows above it have held labels since the texture was zeroed
    uint32_t mGeneration = 1;
    std::vector<Shelf> mShelves;
    bool mReclaimable = false;  // a shelf's last label was released since the last reclaim
};

}  // namespace engine
