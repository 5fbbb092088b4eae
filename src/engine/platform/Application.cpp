/*
 * Keeps one global pointer to the newest application object, null until one is constructed.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

Application* sInstance = nullptr;

}  // namespace

Application* Application::getInstance() {
    return sInstance;
}

Application::Application() {
    if (sInstance)
        log("Application: a second application object replaces the first");
    sInstance = this;
}

Application::~Application() {
    // An older, replaced object must not clear the pointer to its successor.
    if (sInstance == this)
        sInstance = nullptr;
}

}  // namespace engine
