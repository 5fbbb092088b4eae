/*
 * Runs a scroll view inside a headless app and checks how it reacts to direction keys, focus
 * changes, touches and direct scroll calls. In the key tests a press goes into the top widget; the
 * view looks for a neighbour along its axis, focuses it and, if the neighbour is not fully
 * visible, starts an automatic scroll that later frames carry out. The destination can therefore
 * be checked right after the press, the position after the frames have run. Positions are those of
 * the inner container, which runs from view size minus content size up to 0.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"

using engine::EventKeyboard;
using engine::Rect;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::ui::FocusDirection;
using engine::ui::Layout;
using engine::ui::ScrollView;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::describeFocus;
using nimbus_test::HeadlessApp;
using nimbus_test::tile;

namespace {

using Key = EventKeyboard::KeyCode;

// Counts the scrolls into view, to show that a key-driven move scrolls once, not twice.
class CountingScrollView : public ScrollView {
public:
    // Returns an autoreleased view that needs a parent to stay alive, or null when init() fails.
    static CountingScrollView* create() {
        auto* view = new CountingScrollView();
        if (view->init()) {
            view->autorelease();
            return view;
        }
        delete view;
        return nullptr;
    }
    // Counts and then hands on to the real method, so the view behaves as it would without the
    // counter.
    void scrollToChild(Widget* widget) override {
        ++scrollsToChild;
        ScrollView::scrollToChild(widget);
    }
    // Focus requests made while a test sets up may count too, so tests set this back to 0 just
    // before the key they look at.
    int scrollsToChild = 0;
};

// A screen (root layer, top widget) holding one scroll view. press() hands a key to the top widget,
// which is what the root layer does first, so it shows whether the view consumed it.
class ScrollViewKeys : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        UILayer* layer = UILayer::create();
        scene->addChild(layer);
        root = box(1, Rect(0, 0, 1920, 1080));
        layer->addChild(root);
        view = CountingScrollView::create();
        view->setTag(2);
        // With the anchor at the lower left corner, setPosition() gives that corner, and the world
        // coordinates expected in the tests can be read off directly.
        view->setAnchorPoint(Vec2::ZERO);
        root->addChild(view);
        app.runScene(scene);
    }

    // A row like the channel list's: cells of 350 with gaps of 10 after a margin of 60, in a view
    // 1920 wide; cell i spans 60 + 360 i … 410 + 360 i.
    void buildRow(int count) {
        view->setDirection(ScrollView::Direction::HORIZONTAL);
        view->setPosition(Vec2(0, 300));
        view->setContentSize(Size(1920, 480));
        // Leaves room for the last gap and a right margin of 60: ten cells need 3720, and cell 9
        // ends at 3650. The positions then run from 1920 − 3720 = −1800 to 0.
        view->setInnerContainerSize(Size(360.0f * count + 120, 480));
        for (int i = 0; i < count; ++i) cells.push_back(addCell(100 + i, Rect(60 + 360.0f * i, 0, 350, 480)));
    }

    // A column of rows 240 high, 10 apart, from the top of an inner container 3000 high in a view
    // 1000 high: row i spans 2750 − 250 i … 2990 − 250 i.
    void buildColumn(int count) {
        // Positions run from 1000 − 3000 = −2000, where the top of the content shows, to 0, where
        // its bottom shows. A count of 0 gives just the sizes.
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setPosition(Vec2(100, 40));
        view->setContentSize(Size(600, 1000));
        view->setInnerContainerSize(Size(600, 3000));
        for (int i = 0; i < count; ++i)
            cells.push_back(addCell(100 + i, Rect(0, 2750 - 250.0f * i, 600, 240)));
    }

    // The view puts its children into the inner container, so the rectangle is in content
    // coordinates, not in those of the view.
    Widget* addCell(int tag, const Rect& rect) {
        Widget* cell = tile(tag, rect);
        view->addChild(cell);
        return cell;
    }

    // Stops at the top widget: an unconsumed key returns false here and does not go on to the
    // screen-wide search of the root layer.
    bool press(Key key) {
        EventKeyboard event(key, true);
        return root->dispatchKeyEvent(&event);
    }
    bool release(Key key) {
        EventKeyboard event(key, false);
        return root->dispatchKeyEvent(&event);
    }

    std::string focus() { return describeFocus(root); }

    HeadlessApp app;
    Scene* scene = nullptr;
    Layout* root = nullptr;
    CountingScrollView* view = nullptr;
    // Index i is cell i. The build functions append, so a test that builds twice has to clear this
    // in between.
    std::vector<Widget*> cells;
};

// Cell 4 ends at 1850 and is visible; cell 5 spans 1860 … 2210, so the content has to move to 1920
// − 2210 = −290.
TEST_F(ScrollViewKeys, RightOnTheLastVisibleCellFocusesTheNextAndBringsItsRightEdgeToTheView) {
    buildRow(10);
    ASSERT_TRUE(cells[4]->requestFocus());
    ASSERT_FALSE(view->isAutoScrolling()) << "cell 4 is fully visible";
    view->scrollsToChild = 0;

    EXPECT_TRUE(press(Key::KEY_RIGHT_ARROW));
    EXPECT_TRUE(cells[5]->isFocused()) << focus();
    EXPECT_FALSE(cells[4]->isFocused());
    EXPECT_EQ(view->scrollsToChild, 1)
        << "the view's own move must not scroll again on the child-focus notification";

    // 0.35 s with deceleration to the destination that puts the cell's right edge at 1920.
    ASSERT_TRUE(view->isAutoScrolling());
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(-290, 0));
    EXPECT_FLOAT_EQ(view->getAutoScrollMotion().getDuration(), 0.35f);
    EXPECT_TRUE(view->getAutoScrollMotion().isAttenuated());

    // Ten of 21 frames: the decelerating curve has covered about 0.86 of the way, some 248 of 290,
    // where a linear one would be at 138. The limit of 217.5 lies between the two.
    app.frames(10);
    const float halfway = view->getInnerContainerPosition().x;
    EXPECT_LT(halfway, -290.0f * 0.75f) << "decelerating: well past the middle after half the time";
    app.frames(10);
    EXPECT_TRUE(view->isAutoScrolling()) << "ends on the frame that reaches 0.35 s, not before";
    app.frames(1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-290, 0));
    // (350, 0) is the cell's lower right corner in its own coordinates.
    const Vec2 rightEdge = cells[5]->convertToWorldSpace(Vec2(350, 0));
    EXPECT_FLOAT_EQ(rightEdge.x, 1920.0f);
}

TEST_F(ScrollViewKeys, LeftPastTheViewsLeftEdgeBringsTheCellsLeftEdgeToTheView) {
    buildRow(10);
    ASSERT_TRUE(cells[7]->requestFocus());
    // Lets the scroll finish first; the presses that follow are judged by which cells are visible
    // at −1010.
    app.advance(0.35f);
    ASSERT_EQ(view->getInnerContainerPosition(), Vec2(-1010, 0));  // 1920 − (60 + 7 · 360 + 350)

    // Cells 3 and 4 are visible (from 1010 on); cell 2 is not.
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(cells[3]->isFocused()) << focus();
    EXPECT_FALSE(view->isAutoScrolling()) << "cells 6 … 3 were visible";
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(cells[2]->isFocused()) << focus();
    // Cell 2 starts at 60 + 2 · 360 = 780 and was cut off on the left, so its left edge is brought
    // to the view's left edge.
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(-780, 0));
    app.advance(0.35f);
    EXPECT_FLOAT_EQ(cells[2]->convertToWorldSpace(Vec2::ZERO).x, 0.0f);
}

TEST_F(ScrollViewKeys, ScaledCellIsMeasuredWithItsOwnScaleAndTruncatedTowardZero) {
    buildRow(10);
    // A list cell: anchored at its centre (2035, 240) and grown to 1.1, so it spans
    // 1842.5 … 2227.5; its right edge to 1920 needs −307.5, truncated to −307.
    Widget* cell = cells[5];
    // The anchor moves to the centre, so the position has to move with it: 1860 + 175 = 2035 keeps
    // the cell where it was. Scaling then grows it on both sides, by 17.5 each.
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    cell->setPosition(Vec2(2035, 240));
    cell->setScale(1.1f);
    ASSERT_TRUE(cell->requestFocus());
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(-307, 0));
}

// A horizontal view has to leave up and down to its parents, press and release alike. If it
// consumed them, the focus could not leave the row that way.
TEST_F(ScrollViewKeys, KeysAcrossTheAxisAreNeverConsumed) {
    buildRow(10);
    ASSERT_TRUE(cells[4]->requestFocus());
    for (Key key : {Key::KEY_UP_ARROW, Key::KEY_DOWN_ARROW}) {
        EXPECT_FALSE(press(key));
        EXPECT_FALSE(release(key));
        EXPECT_TRUE(cells[4]->isFocused()) << focus();
        EXPECT_FALSE(view->isAutoScrolling());
    }
}

TEST_F(ScrollViewKeys, VerticalViewScrollsDownLinearlyAndIgnoresLeftAndRight) {
    buildColumn(10);
    ASSERT_EQ(view->getInnerContainerPosition(), Vec2(0, -2000)) << "content shows from its top";
    ASSERT_TRUE(cells[3]->requestFocus());
    ASSERT_FALSE(view->isAutoScrolling()) << "row 3 (2000 … 2240) is fully visible";

    EXPECT_FALSE(press(Key::KEY_LEFT_ARROW));
    EXPECT_FALSE(press(Key::KEY_RIGHT_ARROW));

    EXPECT_TRUE(press(Key::KEY_DOWN_ARROW));
    EXPECT_TRUE(cells[4]->isFocused()) << focus();
    // Row 4 spans 1750 … 1990 and lies below the visible 2000 … 3000, so its bottom edge is
    // brought to the view's bottom.
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, -1750));
    EXPECT_FLOAT_EQ(view->getAutoScrollMotion().getDuration(), 0.35f);
    EXPECT_FALSE(view->getAutoScrollMotion().isAttenuated());
    app.frames(10);
    // A vertical view scrolls at constant speed: after 10 of 21 frames it has covered 10/21 of the
    // 250, about 119.
    EXPECT_NEAR(view->getInnerContainerPosition().y, -2000 + 250 * (10.0f / 21), 0.5f) << "linear";
    app.frames(11);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1750));
    // The row's bottom edge now sits on the view's bottom edge.
    EXPECT_FLOAT_EQ(cells[4]->convertToWorldSpace(Vec2::ZERO).y, 40.0f);

    // Back up: row 3 sticks out above by 10 → its top meets the view's top.
    EXPECT_TRUE(press(Key::KEY_UP_ARROW));
    // Rows 3, 2 and 1 lie inside the visible 1750 … 2750, so the first three presses just move the
    // focus.
    EXPECT_TRUE(press(Key::KEY_UP_ARROW));
    EXPECT_TRUE(press(Key::KEY_UP_ARROW));
    EXPECT_TRUE(press(Key::KEY_UP_ARROW));
    EXPECT_TRUE(cells[0]->isFocused()) << focus();
    // Row 0 ends at 2990, and bringing that edge to the view's top gives 1000 − 2990 = −1990. The
    // 10 points above the row stay hidden, as the scroll goes no further than the row needs.
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, -1990));
}

TEST_F(ScrollViewKeys, FocusArrivingFromOutsideIsScrolledIntoViewAndVisibleFocusIsNot) {
    buildRow(10);
    ASSERT_TRUE(cells[1]->requestFocus());
    EXPECT_FALSE(view->isAutoScrolling());
    // Cell 3 spans 1140 … 1490 and is inside the view, like cell 1 before it.
    ASSERT_TRUE(cells[3]->requestFocus());
    EXPECT_FALSE(view->isAutoScrolling()) << "a fully visible child causes no scrolling";
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));

    // A screen's explicit request, not the view's keys.
    ASSERT_TRUE(cells[7]->requestFocus());
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(-1010, 0));
    app.advance(0.35f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-1010, 0));
}

TEST_F(ScrollViewKeys, FocusFromTheScreenWideSearchIsScrolledIntoView) {
    buildRow(10);
    // The view starts at x = 400 and shows its content from 1010 on; cell 2 (780 … 1130) lies half
    // under the view's left edge, right of a widget outside the view.
    view->setPosition(Vec2(400, 300));
    // Puts the content in place at once, so that no scroll is running when the focus arrives.
    view->jumpToDestination(Vec2(-1010, 0));
    Widget* outside = tile(50, Rect(0, 300, 200, 480));
    root->addChild(outside);
    ASSERT_TRUE(outside->requestFocus());

    // Through the real key path: the view is not on the focus path, so the root layer's
    // screen-wide search moves the focus into it.
    EXPECT_TRUE(nimbus_test::press(Key::KEY_RIGHT_ARROW));
    EXPECT_TRUE(cells[2]->isFocused()) << focus();
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(-780, 0));
    app.advance(0.35f);
    // The view starts at world x 400, so a cell whose left edge meets the view's left edge is at
    // 400, not 0.
    EXPECT_FLOAT_EQ(cells[2]->convertToWorldSpace(Vec2::ZERO).x, 400.0f);
}

TEST_F(ScrollViewKeys, ContentThatFitsNeverMovesTheFocusItself) {
    buildRow(3);  // 1200 wide: the inner container stays at the view's 1920
    EXPECT_EQ(view->getInnerContainerSize(), Size(1920, 480));
    ASSERT_TRUE(cells[1]->requestFocus());
    // Cell 1 has neighbours on both sides, but with no range to scroll the view leaves both keys
    // to the search above it.
    EXPECT_FALSE(view->canScroll());
    EXPECT_FALSE(press(Key::KEY_RIGHT_ARROW));
    EXPECT_FALSE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(cells[1]->isFocused()) << focus();
}

TEST_F(ScrollViewKeys, EndsOfTheRowAndOtherKeysAreNotConsumed) {
    buildRow(10);
    ASSERT_TRUE(cells[0]->requestFocus());
    EXPECT_FALSE(press(Key::KEY_LEFT_ARROW))
        << "nothing to the left: the key goes up to the screen-wide search";
    EXPECT_TRUE(cells[0]->isFocused());
    EXPECT_FALSE(release(Key::KEY_RIGHT_ARROW)) << "releases of direction keys do not move the focus";
    EXPECT_TRUE(cells[0]->isFocused());
    for (Key key : {Key::KEY_DPAD_CENTER, Key::KEY_ENTER, Key::KEY_BACK, Key::KEY_MENU}) {
        EXPECT_FALSE(press(key));
        EXPECT_FALSE(release(key));
    }
    ASSERT_TRUE(cells[9]->requestFocus());
    // Cell 9 spans 3300 … 3650 and scrolls to −1730. The scroll is finished before the press, so
    // the key is refused for want of a neighbour and not because of a movement in progress.
    app.advance(0.35f);
    EXPECT_FALSE(press(Key::KEY_RIGHT_ARROW));
    EXPECT_TRUE(cells[9]->isFocused());
}

TEST_F(ScrollViewKeys, DirectionsOtherThanVerticalOrHorizontalDoNotScrollByKeys) {
    for (ScrollView::Direction direction : {ScrollView::Direction::NONE, ScrollView::Direction::BOTH}) {
        buildRow(10);
        // Has to follow buildRow(), which sets the direction to horizontal.
        view->setDirection(direction);
        ASSERT_TRUE(cells[4]->requestFocus());
        EXPECT_FALSE(view->canScroll());
        EXPECT_FALSE(press(Key::KEY_RIGHT_ARROW));
        EXPECT_TRUE(cells[4]->isFocused());
        // Cell 8 spans 2940 … 3290, well outside the view, so a view that could scroll would have
        // to do so here.
        ASSERT_TRUE(cells[8]->requestFocus());
        EXPECT_FALSE(view->isAutoScrolling()) << "no scrolling into view either";
        // The next round builds a new row. Both the old cells and the pointers to them have to go,
        // or cells[4] would still name a cell of the first round.
        view->removeAllChildren();
        cells.clear();
    }
}

TEST_F(ScrollViewKeys, ClickOnTheFocusedCellStillReachesIt) {
    buildRow(10);
    int clicks = 0;
    cells[2]->addClickEventListener([&](engine::Ref*) { ++clicks; });
    ASSERT_TRUE(cells[2]->requestFocus());
    // The press is not consumed; the click comes with the release, which is.
    EXPECT_FALSE(press(Key::KEY_DPAD_CENTER));
    EXPECT_TRUE(release(Key::KEY_DPAD_CENTER));
    EXPECT_EQ(clicks, 1);
}

// Rows of posters inside a vertical page, as on the detail screen: the innermost view that can use
// a key consumes it; a key across a row goes up to the column.
TEST_F(ScrollViewKeys, RowsInAColumnTheInnermostViewThatCanUseTheKeyTakesIt) {
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setContentSize(Size(1920, 600));
    view->setInnerContainerSize(Size(1920, 1500));  // shows 900 … 1500 of the content
    std::vector<std::vector<Widget*>> rows(2);
    std::vector<ScrollView*> rowViews;
    for (int r = 0; r < 2; ++r) {
        ScrollView* row = ScrollView::create();
        row->setTag(10 + r);
        row->setDirection(ScrollView::Direction::HORIZONTAL);
        row->setAnchorPoint(Vec2::ZERO);
        row->setPosition(Vec2(0, r == 0 ? 1100 : 600));
        row->setContentSize(Size(1920, 400));
        // Ten posters, as in buildRow(), so each row can scroll on its own between −1800 and 0.
        row->setInnerContainerSize(Size(3720, 400));
        for (int i = 0; i < 10; ++i) {
            rows[r].push_back(tile(100 * (r + 1) + i, Rect(60 + 360.0f * i, 0, 350, 400)));
            row->addChild(rows[r].back());
        }
        // The rows sit in the column's inner container: the upper one at 1100 … 1500, fully
        // visible, the lower one at 600 … 1000, of which just the top 100 shows.
        view->addChild(row);
        rowViews.push_back(row);
    }
    ASSERT_TRUE(rows[0][4]->requestFocus());
    ASSERT_FALSE(view->isAutoScrolling());
    view->scrollsToChild = 0;

    EXPECT_TRUE(press(Key::KEY_DOWN_ARROW)) << "the row passes it up; the column takes it";
    EXPECT_TRUE(rows[1][4]->isFocused()) << focus();
    // The column aligns the row's bottom edge at 600, hence −600. Keeping this to one scroll
    // matters here too: the focused poster is inside a second scroll view, and its focus change is
    // reported upward.
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, -600))
        << "the lower row's bottom to the view's bottom";
    EXPECT_EQ(view->scrollsToChild, 1);
    EXPECT_FALSE(rowViews[1]->isAutoScrolling()) << "the poster is visible within its row";

    EXPECT_TRUE(press(Key::KEY_RIGHT_ARROW)) << "the row takes it";
    EXPECT_TRUE(rows[1][5]->isFocused()) << focus();
    // The poster at index 5 spans 1860 … 2210 in its row, so the row moves by the same −290 as a
    // single list would.
    EXPECT_EQ(rowViews[1]->getAutoScrollDestination(), Vec2(-290, 0));
    EXPECT_FALSE(rowViews[0]->isAutoScrolling());
    app.advance(0.35f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    EXPECT_EQ(rowViews[1]->getInnerContainerPosition(), Vec2(-290, 0));

    // Up from the shifted lower row: the poster most nearly above (1500 … 1850 on screen, against
    // 1570 … 1920) wins, and only the column scrolls.
    EXPECT_TRUE(press(Key::KEY_UP_ARROW));
    EXPECT_TRUE(rows[0][4]->isFocused()) << focus();
    EXPECT_FALSE(rowViews[0]->isAutoScrolling());
    // At −600 the column shows 600 … 1200, and the upper row sticks out above it. Its top at 1500
    // meets the view's top at 600 − 1500 = −900.
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, -900));
}

// ---------------------------------------------------------------------------------------------

class ScrollViewScrolling : public ScrollViewKeys {};

// The view answers for its content: count, lookup by tag and removal go through the view, although
// the children's parent is the inner container.
TEST_F(ScrollViewScrolling, ChildrenLiveInTheInnerContainer) {
    buildRow(4);
    EXPECT_EQ(view->getChildrenCount(), 4);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 4);
    EXPECT_EQ(cells[0]->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByTag(102), cells[2]);
    EXPECT_TRUE(cells[0]->isRunning()) << "the content enters the stage with the view";
    view->setLayoutType(Layout::Type::HORIZONTAL);
    EXPECT_EQ(view->getInnerContainer()->getLayoutType(), Layout::Type::HORIZONTAL)
        << "the content is laid out where it lives";
    view->setLayoutType(Layout::Type::ABSOLUTE);
    view->removeChild(cells[2]);
    EXPECT_EQ(view->getChildrenCount(), 3);
    EXPECT_EQ(view->getChildByTag(102), nullptr);
}

TEST_F(ScrollViewScrolling, RemovingTheFocusedCellKeepsAFocusOnScreen) {
    buildRow(4);
    ASSERT_TRUE(cells[2]->requestFocus());
    // The cell that held the focus is gone, and some other widget must have it now; otherwise the
    // next direction key would have no starting point. Which widget takes over is left open.
    view->removeChild(cells[2]);
    EXPECT_NE(root->findFocus(), nullptr) << focus();
}

// Tab strips and lists run only the container's initialisation so that they do not clip; their
// content must still live in an inner container.
class UnclippedScrollView : public ScrollView {
public:
    // Same two-phase creation as above; it runs the init() below, not the one of ScrollView.
    static UnclippedScrollView* create() {
        auto* view = new UnclippedScrollView();
        if (view->init()) {
            view->autorelease();
            return view;
        }
        delete view;
        return nullptr;
    }
    bool init() override {
        // Calls the initialisation of Layout and so skips that of ScrollView, which is where
        // clipping would be switched on.
        if (!Layout::init())
            return false;
        setDirection(Direction::HORIZONTAL);
        return true;
    }
};

TEST_F(ScrollViewScrolling, ClipsByDefaultAndHasItsContentEvenWithoutItsOwnInitialisation) {
    EXPECT_TRUE(view->isClippingEnabled());
    UnclippedScrollView* strip = UnclippedScrollView::create();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isClippingEnabled());
    ASSERT_NE(strip->getInnerContainer(), nullptr);
    strip->setContentSize(Size(1500, 0));
    // The width of 720 is below the view's 1500 and is raised to it, while a height of 0 is
    // accepted as it is.
    strip->setInnerContainerSize(Size(720, 0));
    EXPECT_EQ(strip->getInnerContainerSize(), Size(1500, 0));
    Widget* tab = tile(7, Rect(180, 0, 80, 140));
    strip->addChild(tab);
    EXPECT_EQ(tab->getParent(), strip->getInnerContainer());
    root->addChild(strip);
    ASSERT_TRUE(tab->requestFocus());
    EXPECT_EQ(root->findFocus(), tab);
}

TEST_F(ScrollViewScrolling, InnerContainerIsNeverSmallerThanTheViewAndKeepsItsTop) {
    buildColumn(0);
    // 100 × 200 is smaller than the view on both axes, so the container becomes as large as the
    // view and has just one position, 0.
    view->setInnerContainerSize(Size(100, 200));
    EXPECT_EQ(view->getInnerContainerSize(), Size(600, 1000));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->setInnerContainerSize(Size(600, 1500));
    // With 1500 of content in a view 1000 high, the top edges meet at 1000 − 1500 = −500. Without
    // this rule a resized list would jump to its lower end.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -500)) << "top edge stays at the view's top";
    view->setContentSize(Size(600, 2000));
    EXPECT_EQ(view->getInnerContainerSize(), Size(600, 2000)) << "grows with the view";
}

TEST_F(ScrollViewScrolling, NamedAndPercentScrollsReachTheirEnds) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // gets the view as its argument.
        void (*scroll)(ScrollView*);
        Vec2 expected;
    };
    // View 1000 × 500 over content 3000 × 2500: x ∈ [−2000, 0], y ∈ [−2000, 0].
    const Case cases[] = {
        {"top", [](ScrollView* v) { v->scrollToTop(0.3f, false); }, Vec2(-700, -2000)},
        {"bottom", [](ScrollView* v) { v->scrollToBottom(0.3f, true); }, Vec2(-700, 0)},
        {"left", [](ScrollView* v) { v->scrollToLeft(0.3f, false); }, Vec2(0, -300)},
        {"right", [](ScrollView* v) { v->scrollToRight(0.3f, true); }, Vec2(-2000, -300)},
        {"top right", [](ScrollView* v) { v->scrollToTopRight(0.3f, false); }, Vec2(-2000, -2000)},
        {"bottom left", [](ScrollView* v) { v->scrollToBottomLeft(0.3f, false); }, Vec2(0, 0)},
        {"25% vertical", [](ScrollView* v) { v->scrollToPercentVertical(25, 0.3f, false); },
         Vec2(-700, -1500)},
        {"25% horizontal", [](ScrollView* v) { v->scrollToPercentHorizontal(25, 0.3f, false); },
         Vec2(-500, -300)},
        {"both", [](ScrollView* v) { v->scrollToPercentBothDirection(Vec2(100, 100), 0.3f, false); },
         Vec2(-2000, 0)},
        {"past the range",
         [](ScrollView* v) { v->startAutoScrollToDestination(Vec2(-9000, 50), 0.3f, false); },
         Vec2(-2000, 0)},
        {"jump top", [](ScrollView* v) { v->jumpToTop(); }, Vec2(-700, -2000)},
        {"jump right", [](ScrollView* v) { v->jumpToRight(); }, Vec2(-2000, -300)},
        {"jump 50% vertical", [](ScrollView* v) { v->jumpToPercentVertical(50); }, Vec2(-700, -1000)},
    };
    view->setDirection(ScrollView::Direction::BOTH);
    view->setContentSize(Size(1000, 500));
    view->setInnerContainerSize(Size(3000, 2500));
    for (const Case& c : cases) {
        view->stopAutoScroll();
        // Starts from a point that is at no end of either axis. A scroll along one axis then shows
        // that the other coordinate, −700 or −300, is kept. Vertical percentages count from the
        // top, so 25% is −2000 · 0.75 = −1500.
        view->setInnerContainerPosition(Vec2(-700, -300));
        c.scroll(view);
        EXPECT_EQ(view->getAutoScrollDestination(), c.expected) << c.name;
        // Longer than the jumps need, so the same checks serve both kinds: a jump has arrived
        // already and has to stay where it is.
        app.advance(0.3f);
        EXPECT_FALSE(view->isAutoScrolling()) << c.name;
        EXPECT_EQ(view->getInnerContainerPosition(), c.expected) << c.name;
    }
}

TEST_F(ScrollViewScrolling, EventsReportTheEndReachedOnceAndTheEndOfTheAutoScroll) {
    buildRow(10);
    std::vector<ScrollView::EventType> events;
    view->addEventListener([&](engine::Ref* sender, ScrollView::EventType type) {
        EXPECT_EQ(sender, view);
        events.push_back(type);
    });
    view->scrollToRight(0.5f, false);
    app.advance(0.6f);
    auto count = [&](ScrollView::EventType type) { return std::count(events.begin(), events.end(), type); };
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_BEGAN), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_RIGHT), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_LEFT), 0);
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    // One event for each frame that moves the content: 0.5 s is 30 frames. The 0.1 s stepped
    // beyond that must add none.
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING), 30);
    // The end of the automatic scroll comes first, and the end of scrolling as a whole is the last
    // event a listener gets.
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);

    events.clear();
    view->jumpToLeft();
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_LEFT), 1);
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 0) << "a jump is not an automatic scroll";
}

TEST_F(ScrollViewScrolling, DestinationBeforeAnyScrollIsWhereTheContentIs) {
    buildColumn(3);
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, -2000));
    view->scrollToBottom(0.2f, false);
    // Three of the 12 frames, so the scroll is stopped well before it arrives and destination and
    // position differ.
    app.frames(3);
    view->stopAutoScroll();
    EXPECT_EQ(view->getAutoScrollDestination(), Vec2(0, 0)) << "kept after the scroll stopped";
}

TEST_F(ScrollViewScrolling, DragMovesAlongTheAxisOnlyAndStaysInRange) {
    buildRow(10);
    view->handlePressLogic(Vec2(1000, 500));
    view->handleMoveLogic(Vec2(900, 450));
    // The finger moved by −100 and −50; a horizontal view follows the first and ignores the
    // second.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, 0));
    view->handleMoveLogic(Vec2(3000, 450));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0)) << "no bouncing past the left end";
    // Switched off before the release, so that letting go cannot start a scroll that would hide
    // where the drag itself ended.
    view->setInertiaScrollEnabled(false);
    view->handleReleaseLogic(Vec2(3000, 450));
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FALSE(view->isOutOfBoundary());
}

TEST_F(ScrollViewScrolling, ReleaseAfterADragStartsADeceleratingInertiaScroll) {
    buildRow(10);
    view->handlePressLogic(Vec2(1500, 500));
    // The frames give the drag a duration; without them there would be no time to work out a speed
    // from.
    app.frames(6);  // 0.1 s
    view->handleMoveLogic(Vec2(1450, 500));
    view->handleReleaseLogic(Vec2(1400, 500));  // 100 points in 0.1 s: 1000 points/s
    ASSERT_TRUE(view->isAutoScrolling());
    EXPECT_TRUE(view->getAutoScrollMotion().isAttenuated());
    // The curve 1 − (1 − f)³ starts with slope 3, so a scroll that is to begin at 1000 points per
    // second has to cover speed · time / 3. That distance is added to the 100 already dragged.
    EXPECT_NEAR(view->getAutoScrollDestination().x, -100 - 1000 * ScrollView::kInertiaScrollTime / 3, 1.0f);
}

TEST_F(ScrollViewScrolling, NumbersThatAreNotNumbersChangeNothing) {
    buildRow(10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    view->jumpToDestination(Vec2(-300, 0));
    view->startAutoScrollToDestination(Vec2(nan, 0), 0.3f, true);
    view->startAutoScrollToDestination(Vec2(-inf, 0), 0.3f, true);
    // One bad coordinate discards the whole point: x = 0 would be a valid target, yet the content
    // stays at −300.
    view->jumpToDestination(Vec2(0, nan));
    app.advance(0.3f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-300, 0));
    // An unusable size falls back to the size of the view, which leaves 0 as the one possible
    // position. The −100 asked for next is therefore limited to 0.
    view->setInnerContainerSize(Size(nan, inf));
    EXPECT_EQ(view->getInnerContainerSize(), Size(1920, 480));
    view->startAutoScrollToDestination(Vec2(-100, 0), nan, false);
    app.frames(1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0)) << "no range left; no time means at once";
}

TEST_F(ScrollViewScrolling, FocusListenerThatRemovesTheViewDuringAKeyIsSurvived) {
    buildRow(10);
    ASSERT_TRUE(cells[4]->requestFocus());
    // Takes its own copy of the pointer, since the view field is cleared before the key is
    // pressed. Cell 5 gains the focus in the middle of the view's key handling, so the view has to
    // get through the rest of it after its removal.
    cells[5]->setOnFocusChangeListener([list = view](Widget*, bool gained) {
        if (gained)
            list->removeFromParent();
    });
    view = nullptr;  // freed during the key: only the scene held it
    press(Key::KEY_RIGHT_ARROW);
    EXPECT_EQ(root->getChildrenCount(), 0);
    // A key scroll lasts 21 frames, so 30 would bring out one that is still registered for the
    // removed view.
    app.frames(30);
}

TEST_F(ScrollViewScrolling, ViewRemovedWhileScrollingStopsQuietly) {
    buildRow(10);
    view->scrollToRight(0.5f, true);
    // Five of the 30 frames, so the view goes while its scroll is running. The 40 stepped
    // afterwards cover the remaining 25.
    app.frames(5);
    view->removeFromParent();
    view = nullptr;
    app.frames(40);
    // There is nothing left to compare: the test passes if the frames run without touching the
    // freed view.
    SUCCEED();
}

}  // namespace
