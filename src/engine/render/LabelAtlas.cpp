/*
 * Packs label rectangles into horizontal shelves of one square area; it does the bookkeeping and
 * leaves the texels to the owner. allocate tries an existing shelf, then a new one in the free
 * rows, then shelfOfEmptyOnes, which recuts shelves that hold nothing. release lowers a shelf's
 * live count, but its width comes back when reclaim zeroes used, so the two run in that order
 * before space is handed out again. reset drops the shelves and starts a new generation.
 */
#include "engine/render/LabelAtlas.h"

#include <algorithm>
#include <cstddef>

namespace engine {

bool LabelAtlas::allocate(int width, int height, Slot& out, bool* overOldTexels) {
    if (width <= 0 || height <= 0) return false;
    int w = width + 2 * kPadding;
    int h = height + 2 * kPadding;
    if (w > mSide || h > mSide) return false;
    // Best fit among shelves tall enough, but not much taller (a short label in a tall shelf wastes
    // the rest of its height for good).
    Shelf* best = nullptr;
    for (Shelf& shelf : mShelves) {
        // Heights here include the padding: a label needing 20 rows may take shelves of 20 to 34
        // rows (20 + 10 + 4).
        if (shelf.height >= h && shelf.height <= h + h / 2 + 4 && mSide - shelf.used >= w) {
            if (!best || shelf.height < best->height) best = &shelf;
        }
    }
    if (!best && mNextShelfY + h <= mSide) {
        // Rows that held labels before a reset still hold their texels.
        const bool dirty = mNextShelfY < mDirtyUntil;
        mShelves.push_back(Shelf{mNextShelfY, h, 0});
        mShelves.back().stale = dirty;
        mNextShelfY += h;
        // Raised after dirty is read; the other way round, every new shelf would count as stale.
        mDirtyUntil = std::max(mDirtyUntil, mNextShelfY);
        best = &mShelves.back();
    }
    if (!best) best = shelfOfEmptyOnes(h);
    if (!best) return false;
    if (overOldTexels) *overOldTexels = best->stale;
    ++best->live;
    out.x = best->used + kPadding;
    out.y = best->y + kPadding;
    out.width = width;
    out.height = height;
    best->used += w;
    return true;
}

LabelAtlas::Shelf* LabelAtlas::shelfOfEmptyOnes(int h) {
    // Shelves lie one above the other in the order they were made, the free rows above the last.
    auto empty = [](const Shelf& shelf) { return shelf.used == 0 && shelf.live == 0; };
    for (size_t first = 0; first < mShelves.size(); ++first) {
        if (!empty(mShelves[first])) continue;
        size_t end = first;
        int rows = 0;
        while (end < mShelves.size() && empty(mShelves[end]) && rows < h) rows += mShelves[end++].height;
        const bool tail = end == mShelves.size();
        if (tail) rows += mSide - mNextShelfY;
        // The run stopped short at a shelf still in use or at the end of the list, so the loop's
        // ++first may step past that shelf too.
        if (rows < h) {
            first = end;
            continue;
        }
        const int y = mShelves[first].y;
        const auto at = mShelves.erase(mShelves.begin() + static_cast<std::ptrdiff_t>(first),
                                       mShelves.begin() + static_cast<std::ptrdiff_t>(end));
        Shelf made{y, h, 0};
        made.stale = true;  // rows of shelves that held labels
        mShelves.insert(at, made);
        if (tail) {
            mNextShelfY = y + h;
        } else if (rows > h) {
            // Two empty 20-row shelves at y = 4 asked for 30 rows become one of 30 at y = 4 and
            // one of 10 at y = 34, keeping the list in order of y.
            Shelf rest{y + h, rows - h, 0};
            rest.stale = true;
            mShelves.insert(mShelves.begin() + static_cast<std::ptrdiff_t>(first) + 1, rest);
        }
        mDirtyUntil = std::max(mDirtyUntil, y + h);
        return &mShelves[first];
    }
    return nullptr;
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
    // mDirtyUntil stays as it was: allocate compares against it to tell which new shelves lie over
    // old texels.
    mNextShelfY = kReserved;
    ++mGeneration;
}

}  // namespace engine
