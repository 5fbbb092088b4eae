#include "engine/render/LabelAtlas.h"

#include <algorithm>

namespace engine {

bool LabelAtlas::allocate(int width, int height, Slot& out, Rows* clear) {
    if (width <= 0 || height <= 0) return false;
    int w = width + 2 * kPadding;
    int h = height + 2 * kPadding;
    if (w > mSide || h > mSide) return false;
    // Best fit among shelves tall enough, but not much taller (a short label in a tall shelf wastes
    // the rest of its height for good).
    Shelf* best = nullptr;
    for (Shelf& shelf : mShelves) {
        if (shelf.height >= h && shelf.height <= h + h / 2 + 4 && mSide - shelf.used >= w) {
            if (!best || shelf.height < best->height) best = &shelf;
        }
    }
    if (!best) {
        if (mNextShelfY + h > mSide) return false;
        // Rows that held labels before a reset still hold their texels.
        const bool dirty = mNextShelfY < mDirtyUntil;
        mShelves.push_back(Shelf{mNextShelfY, h, 0});
        mShelves.back().stale = dirty;
        mNextShelfY += h;
        mDirtyUntil = std::max(mDirtyUntil, mNextShelfY);
        best = &mShelves.back();
    }
    if (best->stale) {
        best->stale = false;
        if (clear) *clear = Rows{best->y, best->height};
    }
    ++best->live;
    out.x = best->used + kPadding;
    out.y = best->y + kPadding;
    out.width = width;
    out.height = height;
    best->used += w;
    return true;
}

void LabelAtlas::release(const Slot& slot) {
    for (Shelf& shelf : mShelves) {
        if (shelf.y + kPadding == slot.y && shelf.live > 0) {
            mReclaimable |= --shelf.live == 0;
            return;
        }
    }
}

int LabelAtlas::reclaim() {
    if (!mReclaimable) return 0;
    mReclaimable = false;
    int reclaimed = 0;
    for (Shelf& shelf : mShelves) {
        if (shelf.live == 0 && shelf.used > 0) {
            shelf.used = 0;
            shelf.stale = true;
            ++reclaimed;
        }
    }
    return reclaimed;
}

void LabelAtlas::reset() {
    mShelves.clear();
    mReclaimable = false;
    mNextShelfY = kReserved;
    ++mGeneration;
}

}  // namespace engine
