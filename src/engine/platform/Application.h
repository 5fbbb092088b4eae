#pragma once

namespace engine {

// The application's start-up hooks. One instance per process: the constructor registers it (a
// second instance replaces the first, with a log line), the destructor unregisters it.
class Application {
public:
    // The registered instance, or null.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Before the view exists: choose the colour, depth and stencil sizes (GLView::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    // The view exists: set up the Director and run the first scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The host went to the background / came back.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
