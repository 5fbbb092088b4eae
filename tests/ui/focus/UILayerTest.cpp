// Keys through the real path: EventDispatcher → the running screen's UILayer → the focus path.
#include <gtest/gtest.h>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"

namespace {

using engine::Rect;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::FocusLog;
using nimbus_test::press;
using nimbus_test::release;
using nimbus_test::tap;
using nimbus_test::tile;
using KeyCode = engine::EventKeyboard::KeyCode;

// -1 stands for no focus; the tiles in these tests have positive tags, so it can't be mistaken for
// one.
int focusedTag() {
    Widget* w = focusedWidget();
    return w ? w->getTag() : -1;
}

// A widget that consumes one key itself, as overlays and tabs do.
class KeyEater : public Widget {
public:
    static KeyEater* create(KeyCode key) {
        // The key is stored before init(), whose result decides whether creation succeeded.
        return engine::Factory::create<KeyEater>([key](KeyEater* w) {
            w->_key = key;
            return w->init();
        });
    }
    bool dispatchKeyEvent(engine::EventKeyboard* event) override {
        // Tests only the key code, so press and release are both consumed; other keys get the
        // normal widget handling.
        if (event->getKeyCode() == _key) return true;
        return Widget::dispatchKeyEvent(event);
    }

private:
    KeyCode _key = KeyCode::KEY_NONE;
};

// A 2 × 3 grid of tiles under one top container:
//   row y 600: 11 12 13
//   row y 200: 21 22 23
struct Screen {
    // The pointers are plain shortcuts into one tree: top is a child of layer, and layer a child
    // of scene.
    engine::Scene* scene;
    UILayer* layer;
    Layout* top;
};

Screen makeGrid(int topTag = 1) {
    Screen s{engine::Scene::create(), UILayer::create(), box(topTag, Rect(0, 0, 1920, 1080))};
    s.scene->addChild(s.layer);
    s.layer->addChild(s.top);
    const float ys[] = {600, 200};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The tag is row then column, both from 1: r = 1, c = 2 gives 23, placed at x 1100, y
            // 200. Tile tags repeat between grids, so only topTag tells two screens apart.
            s.top->addChild(tile(10 * (r + 1) + c + 1, Rect(100 + 500.0f * c, ys[r], 300, 200)));
        }
    }
    return s;
}

class UILayerTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so each one starts from a reset
    // Director.
    nimbus_test::HeadlessApp app;
};

TEST_F(UILayerTest, FirstEntryFocusesTheFirstWidgetThatTakesIt) {
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    layer->addChild(engine::Node::create());                   // not a widget: skipped
    Widget* refuses = tile(5, Rect(0, 0, 10, 10), false);
    layer->addChild(refuses);
    Layout* second = box(1, Rect(0, 0, 1920, 1080));
    layer->addChild(second);
    Widget* taker = tile(7, Rect(500, 500, 10, 10));
    second->addChild(taker);
    Layout* third = box(2, Rect(0, 0, 1920, 1080));
    layer->addChild(third);
    Widget* never = tile(8, Rect(0, 0, 10, 10));
    third->addChild(never);
    app.runScene(scene);
    // Asks the widgets directly, because focusedWidget() searches below the top widget, which here
    // is the refusing tile, and would not see the taker.
    EXPECT_TRUE(taker->isFocused());
    EXPECT_FALSE(never->isFocused()) << "the walk stops at the first widget that takes the focus";
    EXPECT_EQ(refuses, layer->getTopWidget()) << "the first widget child is the top widget";
}

