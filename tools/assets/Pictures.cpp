#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assets {

using namespace shape;

namespace {

constexpr float kPi = 3.14159265358979f;

const RGBA kAccent = rgb(249, 100, 66);
const RGBA kAccentDeep = rgb(214, 68, 42);
const RGBA kWhite = rgb(255, 255, 255);
const RGBA kIdle = rgb(176, 176, 176);  // the unfocused title colour of the tab buttons
const RGBA kClear = rgb(0, 0, 0, 0);

// Scales the alpha the colour already has; c is a copy, so the constants stay unchanged.
RGBA alpha(RGBA c, float a) {
    c.a *= a;
    return c;
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// Eases from 0 to 1 with zero slope at both ends, so fades start and stop without a visible edge.
// Input outside 0 … 1 is clamped; 0.25 gives 0.0625 × 2.5 = 0.156.
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// Icons are drawn in a square box: (x, y) is its top-left corner and s its side; u and v are
// fractions of the side, so one drawing serves every size.
struct Box {
    float x, y, s;
    P at(float u, float v) const { return {x + u * s, y + v * s}; }
    float len(float f) const { return f * s; }
};

Box centred(float cx, float cy, float s) { return {cx - s / 2, cy - s / 2, s}; }

Sdf triangle(P a, P b, P c) { return polygon({a, b, c}); }

// --- icons -------------------------------------------------------------------------------------

// A clock face whose rim runs backwards: the arrowhead at the top end points anticlockwise.
Sdf historyIcon(Box b) {
    const P c = b.at(0.5f, 0.52f);
    const float r = b.len(0.34f), w = b.len(0.05f);
    constexpr float kEnd = -45;  // degrees, image coordinates (y down)
    // Angles grow clockwise from the right because y points down. The arc runs from −35° through
    // the bottom to 215°, leaving the top open. Starting 10° after kEnd tucks its round cap under
    // the arrowhead's base.
    Sdf ring = arc(c.x, c.y, r, w, kEnd + 10, 215);
    const float a = kEnd * kPi / 180;
    const P end{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    // At −45° this is (−0.71, −0.71), up and to the left. The tip goes 0.17 of the side along it
    // and the base 0.03 the other way, so the head overlaps the ring.
    const P along{std::sin(a), -std::cos(a)};  // anticlockwise tangent
    const P across{std::cos(a), std::sin(a)};
    const float tip = b.len(0.17f), back = b.len(0.03f), half = b.len(0.14f);
    Sdf head = grow(triangle({end.x + along.x * tip, end.y + along.y * tip},
                             {end.x - along.x * back + across.x * half, end.y - along.y * back + across.y * half},
                             {end.x - along.x * back - across.x * half, end.y - along.y * back - across.y * half}),
                    b.len(0.012f));
    Sdf hands = polyline({b.at(0.5f, 0.36f), b.at(0.5f, 0.54f), b.at(0.64f, 0.62f)}, w);
    return unite(unite(ring, head), hands);
}

Sdf searchIcon(Box b) {
    return unite(outline(circle(b.x + b.len(0.43f), b.y + b.len(0.43f), b.len(0.25f)), b.len(0.055f)),
                 segment(b.at(0.62f, 0.62f), b.at(0.84f, 0.84f), b.len(0.075f)));
}

Sdf wifiArcs(Box b) {
    const P c = b.at(0.5f, 0.82f);
    const float w = b.len(0.05f);
    Sdf s = circle(c.x, c.y, b.len(0.08f));
    for (float r : {0.24f, 0.45f, 0.66f}) s = unite(s, arc(c.x, c.y, b.len(r), w, -135, -45));
    return s;
}

Sdf playTriangle(Box b) {
    return grow(triangle(b.at(0.3f, 0.2f), b.at(0.8f, 0.5f), b.at(0.3f, 0.8f)), b.len(0.04f));
}

Sdf episodesIcon(Box b) {
    // unite needs a first operand, so the loop starts from a tiny circle far outside the picture,
    // too distant to show.
    Sdf s = circle(-1e4f, -1e4f, 1);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float u = 0.1f + 0.3f * static_cast<float>(col), v = 0.1f + 0.3f * static_cast<float>(row);
            s = unite(s, roundRect(b.x + b.len(u), b.y + b.len(v), b.x + b.len(u + 0.22f), b.y + b.len(v + 0.22f),
                                   b.len(0.04f)));
        }
    }
    return s;
}

Sdf star(Box b) {
    std::vector<P> points;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices 36° apart alternate between tips and notches, starting with a tip straight
        // up. The lower tips reach down 0.37 of the side while the top one reaches up 0.46, so the
        // centre sits at 0.53 and the star spans 0.07 to 0.90 of the height.
        const float a = (-90.0f + 36.0f * static_cast<float>(i)) * kPi / 180;
        const float r = b.len(i % 2 == 0 ? 0.46f : 0.2f);
        points.push_back({b.x + b.len(0.5f) + r * std::cos(a), b.y + b.len(0.53f) + r * std::sin(a)});
    }
    return polygon(points);
}

