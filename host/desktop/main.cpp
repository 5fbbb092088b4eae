// nimbus-sim: the library on the desktop, in a window or headless on a virtual clock.
#include <SDL2/SDL_keycode.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "FrameChart.h"
#include "Monkey.h"
#include "RemoteKeys.h"
#include "ScriptRunner.h"
#include "Simulator.h"
#include "SimulatorOptions.h"
#include "Tour.h"
#include "Trace.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/window/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace {

// Printed when a window opens and as part of the help. The keys themselves are handled in
// connectKeyboard and RemoteKeys, so a change there needs one here too.
const char kKeyMap[] =
    "keys: arrows = D-pad, Enter/Space = OK, Escape/Backspace = back, M = menu,\n"
    "      F2 = frame-time overlay, F12 = screenshot, N = network on/off\n"
    "      a game controller: D-pad = D-pad, A = OK, B = back\n";

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A game controller's buttons as the remote's keys; the window loop sends the held one's repeats.
void connectController(engine::SdlWindow& window, Simulator& sim, RemoteKeys& controller) {
    // The simulator and the controller are captured by reference, so both must live as long as the
    // window can still deliver events.
    window.setButtonCallback([&sim, &controller](int button, bool pressed) {
        int code = RemoteKeys::forControllerButton(button);
        if (code < 0) return;
        // The controller object remembers the held key so that the loop in runWindow can ask it
        // for repeats; the simulator gets the first press and the release directly from here.
        if (pressed) {
            controller.press(code);
        } else {
            controller.release(code);
        }
        sim.key(code, pressed);
    });
}

// The remote's keys, and the window's own: the frame-time overlay, a screenshot, the network.
void connectKeyboard(engine::SdlWindow& window, Simulator& sim, bool& wantShot) {
    window.setKeyCallback([&window, &sim, &wantShot](int32_t key, bool pressed, bool repeat) {
        int code = RemoteKeys::forWindowKey(key);
        if (code >= 0) {
            // A held remote key sends its press again and again, then one release.
            sim.key(code, pressed);
            return;
        }
        // The window's own keys act once per physical press. Without the repeat check, holding F2
        // would keep switching the overlay on and off.
        if (!pressed || repeat) return;
        if (key == SDLK_F2) window.setFrameTimeOverlayVisible(!window.isFrameTimeOverlayVisible());
        // Only a request: events arrive while a frame is under way, so runWindow picks the flag up
        // at its next pass and captures that frame.
        if (key == SDLK_F12) wantShot = true;
        if (key == SDLK_n) sim.toggleNetwork();
    });
}

// One window frame: the library's, or the host's page alone above the paused library; with
// capture, its pixels read back. False once the window closes.
bool windowFrame(engine::SdlWindow& window, Simulator& sim, double dt, std::vector<uint8_t>* capture) {
    if (!sim.host().hostPage()) {
        if (!window.step(static_cast<float>(dt), capture)) return false;
        sim.host().tick(dt);
        sim.afterFrame();
        return true;
    }
    // The library is paused below the host's page: the host draws its page alone.
    if (!window.pollEvents()) return false;
    sim.frame(dt);
    // Asked again because sim.frame may have closed the page; in that case nothing is drawn or
    // swapped in this pass and the next one takes the library's path above.
    if (engine::Node* page = sim.host().hostPage()) {
        // An unchanged page could otherwise be skipped by the renderer, and a capture needs a
        // frame that was really drawn.
        if (capture) window.getRenderer()->invalidateLastFrame();
        window.getRenderer()->renderScene(page);
        int w = 0, h = 0;
        // Read before the swap, since the back buffer's content is not defined after it. A failed
        // read leaves the vector empty rather than holding the pixels of an earlier shot.
        if (capture && !window.getRenderer()->readPixels(*capture, w, h)) capture->clear();
        window.swapBuffers();
    }
    return true;
}

// The file lands in the current directory, and since runWindow counts from 1, the first shot of
// each run is nimbus-sim-1.png.
void saveWindowShot(engine::SdlWindow& window, const std::vector<uint8_t>& pixels, int number) {
    std::string path = "nimbus-sim-" + std::to_string(number) + ".png";
    bool ok = engine::Image::saveRGBAToPNG(path, pixels.data(), window.getFrameWidth(), window.getFrameHeight(),
                                          engine::Image::RowOrder::TopFirst);
    std::printf("%s %s\n", ok ? "screenshot" : "could not write", path.c_str());
    std::fflush(stdout);
    TraceLine("screenshot").str("path", path).flag("ok", ok).str("by", "window");
}