// A screen that placed the focus before it entered (a reply handled during the transition) keeps
// it, also when the focused widget's raised z-order moved it behind others in child order.
TEST_F(UILayerTest, FirstEntryKeepsAFocusTheScreenGaveBeforeIt) {
    struct Case {
        const char* name;
        int focusedBefore;  // -1: none
        int expected;
    };
    // 11 is where the walk lands by itself. The other two rows expect the earlier focus to
    // survive, once inside the first box and once in a later one.
    const Case cases[] = {{"none", -1, 11}, {"a later tile, raised", 23, 23}, {"in a second top-level box", 31, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No reset between cases: runScene() replaces the previous case's scene, and focus is
        // looked up in this case's own boxes.
        Screen s = makeGrid();
        Layout* other = box(3, Rect(0, 0, 1920, 100));
        s.layer->addChild(other);
        other->addChild(tile(31, Rect(0, 0, 100, 100)));
        auto byTag = [&](int tag) {
            Widget* found = nullptr;
            // The tiles are direct children of one box or the other, so both are searched.
            for (Layout* parent : {s.top, other}) {
                if (auto* w = dynamic_cast<Widget*>(parent->getChildByTag(tag))) found = w;
            }
            return found;
        };
        if (c.focusedBefore > 0) {
            Widget* target = byTag(c.focusedBefore);
            ASSERT_NE(target, nullptr);
            // Must happen before runScene(), since the test is about a focus that exists when the
            // layer enters.
            ASSERT_TRUE(target->requestFocus());
            target->setLocalZOrder(1);
        }
        app.runScene(s.scene);
        ASSERT_NE(byTag(c.expected), nullptr);
        EXPECT_TRUE(byTag(c.expected)->isFocused()) << focusDump();
        // Tile 11 may hold the focus only in the case that expects it; in the others this catches
        // a second focused tile next to the expected one.
        EXPECT_FALSE(byTag(11)->isFocused() && c.expected != 11) << "the first tile took the focus again";
    }
}

TEST_F(UILayerTest, DirectionKeysMoveOnPressOnly) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    ASSERT_EQ(11, focusedTag()) << focusDump();

    struct Step {
        KeyCode key;
        bool pressed;
        bool consumed;
        int focusAfter;
    };
    // Each step starts from the focus the previous one left. From 11, right and down lead to 22
    // and the next right to 23; there right and down find no neighbour, so both return false and
    // the focus stays on 23.
    const Step script[] = {
        {KeyCode::KEY_RIGHT_ARROW, true, true, 12},
        {KeyCode::KEY_RIGHT_ARROW, false, false, 12},  // releases are offered, then dropped
        {KeyCode::KEY_DOWN_ARROW, true, true, 22},
        {KeyCode::KEY_RIGHT_ARROW, true, true, 23},
        {KeyCode::KEY_RIGHT_ARROW, true, false, 23},  // rightmost: not consumed, focus stays
        {KeyCode::KEY_DOWN_ARROW, true, false, 23},
        {KeyCode::KEY_UP_ARROW, true, true, 13},
        {KeyCode::KEY_LEFT_ARROW, true, true, 12},
        {KeyCode::KEY_LEFT_ARROW, true, true, 11},
        {KeyCode::KEY_LEFT_ARROW, true, false, 11},
        {KeyCode::KEY_MENU, true, false, 11},
        {KeyCode::KEY_PLAY, false, false, 11},
    };
    int step = 0;
    for (const auto& k : script) {
        // No frame is stepped between keys: the dispatch is synchronous, so the new focus can be
        // read straight after the call.
        bool consumed = k.pressed ? press(k.key) : release(k.key);
        EXPECT_EQ(k.consumed, consumed) << "step " << step << ": " << focusDump();
        EXPECT_EQ(k.focusAfter, focusedTag()) << "step " << step << ": " << focusDump();
        ++step;
    }
}

TEST_F(UILayerTest, ListenersRunLoserFirstOnAKey) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    FocusLog log;
    // Attached after runScene(), so the first focus on 11 is not in the log and only the move from
    // 11 to 12 is.
    log.watchTree(s.top);
    press(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ("11- 12+", log.str());
}

TEST_F(UILayerTest, WithNothingFocusedOnlyRightAndUpFindAWidget) {
    for (KeyCode key : {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_RIGHT_ARROW,
                        KeyCode::KEY_UP_ARROW}) {
        // Each key gets a fresh engine and grid, so that a focus found by one key can't help the
        // next.
        app.reset();
        Screen s = makeGrid();
        app.runScene(s.scene);
        s.top->unFocus();
        ASSERT_EQ(-1, focusedTag()) << focusDump();
        // The search starts at (0, 0), and the tiles begin at x 100 and y 200: nothing lies to the
        // left or below, so left and down must return false.
        const bool moves = key == KeyCode::KEY_RIGHT_ARROW || key == KeyCode::KEY_UP_ARROW;
        EXPECT_EQ(moves, press(key)) << static_cast<int>(key) << ": " << focusDump();
        // From the bottom-left corner: right finds the lower row's first tile, up the nearest tile.
        if (key == KeyCode::KEY_RIGHT_ARROW || key == KeyCode::KEY_UP_ARROW) {
            EXPECT_EQ(21, focusedTag()) << static_cast<int>(key) << ": " << focusDump();
        }
    }
}

