/*
 * Checks the step between a finished HTTP response and a model reader: unwrap tests the outcome
 * and the body length, cuts off the fixed-length prefix and yields the JSON, and read passes that
 * JSON on to the reader named as its template argument. The response helper builds the input, and
 * LogCapture compares the log lines, whose order and wording are part of what is tested. Status
 * describes only the delivery of the reply, so a body that cannot be parsed still counts as
 * Received and shows up as a null result.
 */
#include "net/ReplyHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/network/HttpRequest.h"
#include "model/RankDataReader.h"
#include "model/ReaderTestSupport.h"
#include "model/VideoTabReader.h"

using engine::network::HttpRequest;
using engine::network::HttpResponse;
using engine::adoptRef;
using reader_test::LogCapture;
using Lines = std::vector<std::string>;

namespace {

// The first test asserts that this length equals ReplyHandler::kReplyPrefixLength; the short-body
// cases below depend on it.
const std::string kPrefix = "0123456789abcdef0123456789ABCDEF";  // 32 characters
const std::string kRankJson = R"({"error":0,"data":{"title":"热播榜","list":[{"id":"a"}]}})";

// A response as the client delivers it.
engine::RefPtr<HttpResponse> response(const std::string& tag, bool succeed, int code, const std::string& body,
                                          const std::string& error = "") {
    // The tag belongs to the request, and the response is built around that request. The local
    // reference to the request ends when this function returns.
    auto request = adoptRef(new HttpRequest());
    request->setTag(tag);
    auto made = adoptRef(new HttpResponse(request.get()));
    made->setSucceed(succeed);
    made->setResponseCode(code);
    made->setErrorBuffer(error);
    // The body is stored as plain bytes with no terminating zero, so its length is the vector's
    // size. The checks against the 32-byte prefix rely on that.
    made->setResponseData(std::vector<char>(body.begin(), body.end()));
    return made;
}

TEST(ReplyHandlerTest, DropsThePrefixAndHandsTheRestToTheReader) {
    ASSERT_EQ(kPrefix.size(), ReplyHandler::kReplyPrefixLength);
    auto reply = response("rank http", true, 200, kPrefix + kRankJson);
    LogCapture log;
    std::string json;
    EXPECT_EQ(ReplyHandler::unwrap(reply.get(), &json), ReplyHandler::Status::Received);
    EXPECT_EQ(json, kRankJson);
    EXPECT_EQ(log.lines(), (Lines{"rank http completed", "HTTP Status Code: 200, tag = rank http"}));

    // Starts as Failed so that Received can only come from the call. Reading the same reply a
    // second time also shows that unwrap leaves the response's data unchanged.
    ReplyHandler::Status status = ReplyHandler::Status::Failed;
    engine::RefPtr<RankData> rank = ReplyHandler::read<RankDataReader>(reply.get(), &status);
    EXPECT_EQ(status, ReplyHandler::Status::Received);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getReferenceCount(), 1u) << "the caller holds the reader's one reference";
    EXPECT_EQ(rank->getTitle(), "热播榜");
    EXPECT_EQ(rank->getRankList().size(), 1u);
}

// The prefix is cut by length, not recognised by content. Here the first 32 bytes of the JSON go,
// which ends after the first byte of 播 inside the title, and the rest does not parse. The delivery
// itself was fine, so the status stays Received.
TEST(ReplyHandlerTest, WithoutItsPrefixTheJsonLosesItsHead) {
    auto reply = response("rank http", true, 200, kRankJson);
    LogCapture log;
    ReplyHandler::Status status;
    EXPECT_EQ(ReplyHandler::read<RankDataReader>(reply.get(), &status), nullptr);
    EXPECT_EQ(status, ReplyHandler::Status::Received);
    EXPECT_EQ(log.startingWith(" parse Error").size(), 1u);
}

// The boundary of the length check: 32 bytes pass and leave an empty JSON text, while 31 bytes are
// a failed reply in the table below.
TEST(ReplyHandlerTest, ABodyOfJustThePrefixIsAParseError) {
    auto reply = response("rank http", true, 200, kPrefix);
    LogCapture log;
    ReplyHandler::Status status;
    EXPECT_EQ(ReplyHandler::read<RankDataReader>(reply.get(), &status), nullptr);
    EXPECT_EQ(status, ReplyHandler::Status::Received);
    EXPECT_TRUE(log.has(" parse Error The document is empty. "));
}

