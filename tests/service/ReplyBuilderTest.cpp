// Replies built in-process: whatever the query holds, every endpoint answers prefixed JSON.
#include "ServiceHttp.h"

#include "content/Catalogue.h"
#include "content/ContentService.h"
#include "content/ReplyBuilder.h"
#include "net/EndpointCatalogue.h"

#include <gtest/gtest.h>

#include <random>

using namespace service_test;

namespace {

TEST(ReplyBuilderTest, ArbitraryQueryValuesAlwaysGiveAPrefixedJsonReply) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(ContentService::defaultCatalogueDir(), error)) << error;
    const content::ReplyBuilder replies(catalogue);

    // Every endpoint of the client's table, with the query keys of its path template.
    struct Target {
        std::string path;
        std::vector<std::string> keys;
    };
    std::vector<Target> endpoints;
    for (const EndpointEntry& entry : kEndpoints) {
        const std::string pattern = entry.pathTemplate;
        const size_t question = pattern.find('?');
        Target e{pattern.substr(0, question), {}};
        for (size_t at = question; at != std::string::npos; at = pattern.find('&', at + 1))
            e.keys.push_back(pattern.substr(at + 1, pattern.find('=', at) - at - 1));
        endpoints.push_back(e);
    }
    // Values a careless or hostile client might send, mixed with good ones.
    const std::vector<std::string> values = {
        "", "0", "1", "5", "65", "101", "108", "123", "10001", "-1", "-2147483648", "2147483647", "2147483648",
        "99999999999999999999", "1e3", "0x10", " 1", "1 ", "+1", "--1", "abc", "all", "other", "lt_year", "hot",
        "time_desc", "score_desc", "美国", "科幻", "\xff\xfe", std::string("a\0b", 3), "\"}]{", "%00", "2019",
        std::string(5000, '9')};
    std::mt19937 random(20261222);
    int replies_checked = 0;
    for (const Target& e : endpoints) {
        for (int round = 0; round < 300; ++round) {
            content::Query query;
            for (const std::string& key : e.keys) {
                const unsigned pick = random() % (values.size() + 1);
                if (pick < values.size()) query.emplace(key, values[pick]);  // else: the key is missing
            }
            if (random() % 4 == 0) query.emplace(e.keys[0], values[random() % values.size()]);  // repeated key
            content::Reply reply;
            ASSERT_TRUE(replies.answer(e.path, query, "http://h:1", reply));
            rapidjson::Document doc;
            std::string why;
            ASSERT_TRUE(parseReply(reply.body, doc, why)) << e.path << ": " << why;
            ASSERT_TRUE(doc.HasMember("error") && doc["error"].IsInt()) << e.path;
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
    EXPECT_EQ(replies_checked, static_cast<int>(endpoints.size()) * 300);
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

// "a=1&b=&c=x" as the server hands it over.
content::Query queryOf(const std::string& text) {
    content::Query query;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t equals = piece.find('=');
        query.emplace(piece.substr(0, equals), equals == std::string::npos ? "" : piece.substr(equals + 1));
        start = end + 1;
    }
    return query;
}

// What the client's table names, the stand-in answers: a row it has no reply for fails here, not
// as a screen that never loads.
TEST(ReplyBuilderTest, EveryEndpointOfTheClientsTableIsAnsweredOnItsExample) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(ContentService::defaultCatalogueDir(), error)) << error;
    const content::ReplyBuilder replies(catalogue);
    for (const EndpointEntry& entry : kEndpoints) {
        const std::string pattern = entry.pathTemplate;
        const std::string path = pattern.substr(0, pattern.find('?'));
        ASSERT_NE(entry.example, nullptr) << path << " has no example query";
        SCOPED_TRACE(path + "?" + entry.example);
        content::Reply reply;
        ASSERT_TRUE(replies.answer(path, queryOf(entry.example), "http://h:1", reply)) << "the service does not answer it";
        rapidjson::Document doc;
        std::string why;
        ASSERT_TRUE(parseReply(reply.body, doc, why)) << why;
        ASSERT_TRUE(doc.HasMember("error") && doc["error"].IsInt());
        EXPECT_EQ(doc["error"].GetInt(), 0) << reply.body.substr(0, 200);
        ASSERT_TRUE(doc.HasMember("data"));
        const rapidjson::Value& data = doc["data"];
        EXPECT_TRUE((data.IsArray() && !data.Empty()) || (data.IsObject() && data.MemberCount() > 0))
            << "the example's reply is empty";
    }
}

// A row served as a category window needs no code in the service: its first parameter picks the
// category, bgn and cnt the window, as the search with every choice "all" would.
TEST(ReplyBuilderTest, ACategoryWindowRowPagesItsCategoryLikeTheOpenSearch) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(ContentService::defaultCatalogueDir(), error)) << error;
    const content::ReplyBuilder replies(catalogue);
    const EndpointEntry row = {Endpoint::Rank, "/nimbus/shelf?shelfId=%d&bgn=%d&cnt=%d", "ddd", RequestTagRule::None,
                               "", "VideoDataReader", StandInReply::CategoryWindow, "shelfId=2"};
    struct Case {
        std::string query;
        std::string search;  // "" when the reply is an error
    };
    const Case cases[] = {
        {"shelfId=2&bgn=0&cnt=5", "cat=2&bgn=0&cnt=5"},
        {"shelfId=1&bgn=3&cnt=2", "cat=1&bgn=3&cnt=2"},
        {"shelfId=2", "cat=2"},
        {"shelfId=99&bgn=0&cnt=5", "cat=99&bgn=0&cnt=5"},  // no such category: an empty window
        {"shelfId=x", "cat=x"},
        {"bgn=0&cnt=5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string json = replies.endpoint(row, queryOf(c.query), "http://h:1");
        if (c.search.empty()) {
            EXPECT_NE(json.find("\"error\":1"), std::string::npos) << json;
            EXPECT_NE(json.find("shelfId"), std::string::npos) << json;
            continue;
        }
        EXPECT_EQ(json, replies.searchByCat(queryOf(c.search), "http://h:1"));
    }
    // A window of a real category is not empty, so the equality above compares something.
    EXPECT_NE(replies.endpoint(row, queryOf("shelfId=2&cnt=1"), "http://h:1").find("\"id\""), std::string::npos);
}

}  // namespace
