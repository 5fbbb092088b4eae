#pragma once

#include <httplib.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace service_test {

struct HttpResult {
    int status = 0;  // 0 when the transfer failed
    std::string body;
    std::string contentType;
    httplib::Error error = httplib::Error::Success;
};

// One GET on 127.0.0.1:port; `target` is the path with its query, already encoded.
HttpResult get(int port, const std::string& target, const httplib::Headers& headers = {});
// The same on a client the caller keeps (keep-alive, for long runs of requests).
HttpResult get(httplib::Client& client, const std::string& target, const httplib::Headers& headers = {});

// Percent-encodes a query value (UTF-8 Chinese included).
std::string encode(const std::string& value);

// Checks the 32-character prefix of an endpoint reply and parses the rest. On failure returns
// false with `why` saying what is wrong.
bool parseReply(const std::string& body, rapidjson::Document& doc, std::string& why);

// Every string value in a JSON tree, depth first.
void collectStrings(const rapidjson::Value& value, std::vector<std::string>& out);

}  // namespace service_test