Sdf shuffleIcon(Box b) {
    const float w = b.len(0.065f);
    Sdf a = polyline({b.at(0.08f, 0.28f), b.at(0.3f, 0.28f), b.at(0.62f, 0.72f), b.at(0.8f, 0.72f)}, w);
    Sdf c = polyline({b.at(0.08f, 0.72f), b.at(0.3f, 0.72f), b.at(0.62f, 0.28f), b.at(0.8f, 0.28f)}, w);
    Sdf h1 = triangle(b.at(0.76f, 0.14f), b.at(0.96f, 0.28f), b.at(0.76f, 0.42f));
    Sdf h2 = triangle(b.at(0.76f, 0.58f), b.at(0.96f, 0.72f), b.at(0.76f, 0.86f));
    return unite(unite(a, c), unite(h1, h2));
}

Sdf funnelIcon(Box b) {
    return grow(polygon({b.at(0.14f, 0.18f), b.at(0.86f, 0.18f), b.at(0.58f, 0.52f), b.at(0.58f, 0.84f),
                         b.at(0.42f, 0.74f), b.at(0.42f, 0.52f)}),
                b.len(0.035f));
}

Sdf chevron(Box b) { return polyline({b.at(0.36f, 0.18f), b.at(0.66f, 0.5f), b.at(0.36f, 0.82f)}, b.len(0.075f)); }

Sdf rightArrow(Box b) {
    return unite(segment(b.at(0.14f, 0.5f), b.at(0.8f, 0.5f), b.len(0.065f)),
                 polyline({b.at(0.54f, 0.24f), b.at(0.82f, 0.5f), b.at(0.54f, 0.76f)}, b.len(0.065f)));
}

Sdf checkMark(Box b) { return polyline({b.at(0.16f, 0.52f), b.at(0.41f, 0.76f), b.at(0.86f, 0.27f)}, b.len(0.085f)); }

Sdf filmReel(Box b) {
    const P c = b.at(0.5f, 0.5f);
    Sdf s = circle(c.x, c.y, b.len(0.4f));
    for (int i = 0; i < 5; ++i) {
        const float a = (-90.0f + 72.0f * static_cast<float>(i)) * kPi / 180;
        s = subtract(s, circle(c.x + b.len(0.22f) * std::cos(a), c.y + b.len(0.22f) * std::sin(a), b.len(0.085f)));
    }
    s = subtract(s, circle(c.x, c.y, b.len(0.04f)));
    // The film running off the reel.
    return unite(s, roundRect(c.x, b.y + b.len(0.84f), b.x + b.len(0.98f), b.y + b.len(0.9f), b.len(0.03f)));
}

Sdf tvIcon(Box b) {
    const float w = b.len(0.045f);
    Sdf body = outline(roundRect(b.x + b.len(0.1f), b.y + b.len(0.3f), b.x + b.len(0.9f), b.y + b.len(0.84f), b.len(0.07f)), w);
    Sdf antenna = polyline({b.at(0.32f, 0.08f), b.at(0.5f, 0.28f), b.at(0.68f, 0.08f)}, w);
    return unite(body, antenna);
}

Sdf gearIcon(Box b) {
    const P c = b.at(0.5f, 0.5f);
    Sdf s = circle(c.x, c.y, b.len(0.3f));
    // The teeth start at 0.26, inside the disc of radius 0.3, so they fuse with it; their round
    // ends reach 0.455, just inside the box.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        s = unite(s, segment({c.x + b.len(0.26f) * std::cos(a), c.y + b.len(0.26f) * std::sin(a)},
                             {c.x + b.len(0.38f) * std::cos(a), c.y + b.len(0.38f) * std::sin(a)}, b.len(0.075f)));
    }
    return subtract(s, circle(c.x, c.y, b.len(0.13f)));
}

// A landscape picture: frame, hills and sun.
Sdf pictureGlyph(Box b) {
    Sdf frame = outline(roundRect(b.x + b.len(0.08f), b.y + b.len(0.18f), b.x + b.len(0.92f), b.y + b.len(0.82f), b.len(0.06f)),
                        b.len(0.035f));
    Sdf hills = grow(polygon({b.at(0.18f, 0.7f), b.at(0.4f, 0.42f), b.at(0.56f, 0.6f), b.at(0.66f, 0.5f), b.at(0.82f, 0.7f)}),
                     b.len(0.01f));
    return unite(unite(frame, hills), circle(b.x + b.len(0.68f), b.y + b.len(0.35f), b.len(0.065f)));
}

