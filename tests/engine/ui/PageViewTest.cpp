/*
 * Drives a page view through key presses, focus requests, direct scroll calls and touches, and
 * checks where its pages end up, frame by frame, in a headless app. Most tests share a fixture
 * that puts one view into a running scene and fills it with three pages of unequal width. A key
 * goes into the top widget, the view moves the focus and starts a scroll, and the test then steps
 * frames until the scroll is due to end. The page-change listener records the view's state at the
 * moment of the call, so order can be checked as well as outcome. The last two tests build plain
 * page views whose pages take the view's size.
 */
#include "engine/ui/PageView.h"

#include <gtest/gtest.h>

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
using engine::ui::PageView;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::describeFocus;
using nimbus_test::HeadlessApp;
using nimbus_test::tile;

namespace {

using Key = EventKeyboard::KeyCode;

// Pages that keep their own widths, side by side, as the home screen lays them out.
class SideBySidePageView : public PageView {
public:
    // Two-phase creation: the caller gets an autoreleased view, so it has to be added to a parent
    // to stay alive. If init() fails the view is deleted here and the caller gets null.
    static SideBySidePageView* create() {
        auto* view = new SideBySidePageView();
        if (view->init()) {
            view->autorelease();
            return view;
        }
        delete view;
        return nullptr;
    }
    void addPage(Layout* page) override {
        // A null page or one already in the list is dropped before anything changes, so a page
        // cannot be counted twice in the widths below.
        if (!page || _pages.contains(page))
            return;
        // The new page starts where the earlier ones end. With widths 4281, 2893 and 1920 the
        // pages start at 0, 4281 and 7174. The sum has to be taken before the page joins _pages,
        // or it would include the page's own width.
        float x = 0;
        for (Layout* p : _pages) x += p->getContentSize().width;
        page->setPosition(Vec2(x, 0));
        _pages.pushBack(page);
        Layout::addChild(page);
        // Comes after the page has joined _pages, so that the boundaries are worked out with the
        // new page in the list.
        updateBoundaryPages();
    }
    // Both layout hooks are left empty so that each page keeps the width it was given and the
    // position from addPage(). The plain PageView gives its pages the view's own size, as
    // PagesTakeTheViewsSizeAndSitSideBySide shows.
    void updateAllPagesSize() override {}
    void updateAllPagesPosition() override {}
};

// What the listener saw when it was called. The state has to be copied at that moment, because by
// the time a test looks, the index has changed and the pages may have moved.
struct PageChange {
    int index;
    int currentWhenCalled;
    float newPageXWhenCalled;
};

// Three pages 4281, 2893 and 1920 wide in a view 1920 × 604 with a fading edge of 89, like the
// home screen. Each page holds one row of tiles 300 wide; tags are page × 100 + column.
class PageViewKeys : public ::testing::Test {
protected:
    // Builds scene, layer, top widget and page view, then runs the scene. The pages come later,
    // from buildHome(), so that a test can also use the view while it is empty.
    void SetUp() override {
        scene = Scene::create();
        UILayer* layer = UILayer::create();
        scene->addChild(layer);
        root = box(1, Rect(0, 0, 1920, 1080));
        layer->addChild(root);
        view = SideBySidePageView::create();
        view->setTag(2);
        view->setPosition(Vec2(0, 216));
        view->setContentSize(Size(1920, 604));
        view->setFadingEdgeLength(89);
        view->setOnPageChangeListener([this](PageView* sender, int index) {
            EXPECT_EQ(sender, view);
            // The index may name no page: scrollToPage(7) reports 7 although there are three
            // pages. The recorded x is 0 in that case.
            Layout* page = sender->getPage(index);
            changes.push_back({index, sender->getCurrentPageIndex(), page ? page->getPositionX() : 0.0f});
        });
        root->addChild(view);
        app.runScene(scene);
    }

