#pragma once

#include <string>
#include <utility>

// One parameter of a content-service request: an integer (sent as "%d") or a text (sent
// percent-encoded as UTF-8). Implicit on purpose, so a call reads send(Endpoint::Rank, {rankId}, …).
class EndpointArg {
public:
    enum class Kind { Integer, Text };

    EndpointArg(int value) : _kind(Kind::Integer), _integer(value) {}
    EndpointArg(std::string value) : _kind(Kind::Text), _text(std::move(value)) {}
    EndpointArg(const char* value) : _kind(Kind::Text), _text(value ? value : "") {}

    Kind kind() const { return _kind; }
    int integer() const { return _integer; }
    const std::string& text() const { return _text; }

private:
    Kind _kind;
    int _integer = 0;
    std::string _text;
};
