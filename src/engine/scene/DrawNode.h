#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

// Vector shapes in the node's space, drawn in the order they were added.
class DrawNode : public Node {
public:
    struct Polygon {
        std::vector<Vec2> points;  // convex, in order
        Color4F fill;
        float borderWidth = 0;  // centred on the edges; 0 = no border
        Color4F borderColor;
    };
    struct Segment {
        Vec2 from;
        Vec2 to;
        float radius = 0.5f;  // half the line width
        Color4F color;
    };

    static DrawNode* create();

    void clear();
    // Fewer than 3 points (or a null array) draws nothing.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    // origin and destination are opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline of one point width.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);

    const std::vector<Polygon>& getPolygons() const { return _polygons; }
    const std::vector<Segment>& getSegments() const { return _segments; }
    bool isEmpty() const { return _polygons.empty() && _segments.empty(); }
    // Bumped on every change of the shapes.
    uint32_t getRevision() const { return _revision; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    DrawNode();
    ~DrawNode() override = default;

    std::vector<Polygon> _polygons;
    std::vector<Segment> _segments;
    uint32_t _revision = 0;
};

}  // namespace engine
