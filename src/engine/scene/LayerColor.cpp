/*
 * A layer with a colour and a size of its own, its RGBA value stored as the node's colour plus
 * opacity.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Factory.h"
#include "engine/core/Runtime.h"

namespace engine {

LayerColor::LayerColor() {
    _drawKind = DrawKind::LayerColor;
}

LayerColor* LayerColor::create() {
    return Factory::create<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Runtime::getInstance()->getWinSize();
    // Goes through the sized overload, so both end in initWithColor.
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return Factory::create<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::init() {
    Size size = Runtime::getInstance()->getWinSize();
    // Alpha 0: a layer made without a colour starts fully transparent.
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Color4B(255, 0, 0, 128) becomes colour (255, 0, 0) and opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

Color4B LayerColor::getDisplayedColor4B() const {
    // Joins the two halves again, from the displayed values and not from those passed to
    // initWithColor.
    const Color3B& c = getDisplayedColor();
    return Color4B(c.r, c.g, c.b, getDisplayedOpacity());
}

void LayerColor::changeWidth(float width) {
    // The height is passed on unchanged, since setContentSize replaces both dimensions.
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

std::string LayerColor::getDescription() const {
    return "LayerColor(" + std::to_string(_tag) + ")";
}

}  // namespace engine
