/*
 * Checks the pure arithmetic behind scrolling, without a scene, as tables of named cases. Two
 * functions answer where an inner container has to go so that a child becomes fully visible, one
 * gives the offset of a page with a fading edge, and one limits a position to the scrollable
 * range. The first three return whole numbers and use a value outside their normal results to say
 * that no scroll is needed.
 */
#include "engine/ui/ScrollViewGeometry.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::ScrollViewGeometry;

namespace {

struct AxisCase {
    const char* name;
    float viewExtent;
    float innerStart;  // the inner container's near edge in the view
    Rect rect;         // in inner-container coordinates
    // 1 means that no scroll is needed. Real destinations are 0 or below, because a container's
    // near edge does not move past the view's, so 1 cannot be mistaken for one.
    int expected;
};

}  // namespace

// A rectangle sticking out on the right gives view width minus its right edge: 1920 − (1860 + 350)
// = −290. One sticking out on the left gives its negated left edge. Touching an edge counts as
// visible, and sticking out on both sides means staying put, as no move would help.
TEST(ScrollViewGeometry, HorizontalDestinationOfAListOfCells) {
    // Cells of 350 with gaps of 10 after a margin of 60 in a view 1920 wide: cell i spans
    // 60 + 360 i … 410 + 360 i.
    const AxisCase cases[] = {
        {"fully visible cell", 1920, 0, Rect(1500, 0, 350, 480), 1},
        {"next cell sticks out right: right edges meet", 1920, 0, Rect(1860, 0, 350, 480), -290},
        {"first cell after scrolling: left edges meet", 1920, -290, Rect(60, 0, 350, 480), -60},
        {"edge exactly at the view's right edge", 1920, -290, Rect(1860, 0, 350, 480), 1},
        {"larger than the view on both sides", 1920, -100, Rect(50, 0, 3000, 480), 1},
        {"truncated toward zero on the right", 1920, 0, Rect(1860.6f, 0, 350, 480), -290},
        {"truncated toward zero on the left", 1920, -900, Rect(400.9f, 0, 350, 480), -400},
        {"scaled cell rectangle", 1920, 0, Rect(1842.5f, 0, 385, 528), -307},
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(ScrollViewGeometry::horizontalDestination(c.viewExtent, c.innerStart, c.rect), c.expected)
            << c.name;
    }
}

// y grows upward, so a child below the view is aligned by its bottom, −1500, and one above by its
// top: 1000 − (1900 + 300) = −1200. The last case shows that 0 is a real destination.
TEST(ScrollViewGeometry, VerticalDestination) {
    // A view 1000 high over an inner container 3000 high; b = the inner container's y in the view.
    const AxisCase cases[] = {
        {"fully visible", 1000, -2000, Rect(0, 2200, 100, 300), 1},
        {"sticks out below: bottom edges meet", 1000, -2000, Rect(0, 1500, 100, 300), -1500},
        {"sticks out above: top edges meet", 1000, -1000, Rect(0, 1900, 100, 300), -1200},
        {"taller than the view on both sides", 1000, -1000, Rect(0, 500, 100, 2000), 1},
        {"top exactly at the view's top", 1000, -1000, Rect(0, 1700, 100, 300), 1},
        {"truncated toward zero", 1000, -1000, Rect(0, 1900, 100, 300.7f), -1200},
        {"content at the very bottom", 1000, -1000, Rect(0, 0, 100, 200), 0},
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(ScrollViewGeometry::verticalDestination(c.viewExtent, c.innerStart, c.rect), c.expected)
            << c.name;
    }
}

TEST(ScrollViewGeometry, PageOffsetKeepsTheFadingEdge) {
    struct Case {
        const char* name;
        float pageLeft;
        float pageWidth;
        int fadingEdge;
        Rect rect;
        // Distance from the page's left edge to the view's, so an offset of 69 puts the page at
        // −69. Here −1 means that no scroll is needed.
        int expected;
    };
    // The left side aims at the child's left edge minus the margin, 1050 − 89 = 961, limited to 0
    // … page width − 1920. For a page 2000 wide that caps 300 − 89 = 211 at 80.
    const Case cases[] = {
        // Tile 1700 … 1900: right edge within 89 of the view's right edge → ends at 1920 − 89.
        {"right within the fading edge", 0, 4281, 89, Rect(1700, 0, 200, 300), 69},
        {"visible with its margins", 0, 4281, 89, Rect(100, 0, 200, 300), -1},
        {"no fading edge, right edge on the view's edge", 0, 4281, 0, Rect(1720, 0, 200, 300), -1},
        {"right side is not limited to the page", 0, 2000, 89, Rect(1800, 0, 200, 300), 169},
        {"left side: left edge 89 inside the view", -1000, 4281, 89, Rect(1050, 0, 200, 300), 961},
        {"left side below 0 becomes 0", -69, 4281, 89, Rect(0, 0, 200, 300), 0},
        {"left side above page width - W", -500, 2000, 89, Rect(300, 0, 200, 300), 80},
        {"truncated on the right", 0, 4281, 89, Rect(1700.6f, 0, 200, 300), 69},
        {"truncated on the left", -1000, 4281, 89, Rect(1050.7f, 0, 200, 300), 961},
        {"wider than the view with its margins", -100, 4281, 89, Rect(50, 0, 2000, 300), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollViewGeometry::pageOffset(1920, c.pageLeft, c.pageWidth, c.fadingEdge, c.rect),
                  c.expected)
            << c.name;
    }
}

// Each axis is limited on its own to view − inner … 0, for example 1920 − 36120 = −34200.
TEST(ScrollViewGeometry, ClampInnerPositionToTheScrollableRange) {
    const Size view(1920, 480);
    struct Case {
        Size inner;
        Vec2 position;
        Vec2 expected;
    };
    const Case cases[] = {
        {Size(36120, 480), Vec2(-1800, 0), Vec2(-1800, 0)},
        {Size(36120, 480), Vec2(-40000, 0), Vec2(-34200, 0)},
        {Size(36120, 480), Vec2(25, 30), Vec2(0, 0)},
        {Size(1920, 1480), Vec2(-5, -2000), Vec2(0, -1000)},
        {Size(100, 100), Vec2(-5, 7), Vec2(0, 0)},  // an inner container smaller than the view cannot move
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollViewGeometry::clampInnerPosition(view, c.inner, c.position), c.expected);
    }
}
