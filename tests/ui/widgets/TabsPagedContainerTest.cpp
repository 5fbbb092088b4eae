// The home screen's paged container: pages side by side at their own widths, the focused tile
// raised above its page, up kept inside a page, and pages entered sideways at the near edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/PageLayout.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/TabWidget.h"

namespace {

using engine::EventKeyboard;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::press;
using nimbus_test::release;
using nimbus_test::tile;
using KeyCode = EventKeyboard::KeyCode;

int focusedTag() {
    Widget* w = focusedWidget();
    return w ? w->getTag() : -1;
}

PageLayout* page(float width, float height = 604) {
    PageLayout* p = PageLayout::create(Size(width, height));
    p->setAnchorPoint(Vec2::ZERO);
    return p;
}

std::string tagsInChildOrder(Node* parent) {
    std::string out;
    for (Node* child : parent->getChildren()) out += (out.empty() ? "" : " ") + std::to_string(child->getTag());
    return out;
}

class PagedContainerTest : public nimbus_test::HeadlessTest {};

TEST_F(PagedContainerTest, PagesSitSideBySideAtTheirOwnWidthsAndAreAddedOnce) {
    TVPageView* view = TVPageView::create(Size(1920, 604));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isClippingEnabled());
    PageLayout* pages[] = {page(1700), page(2300), page(1600)};
    for (PageLayout* p : pages) view->addPage(p);
    view->addPage(pages[1]);  // already a page
    view->addPage(nullptr);
    ASSERT_EQ(view->getPageCount(), 3);
    ASSERT_EQ(view->getChildrenCount(), 3);

    const float xs[] = {0, 1700, 4000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->getPage(i), pages[i]);
        EXPECT_EQ(pages[i]->getPosition(), Vec2(xs[i], 0)) << "page " << i;
    }
    // The view never resizes or re-places its pages, not even when its own size changes.
    view->setContentSize(Size(1280, 500));
    const float widths[] = {1700, 2300, 1600};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i]->getPosition(), Vec2(xs[i], 0)) << "page " << i;
        EXPECT_EQ(pages[i]->getContentSize(), Size(widths[i], 604)) << "page " << i;
    }
}

TEST_F(PagedContainerTest, FocusedTileIsRaisedAndTheOthersKeepTheirOrder) {
    PageLayout* p = page(1920);
    Node* decoration = engine::Sprite::create();  // not a tile: renumbered with the rest
    decoration->setTag(9);
    p->addChild(decoration);
    for (int tag = 1; tag <= 4; ++tag) p->addChild(tile(tag, Rect(100.0f + 400 * tag, 100, 300, 300)));

    struct Step {
        int focus;
        const char* order;  // tags in child order afterwards
    } steps[] = {
        {3, "9 1 2 4 3"},
        {1, "9 2 4 3 1"},
        {1, "9 2 4 3 1"},  // already focused: no change
        {4, "9 2 3 1 4"},
    };
    for (const Step& step : steps) {
        static_cast<Widget*>(p->getChildByTag(step.focus))->requestFocus();
        EXPECT_EQ(tagsInChildOrder(p), step.order) << "after focusing " << step.focus;
        int highest = 0;
        for (Node* child : p->getChildren())
            if (child->getTag() != step.focus) highest = std::max(highest, child->getLocalZOrder());
        EXPECT_GT(p->getChildByTag(step.focus)->getLocalZOrder(), highest) << "after focusing " << step.focus;
    }
}

TEST_F(PagedContainerTest, PageEnteredSidewaysStartsAtTheUpperTileOfTheNearEdge) {
    // Page 1920 × 604 with two columns of two tiles; child order puts the bottom-left tile first.
    //   y 302: 2 (x 0)   4 (x 1500)
    //   y   0: 1 (x 0)   3 (x 1500)
    struct Case {
        FocusDirection direction;
        float pageX;  // where the page sits in the world
        int expected;
        const char* why;
    } cases[] = {
        {FocusDirection::LEFT, 0, 4, "from the right: right column, upper tile"},
        {FocusDirection::RIGHT, 0, 2, "from the left: left column, upper tile"},
        {FocusDirection::LEFT, -3000, 4, "a page left of the view, as pageLeft enters it"},
        {FocusDirection::RIGHT, 1920, 2, "a page right of the view, as pageRight enters it"},
        {FocusDirection::LEFT, 5000, 1, "nothing left of the probe: first focusable child"},
        {FocusDirection::UP, 0, 1, "up: first focusable child"},
        {FocusDirection::DOWN, 0, 1, "down: first focusable child"},
    };
    for (const Case& c : cases) {
        Layout* world = box(100, Rect(c.pageX, 0, 1920, 604));
        engine::RetainScope keepWorld(world);
        PageLayout* p = page(1920);
        world->addChild(p);
        p->addChild(tile(1, Rect(0, 0, 400, 302)));
        p->addChild(tile(2, Rect(0, 302, 400, 302)));
        p->addChild(tile(3, Rect(1500, 0, 400, 302)));
        p->addChild(tile(4, Rect(1500, 302, 400, 302)));
        EXPECT_TRUE(p->requestFocus(c.direction, Rect(0, 0, 0, 0))) << c.why;
        Widget* focused = p->findFocus();
        EXPECT_EQ(focused ? focused->getTag() : -1, c.expected) << c.why;
    }
}

