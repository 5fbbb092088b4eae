/*
 * Turns a node's stored polygons, then its segments, into drawPolygon calls, all shaded by the
 * displayed colour and opacity, so segments are queued after every polygon.
 */
#include "engine/scene/DrawNode.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

void emitDrawNode(DrawContext& context, Node* node, const Mat4& t) {
    auto* shapes = static_cast<DrawNode*>(node);
    const Color3B& tint = shapes->getDisplayedColor();
    const float opacity = shapes->getDisplayedOpacity() / 255.0f;
    // Alpha takes only the opacity; the result stays straight because makeVertex premultiplies.
    auto shade = [&](const Color4F& c) {
        return Color4F(c.r * tint.r / 255.0f, c.g * tint.g / 255.0f, c.b * tint.b / 255.0f, c.a * opacity);
    };
    for (const DrawNode::Polygon& polygon : shapes->getPolygons()) {
        context.drawPolygon(t, polygon.points.data(), static_cast<int>(polygon.points.size()), shade(polygon.fill),
                            polygon.borderWidth, shade(polygon.borderColor));
    }
    for (const DrawNode::Segment& segment : shapes->getSegments()) {
        Vec2 d = segment.to - segment.from;
        float length = d.length();
        // The negated tests also reject NaN, and a zero length would divide by zero below.
        if (!(length > 0) || !(segment.radius > 0)) continue;
        Vec2 dir = d / length;
        Vec2 n(-dir.y * segment.radius, dir.x * segment.radius);
        // Both ends extend by the radius: (0,0) to (10,0) with radius 2 gives corners (-2,-2),
        // (12,-2), (12,2), (-2,2).
        Vec2 a = segment.from - dir * segment.radius, b = segment.to + dir * segment.radius;
        const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
        context.drawPolygon(t, corners, 4, shade(segment.color), 0, Color4F());
    }
}

}  // namespace engine
