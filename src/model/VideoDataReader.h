#pragma once

#include <string>

#include "model/VideoData.h"

// Reads one page of a tag's videos ("getvideobytag").
class VideoDataReader {
public:
    // A new VideoData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static VideoData* paserJson(const std::string& text);
};
