// The header clock text from the injected display clock, and the microsecond wall clock.

#include "scenes/TimeUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/Clock.h"

namespace {

// Seconds since the epoch of a local time today-ish (the machine's zone), plus a fraction.
double localTime(int hour, int minute, int second, double fraction = 0) {
    struct tm local {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<double>(mktime(&local)) + fraction;
}

class TimeUtilTest : public ::testing::Test {
protected:
    ~TimeUtilTest() override { engine::Clock::setSource(nullptr); }
};

TEST_F(TimeUtilTest, ClockTextIsTwentyFourHourAndZeroPadded) {
    struct Case {
        int hour, minute, second;
        double fraction;
        const char* text;
    };
    for (const Case& c : {Case{9, 5, 0, 0, "09:05"}, Case{23, 59, 59, 0.999, "23:59"}, Case{0, 0, 0, 0.001, "00:00"},
                          Case{12, 0, 30, 0, "12:00"}, Case{13, 7, 0, 0, "13:07"}}) {
        SCOPED_TRACE(c.text);
        const double at = localTime(c.hour, c.minute, c.second, c.fraction);
        engine::Clock::setSource([at] { return at; });
        EXPECT_EQ(TimeUtil::getClockText(), c.text);
        int hour = -1;
        int minute = -1;
        EXPECT_TRUE(TimeUtil::getLocalHourMinute(&hour, &minute));
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
}

TEST_F(TimeUtilTest, ATimeWithNoLocalTimeShowsMidnight) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       1e300}) {
        SCOPED_TRACE(bad);
        engine::Clock::setSource([bad] { return bad; });
        EXPECT_EQ(TimeUtil::getClockText(), "00:00");
        int hour = -1;
        EXPECT_FALSE(TimeUtil::getLocalHourMinute(&hour, nullptr));
        EXPECT_EQ(hour, 0);
    }
}

TEST_F(TimeUtilTest, CurrentTimeIsMicrosecondsOfTheSystemClockNotOfTheDisplayClock) {
    engine::Clock::setSource([] { return 0.0; });
    const int64_t before = static_cast<int64_t>(std::time(nullptr)) * 1000000;
    const int64_t now = TimeUtil::getCurrentTime();
    // std::time reads the coarse clock, which can trail the precise one by a tick across a second
    // boundary: allow one more second above.
    const int64_t after = (static_cast<int64_t>(std::time(nullptr)) + 2) * 1000000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
