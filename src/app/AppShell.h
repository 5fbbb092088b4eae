#pragma once

#include "engine/platform/Application.h"

// The application object: configures the view and the frame rate and runs the splash screen.
// Holds no state; one instance lives for the whole process (see nimbusStart).
class AppShell : public engine::Application {
public:
    static constexpr float kDesignWidth = 1920;
    static constexpr float kDesignHeight = 1080;
    // The size the drawable pictures are made for.
    static constexpr float kResourceWidth = 1920;
    static constexpr float kResourceHeight = 1080;
    static constexpr double kAnimationInterval = 1.0 / 60.0;

    AppShell() = default;
    ~AppShell() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native start hook: the JNI layer or the desktop host calls it once when the library starts.
// Logs a line and constructs the process's single AppShell; later calls return that same object.
AppShell* nimbusStart();
