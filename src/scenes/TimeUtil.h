#pragma once

#include <cstdint>
#include <string>

// Time for the start-up measurement and the home screen's header clock.
class TimeUtil {
public:
    // Wall-clock microseconds since the epoch (seconds × 1,000,000 + microseconds), from the system
    // clock: it measures how long start-up steps take, so an injected display clock must not freeze it.
    static int64_t getCurrentTime();

    // The local time of engine::Clock::now() (the injectable display clock) as 24-hour "%02d:%02d".
    // A time the C library cannot convert shows as "00:00" (logged).
    static std::string getClockText();
    // The same local hour (0–23) and minute; false (both 0) when the time cannot be converted.
    static bool getLocalHourMinute(int* hour, int* minute);
};