TEST_F(UILayerTest, OkReleaseClicksOnceAndEnterNever) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    int clicks = 0;
    // The first focus is on tile 11, and nothing in this test moves it, so the counter sees each
    // click that OK or Enter could cause.
    focusedWidget()->addClickEventListener([&](engine::Ref*) { ++clicks; });
    EXPECT_FALSE(press(KeyCode::KEY_DPAD_CENTER));
    // A second press without a release stands for key repeat; neither may click or be consumed.
    EXPECT_FALSE(press(KeyCode::KEY_DPAD_CENTER));  // held: repeated presses
    EXPECT_EQ(0, clicks);
    EXPECT_TRUE(release(KeyCode::KEY_DPAD_CENTER));
    EXPECT_EQ(1, clicks);
    // tap() covers both halves of Enter, so false means that neither was consumed.
    EXPECT_FALSE(tap(KeyCode::KEY_ENTER));
    EXPECT_EQ(1, clicks);
}

TEST_F(UILayerTest, BackReleasePopsAndBackPressDoesNothing) {
    Screen home = makeGrid(1);
    app.runScene(home.scene);
    Screen second = makeGrid(2);
    app.director()->pushScene(second.scene);
    // The pushed scene is checked only after a frame; the pop below is given one as well.
    app.frames(1);
    ASSERT_EQ(second.scene, app.director()->getRunningScene());

    EXPECT_FALSE(press(KeyCode::KEY_BACK));
    app.frames(1);
    EXPECT_EQ(second.scene, app.director()->getRunningScene()) << "a press never pops";
    // Returns false although the screen pops: going back is what the layer does with a release
    // that no widget consumed, and it does not mark the event as consumed.
    EXPECT_FALSE(release(KeyCode::KEY_BACK));
    app.frames(1);
    EXPECT_EQ(home.scene, app.director()->getRunningScene());
    // One scene left shows that the pushed screen was taken off the stack, not covered by another.
    EXPECT_EQ(1u, app.director()->getSceneCount());
}

TEST_F(UILayerTest, BackConsumedBelowDoesNotPop) {
    Screen home = makeGrid(1);
    app.runScene(home.scene);
    // Built by hand, because the key eater has to be the widget that holds the focus.
    Screen overlay{engine::Scene::create(), UILayer::create(), box(2, Rect(0, 0, 1920, 1080))};
    overlay.scene->addChild(overlay.layer);
    overlay.layer->addChild(overlay.top);
    overlay.top->addChild(KeyEater::create(KeyCode::KEY_BACK));
    overlay.top->getChildren().at(0)->setTag(9);
    // Set before the push, so that the layer's first focus can land on the eater; without focus it
    // would not be offered the key.
    static_cast<Widget*>(overlay.top->getChildren().at(0))->setFocusEnabled(true);
    app.director()->pushScene(overlay.scene);
    app.frames(1);
    ASSERT_EQ(9, focusedTag()) << focusDump();
    // The eater consumes the release too, so it never gets as far as the pop, and the overlay is
    // still running a frame later.
    EXPECT_TRUE(tap(KeyCode::KEY_BACK));
    app.frames(1);
    EXPECT_EQ(overlay.scene, app.director()->getRunningScene());
}

TEST_F(UILayerTest, ScreenWithoutWidgetsConsumesNothingButBackStillPops) {
    Screen home = makeGrid(1);
    app.runScene(home.scene);
    engine::Scene* empty = engine::Scene::create();
    // A layer with no children has no top widget, so there is nothing to offer a key to; Back must
    // work without one.
    empty->addChild(UILayer::create());
    app.director()->pushScene(empty);
    app.frames(1);
    EXPECT_FALSE(press(KeyCode::KEY_RIGHT_ARROW));
    EXPECT_FALSE(tap(KeyCode::KEY_DPAD_CENTER));
    EXPECT_FALSE(release(KeyCode::KEY_BACK));
    app.frames(1);
    EXPECT_EQ(home.scene, app.director()->getRunningScene());
}