// The display clock stands still at that second of today, so that pictures of two runs agree
// however long each took.
void fixClock(int secondOfDay) {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Splits the second of the day into clock fields: 45296 gives hour 12, minute 754 % 60 = 34
    // and second 56.
    local.tm_hour = secondOfDay / 3600;
    local.tm_min = secondOfDay / 60 % 60;
    local.tm_sec = secondOfDay % 60;
    // Lets mktime work out whether daylight saving applies at the new time; the value copied from
    // the present moment may be wrong for another hour of the same day.
    local.tm_isdst = -1;
    const double at = static_cast<double>(std::mktime(&local));
    // Captured by value, because the source is called long after this function has returned.
    engine::Clock::setSource([at] { return at; });
}

// Returns -1 only when no window could be created. That happens before sim.launch, so main can
// still go on to runHeadless, which launches the simulator itself.
int runWindow(Simulator& sim, float scale) {
    engine::SdlWindow::Options options;
    options.scale = scale;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::create(options);
    if (!window) return -1;
    window->attachToDirector();
    sim.launch(window->getFrameWidth(), window->getFrameHeight());
    std::fputs(kKeyMap, stdout);
    std::fflush(stdout);

    bool wantShot = false;
    int shots = 0;
    RemoteKeys controller;
    connectController(*window, sim, controller);
    connectKeyboard(*window, sim, wantShot);

    using Clock = std::chrono::steady_clock;
    // About 60 frames a second. The pace is used only when the window has no vsync to wait for.
    const auto frame = std::chrono::microseconds(16667);
    auto next = Clock::now();
    auto last = Clock::now();
    std::vector<uint8_t> pixels;
    while (!sim.ended()) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Replaces a step that is zero or longer than a quarter of a second, such as after the
        // process was suspended, with one nominal frame, so that animations and timers do not
        // jump.
        if (dt <= 0 || dt > 0.25) dt = Simulator::kFrame;
        // A held controller button repeats as a remote's key does (the keyboard repeats by itself).
        if (int code = controller.repeatAfter(dt); code >= 0) sim.key(code, true);
        // Copied before the frame runs, because the key handler may set wantShot during it. An F12
        // that arrives in a frame without capture therefore stays pending for the next pass
        // instead of being cleared below.
        bool capture = wantShot;
        if (!windowFrame(*window, sim, dt, capture ? &pixels : nullptr)) break;
        // A frame that shows what the window already shows is skipped; the trace tells which were not.
        if (window->getRenderer()->lastFrameDrawn()) TraceLine("draw").flag("capture", capture);
        if (capture) {
            wantShot = false;
            saveWindowShot(*window, pixels, ++shots);
        }
        if (!window->hasVsync()) {
            next += frame;
            // After a slow frame the schedule restarts from the present. Otherwise a delay of 50
            // ms would be followed by about three frames without any pause to catch up.
            if (next < Clock::now()) next = Clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    sim.finishRecording();
    sim.settleAfterEnd();
    return 0;
}

// The monkey's keys and its verdict; 0 when it passed.
int runMonkey(Simulator& sim, const SimulatorOptions& options) {
    const unsigned seed = options.seed;
    Monkey keys(sim, seed);
    bool passed = keys.run(options.monkey, options.memoryEvery);
    std::printf("nimbus-sim: monkey (seed %u), keys per screen:\n%s", seed, keys.summary().c_str());
    std::vector<std::string> missing = options.everyScreen ? keys.missingScreens() : std::vector<std::string>();
    if (!passed) {
        std::fprintf(stderr, "nimbus-sim: %s\n", keys.error().c_str());
        return 1;
    }
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += " " + name;
        std::fprintf(stderr, "nimbus-sim: monkey (seed %u) never entered:%s\n", seed, names.c_str());
        return 1;
    }
    if (options.noGrowth && !keys.growth().empty()) {
        std::fprintf(stderr, "nimbus-sim: monkey (seed %u): memory grew: %s\n", seed, keys.growth().c_str());
        return 1;
    }
    std::printf("nimbus-sim: monkey of %ld keys (seed %u) passed\n", options.monkey, seed);
    return 0;
}

// The tour's screenshots, and the frame chart when asked for; 0 when both worked.
int runTour(Simulator& sim, const SimulatorOptions& options) {
    const std::string tourDir = options.tourDir.empty() ? "nimbus-tour" : options.tourDir;
    const std::string& chartPath = options.chartPath;
    FrameChart chart;
    // Recording starts before the tour so that the chart covers all of it. If it cannot start, the
    // tour is not run at all.
    if (!chartPath.empty() && !sim.recordFrames(&chart)) {
        std::fprintf(stderr, "nimbus-sim: --frame-chart: %s\n", sim.error().c_str());
        return 1;
    }
    int status = 0;
    Tour tour(sim, tourDir);
    // A failed tour sets the status but does not return: the chart of the frames recorded so far
    // is still written and the finished screenshots are still listed.
    if (!tour.run()) {
        std::fprintf(stderr, "nimbus-sim: tour: %s\n", tour.error().c_str());
        status = 1;
    }
    if (!chartPath.empty()) {
        // Detaches the chart before its picture is built and rendered, so that work is not
        // recorded into it. The simulator must also not keep a pointer to this local object after
        // the function returns.
        sim.recordFrames(nullptr);
        engine::Node* picture = chart.build(1920, 1080, "Frame CPU time per frame: the tour through every screen");
        if (!sim.renderToFile(picture, chartPath)) {
            std::fprintf(stderr, "nimbus-sim: --frame-chart: %s\n", sim.error().c_str());
            status = 1;
        } else {
            std::printf("nimbus-sim: frame chart %s: %s\n", chartPath.c_str(), chart.summary().c_str());
        }
    }
    std::printf("nimbus-sim: screenshots of every screen in %s\n", tourDir.c_str());
    for (const std::string& shot : tour.shots()) std::printf("  %s\n", shot.c_str());
    return status;
}

