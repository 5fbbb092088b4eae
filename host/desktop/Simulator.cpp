#include "Simulator.h"

#include <algorithm>

#include <cxxabi.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

#include "FrameChart.h"
#include "ImageFetcher.h"
#include "SessionRecorder.h"
#include "Trace.h"
#include "app/AppShell.h"
#include "bridge/SharedPreferences.h"
#include "content/ContentService.h"
#include "content/FaultPlan.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "entry/HostEntry.h"
#include "net/EndpointCatalogue.h"
#include "ui/focus/UILayer.h"

using engine::Director;

namespace {

// Preferences the library itself writes: the trace reports their changes as it sees them.
const char* const kLibraryKeys[] = {PreferenceKey::SettingKeyQuality, PreferenceKey::MainWelcomePath};

// __cxa_demangle allocates the result with malloc when it gets no buffer, so it is copied and then
// freed here; freeing null after a failure does nothing. A name that cannot be demangled comes
// back in its raw form.
std::string demangle(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

// Depth-first search that tests a node before its children, so the first layer in child order
// wins. Depth 0 is the node passed in and depth 3 the last one tested: a layer four levels below
// the scene is not found.
UILayer* findRootLayer(engine::Node* node, int depth = 0) {
    if (!node || depth > 3) return nullptr;
    if (auto* layer = dynamic_cast<UILayer*>(node)) return layer;
    for (engine::Node* child : node->getChildren()) {
        if (UILayer* layer = findRootLayer(child, depth + 1)) return layer;
    }
    return nullptr;
}

// Counts the deepest focused widgets. A focused list holding a focused row holding a focused tile
// is one tip, the tile; two focused tiles in that row make two. A hidden node takes its whole
// subtree out of both counts. The counts are added to, so the caller sets them to zero first.
void countFocusBelow(engine::Node* node, int& tips, int& focusable, bool& focusedBelow) {
    focusedBelow = false;
    if (!node->isVisible()) return;
    bool childFocused = false;
    for (engine::Node* child : node->getChildren()) {
        bool below = false;
        countFocusBelow(child, tips, focusable, below);
        childFocused = childFocused || below;
    }
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->isFocusEnabled()) ++focusable;
    bool self = widget && widget->isFocused();
    if (self && !childFocused) ++tips;
    focusedBelow = self || childFocused;
}

void writeLogLine(std::FILE* out, const std::string& line) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    std::fprintf(out, "%02d:%02d:%02d.%03d nimbus: %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(millis), line.c_str());
    std::fflush(out);
}

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/nimbus-sim-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern. A failure gives an empty string, which setUp() reports.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

Simulator::Simulator() = default;

Simulator::~Simulator() {
    finishRecording();
    Director::getInstance()->getScheduler()->setTimerObserver(nullptr);
    if (mChart || mDrawingFrames) Director::getInstance()->setSceneDrawer(nullptr);  // it draws into our surface
    // What is logged from here on (the teardown, the library's statics at exit) stays out of the
    // trace but in the log; the file stays open for the process's last lines.
    if (std::FILE* out = mLogFile) {
        engine::setLogSink([out](const std::string& line) { writeLogLine(out, line); });
    } else {
        engine::setLogSink(nullptr);
    }
    HostBridge::setInstance(nullptr);
    engine::network::HttpClient::destroyInstance();
    mHost.reset();  // joins the image threads before the service goes
    if (mService) mService->stop();
    // What the last frames and the driver's own look-ups autoreleased: no frame is left to drain it.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    Trace::close();
    engine::UserDefault::destroyInstance();
    // A temporary folder of our own goes with the run (but for the log of a failed run, to be
    // read); one the caller named stays.
    if (mOwnsWorkDir && mWorkDir.rfind("/nimbus-sim-") != std::string::npos) {
        auto removeAll = [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); };
        auto keepLog = [](const char* path, const struct stat*, int, struct FTW*) {
            std::string name = path;
            bool log = name.size() > 11 && name.compare(name.size() - 11, 11, "/nimbus.log") == 0;
            return log ? 0 : ::remove(path);
        };
        ::nftw(mWorkDir.c_str(), mKeepLog && mLogFile ? +keepLog : +removeAll, 16, FTW_DEPTH | FTW_PHYS);
    }
}

