/*
 * Checks a raw HTTP response in stages, from missing through failed to too short, and passes on
 * the text behind the prefix only when all stages succeed.
 */
#include "net/ReplyHandler.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/network/HttpRequest.h"

ReplyHandler::Status ReplyHandler::unwrap(engine::network::HttpResponse* response, std::string* json, BodyLog log) {
    // Cleared before the first return, so a failure cannot leave text of an earlier reply in the
    // caller's string.
    if (json) json->clear();
    if (!response) return Status::NoResponse;

    const engine::network::HttpRequest* request = response->getHttpRequest();
    const std::string tag = request ? request->getTag() : std::string();
    if (!tag.empty()) engine::log("%s completed", tag.c_str());
    engine::log("HTTP Status Code: %d, tag = %s", response->getResponseCode(), tag.c_str());

    if (!response->isSucceed()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorBuffer());
        return Status::Failed;
    }

    const std::vector<char>& body = *response->getResponseData();
    // A body that cannot even hold the prefix is not a reply of the service.
    if (body.size() < kReplyPrefixLength) {
        engine::log("response failed");
        engine::log("error buffer: reply body of %zu bytes is shorter than its %zu-character prefix", body.size(),
                    kReplyPrefixLength);
        return Status::Failed;
    }
    // A body of exactly 32 bytes passes the check and yields an empty text with Received; judging
    // that text is the reader's task.
    std::string text(body.begin() + static_cast<std::ptrdiff_t>(kReplyPrefixLength), body.end());
    if (log == BodyLog::Print) engine::log("print = %s", text.c_str());
    // Moved last, because the log line above still needs the text.
    if (json) *json = std::move(text);
    return Status::Received;
}
