// Every list a reply carries keeps a bounded number of entries, however long the reply.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/RankDataReader.h"
#include "model/ReaderTestSupport.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "model/TopicDataReader.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"

using engine::adoptRef;
using reader_test::LogCapture;
using reader_test::reply;

namespace {

// What a reader kept of a list: how many entries and the marker of the last one.
struct Kept {
    // An empty list and a rejected reply both leave these defaults, so either shows up as a count
    // of 0 with an empty marker.
    size_t count = 0;
    std::string last;
};

// The count of the list and the id of its last entry.
template <class Record, class Get>
Kept keptOf(Record* raw, Get list) {
    // Takes over the one reference the reader hands to its caller, so the record is released when
    // this function returns. The marker is therefore kept as a string, not as a pointer to an
    // entry.
    auto record = adoptRef(raw);
    Kept kept;
    // A null record is reported as nothing kept, so the calling test fails on its count comparison
    // and still goes on to the next case.
    if (!record)
        return kept;
    auto entries = list(*record);
    kept.count = entries.size();
    // back() needs at least one entry.
    if (kept.count)
        kept.last = entries.back()->getId();
    return kept;
}

// One row per capped list. A test makes the entries, lets text() wrap them in a reply that suits
// the reader, and passes the result to read().
struct CapCase {
    const char* name;
    // Entries are numbered from 0, so a list cut at its cap ends with marker cap − 1: a cap of 32
    // keeps "0" to "31".
    size_t cap;
    // The reply whose list holds entries (each an object with "id" and "key" N, or a string "N"),
    // with a sibling field "title":"T" after the list.
    std::function<std::string(const std::string& entries)> text;
    // True when the list holds plain strings. It selects what entries() writes, and takes the row
    // out of the test that mixes in non-objects.
    bool strings;
    std::function<Kept(const std::string& text)> read;
};

// With key "list" and entries {"id":"0"} the data becomes {"list":[{"id":"0"}],"title":"T"}. The
// title behind the list means that the parser has to get past the dropped entries to finish the
// document.
std::string inData(const char* key, const std::string& entries) {
    return reply(std::string(R"({")") + key + R"(":[)" + entries + R"(],"title":"T"})");
}

const CapCase kCases[] = {
    {"home recommendations", 32, [](const std::string& e) { return inData("recom", e); }, false,
     [](const std::string& t) {
         return keptOf(MainDataReader::paserJson(t), [](const MainData& d) { return d.getRecommend(); });
     }},
    {"home channels", 32, [](const std::string& e) { return inData("channellist", e); }, false,
     [](const std::string& t) {
         auto data = adoptRef(MainDataReader::paserJson(t));
         Kept kept;
         kept.count = data->getChannels().size();
         // Channels are marked by their name; entries() writes the entry number there as well.
         kept.last = data->getChannels().back()->getChannelName();
         return kept;
     }},
    {"tag page", 40, [](const std::string& e) { return inData("list", e); }, false,
     [](const std::string& t) {
         return keptOf(VideoDataReader::paserJson(t), [](const VideoData& d) { return d.getVideoList(); });
     }},
    {"related videos", 200, [](const std::string& e) { return inData("extData", e); }, false,
     [](const std::string& t) {
         return keptOf(DetailDataReader::paserJson(t), [](const DetailData& d) { return d.getExtData(); });
     }},
    {"qualities of a source", 8,
     [](const std::string& e) {
         // The capped array sits one level deeper here, inside a single site.
         return reply(R"({"sites":[{"site":"s","quality":[)" + e + R"(]}],"title":"T"})");
     },
     false,
     [](const std::string& t) {
         auto data = adoptRef(DetailDataReader::paserJson(t));
         Kept kept;
         // Each quality kept comes out as its own entry of getSites(), so one site with 9
         // qualities has to give 8 entries, the last with key "7".
         kept.count = data->getSites().size();
         kept.last = data->getSites().back()->getQKey();
         return kept;
     }},
    {"ranking", 100, [](const std::string& e) { return inData("list", e); }, false,
     [](const std::string& t) {
         return keptOf(RankDataReader::paserJson(t), [](const RankData& d) { return d.getRankList(); });
     }},
    {"topic", 200, [](const std::string& e) { return inData("list", e); }, false,
     [](const std::string& t) {
         return keptOf(TopicDataReader::paserJson(t), [](const TopicData& d) { return d.getTopicList(); });
     }},
    {"filter values", 200, [](const std::string& e) { return inData("year", e); }, true,
     [](const std::string& t) {
         auto data = adoptRef(SelectFilterDataReader::paserJson(t));
         Kept kept;
         kept.count = data->getYear().size();
         if (kept.count)
             kept.last = data->getYear().back();
         return kept;
     }},
    {"filter page", 40, [](const std::string& e) { return inData("list", e); }, false,
     [](const std::string& t) {
         return keptOf(SelectVideoDataReader::paserJson(t),
                       [](const SelectVideoData& d) { return d.getVideoList(); });
     }},
    {"tags", 48, [](const std::string& e) { return reply("[" + e + "]"); }, false,
     [](const std::string& t) {
         // This reader returns the list itself instead of a root record, so there is nothing to
         // adopt.
         engine::Vector<VideoTab*> tabs = VideoTabReader::paserJson(t);
         Kept kept;
         kept.count = tabs.size();
         if (!tabs.empty())
             kept.last = std::to_string(tabs.back()->getTagId());
         return kept;
     }},
};

// Entries 0 … count−1; an object entry carries its number in every field a marker reads, and a
// nested array, so that dropping it must skip a whole subtree.
std::string entries(size_t count, bool strings, size_t firstJunk = 0, size_t junk = 0) {
    // For example, entries(3, true) gives "0","1","2" without the brackets, which the caller adds.
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (!text.empty())
            text += ",";
        // The junk range is half open and empty by default. Junk takes up numbers too: with
        // firstJunk 3 and junk 10, the entry after "2" is "13".
        if (i >= firstJunk && i < firstJunk + junk) {
            // Odd places get a number and even ones an array with an object inside, whose id "x"
            // must not surface as a record.
            text += i % 2 ? "0" : "[{\"id\":\"x\"}]";
            continue;
        }
        const std::string n = std::to_string(i);
        if (strings) {
            text += "\"" + n + "\"";
        } else {
            text += R"({"id":")" + n + R"(","key":")" + n + R"(","channelName":")" + n + R"(","tagId":)" + n +
                    R"(,"area":[["a"]]})";
        }
    }
    return text;
}

TEST(ListCapsTest, AListBeyondItsCapKeepsItsFirstEntriesAndLogsItsLength) {
    for (const CapCase& c : kCases) {
        // Exactly at the cap nothing may be cut or logged, one more is the smallest cut, and
        // 100000 shows that the result does not grow with the reply.
        for (size_t length : {c.cap, c.cap + 1, size_t{100000}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " entries");
            LogCapture log;
            Kept kept = c.read(c.text(entries(length, c.strings)));
            EXPECT_EQ(kept.count, c.cap);
            EXPECT_EQ(kept.last, std::to_string(c.cap - 1));
            // The logged length counts the dropped entries too: a cap of 32 and 33 entries give
            // "cut to 32 of 33 entries".
            const std::string line =
                "cut to " + std::to_string(c.cap) + " of " + std::to_string(length) + " entries";
            // Counts cut lines whatever their beginning, so a second one is noticed even if it
            // does not start with "list ".
            size_t lines = 0;
            for (const std::string& logged : log.lines())
                lines += logged.find(" cut to ") != std::string::npos;
            EXPECT_EQ(lines, length > c.cap ? 1u : 0u);
            if (length > c.cap) {
                EXPECT_EQ(log.startingWith("list ").size(), 1u);
                EXPECT_NE(log.startingWith("list ").at(0).find(line), std::string::npos)
                    << log.startingWith("list ").at(0);
            }
        }
    }
}

// Entries that are not objects are no records, and do not use up the cap.
TEST(ListCapsTest, EntriesThatAreNotObjectsAreSkipped) {
    for (const CapCase& c : kCases) {
        if (c.strings)
            continue;
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Ten of the cap + 10 entries are junk, at places 3 to 12, which leaves exactly cap
        // objects. With a cap of 8 these are 0 to 2 and 13 to 17, so the last marker is "17", cap
        // + 9.
        Kept kept = c.read(c.text(entries(c.cap + 10, false, 3, 10)));
        EXPECT_EQ(kept.count, c.cap);
        EXPECT_EQ(kept.last, std::to_string(c.cap + 9));
        // The array is longer than the cap but its objects are not, so nothing counts as cut.
        EXPECT_TRUE(log.startingWith("list ").empty());
    }
}

// What follows a cut list is read as usual: the dropped entries left the document well formed.
TEST(ListCapsTest, FieldsAfterACutListAreRead) {
    auto topic = adoptRef(
        TopicDataReader::paserJson(reply(R"({"list":[)" + entries(1000, false) + R"(],"title":"T"})")));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->getTitle(), "T");
    // The cut list comes first here, followed by another list with nested objects and then a plain
    // field, so both kinds of value are checked behind a cut.
    auto detail = adoptRef(
        DetailDataReader::paserJson(reply(R"({"extData":[)" + entries(1000, false) +
                                          R"(],"sites":[{"site":"a","quality":[{"key":"k"}]}],"id":"d"})")));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getId(), "d");
    ASSERT_EQ(detail->getSites().size(), 1u);
    EXPECT_EQ(detail->getSites().at(0)->getQKey(), "k");
}