    // Adds one page with its row of tiles. The number goes into the tags, so pages have to be
    // added in the order of their numbers for tags and page indices to agree.
    Layout* addPage(int number, float width, const std::vector<float>& tileXs) {
        Layout* page = box(10 + number, Rect(0, 0, width, 604));
        view->addPage(page);
        for (size_t i = 0; i < tileXs.size(); ++i) {
            page->addChild(tile(number * 100 + static_cast<int>(i), Rect(tileXs[i], 150, 300, 300)));
        }
        return page;
    }

    // On each page the last tile ends on the page's right edge: 3981 + 300 = 4281, 2593 + 300 =
    // 2893 and 1620 + 300 = 1920. Focusing it therefore brings the fading edge into play at the
    // very end of a page.
    void buildHome() {
        // Page 0: tiles up to 4281; the tile at 1600 ends at 1900, within 89 of the view's edge.
        pages.push_back(addPage(0, 4281, {0, 400, 800, 1200, 1600, 2000, 2400, 2800, 3200, 3600, 3981}));
        pages.push_back(addPage(1, 2893, {0, 400, 2593}));
        pages.push_back(addPage(2, 1920, {0, 400, 1620}));
    }

    // Looks the tile up inside its own page, since tags are unique just within a page: tile 10 of
    // page 0 has the same tag as page 0 itself. Needs buildHome() first, and gives null for a
    // column that does not exist.
    Widget* tileAt(int page, int column) {
        return dynamic_cast<Widget*>(pages[static_cast<size_t>(page)]->getChildByTag(page * 100 + column));
    }

    // True means that something below the top widget consumed the key; false means that the key is
    // left for whoever dispatched it.
    bool press(Key key) {
        EventKeyboard event(key, true);
        return root->dispatchKeyEvent(&event);
    }
    bool release(Key key) {
        EventKeyboard event(key, false);
        return root->dispatchKeyEvent(&event);
    }
    std::string focus() { return describeFocus(root); }
    // The view sits at world x 0, so this world coordinate is also the tile's distance from the
    // view's left edge.
    float worldLeft(Widget* w) { return w->convertToWorldSpace(Vec2::ZERO).x; }

