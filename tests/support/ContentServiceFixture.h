#pragma once

#include <memory>
#include <string>
#include <vector>

namespace nimbus_test {

class HeadlessApp;

// The content service in this process for screen tests: the sample catalogue (or a folder of the
// test's own), with faults in the service's syntax ("rank*:status=500", "getvideobytag?*bgn=40&*:drop").
// While it lives, the library's content-service setting points at it; the old value comes back after.
class ContentServiceFixture {
public:
    explicit ContentServiceFixture(const std::vector<std::string>& faults = {}, const std::string& catalogueDir = "");
    ~ContentServiceFixture();
    ContentServiceFixture(const ContentServiceFixture&) = delete;
    ContentServiceFixture& operator=(const ContentServiceFixture&) = delete;

    // False when a fault text was malformed or the service did not start; error() says why.
    bool ok() const { return mError.empty(); }
    const std::string& error() const { return mError; }
    std::string baseUrl() const;

    // Every request answered so far, oldest first, as the service logs them:
    // "GET /nimbus/rank?rankid=1 200 1234".
    std::vector<std::string> requests() const;
    // Those whose line contains text.
    std::vector<std::string> requestsContaining(const std::string& text) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::string mError;
};

// Runs frames of the app until no transfer is in flight and no reply waits in the main thread's
// queue, or maxSeconds of real time have passed (replies need real time, frames do not). True when
// the network settled.
bool settleNetwork(HeadlessApp& app, double maxSeconds = 5);

}  // namespace nimbus_test
