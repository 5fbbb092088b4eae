/*
 * Starts the program and hands it to the splash scene. nimbusStart() constructs the one
 * application object; the launch callback then prepares the view and the director's settings and
 * runs the first scene, and the background and foreground callbacks stop and restart the
 * director's animation.
 */
#include "app/AppShell.h"

#include <algorithm>

#include "app/SplashScene.h"
#include "engine/base/Log.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"

AppShell::~AppShell() = default;

void AppShell::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppShell::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A recreated host activity finds the view of the first launch still there and keeps it.
    engine::GLView* view = director->getOpenGLView();
    if (!view) view = engine::GLView::create("Nimbus TV");
    director->setOpenGLView(view);

    // The design size is set before the splash is built, because SplashScene::init() reads the
    // visible size and origin to centre its picture.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NO_BORDER);
    // Both ratios are 1 with the present constants (1080 / 1080 and 1920 / 1920); were they to
    // differ, the smaller one would be used.
    director->setContentScaleFactor(std::min(kResourceHeight / kDesignHeight, kResourceWidth / kDesignWidth));
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);

    engine::Scene* splash = SplashScene::scene();
    if (!splash) {
        engine::log("AppShell: the splash screen could not be built; check that the assets folder is installed");
        return false;
    }
    director->runWithScene(splash);
    return true;
}

void AppShell::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppShell::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

AppShell* nimbusStart() {
    // Never deleted: the engine holds it as the process's application object until the process ends.
    static AppShell* shell = nullptr;
    engine::log("nimbusStart: native library started%s", shell ? " again; keeping the running application" : "");
    if (!shell) shell = new AppShell();
    return shell;
}
