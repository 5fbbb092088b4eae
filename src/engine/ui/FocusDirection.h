#pragma once

#include "engine/base/Geometry.h"

namespace engine {
namespace ui {

// Direction of a focus move. The values are fixed: screens and widgets store and compare them.
enum class FocusDirection : int {
    LEFT = 0,
    RIGHT = 1,
    UP = 2,
    DOWN = 3,
};

// Marks a missing rectangle wherever a rectangle is optional in the focus operations.
constexpr Rect INVALID_RECT(0.0f, 0.0f, -1000.0f, 0.0f);

// Only the width is looked at: any rectangle of width exactly -1000 means "no rectangle".
constexpr bool isInvalidRect(const Rect& rect) { return rect.size.width == -1000.0f; }

}  // namespace ui
}  // namespace engine
