// What every reader shares: parse errors, the "error" gate, and input of any shape read safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "model/EveryReader.h"
#include "model/ReaderTestSupport.h"
#include "support/TestPaths.h"

using reader_test::LogCapture;
using reader_test::reply;

namespace {

using reader_test::kReaders;

// A reader added to src/model is held to the conventions below only once it is in kReaders.
TEST(ReaderConventionsTest, EveryReaderOfTheModelFolderIsChecked) {
    // Sets make the comparison independent of the order in which the directory is listed.
    std::set<std::string> headers;
    for (const auto& file : std::filesystem::directory_iterator(nimbus_test::sourcePath("src/model"))) {
        const std::string stem = file.path().stem().string();
        // The length check comes first because size() − 6 would wrap around for shorter names. For
        // "RankDataReader", 14 characters, the comparison starts at 8.
        if (file.path().extension() == ".h" && stem.size() > 6 && stem.compare(stem.size() - 6, 6, "Reader") == 0)
            headers.insert(stem);
    }
    std::set<std::string> checked;
    for (const auto& reader : kReaders) checked.insert(reader.name);
    // Works in both directions: a header without a row fails, and so does a row without a header.
    EXPECT_EQ(headers, checked);
}

TEST(ReaderConventionsTest, MalformedTextIsNullWithTheParseErrorLine) {
    // The third text starts with a complete, acceptable reply, so it shows that trailing text
    // alone rejects the whole. The fourth begins with a UTF-8 byte order mark, which is not
    // skipped.
    const std::pair<const char*, const char*> cases[] = {
        {"", " parse Error The document is empty. "},
        {R"({"error":0,"data":{)", " parse Error Missing a name for object member. "},
        {R"({"error":0,"data":[{"tagId":1}]} trailing)",
         " parse Error The document root must not be followed by other values. "},
        {"\xef\xbb\xbf{}", " parse Error Invalid value. "},
    };
    for (const auto& reader : kReaders) {
        for (const auto& c : cases) {
            LogCapture log;
            EXPECT_FALSE(reader.read(c.first)) << reader.name << ": " << c.first;
            // Comparing the whole list also requires that the error is logged exactly once.
            EXPECT_EQ(log.startingWith(" parse Error"), std::vector<std::string>{c.second})
                << reader.name << ": " << c.first;
        }
    }
}

TEST(ReaderConventionsTest, AnErrorOtherThanZeroIsNullWithoutAParseLine) {
    // Only the integer 0 passes: a missing error, "0", null, 0.0 and −1 do not. The object texts
    // carry a tag, so the tag reader would return something if the gate let them through. The
    // remaining texts have a root that is not an object.
    const char* texts[] = {
        R"({"error":1,"data":[{"tagId":1}]})", R"({"data":[{"tagId":1}]})",
        R"({"error":"0","data":[{"tagId":1}]})", R"({"error":null,"data":[{"tagId":1}]})",
        R"({"error":0.0,"data":[{"tagId":1}]})", R"({"error":-1,"data":[{"tagId":1}]})",
        R"([{"error":0}])", R"("error")", "0", "null",
    };
    for (const auto& reader : kReaders) {
        for (const char* text : texts) {
            LogCapture log;
            EXPECT_FALSE(reader.read(text)) << reader.name << ": " << text;
            EXPECT_TRUE(log.startingWith(" parse Error").empty()) << reader.name << ": " << text;
        }
    }
}

// A reply of the wrong shape is read as defaults; none of these may assert or crash (the sanitizer
// build runs them too).
TEST(ReaderConventionsTest, DataOfAnyShapeIsReadSafely) {
    const std::string datas[] = {
        "5", "\"text\"", "null", "true", "[]", "[1,\"a\",null,[],{}]", "{}",
        R"({"list":5,"recom":"x","channellist":{},"rank":[1,2],"sites":[{"site":5,"quality":{}}],
            "extData":[[]],"actor":"a","area":[1,{}],"sort":{"a":1},"year":[[],"x"]})",
        R"({"list":[null,1,"x",[],{"id":1,"cat":"2","area":"a","title":{},"finish":1.5}]})",
        R"({"sites":[null,{"site":"yunpan","quality":5},{"quality":[null,1,{"default":"1","key":2}]}]})",
        R"([{"tagId":"1","tagName":5,"cat":null},3,null])",
    };
    for (const auto& reader : kReaders) {
        for (const auto& data : datas) {
            // The result is ignored because it differs by reader and shape; only getting through
            // the call matters.
            reader.read(reply(data));
        }
    }
    SUCCEED();
}

TEST(ReaderConventionsTest, DeepNestingIsRejectedForEveryReader) {
    const std::string open(100000, '[');
    const std::string close(100000, ']');
    for (const auto& reader : kReaders) {
        LogCapture log;
        // The brackets are never closed, yet the error must be about depth, so the parser has to
        // give up before it reaches the end of the text.
        EXPECT_FALSE(reader.read(open)) << reader.name;
        EXPECT_FALSE(reader.read(reply(open + close))) << reader.name;
        EXPECT_FALSE(reader.read(reply("{\"list\":" + open + close + "}"))) << reader.name;
        // One log covers the three reads above, hence three lines.
        EXPECT_EQ(log.startingWith(" parse Error Nesting too deep.").size(), 3u) << reader.name;
    }
}

TEST(ReaderConventionsTest, MissingDataYieldsARecordOfDefaults) {
    for (const auto& reader : kReaders) {
        // Without data the tag list is empty, which its row in kReaders reports as false.
        if (std::string(reader.name) == "VideoTabReader") continue;  // its record is the list of tabs
        EXPECT_TRUE(reader.read(R"({"error":0})")) << reader.name;
        // Data of the wrong type counts the same as no data: the reply is accepted and a record
        // comes back.
        EXPECT_TRUE(reader.read(R"({"error":0,"data":"x"})")) << reader.name;
    }
}

}  // namespace
