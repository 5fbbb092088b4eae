/*
 * Holds the singleton that creates the scheduler, keeps the current view and answers size queries
 * from it. Without a view, sizes fall back to 1920 by 1080 and the origin to zero.
 */
#include "engine/core/Runtime.h"

#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {

const Size kDefaultDesignSize(1920, 1080);

}  // namespace

Runtime* Runtime::getInstance() {
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Runtime* instance = new Runtime();
    return instance;
}

Runtime::Runtime() : _scheduler(new Scheduler()) {}

void Runtime::setOpenGLView(GLView* view) {
    if (view == _openGLView)
        return;
    // The reference taken here keeps the view alive until another replaces it; passing null drops
    // it and brings the default sizes back.
    ENGINE_SAFE_RETAIN(view);
    ENGINE_SAFE_RELEASE(_openGLView);
    _openGLView = view;
}

Size Runtime::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : kDefaultDesignSize;
}

Vec2 Runtime::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Size Runtime::getWinSize() const {
    return _openGLView ? _openGLView->getDesignResolutionSize() : kDefaultDesignSize;
}

Size Runtime::getWinSizeInPixels() const {
    return getWinSize() * _contentScaleFactor;
}

}  // namespace engine