// Union with a rounded seam (polynomial smooth minimum), for organic outlines.
Sdf blend(Sdf a, Sdf b, float k) {
    // Where the distances differ by k or more, h is 0 and this is a plain union. Where they are
    // equal, h is 1 and the distance drops by k / 4, which fills the seam: with k = 8, a point 2
    // px from both shapes gets 2 − 2 = 0 and lies on the outline. k must be above 0 because it
    // divides. The lambda holds its own copies of a and b.
    return [=](float x, float y) {
        const float da = a(x, y), db = b(x, y);
        const float h = std::max(k - std::fabs(da - db), 0.0f) / k;
        return std::min(da, db) - h * h * k / 4;
    };
}

// The brand mark: a cloud with a play triangle cut out of it.
Sdf cloudMark(Box b) {
    // The outer two circles and the bar share the bottom line v = 0.76, and those circles' outer
    // sides match the bar's ends at u = 0.12 and 0.89, which gives the cloud an even base. Move or
    // resize them together.
    const float k = b.len(0.035f);
    Sdf cloud = blend(blend(circle(b.x + b.len(0.3f), b.y + b.len(0.58f), b.len(0.18f)),
                            circle(b.x + b.len(0.52f), b.y + b.len(0.43f), b.len(0.24f)), k),
                      blend(circle(b.x + b.len(0.73f), b.y + b.len(0.6f), b.len(0.16f)),
                            roundRect(b.x + b.len(0.12f), b.y + b.len(0.52f), b.x + b.len(0.89f), b.y + b.len(0.76f), b.len(0.12f)), k),
                      k);
    return subtract(cloud, grow(triangle(b.at(0.45f, 0.4f), b.at(0.64f, 0.53f), b.at(0.45f, 0.66f)), b.len(0.015f)));
}

// --- surfaces ----------------------------------------------------------------------------------

// The dark backdrop of every screen: a deep vertical gradient, a warm light from the upper left,
// a cool one from the lower right and a vignette.
void backdrop(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(rgb(0, 0, 0));
    // A constant distance of −1 counts as inside everywhere, so this paints the whole canvas.
    // Other surfaces below use the same device for full-size gradients.
    c.fill([](float, float) { return -1.0f; }, paint::vertical(rgb(30, 30, 38), rgb(13, 13, 17), 0, h));
    // Multiplying the vertical distance by 1.4 flattens the light into an ellipse: on 1280 × 720
    // it fades out 794 px to the side and 567 px below its centre. Everything scales with the
    // canvas, so 1920 × 1080 looks the same.
    c.field([&](float x, float y) { return 1 - smooth(std::hypot(x - w * 0.18f, (y - h * 0.05f) * 1.4f) / (w * 0.62f)); },
            paint::solid(rgb(249, 100, 66, 0.10f)));
    c.field([&](float x, float y) { return 1 - smooth(std::hypot(x - w * 0.9f, (y - h * 1.0f) * 1.3f) / (w * 0.55f)); },
            paint::solid(rgb(60, 90, 160, 0.10f)));
    c.field([&](float x, float y) {
        // dx and dy run from −1 to 1, so the middle of a side lies at distance 1 and a corner at
        // 1.41. Darkening starts at 0.7; the side's middle gets 0.32 of the full shade and a
        // corner 0.97.
        const float dx = (x / w - 0.5f) * 2, dy = (y / h - 0.5f) * 2;
        return smooth((std::sqrt(dx * dx + dy * dy) - 0.7f) / 0.8f);
    },
            paint::solid(rgb(0, 0, 0, 0.45f)));
}

// "A poster is on its way": a quiet card with a picture glyph, legible at every tile size.
void posterPlaceholder(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(rgb(44, 44, 50));
    c.fill([](float, float) { return -1.0f; }, paint::vertical(rgb(52, 52, 59), rgb(36, 36, 42), 0, h));
    c.field([&](float x, float y) { return 1 - smooth(std::hypot(x - w / 2, y - h * 0.45f) / (std::max(w, h) * 0.6f)); },
            paint::solid(rgb(255, 255, 255, 0.05f)));
    c.fill(outline(roundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 0), 1.0f), rgb(255, 255, 255, 0.05f));
    // The glyph takes 30% of the shorter side, 63 px for 210 × 704. The floor of 36 px takes over
    // when that side is under 120 px.
    const float s = std::max(36.0f, std::min(w, h) * 0.3f);
    c.fill(pictureGlyph(centred(w / 2, h * 0.45f, s)), rgb(92, 92, 102));
    // Three dots of rising brightness under the glyph: the picture is on its way.
    for (int i = 0; i < 3; ++i) {
        c.fill(circle(w / 2 + static_cast<float>(i - 1) * s * 0.2f, h * 0.45f + s * 0.52f, std::max(2.5f, s * 0.045f)),
               rgb(92, 92, 102, 0.45f + 0.275f * static_cast<float>(i)));
    }
}

