#pragma once

#include "engine/base/Ref.h"

namespace engine {
namespace ui {

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    static const Margin ZERO;
};

// Per-child placement data read by a container's layout pass.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR };

    static LayoutParameter* create();

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

protected:
    LayoutParameter() = default;
    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

// Margins and gravity for HORIZONTAL and VERTICAL containers.
class LinearLayoutParameter : public LayoutParameter {
public:
    // LEFT/RIGHT/CENTER_HORIZONTAL act in vertical containers, TOP/BOTTOM/CENTER_VERTICAL in horizontal ones.
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

protected:
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }
    LinearGravity _linearGravity = LinearGravity::NONE;
};

}  // namespace ui
}  // namespace engine
