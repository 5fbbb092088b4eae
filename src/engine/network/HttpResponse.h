#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace network {

class HttpRequest;

// The outcome of one request, handed to its callback on the main thread.
class HttpResponse : public Ref {
public:
    // Retains the request for the response's life.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    // The transfer completed and the status is 2xx.
    bool isSucceed() const { return _succeed; }
    void setSucceed(bool succeed) { _succeed = succeed; }

    // HTTP status of the last response, or -1 when none arrived (refused, timed out before headers).
    int getResponseCode() const { return _responseCode; }
    void setResponseCode(int code) { _responseCode = code; }

    // Why it failed: the transfer's error text, or "HTTP <code>"; "" on success.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

    // Body bytes (not NUL-terminated) and raw header lines of the last response.
    std::vector<char>* getResponseData() { return &_data; }
    std::vector<char>* getResponseHeader() { return &_header; }
    void setResponseData(std::vector<char>&& data) { _data = std::move(data); }
    void setResponseHeader(std::vector<char>&& header) { _header = std::move(header); }

private:
    HttpRequest* _request = nullptr;
    bool _succeed = false;
    int _responseCode = -1;
    std::string _errorBuffer;
    std::vector<char> _data;
    std::vector<char> _header;
};

}  // namespace network
}  // namespace engine
