#pragma once

#include <string>

#include "model/SelectVideoData.h"

// Reads one page of filter matches ("searchVideoByCat").
class SelectVideoDataReader {
public:
    // A new SelectVideoData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static SelectVideoData* paserJson(const std::string& text);
};
