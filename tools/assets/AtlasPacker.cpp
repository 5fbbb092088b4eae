/*
 * Packs rectangles by tracking a skyline: spans sorted by x that cover the full atlas width
 * without gaps, each holding the y below which its columns are free. pack() resets that state and,
 * for each item in sorted order, asks findPosition() for a spot and passes the result straight to
 * place(), which raises the skyline there. The span index linking the two is valid only until the
 * skyline next changes.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace assets {

bool AtlasPacker::findPosition(int w, int h, int& bestX, int& bestY, size_t& bestIndex) const {
    int bestTop = 1 << 30;
    bool found = false;
    for (size_t i = 0; i < mSkyline.size(); ++i) {
        const int x = mSkyline[i].x;
        // Spans run left to right, so once one start is too far right, the later ones are too.
        if (x + w > mMaxWidth) break;
        int y = 0, covered = 0;
        for (size_t j = i; j < mSkyline.size() && covered < w; ++j) {
            y = std::max(y, mSkyline[j].y);
            covered = mSkyline[j].x + mSkyline[j].width - x;
        }
        if (covered < w) continue;
        if (y + h < bestTop || (y + h == bestTop && x < bestX)) {
            bestTop = y + h;
            bestX = x;
            bestY = y;
            bestIndex = i;
            found = true;
        }
    }
    return found;
}

void AtlasPacker::place(size_t index, int x, int y, int w, int h) {
    Span added{x, y + h, w};
    mSkyline.insert(mSkyline.begin() + static_cast<long>(index), added);
    // Trim or drop the spans that the new one now covers.
    for (size_t i = index + 1; i < mSkyline.size();) {
        // Placing 30 × 20 on {0, 0, 100} gives {0, 20, 30} and trims the old span to {30, 0, 70}.
        Span& s = mSkyline[i];
        const int end = added.x + added.width;
        if (s.x >= end) break;
        const int shrink = end - s.x;
        if (shrink >= s.width) {
            mSkyline.erase(mSkyline.begin() + static_cast<long>(i));
            continue;
        }
        s.x += shrink;
        s.width -= shrink;
        break;
    }
    // Merge neighbours of equal height.
    for (size_t i = 0; i + 1 < mSkyline.size();) {
        // The index stays put after a merge, so a run of three equal spans also collapses into
        // one.
        if (mSkyline[i].y == mSkyline[i + 1].y) {
            mSkyline[i].width += mSkyline[i + 1].width;
            mSkyline.erase(mSkyline.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
    mUsedHeight = std::max(mUsedHeight, y + h);
}

bool AtlasPacker::pack(std::vector<Item>& items) {
    mSkyline.assign(1, Span{0, 0, mMaxWidth});
    mUsedHeight = 0;
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    auto storedH = [&](const Item& it) { return it.rotated ? it.width : it.height; };
    auto storedW = [&](const Item& it) { return it.rotated ? it.height : it.width; };
    // Tallest first, then widest, then by name: a fixed order keeps the atlas reproducible.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Item& ia = items[a];
        const Item& ib = items[b];
        if (storedH(ia) != storedH(ib)) return storedH(ia) > storedH(ib);
        if (storedW(ia) != storedW(ib)) return storedW(ia) > storedW(ib);
        return ia.name < ib.name;
    });
    for (size_t k : order) {
        Item& it = items[k];
        // A 10 × 20 item reserves 12 × 22, or 22 × 12 when rotated.
        const int w = storedW(it) + 2 * kBorder, h = storedH(it) + 2 * kBorder;
        int x = 0, y = 0;
        size_t index = 0;
        // Items placed before the failure keep their new coordinates.
        if (!findPosition(w, h, x, y, index)) return false;
        place(index, x, y, w, h);
        it.x = x + kBorder;
        it.y = y + kBorder;
    }
    return true;
}

}  // namespace assets
