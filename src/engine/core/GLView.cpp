/*
 * Works out how a design area maps onto a frame measured in pixels. setFrameSize and
 * setDesignResolutionSize store their input and both finish in updateDesignResolution, which
 * derives the scales and the viewport from frame, design size and policy. The visible-area getters
 * read those results, so they are current after either call. The context attributes are separate:
 * one value shared by all views.
 */
#include "engine/core/GLView.h"

#include "engine/base/Factory.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A function-local static is built on first use, so the attributes can be set before a view
// exists.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace

GLView* GLView::create(const std::string& viewName) {
    return Factory::create<GLView>(&GLView::initWithName, viewName);
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    GLView* view = create(viewName);
    if (view)
        view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

bool GLView::initWithName(const std::string& viewName) {
    _viewName = viewName;
    return true;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Only the first usable frame size is adopted as the design size; later frame changes keep the
    // design size already set.
    if (_designResolutionSize.width <= 0 || _designResolutionSize.height <= 0) {
        _designResolutionSize = _frameSize;
    }
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0)
        return;
    _designResolutionSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // Keeps the divisions below away from zero; the viewport then simply covers the frame.
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _designResolutionSize.width <= 0 ||
        _designResolutionSize.height <= 0) {
        _scaleX = _scaleY = 1;
        _viewPortRect = Rect(0, 0, _frameSize.width, _frameSize.height);
        return;
    }
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_policy) {
        // With a 1920x1080 frame and a 960x640 design the axis scales are 2 and 1.6875. This
        // policy takes 2, SHOW_ALL takes 1.6875.
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            // Rounded up so the design area still spans the frame: 1920 / 1.6875 = 1137.8 becomes
            // 1138. This replaces the stored design width.
            _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    float viewW = _designResolutionSize.width * _scaleX;
    float viewH = _designResolutionSize.height * _scaleY;
    // Centres the area. In the example above NO_BORDER gives a height of 1280 and y = -100, while
    // SHOW_ALL gives a width of 1620 and x = 150.
    _viewPortRect = Rect((_frameSize.width - viewW) / 2, (_frameSize.height - viewH) / 2, viewW, viewH);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER && _frameSize.width > 0 && _frameSize.height > 0) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    // In that example 960x540 points are visible, so the origin is (0, 50).
    if (_policy == ResolutionPolicy::NO_BORDER && _frameSize.width > 0 && _frameSize.height > 0) {
        Size visible = getVisibleSize();
        return Vec2((_designResolutionSize.width - visible.width) / 2,
                    (_designResolutionSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

}  // namespace engine
