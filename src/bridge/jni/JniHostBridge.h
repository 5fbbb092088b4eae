#pragma once

#include "bridge/HostBridge.h"

// The host reached through JNI: each call takes the calling thread's environment, looks up class
// and static method (cached globally), and logs the failure lines when any of them is missing.
class JniHostBridge final : public HostBridge {
public:
    static JniHostBridge* getInstance();

    bool requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) override;
    bool showToast(const std::string& text, int durationCode) override;
    bool onPageStart(const std::string& name) override;
    bool onPageEnd(const std::string& name) override;
    bool onEvent(const std::string& name) override;
    bool startActivity(const std::string& activity, const std::string& arguments) override;
    bool startPlayActivity(const HostPlayRecord& record) override;
    bool startUpgrade() override;

    // Looks up every host class once, where the application's class loader is reachable.
    static void warmClassCache();
    // A static "()V" call with the usual lookups and failure lines; false when it could not be made.
    static bool callStaticVoid(const char* classPath, const char* method);
};
