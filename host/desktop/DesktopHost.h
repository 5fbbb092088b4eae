#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bridge/HostBridge.h"

namespace engine {
class Scene;
}
class ImageFetcher;

// The desktop stand-in for the Android application: it stores the home data, reports the network,
// plays a made-up programme guide into the preferences, downloads images into a cache, shows toasts
// and opens a page for every activity jump. Everything it does goes into the trace.
// Install with HostBridge::setInstance; the main thread calls tick() once per frame.
class DesktopHost : public HostBridge {
public:
    struct Options {
        std::string serviceUrl;   // the content service, "http://127.0.0.1:PORT"
        std::string cacheDir;     // the image cache
        // Seconds of virtual time before the home data is stored; 0 stores it before the first frame.
        double homeDelay = 0;
        bool storeHome = true;    // false: the host never stores the home data
        std::string homeFile;     // when set, the home data is this file's text instead of the service's
        std::string softVersion = "1.2.0";
        std::string updateVersion = "1.2.0";
        // The programme guide moves on every this many seconds (0: it never moves on).
        double guideInterval = 30;
    };

    static constexpr float kToastShort = 2.0f;
    static constexpr float kToastLong = 3.5f;

    explicit DesktopHost(Options options);
    ~DesktopHost() override;

    // Before the library launches: network state, versions, guide, and the home data unless delayed.
    void start();
    // Main thread, once per frame with the frame's time.
    void tick(double dt);

    // Writes the preference, then reports it to the library (the host's contract: value first).
    void writePreference(const std::string& key, const std::string& value);
    void setNetworkConnected(bool connected);
    bool isNetworkConnected() const { return mConnected; }
    void toggleNetwork() { setNetworkConnected(!mConnected); }

    // Image requests not yet ended, and home data not yet stored.
    int outstandingWork() const;
    const ImageFetcher& images() const { return *mImages; }

    // Every library call so far, oldest first, as "call|argument|argument" (toasts as
    // "showToast|text|code", image requests as "display|url"). Main thread.
    const std::vector<std::string>& calls() const { return mCalls; }

    // HostBridge
    bool requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) override;
    bool showToast(const std::string& text, int durationCode) override;
    bool onPageStart(const std::string& name) override;
    bool onPageEnd(const std::string& name) override;
    bool onEvent(const std::string& name) override;
    bool startActivity(const std::string& activity, const std::string& arguments) override;
    bool startPlayActivity(const HostPlayRecord& record) override;
    bool startUpgrade() override;

    // The screen an activity jump opens: a native screen for the activities that have one, else a
    // stand-in page naming the activity and its arguments.
    static engine::Scene* sceneForActivity(const std::string& activity, const std::string& arguments);
    // A readable name for a host activity ("search" for the search activity, …).
    static std::string activityLabel(const std::string& activity);

private:
    bool fetchHome(std::string& body, std::string& error);
    void storeHome();
    void advanceGuide();
    static void open(engine::Scene* scene);

    std::vector<std::string> mCalls;
    Options mOptions;
    std::unique_ptr<ImageFetcher> mImages;
    bool mConnected = false;
    bool mHomePending = false;
    double mClock = 0;
    double mNextGuide = 0;
    int mGuideIndex = 0;
};
