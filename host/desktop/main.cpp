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
#include "ScriptRunner.h"
#include "Simulator.h"
#include "Tour.h"
#include "Trace.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/window/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace {

const char kUsage[] =
    "usage: nimbus-sim [options]\n"
    "  --headless            no window: the virtual clock (also the default without a display)\n"
    "  --script FILE         run the driver script (headless)\n"
    "  --trace FILE          write the JSON-lines trace\n"
    "  --seed N --monkey N   N seeded random remote keys with focus checks (headless), steered\n"
    "                        into every screen; --seed also seeds the --fault rate draws\n"
    "  --memory-every N      with --monkey: every N keys go home, settle and sample memory\n"
    "  --expect-every-screen with --monkey: fail unless every screen was entered\n"
    "  --expect-no-growth    with --memory-every: fail when a sample has more live nodes than the\n"
    "                        first one, or a request pending on the settled home screen\n"
    "  --tour DIR            screenshot every reachable screen into DIR (headless; the default\n"
    "                        without a script, into ./nimbus-tour)\n"
    "  --frame-chart FILE    with the tour: every frame drawn offscreen and timed, then a PNG chart\n"
    "                        of the frame CPU times against the 16.7 ms budget into FILE\n"
    "  --draw-frames         headless: every frame drawn offscreen as a window would draw it\n"
    "  --service URL         use this content service instead of starting one\n"
    "  --fault SPEC          the in-process content service answers with this fault (repeatable;\n"
    "                        PATTERN:ACTION[,ACTION...], as nimbus-content-service --fault, e.g.\n"
    "                        'rank:status=500', 'home:status=503,times=1', '/img/*:truncate=10')\n"
    "  --catalogue DIR       the in-process content service serves this catalogue folder\n"
    "  --prefs FILE          the preference store (default: a fresh file in a temporary folder)\n"
    "  --work DIR            the folder for preferences and the image cache\n"
    "  --home-delay SECONDS  the host stores the home data this late (virtual time)\n"
    "  --no-home             the host never stores the home data\n"
    "  --home-file FILE      the host stores this file as the home data\n"
    "  --set KEY=VALUE       a preference stored before the library starts (repeatable)\n"
    "  --soft-version V --update-version V   what the host reports (default 1.2.0 both)\n"
    "  --guide-interval S    seconds between programme guide changes (0: never; default 30)\n"
    "  --scale F             window size factor (default 0.5)\n"
    "  --clock HH:MM[:SS]    the display clock stands at that local time (pictures of two runs agree)\n";

const char kKeyMap[] =
    "keys: arrows = D-pad, Enter/Space = OK, Escape/Backspace = back, M = menu,\n"
    "      F2 = frame-time overlay, F12 = screenshot, N = network on/off\n";