// Arrays nested in arrays keep 64 each; a reply that would still hold more values than any reply
// needs is rejected rather than built.
TEST(ListCapsTest, NestedArraysAreBoundedToo) {
    // Builds 64 zeros, then 64 such rows. Each array is exactly at the nested limit, so none of
    // them is shortened.
    std::string inner = "[0";
    for (int i = 1; i < 64; ++i) inner += ",0";
    inner += "]";
    std::string square;
    for (int i = 0; i < 64; ++i) square += (i ? "," : "") + inner;
    square = "[" + square + "]";

    // Spans both parses below, so the single error line expected at the end also proves that the
    // first parse logged none.
    LogCapture log;
    auto kept = adoptRef(TopicDataReader::paserJson(reply(R"({"x":[)" + square + R"(],"title":"T"})")));
    ASSERT_NE(kept, nullptr) << "64 × 64 values are kept";
    EXPECT_EQ(kept->getTitle(), "T");

    // 64 squares make 64 × 64 × 64 = 262144 numbers. No single array exceeds 64 entries, so only a
    // limit on the total can stop this reply.
    std::string cube;
    for (int i = 0; i < 64; ++i) cube += (i ? "," : "") + square;
    cube = "[" + cube + "]";
    EXPECT_EQ(adoptRef(TopicDataReader::paserJson(reply(R"({"x":)" + cube + "}"))), nullptr)
        << "64³ values are not";
    EXPECT_EQ(log.startingWith(" parse Error"), std::vector<std::string>{" parse Error Too many values. "});
}

// Many cut lists log a bounded number of lines.
TEST(ListCapsTest, ManyCutListsLogAFewLines) {
    // Each of the 1000 objects has an area of 70 strings, so both the outer list and the lists
    // inside its entries are over their caps.
    std::string lists;
    for (int i = 0; i < 1000; ++i)
        lists += std::string(i ? "," : "") + R"({"area":[)" + entries(70, true) + "]}";
    LogCapture log;
    auto page = adoptRef(SelectVideoDataReader::paserJson(reply(R"({"list":[)" + lists + "]}")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getVideoList().size(), 40u);
    // The inner list is cut on its own, from 70 to 64, within an entry that is kept.
    EXPECT_EQ(page->getVideoList().at(0)->getArea().size(), 64u);
    // The 40 kept entries alone have 40 cut areas, so one line per cut would go well past 12.
    EXPECT_LE(log.lines().size(), 12u);
    // The line for the outer list must still be among the few that are logged.
    EXPECT_EQ(log.startingWith("list \"list\" cut to 40 of 1000 entries").size(), 1u);
}

}  // namespace