TEST_F(PagedContainerTest, UpOnTheTopRowIsNotConsumedByThePage) {
    PageLayout* p = page(1920);
    engine::RetainScope keepP(p);
    Widget* top = tile(1, Rect(0, 302, 400, 302));
    Widget* bottom = tile(2, Rect(0, 0, 400, 302));
    p->addChild(top);
    p->addChild(bottom);
    EventKeyboard up(KeyCode::KEY_UP_ARROW, true);
    EventKeyboard upReleased(KeyCode::KEY_UP_ARROW, false);

    ASSERT_TRUE(bottom->requestFocus());
    EXPECT_FALSE(p->dispatchKeyEvent(&upReleased)) << "releases never move the focus";
    EXPECT_TRUE(bottom->isFocused());
    EXPECT_TRUE(p->dispatchKeyEvent(&up));
    EXPECT_TRUE(top->isFocused());
    EXPECT_FALSE(p->dispatchKeyEvent(&up));
    EXPECT_TRUE(top->isFocused());
}

// A small home screen: a tab host with the tabs 11 12 at the top and a page view (tag 1002) of two
// pages below; page 0 is wider than the view.
//   page 0 (2500 wide)                page 1 (1920 wide)
//   y 354: 2 (x 0)   4 (x 2000)       6 (x 0)   8 (x 1500)
//   y   0: 1 (x 0)   3 (x 2000)       5 (x 0)   7 (x 1500)
// Tiles are 400 × 250. An outside widget 90 sits in the gap between tiles 1 and 2, nearer to
// either of them than the other by the screen-wide rule.
struct HomeScreen {
    engine::Scene* scene = nullptr;
    TabHost* host = nullptr;
    TabWidget* strip = nullptr;
    TVPageView* view = nullptr;
    PageLayout* pages[2] = {nullptr, nullptr};
};

HomeScreen buildHome() {
    HomeScreen s;
    s.scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    s.scene->addChild(layer);
    s.host = TabHost::create();
    s.host->setContentSize(Size(1920, 1080));
    layer->addChild(s.host);

    s.strip = TabWidget::create();
    s.strip->setAnchorPoint(Vec2::ZERO);
    s.strip->setPosition(Vec2(218, 936));
    s.strip->setTag(TabHost::kTabWidgetTag);
    s.host->addChild(s.strip);
    for (int i = 0; i < 2; ++i) {
        SelectedButton* tab = SelectedButton::create();
        tab->setTag(11 + i);
        tab->setAnchorPoint(Vec2::ZERO);
        tab->setPosition(Vec2(185.0f * i, 0));
        tab->setContentSize(Size(80, 140));
        s.strip->addChild(tab);
    }
    s.strip->setCurrentTab(0);

    s.view = TVPageView::create(Size(1920, 604));
    s.view->setAnchorPoint(Vec2::ZERO);
    s.view->setPosition(Vec2(0, 216));
    s.view->setTag(TabHost::kContentTag);
    s.view->setFadingEdgeLength(89);
    TVPageView* view = s.view;
    TabWidget* strip = s.strip;
    s.strip->setOnTabChangeListener([view](TabWidget*, int index) { view->scrollToPage(index, 0.33f); });
    s.view->setOnPageChangeListener([strip](engine::ui::PageView*, int index) { strip->setCurrentTab(index); });
    s.host->addChild(s.view);

    s.pages[0] = page(2500);
    s.pages[1] = page(1920);
    s.view->addPage(s.pages[0]);
    s.view->addPage(s.pages[1]);
    const float rightColumn[] = {2000, 1500};
    for (int i = 0; i < 2; ++i) {
        const int base = 4 * i;
        s.pages[i]->addChild(tile(base + 1, Rect(0, 0, 400, 250)));
        s.pages[i]->addChild(tile(base + 2, Rect(0, 354, 400, 250)));
        s.pages[i]->addChild(tile(base + 3, Rect(rightColumn[i], 0, 400, 250)));
        s.pages[i]->addChild(tile(base + 4, Rect(rightColumn[i], 354, 400, 250)));
    }
    s.host->addChild(tile(90, Rect(100, 500, 200, 20)));  // world y 500…520, tiles 1 and 2 end at 466 and start at 570
    return s;
}