// There are two ways to fail: the client reports no success, or the body is shorter than the
// prefix. The HTTP 500 row has a complete body and still fails, and the 204 row fails although the
// client reported success.
TEST(ReplyHandlerTest, FailedReplies) {
    struct Case {
        const char* what;
        bool succeed;
        int code;
        std::string body;
        std::string error;
        std::string errorLine;
    };
    const Case cases[] = {
        {"HTTP 500", false, 500, kPrefix + kRankJson, "HTTP 500", "error buffer: HTTP 500"},
        {"refused", false, -1, "", "Couldn't connect to server", "error buffer: Couldn't connect to server"},
        {"short body", true, 200, kPrefix.substr(0, 31), "",
         "error buffer: reply body of 31 bytes is shorter than its 32-character prefix"},
        {"empty body", true, 204, "", "", "error buffer: reply body of 0 bytes is shorter than its 32-character prefix"},
    };
    for (const auto& c : cases) {
        auto reply = response("topic http", c.succeed, c.code, c.body, c.error);
        LogCapture log;
        // A leftover value, to prove that a failed unwrap empties the output instead of leaving
        // the old text in place.
        std::string json = "stale";
        EXPECT_EQ(ReplyHandler::unwrap(reply.get(), &json), ReplyHandler::Status::Failed) << c.what;
        EXPECT_EQ(json, "") << c.what;
        EXPECT_EQ(log.lines(), (Lines{"topic http completed", "HTTP Status Code: " + std::to_string(c.code) +
                                                                  ", tag = topic http",
                                      "response failed", c.errorLine}))
            << c.what;
        // The reader is never reached.
        log.clear();
        // The status argument may be left out; the null result is then the only sign of failure.
        // The log was cleared just before, so only lines from this call are searched.
        EXPECT_EQ(ReplyHandler::read<RankDataReader>(reply.get()), nullptr);
        EXPECT_TRUE(log.startingWith(" parse Error").empty()) << c.what;
    }
}

// A null response is a status of its own, apart from Failed, and writes no log line.
// VideoTabReader returns a container, so "nothing read" is an empty one here and not a null
// pointer.
TEST(ReplyHandlerTest, NoResponseStopsSilently) {
    LogCapture log;
    std::string json;
    EXPECT_EQ(ReplyHandler::unwrap(nullptr, &json), ReplyHandler::Status::NoResponse);
    ReplyHandler::Status status = ReplyHandler::Status::Received;
    EXPECT_TRUE(ReplyHandler::read<VideoTabReader>(nullptr, &status).empty());
    EXPECT_EQ(status, ReplyHandler::Status::NoResponse);
    EXPECT_TRUE(log.lines().empty());
}

// An empty tag and a missing request look the same in the log: no "completed" line, and nothing
// after "tag = ". The orphan's body is the bare prefix, so json must change from "{}" to empty.
TEST(ReplyHandlerTest, UntaggedRequestsLogOnlyTheStatusLine) {
    auto reply = response("", true, 200, kPrefix + "{}");
    auto orphan = adoptRef(new HttpResponse(nullptr));  // a response that lost its request
    orphan->setSucceed(true);
    orphan->setResponseCode(200);
    orphan->setResponseData(std::vector<char>(kPrefix.begin(), kPrefix.end()));
    LogCapture log;
    std::string json;
    EXPECT_EQ(ReplyHandler::unwrap(reply.get(), &json), ReplyHandler::Status::Received);
    EXPECT_EQ(json, "{}");
    EXPECT_EQ(ReplyHandler::unwrap(orphan.get(), &json), ReplyHandler::Status::Received);
    EXPECT_EQ(json, "");
    EXPECT_EQ(log.lines(), (Lines{"HTTP Status Code: 200, tag = ", "HTTP Status Code: 200, tag = "}));
}

TEST(ReplyHandlerTest, PrintLogsTheJsonText) {
    auto reply = response("detail http", true, 200, kPrefix + R"({"error":0})");
    LogCapture log;
    std::string json;
    // Print logs the text after the prefix has been cut, so the line holds only the JSON.
    ReplyHandler::unwrap(reply.get(), &json, ReplyHandler::BodyLog::Print);
    EXPECT_TRUE(log.has(R"(print = {"error":0})"));
}

}  // namespace
