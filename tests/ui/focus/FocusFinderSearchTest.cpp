// The search over widget trees: links, candidate collection, source rectangle, list order.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "ui/focus/FocusFinder.h"

namespace {

using engine::Rect;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::tile;

// Comparing tags as text lets a failed search print "null" instead of reading a null widget.
std::string tagOf(Widget* w) { return w ? std::to_string(w->getTag()) : "null"; }

// Gives each test an empty 1920 × 1080 root to fill. The finder is one shared object, so tests
// differ only in the tree they build.
class FocusFinderSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.reset(box(1, Rect(0, 0, 1920, 1080)));
    }
    void TearDown() override {
        // The root reference goes first and the pool is cleared after it. No main loop runs in
        // these tests to empty the pool, so it is done by hand and one test's widgets do not pile
        // up into the next.
        root = nullptr;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Returns the widget so that a test can build, attach and name it in one statement.
    Widget* add(Layout* parent, Widget* w) {
        parent->addChild(w);
        return w;
    }
    Widget* find(Widget* focused, FocusDirection d) { return finder->findNextFocus(root.get(), focused, d); }

    FocusFinder* finder = FocusFinder::getInstance();
    engine::RefPtr<Layout> root;
};

TEST_F(FocusFinderSearchTest, IsOneLastingInstance) { EXPECT_EQ(FocusFinder::getInstance(), finder); }

// A link set on the focused widget is followed before any geometry. Tile 3 is the geometric answer
// to the right, so getting 9 proves the order. The finder does not check the target; it is the
// later focus request that refuses it.
TEST_F(FocusFinderSearchTest, ExplicitLinkWinsUncheckedAndItsRequestThenFails) {
    Widget* a = add(root.get(), tile(2, Rect(100, 100, 100, 100)));
    add(root.get(), tile(3, Rect(300, 100, 100, 100)));
    Widget* elsewhere = tile(9, Rect(0, 900, 10, 10), false);  // not focusable, not under root
    elsewhere->setVisible(false);
    a->setNextFocusRightWidget(elsewhere);
    EXPECT_EQ(elsewhere, find(a, FocusDirection::RIGHT));
    EXPECT_FALSE(elsewhere->requestFocus());
    // Tile 3 shares a's vertical span, so it does not stick out above and there is nothing to find
    // upward.
    EXPECT_EQ(nullptr, find(a, FocusDirection::UP)) << "other directions still use geometry";
    EXPECT_EQ(nullptr, finder->findNextUserSpecifiedFocus(root.get(), nullptr, FocusDirection::RIGHT));
    // Without a focused widget there is nobody's link to follow.
    EXPECT_EQ("3", tagOf(finder->findNextFocusFromRect(root.get(), Rect(100, 100, 100, 100), FocusDirection::RIGHT)));
}

// With no source the search measures from (0, 0). Tile 2 weighs 13 * 100^2 + 125^2 = 145625 in
// both directions, and tiles 3 and 4 weigh 13 * 500^2 + 25^2 = 3250625 in theirs. Tile 2 therefore
// wins upward on weight, but loses to the right, where the beam decides first.
TEST_F(FocusFinderSearchTest, NothingFocusedStartsFromTheBottomLeftCorner) {
    add(root.get(), tile(2, Rect(100, 100, 50, 50)));
    add(root.get(), tile(3, Rect(500, 0, 50, 50)));
    add(root.get(), tile(4, Rect(0, 500, 50, 50)));
    // Right: 3 lies in the corner's beam (y 0), which beats any distance sideways.
    EXPECT_EQ("3", tagOf(find(nullptr, FocusDirection::RIGHT)));
    // Up: 4 is in the beam, but 2 is wholly above too and far nearer by the weighted distance.
    EXPECT_EQ("2", tagOf(find(nullptr, FocusDirection::UP)));
    // No tile reaches below 0 on either axis, so nothing lies left of the corner or under it.
    EXPECT_EQ("null", tagOf(find(nullptr, FocusDirection::LEFT)));
    EXPECT_EQ("null", tagOf(find(nullptr, FocusDirection::DOWN)));
    // An invalid rectangle is the same as none.
    EXPECT_EQ("3", tagOf(finder->findNextFocusFromRect(root.get(), engine::ui::INVALID_RECT, FocusDirection::RIGHT)));
}

// Negative world positions are valid: the search must not take 0 as the limit of the screen when
// it goes left or down.
TEST_F(FocusFinderSearchTest, CandidatesBelowTheOriginAreFoundLeftAndDown) {
    Layout* shifted = box(5, Rect(-400, -400, 300, 300));
    root->addChild(shifted);
    add(shifted, tile(6, Rect(0, 0, 100, 100)));  // world (-400, -400)
    EXPECT_EQ("6", tagOf(find(nullptr, FocusDirection::LEFT)));
    EXPECT_EQ("6", tagOf(find(nullptr, FocusDirection::DOWN)));
}

// The rectangle starts at x 1000, past tile 3, so only tile 4 lies to its right. Getting 3 shows
// that the search measured from widget a; the second call, without a focused widget, uses the
// rectangle and gets 4.
TEST_F(FocusFinderSearchTest, FocusedWidgetWinsOverTheGivenRectangle) {
    Widget* a = add(root.get(), tile(2, Rect(100, 100, 100, 100)));
    add(root.get(), tile(3, Rect(300, 100, 100, 100)));
    add(root.get(), tile(4, Rect(1500, 100, 100, 100)));
    EXPECT_EQ("3", tagOf(finder->findNextFocus(root.get(), a, Rect(1000, 100, 100, 100), FocusDirection::RIGHT)));
    EXPECT_EQ("4", tagOf(finder->findNextFocusFromRect(root.get(), Rect(1000, 100, 100, 100), FocusDirection::RIGHT)));
}