// The Android key code for a window key, or -1 (the window handles F2, F12, N itself).
int androidKey(int32_t key) {
    switch (key) {
        case SDLK_UP: return 19;
        case SDLK_DOWN: return 20;
        case SDLK_LEFT: return 21;
        case SDLK_RIGHT: return 22;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return 23;
        case SDLK_ESCAPE: case SDLK_BACKSPACE: return 4;
        case SDLK_m: return 82;
        default: return -1;
    }
}

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The display clock stands still at that local time today, so that pictures of two runs agree
// however long each took. False with the reason on stderr.
bool fixClock(const std::string& clock) {
    int hour = -1;
    int minute = -1;
    int second = 0;
    char extra = 0;
    int fields = std::sscanf(clock.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &extra);
    if ((fields != 2 && fields != 3) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        std::fprintf(stderr, "nimbus-sim: --clock takes HH:MM or HH:MM:SS, not \"%s\"\n", clock.c_str());
        return false;
    }
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const double at = static_cast<double>(std::mktime(&local));
    engine::Clock::setSource([at] { return at; });
    return true;
}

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
    window->setKeyCallback([&](int32_t key, bool pressed, bool repeat) {
        int code = androidKey(key);
        if (code >= 0) {
            // A held remote key sends its press again and again, then one release.
            sim.key(code, pressed);
            return;
        }
        if (!pressed || repeat) return;
        if (key == SDLK_F2) window->setFrameTimeOverlayVisible(!window->isFrameTimeOverlayVisible());
        if (key == SDLK_F12) wantShot = true;
        if (key == SDLK_n) sim.host().toggleNetwork();
    });

    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    auto next = Clock::now();
    auto last = Clock::now();
    std::vector<uint8_t> pixels;
    while (!sim.ended()) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt <= 0 || dt > 0.25) dt = Simulator::kFrame;
        bool capture = wantShot;
        if (sim.host().hostPage()) {
            // The library is paused below the host's page: the host draws its page alone.
            if (!window->pollEvents()) break;
            sim.frame(dt);
            if (engine::Node* page = sim.host().hostPage()) {
                if (capture) window->getRenderer()->invalidateLastFrame();
                window->getRenderer()->renderScene(page);
                int w = 0, h = 0;
                if (capture && !window->getRenderer()->readPixels(pixels, w, h)) pixels.clear();
                window->swapBuffers();
            }
        } else if (!window->step(static_cast<float>(dt), capture ? &pixels : nullptr)) {
            break;
        } else {
            sim.host().tick(dt);
            sim.afterFrame();
        }
        // A frame that shows what the window already shows is skipped; the trace tells which were not.
        if (window->getRenderer()->lastFrameDrawn()) TraceLine("draw").flag("capture", capture);
        if (capture) {
            wantShot = false;
            std::string path = "nimbus-sim-" + std::to_string(++shots) + ".png";
            bool ok = engine::Image::saveRGBAToPNG(path, pixels.data(), window->getFrameWidth(),
                                                  window->getFrameHeight(), engine::Image::RowOrder::TopFirst);
            std::printf("%s %s\n", ok ? "screenshot" : "could not write", path.c_str());
            std::fflush(stdout);
            TraceLine("screenshot").str("path", path).flag("ok", ok).str("by", "window");
        }
        if (!window->hasVsync()) {
            next += frame;
            if (next < Clock::now()) next = Clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    sim.settleAfterEnd();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Simulator::Config config;
    bool headless = false;
    std::string script;
    std::string tourDir;
    std::string chartPath;
    unsigned seed = 1;
    long monkey = 0;
    bool drawFrames = false;
    long memoryEvery = 0;
    bool everyScreen = false;
    bool noGrowth = false;
    float scale = 0.5f;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "nimbus-sim: %s needs %s\n%s", arg.c_str(), what, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](const char* what) -> double {
            std::string text = value(what);
            char* end = nullptr;
            double result = std::strtod(text.c_str(), &end);
            if (text.empty() || *end) {
                std::fprintf(stderr, "nimbus-sim: %s takes a number, not \"%s\"\n", arg.c_str(), text.c_str());
                std::exit(2);
            }
            return result;
        };
        if (arg == "--headless") headless = true;
        else if (arg == "--script") script = value("a file");
        else if (arg == "--trace") config.tracePath = value("a file");
        else if (arg == "--seed") config.faultSeed = seed = static_cast<unsigned>(number("a number"));
        else if (arg == "--memory-every") memoryEvery = static_cast<long>(number("a count"));
        else if (arg == "--expect-every-screen") everyScreen = true;
        else if (arg == "--expect-no-growth") noGrowth = true;
        else if (arg == "--monkey") monkey = static_cast<long>(number("a count"));
        else if (arg == "--tour") tourDir = value("a folder");
        else if (arg == "--frame-chart") chartPath = value("a PNG file");
        else if (arg == "--draw-frames") drawFrames = true;
        else if (arg == "--service") config.serviceUrl = value("a URL");
        else if (arg == "--fault") config.faults.push_back(value("PATTERN:ACTION[,ACTION...]"));
        else if (arg == "--catalogue") config.catalogueDir = value("a folder");
        else if (arg == "--prefs") config.prefsFile = value("a file");
        else if (arg == "--work") config.workDir = value("a folder");
        else if (arg == "--home-delay") config.host.homeDelay = number("seconds");
        else if (arg == "--no-home") config.host.storeHome = false;
        else if (arg == "--home-file") config.host.homeFile = value("a file");
        else if (arg == "--set") {
            std::string pair = value("KEY=VALUE");
            size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "nimbus-sim: --set takes KEY=VALUE, not \"%s\"\n", pair.c_str());
                return 2;
            }
            config.presets.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        else if (arg == "--soft-version") config.host.softVersion = value("a version");
        else if (arg == "--update-version") config.host.updateVersion = value("a version");
        else if (arg == "--guide-interval") config.host.guideInterval = number("seconds");
        else if (arg == "--scale") scale = static_cast<float>(number("a factor"));
        else if (arg == "--clock") {
            if (!fixClock(value("HH:MM[:SS]"))) return 2;
        }
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kKeyMap, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "nimbus-sim: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (!config.serviceUrl.empty() && (!config.faults.empty() || !config.catalogueDir.empty())) {
        std::fprintf(stderr, "nimbus-sim: --fault and --catalogue apply to the in-process content service, "
                             "not to --service %s\n", config.serviceUrl.c_str());
        return 2;
    }
    if (!script.empty() || monkey > 0 || !tourDir.empty() || !chartPath.empty()) headless = true;
    if (!headless && !hasDisplay()) {
        std::printf("nimbus-sim: no display, running headless\n");
        headless = true;
    }

    Simulator sim;
    if (!sim.setUp(config)) {
        std::fprintf(stderr, "nimbus-sim: %s\n", sim.error().c_str());
        return 1;
    }
    std::printf("nimbus-sim: content service %s, work folder %s\n", sim.serviceUrl().c_str(), sim.workDir().c_str());

    if (!headless) {
        int result = runWindow(sim, scale);
        if (result >= 0) return result;
        std::printf("nimbus-sim: no window could be opened, running headless\n");
    }

    sim.launch(1920, 1080);
    ScriptRunner runner(sim);
    int status = 0;
    if (drawFrames && !sim.drawFrames(true)) {
        std::fprintf(stderr, "nimbus-sim: --draw-frames: %s\n", sim.error().c_str());
        status = 1;
    }
    if (!script.empty()) {
        if (!runner.runFile(script)) {
            std::fprintf(stderr, "nimbus-sim: %s\n", runner.error().c_str());
            status = 1;
        }
    }
    if (status == 0 && monkey > 0) {
        Monkey keys(sim, seed);
        bool passed = keys.run(monkey, memoryEvery);
        std::printf("nimbus-sim: monkey (seed %u), keys per screen:\n%s", seed, keys.summary().c_str());
        std::vector<std::string> missing = everyScreen ? keys.missingScreens() : std::vector<std::string>();
        if (!passed) {
            std::fprintf(stderr, "nimbus-sim: %s\n", keys.error().c_str());
            status = 1;
        } else if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += " " + name;
            std::fprintf(stderr, "nimbus-sim: monkey (seed %u) never entered:%s\n", seed, names.c_str());
            status = 1;
        } else if (noGrowth && !keys.growth().empty()) {
            std::fprintf(stderr, "nimbus-sim: monkey (seed %u): memory grew: %s\n", seed, keys.growth().c_str());
            status = 1;
        } else {
            std::printf("nimbus-sim: monkey of %ld keys (seed %u) passed\n", monkey, seed);
        }
    }
    if (drawFrames) sim.drawFrames(false);
    if (status == 0 && script.empty() && monkey == 0) {
        if (tourDir.empty()) tourDir = "nimbus-tour";
        FrameChart chart;
        if (!chartPath.empty() && !sim.recordFrames(&chart)) {
            std::fprintf(stderr, "nimbus-sim: --frame-chart: %s\n", sim.error().c_str());
            return 1;
        }
        Tour tour(sim, tourDir);
        if (!tour.run()) {
            std::fprintf(stderr, "nimbus-sim: tour: %s\n", tour.error().c_str());
            status = 1;
        }
        if (!chartPath.empty()) {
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
    }
    sim.settleAfterEnd();
    return status;
}
