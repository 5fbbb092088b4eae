#pragma once

#include <string>

#include "engine/base/Vector.h"
#include "model/VideoTab.h"

// Reads the tags of a channel ("gettagbychannel"), whose "data" is an array.
class VideoTabReader {
public:
    // The tags in reply order; empty when the text is not JSON (logged) or its "error" is not 0.
    static engine::Vector<VideoTab*> paserJson(const std::string& text);
};
