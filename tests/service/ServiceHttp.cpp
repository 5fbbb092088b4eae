/*
 * Sends GET requests through cpp-httplib and takes replies apart for the tests. The port overload
 * of get builds a short-lived client and passes it to the other overload, which turns the outcome
 * into a plain HttpResult. Such a body can then go to parseReply, and the resulting document to
 * collectStrings.
 */
#include "ServiceHttp.h"

#include <cctype>
#include <cstdio>

namespace service_test {

HttpResult get(int port, const std::string& target, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return get(client, target, headers);
}

HttpResult get(httplib::Client& client, const std::string& target, const httplib::Headers& headers) {
    HttpResult out;
    auto res = client.Get(target.c_str(), headers);
    out.error = res.error();
    if (res) {
        out.status = res->status;
        out.body = res->body;
        out.contentType = res->get_header_value("Content-Type");
    }
    return out;
}

std::string encode(const std::string& value) {
    std::string out;
    // The unsigned type matters: isalnum is undefined for negative values, and %02X would print a
    // sign-extended number. The byte 0xE7 becomes %E7, which with the final null just fills buf.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

bool parseReply(const std::string& body, rapidjson::Document& doc, std::string& why) {
    if (body.size() < 32) {
        why = "body shorter than the 32-character prefix: " + body;
        return false;
    }
    for (size_t i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(body[i]))) {
            why = "prefix is not 32 hex digits: " + body.substr(0, 40);
            return false;
        }
    const std::string json = body.substr(32);
    // This form of Parse copies strings into doc, so doc stays valid after the local json is gone.
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        why = "not a JSON object after the prefix: " + json.substr(0, 80);
        return false;
    }
    return true;
}

void collectStrings(const rapidjson::Value& value, std::vector<std::string>& out) {
    if (value.IsString()) {
        out.emplace_back(value.GetString(), value.GetStringLength());
    } else if (value.IsArray()) {
        for (const auto& v : value.GetArray()) collectStrings(v, out);
    } else if (value.IsObject()) {
        for (const auto& m : value.GetObject()) collectStrings(m.value, out);
    }
}

}  // namespace service_test
