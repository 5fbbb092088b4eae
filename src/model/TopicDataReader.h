#pragma once

#include <string>

#include "model/TopicData.h"

// Reads a topic ("zt").
class TopicDataReader {
public:
    // A new TopicData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static TopicData* paserJson(const std::string& text);
};