TEST_F(FocusFinderSearchTest, EqualDistancesKeepListOrder) {
    // 3 and 4 mirror each other across the source's beam: equal weighted distance.
    for (bool upperFirst : {true, false}) {
        // Each round needs its own tree, because the order of adding is what is being tested. Both
        // tiles weigh 13 * 100^2 + 150^2 = 152500 and lie outside the beam, so the first one
        // collected stays the best.
        Layout* r = box(1, Rect(0, 0, 1920, 1080));
        Widget* source = tile(2, Rect(500, 500, 100, 100));
        Widget* upper = tile(3, Rect(700, 650, 100, 100));
        Widget* lower = tile(4, Rect(700, 350, 100, 100));
        r->addChild(source);
        r->addChild(upperFirst ? upper : lower);
        r->addChild(upperFirst ? lower : upper);
        Widget* expected = upperFirst ? upper : lower;
        EXPECT_EQ(expected, finder->findNextFocus(r, source, FocusDirection::RIGHT))
            << (upperFirst ? "upper" : "lower") << " was added first";
    }
}

TEST_F(FocusFinderSearchTest, ChildOrderFollowsZOrderNotArrival) {
    Widget* source = add(root.get(), tile(2, Rect(500, 500, 100, 100)));
    Widget* upper = tile(3, Rect(700, 650, 100, 100));
    Widget* lower = tile(4, Rect(700, 350, 100, 100));
    // The same tie as above, but upper arrives first with the higher z-order, so arrival order
    // would give the wrong answer.
    root->addChild(upper, 5);
    root->addChild(lower, 1);
    EXPECT_EQ(lower, find(source, FocusDirection::RIGHT)) << "lower z-order comes first in child order";
}

// The container's corner is at 100 and its scale is 2, so a child at 50 lands at 100 + 2 * 50 =
// 200, while its width stays 100.
TEST_F(FocusFinderSearchTest, ScaledContainerMovesPositionsButNotSizes) {
    Layout* scaled = box(5, Rect(100, 100, 400, 400));
    scaled->setScale(2.0f);
    root->addChild(scaled);
    Widget* inner = add(scaled, tile(6, Rect(50, 50, 100, 100)));
    const Rect world = FocusFinder::getWorldRect(inner);
    EXPECT_FLOAT_EQ(200, world.origin.x);
    EXPECT_FLOAT_EQ(200, world.origin.y);
    EXPECT_FLOAT_EQ(100, world.size.width) << "ancestors' scale does not resize";
    EXPECT_FLOAT_EQ(100, world.size.height);

    inner->setScale(1.5f, 0.5f);  // its own scale does
    EXPECT_FLOAT_EQ(150, FocusFinder::getWorldRect(inner).size.width);
    EXPECT_FLOAT_EQ(50, FocusFinder::getWorldRect(inner).size.height);

    // The search sees it at its scaled position: left from x 160..260, the child (x 200..300) is
    // not a candidate; unscaled (x 150..250) it would have been the nearest.
    inner->setScale(1.0f);
    // The source and tile 3 share the inner tile's y 200..300, so both tiles are in the beam and
    // only x decides.
    Widget* source = add(root.get(), tile(2, Rect(160, 200, 100, 100)));
    add(root.get(), tile(3, Rect(0, 200, 100, 100)));
    EXPECT_EQ("3", tagOf(find(source, FocusDirection::LEFT)));
}

// Tiles 11, 12 and 13 all lie nearer to the source than 14, so collecting any of them by mistake
// would also change the search result.
TEST_F(FocusFinderSearchTest, CollectsVisibleFocusableLeavesAndFocusEnabledContainersOnly) {
    Widget* source = add(root.get(), tile(2, Rect(0, 500, 100, 100)));
    Layout* hiddenBox = box(10, Rect(200, 500, 100, 100));
    hiddenBox->setVisible(false);
    root->addChild(hiddenBox);
    add(hiddenBox, tile(11, Rect(0, 0, 100, 100)));  // under a hidden container
    Widget* hidden = add(root.get(), tile(12, Rect(400, 500, 100, 100)));
    hidden->setVisible(false);
    add(root.get(), tile(13, Rect(600, 500, 100, 100), false));  // not focus enabled
    Layout* composite = box(14, Rect(800, 500, 300, 100));
    composite->setFocusEnabled(true);
    root->addChild(composite);
    // A focus-enabled container stands for its whole subtree. This tile starts at the same x as
    // its container and would tie with it, so the list check is what shows it was left out.
    add(composite, tile(15, Rect(0, 0, 100, 100)));  // inside a focus-enabled container

    std::vector<Widget*> list;
    root->addFocusables(list, FocusDirection::RIGHT);
    // Asserted rather than expected, since the lines below index into the list.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(source, list[0]);
    EXPECT_EQ(composite, list[1]);
    EXPECT_EQ("14", tagOf(find(source, FocusDirection::RIGHT)));
}

// Covers the searches that have no answer: the focused widget is not its own neighbour, the root
// is not returned even when it is the one thing collected, and a null root gives null.
TEST_F(FocusFinderSearchTest, NeverReturnsTheRootOrTheFocusedWidget) {
    Widget* only = add(root.get(), tile(2, Rect(100, 100, 100, 100)));
    EXPECT_EQ(nullptr, find(only, FocusDirection::RIGHT));
    root->setFocusEnabled(true);  // the root.get() alone is its own candidate list
    EXPECT_EQ(nullptr, find(nullptr, FocusDirection::RIGHT));
    EXPECT_EQ(nullptr, finder->findNextFocus(nullptr, nullptr, FocusDirection::RIGHT));
}

}  // namespace