// Nine-slice focus pictures: the tile edge lies 91 px inside every edge (frame = tile + 182),
// the caps are 93 px, so the rounded corners sit entirely inside the caps and the stretched
// middle slices are straight, one-dimensional gradients.
constexpr float kTileEdge = 91;
constexpr float kBorderLine = 87.5f;  // centre of the border: its inner edge meets the tile edge

void focusFrame(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The corner curve ends at 87.5 + 5 = 92.5 px, just inside the 93 px cap. A larger radius
    // would put part of the curve into the slices that get stretched.
    Sdf border = roundRect(kBorderLine, kBorderLine, w - kBorderLine, h - kBorderLine, 5);
    c.clear(kClear);
    // The halo reaches 84 px out from the line at 87.5, so it fades to 0 at 3.5 px from the
    // picture's edge and is not cut off there. The next glow adds a narrow, lighter core.
    c.glow(border, kAccent, 84, 0.62f);
    c.glow(border, rgb(255, 170, 140), 14, 0.35f);
    // A faint inner rim that stops at the tile edge, so the stretched middle stays clear.
    c.field([&](float x, float y) {
        // Inside the border d is negative. Alpha falls from 0.45 at the border line to 0 at 3.5 px
        // inside it, which is the tile edge; d = −1.75 gives 0.225.
        const float d = border(x, y);
        return d < 0 && d > -(kTileEdge - kBorderLine) ? 0.45f * (1 + d / (kTileEdge - kBorderLine)) : 0.0f;
    },
            paint::solid(kAccent));
    c.fill(outline(border, 3), mix(kAccent, kWhite, 0.3f));
}

void restFrame(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Here the shape is the tile edge itself, so the dark glow is a shadow that starts at the tile
    // and ends 40 px out. The radius of 2 keeps the corners within the caps.
    Sdf edge = roundRect(kTileEdge, kTileEdge, w - kTileEdge, h - kTileEdge, 2);
    c.clear(kClear);
    c.glow(edge, rgb(0, 0, 0), 40, 0.5f);
    // Growing by 0.5 and stroking 0.5 to each side puts a 1 px line directly outside the tile
    // edge, so it does not cover the tile.
    c.fill(outline(grow(edge, 0.5f), 0.5f), rgb(255, 255, 255, 0.06f));
}

// A radius of half the height, such as 30 on a 160 × 60 picture, gives fully round ends. fillPaint
// works in canvas coordinates, so a caller's gradient must span its own picture's height.
void roundedPanel(Canvas& c, float radius, const Paint& fillPaint, RGBA rim) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(kClear);
    Sdf body = roundRect(0, 0, w, h, radius);
    c.fill(body, fillPaint);
    c.fill(intersect(body, outline(grow(body, 1), 1)), rim);
}

void iconOnly(Canvas& c, const Sdf& icon, RGBA colour) {
    c.clear(kClear);
    c.fill(icon, colour);
}

// Takes the shorter side less the margin at both ends: 100 × 100 with margin 4 gives a 92 px box
// starting at (4, 4).
Box fullBox(const Canvas& c, float margin = 0) {
    const float s = static_cast<float>(std::min(c.width(), c.height())) - 2 * margin;
    return centred(static_cast<float>(c.width()) / 2, static_cast<float>(c.height()) / 2, s);
}

// A vertical fade of black (or a colour) from clear at the top to `strength` at the bottom.
void verticalShade(Canvas& c, RGBA colour, float strength) {
    const float h = static_cast<float>(c.height());
    c.clear(kClear);
    c.field([&](float, float y) { return strength * smooth(y / h); }, paint::solid(colour));
}

// icon is a function rather than a finished shape because the tile derives the icon's box from its
// own size: 168 px on a tile 400 px wide.
void homeTile(Canvas& c, RGBA top, RGBA bottom, const std::function<Sdf(Box)>& icon) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(bottom);
    c.fill([](float, float) { return -1.0f; }, paint::vertical(top, bottom, 0, h));
    c.fill(circle(w * 0.95f, h * 0.1f, w * 0.45f), rgb(255, 255, 255, 0.06f));
    c.fill(circle(w * 0.05f, h * 0.95f, w * 0.35f), rgb(0, 0, 0, 0.08f));
    const Box b = centred(w / 2, h * 0.44f, w * 0.42f);
    c.glow(icon(b), rgb(0, 0, 0), w * 0.06f, 0.25f);
    c.fill(icon(b), rgb(255, 255, 255, 0.95f));
    c.fill(roundRect(w * 0.38f, h * 0.72f, w * 0.62f, h * 0.72f + 6, 3), rgb(255, 255, 255, 0.5f));
}

