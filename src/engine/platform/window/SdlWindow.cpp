/*
 * Opens an SDL window with an OpenGL ES 2 context, passes its events to callbacks and drives the
 * director through it frame by frame. create() sets up video, window, context and renderer in that
 * order, because each needs the one before it. attachToDirector() installs the drawer through
 * which the director's scenes reach the renderer, so it belongs before the first step() or run().
 * The renderer's knowledge of whether it drew the last frame ties the rest together: window events
 * and captures invalidate it, and swapBuffers() swaps or merely waits according to it.
 */
#include "engine/platform/window/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/FrameTimeOverlay.h"

namespace engine {

namespace {

SDL_Window* asWindow(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

SdlWindow::SdlWindow() : mOverlay(new FrameTimeOverlay()) {}

std::unique_ptr<SdlWindow> SdlWindow::create(const Options& options) {
    return create(options, GLView::getGLContextAttrs());
}

std::unique_ptr<SdlWindow> SdlWindow::create(const Options& options, const GLContextAttrs& a) {
    // EGL rather than GLX on X11: Mesa's GLX refuses to make a context current on a thread that
    // already had an EGL context (the headless surface), and EGL is the path the renderer expects.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlWindow: no video device (%s); is DISPLAY set?", SDL_GetError());
        return nullptr;
    }
    // A zero, negative or non-finite scale falls back to 1, and the sides are rounded and kept at
    // 1 pixel or more. With 1920 x 1080 and a scale of 0.5 the window asks for 960 x 540.
    float scale = std::isfinite(options.scale) && options.scale > 0 ? options.scale : 1.0f;
    int width = std::max(1, static_cast<int>(std::lround(options.width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(options.height * scale)));

    // SDL applies these attributes to windows and contexts made afterwards, so all of them have to
    // be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    if (!window) {
        log("SdlWindow: cannot open a %d x %d window: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log("SdlWindow: no OpenGL ES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here the result owns the window, the context and the video subsystem. A later early
    // return, such as a failed renderer init, therefore needs no cleanup of its own: the
    // destructor does it.
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    result->mWindow = window;
    result->mContext = context;
    SDL_GL_MakeCurrent(window, context);
    // True only when vsync was asked for and SDL accepted the interval; swapBuffers() relies on it
    // to decide whether a skipped frame has to wait.
    result->mVsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    result->mRenderer.reset(new GLRenderer());
    if (!result->mRenderer->init()) return nullptr;
    // The front buffer keeps the last picture: an unchanged frame is neither drawn nor swapped.
    result->mRenderer->setSkipUnchangedFrames(true);
    // Needs the renderer made above, since the size is passed on to it.
    result->updateFrameSize();
    // A controller is a remote on the desktop; without the subsystem the keyboard still is one.
    result->mControllersInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!result->mControllersInit) log("SdlWindow: no game controller support (%s)", SDL_GetError());
    return result;
}

// Teardown runs against the order of create(): controllers close before their subsystem quits, and
// the renderer goes while its context still exists and is current, so that GL calls it makes on
// the way out reach the right context. Each SDL_InitSubSystem that succeeded is matched by one
// quit, as SDL counts them.
SdlWindow::~SdlWindow() {
    for (void* controller : mControllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    if (mControllersInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (mContext) SDL_GL_MakeCurrent(asWindow(mWindow), static_cast<SDL_GLContext>(mContext));
    mRenderer.reset();
    if (mContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    if (mWindow) SDL_DestroyWindow(asWindow(mWindow));
    if (mWindow) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Takes the drawable size rather than the window size, because with high-DPI windows the two
// differ and GL works in pixels. The size goes to the renderer and, if the director already has
// one, to the GL view.
void SdlWindow::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(asWindow(mWindow), &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    mFrameWidth = w;
    mFrameHeight = h;
    mRenderer->setFrameSize(w, h);
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    }
}

// SDL also reports controllers that were plugged in before the subsystem started as added, so this
// is the one place where they are opened. An opened controller stays in mControllers until it is
// removed or the window is destroyed.
void SdlWindow::controllerAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("SdlWindow: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    log("SdlWindow: game controller \"%s\" connected", name ? name : "?");
    mControllers.push_back(controller);
}

// Takes an instance id, whereas controllerAdded() takes a device index; SDL uses the same event
// field for both. An id that belongs to no controller opened here is ignored, so nothing is closed
// twice.
void SdlWindow::controllerRemoved(int32_t instanceId) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId);
    auto found = std::find(mControllers.begin(), mControllers.end(), controller);
    if (!controller || found == mControllers.end()) return;
    SDL_GameControllerClose(controller);
    mControllers.erase(found);
}

// Empties the whole SDL queue, calling the callbacks from within the loop. A close request does
// not stop the loop and is never taken back, so once it is set every later call returns false too.
bool SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                mCloseRequested = true;
                break;
            case SDL_WINDOWEVENT:
                // Shown, exposed, resized: what the window shows may be gone.
                mRenderer->invalidateLastFrame();
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED) {
                    updateFrameSize();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    mCloseRequested = true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (mKeyCallback) {
                    mKeyCallback(event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                controllerAdded(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                controllerRemoved(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (mButtonCallback) mButtonCallback(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default:
                break;
        }
    }
    return !mCloseRequested;
}

// The view is created before updateFrameSize() runs, so that a new view gets the current size as
// well.
void SdlWindow::attachToDirector() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        view = GLView::create("Nimbus TV");
        director->setOpenGLView(view);
    }
    updateFrameSize();
    GLRenderer* renderer = mRenderer.get();
    FrameTimeOverlay* overlay = mOverlay.get();
    // The drawer holds plain pointers to the renderer and overlay, so it must not be called after
    // this window is gone. The view is looked up anew for each frame and may thus be replaced
    // meanwhile. Without a scene the frame still begins, shows the overlay and ends.
    director->setSceneDrawer([renderer, overlay](Scene* scene) {
        renderer->syncWithView(Director::getInstance()->getOpenGLView());
        renderer->beginFrame();
        if (scene) scene->visit(renderer, Mat4(), 0);
        overlay->draw(*renderer);
        renderer->endFrame();
    });
}

// Closing is tested before the frame, in which case nothing is drawn and the capture is left
// untouched, and again after it, since code run by the main loop may call requestClose().
bool SdlWindow::step(float dt, std::vector<uint8_t>* capture) {
    if (!pollEvents()) return false;
    mOverlay->setVisible(mOverlayRequested || Director::getInstance()->isDisplayStats());
    // A capture reads the back buffer, which holds the frame only when it is drawn anew.
    if (capture) mRenderer->invalidateLastFrame();
    uint64_t start = SDL_GetPerformanceCounter();
    Director::getInstance()->mainLoop(dt);
    uint64_t end = SDL_GetPerformanceCounter();
    double ms = static_cast<double>(end - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    // The time covers mainLoop() only, not the swap, so a vsync wait does not count as work. It is
    // added after drawing, hence the overlay shows it from the next frame on.
    mOverlay->addFrame(static_cast<float>(ms), mRenderer->getFrameStats().drawCalls);
    // Must come before the swap, after which the contents of the back buffer are undefined. A
    // failed read leaves the capture empty.
    if (capture) {
        int w = 0, h = 0;
        if (!mRenderer->readPixels(*capture, w, h)) capture->clear();
    }
    swapBuffers();
    return !mCloseRequested;
}

void SdlWindow::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double interval = 1.0 / 60.0;
    uint64_t last = SDL_GetPerformanceCounter();
    while (!Director::getInstance()->isEnded()) {
        uint64_t now = SDL_GetPerformanceCounter();
        // Real time between frames, bounded so a stall (a debugger, a dragged window) does not
        // fast-forward every animation at once.
        double dt = std::min(0.1, static_cast<double>(now - last) / frequency);
        last = now;
        // If the counter has not advanced, as may happen on the first pass, one nominal frame of
        // 1/60 s is used instead of a zero step.
        if (!step(static_cast<float>(dt > 0 ? dt : interval))) break;
        // With working vsync the swap already waited; a virtual display may accept the swap
        // interval and never wait, so the loop sleeps out whatever is left of the 1/60 s anyway.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // Sleeps whole milliseconds, rounded down: after 5 ms of work 11.67 ms are left and the
        // delay is 11. With less than 1 ms left it does not sleep at all.
        if (spent < interval - 0.001) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
}

// Applies the choice at once; step() repeats the same test each frame, so a change of the
// director's stats setting takes effect without a call here.
void SdlWindow::setFrameTimeOverlayVisible(bool visible) {
    mOverlayRequested = visible;
    mOverlay->setVisible(visible || Director::getInstance()->isDisplayStats());
}

bool SdlWindow::isFrameTimeOverlayVisible() const { return mOverlay->isVisible(); }

void SdlWindow::swapBuffers() {
    const uint64_t interval = SDL_GetPerformanceFrequency() / 60;
    if (!mRenderer->lastFrameDrawn()) {
        // A skipped frame left the back buffer as it was; the screen already shows this picture.
        // Loops that count on the swap's vsync wait still get one frame's pause.
        if (!mVsync) return;
        uint64_t now = SDL_GetPerformanceCounter();
        uint64_t target = mLastPresent + interval;
        // The planned moment has passed, so the next one on the same grid is taken. With a last
        // present at 0, an interval of 100 and now at 250, the target is 250 + 100 - 50 = 300.
        if (target <= now) target = now + interval - (now - mLastPresent) % interval;
        SDL_Delay(static_cast<Uint32>((target - now) * 1000 / SDL_GetPerformanceFrequency()));
        // Records the planned moment, not the actual wake-up time, so that delays in waking do not
        // add up over a run of skipped frames.
        mLastPresent = target;
        return;
    }
    SDL_GL_SwapWindow(asWindow(mWindow));
    mLastPresent = SDL_GetPerformanceCounter();
}

}  // namespace engine
