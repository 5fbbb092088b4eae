#pragma once

#include <cstddef>
#include <string>

#include "engine/network/HttpResponse.h"

// The steps every reply of the content service goes through before its reader sees it.
class ReplyHandler {
public:
    // Every reply body starts with this many characters that carry nothing for the client.
    static constexpr size_t kReplyPrefixLength = 32;

    enum class Status {
        NoResponse,  // the client delivered no response at all
        Failed,      // transport failure, a failure status, or a body too short for its prefix
        Received,    // a body whose JSON text follows
    };
    enum class BodyLog { Quiet, Print };

    // Logs "%s completed" (when the request has a tag) and "HTTP Status Code: %d, tag = %s"; on a
    // failure "response failed" and "error buffer: %s". On Received, *json is the body after its
    // prefix (logged as "print = %s" with BodyLog::Print).
    static Status unwrap(engine::network::HttpResponse* response, std::string* json, BodyLog log = BodyLog::Quiet);

    // unwrap, then Reader::paserJson on the JSON text. The reader's empty result (null, or an empty
    // list) when the reply did not arrive; status, when given, tells which case it was.
    template <class Reader>
    static auto read(engine::network::HttpResponse* response, Status* status = nullptr, BodyLog log = BodyLog::Quiet)
        -> decltype(Reader::paserJson(std::string())) {
        std::string json;
        Status outcome = unwrap(response, &json, log);
        if (status) *status = outcome;
        if (outcome != Status::Received) return {};
        return Reader::paserJson(json);
    }
};
