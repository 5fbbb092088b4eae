/*
 * Draws antialiased shapes on a float canvas and converts the result to 8-bit RGBA. Shapes are
 * functions giving a signed distance in pixels, negative inside, and the combinators wrap them
 * into new ones; paints are functions giving a colour per point. fill() and glow() turn distance
 * into coverage, field() samples it over the canvas, and blend() composites each pixel. Paint
 * colours carry straight alpha while the stored pixels are premultiplied, so clear() and blend()
 * multiply by alpha and rgba8() divides it out again.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}
float length(float x, float y) { return std::sqrt(x * x + y * y); }

float segmentDistance(P p, P a, P b) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float len2 = bx * bx + by * by;
    // Clamping the projection to 0..1 measures past the ends to the end points, which gives
    // strokes round caps; a zero-length segment acts as a point.
    const float h = len2 > 0 ? clamp01((px * bx + py * by) / len2) : 0.0f;
    return length(px - bx * h, py - by * h);
}

}  // namespace

RGBA rgb(int r, int g, int b, float alpha) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, alpha};
}

RGBA mix(const RGBA& a, const RGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace shape {

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return length(x - cx, y - cy) - r; };
}

Sdf roundRect(float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    return [=](float x, float y) {
        // The box is shrunk by the radius and the distance then reduced by it, which rounds the
        // corners. For (0, 0, 100, 40) with radius 10, the centre has qx = -40 and qy = -10,
        // giving -10 - 10 = -20, the distance to the top edge.
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf segment(P a, P b, float halfWidth) {
    return [=](float x, float y) { return segmentDistance({x, y}, a, b) - halfWidth; };
}

Sdf polyline(const std::vector<P>& points, float halfWidth) {
    return [=](float x, float y) {
        float d = 1e9f;
        // With fewer than two points the distance stays huge, so nothing is drawn.
        for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, segmentDistance({x, y}, points[i], points[i + 1]));
        return d - halfWidth;
    };
}

Sdf polygon(std::vector<P> v) {
    return [v](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            d = std::min(d, segmentDistance({x, y}, v[j], v[i]));
            const bool crosses = (v[i].y > y) != (v[j].y > y);
            // Even-odd test: each edge crossed to the right of the point flips the state. Testing
            // crosses first also rules out horizontal edges, whose division would be by zero.
            if (crosses && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
        }
        return inside ? -d : d;
    };
}

Sdf arc(float cx, float cy, float r, float halfWidth, float fromDegrees, float toDegrees) {
    const float a0 = fromDegrees * kPi / 180, a1 = toDegrees * kPi / 180;
    const P e0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
    const P e1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
    return [=](float x, float y) {
        // Bring the angle into the turn that starts at a0, so arcs may pass 360 degrees but need
        // toDegrees >= fromDegrees. For 270 to 450, a point at 0 becomes 360 and lies on the arc.
        float angle = std::atan2(y - cy, x - cx);
        while (angle < a0) angle += 2 * kPi;
        while (angle > a0 + 2 * kPi) angle -= 2 * kPi;
        if (angle <= a1) return std::fabs(length(x - cx, y - cy) - r) - halfWidth;
        // Beyond the sweep the nearer end point counts, which rounds the arc's ends.
        return std::min(length(x - e0.x, y - e0.y), length(x - e1.x, y - e1.y)) - halfWidth;
    };
}

Sdf outline(Sdf s, float halfWidth) {
    return [=](float x, float y) { return std::fabs(s(x, y)) - halfWidth; };
}

Sdf grow(Sdf s, float by) {
    return [=](float x, float y) { return s(x, y) - by; };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside. As with intersect(), the result can be less than the
// true distance near corners, so growing it keeps them sharp.
Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

}  // namespace shape

namespace paint {

Paint solid(RGBA c) {
    return [=](float, float) { return c; };
}

Paint vertical(RGBA top, RGBA bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); };
}

Paint horizontal(RGBA left, RGBA right, float x0, float x1) {
    return [=](float x, float) { return mix(left, right, clamp01((x - x0) / (x1 - x0))); };
}

Paint radial(RGBA inner, RGBA outer, float cx, float cy, float r) {
    return [=](float x, float y) { return mix(inner, outer, smooth(length(x - cx, y - cy) / r)); };
}

}  // namespace paint

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

void Canvas::clear(const RGBA& c) {
    std::fill(mPixels.begin(), mPixels.end(), RGBA{c.r * c.a, c.g * c.a, c.b * c.a, c.a});
}

// Source-over for one pixel, with coverage scaling the colour's alpha. There is no bounds check: x
// and y must lie on the canvas.
void Canvas::blend(int x, int y, const RGBA& c, float coverage) {
    const float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    RGBA& d = mPixels[static_cast<size_t>(y) * mWidth + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Canvas::fill(const Sdf& s, const Paint& p) {
    // The edge ramp is one pixel wide: coverage is 1 at half a pixel inside, 0.5 on the edge and 0
    // at half a pixel outside.
    field([&](float x, float y) { return clamp01(0.5f - s(x, y)); }, p);
}

void Canvas::glow(const Sdf& s, const RGBA& c, float radius, float strength, float power) {
    field(
        [&](float x, float y) {
            const float d = s(x, y);
            if (d < 0) return 0.0f;
            const float t = 1 - clamp01(d / radius);
            // The last factor complements fill()'s edge ramp: at d = 0.25 fill covers 0.25 and
            // this gives 0.75. The power must be above zero, or pow(0, 0) = 1 would keep the glow
            // at full strength beyond the radius.
            return strength * std::pow(t, power) * clamp01(d + 0.5f);
        },
        paint::solid(c));
}

void Canvas::field(const std::function<float(float, float)>& coverage, const Paint& p) {
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            // Sample at the pixel's centre, not its corner.
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float cov = coverage(fx, fy);
            if (cov > 0) blend(x, y, p(fx, fy), cov);
        }
    }
}

void Canvas::draw(const Canvas& other, int ox, int oy) {
    for (int y = 0; y < other.mHeight; ++y) {
        for (int x = 0; x < other.mWidth; ++x) {
            const int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= mWidth || ty >= mHeight) continue;
            const RGBA& s = other.at(x, y);
            RGBA& d = mPixels[static_cast<size_t>(ty) * mWidth + tx];
            // The source is already premultiplied, so unlike in blend() its colour is not
            // multiplied by alpha again.
            d.r = s.r + d.r * (1 - s.a);
            d.g = s.g + d.g * (1 - s.a);
            d.b = s.b + d.b * (1 - s.a);
            d.a = s.a + d.a * (1 - s.a);
        }
    }
}

std::vector<uint8_t> Canvas::rgba8(bool dither) const {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(mPixels.size() * 4);
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            const RGBA& p = at(x, y);
            // The offset stays within ±0.47 of a level, so whole levels are unchanged and
            // fractions become a pattern: 100.25 rounds to 101 in 4 of every 16 pixels and to 100
            // in the rest. Alpha is not dithered.
            const float offset = dither ? (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f : 0.0f;
            const float a = clamp01(p.a);
            const float channels[3] = {p.r, p.g, p.b};
            uint8_t* o = &out[(static_cast<size_t>(y) * mWidth + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const float straight = a > 0 ? clamp01(channels[c] / a) : 0.0f;
                o[c] = static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, straight * 255 + offset))));
            }
            o[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return out;
}

Canvas Canvas::rotatedClockwise() const {
    Canvas out(mHeight, mWidth);
    for (int y = 0; y < mHeight; ++y) {
        // Row y becomes column mHeight - 1 - y, so the top-left pixel ends up top-right.
        for (int x = 0; x < mWidth; ++x) out.mPixels[static_cast<size_t>(x) * out.mWidth + (mHeight - 1 - y)] = at(x, y);
    }
    return out;
}

}  // namespace assets