TEST_F(UILayerTest, PoppedScreenKeepsItsFocusAndKeysGoToTheRunningScreenOnly) {
    Screen home = makeGrid(1);
    app.runScene(home.scene);
    // Moves the focus off the default, 11 to 21 to 22, so that a repeated first focus would show
    // up as 11 at the end.
    press(KeyCode::KEY_DOWN_ARROW);
    press(KeyCode::KEY_RIGHT_ARROW);
    ASSERT_EQ(22, focusedTag()) << focusDump();

    Screen second = makeGrid(2);
    app.director()->pushScene(second.scene);
    app.frames(1);
    EXPECT_EQ(11, focusedTag()) << "the pushed screen's own first focus: " << focusDump();
    press(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(12, focusedTag());
    // Searched from the covered screen's own top container, because focusedWidget() sees only the
    // running scene.
    Widget* homeFocus = home.top->findFocus();
    ASSERT_NE(nullptr, homeFocus);
    EXPECT_EQ(22, homeFocus->getTag()) << "the covered screen did not hear the key";

    release(KeyCode::KEY_BACK);
    app.frames(1);
    ASSERT_EQ(home.scene, app.director()->getRunningScene());
    EXPECT_EQ(22, focusedTag()) << "re-entering does not redo the first focus: " << focusDump();
}

TEST_F(UILayerTest, RefusedLinkOrPlainTopWidgetLeavesTheKeyUnconsumed) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    Widget* locked = tile(99, Rect(0, 0, 10, 10), false);
    s.top->addChild(locked);
    // An explicit link takes precedence over the search, which would have found 12. When the
    // linked widget refuses, the key is not passed on to that search: the focus stays on 11 and
    // the press is unconsumed.
    focusedWidget()->setNextFocusRightWidget(locked);
    EXPECT_FALSE(press(KeyCode::KEY_RIGHT_ARROW));
    EXPECT_EQ(11, focusedTag()) << focusDump();

    // A top widget that is not a container gets the key but no search runs.
    app.reset();
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    // The tile is a direct child of the layer, so it is both the top widget and the focused one.
    layer->addChild(tile(3, Rect(0, 0, 100, 100)));
    app.runScene(scene);
    EXPECT_FALSE(press(KeyCode::KEY_RIGHT_ARROW));
    EXPECT_EQ(3, focusedTag());
}

TEST_F(UILayerTest, RemovingTheFocusedWidgetFromItsClickKeepsAFocus) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    Widget* first = focusedWidget();
    // The sender leaves the tree while its own click is still being handled, which is the case
    // this test guards.
    first->addClickEventListener([](engine::Ref* sender) { static_cast<Widget*>(sender)->removeFromParent(); });
    EXPECT_TRUE(release(KeyCode::KEY_DPAD_CENTER));
    // Checked before any frame, so the focus must pass to 12 during the removal itself.
    EXPECT_EQ(12, focusedTag()) << focusDump();
    app.frames(1);
    // Shows that the focus is usable after the removal and not just set: down from 12 reaches 22.
    EXPECT_TRUE(press(KeyCode::KEY_DOWN_ARROW));
    EXPECT_EQ(22, focusedTag()) << focusDump();
}

TEST_F(UILayerTest, TraceLinesAreWrittenOnlyWhenTracingIsOn) {
    Screen s = makeGrid();
    app.runScene(s.scene);
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns. The checks before that point are EXPECTs, which don't leave the function early, so
    // the clean-up below is reached even when one fails.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // Moves from 11 to 12 with tracing off; the same key with tracing on then moves from 12 to 13,
    // the tag looked for below.
    press(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_TRUE(lines.empty());
    engine::setTraceLogging(true);
    press(KeyCode::KEY_RIGHT_ARROW);
    release(KeyCode::KEY_DPAD_CENTER);
    s.top->clearFocus();
    // Tracing and the sink are global to the process, so both are put back for the tests that
    // follow.
    engine::setTraceLogging(false);
    engine::setLogSink(nullptr);
    EXPECT_FALSE(lines.empty());
    bool namesTheTarget = false;
    // One line with the tag is enough; the wording and number of the lines are left open.
    for (const auto& line : lines) namesTheTarget |= line.find("13") != std::string::npos;
    EXPECT_TRUE(namesTheTarget) << "the search's trace names the tile it moved to";
}

}  // namespace
