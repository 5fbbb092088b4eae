#include <cmath>

#include "engine/scene/LayerGradient.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

// Colours at the corners so that the gradient runs from start to end along the vector; with
// compressed interpolation a diagonal vector still reaches both end colours at the corners.
void emitLayerGradient(DrawContext& context, Node* node, const Mat4& t) {
    auto* layer = static_cast<LayerGradient*>(node);
    Vec2 u = layer->getVector();
    float length = u.length();
    if (!(length > 0) || !std::isfinite(length)) return;
    const float c = std::sqrt(2.0f);
    u = u / length;
    if (layer->isCompressedInterpolation()) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    Color4F start(layer->getDisplayedStartColor4B());
    Color4F end(layer->getDisplayedEndColor4B());
    auto mix = [&](float k) {
        return toColor4B(Color4F(end.r + (start.r - end.r) * k, end.g + (start.g - end.g) * k,
                                 end.b + (start.b - end.b) * k, end.a + (start.a - end.a) * k));
    };
    Color4B colors[4] = {
        mix((c + u.x + u.y) / (2 * c)),  // bottom-left
        mix((c - u.x + u.y) / (2 * c)),  // bottom-right
        mix((c + u.x - u.y) / (2 * c)),  // top-left
        mix((c - u.x - u.y) / (2 * c)),  // top-right
    };
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    context.drawSolidQuad(t, Rect(Vec2::ZERO, layer->getContentSize()), colors);
}

}  // namespace engine
