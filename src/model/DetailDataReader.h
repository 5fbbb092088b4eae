#pragma once

#include <string>

#include "model/DetailData.h"

// Reads a video's details ("videoDetail").
class DetailDataReader {
public:
    // A new DetailData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static DetailData* paserJson(const std::string& text);
};
