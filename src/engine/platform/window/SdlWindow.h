#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/scene/draw/GLRenderer.h"

namespace engine {

class FrameTimeOverlay;

// A desktop window with an OpenGL ES 2 context (SDL2) and a GLRenderer drawing into it. The frame
// size follows the window (it is resizable); `scale` shrinks the 1920 × 1080 window for small
// monitors. Keys go to the key callback as SDL key codes, and a game controller's buttons (any
// controller plugged in, also later) to the button callback as SDL's controller buttons; mapping
// them to the host's key codes is the caller's business. Main thread only; one window per process.
class SdlWindow {
public:
    struct Options {
        std::string title = "Nimbus TV";
        int width = 1920;   // before scale
        int height = 1080;
        float scale = 1;    // window size = width × scale by height × scale
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;
    };

    // (SDL keycode, pressed, repeat)
    using KeyCallback = std::function<void(int32_t keycode, bool pressed, bool repeat)>;
    // (SDL_GameControllerButton, pressed); a held button sends no repeats
    using ButtonCallback = std::function<void(int button, bool pressed)>;

    // Null (and logged) when SDL has no video device or no GLES 2 context can be made.
    static std::unique_ptr<SdlWindow> create(const Options& options);
    static std::unique_ptr<SdlWindow> create(const Options& options, const GLContextAttrs& attributes);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void setKeyCallback(KeyCallback callback) { mKeyCallback = std::move(callback); }
    void setButtonCallback(ButtonCallback callback) { mButtonCallback = std::move(callback); }
    // Handles pending window events: resizes, keys, close. False once the window was asked to close.
    bool pollEvents();
    bool isCloseRequested() const { return mCloseRequested; }
    void requestClose() { mCloseRequested = true; }

    // Drawable size in pixels.
    int getFrameWidth() const { return mFrameWidth; }
    int getFrameHeight() const { return mFrameHeight; }
    GLRenderer* getRenderer() { return mRenderer.get(); }

    // Installs the renderer as the director's scene drawer (with the overlay after the scene) and
    // hands the frame size to the GL view (creating one when the director has none).
    void attachToDirector();
    // One frame: events, Director::mainLoop(dt), swap (none for a frame the renderer skipped as
    // unchanged: the window still shows it). With `capture`, the frame is drawn and read back
    // (RGBA, top row first) before the swap. False once closing.
    bool step(float dt, std::vector<uint8_t>* capture = nullptr);
    // Runs at 60 Hz until closed or the director ends: vsync when the driver gives it, else the
    // loop sleeps out the rest of each 1/60 s.
    void run();

    // Whether the driver took the swap interval (run() paces itself either way).
    bool hasVsync() const { return mVsync; }

    // The frame-time overlay: shown while asked for here or while the director displays stats.
    void setFrameTimeOverlayVisible(bool visible);
    bool isFrameTimeOverlayVisible() const;

    void swapBuffers();

private:
    SdlWindow();
    void updateFrameSize();
    void controllerAdded(int deviceIndex);
    void controllerRemoved(int32_t instanceId);

    void* mWindow = nullptr;   // SDL_Window*
    void* mContext = nullptr;  // SDL_GLContext
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    bool mCloseRequested = false;
    uint64_t mLastPresent = 0;  // performance counter at the last swap (or skipped vsync wait)
    bool mVsync = false;
    bool mOverlayRequested = false;
    KeyCallback mKeyCallback;
    ButtonCallback mButtonCallback;
    bool mControllersInit = false;
    std::vector<void*> mControllers;  // SDL_GameController*, open while plugged in
    std::unique_ptr<GLRenderer> mRenderer;
    std::unique_ptr<FrameTimeOverlay> mOverlay;
};

}  // namespace engine
