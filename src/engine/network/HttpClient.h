#pragma once

#include <cstddef>
#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {
namespace network {

// HTTP(S) on libcurl. Up to kMaxParallelTransfers transfers run at once on one worker thread;
// each callback runs on the main thread (through the scheduler's queue) in completion order.
// Only http and https are accepted, TLS certificates are always verified, redirects are followed
// up to kMaxRedirects, and a body over kMaxBodyBytes fails the response.
class HttpClient {
public:
    static constexpr size_t kMaxBodyBytes = 16u * 1024u * 1024u;
    static constexpr long kMaxRedirects = 5;
    static constexpr int kMaxParallelTransfers = 4;

    static HttpClient* getInstance();
    // Stops the worker, abandons transfers in flight and drops every reply not yet delivered: no
    // callback runs after it. Main thread. Call it before the process exits, so no transfer is still
    // running while the TLS library tears itself down.
    static void destroyInstance();

    // Main thread. Retains request until its callback has run (or been dropped). Timeouts in force
    // at send time apply to that request.
    void send(HttpRequest* request);

    // Seconds; connect defaults to 10, read (the whole transfer) to 30.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // Requests sent whose transfer has not finished yet (for drivers that keep a virtual clock in
    // step with the network). Any thread.
    static int getPendingCount();

    class Worker;

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    int _timeoutForConnect = 10;
    int _timeoutForRead = 30;
    std::unique_ptr<Worker> _worker;
};

}  // namespace network
}  // namespace engine