// Takes a shape that is already placed. The pale disc is centred at (84, 150) on a 420 × 300 tile,
// and the callers place their icons around that same point in fixed pixels, so a new tile size
// means changing both.
void headerTile(Canvas& c, RGBA left, RGBA right, const Sdf& icon) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(right);
    c.fill([](float, float) { return -1.0f; }, paint::horizontal(left, right, 0, w));
    c.fill(circle(w * 0.2f, h * 0.5f, h * 0.34f), rgb(255, 255, 255, 0.08f));
    c.fill(icon, rgb(255, 255, 255, 0.95f));
}

void smallButton(Canvas& c, bool focused, const std::function<Sdf(Box)>& icon) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.clear(kClear);
    // The half-pixel inset leaves a width of w − 1 and the radius is half of that, so top and
    // bottom become semicircles. This relies on a button at least as tall as it is wide, such as
    // 40 × 80.
    Sdf pill = roundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, w / 2 - 0.5f);
    if (focused) {
        c.fill(pill, paint::vertical(kAccent, kAccentDeep, 0, h));
    } else {
        c.fill(pill, rgb(255, 255, 255, 0.1f));
        c.fill(outline(pill, 0.75f), rgb(255, 255, 255, 0.12f));
    }
    c.fill(icon(centred(w / 2, h / 2, w * 0.66f)), focused ? kWhite : rgb(220, 220, 220));
}

void spinner(Canvas& c) {
    const float w = static_cast<float>(c.width());
    // The width also sets the vertical centre, so the picture has to be square.
    const float cx = w / 2, cy = w / 2, r = w * 0.38f, half = w * 0.06f;
    c.clear(kClear);
    c.fill(outline(circle(cx, cy, r), half), rgb(255, 255, 255, 0.1f));
    // The arc brightens towards its head, which leads clockwise.
    c.field([&](float x, float y) {
        // field takes coverage, not a distance, so the ring's signed distance is converted by
        // hand: 0.5 on the edge, 1 from half a pixel inside.
        const float ring = clamp01(0.5f - (std::fabs(std::hypot(x - cx, y - cy) - r) - half));
        // Measures turns clockwise from the top, and the floor step wraps the result into 0 … 1:
        // right is 0.25, bottom 0.5, left 0.75. Brightness peaks at the left, and the quarter from
        // there back to the top stays empty.
        float a = std::atan2(y - cy, x - cx) / (2 * kPi) + 0.25f;
        a -= std::floor(a);
        return ring * (a < 0.75f ? a / 0.75f : 0.0f);
    },
            paint::solid(kAccent));
    // Rounds off the bright end of the arc, which lies at the left where a is 0.75.
    c.fill(circle(cx - r, cy, half), kAccent);
}

// A QR-like code: the three finder squares, timing rows and a fixed pseudo-random body. It is
// opaque everywhere, because the scroll text also uses it as a clipping stencil.
void qrCode(Canvas& c) {
    // 29 modules of 12 px plus 16 px on both sides make 380 px, the size this picture is
    // registered with; change them together.
    constexpr int modules = 29, module = 12, quiet = 16;
    c.clear(kWhite);
    // A fixed seed gives the same pattern on each run. It must not be 0, since shifts and xors of
    // 0 yield 0 forever.
    uint32_t seed = 0x2545F491u;
    auto next = [&]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    // Classifies a module against the finder square at (fx, fy): −1 is outside, 0 light, 1 dark.
    // Offsets −1 and 7 form the light separator. ring counts inwards: 0 is the dark frame, 1 the
    // light ring, 2 and 3 the dark 3 × 3 core.
    auto finder = [&](int fx, int fy, int mx, int my) {
        const int dx = mx - fx, dy = my - fy;
        if (dx < -1 || dy < -1 || dx > 7 || dy > 7) return -1;
        if (dx == -1 || dy == -1 || dx == 7 || dy == 7) return 0;
        const int ring = std::min(std::min(dx, dy), std::min(6 - dx, 6 - dy));
        return ring == 1 ? 0 : 1;
    };
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            // −1 means unclaimed. Finders claim modules first, then the timing lines, then the
            // alignment square, and the random body takes the rest.
            int dark = -1;
            for (const auto& f : {std::pair<int, int>{0, 0}, {modules - 7, 0}, {0, modules - 7}}) {
                const int v = finder(f.first, f.second, mx, my);
                if (v >= 0) dark = v;
            }
            if (dark < 0 && (mx == 6 || my == 6)) dark = (mx + my) % 2 == 0;
            const bool align = std::abs(mx - 22) <= 2 && std::abs(my - 22) <= 2;
            if (dark < 0 && align) dark = std::max(std::abs(mx - 22), std::abs(my - 22)) != 1;
            // next() runs just for unclaimed modules, so altering a fixed pattern or the loop
            // order also changes the random modules after it.
            if (dark < 0) dark = (next() % 100) < 47;
            if (!dark) continue;
            const float x0 = static_cast<float>(quiet + mx * module), y0 = static_cast<float>(quiet + my * module);
            c.fill(roundRect(x0, y0, x0 + module, y0 + module, 0), rgb(20, 20, 24));
        }
    }
}

