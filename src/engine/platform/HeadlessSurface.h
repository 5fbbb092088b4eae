#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/scene/draw/GLRenderer.h"

namespace engine {

// An offscreen OpenGL ES 2 surface: an EGL pbuffer on Mesa's surfaceless platform (no display
// server needed), with a GLRenderer ready to draw into it. One per process is plenty; resize()
// keeps the context, so uploaded textures stay valid.
class HeadlessSurface {
public:
    // Null (and logged) when no EGL display, config or context can be had. The channel bits are
    // the GL view's context attributes (GLView::setGLContextAttrs) unless given.
    static std::unique_ptr<HeadlessSurface> create(int width, int height);
    static std::unique_ptr<HeadlessSurface> create(int width, int height, const GLContextAttrs& attributes);
    ~HeadlessSurface();
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    // A new pbuffer of this size with the same context; the renderer's frame size follows.
    bool resize(int width, int height);
    bool makeCurrent();
    // Leaves the thread with no current context (until makeCurrent).
    void doneCurrent();

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    GLRenderer* getRenderer() { return mRenderer.get(); }

    // Installs the renderer as the director's scene drawer and keeps the GL view's frame size.
    void attachToDirector();
    // Steps the director `frames` times on the virtual clock (dt = 1/60 s each, no sleeping).
    void runFrames(int frames, float dt = 1.0f / 60.0f);

    // The last frame as RGBA8888, top row first.
    bool readPixels(std::vector<uint8_t>& rgba) const;
    // Writes the last frame as PNG, top row first. False (logged) on failure.
    bool screenshot(const std::string& path) const;

    // Why create() last failed ("" after a success).
    static const std::string& lastError();

private:
    HeadlessSurface() = default;
    bool createPbuffer(int width, int height);

    void* mDisplay = nullptr;
    void* mConfig = nullptr;
    void* mContext = nullptr;
    void* mSurface = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mAttached = false;
    std::unique_ptr<GLRenderer> mRenderer;
};

}  // namespace engine
