/*
 * Reads the system clock for measuring and engine::Clock for display. The displayed text is built
 * on the hour and minute lookup, whose zero defaults make a failed conversion print as midnight.
 */
#include "scenes/TimeUtil.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/Clock.h"

int64_t TimeUtil::getCurrentTime() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool TimeUtil::getLocalHourMinute(int* hour, int* minute) {
    int h = 0;
    int m = 0;
    bool ok = false;
    const double now = engine::Clock::now();
    // A source may hand back anything; only finite times that time_t holds are converted.
    if (std::isfinite(now) && now > static_cast<double>(std::numeric_limits<time_t>::min()) &&
        now < static_cast<double>(std::numeric_limits<time_t>::max())) {
        // Floor, unlike a plain cast, also rounds down before the epoch: -0.5 becomes -1, not 0.
        const time_t seconds = static_cast<time_t>(std::floor(now));
        struct tm local {};
        if (localtime_r(&seconds, &local)) {
            h = local.tm_hour;
            m = local.tm_min;
            ok = true;
        }
    }
    if (!ok) engine::log("TimeUtil: the clock time %g has no local time; showing 00:00", now);
    // Either pointer may be null when the caller needs just one value.
    if (hour) *hour = h;
    if (minute) *minute = m;
    return ok;
}

std::string TimeUtil::getClockText() {
    int hour = 0;
    int minute = 0;
    // The result can be ignored, as failure still writes 0 to both.
    getLocalHourMinute(&hour, &minute);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}
