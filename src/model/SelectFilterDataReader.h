#pragma once

#include <string>

#include "model/SelectFilterData.h"

// Reads the filter choices of a channel ("getFilterByChannel").
class SelectFilterDataReader {
public:
    // A new SelectFilterData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static SelectFilterData* paserJson(const std::string& text);
};
