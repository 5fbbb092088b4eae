#include "engine/render/LabelAtlas.h"

namespace engine {

bool LabelAtlas::allocate(int width, int height, Slot& out) {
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
        mShelves.push_back(Shelf{mNextShelfY, h, 0});
        mNextShelfY += h;
        best = &mShelves.back();
    }
    out.x = best->used + kPadding;
    out.y = best->y + kPadding;
    out.width = width;
    out.height = height;
    best->used += w;
    return true;
}

void LabelAtlas::reset() {
    mShelves.clear();
    mNextShelfY = kReserved;
    ++mGeneration;
}

}  // namespace engine
