#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ActivityRouter.h"
#include "bridge/HostBridge.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {
class Node;
}
class ImageFetcher;

// The desktop stand-in for the Android application: it stores the home data (retrying a failed fetch),
// reports the network, plays a made-up programme guide into the preferences, downloads images into a
// cache, shows toasts and opens every activity jump. Everything it does goes into the trace.
// A host activity without a native screen is a page the host draws above the library's frame, as an
// Android activity covers the view: the library is paused while it is open (no page end or start of
// its own), the page takes the keys, and back closes it and resumes the library.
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

    // Seconds between attempts of a failing home fetch: 1, 2, 4, 8, then 15 for ever.
    static double homeRetryDelay(int failedAttempts);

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
    // Forgets them (a long monkey run, which reads none, keeps its memory flat).
    void forgetCalls() { std::vector<std::string>().swap(mCalls); }

    // HostBridge
    bool requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) override;
    bool showToast(const std::string& text, int durationCode) override;
    bool onPageStart(const std::string& name) override;
    bool onPageEnd(const std::string& name) override;
    bool onEvent(const std::string& name) override;
    bool startActivity(const std::string& activity, const std::string& arguments) override;
    bool startPlayActivity(const HostPlayRecord& record) override;
    bool startUpgrade() override;

    // Where the host's activity jumps go.
    const ActivityRouter& router() const { return mRouter; }

    // The page the host draws above the library's frame while a host activity is open, or null.
    engine::Node* hostPage() const { return mPage.get(); }
    const std::string& hostPageTitle() const { return mPageTitle; }
    // A key while the page is open: the page takes every key; back, released after its press, closes it.
    void hostPageKey(int androidKeyCode, bool pressed);
    // Covers the library with a stand-in page and pauses it (a second page replaces the first).
    void openHostPage(const std::string& title, const std::string& details);
    // Removes the page and resumes the library.
    void closeHostPage();

private:
    bool fetchHome(std::string& body, std::string& error);
    void storeHome();
    void advanceGuide();
    void open(const ActivityRouter::Routing& routing);

    ActivityRouter mRouter;
    engine::RefPtr<engine::Scene> mPage;  // while open
    std::string mPageTitle;
    bool mPageBackPressed = false;
    int mHomeAttempts = 0;
    double mHomeRetryAt = -1;  // virtual time of the next attempt of a failed fetch; < 0: none

    std::vector<std::string> mCalls;
    Options mOptions;
    std::unique_ptr<ImageFetcher> mImages;
    bool mConnected = false;
    bool mHomePending = false;
    double mClock = 0;
    double mNextGuide = 0;
    int mGuideIndex = 0;
};
