/*
 * Pins down the JSON reading helpers: ParsedText parses a text and holds the document, and the
 * lookups give a default when the key is missing or the value has another type. A failed parse
 * returns false and logs one message, which LogCapture collects, so it is created before the
 * parse. Many cases sit at the edges of number ranges and nesting depth, where a small change in
 * the reader would show first. leadingInt is separate and reads numbers out of plain text.
 */
#include "model/JsonReading.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/ReaderTestSupport.h"

using namespace json_reading;
using reader_test::LogCapture;

namespace {

// None of the values in the table equals 7, so an expected 7 can only mean that the default was
// used.
struct IntCase {
    const char* json;  // the value of "v"
    int expected;      // what getInt(…, "v", 7) gives
};

// Numbers reach the document through our own conversion; it must keep the types the reader relies on.
TEST(JsonReadingTest, IntegerLookupKeepsTheStandardNumberTypes) {
    // The type of the parsed number decides, not its value: 1.0 and 1e2 are whole numbers, but the
    // fraction or exponent makes them doubles, so they give the default.
    const IntCase cases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"-17", -17},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", 7},            // beyond int: another type, so the default
        {"-2147483649", 7},
        {"4294967295", 7},
        {"18446744073709551615", 7},
        {"18446744073709551616", 7},  // beyond 64 bits: a double
        {"-9223372036854775808", 7},
        {"-9223372036854775809", 7},
        {"1.0", 7},
        {"1e2", 7},
        {"-0.5E-3", 7},
        {"\"12\"", 7},
        {"null", 7},
        {"true", 7},
        {"[1]", 7},
        {"{\"v\":1}", 7},
    };
    for (const auto& c : cases) {
        ParsedText parsed;
        std::string text = std::string(R"({"v":)") + c.json + "}";
        ASSERT_TRUE(parsed.parse(text)) << text;
        EXPECT_EQ(getInt(parsed.document(), "v", 7), c.expected) << text;
    }
}

TEST(JsonReadingTest, NumbersOutsideIntStillParseAsTheirType) {
    ParsedText parsed;
    ASSERT_TRUE(parsed.parse(R"([4294967295, -9223372036854775808, 18446744073709551615, 2.5, 1e300])"));
    EXPECT_TRUE(parsed.document()[0].IsUint());
    EXPECT_EQ(parsed.document()[0].GetUint(), 4294967295u);
    // The lowest 64-bit value is the delicate one: its magnitude, 9223372036854775808, has no
    // positive int64 counterpart, so a conversion cannot simply read the digits as int64 and
    // negate them.
    EXPECT_TRUE(parsed.document()[1].IsInt64());
    EXPECT_EQ(parsed.document()[1].GetInt64(), INT64_MIN);
    EXPECT_TRUE(parsed.document()[2].IsUint64());
    EXPECT_EQ(parsed.document()[2].GetUint64(), UINT64_MAX);
    EXPECT_DOUBLE_EQ(parsed.document()[3].GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(parsed.document()[4].GetDouble(), 1e300);
}

// The parser's own conversion adds a long fraction's exponent to a huge negative exponent in a
// signed int (undefined behaviour, caught by the sanitizer build).
TEST(JsonReadingTest, HugeNegativeExponentWithLongFractionParses) {
    // The 70 zeros and the 1 make 71 fraction digits. Taking 71 from -2147483600 gives
    // -2147483671, which is below INT_MIN (-2147483648).
    std::string number = "0." + std::string(70, '0') + "1e-2147483600";
    ParsedText parsed;
    ASSERT_TRUE(parsed.parse(R"({"v":)" + number + "}"));
    // The number is still a double, however tiny, so an integer lookup gives the default.
    EXPECT_EQ(getInt(parsed.document(), "v", 7), 7);
    // Exponents at the edge of int and far beyond it must parse too, with or without a fraction.
    EXPECT_TRUE(parsed.parse("[1e-2147483648, 0.1e-999999999999, -1E-2147483647]"));
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The reader fuzzers' finding against the parser's own number conversion: the overflow happens
// while the number is read, before the stray "u" makes the text invalid.
TEST(JsonReadingTest, FuzzerFoundExponentOverflowBeforeAParseError) {
    const std::string text =
        R"({"error":[1.50000010955162e-3,-0,0.)" + std::string(65, '0') + "e-3,-0,0." + std::string(56, '0') +
        "9551e-21474836000000000u}";
    LogCapture log;
    ParsedText parsed;
    EXPECT_FALSE(parsed.parse(text));
    // Exactly this one message is expected. It complains about what follows the array element,
    // which shows that the number before the "u" was itself accepted.
    EXPECT_EQ(log.lines(), std::vector<std::string>{" parse Error Missing a comma or ']' after an array element. "});
}

TEST(JsonReadingTest, DeepNestingIsAParseErrorNotAStackOverflow) {
    const std::string open(100000, '[');
    const std::string close(100000, ']');
    // Covers arrays that are never closed, closed arrays, arrays inside a reply, nested objects,
    // and arrays around an object, so the bound has to count both kinds of nesting.
    const std::string texts[] = {open, open + close, R"({"error":0,"data":)" + open + close + "}",
                                 repeated("{\"a\":", 50000) + "1" + std::string(50000, '}'),
                                 std::string(100000, '[') + "{\"a\":" + close};
    for (const auto& text : texts) {
        LogCapture log;
        ParsedText parsed;
        EXPECT_FALSE(parsed.parse(text));
        // Even the texts that are also incomplete must report the depth, since the bound is
        // reached long before their end. The failure output is cut to 40 characters because the
        // texts are huge.
        EXPECT_TRUE(log.has(" parse Error Nesting too deep. ")) << text.substr(0, 40);
    }
}

TEST(JsonReadingTest, NestingUpToTheBoundParses) {
    // The bound is inclusive: exactly kMaxNestingDepth levels parse, and the one extra pair of
    // brackets below is refused.
    const std::string deepest = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
    ParsedText parsed;
    EXPECT_TRUE(parsed.parse(deepest));
    const std::string deeper = "[" + deepest + "]";
    EXPECT_FALSE(parsed.parse(deeper));
}

TEST(JsonReadingTest, ParseErrorsLogTheParserText) {
    // The parser's message is logged between " parse Error " and a trailing space, and both are
    // part of the comparison. The last case is valid JSON syntax, but 1e400 exceeds the largest
    // double, about 1.8e308.
    const std::pair<const char*, const char*> cases[] = {
        {"", " parse Error The document is empty. "},
        {"{", " parse Error Missing a name for object member. "},
        {R"({"a":1} x)", " parse Error The document root must not be followed by other values. "},
        {R"({"a":tru})", " parse Error Invalid value. "},
        {"[1e400]", " parse Error Number too big to be stored in double. "},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ParsedText parsed;
        EXPECT_FALSE(parsed.parse(c.first)) << c.first;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.second}) << c.first;
    }
}

