#include "GLTestSurface.h"

#include <cstdlib>
#include <memory>

namespace rendertest {

engine::HeadlessSurface* surface() {
    static std::unique_ptr<engine::HeadlessSurface> instance = [] {
        engine::GLContextAttrs attributes;  // 8/8/8/8, depth 24, stencil 8
        return engine::HeadlessSurface::create(64, 64, attributes);
    }();
    return instance.get();
}

engine::Color4B Frame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color4B(0, 0, 0, 0);
    const uint8_t* p = rgba.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

Frame readFrame() {
    Frame f;
    f.width = surface()->getWidth();
    f.height = surface()->getHeight();
    surface()->readPixels(f.rgba);
    return f;
}

engine::GLRenderer* begin(int width, int height, float designWidth, float designHeight) {
    engine::HeadlessSurface* s = surface();
    s->resize(width, height);
    engine::GLRenderer* r = s->getRenderer();
    r->setDesignResolution(designWidth > 0 ? designWidth : width, designHeight > 0 ? designHeight : height);
    r->setClearColor(engine::Color4F(0, 0, 0, 1));
    return r;
}

testing::AssertionResult near(const engine::Color4B& a, const engine::Color4B& e, int tolerance) {
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    if (close(a.r, e.r) && close(a.g, e.g) && close(a.b, e.b) && close(a.a, e.a)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "pixel (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ", "
                                       << int(a.a) << "), expected (" << int(e.r) << ", " << int(e.g) << ", "
                                       << int(e.b) << ", " << int(e.a) << ") ±" << tolerance;
}

}  // namespace rendertest
