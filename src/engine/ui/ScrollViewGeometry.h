#pragma once

#include "engine/base/Geometry.h"

namespace engine {
namespace ui {

// Where the scroll and page views move so that a newly focused child is fully visible. Pure
// functions of plain numbers; the views feed them their sizes and positions.
class ScrollViewGeometry {
public:
    // Returned by the axis destinations when the rectangle needs no scrolling. A real destination
    // of exactly 1 is indistinguishable from it and is not scrolled to; callers rely on this value.
    static constexpr int kNoScroll = 1;
    // Returned by pageOffset when the page needs no scrolling.
    static constexpr int kNoPageScroll = -1;

    // The inner container's new y (truncated toward zero) that brings rect (in inner-container
    // coordinates) inside a view of the given height, whose inner container's bottom edge sits at
    // innerBottom in the view. Top edge to the view's top when it sticks out above, bottom edge
    // to the view's bottom when it sticks out below; kNoScroll when fully visible or larger than
    // the view on both sides. No margin.
    static int verticalDestination(float viewHeight, float innerBottom, const Rect& rect);
    // The same along x: right edge to the view's right edge, or left edge to its left edge.
    static int horizontalDestination(float viewWidth, float innerLeft, const Rect& rect);

    // How far a page is to be shifted left from its own origin so that rect (in the page's
    // coordinates), widened by fadingEdge on both sides, is inside a view of width viewWidth; the
    // page's left edge sits at pageLeft in the view. Sticking out on the right: widened right edge
    // to the view's right edge, not limited to the page's range. Sticking out on the left: widened
    // left edge to the view's left edge, limited to 0 … pageWidth − viewWidth. kNoPageScroll
    // otherwise.
    static int pageOffset(float viewWidth, float pageLeft, float pageWidth, int fadingEdge, const Rect& rect);

    // position limited to the range an inner container of innerSize can take inside a view of
    // viewSize: x in [min(0, view − inner), 0], the same for y.
    static Vec2 clampInnerPosition(const Size& viewSize, const Size& innerSize, const Vec2& position);
};

}  // namespace ui
}  // namespace engine
