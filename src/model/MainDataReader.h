#pragma once

#include <string>

#include "model/MainData.h"

// Reads the home reply (the text the host stores under "main_data", without a prefix).
class MainDataReader {
public:
    // A new MainData holding one reference, which passes to the caller (release it when done), or
    // null when the text is not JSON (logged) or its "error" is not 0.
    static MainData* paserJson(const std::string& text);
};