    // Declared first, so it is constructed before the other fields and destroyed after them.
    HeadlessApp app;
    Scene* scene = nullptr;
    Layout* root = nullptr;
    // Not owned: the scene tree keeps the view alive. A test that removes the view has to clear
    // this pointer.
    SideBySidePageView* view = nullptr;
    std::vector<Layout*> pages;
    std::vector<PageChange> changes;
};

TEST_F(PageViewKeys, FadingEdgeKeepsTheFocusedTile89PointsInsideTheViewsRightEdge) {
    buildHome();
    ASSERT_TRUE(tileAt(0, 3)->requestFocus());
    ASSERT_FALSE(view->isAutoScrolling()) << "1200 … 1500 keeps its margins";

    EXPECT_TRUE(press(Key::KEY_RIGHT_ARROW));
    EXPECT_TRUE(tileAt(0, 4)->isFocused()) << focus();
    ASSERT_TRUE(view->isAutoScrolling());
    // Tile 4 spans 1600 … 1900 and may reach no further than 1920 − 89 = 1831, so the pages move
    // left by 1900 − 1831 = 69.
    EXPECT_FLOAT_EQ(view->getAutoScrollDistance(), -69.0f);
    EXPECT_FLOAT_EQ(view->getAutoScrollSpeed(), 69.0f / 0.2f);
    EXPECT_EQ(view->getAutoScrollDirection(), PageView::AutoScrollDirection::LEFT);
    EXPECT_TRUE(changes.empty()) << "the same page: no page change";

    app.frames(11);
    EXPECT_TRUE(view->isAutoScrolling()) << "0.2 s is 12 frames";
    app.frames(1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(pages[0]->getPositionX(), -69.0f);
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 4281.0f - 69.0f) << "all pages move together";
    EXPECT_FLOAT_EQ(worldLeft(tileAt(0, 4)) + 300, 1920.0f - 89.0f);
}

TEST_F(PageViewKeys, LeftWithinAScrolledPageKeepsTheFadingEdgeOnTheLeft) {
    buildHome();
    // Moves page 0 far enough left for the later presses to run into the left margin: 3100 − 1831
    // = 1269.
    ASSERT_TRUE(tileAt(0, 7)->requestFocus());  // 2800 … 3100: scrolled so it ends at 1831
    app.advance(0.2f);
    ASSERT_FLOAT_EQ(pages[0]->getPositionX(), -1269.0f);
    // Visible from 1269; the tile at 1200 sticks out on the left.
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    // Tiles 6, 5 and 4 sit 1131, 731 and 331 from the view's left edge, inside both margins, so
    // these steps cause no scroll. The fourth press reaches tile 3, whose left edge is at 1200 −
    // 1269 = −69.
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    EXPECT_TRUE(tileAt(0, 3)->isFocused()) << focus();
    app.advance(0.2f);
    EXPECT_FLOAT_EQ(pages[0]->getPositionX(), -1111.0f);  // 1200 − 89
    EXPECT_FLOAT_EQ(worldLeft(tileAt(0, 3)), 89.0f);
}

TEST_F(PageViewKeys, PageRightCallsTheListenerWithTheNewIndexBeforeTheAnimationStarts) {
    buildHome();
    // Tile 10 ends at 4281, so the pages move to 1831 − 4281 = −2450. That is beyond 1920 − 4281 =
    // −2361, the place where the page's right edge would meet the view's: the fading edge wins,
    // and page 1 already shows from 1831 on.
    ASSERT_TRUE(tileAt(0, 10)->requestFocus());  // the last tile of page 0
    app.advance(0.2f);
    changes.clear();

    EXPECT_TRUE(press(Key::KEY_RIGHT_ARROW));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].index, 1);
    EXPECT_EQ(changes[0].currentWhenCalled, 0) << "called before the index changes";
    EXPECT_FLOAT_EQ(changes[0].newPageXWhenCalled, 4281.0f - 2450.0f) << "nothing has moved yet";

    EXPECT_EQ(view->getCurrentPageIndex(), 1) << "current as soon as the scroll starts";
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_TRUE(tileAt(1, 0)->isFocused()) << focus();
    app.frames(19);
    EXPECT_TRUE(view->isAutoScrolling()) << "0.33 s ends on frame 20";
    app.frames(1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 0.0f) << "the next page is shown from its left end";
}

TEST_F(PageViewKeys, PageLeftShowsThePreviousPageAtItsRightEnd) {
    buildHome();
    // Goes to the page at once, without an animation. The list of changes is not cleared
    // afterwards, so the single entry expected below also shows that this call reports nothing to
    // the listener.
    view->setCurrentPageIndex(1);
    ASSERT_FLOAT_EQ(pages[1]->getPositionX(), 0.0f);
    ASSERT_TRUE(tileAt(1, 0)->requestFocus());

    EXPECT_TRUE(press(Key::KEY_LEFT_ARROW));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].index, 0);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    // Asks just for some focus inside page 0; which tile gets it is left open.
    EXPECT_NE(describeFocus(pages[0]), "none") << "the previous page takes the focus: " << focus();
    app.advance(0.33f);
    EXPECT_FLOAT_EQ(pages[0]->getPositionX(), -(4281.0f - 1920.0f));
    EXPECT_FLOAT_EQ(pages[0]->getPositionX() + 4281.0f, 1920.0f) << "its right edge on the view's right edge";
}