// The script, the monkey or the tour on the virtual clock; 0 when it passed.
int runHeadless(Simulator& sim, const SimulatorOptions& options) {
    sim.launch(1920, 1080);
    ScriptRunner runner(sim);
    int status = 0;
    if (options.drawFrames && !sim.drawFrames(true)) {
        std::fprintf(stderr, "nimbus-sim: --draw-frames: %s\n", sim.error().c_str());
        status = 1;
    }
    if (!options.script.empty() && !runner.runFile(options.script)) {
        std::fprintf(stderr, "nimbus-sim: %s\n", runner.error().c_str());
        status = 1;
    }
    if (status == 0 && options.monkey > 0) status = runMonkey(sim, options);
    // Turned off before the tour, which therefore runs without this option's drawing.
    if (options.drawFrames) sim.drawFrames(false);
    if (status == 0 && options.script.empty() && options.monkey == 0) status = runTour(sim, options);
    return status;
}

}  // namespace

// Exit status 2 means the arguments were wrong, 1 that set-up, recording or a run failed, and 0
// that all went well or only the help was asked for.
int main(int argc, char** argv) {
    SimulatorOptions options;
    std::string message;
    switch (options.parse(argc, argv, message)) {
        case SimulatorOptions::Parsed::Help:
            std::fputs(SimulatorOptions::usage().c_str(), stdout);
            std::fputs(kKeyMap, stdout);
            std::fputs(ScriptRunner::usage().c_str(), stdout);
            return 0;
        case SimulatorOptions::Parsed::Error:
            std::fputs(message.c_str(), stderr);
            return 2;
        case SimulatorOptions::Parsed::Run:
            break;
    }
    // A negative value leaves the real clock in place. The source is replaced before the simulator
    // is set up, so nothing the simulator does reads the real time first.
    if (options.clockSecond >= 0) fixClock(options.clockSecond);
    bool headless = options.headless;
    // Each of these options needs the virtual clock of runHeadless, so any one of them rules out
    // the window even without an explicit headless option.
    if (!options.script.empty() || options.monkey > 0 || !options.tourDir.empty() || !options.chartPath.empty()) {
        headless = true;
    }
    if (!headless && !hasDisplay()) {
        std::printf("nimbus-sim: no display, running headless\n");
        headless = true;
    }

    Simulator sim;
    if (!sim.setUp(options.config)) {
        std::fprintf(stderr, "nimbus-sim: %s\n", sim.error().c_str());
        return 1;
    }
    std::printf("nimbus-sim: content service %s, work folder %s\n", sim.serviceUrl().c_str(), sim.workDir().c_str());
    if (!sim.logPath().empty()) std::printf("nimbus-sim: the library's log in %s\n", sim.logPath().c_str());
    const std::string& recordPath = options.recordPath;
    if (!recordPath.empty()) {
        // Begun before either mode calls sim.launch, so the recording holds the session from its
        // start.
        if (!sim.record(recordPath, options.replayArgs)) {
            std::fprintf(stderr, "nimbus-sim: %s\n", sim.error().c_str());
            return 1;
        }
        std::printf("nimbus-sim: recording the session into %s\n", recordPath.c_str());
    }
    // When stdout is a pipe or a file it is buffered in blocks; without the flush, a reader would
    // not see the service address until much later.
    std::fflush(stdout);

    // A negative status means that no mode has run yet. It stays so when headless was chosen and
    // comes back from runWindow when no window opened, and both cases lead to runHeadless below.
    int status = -1;
    if (!headless) {
        status = runWindow(sim, options.scale);
        if (status < 0) std::printf("nimbus-sim: no window could be opened, running headless\n");
    }
    if (status < 0) status = runHeadless(sim, options);
    sim.finishRecording();
    if (!recordPath.empty()) std::printf("nimbus-sim: session recorded in %s\n", recordPath.c_str());
    sim.settleAfterEnd();
    // keepLog is called only after a failure, because the left side is tested first; a run that
    // passed does not ask for its log to be kept.
    if (status != 0 && sim.keepLog()) std::printf("nimbus-sim: the library's log stays in %s\n", sim.logPath().c_str());
    return status;
}
