/*
 * Works out where a scrolled container or page must stand for a rectangle inside it to come into
 * view, and how far the container may travel. Both destination functions feed one axis helper with
 * their y or x values. pageOffset() makes the same comparisons but answers with a leftward shift,
 * so its sign is the opposite of a destination's.
 */
#include "engine/ui/ScrollViewGeometry.h"

#include <algorithm>

namespace engine {
namespace ui {

namespace {

// Both axes follow one rule: stick out on the far side → far edges meet; on the near side → near
// edges meet. `size` is the view's extent, `innerStart` the inner container's near edge in the view.
int axisDestination(float size, float innerStart, float rectMin, float rectMax) {
    // The view shows the inner range -innerStart … size - innerStart. With size 100 and innerStart
    // -50 that is 50 … 150, so a rect at 120 … 170 gives 100 - 170 = -70.
    if (rectMax > size - innerStart && rectMin > -innerStart)
        return static_cast<int>(size - rectMax);
    if (rectMin < -innerStart && rectMax < size - innerStart)
        return static_cast<int>(-rectMin);
    return ScrollViewGeometry::kNoScroll;
}

float clampAxis(float view, float inner, float value) {
    // An inner container smaller than the view has no travel: view 100 and inner 80 give 0, which
    // pins it there. Inner 300 allows -200 … 0.
    const float lowest = std::min(0.0f, view - inner);
    if (value < lowest)
        return lowest;
    if (value > 0)
        return 0;
    return value;
}

}  // namespace

int ScrollViewGeometry::verticalDestination(float viewHeight, float innerBottom, const Rect& rect) {
    return axisDestination(viewHeight, innerBottom, rect.getMinY(), rect.getMaxY());
}

int ScrollViewGeometry::horizontalDestination(float viewWidth, float innerLeft, const Rect& rect) {
    return axisDestination(viewWidth, innerLeft, rect.getMinX(), rect.getMaxX());
}

int ScrollViewGeometry::pageOffset(float viewWidth, float pageLeft, float pageWidth, int fadingEdge,
                                   const Rect& rect) {
    const float maxX = rect.getMaxX() + static_cast<float>(fadingEdge);
    const float minX = rect.getMinX() - static_cast<float>(fadingEdge);
    if (maxX > viewWidth - pageLeft && minX > -pageLeft)
        return static_cast<int>(maxX - viewWidth);
    if (minX < -pageLeft && maxX < viewWidth - pageLeft) {
        int offset = static_cast<int>(minX);
        const int lastOffset = static_cast<int>(pageWidth - viewWidth);
        // Widening can push minX before the page's start: a rect at 5 with a fadingEdge of 10
        // gives -5, which becomes 0.
        if (offset < 0) {
            offset = 0;
        } else if (offset > lastOffset) {
            offset = lastOffset;
        }
        return offset;
    }
    return kNoPageScroll;
}

Vec2 ScrollViewGeometry::clampInnerPosition(const Size& viewSize, const Size& innerSize,
                                            const Vec2& position) {
    return Vec2(clampAxis(viewSize.width, innerSize.width, position.x),
                clampAxis(viewSize.height, innerSize.height, position.y));
}

}  // namespace ui
}  // namespace engine
