#pragma once

#include <string>

// Usage statistics, reported to the host: page names on entering and leaving, named events.
class Statistics {
public:
    static void onPageStart(const std::string& name);
    static void onPageEnd(const std::string& name);
    static void onEvent(const std::string& name);
};
