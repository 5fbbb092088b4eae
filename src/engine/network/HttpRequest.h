#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/LifetimeToken.h"
#include "engine/base/Ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One request for HttpClient::send. The client copies what it needs when the request is sent, so
// later changes do not affect a transfer that is already running.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, UNKNOWN };

    HttpRequest() = default;
    static HttpRequest* create();

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // Body for POST.
    void setRequestData(const char* buffer, size_t length) { _data.assign(buffer, buffer + length); }
    const std::vector<char>& getRequestData() const { return _data; }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // Header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

    // Once the owner's token is gone (or invalidated), the reply is dropped without calling back.
    void tieToOwner(const LifetimeToken& owner) {
        _owner = owner.weak();
        _tied = true;
    }
    bool isOwnerGone() const { return _tied && _owner.expired(); }

private:
    Type _type = Type::GET;
    std::string _url;
    std::string _tag;
    std::vector<char> _data;
    std::vector<std::string> _headers;
    ccHttpRequestCallback _callback;
    LifetimeToken::Weak _owner;
    bool _tied = false;
};

}  // namespace network
}  // namespace engine