TEST_F(PageViewKeys, PageEndsOfTheFirstAndLastPageAreNotConsumed) {
    buildHome();
    ASSERT_TRUE(tileAt(0, 0)->requestFocus());
    EXPECT_FALSE(press(Key::KEY_LEFT_ARROW)) << "left on the first page's leftmost tile";
    EXPECT_TRUE(tileAt(0, 0)->isFocused());

    // Jumps to the last page. Its tile 2 has no neighbour on the right and there is no page 3 to
    // turn to, so the key has to come back unconsumed, with focus and listener untouched.
    view->setCurrentPageIndex(2);
    ASSERT_TRUE(tileAt(2, 2)->requestFocus());
    changes.clear();
    EXPECT_FALSE(press(Key::KEY_RIGHT_ARROW)) << "right on the last tile of the last page";
    EXPECT_TRUE(tileAt(2, 2)->isFocused()) << focus();
    EXPECT_TRUE(changes.empty());
}

TEST_F(PageViewKeys, UpAndDownAndOtherKeysAreNeverHandled) {
    buildHome();
    pages[0]->addChild(tile(50, Rect(400, 460, 300, 100)));  // a tile above column 1
    // Column 1 now has a neighbour above it, so the up key is refused although there is a tile it
    // could move to.
    ASSERT_TRUE(tileAt(0, 1)->requestFocus());
    for (Key key : {Key::KEY_UP_ARROW, Key::KEY_DOWN_ARROW, Key::KEY_ENTER, Key::KEY_MENU}) {
        EXPECT_FALSE(press(key));
        EXPECT_TRUE(tileAt(0, 1)->isFocused()) << focus();
    }
    EXPECT_FALSE(release(Key::KEY_RIGHT_ARROW)) << "releases of direction keys are not handled";
    EXPECT_TRUE(tileAt(0, 1)->isFocused());
}

// With no page there is nothing to focus, so the events go straight to the view instead of through
// the top widget. Calls that name page 0 or a null child must do nothing as well.
TEST_F(PageViewKeys, APageViewWithoutPagesConsumesNothing) {
    for (Key key : {Key::KEY_LEFT_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_UP_ARROW, Key::KEY_DOWN_ARROW,
                    Key::KEY_DPAD_CENTER}) {
        EventKeyboard down(key, true);
        EventKeyboard up(key, false);
        EXPECT_FALSE(view->dispatchKeyEvent(&down));
        EXPECT_FALSE(view->dispatchKeyEvent(&up));
    }
    EXPECT_FALSE(view->pageLeft());
    EXPECT_FALSE(view->pageRight());
    EXPECT_FALSE(view->canScroll());
    EXPECT_FALSE(view->arrowScroll(FocusDirection::RIGHT));
    view->scrollToPageOffset(0, 10, 0.2f);
    view->scrollToChild(nullptr);
    EXPECT_FALSE(view->isAutoScrolling());
    std::vector<Widget*> candidates;
    view->addFocusables(candidates, FocusDirection::RIGHT);
    EXPECT_TRUE(candidates.empty());
}

TEST_F(PageViewKeys, OnlyTheCurrentPageIsOfferedToASearchFromTheMomentItsScrollStarts) {
    buildHome();
    // Asks the view anew on each call, so the same lambda shows the offer before and after the
    // scroll starts. Tags make a failure easier to read than pointers.
    auto tagsOffered = [this] {
        std::vector<Widget*> candidates;
        view->addFocusables(candidates, FocusDirection::RIGHT);
        std::vector<int> tags;
        for (Widget* w : candidates) tags.push_back(w->getTag());
        return tags;
    };
    EXPECT_EQ(tagsOffered().size(), 11u);
    // No frame is stepped after this call: the index changes when the scroll starts, and the offer
    // follows the index, not the positions.
    view->scrollToPage(2, 0.33f);
    EXPECT_EQ(tagsOffered(), (std::vector<int>{200, 201, 202})) << "before the pages have moved";

    pages[2]->setVisible(false);
    EXPECT_TRUE(tagsOffered().empty());

    // Page 2 is still hidden here, so the view offers itself even when its current page has
    // nothing to offer.
    view->setFocusEnabled(true);
    std::vector<Widget*> candidates;
    view->addFocusables(candidates, FocusDirection::RIGHT);
    EXPECT_EQ(candidates, std::vector<Widget*>{view}) << "a focus-enabled page view is one target";
}