TEST(JsonReadingTest, StringsKeepEmbeddedNulsAndOtherTypesGiveTheDefault) {
    ParsedText parsed;
    ASSERT_TRUE(parsed.parse(R"({"s":"a\u0000b","n":null,"i":3,"o":{},"a":["x",1,null,"y"]})"));
    // The length is given explicitly because a string built from the literal alone would end at
    // the NUL and hold just "a".
    EXPECT_EQ(getString(parsed.document(), "s"), std::string("a\0b", 3));
    EXPECT_EQ(getString(parsed.document(), "n", "d"), "d");
    EXPECT_EQ(getString(parsed.document(), "i", "d"), "d");
    EXPECT_EQ(getString(parsed.document(), "o", "d"), "d");
    EXPECT_EQ(getString(parsed.document(), "missing", "d"), "d");
    // Elements that are not strings become empty texts and are not dropped, so positions in the
    // list still match those in the array.
    EXPECT_EQ(getStringList(parsed.document(), "a"), (std::vector<std::string>{"x", "", "", "y"}));
    EXPECT_TRUE(getStringList(parsed.document(), "s").empty());
    EXPECT_EQ(getArrayLength(parsed.document(), "a", -1), 4);
    // An object is not an array, even an empty one, so the length lookup gives its default.
    EXPECT_EQ(getArrayLength(parsed.document(), "o", -1), -1);
    // Lookups on something that is not an object.
    EXPECT_EQ(getInt(parsed.document()["a"], "x", 5), 5);
    EXPECT_EQ(getString(parsed.document()["s"], "x"), "");
}

// The text is parsed in place: escapes must still decode, in values and in keys alike.
TEST(JsonReadingTest, EscapesDecodeInPlace) {
    ParsedText parsed;
    ASSERT_TRUE(parsed.parse(R"({"a":"line\nbreak \"q\" \\ \/","b":"\u00e9\u4e2d\ud83d\ude00","ti\u0074le":"t",)"
                             R"("c":"plain","d":""})"));
    EXPECT_EQ(getString(parsed.document(), "a"), "line\nbreak \"q\" \\ /");
    // The last two escapes are a surrogate pair and must combine into one four-byte UTF-8
    // character, not two separate three-byte ones.
    EXPECT_EQ(getString(parsed.document(), "b"), "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
    // The key is written with an escape in the reply and has to be found under its decoded name.
    EXPECT_EQ(getString(parsed.document(), "title"), "t");
    EXPECT_EQ(getString(parsed.document(), "c"), "plain");
    // A string that is present but empty is returned as it is; the default is only for a missing
    // key or another type.
    EXPECT_EQ(getString(parsed.document(), "d", "x"), "");
    // The caller's text is left as it was.
    const std::string text = R"({"a":"x\ty"})";
    // Decoding in place overwrites the buffer being parsed, so this comparison would fail if that
    // buffer were the caller's string. It also shows that one ParsedText can be used for several
    // texts in turn.
    const std::string copy = text;
    ASSERT_TRUE(parsed.parse(text));
    EXPECT_EQ(text, copy);
    EXPECT_EQ(getString(parsed.document(), "a"), "x\ty");
}

TEST(JsonReadingTest, FirstOfDuplicateKeysWins) {
    ParsedText parsed;
    ASSERT_TRUE(parsed.parse(R"({"v":1,"v":2})"));
    // The second member stays in the text but never replaces the first, so a repeated key cannot
    // override a value.
    EXPECT_EQ(getInt(parsed.document(), "v", 0), 1);
}

TEST(JsonReadingTest, LeadingIntReadsSignAndLeadingDigits) {
    // Reading starts at the first character, so a leading space gives 0. At most one sign is
    // accepted, and the first character that is not a digit ends the number, so "1.9" gives 1.
    // Values out of range are clamped, not wrapped: 2147483648 becomes INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"1", 1},          {"0", 0},      {"", 0},          {"abc", 0},     {"-", 0},
        {"+7", 7},         {"-3x", -3},   {"12abc", 12},    {"007", 7},     {" 1", 0},
        {"--1", 0},        {"1.9", 1},    {"2147483647", INT_MAX},          {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},          {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInt(c.first), c.second) << '"' << c.first << '"';
    }
}

}  // namespace
