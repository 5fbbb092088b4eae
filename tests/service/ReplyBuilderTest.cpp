// Replies built in-process: whatever the query holds, every endpoint answers prefixed JSON.
#include "ServiceHttp.h"

#include "content/Catalogue.h"
#include "content/ContentService.h"
#include "content/ReplyBuilder.h"

#include <gtest/gtest.h>

#include <random>

using namespace service_test;

namespace {

TEST(ReplyBuilderTest, ArbitraryQueryValuesAlwaysGiveAPrefixedJsonReply) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(ContentService::defaultCatalogueDir(), error)) << error;
    const content::ReplyBuilder replies(catalogue);

    struct Endpoint {
        const char* path;
        std::vector<const char*> keys;
    };
    const Endpoint endpoints[] = {
        {"/nimbus/gettagbychannel", {"channelId"}},
        {"/nimbus/getvideobytag", {"tagId", "bgn", "cnt"}},
        {"/nimbus/videoDetail", {"id", "cat", "fp"}},
        {"/nimbus/rank", {"rankid"}},
        {"/nimbus/zt", {"id"}},
        {"/nimbus/getFilterByChannel", {"channelId"}},
        {"/nimbus/searchVideoByCat", {"cat", "tag", "sort", "area", "year", "bgn", "cnt"}},
    };
    // Values a careless or hostile client might send, mixed with good ones.
    const std::vector<std::string> values = {
        "", "0", "1", "5", "65", "101", "108", "123", "10001", "-1", "-2147483648", "2147483647", "2147483648",
        "99999999999999999999", "1e3", "0x10", " 1", "1 ", "+1", "--1", "abc", "all", "other", "lt_year", "hot",
        "time_desc", "score_desc", "美国", "科幻", "\xff\xfe", std::string("a\0b", 3), "\"}]{", "%00", "2019",
        std::string(5000, '9')};
    // The fixed seed and the plain % draws repeat the same queries in every run, so a failure can
    // be reproduced.
    std::mt19937 random(20261222);
    int replies_checked = 0;
    for (const Endpoint& e : endpoints) {
        for (int round = 0; round < 300; ++round) {
            content::Query query;
            for (const char* key : e.keys) {
                // There is one more outcome than there are values: with 35 values, pick runs from
                // 0 to 35, and 35 leaves the key out.
                const unsigned pick = random() % (values.size() + 1);
                if (pick < values.size()) query.emplace(key, values[pick]);  // else: the key is missing
            }
            // In about one round of four the first key is added once more. If the loop above left
            // it out, this is its only occurrence.
            if (random() % 4 == 0) query.emplace(e.keys[0], values[random() % values.size()]);  // repeated key
            content::Reply reply;
            // The path is known, so answer has to return true even for unusable values; a refusal
            // shows up as a nonzero "error" in the body.
            ASSERT_TRUE(replies.answer(e.path, query, "http://h:1", reply));
            rapidjson::Document doc;
            std::string why;
            // parseReply checks the prefix and parses what follows, so the checks below can rely
            // on doc being an object.
            ASSERT_TRUE(parseReply(reply.body, doc, why)) << e.path << ": " << why;
            ASSERT_TRUE(doc.HasMember("error") && doc["error"].IsInt()) << e.path;
            // Success must carry "data", and a refusal must carry a text in "msg"; which of the
            // two a random query gets is left open.
            if (doc["error"].GetInt() == 0) {
                ASSERT_TRUE(doc.HasMember("data")) << e.path;
            } else {
                ASSERT_TRUE(doc.HasMember("msg") && doc["msg"].IsString()) << e.path;
            }
            // Client bytes are never echoed into a reply, so replies stay valid UTF-8.
            ASSERT_EQ(reply.body.find("\xff"), std::string::npos) << e.path;
            ++replies_checked;
        }
    }
    // 7 endpoints times 300 rounds makes 2100 replies, which shows that no round was passed over.
    EXPECT_EQ(replies_checked, 7 * 300);
}

TEST(ReplyBuilderTest, ThePrefixIsThirtyTwoCharactersWhateverTheText) {
    // Covers an empty text, a short one and one of 100000 characters; the prefix length must not
    // depend on them.
    for (const std::string& text : {std::string(), std::string("{}"), std::string(100000, 'x')}) {
        const std::string prefix = content::ReplyBuilder::prefixFor(text);
        EXPECT_EQ(prefix.size(), 32u);
        EXPECT_EQ(prefix.find_first_not_of("0123456789abcdef"), std::string::npos) << prefix;
    }
    // The two texts differ in a single digit, so a constant prefix, or one made from the length
    // alone, would fail here.
    EXPECT_NE(content::ReplyBuilder::prefixFor("{\"a\":1}"), content::ReplyBuilder::prefixFor("{\"a\":2}"));
}

}  // namespace