TEST_F(PagedContainerTest, KeyScriptThroughTabsAndPages) {
    HomeScreen s = buildHome();
    app.runScene(s.scene);
    ASSERT_EQ(focusedTag(), 11) << focusDump();

    struct Step {
        KeyCode key;
        int focused;
        int page;          // the page view's current page
        float page0X;      // where page 0 sits once the scroll is over
        int currentTab;
    } script[] = {
        {KeyCode::KEY_DOWN_ARROW, 2, 0, 0, 0},
        {KeyCode::KEY_DOWN_ARROW, 90, 0, 0, 0},  // the screen-wide rule: 90 is nearer than tile 1
        {KeyCode::KEY_DOWN_ARROW, 1, 0, 0, 0},
        // Up inside the page first: tile 2, although the outside widget 90 is nearer.
        {KeyCode::KEY_UP_ARROW, 2, 0, 0, 0},
        // Top row: the page lets up go, the host sends it to the selected tab.
        {KeyCode::KEY_UP_ARROW, 11, 0, 0, 0},
        {KeyCode::KEY_DOWN_ARROW, 2, 0, 0, 0},
        // Tile 4 ends at 2400: the page shifts so that it ends 89 inside the view (2400 + 89 − 1920).
        {KeyCode::KEY_RIGHT_ARROW, 4, 0, -569, 0},
        // Off the page's right end: page 1 from its left side, upper tile; the tab follows the page.
        {KeyCode::KEY_RIGHT_ARROW, 6, 1, -2500, 1},
        {KeyCode::KEY_RIGHT_ARROW, 8, 1, -2500, 1},
        {KeyCode::KEY_RIGHT_ARROW, 8, 1, -2500, 1},  // last tile of the last page: stays
        {KeyCode::KEY_LEFT_ARROW, 6, 1, -2500, 1},
        // Off page 1's left end: page 0 from its right side, shown scrolled to its right end.
        {KeyCode::KEY_LEFT_ARROW, 4, 0, -580, 0},
        {KeyCode::KEY_DOWN_ARROW, 3, 0, -580, 0},
        // Up from the lower row of the right column stays in the page.
        {KeyCode::KEY_UP_ARROW, 4, 0, -580, 0},
        {KeyCode::KEY_UP_ARROW, 11, 0, -580, 0},
        // Choosing the second tab turns the pages (the listener) without moving the focus there.
        {KeyCode::KEY_RIGHT_ARROW, 12, 1, -2500, 1},
        {KeyCode::KEY_DOWN_ARROW, 6, 1, -2500, 1},
    };
    for (size_t i = 0; i < sizeof(script) / sizeof(script[0]); ++i) {
        const Step& step = script[i];
        press(step.key);
        release(step.key);
        app.advance(0.5f);
        EXPECT_EQ(focusedTag(), step.focused) << "step " << i << ": focus is at " << focusDump();
        EXPECT_EQ(s.view->getCurrentPageIndex(), step.page) << "step " << i;
        EXPECT_NEAR(s.pages[0]->getPositionX(), step.page0X, 0.01) << "step " << i;
        EXPECT_NEAR(s.pages[1]->getPositionX(), step.page0X + 2500, 0.01) << "step " << i << ": pages move together";
        EXPECT_EQ(s.strip->getCurrentTab(), step.currentTab) << "step " << i;
    }
}

