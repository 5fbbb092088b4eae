/*
 * Stands in for the host and keeps what the library asks of it. Every override builds a line and
 * passes it to record(), which is the one place that decides between success and failure. Image
 * and play requests also keep their full data in separate lists, but only after record() has
 * accepted them.
 */
#include "support/RecordingHost.h"

namespace nimbus_test {

RecordingHost::RecordingHost() { HostBridge::setInstance(this); }

RecordingHost::~RecordingHost() {
    // Clears the instance only if it is still this one, so a host installed later stays in place.
    if (HostBridge::getInstance() == this) HostBridge::setInstance(nullptr);
}

bool RecordingHost::record(std::string line) {
    // An unreachable host stores nothing, so a refused call leaves no trace in any list.
    if (!reachable) return false;
    _calls.push_back(std::move(line));
    return true;
}

bool RecordingHost::requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) {
    if (!record("display|" + url)) return false;
    imageRequests.push_back({requestHandle, url, viewHandle});
    return true;
}

bool RecordingHost::showToast(const std::string& text, int durationCode) {
    return record("toast|" + text + "|" + std::to_string(durationCode));
}

bool RecordingHost::onPageStart(const std::string& name) { return record("pageStart|" + name); }

bool RecordingHost::onPageEnd(const std::string& name) { return record("pageEnd|" + name); }

bool RecordingHost::onEvent(const std::string& name) { return record("event|" + name); }

bool RecordingHost::startActivity(const std::string& activity, const std::string& arguments) {
    return record("activity|" + activity + "|" + arguments);
}

bool RecordingHost::startPlayActivity(const HostPlayRecord& record_) {
    if (!record("play|" + record_.title + "|" + std::to_string(record_.shortList.size()))) return false;
    playRecords.push_back(record_);
    return true;
}

bool RecordingHost::startUpgrade() { return record("upgrade"); }

std::vector<std::string> RecordingHost::take() {
    std::vector<std::string> out;
    // Empties the lines only; playRecords and imageRequests keep their entries.
    out.swap(_calls);
    return out;
}

std::vector<std::string> RecordingHost::callsOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& call : _calls) {
        // Comparing with the '|' included keeps "page" from matching "pageStart|x"; the equality
        // test catches lines without arguments, such as "upgrade".
        if (call.compare(0, kind.size() + 1, kind + "|") == 0 || call == kind) out.push_back(call);
    }
    return out;
}

}  // namespace nimbus_test
