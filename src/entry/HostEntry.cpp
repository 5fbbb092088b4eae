#include "entry/HostEntry.h"

#include "bridge/ConnectivityManager.h"
#include "bridge/ImageLoader.h"
#include "bridge/KeyEntry.h"
#include "bridge/SharedPreferences.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"

void hostImageReady(int64_t requestHandle, const std::string& path) { ImageLoader::postLoaderFinish(requestHandle, path); }

void hostImageRequestFinished(int64_t requestHandle) { ImageLoader::postDestory(requestHandle); }

void hostPreferenceChanged(const std::string& key) { SharedPreferences::getInstance()->dispatchChange(key); }

void hostNetworkChanged(bool connected) { ConnectivityManager::getInstance()->dispatchNetworkStateChange(connected); }

bool hostKeyEvent(int androidKeyCode, bool pressed) { return dispatchHostKey(androidKeyCode, pressed); }

namespace {
bool launched = false;
engine::GLRenderer* frameRenderer = nullptr;
bool skipUnchanged = false;
// Set by the scene drawer: the frame running now reached the renderer.
bool frameVisited = false;
bool lastFrameDrawn = true;
// The renderer of a host that attaches none (a device): made with the surface's context. Not
// destroyed at exit, where its context and the statics it reaches may be gone already.
engine::GLRenderer* ownRenderer = nullptr;

void resizeRenderer(int width, int height) {
    if (!frameRenderer) return;
    frameRenderer->setFrameSize(width, height);
    frameRenderer->invalidateLastFrame();
}

// A new surface comes with a new context (the first, or after the activity was recreated): the
// library's own renderer starts afresh in it. Hosts that draw the frames themselves (a stand-in
// host's window) have set the scene drawer already; without a current context there is nothing
// to draw with.
void makeOwnRenderer(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    const bool ours = ownRenderer && frameRenderer == ownRenderer;
    if ((!ours && director->hasSceneDrawer()) || !engine::GLRenderer::hasCurrentContext()) return;
    if (ours) hostAttachRenderer(nullptr);
    // The old context's names died with it; deleting them in the new one frees nothing of ours.
    delete ownRenderer;
    ownRenderer = new engine::GLRenderer();
    ownRenderer->setFrameSize(width, height);
    if (!ownRenderer->init()) {
        delete ownRenderer;
        ownRenderer = nullptr;
        return;
    }
    hostAttachRenderer(ownRenderer);
}
}  // namespace

void hostSurfaceCreated(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!launched) {
        engine::Application* application = engine::Application::getInstance();
        if (!application) return;  // nothing to launch: the library's start hook did not run
        application->initGLContextAttrs();
        if (!view) {
            view = engine::GLView::create("nimbus");
            director->setOpenGLView(view);
        }
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        makeOwnRenderer(width, height);
        resizeRenderer(width, height);
        launched = application->applicationDidFinishLaunching();
        return;
    }
    if (view) view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    makeOwnRenderer(width, height);
    resizeRenderer(width, height);
}

void hostSurfaceChanged(int width, int height) {
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
    resizeRenderer(width, height);
}

void hostDrawFrame() {
    frameVisited = false;
    engine::Director::getInstance()->mainLoop();
    if (frameRenderer) lastFrameDrawn = frameVisited && frameRenderer->lastFrameDrawn();
}

void hostPause() {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void hostResume() {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}

void hostAttachRenderer(engine::GLRenderer* renderer) {
    engine::Director* director = engine::Director::getInstance();
    frameRenderer = renderer;
    lastFrameDrawn = true;
    if (!renderer) {
        director->setSceneDrawer(nullptr);
        return;
    }
    renderer->setSkipUnchangedFrames(skipUnchanged);
    if (engine::GLView* view = director->getOpenGLView()) {
        const engine::Size frame = view->getFrameSize();
        renderer->setFrameSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    director->setSceneDrawer([renderer](engine::Scene* scene) {
        renderer->syncWithView(engine::Director::getInstance()->getOpenGLView());
        renderer->renderScene(scene);
        frameVisited = true;
    });
}

void hostSetSkipUnchangedFrames(bool skip) {
    skipUnchanged = skip;
    if (frameRenderer) frameRenderer->setSkipUnchangedFrames(skip);
}

bool hostLastFrameDrawn() { return lastFrameDrawn; }

void hostInvalidateLastFrame() {
    if (frameRenderer) frameRenderer->invalidateLastFrame();
}
