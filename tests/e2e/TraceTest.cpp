/*
 * Checks that Trace::quote turns any bytes into a valid JSON string: well-formed UTF-8 passes
 * through, control characters and quotes are escaped, and each byte outside a valid sequence is
 * replaced on its own.
 */
#include "Trace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD, the Unicode replacement character, in its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// Every trace line must parse as JSON in any consumer, whatever bytes a log line carried.
TEST(TraceTest, QuoteKeepsUtf8AndReplacesEveryByteThatIsNotPartOfIt) {
    struct Case {
        const char* name;
        std::string text;
        std::string quoted;
    };
    // The number of replacements equals the number of bad bytes: E7 94 before a quote mark gives
    // two, and the quote mark survives as an escaped character instead of being swallowed by the
    // broken sequence.
    const Case cases[] = {
        {"ascii and escapes", "a\"b\\c\n\x01", "\"a\\\"b\\\\c\\n\\u0001\""},
        {"two, three and four bytes", "\xC3\xA9\xE7\x94\xB5\xE5\xBD\xB1\xF0\x9F\x8E\xAC",
         "\"\xC3\xA9\xE7\x94\xB5\xE5\xBD\xB1\xF0\x9F\x8E\xAC\""},
        {"a Latin-1 byte", "caf\xE9!", "\"caf" + kReplacement + "!\""},
        {"a stray continuation", "\x80", "\"" + kReplacement + "\""},
        {"a sequence cut by the end", "x\xE7\x94", "\"x" + kReplacement + kReplacement + "\""},
        {"a sequence cut by ascii", "\xE7\x94\"", "\"" + kReplacement + kReplacement + "\\\"\""},
        {"an overlong slash", "\xC0\xAF", "\"" + kReplacement + kReplacement + "\""},
        {"a surrogate", "\xED\xA0\x80", "\"" + kReplacement + kReplacement + kReplacement + "\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         "\"" + kReplacement + kReplacement + kReplacement + kReplacement + "\""},
        {"0xFF and 0xFE", "\xFF\xFE", "\"" + kReplacement + kReplacement + "\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trace::quote(c.text), c.quoted) << c.name;
    }
}

}  // namespace
