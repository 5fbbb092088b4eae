/*
 * Sets up an OpenGL ES 2 context on an EGL pbuffer, so that frames can be drawn and read back
 * without a window. create() obtains the display, config and context, then createPbuffer()
 * supplies the surface and makes it current before the renderer starts. attachToDirector() routes
 * the director's scenes to that renderer, runFrames() steps the director, and readPixels() or
 * screenshot() takes the result. GL work acts on the thread's current context, so makeCurrent()
 * has to follow doneCurrent() before more drawing.
 */
#include "engine/platform/HeadlessSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

std::string& errorText() {
    static std::string text;
    return text;
}

// Returns false so that a bool method can record the reason, log it and leave in one statement.
bool fail(const std::string& message) {
    errorText() = message;
    log("HeadlessSurface: %s", message.c_str());
    return false;
}

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The entry point belongs to an EGL extension and is looked up at run time. When it is null,
    // create() reports the same error as for a failed eglInitialize().
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

const std::string& HeadlessSurface::lastError() { return errorText(); }

std::unique_ptr<HeadlessSurface> HeadlessSurface::create(int width, int height) {
    return create(width, height, GLView::getGLContextAttrs());
}

std::unique_ptr<HeadlessSurface> HeadlessSurface::create(int width, int height, const GLContextAttrs& a) {
    errorText().clear();
    if (width <= 0 || height <= 0) {
        fail("a surface needs a positive size, got " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        fail("no EGL display on the surfaceless platform (is Mesa's EGL installed?)");
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, a.redBits, EGL_GREEN_SIZE, a.greenBits, EGL_BLUE_SIZE, a.blueBits,
                                       EGL_ALPHA_SIZE, a.alphaBits, EGL_DEPTH_SIZE, a.depthBits, EGL_STENCIL_SIZE,
                                       a.stencilBits, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The sizes in the list are minimums. A call can succeed and still match nothing, leaving
    // count at 0, so both results are tested.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        fail("no EGL config with the requested colour, depth and stencil bits");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("EGL cannot bind the OpenGL ES API");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        fail("EGL cannot create an OpenGL ES 2 context");
        return nullptr;
    }
    // From here on the object owns the context, so the early returns below release it through the
    // destructor.
    std::unique_ptr<HeadlessSurface> surface(new HeadlessSurface());
    surface->mDisplay = display;
    surface->mConfig = config;
    surface->mContext = context;
    // This comes before the renderer because createPbuffer() also makes the context current, and
    // the renderer starts in it.
    if (!surface->createPbuffer(width, height)) return nullptr;
    surface->mRenderer.reset(new GLRenderer());
    if (!surface->mRenderer->init()) {
        fail("the renderer cannot start in the new context");
        return nullptr;
    }
    surface->mRenderer->setFrameSize(width, height);
    return surface;
}

bool HeadlessSurface::createPbuffer(int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new pbuffer is created and bound before the old one is destroyed. If either step fails,
    // mSurface, mWidth and mHeight still describe the old surface.
    EGLSurface surface = eglCreatePbufferSurface(mDisplay, static_cast<EGLConfig>(mConfig), attributes);
    if (surface == EGL_NO_SURFACE) {
        return fail("EGL cannot create a " + std::to_string(width) + " x " + std::to_string(height) + " pbuffer");
    }
    if (!eglMakeCurrent(mDisplay, surface, surface, static_cast<EGLContext>(mContext))) {
        eglDestroySurface(mDisplay, surface);
        return fail("EGL cannot make the pbuffer current");
    }
    if (mSurface) eglDestroySurface(mDisplay, static_cast<EGLSurface>(mSurface));
    mSurface = surface;
    mWidth = width;
    mHeight = height;
    return true;
}

HeadlessSurface::~HeadlessSurface() {
    // The installed drawer holds a bare pointer to the renderer, so it is removed before the
    // renderer is destroyed.
    if (mAttached) Director::getInstance()->setSceneDrawer(nullptr);
    if (!mDisplay) return;
    // After doneCurrent(), or when other code has bound its own context, this one is no longer
    // current.
    if (mSurface) makeCurrent();
    mRenderer.reset();  // its GL objects go while the context is current
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mSurface) eglDestroySurface(mDisplay, static_cast<EGLSurface>(mSurface));
    if (mContext) eglDestroyContext(mDisplay, static_cast<EGLContext>(mContext));
}

bool HeadlessSurface::resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // An unchanged size needs no new pbuffer, but the context is still made current, as
    // createPbuffer() does on the other path.
    if (width == mWidth && height == mHeight) return makeCurrent();
    if (!createPbuffer(width, height)) return false;
    mRenderer->setFrameSize(width, height);
    if (mAttached) {
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        }
    }
    return true;
}

bool HeadlessSurface::makeCurrent() {
    return eglMakeCurrent(mDisplay, static_cast<EGLSurface>(mSurface), static_cast<EGLSurface>(mSurface),
                          static_cast<EGLContext>(mContext)) == EGL_TRUE;
}

void HeadlessSurface::doneCurrent() { eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

bool HeadlessSurface::readPixels(std::vector<uint8_t>& rgba) const {
    int w = 0, h = 0;
    return mRenderer && mRenderer->readPixels(rgba, w, h);
}

bool HeadlessSurface::screenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    if (!readPixels(rgba)) {
        log("HeadlessSurface: no frame to save as %s", path.c_str());
        return false;
    }
    return Image::saveRGBAToPNG(path, rgba.data(), mWidth, mHeight, Image::RowOrder::TopFirst);
}

void HeadlessSurface::attachToDirector() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // A view the director already has is kept and only resized; one is created when there is none.
    if (!view) {
        view = GLView::create("headless");
        director->setOpenGLView(view);
    }
    view->setFrameSize(static_cast<float>(mWidth), static_cast<float>(mHeight));
    GLRenderer* renderer = mRenderer.get();
    // The view is looked up for each frame, not captured, so a view replaced later is picked up.
    director->setSceneDrawer([renderer](Scene* scene) {
        renderer->syncWithView(Director::getInstance()->getOpenGLView());
        renderer->renderScene(scene);
    });
    mAttached = true;
}

void HeadlessSurface::runFrames(int frames, float dt) {
    // With the default dt, 60 frames advance the director by one second, however long they take to
    // run. A count of zero or less does nothing.
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(dt);
}

}  // namespace engine
