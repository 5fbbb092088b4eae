#include "entry/HostEntry.h"

#include "bridge/ConnectivityManager.h"
#include "bridge/ImageLoader.h"
#include "bridge/KeyEntry.h"
#include "bridge/SharedPreferences.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/Application.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Scene.h"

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
// The renderer counts every sync as a new projection, and a new projection draws the frame anew:
// synced only when the view's geometry changed, or no frame would ever be skipped.
bool syncPending = true;
engine::Size syncedDesign;
engine::Rect syncedViewport;

void syncWithView(engine::GLRenderer* renderer) {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    if (!syncPending && view->getDesignResolutionSize() == syncedDesign && view->getViewPortRect() == syncedViewport)
        return;
    renderer->syncWithView(view);
    syncedDesign = view->getDesignResolutionSize();
    syncedViewport = view->getViewPortRect();
    syncPending = false;
}

void resizeRenderer(int width, int height) {
    if (!frameRenderer) return;
    frameRenderer->setFrameSize(width, height);
    frameRenderer->invalidateLastFrame();
    syncPending = true;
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
        resizeRenderer(width, height);
        launched = application->applicationDidFinishLaunching();
        return;
    }
    if (view) view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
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
    syncPending = true;
    director->setSceneDrawer([renderer](engine::Scene* scene) {
        syncWithView(renderer);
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
