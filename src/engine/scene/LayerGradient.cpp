/*
 * Holds the two end colours, the two end opacities and the direction of a gradient layer, and
 * works out the end colours to draw. The create overloads lead through the factory to
 * initWithColor, which sizes the layer to the window and stores each colour apart from its alpha.
 * The displayed getters later combine the stored values with the node's displayed colour and
 * opacity, so fading or tinting the node never alters the ends themselves.
 */
#include "engine/scene/LayerGradient.h"

#include "engine/base/Factory.h"
#include "engine/core/Runtime.h"

namespace engine {

LayerGradient::LayerGradient() {
    _drawKind = DrawKind::LayerGradient;
}

LayerGradient* LayerGradient::create() {
    return Factory::create<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return Factory::create<LayerGradient>(&LayerGradient::initWithColor, start, end, vector);
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    Size size = Runtime::getInstance()->getWinSize();
    // The base layer takes alpha as the node's opacity, which multiplies both ends. Passing
    // start.a here would fade the start twice and the end by a foreign amount, hence 255.
    if (!LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255), size.width, size.height))
        return false;
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    markDrawDirty();
    // The node colour tints both ends; it starts neutral.
    setColor(Color3B::WHITE);
    return true;
}

namespace {

// The products are computed as int and the division truncates: alpha 128 under displayed opacity
// 128 gives 16384 / 255 = 64.
Color4B tinted(const Color3B& color, uint8_t alpha, const Color3B& tint, uint8_t displayedOpacity) {
    return Color4B(static_cast<uint8_t>(color.r * tint.r / 255), static_cast<uint8_t>(color.g * tint.g / 255),
                   static_cast<uint8_t>(color.b * tint.b / 255),
                   static_cast<uint8_t>(alpha * displayedOpacity / 255));
}

}  // namespace

Color4B LayerGradient::getDisplayedStartColor4B() const {
    return tinted(_startColor, _startOpacity, getDisplayedColor(), getDisplayedOpacity());
}

Color4B LayerGradient::getDisplayedEndColor4B() const {
    return tinted(_endColor, _endOpacity, getDisplayedColor(), getDisplayedOpacity());
}

std::string LayerGradient::getDescription() const {
    return "LayerGradient(" + std::to_string(_tag) + ")";
}

}  // namespace engine