void logo(Canvas& c) {
    const float h = static_cast<float>(c.height());
    c.clear(kClear);
    // The box is taller than the canvas because the cloud fills just the part from v = 0.19 to
    // 0.76. At height 64 the side is 89.6 px, and the shift of 12.8 px upwards puts the cloud
    // between about 4 and 55 px.
    const Box mark{0, 0, h * 1.4f};
    Box shifted{mark.x, mark.y - h * 0.2f, mark.s};
    c.glow(cloudMark(shifted), kAccent, 10, 0.3f);
    c.fill(cloudMark(shifted), paint::vertical(rgb(255, 140, 100), kAccent, 0, h));
    // "TV" in strokes beside the mark.
    const float x = h * 1.5f, top = h * 0.28f, bottom = h * 0.74f, w = h * 0.42f, stroke = h * 0.055f;
    Sdf t = unite(segment({x, top}, {x + w, top}, stroke), segment({x + w / 2, top}, {x + w / 2, bottom}, stroke));
    Sdf v = polyline({{x + w * 1.2f, top}, {x + w * 1.7f, bottom}, {x + w * 2.2f, top}}, stroke);
    c.fill(unite(t, v), kWhite);
}

void splash(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // This clears the canvas, so it has to come before the other layers.
    backdrop(c);
    const Box mark = centred(w / 2, h * 0.44f, h * 0.36f);
    c.field([&](float x, float y) { return 0.35f * (1 - smooth(std::hypot(x - w / 2, y - h * 0.46f) / (h * 0.5f))); },
            paint::solid(kAccent));
    c.glow(cloudMark(mark), kAccent, 40, 0.45f);
    // The gradient spans the mark's box, not the canvas, so the mark shows more of the colour
    // range.
    c.fill(cloudMark(mark), paint::vertical(rgb(255, 150, 112), kAccentDeep, mark.y, mark.y + mark.s));
    // Three dots: the application is starting.
    for (int i = 0; i < 3; ++i) {
        c.fill(circle(w / 2 + static_cast<float>(i - 1) * 36, h * 0.76f, 7), rgb(255, 255, 255, 0.35f + 0.25f * static_cast<float>(i)));
    }
}

// Leaves kind, dither and rotated at Picture's defaults; callers change them on the result before
// adding it.
Picture frame(const std::string& name, int w, int h, std::function<void(Canvas&)> draw) {
    Picture p;
    p.name = name;
    p.width = w;
    p.height = h;
    p.draw = std::move(draw);
    return p;
}

Picture file(const std::string& name, int w, int h, std::function<void(Canvas&)> draw) {
    Picture p = frame("drawable/" + name, w, h, std::move(draw));
    // The size check keeps size() − 4 from wrapping around on short names. The comparison is
    // case-sensitive, and a name without this ending becomes a PNG.
    p.kind = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0 ? Picture::Kind::JPEG_FILE
                                                                              : Picture::Kind::PNG_FILE;
    return p;
}

}  // namespace

