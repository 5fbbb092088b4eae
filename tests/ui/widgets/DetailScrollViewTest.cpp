/*
 * Checks the horizontal scroller of the detail page: focus moves between its children by direction
 * keys, and the scroller follows until the focused child is fully in view. makePage builds a play
 * button and a row of cells, and the tests press keys, let time pass and compare the inner
 * container's x with edges worked out by hand. The last test covers the screen with another scene
 * and returns, which ties the scroller's saved position to scene entry and exit.
 */
#include <gtest/gtest.h>

#include "DetailTestScreen.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/RelateView.h"

namespace {

using detail_test::DetailWidgetTest;
using detail_test::focusedTag;
using engine::Size;
using engine::Vec2;
using nimbus_test::focusDump;
using nimbus_test::press;
using KeyCode = engine::EventKeyboard::KeyCode;

using DetailScrollViewTest = DetailWidgetTest;

// The detail page: a horizontal scroller as wide as the screen with the play button on the first
// page and five related cells (450 wide, 380 apart) beyond it.
struct Page {
    detail_test::Screen screen;
    DetailScrollView* scroller;
};

constexpr int kCells = 5;

Page makePage(int cells = kCells) {
    Page p{detail_test::makeScreen(), DetailScrollView::create()};
    p.scroller->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    p.scroller->setContentSize(Size(1920, 860));
    p.scroller->setAnchorPoint(Vec2(0, 0));
    p.scroller->setPosition(Vec2(0, 0));
    // Each cell adds 380 to the view's width, so five give 3820. With no cells the content is as
    // wide as the view and there is nothing to scroll.
    p.scroller->setInnerContainerSize(Size(1920 + 380.0f * cells, 0));
    p.screen.root->addChild(p.scroller);
    DetailButton* play = DetailButton::create();
    play->setTag(100);
    play->setAnchorPoint(Vec2(0.5f, 0.5f));
    play->setPosition(Vec2(1535, 690));
    p.scroller->addChild(play);
    for (int i = 0; i < cells; ++i) {
        RelateView* cell = RelateView::create();
        cell->setTag(i);
        cell->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Cell i is centred at 2000 + 380 * i and is 450 wide, so cell 0 spans x = 1775 to 2225
        // and sticks out of a 1920 view. Neighbours overlap by 70 units.
        cell->setPosition(Vec2(2000 + 380.0f * i, 500));
        p.scroller->addChild(cell);
    }
    return p;
}

// Zero at the start and negative once scrolled to the right: an x of -305 puts content x = 305 at
// the view's left edge.
float innerX(const Page& p) { return p.scroller->getInnerContainerPosition().x; }

TEST_F(DetailScrollViewTest, TheViewItselfTakesNeitherFocusNorTouches) {
    DetailScrollView* view = DetailScrollView::create();
    ASSERT_NE(nullptr, view);
    // The focus belongs to the children; the scroller must not become a stop of its own on the way
    // to them.
    EXPECT_FALSE(view->isFocusEnabled());
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_EQ(Vec2(0, 0), view->getSavedPosition());
}

TEST_F(DetailScrollViewTest, DirectionKeysWalkTheCellsAndScrollEachIntoView) {
    Page p = makePage();
    app.runScene(p.screen.scene);
    ASSERT_EQ(100, focusedTag()) << focusDump();
    EXPECT_EQ(3820, p.scroller->getInnerContainerSize().width);

    // Right edges are 2225 + 380 * i, so cell 1 needs 1920 - 2605 = -685. On the way back from
    // -1825 the view shows 1825 to 3745: cell 1, from 2155, is fully inside and nothing moves,
    // while cell 0 starts at 1775 and pulls the view to -1775.
    struct Step {
        KeyCode key;
        bool consumed;
        int focusAfter;
        float innerXAfter;  // 0.35 s later
    };
    // A cell sticking out on the right is brought in until its right edge meets the view's.
    const Step script[] = {
        {KeyCode::KEY_RIGHT_ARROW, true, 0, 1920 - 2225},
        {KeyCode::KEY_RIGHT_ARROW, true, 1, 1920 - 2605},
        {KeyCode::KEY_RIGHT_ARROW, true, 2, 1920 - 2985},
        {KeyCode::KEY_RIGHT_ARROW, true, 3, 1920 - 3365},
        {KeyCode::KEY_RIGHT_ARROW, true, 4, 1920 - 3745},
        {KeyCode::KEY_RIGHT_ARROW, false, 4, 1920 - 3745},  // the last cell: nothing further
        {KeyCode::KEY_UP_ARROW, false, 4, 1920 - 3745},     // across the axis: never the view's
        {KeyCode::KEY_LEFT_ARROW, true, 3, 1920 - 3745},    // fully visible: no scroll
        {KeyCode::KEY_LEFT_ARROW, true, 2, 1920 - 3745},
        {KeyCode::KEY_LEFT_ARROW, true, 1, 1920 - 3745},
        {KeyCode::KEY_LEFT_ARROW, true, 0, -1775},  // its left edge meets the view's
        {KeyCode::KEY_LEFT_ARROW, true, 100, -1405},
    };
    for (const Step& s : script) {
        const int before = focusedTag();
        EXPECT_EQ(s.consumed, press(s.key)) << "from " << before;
        // The scroll is animated, so its full time has to pass before the offset can be compared.
        app.advance(engine::ui::ScrollView::kScrollToChildTime);
        EXPECT_EQ(s.focusAfter, focusedTag()) << "from " << before << "; focus is on " << focusDump();
        EXPECT_FLOAT_EQ(s.innerXAfter, innerX(p)) << "focus on " << focusedTag();
    }
}

TEST_F(DetailScrollViewTest, RowsOfNoneOneOrVeryManyCellsEndAtTheirLastCell) {
    struct Case {
        int cells;
        bool canScroll;
    };
    // No cells, a single one, and a row whose content is 1920 + 380 * 300 = 115920 wide.
    const Case cases[] = {{0, false}, {1, true}, {300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells");
        Page p = makePage(c.cells);
        app.runScene(p.screen.scene);
        EXPECT_EQ(c.canScroll, p.scroller->canScroll());
        // No frame runs between these presses, so the focus runs ahead of the scrolling. The
        // single wait afterwards must still end at the last cell.
        for (int i = 0; i < c.cells; ++i) {
            ASSERT_TRUE(press(KeyCode::KEY_RIGHT_ARROW)) << "towards cell " << i << "; focus is on " << focusDump();
        }
        app.advance(engine::ui::ScrollView::kScrollToChildTime);
        EXPECT_FALSE(press(KeyCode::KEY_RIGHT_ARROW)) << "past the last cell";
        // Without cells the focus stays on the play button, tag 100.
        EXPECT_EQ(c.cells - 1 < 0 ? 100 : c.cells - 1, focusedTag()) << focusDump();
        // The last cell's right edge meets the view's, inside the scroll range.
        const float expected = c.cells == 0 ? 0 : 1920 - (2000 + 380.0f * (c.cells - 1) + 225);
        // For one cell this is 1920 - 2225 = -305, within the limit of 1920 - 2300 = -380 checked
        // next.
        EXPECT_FLOAT_EQ(expected, innerX(p));
        EXPECT_GE(innerX(p), 1920 - p.scroller->getInnerContainerSize().width);
    }
}

TEST_F(DetailScrollViewTest, CoveredScreenComesBackScrolledWhereItWas) {
    Page p = makePage();
    // Entering the scene restores the saved position, which is still (0, 0), so an offset set
    // beforehand is lost.
    p.scroller->setInnerContainerPosition(Vec2(-500, 0));  // before the first entry
    app.runScene(p.screen.scene);
    EXPECT_EQ(Vec2(0, 0), p.scroller->getInnerContainerPosition()) << "the first entry starts at (0, 0)";

    // From the play button, four presses lead through cells 0, 1 and 2 to cell 3.
    for (int i = 0; i < 4; ++i) press(KeyCode::KEY_RIGHT_ARROW);
    app.advance(1.0f);
    ASSERT_EQ(3, focusedTag()) << focusDump();
    const float scrolled = innerX(p);
    ASSERT_FLOAT_EQ(1920 - 3365, scrolled);

    engine::Director* director = engine::Director::getInstance();
    struct Cover {
        const char* what;
        bool byKey;       // the focus key's scroll, or a programmatic one
        float runBefore;  // seconds of scrolling before the screen is covered
        float expected;   // where the scroll was headed
        bool crossFade;   // covered through the 0.3 s cross-fade a related video opens with
    };
    const Cover covers[] = {
        {"key scroll finished", true, 1.0f, 1920 - 3745, false},
        {"programmatic scroll still running", false, nimbus_test::HeadlessApp::kFrame * 3, -900, false},
        {"scroll running into a cross-fade", false, nimbus_test::HeadlessApp::kFrame * 3, -1200, true},
    };
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        // Only the first round moves the focus, from cell 3 to cell 4. The other rounds scroll
        // without touching it.
        if (c.byKey) press(KeyCode::KEY_RIGHT_ARROW);
        else p.scroller->startAutoScrollToDestination(Vec2(c.expected, 0), 0.5f, true);
        app.advance(c.runBefore);
        engine::Scene* cover = engine::Scene::create();
        if (c.crossFade) {
            director->pushScene(engine::TransitionCrossFade::create(0.3f, cover));
            // Longer than the 0.3 s fade, so the cover itself is the running scene by now and not
            // the transition.
            app.advance(0.5f);
        } else {
            director->pushScene(cover);
            app.frames(2);
        }
        ASSERT_EQ(cover, director->getRunningScene());
        // What is saved is the scroll's destination, not the point it had reached. A scroll cut
        // short after three frames therefore comes back completed.
        EXPECT_FLOAT_EQ(c.expected, p.scroller->getSavedPosition().x);
        director->popScene();
        app.frames(1);
        ASSERT_EQ(p.screen.scene, director->getRunningScene());
        EXPECT_FLOAT_EQ(c.expected, innerX(p)) << "restored on entry";
        // A scroll left over from before the cover would carry on after the return. Watching 30
        // frames catches a position that was restored and then dragged away.
        for (int frame = 1; frame <= 30; ++frame) {
            app.frames(1);
            ASSERT_FLOAT_EQ(c.expected, innerX(p)) << "moved away again " << frame << " frames after the entry";
        }
    }
    EXPECT_EQ(4, focusedTag()) << "the focus path survives the cover: " << focusDump();
}

}  // namespace
