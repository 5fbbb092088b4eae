#pragma once

#include <string>
#include <vector>

namespace assets {

// Skyline bottom-left packing of frames into one texture. Each frame gets a one-pixel border
// (filled by the caller with the frame's own edge pixels) so that filtered sampling at a frame's
// edge never picks up its neighbour.
class AtlasPacker {
public:
    struct Item {
        std::string name;
        int width = 0, height = 0;  // the frame's own size, before any rotation
        bool rotated = false;       // stored turned 90° clockwise: it takes height × width
        int x = 0, y = 0;           // top-left corner of the stored pixels in the atlas
    };

    static constexpr int kBorder = 1;

    explicit AtlasPacker(int maxWidth) : mMaxWidth(maxWidth) {}
    // Places every item; false when one is wider than the atlas. Order of `items` is kept.
    bool pack(std::vector<Item>& items);
    int usedHeight() const { return mUsedHeight; }

private:
    struct Span {
        int x, y, width;
    };
    int mMaxWidth;
    int mUsedHeight = 0;
    std::vector<Span> mSkyline;

    bool findPosition(int w, int h, int& bestX, int& bestY, size_t& bestIndex) const;
    void place(size_t index, int x, int y, int w, int h);
};

}  // namespace assets
