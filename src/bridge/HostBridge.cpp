/*
 * Keeps the pointer through which the library reaches its host. Until a host is installed it
 * points at a built-in one whose calls log a line and return false, so callers handle "no host"
 * like any other failed call.
 */
#include "bridge/HostBridge.h"

#include "engine/base/Log.h"

namespace {

// Before a host is installed every call fails the way a missing JNI environment does.
class UnreachableHost final : public HostBridge {
public:
    // The arguments are dropped. The false result is what makes asyncLoaderJava() untrack its
    // request and return 0.
    bool requestImage(int64_t, const std::string&, int64_t) override { return fail(); }
    bool showToast(const std::string&, int) override { return fail(); }
    bool onPageStart(const std::string&) override { return fail(); }
    bool onPageEnd(const std::string&) override { return fail(); }
    bool onEvent(const std::string&) override { return fail(); }
    bool startActivity(const std::string&, const std::string&) override { return fail(); }
    bool startPlayActivity(const HostPlayRecord&) override { return fail(); }
    bool startUpgrade() override { return fail(); }

private:
    static bool fail() {
        engine::log("Failed to get JNIEnv");
        return false;
    }
};

UnreachableHost unreachableHost;
HostBridge* installedHost = &unreachableHost;

}  // namespace

HostBridge* HostBridge::getInstance() { return installedHost; }

// Swaps the pointer and deletes nothing.
void HostBridge::setInstance(HostBridge* host) { installedHost = host ? host : &unreachableHost; }