TEST_F(PageViewKeys, ScrollToPageAndScrollToPageOffsetTellTheListenerInTheirOwnOrder) {
    buildHome();
    view->scrollToPage(7, 0.33f);
    ASSERT_EQ(changes.size(), 1u) << "scrollToPage tells the listener before checking the index";
    EXPECT_EQ(changes[0].index, 7);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FALSE(view->isAutoScrolling());

    changes.clear();
    // Both sides of the valid range 0 … 2 are tried. Neither may reach the listener or change the
    // index.
    view->scrollToPageOffset(7, 0, 0.33f);
    view->scrollToPageOffset(-1, 0, 0.33f);
    EXPECT_TRUE(changes.empty()) << "scrollToPageOffset checks the index first";
    EXPECT_EQ(view->getCurrentPageIndex(), 0);

    view->scrollToPage(0, 0.33f);
    EXPECT_TRUE(changes.empty()) << "the current page: no change to report";
}

TEST_F(PageViewKeys, AutomaticScrollStopsAtTheBoundaryPages) {
    buildHome();
    int turns = 0;
    view->addEventListener([&](engine::Ref*, PageView::EventType type) {
        if (type == PageView::EventType::TURNING)
            ++turns;
    });
    // Page 2 is exactly as wide as the view, so an offset of 500 would put its right edge at 1420.
    // The scroll has to stop with the page at 0 and still report one TURNING.
    view->scrollToPageOffset(2, 500, 0.2f);  // would take the last page's right edge inside the view
    app.advance(0.5f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(pages[2]->getPositionX(), 0.0f);
    EXPECT_EQ(turns, 1);

    // A negative offset asks for page 0 at +300, which would leave a gap on the left. The scroll
    // stops at 0 and TURNING is reported once more.
    view->scrollToPageOffset(0, -300, 0.2f);  // would take the first page's left edge off the left
    app.advance(0.5f);
    EXPECT_FLOAT_EQ(pages[0]->getPositionX(), 0.0f);
    EXPECT_EQ(turns, 2);
}

// A duration of zero or less moves the pages inside the call itself, so positions are checked
// without stepping a frame.
TEST_F(PageViewKeys, ScrollWithoutDurationJumpsAtOnce) {
    buildHome();
    view->scrollToPage(1, 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 0.0f);
    view->scrollToPage(2, -1.0f);
    EXPECT_FLOAT_EQ(pages[2]->getPositionX(), 0.0f);

    // A NaN that got into a position would stay there, since any sum with NaN is NaN. The finite
    // positions checked after the next scroll show that none did.
    view->scrollToPageOffset(2, std::numeric_limits<float>::quiet_NaN(), 0.2f);
    view->scrollToPage(1, std::numeric_limits<float>::quiet_NaN());
    app.advance(0.4f);
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 0.0f) << "no time that is a number: at once";
    EXPECT_FLOAT_EQ(pages[2]->getPositionX(), 2893.0f);
}

TEST_F(PageViewKeys, FocusArrivingFromOutsideScrollsTheCurrentPage) {
    buildHome();
    ASSERT_TRUE(tileAt(0, 8)->requestFocus());  // 3200 … 3500 on the current page
    EXPECT_TRUE(view->isAutoScrolling());
    app.advance(0.2f);
    EXPECT_FLOAT_EQ(worldLeft(tileAt(0, 8)) + 300, 1831.0f);
}

