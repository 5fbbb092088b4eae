#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    // Stretches each axis to the frame: the whole design area shows, distorted.
    EXACT_FIT,
    // One uniform scale that fills the frame; the overflow on the longer axis is cut.
    NO_BORDER,
    // One uniform scale that shows the whole design area; bars fill the rest of the frame.
    SHOW_ALL,
    // The design size follows the frame's aspect: height kept, width adjusted.
    FIXED_HEIGHT,
    // Width kept, height adjusted.
    FIXED_WIDTH,
    UNKNOWN,
};

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The view's geometry: frame size (physical pixels) and the design resolution mapped onto it.
// Pure logic; the platform run loop owns the actual window or surface.
class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);

    const std::string& getViewName() const { return _viewName; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }

    // Before a design size is set the design size is the frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    // The part of the design area that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Where the design area lands in the frame, in frame pixels (may extend past the frame under
    // NO_BORDER; the renderer's viewport).
    const Rect& getViewPortRect() const { return _viewPortRect; }

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual bool isOpenGLReady() { return true; }
    virtual void end() {}
    virtual void swapBuffers() {}
    virtual void pollEvents() {}

protected:
    friend class engine::Factory;
    GLView() = default;
    ~GLView() override = default;
    bool initWithName(const std::string& viewName);
    void updateDesignResolution();

    std::string _viewName;
    Size _frameSize;
    Size _designResolutionSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1;
    float _scaleY = 1;
    Rect _viewPortRect;
};

}  // namespace engine
