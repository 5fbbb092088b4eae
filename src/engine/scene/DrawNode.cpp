/*
 * Records shapes as data for a renderer to read through the getters. Rectangles and lines reduce
 * to drawPolygon and drawSegment, and each recorded change raises the revision and marks the node
 * dirty, so geometry built from an earlier revision can be recognised as stale.
 */
#include "engine/scene/DrawNode.h"

#include "engine/base/Factory.h"

namespace engine {

DrawNode::DrawNode() {
    _drawKind = DrawKind::DrawNode;
}

DrawNode* DrawNode::create() {
    return Factory::create<DrawNode>();
}

void DrawNode::clear() {
    _polygons.clear();
    _segments.clear();
    ++_revision;
    markDrawDirty();
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3)
        return;
    Polygon polygon;
    polygon.points.assign(points, points + count);
    polygon.fill = fill;
    // A negative width is stored as 0, which means no border.
    polygon.borderWidth = borderWidth > 0 ? borderWidth : 0;
    polygon.borderColor = borderColor;
    _polygons.push_back(std::move(polygon));
    ++_revision;
    markDrawDirty();
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Corners must run round the edge: (0, 0) and (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2).
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPolygon(corners, 4, color, 0, Color4F(0, 0, 0, 0));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // The modulo closes the outline: at i = 3 the line runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) drawLine(corners[i], corners[(i + 1) % 4], color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    drawSegment(from, to, 0.5f, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Segment segment;
    segment.from = from;
    segment.to = to;
    segment.radius = radius;
    segment.color = color;
    _segments.push_back(segment);
    ++_revision;
    markDrawDirty();
}

std::string DrawNode::getDescription() const {
    return "DrawNode(" + std::to_string(_tag) + ")";
}

}  // namespace engine