void Simulator::openLog() {
    // The library's log lines go into the trace too, and to nimbus.log: the terminal keeps the
    // simulator's own few lines readable unless the caller asks for the stream.
    std::FILE* out = stderr;
    if (!mConfig.logToTerminal) {
        std::string path = mWorkDir + "/nimbus.log";
        mLogFile = std::fopen(path.c_str(), "w");
        if (mLogFile) {
            mLogPath = path;
            out = mLogFile;
        }
    }
    engine::setLogSink([out](const std::string& line) {
        TraceLine("log").str("line", line);
        writeLogLine(out, line);
    });
}

bool Simulator::startService() {
    mServiceUrl = mConfig.serviceUrl;
    if (mServiceUrl.empty()) {
        content::FaultPlan plan;
        plan.setSeed(mConfig.faultSeed);
        for (const std::string& fault : mConfig.faults) {
            std::string error;
            if (!plan.add(fault, error)) {
                mError = error;
                return false;
            }
        }
        mService = std::make_unique<ContentService>();
        mService->setRequestLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mServiceLogMutex);
            mServiceLog.push_back(line);
        });
        if (mService->start(0, mConfig.catalogueDir, plan) < 0) {
            mError = "the content service did not start: " + mService->lastError();
            return false;
        }
        mServiceUrl = mService->baseUrl();
    }
    while (!mServiceUrl.empty() && mServiceUrl.back() == '/') mServiceUrl.pop_back();
    return true;
}

bool Simulator::setUp(Config config) {
    mConfig = std::move(config);
    mOwnsWorkDir = mConfig.workDir.empty();
    mWorkDir = mOwnsWorkDir ? makeTempDir() : mConfig.workDir;
    if (mWorkDir.empty()) {
        mError = "cannot create a temporary folder";
        return false;
    }
    ::mkdir(mWorkDir.c_str(), 0755);
    if (!mConfig.tracePath.empty() && !Trace::open(mConfig.tracePath)) {
        mError = "cannot write the trace " + mConfig.tracePath;
        return false;
    }
    Trace::holdOtherThreads();

    openLog();
    Director::getInstance()->getScheduler()->setTimerObserver([](bool started, const std::string& key) {
        TraceLine("schedule").str("key", key).str("state", started ? "started" : "stopped");
    });

    if (!startService()) return false;

    std::string prefs = mConfig.prefsFile.empty() ? mWorkDir + "/preferences.sqlite" : mConfig.prefsFile;
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setFilePath(prefs);
    engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, mServiceUrl);
    for (const auto& preset : mConfig.presets) {
        engine::UserDefault::getInstance()->setStringForKey(preset.first, preset.second);
        TraceLine("pref").str("key", preset.first).str("by", "preset").str("value", preset.second);
    }
    for (const char* key : kLibraryKeys) {
        mPrefs.emplace_back(key, engine::UserDefault::getInstance()->getStringForKey(key));
    }
    {
        TraceLine start("start");
        start.str("service", mServiceUrl).str("prefs", prefs).str("work", mWorkDir);
        if (mService) {
            std::string faults = "[";
            for (const std::string& fault : mConfig.faults) faults += (faults.size() > 1 ? "," : "") + Trace::quote(fault);
            start.raw("faults", faults + "]").str("catalogue", mConfig.catalogueDir);
        }
    }

    DesktopHost::Options options = mConfig.host;
    options.serviceUrl = mServiceUrl;
    if (options.cacheDir.empty()) options.cacheDir = mWorkDir + "/images";
    mHost = std::make_unique<DesktopHost>(options);
    HostBridge::setInstance(mHost.get());
    return true;
}

void Simulator::launch(int width, int height) {
    nimbusStart();
    mHost->start();
    hostSurfaceCreated(width, height);
    hostSurfaceChanged(width, height);
    // Puts the first scene and focus into the trace before any frame has run.
    observe();
}

