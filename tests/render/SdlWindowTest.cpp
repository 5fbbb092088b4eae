// The windowed surface for real: an Xvfb server started here, an SDL2 window with a GLES 2 context
// on it, a few frames, a synthetic key press reaching the application, and a frame read back.
#include "engine/platform/window/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NIMBUS_LSAN 1
#endif

namespace {

// The X11 EGL stack keeps C allocations of its own that outlive the window (leak reports with no
// readable stack). The renderer's own leaks are checked by the headless tests; here the leak
// checker ignores what is allocated while the window exists.
struct DriverAllocations {
#ifdef NIMBUS_LSAN
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#endif
};

// Xvfb on a display number it picks itself (-displayfd), stopped by the destructor.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            // The server dies with the test even when the test is killed or exits abruptly.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (mPid < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) mDisplay = ":" + number;
    }
    ~VirtualDisplay() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    const std::string& name() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

struct KeyRecord {
    int32_t keycode;
    bool pressed;
    bool repeat;
};

void pushKey(SDL_Keycode key, bool pressed) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace

TEST(SdlWindow, RunsUnderXvfbDeliversKeysAndReadsBackFrames) {
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    setenv("DISPLAY", display.name().c_str(), 1);

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::GLView* view = engine::GLView::create("window test");
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    {
        engine::SdlWindow::Options options;
        options.scale = 0.5f;  // 960 × 540
        options.vsync = false;
        [[maybe_unused]] DriverAllocations ignored;
        auto window = engine::SdlWindow::create(options);
        ASSERT_TRUE(window) << "no SDL2 GLES 2 window on " << display.name();
        EXPECT_EQ(window->getFrameWidth(), 960);
        EXPECT_EQ(window->getFrameHeight(), 540);
        window->attachToDirector();

        engine::Scene* scene = engine::Scene::create();
        auto* background = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 1920, 1080);
        scene->addChild(background);
        director->runWithScene(scene);

        std::vector<KeyRecord> keys;
        window->setKeyCallback([&](int32_t keycode, bool pressed, bool repeat) {
            keys.push_back({keycode, pressed, repeat});
            if (keycode == SDLK_RIGHT && pressed) background->setColor(engine::Color3B(0, 0, 255));
        });
        std::vector<uint8_t> frame;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->step(1.0f / 60, &frame));
        ASSERT_EQ(frame.size(), 960u * 540 * 4);
        EXPECT_EQ(frame[(270 * 960 + 480) * 4 + 0], 255);
        EXPECT_EQ(frame[(270 * 960 + 480) * 4 + 2], 0);

        pushKey(SDLK_RIGHT, true);
        pushKey(SDLK_RIGHT, false);
        ASSERT_TRUE(window->step(1.0f / 60, &frame));
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].keycode, SDLK_RIGHT);
        EXPECT_TRUE(keys[0].pressed);
        EXPECT_FALSE(keys[0].repeat);
        EXPECT_FALSE(keys[1].pressed);
        EXPECT_EQ(frame[(270 * 960 + 480) * 4 + 0], 0) << "the key's effect shows in the same frame";
        EXPECT_EQ(frame[(270 * 960 + 480) * 4 + 2], 255);

        // The frame size follows the window.
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 640, 480);
        for (int i = 0; i < 20 && window->getFrameWidth() != 640; ++i) {
            window->step(1.0f / 60, &frame);
            SDL_Delay(10);
        }
        EXPECT_EQ(window->getFrameWidth(), 640);
        EXPECT_EQ(window->getFrameHeight(), 480);
        EXPECT_EQ(view->getFrameSize(), engine::Size(640, 480));

        window->setFrameTimeOverlayVisible(true);
        ASSERT_TRUE(window->step(1.0f / 60, &frame));
        ASSERT_TRUE(window->step(1.0f / 60, &frame));
        EXPECT_GT(window->getRenderer()->getFrameStats().vertices, 8u) << "the overlay's bars and text";

        // run() paces real frames until the director ends.
        int ticks = 0;
        scene->schedule([&](float) {
            if (++ticks == 6) director->end();
        }, "stop");
        uint32_t started = SDL_GetTicks();
        window->run();
        EXPECT_EQ(ticks, 6);
        EXPECT_GE(SDL_GetTicks() - started, 60u) << "about 1/60 s per frame, not as fast as possible";

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_FALSE(window->step(1.0f / 60));
        director->setSceneDrawer(nullptr);
    }
    director->reset();
}
