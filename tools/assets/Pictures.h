#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assets {

// One picture of the application: an atlas frame (a name without a directory) or a file below
// the assets folder ("drawable/…").
struct Picture {
    enum class Kind { ATLAS_FRAME, PNG_FILE, JPEG_FILE };
    std::string name;
    int width = 0, height = 0;
    Kind kind = Kind::ATLAS_FRAME;
    bool rotated = false;  // atlas frames only: stored turned 90° clockwise
    bool dither = false;   // large smooth gradients
    std::function<void(Canvas&)> draw;
};

std::vector<Picture> allPictures();

}  // namespace assets
