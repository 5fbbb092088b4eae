#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class GLView;
class Scheduler;

// The Director's lower half: the scheduler and the view, which nodes, caches and loaders need
// without the scene stack above them. One per process, created on first use; the Director hands
// out the same ones.
class Runtime {
public:
    static Runtime* getInstance();

    Scheduler* getScheduler() const { return _scheduler; }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    // The view's visible size and origin (the design size, or 1920 × 1080 before a view is set).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor > 0 ? factor : 1.0f; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

private:
    Runtime();
    ~Runtime() = delete;

    Scheduler* _scheduler;
    GLView* _openGLView = nullptr;  // retained
    float _contentScaleFactor = 1.0f;
};

}  // namespace engine
