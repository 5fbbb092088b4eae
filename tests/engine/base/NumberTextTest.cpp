/*
 * Checks two ways of turning text into an int: a strict parse that takes the whole text or reports
 * failure, with a minus sign only where the caller allows it, and a lenient one that reads the
 * leading number and stops at the int limits. The strict cases run from a table.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(NumberText, ParseDecimalTakesTheWholeTextOrNothing) {
    struct Case {
        std::string text;
        engine::Sign sign;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"65", engine::Sign::Allowed, true, 65},
        {"0", engine::Sign::Refused, true, 0},
        {"-7", engine::Sign::Allowed, true, -7},
        {"-7", engine::Sign::Refused, false, 0},
        {"2147483647", engine::Sign::Refused, true, INT_MAX},
        {"-2147483648", engine::Sign::Allowed, true, INT_MIN},
        {"2147483648", engine::Sign::Allowed, false, 0},
        {"", engine::Sign::Allowed, false, 0},
        {"12a", engine::Sign::Allowed, false, 0},
        {" 12", engine::Sign::Allowed, false, 0},
        {"+12", engine::Sign::Allowed, false, 0},
        {"1 2", engine::Sign::Allowed, false, 0},
    };
    for (const Case& c : cases) {
        // Starting from 0 lets the refused rows check the output too: a failed parse of "12a" must
        // not leave 12 behind.
        int value = 0;
        EXPECT_EQ(engine::parseDecimal(c.text, &value, c.sign), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(NumberText, LeadingDecimalReadsWhatLeadsAndClamps) {
    EXPECT_EQ(engine::leadingDecimal("12abc"), 12);
    EXPECT_EQ(engine::leadingDecimal(" -3"), -3);
    EXPECT_EQ(engine::leadingDecimal("abc"), 0);
    EXPECT_EQ(engine::leadingDecimal("99999999999"), INT_MAX);
    EXPECT_EQ(engine::leadingDecimal("-99999999999"), INT_MIN);
}

}  // namespace
