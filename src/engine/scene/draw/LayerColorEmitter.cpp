/*
 * Draws a colour layer as one solid rectangle and does nothing more when drawKept accepts the same
 * size and displayed colour.
 */
#include "engine/scene/LayerColor.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

void emitLayerColor(DrawContext& context, Node* node, const Mat4& t) {
    auto* layer = static_cast<LayerColor*>(node);
    const Size& size = layer->getContentSize();
    const Color4B color = layer->getDisplayedColor4B();
    InputKey inputs;
    // Holds the values drawn below; one missing from the key would not count as a change.
    inputs << size << color;
    if (context.drawKept(node, inputs.bytes, inputs.size, nullptr)) return;
    context.retainer.beginKeep();
    const Rect box(Vec2::ZERO, size);
    context.drawSolidRect(t, box, color);
    context.retainer.endKeep(node, t, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

}  // namespace engine
