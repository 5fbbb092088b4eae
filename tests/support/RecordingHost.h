#pragma once

#include <string>
#include <vector>

#include "bridge/HostBridge.h"

namespace nimbus_test {

// A host that records every call the library makes, one line per call ("kind|arg|arg"), and
// installs itself for its lifetime. Calls succeed unless `reachable` is false.
class RecordingHost : public HostBridge {
public:
    RecordingHost();
    ~RecordingHost() override;

    bool requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) override;
    bool showToast(const std::string& text, int durationCode) override;
    bool onPageStart(const std::string& name) override;
    bool onPageEnd(const std::string& name) override;
    bool onEvent(const std::string& name) override;
    bool startActivity(const std::string& activity, const std::string& arguments) override;
    bool startPlayActivity(const HostPlayRecord& record) override;
    bool startUpgrade() override;

    // Every call so far, oldest first; take() also forgets them.
    const std::vector<std::string>& calls() const { return _calls; }
    std::vector<std::string> take();
    // Only the calls whose kind (the text before the first '|') is `kind`.
    std::vector<std::string> callsOf(const std::string& kind) const;

    std::vector<HostPlayRecord> playRecords;
    struct ImageRequest {
        int64_t request;
        std::string url;
        int64_t view;
    };
    std::vector<ImageRequest> imageRequests;
    bool reachable = true;

private:
    bool record(std::string line);
    std::vector<std::string> _calls;
};

}  // namespace nimbus_test
