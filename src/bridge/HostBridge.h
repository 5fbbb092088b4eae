#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a playlist handed to the host's player.
struct HostPlayItem {
    std::string title;
    std::string xstmExt;
    std::string cover;
    std::string link;
    int duration = 0;
};

// The host's play record, built from a NativePlayInfo on the main thread.
struct HostPlayRecord {
    std::string cate;
    std::string title;
    int isMini = 0;
    std::string xstm;
    std::string xstmExt;
    std::string cover;
    std::vector<HostPlayItem> shortList;  // empty: the host's setShortList is not called
};

// The one interface through which the library calls its host application. The real implementation
// goes through JNI; the desktop simulator and the tests install their own. Every call returns false
// when the host could not be reached (no environment, class or method): the failure is logged by the
// implementation and the caller leaves its screen unchanged. No host result is used beyond that.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Asks the host to download url into a local file for the request with this handle.
    virtual bool requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) = 0;
    // durationCode: 0 short, 1 long, -1 anything else.
    virtual bool showToast(const std::string& text, int durationCode) = 0;
    virtual bool onPageStart(const std::string& name) = 0;
    virtual bool onPageEnd(const std::string& name) = 0;
    virtual bool onEvent(const std::string& name) = 0;
    virtual bool startActivity(const std::string& activity, const std::string& arguments) = 0;
    virtual bool startPlayActivity(const HostPlayRecord& record) = 0;
    virtual bool startUpgrade() = 0;

    // The installed host; never null (a host that reaches nothing is installed until one is set).
    static HostBridge* getInstance();
    // Not owned; the caller keeps it alive while installed. Null restores the unreachable host.
    static void setInstance(HostBridge* host);
};