// The home screen's own geometry: three tabs at (218, 936), the page view 1920 × 604 at (0, 216)
// with a fading edge of 89, and pages of 4281, 2893 and 1920 whose tiles sit at the home layout's
// centres and sizes. Tile tags are 100 × (page + 1) + the tile's number in its page.
struct HomeTile {
    int tag;
    float cx, cy, w, h;
};
const HomeTile kHomeTiles[] = {
    {101, 390, 454, 420, 300},  {102, 390, 150, 420, 300},  {103, 780, 454, 300, 300},
    {104, 780, 150, 300, 300},  {105, 1151, 302, 435, 604}, {106, 1590, 402, 435, 406},
    {107, 1590, 97, 435, 194},  {108, 1902, 302, 180, 604}, {109, 2086, 302, 180, 604},
    {110, 2270, 302, 180, 604}, {111, 2581, 302, 435, 604}, {112, 3020, 302, 435, 604},
    {113, 3452, 454, 420, 300}, {114, 3452, 150, 420, 300}, {115, 3883, 402, 435, 406},
    {116, 3883, 97, 435, 194},
    {201, 397, 302, 435, 604},  {202, 836, 302, 435, 604},  {203, 1275, 454, 435, 300},
    {204, 1275, 150, 435, 300}, {205, 1647, 454, 300, 300}, {206, 1647, 150, 300, 300},
    {207, 1951, 454, 300, 300}, {208, 1951, 150, 300, 300}, {209, 2255, 454, 300, 300},
    {210, 2255, 150, 300, 300}, {211, 2559, 454, 300, 300}, {212, 2559, 150, 300, 300},
    {301, 380, 302, 400, 604},  {302, 784, 302, 400, 604},  {303, 1188, 302, 400, 604},
};

TEST_F(PagedContainerTest, HomeLayoutKeyScript) {
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    TabHost* host = TabHost::create();
    host->setContentSize(Size(1920, 1080));
    layer->addChild(host);
    TabWidget* strip = TabWidget::create();
    strip->setAnchorPoint(Vec2::ZERO);
    strip->setPosition(Vec2(218, 936));
    strip->setTag(TabHost::kTabWidgetTag);
    host->addChild(strip);
    for (int i = 0; i < 3; ++i) {
        SelectedButton* tab = SelectedButton::create();
        tab->setTag(11 + i);
        tab->setAnchorPoint(Vec2::ZERO);
        tab->setPosition(Vec2(185.0f * i, 0));
        tab->setContentSize(Size(80, 140));
        strip->addChild(tab);
    }
    strip->setCurrentTab(0);
    TVPageView* view = TVPageView::create(Size(1920, 604));
    view->setAnchorPoint(Vec2::ZERO);
    view->setPosition(Vec2(0, 216));
    view->setTag(TabHost::kContentTag);
    view->setFadingEdgeLength(89);
    strip->setOnTabChangeListener([view](TabWidget*, int index) { view->scrollToPage(index, 0.33f); });
    view->setOnPageChangeListener([strip](engine::ui::PageView*, int index) { strip->setCurrentTab(index); });
    host->addChild(view);
    PageLayout* pages[] = {page(4281), page(2893), page(1920)};
    for (PageLayout* p : pages) view->addPage(p);
    for (const HomeTile& t : kHomeTiles)
        pages[t.tag / 100 - 1]->addChild(tile(t.tag, Rect(t.cx - t.w / 2, t.cy - t.h / 2, t.w, t.h)));
    app.runScene(scene);
    ASSERT_EQ(focusedTag(), 11) << focusDump();

    struct Step {
        KeyCode key;
        int focused;
        int page;
        float page0X;  // pages 1 and 2 sit 4281 and 7174 to its right
    } script[] = {
        {KeyCode::KEY_DOWN_ARROW, 101, 0, 0},
        {KeyCode::KEY_DOWN_ARROW, 102, 0, 0},
        {KeyCode::KEY_UP_ARROW, 101, 0, 0},
        {KeyCode::KEY_UP_ARROW, 11, 0, 0},  // top row: the selected tab
        {KeyCode::KEY_DOWN_ARROW, 101, 0, 0},
        {KeyCode::KEY_RIGHT_ARROW, 103, 0, 0},
        {KeyCode::KEY_RIGHT_ARROW, 105, 0, 0},
        {KeyCode::KEY_RIGHT_ARROW, 106, 0, 0},  // the upper of two tiles at the same distance
        // From here each tile's right edge plus 89 passes the view's right edge: the page follows.
        {KeyCode::KEY_RIGHT_ARROW, 108, 0, -161},
        {KeyCode::KEY_RIGHT_ARROW, 109, 0, -345},
        {KeyCode::KEY_RIGHT_ARROW, 110, 0, -529},
        {KeyCode::KEY_RIGHT_ARROW, 111, 0, -967},
        {KeyCode::KEY_RIGHT_ARROW, 112, 0, -1406},
        {KeyCode::KEY_RIGHT_ARROW, 113, 0, -1831},  // a tie of minor distances: the first added
        {KeyCode::KEY_RIGHT_ARROW, 115, 0, -2269},
        {KeyCode::KEY_DOWN_ARROW, 116, 0, -2269},
        {KeyCode::KEY_UP_ARROW, 115, 0, -2269},
        // Off the end: the next page from its left edge, at its leftmost tile.
        {KeyCode::KEY_RIGHT_ARROW, 201, 1, -4281},
        // Back: the first page shown at its right end, at its upper right tile.
        {KeyCode::KEY_LEFT_ARROW, 115, 0, -2361},
        {KeyCode::KEY_RIGHT_ARROW, 201, 1, -4281},
        {KeyCode::KEY_RIGHT_ARROW, 202, 1, -4281},
        {KeyCode::KEY_RIGHT_ARROW, 203, 1, -4281},
        {KeyCode::KEY_RIGHT_ARROW, 205, 1, -4281},
        {KeyCode::KEY_RIGHT_ARROW, 207, 1, -4551},
        {KeyCode::KEY_RIGHT_ARROW, 209, 1, -4855},
        {KeyCode::KEY_RIGHT_ARROW, 211, 1, -5159},
        {KeyCode::KEY_RIGHT_ARROW, 301, 2, -7174},
        {KeyCode::KEY_RIGHT_ARROW, 302, 2, -7174},
        {KeyCode::KEY_LEFT_ARROW, 301, 2, -7174},
        {KeyCode::KEY_LEFT_ARROW, 211, 1, -5254},  // the upper tile of the right column
        {KeyCode::KEY_UP_ARROW, 12, 1, -5254},      // the tab of this page
    };
    for (size_t i = 0; i < sizeof(script) / sizeof(script[0]); ++i) {
        const Step& step = script[i];
        press(step.key);
        release(step.key);
        app.advance(0.5f);
        EXPECT_EQ(focusedTag(), step.focused) << "step " << i << ": focus is at " << focusDump();
        EXPECT_EQ(view->getCurrentPageIndex(), step.page) << "step " << i;
        EXPECT_EQ(strip->getCurrentTab(), step.page) << "step " << i;
        EXPECT_NEAR(pages[0]->getPositionX(), step.page0X, 0.01) << "step " << i;
        EXPECT_NEAR(pages[1]->getPositionX(), step.page0X + 4281, 0.01) << "step " << i;
        EXPECT_NEAR(pages[2]->getPositionX(), step.page0X + 7174, 0.01) << "step " << i;
    }
}

