#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpResponse.h"

namespace reply_detail {
template <class Parsed>
struct ResultOf {
    using type = Parsed;
};
template <class Record>
struct ResultOf<Record*> {
    using type = engine::RefPtr<Record>;
};
}  // namespace reply_detail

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

    // What read hands on for Reader: an owning engine::RefPtr for a reader that returns a record,
    // the list itself for one that returns a list.
    template <class Reader>
    using Result = typename reply_detail::ResultOf<decltype(Reader::paserJson(std::string()))>::type;

    // unwrap, then Reader::paserJson on the JSON text. The reader's empty result (null, or an empty
    // list) when the reply did not arrive; status, when given, tells which case it was.
    template <class Reader>
    static Result<Reader> read(engine::network::HttpResponse* response, Status* status = nullptr,
                               BodyLog log = BodyLog::Quiet) {
        std::string json;
        Status outcome = unwrap(response, &json, log);
        if (status) *status = outcome;
        if (outcome != Status::Received) return {};
        if constexpr (std::is_pointer_v<decltype(Reader::paserJson(json))>) {
            return engine::adoptRef(Reader::paserJson(json));  // the reader's one reference
        } else {
            return Reader::paserJson(json);
        }
    }
};