std::vector<Picture> allPictures() {
    std::vector<Picture> list;
    auto add = [&](Picture p) { list.push_back(std::move(p)); };

    // --- atlas frames ---
    {
        Picture bg = frame("main_bg.png", 1280, 720, backdrop);  // shown at scale 1.5: covers 1920 × 1080
        bg.dither = true;
        add(bg);
    }
    add(frame("main_logo.png", 180, 64, logo));
    add(frame("main_wifi.png", 48, 40, [](Canvas& c) { iconOnly(c, wifiArcs(centred(24, 19, 38)), kWhite); }));
    add(frame("main_wifi_not_connected.png", 48, 40, [](Canvas& c) {
        const Box b = centred(24, 19, 38);
        Sdf slash = segment(b.at(0.1f, 0.08f), b.at(0.9f, 0.92f), b.len(0.05f));
        c.clear(kClear);
        c.fill(subtract(wifiArcs(b), grow(slash, b.len(0.06f))), rgb(255, 255, 255, 0.4f));
        c.fill(slash, kAccent);
    }));
    add(frame("focused.png", 302, 302, focusFrame));
    add(frame("main_title_bar_focused.png", 80, 140, [](Canvas& c) {
        c.clear(kClear);
        c.field([](float x, float y) { return 0.22f * (1 - smooth(std::hypot(x - 40, (y - 104) * 1.3f) / 56)); },
                paint::solid(kAccent));
        c.fill(roundRect(12, 129, 68, 135, 3), kAccent);
    }));
    add(frame("main_item_fade.png", 435, 120, [](Canvas& c) { verticalShade(c, rgb(0, 0, 0), 0.82f); }));
    add(frame("main_item_fade_focus.png", 435, 120, [](Canvas& c) {
        const float h = static_cast<float>(c.height());
        c.clear(kClear);
        c.field([&](float, float y) { return smooth(y / h * 1.3f); }, paint::vertical(alpha(kAccent, 0.6f), alpha(kAccentDeep, 0.96f), 0, h));
    }));
    add(frame("main_live_bg.png", 420, 300, [](Canvas& c) {
        headerTile(c, rgb(92, 64, 150), rgb(46, 34, 86), tvIcon(centred(84, 150, 104)));
        c.fill(circle(118, 128, 9), kAccent);
    }));
    add(frame("main_video_bg.png", 420, 300, [](Canvas& c) {
        const Box b = centred(84, 150, 104);
        headerTile(c, rgb(30, 120, 132), rgb(18, 60, 82),
                   unite(outline(circle(84, 150, b.len(0.42f)), b.len(0.045f)), playTriangle(centred(88, 150, 58))));
    }));
    add(frame("main_ic_history.png", 100, 100, [](Canvas& c) { iconOnly(c, historyIcon(fullBox(c, 4)), kWhite); }));
    add(frame("main_ic_search.png", 100, 100, [](Canvas& c) { iconOnly(c, searchIcon(fullBox(c, 6)), kWhite); }));
    add(frame("main_ic_small_history.png", 40, 80, [](Canvas& c) { smallButton(c, false, historyIcon); }));
    add(frame("main_ic_small_history_focused.png", 40, 80, [](Canvas& c) { smallButton(c, true, historyIcon); }));
    add(frame("main_ic_small_search.png", 40, 80, [](Canvas& c) { smallButton(c, false, searchIcon); }));
    add(frame("main_ic_small_search_focused.png", 40, 80, [](Canvas& c) { smallButton(c, true, searchIcon); }));
    add(frame("b_3_1.png", 400, 604, [](Canvas& c) { homeTile(c, rgb(252, 120, 80), rgb(190, 50, 40), star); }));
    add(frame("b_3_2.png", 400, 604, [](Canvas& c) { homeTile(c, rgb(52, 140, 186), rgb(24, 62, 112), historyIcon); }));
    add(frame("b_3_3.png", 400, 604, [](Canvas& c) { homeTile(c, rgb(112, 98, 186), rgb(50, 42, 104), gearIcon); }));
    for (const auto& size : {std::pair<int, int>{300, 300}, {420, 300}, {435, 194}, {435, 300}, {435, 406}, {435, 604}}) {
        add(frame("loadimg_" + std::to_string(size.first) + "_" + std::to_string(size.second) + ".png", size.first,
                  size.second, posterPlaceholder));
    }
    {
        // Stored turned in the atlas, so the renderer's rotated-frame path is always exercised.
        Picture tall = frame("loadimg_210_704.jpg", 210, 704, posterPlaceholder);
        tall.rotated = true;
        add(tall);
    }
    add(frame("settings_erweima.png", 380, 380, qrCode));

    // --- picture files ---
    {
        Picture p = file("splash.png", 1920, 1080, splash);
        p.dither = true;
        add(p);
    }
    add(file("main_bg.jpg", 1920, 1080, backdrop));
    add(file("focused.png", 302, 302, focusFrame));
    add(file("focused2.png", 302, 302, restFrame));
    add(file("loading.png", 80, 80, spinner));
    add(file("topic_default_background.png", 460, 710, posterPlaceholder));
    add(file("detail_button_bg.png", 180, 180, [](Canvas& c) {
        roundedPanel(c, 22, paint::vertical(rgb(255, 255, 255, 0.2f), rgb(255, 255, 255, 0.08f), 0, 180), rgb(255, 255, 255, 0.18f));
    }));
    add(file("detail_button_shadow.png", 260, 260, [](Canvas& c) {
        // A soft dark drop shadow a little below the plate, shown on every unfocused button: it
        // must not be taken for the focus look. Wide enough to show when stretched around a larger
        // poster (the related-video cell shows it at 450 × 590 with the same 40-pixel margin).
        Sdf plate = roundRect(44, 50, 216, 222, 22);
        c.clear(kClear);
        c.field([plate](float x, float y) { return 0.5f * std::pow(1 - clamp01((plate(x, y) + 14) / 44), 2.0f); },
                paint::solid(rgb(0, 0, 0)));
    }));
    add(file("detail_play_icon.png", 80, 80, [](Canvas& c) { iconOnly(c, playTriangle(fullBox(c, 4)), kWhite); }));
    add(file("detail_episode_icon.png", 80, 80, [](Canvas& c) { iconOnly(c, episodesIcon(fullBox(c, 6)), kWhite); }));
    add(file("detail_uncollect_icon.png", 80, 80, [](Canvas& c) {
        iconOnly(c, outline(star(fullBox(c, 4)), 3.2f), kWhite);
    }));
    add(file("ladder_top_shade.png", 370, 120, [](Canvas& c) { verticalShade(c, rgb(0, 0, 0), 0.45f); }));
    add(file("ladder_right_shade.png", 82, 200, [](Canvas& c) {
        c.clear(kClear);
        c.field([](float x, float) { return 0.22f * smooth(x / 82); }, paint::solid(rgb(0, 0, 0)));
    }));
    add(file("rank_item_shade.png", 588, 221, [](Canvas& c) {
        c.clear(kClear);
        c.field([](float x, float y) { return 0.6f * (1 - smooth(std::hypot((x - 294) / 294, y / 221))); },
                paint::solid(rgb(0, 0, 0)));
    }));
    add(file("rank_shade.png", 64, 380, [](Canvas& c) { verticalShade(c, rgb(0, 0, 0), 0.85f); }));
    add(file("rank_entrance_bg.png", 96, 96, [](Canvas& c) {
        roundedPanel(c, 16, paint::vertical(kAccent, kAccentDeep, 0, 96), rgb(255, 190, 170, 0.5f));
    }));
    add(file("rank_movies.png", 160, 160, [](Canvas& c) { iconOnly(c, filmReel(fullBox(c, 4)), rgb(255, 255, 255, 0.95f)); }));
    add(file("rank_arrow.png", 48, 48, [](Canvas& c) { iconOnly(c, rightArrow(fullBox(c)), kWhite); }));
    add(file("select_focus.png", 160, 60, [](Canvas& c) {
        roundedPanel(c, 30, paint::vertical(kAccent, kAccentDeep, 0, 60), rgb(255, 190, 170, 0.45f));
    }));
    add(file("select_normal.png", 160, 60, [](Canvas& c) {
        roundedPanel(c, 30, paint::solid(rgb(255, 255, 255, 0.07f)), rgb(255, 255, 255, 0.12f));
    }));
    add(file("select_menu_bg.png", 96, 96, [](Canvas& c) {
        c.clear(kClear);
        Sdf panel = roundRect(0, 0, 96, 140, 24);  // the lower corners fall off the picture: square
        c.fill(panel, paint::vertical(rgb(34, 34, 40, 0.94f), rgb(20, 20, 24, 0.94f), 0, 96));
        c.fill(intersect(panel, outline(grow(panel, 1), 1)), rgb(255, 255, 255, 0.1f));
    }));
    add(file("settings_focus.png", 96, 96, [](Canvas& c) {
        roundedPanel(c, 16, paint::vertical(kAccent, kAccentDeep, 0, 96), rgb(255, 190, 170, 0.5f));
    }));
    add(file("settings_left_normal.png", 96, 96, [](Canvas& c) {
        roundedPanel(c, 16, paint::solid(rgb(255, 255, 255, 0.07f)), rgb(255, 255, 255, 0.1f));
    }));
    add(file("settings_right_normal.png", 96, 96, [](Canvas& c) {
        roundedPanel(c, 16, paint::solid(rgb(255, 255, 255, 0.05f)), rgb(255, 255, 255, 0.09f));
    }));
    add(file("settings_arrow.png", 42, 42, [](Canvas& c) { iconOnly(c, chevron(fullBox(c)), kWhite); }));
    add(file("settings_check.png", 48, 48, [](Canvas& c) { iconOnly(c, checkMark(fullBox(c)), kAccent); }));
    add(file("short_video_play_n.png", 120, 120, [](Canvas& c) {
        c.clear(kClear);
        c.fill(circle(60, 60, 56), rgb(0, 0, 0, 0.45f));
        c.fill(outline(circle(60, 60, 54), 2.5f), rgb(255, 255, 255, 0.9f));
        c.fill(playTriangle(centred(64, 60, 64)), kWhite);
    }));
    add(file("short_video_random_n.png", 40, 40, [](Canvas& c) { iconOnly(c, shuffleIcon(fullBox(c, 2)), kIdle); }));
    add(file("short_video_random_f.png", 40, 40, [](Canvas& c) { iconOnly(c, shuffleIcon(fullBox(c, 2)), kAccent); }));
    add(file("videolist_search_nomal.png", 40, 40, [](Canvas& c) { iconOnly(c, searchIcon(fullBox(c, 2)), kIdle); }));
    add(file("videolist_search_focus.png", 40, 40, [](Canvas& c) { iconOnly(c, searchIcon(fullBox(c, 2)), kAccent); }));
    add(file("videolist_sifter_nomal.png", 40, 40, [](Canvas& c) { iconOnly(c, funnelIcon(fullBox(c, 2)), kIdle); }));
    add(file("videolist_sifter_focus.png", 40, 40, [](Canvas& c) { iconOnly(c, funnelIcon(fullBox(c, 2)), kAccent); }));
    return list;
}

}  // namespace assets
