// The UTF-8 to UTF-16 step of every string handed to Java. It runs without a JVM, so the ARM
// builds check it too: there `char` is unsigned, and bytes from 0x80 up are where a reading that
// forgets the sign of `char` goes wrong on one architecture and not the other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bridge/jni/Utf16.h"

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Utf16Test : public testing::TestWithParam<Case> {};

TEST_P(Utf16Test, ConvertsOrReplacesEachBadByte) {
    EXPECT_EQ(jni::utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

const std::u16string R = u"\uFFFD";

INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Test,
    testing::Values(Case{"Ascii", "A~\x7F", u"A~\x7F"},
                    Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Case{"TwoBytes", "\xC3\xA9", u"\u00E9"},
                    Case{"ThreeBytes", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
                    Case{"FourBytesAsASurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    Case{"StrayContinuation", "a\x80" "b", u"a" + R + u"b"},
                    Case{"ByteFF", "\xFF", R},
                    Case{"OverlongTwoBytes", "\xC0\xAF", R + R},
                    Case{"OverlongThreeBytes", "\xE0\x80\xAF", R + R + R},
                    Case{"EncodedSurrogate", "\xED\xA0\x80", R + R + R},
                    Case{"PastU10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
                    Case{"CutOffAtTheEnd", "x\xE4\xB8", u"x" + R + R},
                    Case{"InterruptedByAscii", "\xE4" "A\xC3\xA9", R + u"A\u00E9"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
