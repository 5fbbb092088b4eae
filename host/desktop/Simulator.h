#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DesktopHost.h"

class ContentService;
class SessionRecorder;
class FrameChart;
namespace engine {
class HeadlessSurface;
class Node;
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

// The library in a desktop process: the content service (in-process unless given), the desktop
// host, the preferences in a file of their own, and the library started through its start hook and
// the host's surface calls. The frames run on a virtual clock of 1/60 s unless a window drives them.
class Simulator {
public:
    struct Config {
        std::string serviceUrl;   // empty: start the content service in-process
        std::string prefsFile;    // empty: a fresh file in the work folder
        std::string workDir;      // empty: a new temporary folder, removed again at the end
        std::string tracePath;
        // The library's log lines go to nimbus.log in the work folder, or to stderr when this is set.
        bool logToTerminal = false;
        // The in-process service's faults, each in its --fault syntax ("rank:status=500"), and its
        // catalogue folder (empty: the committed sample catalogue). Ignored with serviceUrl.
        std::vector<std::string> faults;
        uint64_t faultSeed = 1;  // seeds the faults' rate draws
        std::string catalogueDir;
        // Preferences stored before the library starts (a welcome picture, a stored quality, …).
        std::vector<std::pair<std::string, std::string>> presets;
        DesktopHost::Options host;
    };

    static constexpr double kFrame = 1.0 / 60.0;

    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // False with error() saying why.
    bool setUp(Config config);
    const std::string& error() const { return mError; }

    // The library's start: hook, then the surface of the given size.
    void launch(int width, int height);

    // One frame on the virtual clock (or of dt when a window paces it) and the trace of what changed.
    void frame(double dt = kFrame);
    void frames(int count);
    // Runs frames until nothing moves (no action, no queued task, no request or image outstanding)
    // for a few frames, or maxSeconds passed. True when it settled.
    bool idle(double maxSeconds = 8);
    // Called after every frame the window or the driver ran.
    void afterFrame();

    // An Android key code, pressed or released, through the host's key entry (to the host's page
    // instead while one covers the library).
    bool key(int androidKeyCode, bool pressed);
    // From now on every key goes into a driver script at path too (args: the options that shape the
    // run, quoted); finishRecording() writes the frames after the last key. False when the file
    // cannot be written.
    bool record(const std::string& path, const std::string& args);
    void finishRecording();
    // The host's network flips (the window's N key), recorded as a "network" line.
    void toggleNetwork();
    // The host's lifecycle calls, as an Android activity going to the background and back.
    void pause();
    void resume();
    // The surface changes to this size in pixels (the screenshots follow).
    void resizeSurface(int width, int height);
    // After the application ended: frames for a moment more (once), so its exit callbacks run.
    void settleAfterEnd();
    // Virtual seconds since launch, also while the library is paused.
    double time() const;

    // Renders the running scene offscreen and writes a PNG. False (with error()) on failure.
    bool screenshot(const std::string& path);
    // The same for a node tree of our own (a chart), drawn alone at the surface's size.
    bool renderToFile(engine::Node* root, const std::string& path);
    // From now on every library frame is drawn offscreen and its CPU time (the main loop with its
    // drawing) goes into the chart; null stops it. The chart must outlive the recording.
    bool recordFrames(FrameChart* chart);
    FrameChart* frameChart() const { return mChart; }
    // From now on every library frame is drawn offscreen, the host's page above it, as a window
    // would draw it (for scripts and the monkey); false stops it. False (with error()) without a
    // surface.
    bool drawFrames(bool on);

    // The running screen's name: the class of its root layer ("MainScene"), or of the scene;
    // "StandInPage" while a host page covers the library.
    std::string sceneName() const;
    // What is on top: the host's page while one is open, else the library's running scene.
    engine::Node* topNode() const;
    bool libraryPaused() const;
    // Where the focus is, for messages: "Class tag 7 at [x,y,w,h] path 1/3/7", or why there is none.
    std::string focusDescription() const;
    engine::ui::Widget* focusedWidget() const;
    // A node's rectangle in world coordinates, whole pixels, whichever way it is flipped.
    static void worldRect(const engine::Node* node, float& x, float& y, float& width, float& height);
    // The focused widget's world rectangle (zero without one).
    void focusRect(float& x, float& y, float& width, float& height) const;
    // Focused widgets with no focused widget below them anywhere on the root layer, and the widgets
    // that could take the focus: the focusable ones below the layer's top widget, where its focus
    // search looks.
    void countFocus(int& focusedTips, int& focusable) const;
    // Whether a scene transition is running.
    bool inTransition() const;

    DesktopHost& host() { return *mHost; }
    // Every request the content service answered so far, oldest first, as it logs them:
    // "GET /nimbus/getvideobytag?bgn=40&cnt=40&tagId=101 200 11878" (query parameters in name order).
    const std::vector<std::string>& serviceRequests() const { return mServiceRequests; }
    // Forgets the host calls and service requests kept for the scripts' expectations; the counts
    // and cursors of a script run before start again from nothing.
    void forgetDriverLogs() {
        std::vector<std::string>().swap(mServiceRequests);
        mHost->forgetCalls();
    }
    const std::string& workDir() const { return mWorkDir; }
    // Where the library's log lines go; empty when they go to the terminal.
    const std::string& logPath() const { return mLogPath; }
    // The log outlasts a temporary work folder (a failed run's, to be read); false when there is
    // no log file or the work folder is the caller's and stays anyway.
    bool keepLog() {
        mKeepLog = true;
        return !mLogPath.empty() && mOwnsWorkDir;
    }
    std::string serviceUrl() const { return mServiceUrl; }
    bool ended() const;

private:
    // The library's log sink: the trace, and nimbus.log or the terminal.
    void openLog();
    // The in-process content service unless one was given; false with mError.
    bool startService();
    void waitForWorkers();
    void observe();
    void flushServiceLog();

    Config mConfig;
    std::string mError;
    std::string mWorkDir;
    bool mOwnsWorkDir = false;
    std::string mLogPath;
    std::FILE* mLogFile = nullptr;
    bool mKeepLog = false;
    std::string mServiceUrl;
    std::unique_ptr<ContentService> mService;
    std::unique_ptr<DesktopHost> mHost;
    std::unique_ptr<SessionRecorder> mRecorder;
    std::unique_ptr<engine::HeadlessSurface> mSurface;
    bool mSurfaceTried = false;
    bool ensureSurface();
    FrameChart* mChart = nullptr;
    bool mDrawingFrames = false;
    // One frame of the library and the host's page above it, into the offscreen surface.
    // Frames a screenshot draws at most for its pictures to finish uploading (a budget a frame).
    static constexpr int kUploadPasses = 256;
    void drawOffscreen(engine::Scene* scene);
    double mPausedTime = 0;  // virtual time the library's frames did not see
    bool mSettled = false;

    // What the trace last said, so it reports changes only.
    std::string mLastScene;
    std::string mLastFocus;
    std::vector<std::pair<std::string, std::string>> mPrefs;

    std::mutex mServiceLogMutex;
    std::deque<std::string> mServiceLog;  // guarded by mServiceLogMutex
    // What the service answered up to the last wait for the workers (main thread only): the
    // requests of the frames before it, whatever the machine's load.
    std::vector<std::string> mServiceLogReady;
    std::vector<std::string> mServiceRequests;  // main thread
};
