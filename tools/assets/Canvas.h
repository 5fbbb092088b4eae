#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assets {

// Straight (not premultiplied) colour, channels in 0 … 1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

RGBA rgb(int r, int g, int b, float alpha = 1.0f);
RGBA mix(const RGBA& a, const RGBA& b, float t);

struct P {
    float x = 0, y = 0;
};

// Signed distance in pixels from the shape's edge: negative inside. Image coordinates: origin at
// the top-left corner, y down, pixel centres at +0.5.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<RGBA(float x, float y)>;

namespace shape {
Sdf circle(float cx, float cy, float r);
Sdf roundRect(float left, float top, float right, float bottom, float radius);
Sdf segment(P a, P b, float halfWidth);  // a capsule
Sdf polyline(const std::vector<P>& points, float halfWidth);
Sdf polygon(std::vector<P> points);
Sdf arc(float cx, float cy, float r, float halfWidth, float fromDegrees, float toDegrees);  // clockwise, round caps
Sdf outline(Sdf s, float halfWidth);  // a stroke centred on the edge
Sdf grow(Sdf s, float by);            // rounds a shape's corners when by > 0
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
}  // namespace shape

// Paints are functions of the position, so gradients and flat colours share one path.
namespace paint {
Paint solid(RGBA c);
Paint vertical(RGBA top, RGBA bottom, float y0, float y1);
Paint horizontal(RGBA left, RGBA right, float x0, float x1);
Paint radial(RGBA inner, RGBA outer, float cx, float cy, float r);
}  // namespace paint

// An RGBA float canvas. Every shape is anti-aliased by its coverage of each pixel, estimated
// from the signed distance at the pixel centre.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    void clear(const RGBA& c);
    void fill(const Sdf& shape, const Paint& p);
    void fill(const Sdf& shape, const RGBA& c) { fill(shape, paint::solid(c)); }
    // A soft halo outside the shape: alpha falls from `strength` at the edge to 0 at `radius`,
    // as (1 - d / radius) ^ power.
    void glow(const Sdf& shape, const RGBA& c, float radius, float strength, float power = 3);
    // Multiplies coverage with an arbitrary field (0 … 1) instead of a shape.
    void field(const std::function<float(float, float)>& coverage, const Paint& p);
    // Draws another canvas at (x, y).
    void draw(const Canvas& other, int x, int y);
    // Ordered 4 × 4 dither of ±half a level on colour, so 8-bit gradients do not band.
    std::vector<uint8_t> rgba8(bool dither = false) const;

    Canvas rotatedClockwise() const;
    // Raw premultiplied pixels, for copying between canvases.
    const RGBA& at(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
    void put(int x, int y, const RGBA& premultiplied) { mPixels[static_cast<size_t>(y) * mWidth + x] = premultiplied; }

private:
    void blend(int x, int y, const RGBA& c, float coverage);

    int mWidth, mHeight;
    std::vector<RGBA> mPixels;  // premultiplied
};

}  // namespace assets
