#pragma once

#include <string>

#include "model/RankData.h"

// Reads a ranking ("rank").
class RankDataReader {
public:
    // A new RankData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static RankData* paserJson(const std::string& text);
};