TEST_F(PageViewKeys, ListenerThatRemovesTheViewDuringAPageTurnIsSurvived) {
    buildHome();
    ASSERT_TRUE(tileAt(0, 10)->requestFocus());
    // Replaces the fixture's listener, which compares the sender with view. The new one captures
    // nothing, so it needs no pointer that the removal could leave dangling.
    view->setOnPageChangeListener([](PageView* sender, int) { sender->removeFromParent(); });
    view = nullptr;  // freed during the key: only the scene held it
    press(Key::KEY_RIGHT_ARROW);
    EXPECT_EQ(root->getChildrenCount(), 0);
    // A page turn lasts 20 frames; 30 are stepped so that a scroll still registered for the freed
    // view would show up.
    app.frames(30);
}

// ---------------------------------------------------------------------------------------------

TEST(PageViewLayout, PagesTakeTheViewsSizeAndSitSideBySide) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    PageView* view = PageView::create();
    view->setContentSize(Size(800, 400));
    scene->addChild(view);
    app.runScene(scene);
    std::vector<Layout*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(box(i, Rect(0, 0, 100, 100)));
        view->addPage(pages.back());
    }
    // Neither a page that is already there nor a null page may change the count or the positions.
    view->addPage(pages[1]);
    view->addPage(nullptr);
    ASSERT_EQ(view->getPageCount(), 3) << "a page is added once";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[static_cast<size_t>(i)]->getContentSize(), Size(800, 400));
        EXPECT_FLOAT_EQ(pages[static_cast<size_t>(i)]->getPositionX(), 800.0f * i);
    }

    view->scrollToPage(2, 0.3f);
    app.advance(0.3f);
    EXPECT_FLOAT_EQ(pages[2]->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(pages[0]->getPositionX(), -1600.0f);

    view->setCurrentPageIndex(1);
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 0.0f);

    // Inserting in front moves the shown page from index 1 to 2, and removing pages[0], now at
    // index 1, brings it back to 1. The current index has to follow the page, not the number.
    Layout* inserted = box(9, Rect(0, 0, 10, 10));
    view->insertPage(inserted, 0);
    EXPECT_EQ(view->getCurrentPageIndex(), 2) << "the shown page stays current";
    EXPECT_EQ(view->getPage(0), inserted);
    view->removePage(pages[0]);
    EXPECT_EQ(view->getCurrentPageIndex(), 1) << "still the same page";
    EXPECT_EQ(view->getPage(1), pages[1]);
    view->removeAllPages();
    EXPECT_EQ(view->getPageCount(), 0);
    EXPECT_EQ(view->getChildrenCount(), 0);
}

TEST(PageViewLayout, TouchReleaseTurnsPastTheThresholdOrReturns) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    PageView* view = PageView::create();
    view->setContentSize(Size(800, 400));
    scene->addChild(view);
    app.runScene(scene);
    for (int i = 0; i < 3; ++i) view->addPage(box(i, Rect(0, 0, 100, 100)));
    // Turns the custom limit on, so that the 200 set next decides whether a release turns the
    // page.
    view->setUsingCustomScrollThreshold(true);
    view->setCustomScrollThreshold(200);

    // Moving the finger left asks for the next page. 600 to 500 is 100, under the limit of 200, so
    // page 0 comes back; 600 to 350 is 250 and turns to page 1. No move event is sent in between,
    // so the release position alone has to give the distance.
    view->handlePressLogic(Vec2(600, 200));
    view->handleReleaseLogic(Vec2(500, 200));
    EXPECT_EQ(view->getCurrentPageIndex(), 0) << "100 is short of the threshold";
    app.advance(0.33f);
    EXPECT_FLOAT_EQ(view->getPage(0)->getPositionX(), 0.0f) << "back to the page";

    view->handlePressLogic(Vec2(600, 200));
    view->handleReleaseLogic(Vec2(350, 200));
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    app.advance(0.33f);
    EXPECT_FLOAT_EQ(view->getPage(1)->getPositionX(), 0.0f);
}

}  // namespace
