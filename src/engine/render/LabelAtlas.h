#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Space allocation in the shared label texture: rows ("shelves") filled left to right. Nothing is
// freed one by one; when a label no longer fits, the owner resets the whole atlas (every cached
// label re-rasterises on its next draw) and bumps the generation its cache entries compare against.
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

    // False when the atlas has no room left (or the label can never fit).
    bool allocate(int width, int height, Slot& out);
    void reset();

private:
    struct Shelf {
        int y, height, used;
    };
    int mSide;
    int mNextShelfY = kReserved;
    uint32_t mGeneration = 1;
    std::vector<Shelf> mShelves;
};

}  // namespace engine
