/*
 * Small value types for points, sizes, rectangles and 4 x 4 transforms. Vectors, sizes and
 * rectangles default to zero and a matrix to the identity. operator== compares components exactly,
 * while equals on Vec2 and Size allows a tolerance for computed values. Rect stores origin and
 * size and derives its edges, on which its point, overlap and union operations work. Mat4's static
 * builders return new matrices, which operator* combines and transformPoint applies.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be zero, or the components become infinite or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    // A NaN component makes this false even against itself, and operator!= true.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // The tolerance is absolute and applies to each axis separately. From 1024 upward neighbouring
    // floats lie more than 0.0001 apart, so there the default acts like an exact comparison.
    bool equals(const Vec2& o, float epsilon = 1e-4f) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
    // The type is still incomplete inside its own body, so the constants are only declared here
    // and get their values in Geometry.cpp.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    static const Vec3 ZERO;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    // Same per-component absolute tolerance as Vec2::equals.
    bool equals(const Size& o, float epsilon = 1e-4f) const {
        return std::fabs(width - o.width) <= epsilon && std::fabs(height - o.height) <= epsilon;
    }
    static const Size ZERO;
};

// Origin is the bottom-left corner; y grows upward.
struct Rect {
    Vec2 origin;
    // Expected to be non-negative: a negative width puts getMaxX() left of getMinX(), and
    // containsPoint() is then false for every point.
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2.0f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2.0f; }
    // All four edges count as inside, so a point on the border shared by two neighbours is in
    // both.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. Touching counts as intersecting: (0,
    // 0, 10, 10) and (10, 0, 5, 5) meet, since 10 < 10 is false.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    static const Rect ZERO;
};

// Column-major 4 x 4 matrix, as OpenGL takes it: m[col * 4 + row].
struct Mat4 {
    // Each group of four is one column, so m[12] to m[15] are the last. The builders depend on
    // this identity default.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scale(float x, float y, float z);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 rotationZ(float radians);
    // The angle is in degrees, unlike the rotations, and spans the full vertical view. aspect is
    // width over height; zNear and zFar are positive distances and must differ.
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float width, float height, float zNear, float zFar);
    // up need not be perpendicular to the view direction, but must not be parallel to it, or the
    // sideways axis becomes zero.
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    // The right-hand matrix acts on a point first: translation(10, 0, 0) * scale(2, 2, 1) takes x
    // = 3 to 16, while the reverse order gives 26.
    Mat4 operator*(const Mat4& o) const;
    // Applies the matrix to (x, y, z, 1) and divides by w.
    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    // False (and this matrix unchanged in out) when the matrix is singular.
    bool inverse(Mat4& out) const;
    bool isIdentity() const;
};

}  // namespace engine
