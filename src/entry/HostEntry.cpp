#include "entry/HostEntry.h"

#include "bridge/ConnectivityManager.h"
#include "bridge/ImageLoader.h"
#include "bridge/KeyEntry.h"
#include "bridge/SharedPreferences.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/Application.h"

void hostImageReady(int64_t requestHandle, const std::string& path) { ImageLoader::postLoaderFinish(requestHandle, path); }

void hostImageRequestFinished(int64_t requestHandle) { ImageLoader::postDestory(requestHandle); }

void hostPreferenceChanged(const std::string& key) { SharedPreferences::getInstance()->dispatchChange(key); }

void hostNetworkChanged(bool connected) { ConnectivityManager::getInstance()->dispatchNetworkStateChange(connected); }

bool hostKeyEvent(int androidKeyCode, bool pressed) { return dispatchHostKey(androidKeyCode, pressed); }

namespace {
bool launched = false;
}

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
        launched = application->applicationDidFinishLaunching();
        return;
    }
    if (view) view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void hostSurfaceChanged(int width, int height) {
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
}

void hostDrawFrame() { engine::Director::getInstance()->mainLoop(); }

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
