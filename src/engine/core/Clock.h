#pragma once

#include <functional>

namespace engine {

// Wall-clock time for what the screens show (the header clock). Tests inject a fixed source.
class Clock {
public:
    // Seconds since the Unix epoch, from the source when one is set, else the system clock.
    static double now();
    // An empty function restores the system clock.
    static void setSource(std::function<double()> source);
};

}  // namespace engine