void Simulator::waitForWorkers() {
    // The virtual clock treats the network, the disk and the decoders as instant: a frame starts
    // only when every transfer, download and decode in flight has reached the main thread's queue
    // (or a real-time guard ran out), so a script sees the same frames on every run. Each count
    // goes down only once its result is queued; stopping at the first queued result instead
    // would let a busy machine split replies of one frame over several.
    Director* director = Director::getInstance();
    auto inFlight = [&] {
        return engine::network::HttpClient::getPendingCount() + mHost->images().outstanding() +
               director->getTextureCache()->getDecodesInFlight();
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // What the workers and the service did meanwhile goes into the trace in an order of its own.
    {
        std::lock_guard<std::mutex> lock(mServiceLogMutex);
        mServiceLogReady.insert(mServiceLogReady.end(), mServiceLog.begin(), mServiceLog.end());
        mServiceLog.clear();
    }
    Trace::flushHeld();
}

void Simulator::frame(double dt) {
    waitForWorkers();
    // A paused library runs no frames; the host's clock and page go on.
    if (libraryPaused()) mPausedTime += dt;
    // Only frames the library really runs are timed; paused or ended ones would fill the chart
    // with near-empty values. The timer starts after waitForWorkers(), so waiting is not part of
    // the cost, while drawing through the scene drawer is.
    if (mChart && !libraryPaused() && !ended()) {
        auto start = std::chrono::steady_clock::now();
        Director::getInstance()->mainLoop(static_cast<float>(dt));
        mChart->add(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
    } else {
        Director::getInstance()->mainLoop(static_cast<float>(dt));
    }
    Trace::setTime(time());  // what the host does in this frame carries this frame's time
    mHost->tick(dt);
    afterFrame();
}

void Simulator::worldRect(const engine::Node* node, float& x, float& y, float& width, float& height) {
    engine::Size size = node->getContentSize();
    engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    x = std::round(std::min(a.x, b.x));
    y = std::round(std::min(a.y, b.y));
    width = std::round(std::fabs(b.x - a.x));
    height = std::round(std::fabs(b.y - a.y));
}

// The Director's own time plus the time it did not count: 120 frames running and 60 paused make 2
// s + 1 s = 3 s.
double Simulator::time() const { return Director::getInstance()->getTotalTime() + mPausedTime; }

// An ended library is not a paused one, so the end is tested as well as the animation state.
bool Simulator::libraryPaused() const {
    Director* director = Director::getInstance();
    return !director->isAnimating() && !director->isEnded();
}

// Runs 30 frames of 1/60 s, half a virtual second. mSettled makes later calls do nothing, and a
// call before the end has no effect and does not use up the one run.
void Simulator::settleAfterEnd() {
    if (mSettled || !ended()) return;
    mSettled = true;
    // The first frame after the end lets the running screen exit; the rest let late callbacks land.
    for (int i = 0; i < 30; ++i) {
        waitForWorkers();
        Director::getInstance()->mainLoop(static_cast<float>(kFrame));
        // Added by hand because frame(), which does this for a paused library, is not used here.
        mPausedTime += kFrame;
        mHost->tick(kFrame);
        afterFrame();
    }
}

// The trace line is written before the call, so whatever the library does in response appears
// after its cause. resume() keeps the same order.
void Simulator::pause() {
    TraceLine("lifecycle").str("call", "pause").str("by", "driver");
    hostPause();
    observe();
}

void Simulator::resume() {
    TraceLine("lifecycle").str("call", "resume").str("by", "driver");
    hostResume();
    observe();
}

void Simulator::resizeSurface(int width, int height) {
    TraceLine("surface").num("width", width).num("height", height);
    hostSurfaceChanged(width, height);
    // The screenshots follow, in the same context (its textures stay valid).
    if (mSurface && !mSurface->resize(width, height)) {
        // Dropping the surface and clearing mSurfaceTried lets the next ensureSurface() create one
        // at the view's current size.
        mSurface.reset();
        mSurfaceTried = false;
    }
    observe();
}

// Sets the trace time again because a window may run the main loop itself and call only this.
// Service requests are written before the scene, focus and preference changes seen in the same
// frame.
void Simulator::afterFrame() {
    Trace::setTime(time());
    flushServiceLog();
    observe();
}

void Simulator::frames(int count) {
    for (int i = 0; i < count && !ended(); ++i) frame();
}

// Settled means three quiet frames in a row, so a gap of one or two frames between chained loads
// does not count. Running out of time gives false, unless the application has ended. Timers that
// are merely scheduled do not count as work.
bool Simulator::idle(double maxSeconds) {
    Director* director = Director::getInstance();
    int quiet = 0;
    // Rounds rather than truncates, so a quotient just under a whole number loses no frame. 8 s
    // gives 480 frames; 0.03 s gives 2, too few to reach three quiet ones.
    int limit = static_cast<int>(std::lround(maxSeconds / kFrame));
    for (int i = 0; i < limit && !ended(); ++i) {
        frame();
        // A paused library does not move, whatever it holds: only the host's work counts then.
        bool busy = libraryPaused() ? mHost->outstandingWork() > 0 :
                    director->getActionManager()->getNumberOfRunningActions() > 0 ||
                    director->getScheduler()->getQueuedFunctionCount() > 0 || mHost->outstandingWork() > 0 ||
                    engine::network::HttpClient::getPendingCount() > 0 ||
                    director->getTextureCache()->getPendingAsyncCount() > 0 || inTransition();
        quiet = busy ? 0 : quiet + 1;
        if (quiet >= 3) return true;
    }
    return ended();
}

bool Simulator::record(const std::string& path, const std::string& args) {
    auto recorder = std::make_unique<SessionRecorder>();
    if (!recorder->open(path, args)) {
        mError = "cannot write the recording " + path;
        return false;
    }
    mRecorder = std::move(recorder);
    return true;
}

void Simulator::finishRecording() {
    if (mRecorder) mRecorder->finish(time());
}

void Simulator::toggleNetwork() {
    mHost->toggleNetwork();
    if (mRecorder) mRecorder->line(time(), mHost->isNetworkConnected() ? "network on" : "network off");
}

bool Simulator::key(int androidKeyCode, bool pressed) {
    if (mRecorder) mRecorder->key(time(), androidKeyCode, pressed);
    if (mHost->hostPage()) {
        // The page covering the library takes the keys, as the activity on top does on a device.
        TraceLine("key").num("code", androidKeyCode).flag("pressed", pressed).flag("consumed", true)
            .str("to", "host page");
        mHost->hostPageKey(androidKeyCode, pressed);
        observe();
        return true;
    }
    bool used = hostKeyEvent(androidKeyCode, pressed);
    TraceLine("key").num("code", androidKeyCode).flag("pressed", pressed).flag("consumed", used);
    observe();
    return used;
}

// mSurfaceTried limits creation to one attempt, so a machine without offscreen rendering does not
// retry on each call; later calls fail with the same kind of message. Without a view the size is
// 1920 x 1080.
bool Simulator::ensureSurface() {
    if (!mSurface && !mSurfaceTried) {
        mSurfaceTried = true;
        engine::GLView* view = Director::getInstance()->getOpenGLView();
        int width = view ? static_cast<int>(view->getFrameSize().width) : 1920;
        int height = view ? static_cast<int>(view->getFrameSize().height) : 1080;
        mSurface = engine::HeadlessSurface::create(width, height);
    }
    if (!mSurface) {
        mError = "no offscreen surface: " + engine::HeadlessSurface::lastError();
        return false;
    }
    mSurface->makeCurrent();
    return true;
}

bool Simulator::screenshot(const std::string& path) {
    if (!ensureSurface()) return false;
    // Pictures upload within a budget a frame; a picture shows what a viewer sees once they are up.
    for (int pass = 0; pass < kUploadPasses; ++pass) {
        drawOffscreen(Director::getInstance()->getRunningScene());
        if (mSurface->getRenderer()->getFrameStats().texturesWaiting == 0) break;
    }
    mSurface->getRenderer()->finish();
    bool ok = mSurface->screenshot(path);
    TraceLine("screenshot").str("path", path).flag("ok", ok);
    if (!ok) mError = "cannot write " + path;
    return ok;
}

bool Simulator::renderToFile(engine::Node* root, const std::string& path) {
    if (!root || !ensureSurface()) return false;
    engine::GLRenderer* renderer = mSurface->getRenderer();
    renderer->syncWithView(Director::getInstance()->getOpenGLView());
    for (int pass = 0; pass < kUploadPasses; ++pass) {
        renderer->beginFrame();
        root->visit(renderer, engine::Mat4(), 0);
        renderer->endFrame();
        if (renderer->getFrameStats().texturesWaiting == 0) break;
    }
    renderer->finish();
    if (!mSurface->screenshot(path)) {
        mError = "cannot write " + path;
        return false;
    }
    return true;
}

// Shares the Director's scene drawer with drawFrames(), so the two are alternatives. The host's
// page is not drawn here, which keeps its cost out of the library's frame times.
bool Simulator::recordFrames(FrameChart* chart) {
    mChart = chart;
    if (!chart) {
        Director::getInstance()->setSceneDrawer(nullptr);
        return true;
    }
    if (!ensureSurface()) return false;
    engine::HeadlessSurface* surface = mSurface.get();
    // Drawn and finished inside the frame, so the time is the frame's whole cost on this CPU.
    Director::getInstance()->setSceneDrawer([surface](engine::Scene* scene) {
        engine::GLRenderer* renderer = surface->getRenderer();
        renderer->syncWithView(Director::getInstance()->getOpenGLView());
        renderer->beginFrame();
        if (scene) scene->visit(renderer, engine::Mat4(), 0);
        renderer->endFrame();
        renderer->finish();
    });
    return true;
}

// Needs the surface that ensureSurface() provides. Scene and page are visited between one
// beginFrame() and endFrame(), so they form a single picture, and the page comes second to lie on
// top. A null scene leaves just the page.
void Simulator::drawOffscreen(engine::Scene* scene) {
    engine::GLRenderer* renderer = mSurface->getRenderer();
    renderer->syncWithView(Director::getInstance()->getOpenGLView());
    // The library's frame, then the host's page above it.
    renderer->beginFrame();
    if (scene) scene->visit(renderer, engine::Mat4(), 0);
    if (engine::Node* page = mHost->hostPage()) page->visit(renderer, engine::Mat4(), 0);
    renderer->endFrame();
}

bool Simulator::drawFrames(bool on) {
    if (!on) {
        // Only a drawer set by this method is removed; without the test, switching off would also
        // take out the one recordFrames() installed.
        if (mDrawingFrames) {
            Director::getInstance()->setSceneDrawer(nullptr);
            mSurface->getRenderer()->setSkipUnchangedFrames(false);
        }
        mDrawingFrames = false;
        return true;
    }
    if (!ensureSurface()) return false;
    // A window skips frames that would draw what it shows; so does this.
    mSurface->getRenderer()->setSkipUnchangedFrames(true);
    Director::getInstance()->setSceneDrawer([this](engine::Scene* scene) { drawOffscreen(scene); });
    mDrawingFrames = true;
    return true;
}

// The host may not exist yet, hence the null test before asking for its page.
engine::Node* Simulator::topNode() const {
    if (engine::Node* page = mHost ? mHost->hostPage() : nullptr) return page;
    return Director::getInstance()->getRunningScene();
}

std::string Simulator::sceneName() const {
    // Driver scripts name the host's pages as they named the stand-in scenes before.
    if (mHost && mHost->hostPage()) return "StandInPage";
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return "";
    // Tested before the layer search, so a running transition is reported as such and not by the
    // class of a layer found inside it. observe() relies on this exact word.
    if (dynamic_cast<engine::TransitionScene*>(scene)) return "transition";
    if (UILayer* layer = findRootLayer(scene)) return demangle(typeid(*layer));
    return demangle(typeid(*scene));
}

bool Simulator::inTransition() const {
    return dynamic_cast<engine::TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}

// Goes from the root layer to its top widget and asks that for the focus. The result is null when
// any of the three is absent, and a focused widget beside the top widget is not found.
engine::ui::Widget* Simulator::focusedWidget() const {
    UILayer* layer = findRootLayer(topNode());
    engine::ui::Widget* top = layer ? layer->getTopWidget() : nullptr;
    return top ? top->findFocus() : nullptr;
}

void Simulator::focusRect(float& x, float& y, float& width, float& height) const {
    x = y = width = height = 0;
    if (engine::ui::Widget* focused = focusedWidget()) worldRect(focused, x, y, width, height);
}

std::string Simulator::focusDescription() const {
    engine::Node* scene = topNode();
    if (!scene) return "no running scene";
    UILayer* layer = findRootLayer(scene);
    if (!layer) return "no root layer on " + sceneName();
    engine::ui::Widget* focused = focusedWidget();
    if (!focused) return "nothing focused on " + sceneName();
    std::string path;
    // Climbs from the widget to the layer, which is left out, and puts each tag in front: 7, then
    // 3/7, then 1/3/7.
    for (engine::Node* node = focused; node && node != layer; node = node->getParent()) {
        path = std::to_string(node->getTag()) + (path.empty() ? "" : "/") + path;
    }
    float x, y, w, h;
    worldRect(focused, x, y, w, h);
    char rect[96];
    std::snprintf(rect, sizeof rect, "[%.0f,%.0f,%.0f,%.0f]", x, y, w, h);
    return demangle(typeid(*focused)) + " tag " + std::to_string(focused->getTag()) + " at " + rect + " path " +
           path + " on " + sceneName();
}

// Walks twice because the two counts cover different areas: tips come from the whole layer, so a
// stray focus beside the top widget shows up, and focusable widgets come from the top widget down.
// The other count of each walk is discarded.
void Simulator::countFocus(int& focusedTips, int& focusable) const {
    focusedTips = 0;
    focusable = 0;
    UILayer* layer = findRootLayer(topNode());
    if (!layer) return;
    bool below = false;
    countFocusBelow(layer, focusedTips, focusable, below);
    // Only what the layer's focus search can reach could take the focus: a widget beside the top
    // widget (the loading view's error text on most screens) is never offered to a key.
    focusable = 0;
    int tipsBelowTop = 0;
    if (engine::ui::Widget* top = layer->getTopWidget()) countFocusBelow(top, tipsBelowTop, focusable, below);
}

bool Simulator::ended() const { return Director::getInstance()->isEnded(); }

// Compares the present state with what the trace last said and writes only the differences, so it
// can be called after any step. A change undone between two calls leaves no entry.
void Simulator::observe() {
    std::string scene = sceneName();
    if (scene != mLastScene) {
        TraceLine("scene").str("name", scene).str("previous", mLastScene)
            .num("depth", double(Director::getInstance()->getSceneCount()))
            .str("layer", mHost && mHost->hostPage() ? "host" : "library");
        mLastScene = scene;
    }
    // Focus is not looked at during a transition. mLastFocus keeps its value, so the first call
    // afterwards reports the focus if it differs from the one before the transition.
    if (scene != "transition") {
        engine::ui::Widget* focused = focusedWidget();
        // The widget, not its rectangle: a focused tile that grows is still the same focus.
        char identity[64] = "";
        // The tag joins the address because a new widget may be allocated where a deleted one was.
        if (focused) std::snprintf(identity, sizeof identity, "%p/%d", static_cast<void*>(focused), focused->getTag());
        if (identity != mLastFocus) {
            mLastFocus = identity;
            TraceLine line("focus");
            if (focused) {
                float x, y, w, h;
                worldRect(focused, x, y, w, h);
                line.num("tag", focused->getTag()).str("class", demangle(typeid(*focused))).rect("rect", x, y, w, h)
                    .str("scene", scene);
            } else {
                line.raw("tag", "null").str("scene", scene);
            }
        }
    }
    for (auto& pref : mPrefs) {
        std::string value = engine::UserDefault::getInstance()->getStringForKey(pref.first);
        if (value != pref.second) {
            pref.second = value;
            TraceLine("pref").str("key", pref.first).str("by", "library").str("value", value);
        }
    }
}

void Simulator::flushServiceLog() {
    std::vector<std::string> lines;
    lines.swap(mServiceLogReady);
    std::sort(lines.begin(), lines.end());
    for (const std::string& raw : lines) {
        // "GET /nimbus/rank?rankid=1 200 1234", and " fault=status=500" when the fault plan hit it
        std::string line = raw;
        std::string fault;
        size_t marker = line.find(" fault=");
        if (marker != std::string::npos && line.find(' ', marker + 1) == std::string::npos) {
            fault = line.substr(marker + 7);
            line.erase(marker);
        }
        mServiceRequests.push_back(line);
        size_t first = line.find(' ');
        size_t last = line.rfind(' ');
        size_t middle = last == std::string::npos || last == 0 ? std::string::npos : line.rfind(' ', last - 1);
        TraceLine entry("http");
        entry.str("source", "service");
        if (first != std::string::npos && middle != std::string::npos && middle > first) {
            entry.str("method", line.substr(0, first)).str("path", line.substr(first + 1, middle - first - 1))
                .num("status", std::atof(line.substr(middle + 1, last - middle - 1).c_str()))
                .num("bytes", std::atof(line.substr(last + 1).c_str()));
        } else {
            entry.str("line", line);
        }
        entry.flag("faulted", !fault.empty());
        if (!fault.empty()) entry.str("fault", fault);
    }
}
