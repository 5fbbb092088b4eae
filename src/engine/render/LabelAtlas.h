#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Space allocation in the shared label texture: rows ("shelves") filled left to right. A label's
// space is not reused by itself, but a shelf whose labels are all released is handed out afresh
// once reclaimed, and a run of such shelves serves as one for a label taller than each. When a
// label no longer fits, the owner resets the whole atlas (every cached label re-rasterises on its
// next draw) and bumps the generation its cache entries compare against. The texture is zeroed
// once: a slot in a shelf over rows that held labels (reclaimed, or made after a reset) is handed
// out as such, for the owner to clear its padding, which must read as transparent.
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

    // False when the atlas has no room left (or the label can never fit). `overOldTexels` (when
    // given) says the slot lies where labels were before: its padding must be cleared.
    bool allocate(int width, int height, Slot& out, bool* overOldTexels = nullptr);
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
        bool stale = false;  // over texels of earlier labels
    };
    // A shelf of h rows made of consecutive empty shelves (and the free rows above, where the run
    // reaches them); null when no run is tall enough.
    Shelf* shelfOfEmptyOnes(int h);

    int mSide;
    int mNextShelfY = kReserved;
    int mDirtyUntil = kReserved;  // rows above it have held labels since the texture was zeroed
    uint32_t mGeneration = 1;
    std::vector<Shelf> mShelves;
    bool mReclaimable = false;  // a shelf's last label was released since the last reclaim
};

}  // namespace engine