TEST_F(PagedContainerTest, TouchReleaseTurnsByItsOwnRule) {
    struct Case {
        int startPage;
        float drag;  // points moved right (negative: left)
        int expectedPage;
        float expectedX;  // the start page's x after the turn is over
        const char* why;
    } cases[] = {
        {0, -150, 1, -1920, "dragged left past the threshold: next page"},
        {0, -50, 0, -50, "dragged left less than the threshold: left where it is"},
        {1, 50, 0, 1920, "dragged right by any amount: previous page"},
        {1, 150, 0, 1920, "dragged right past the threshold: previous page"},
        {0, 50, 0, 0, "the first page cannot be dragged right"},
    };
    for (const Case& c : cases) {
        engine::Scene* scene = engine::Scene::create();
        TVPageView* view = TVPageView::create(Size(1920, 604));
        scene->addChild(view);
        PageLayout* pages[] = {page(1920), page(1920), page(1920)};
        for (PageLayout* p : pages) view->addPage(p);
        view->setCustomScrollThreshold(100);
        view->setUsingCustomScrollThreshold(true);
        app.runScene(scene);
        view->setCurrentPageIndex(c.startPage);
        view->handlePressLogic(Vec2(960, 300));
        view->handleMoveLogic(Vec2(960 + c.drag / 2, 300));
        view->handleReleaseLogic(Vec2(960 + c.drag, 300));
        app.advance(0.5f);
        EXPECT_EQ(view->getCurrentPageIndex(), c.expectedPage) << c.why;
        EXPECT_FLOAT_EQ(pages[c.startPage]->getPositionX(), c.expectedX) << c.why;
    }
}

TEST_F(PagedContainerTest, PageViewWithoutPagesConsumesNothing) {
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Layout* top = box(1, Rect(0, 0, 1920, 1080));
    layer->addChild(top);
    top->addChild(tile(5, Rect(100, 900, 200, 100)));
    TVPageView* view = TVPageView::create(Size(1920, 604));
    top->addChild(view);
    app.runScene(scene);
    ASSERT_EQ(focusedTag(), 5) << focusDump();
    EventKeyboard right(KeyCode::KEY_RIGHT_ARROW, true);
    EXPECT_FALSE(view->dispatchKeyEvent(&right));
    view->setCurrentPageIndex(3);
    view->scrollToPage(2, 0.33f);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FALSE(view->requestFocus());
    EXPECT_EQ(focusedTag(), 5) << focusDump();
}

}  // namespace
