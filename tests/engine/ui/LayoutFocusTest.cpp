// Container focus: the focus path, focus entering containers, keys down the path, removal repair.
#include <gtest/gtest.h>

#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"

namespace {

using engine::EventKeyboard;
using engine::Rect;
using engine::ui::FocusDirection;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::box;
using nimbus_test::describeFocus;
using nimbus_test::FocusLog;
using nimbus_test::tile;
using KeyCode = EventKeyboard::KeyCode;

// layer → top(1) → rowA(2) → a1(20) a2(21)
//                → rowB(3) → b1(30) b2(31)
class LayoutFocusTest : public ::testing::Test {
public:
    // The removal test calls this again for each of its cases, so it has to assign each node
    // pointer anew and must not depend on a tree left by an earlier call.
    void SetUp() override {
        scene = engine::Scene::create();
        layer = UILayer::create();
        scene->addChild(layer);
        top = box(1, Rect(0, 0, 1920, 1080));
        layer->addChild(top);
        rowA = box(2, Rect(0, 600, 1920, 300));
        rowB = box(3, Rect(0, 200, 1920, 300));
        top->addChild(rowA);
        top->addChild(rowB);
        // A tile's tag divided by 10 gives its row's tag, 31 / 10 = 3 for rowB; the removal test
        // finds a tile's row this way, so new tiles must keep to the scheme.
        a1 = tile(20, Rect(100, 0, 200, 200));
        a2 = tile(21, Rect(400, 0, 200, 200));
        b1 = tile(30, Rect(100, 0, 200, 200));
        b2 = tile(31, Rect(400, 0, 200, 200));
        rowA->addChild(a1);
        rowA->addChild(a2);
        rowB->addChild(b1);
        rowB->addChild(b2);
        app.runScene(scene);  // first entry focuses a1
        // Watching starts after the scene has run, so a1's first gain is not recorded and the
        // first test can expect "20- 31+" without a leading "20+".
        log.watchTree(top);
    }
    std::string where() { return describeFocus(top) + ", events " + log.str(); }

    nimbus_test::HeadlessApp app;
    // These pointers hold no reference. Two tests retain the nodes they still read after taking
    // them out of the tree.
    engine::Scene* scene = nullptr;
    UILayer* layer = nullptr;
    Layout *top = nullptr, *rowA = nullptr, *rowB = nullptr;
    Widget *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr;
    FocusLog log;
};

TEST_F(LayoutFocusTest, PathPointsThroughEachContainerToTheFocusedWidget) {
    ASSERT_EQ(a1, top->findFocus()) << where();
    EXPECT_EQ(rowA, top->getFocusedWidget());
    EXPECT_EQ(a1, rowA->getFocusedWidget());

    ASSERT_TRUE(b2->requestFocus());
    // Each event is the widget's tag with - for losing and + for gaining the focus; the loss is
    // reported before the gain.
    EXPECT_EQ("20- 31+", log.str());
    EXPECT_EQ(rowB, top->getFocusedWidget());
    EXPECT_EQ(b2, rowB->getFocusedWidget());
    EXPECT_EQ(nullptr, rowA->getFocusedWidget()) << "containers off the path point nowhere";
    EXPECT_FALSE(a1->isFocused());
    EXPECT_EQ(b2, top->findFocus());
    // findFocus answers for the subtree it is called on: b2 from rowB, nothing from rowA, though
    // both hang under the same root.
    EXPECT_EQ(b2, rowB->findFocus());
    EXPECT_EQ(nullptr, rowA->findFocus());
}

TEST_F(LayoutFocusTest, FocusEnteringAContainerGoesToItsFirstTakerInChildOrder) {
    Layout* row = box(4, Rect(0, 0, 1920, 100));
    top->addChild(row);
    Widget* hidden = tile(40, Rect(0, 0, 10, 10));
    hidden->setVisible(false);
    Widget* late = tile(41, Rect(0, 0, 10, 10));
    Widget* early = tile(42, Rect(0, 0, 10, 10));
    Widget* internal = tile(43, Rect(0, 0, 10, 10));
    // Added before the ordinary children, so arrival order alone would put it first; the test
    // shows that it still comes last.
    row->addProtectedChild(internal);
    // The z-orders run against the order of adding: late arrives before early but has 2 against 1,
    // and hidden would win with 0 if visibility were not checked.
    row->addChild(hidden, 0);
    row->addChild(late, 2);
    row->addChild(early, 1);
    ASSERT_TRUE(row->requestFocus());
    EXPECT_EQ(early, top->findFocus()) << "z-order 1 before 2, hidden skipped: " << where();

    early->setFocusEnabled(false);
    late->setFocusEnabled(false);
    // With both ordinary tiles disabled and the third still hidden, the internal tile is the one
    // taker left; the overload with a direction and a rect reaches it too.
    ASSERT_TRUE(row->requestFocus(FocusDirection::LEFT, Rect(0, 0, 0, 0)));
    EXPECT_EQ(internal, top->findFocus()) << "internal children come after the ordinary ones";
    EXPECT_EQ(internal, row->getFocusedWidget());

    // Switching the flag off does not take away the focus the tile already holds. The request then
    // finds no taker, returns false and leaves the path as it was.
    internal->setFocusEnabled(false);
    EXPECT_FALSE(row->requestFocus());
    EXPECT_EQ(internal, top->findFocus()) << "a refused request changes nothing";
}

TEST_F(LayoutFocusTest, FocusEnabledContainerIsOneTarget) {
    // Without this flag a request on a row is handed to its children; with it the row takes the
    // focus itself.
    rowB->setFocusEnabled(true);
    log.watch(rowB);
    ASSERT_TRUE(rowB->requestFocus());
    EXPECT_EQ(rowB, top->findFocus()) << where();
    EXPECT_EQ(nullptr, rowB->getFocusedWidget()) << "a focused container ends the path";
    EXPECT_EQ(rowB, top->getFocusedWidget());

    std::vector<Widget*> candidates;
    // The container adds itself and stops there: b1 and b2 are focusable but are not offered,
    // hence one candidate instead of three.
    rowB->addFocusables(candidates, FocusDirection::DOWN);
    ASSERT_EQ(1u, candidates.size());
    EXPECT_EQ(rowB, candidates[0]);

    // Its children are still reachable by explicit requests; the container then loses the focus.
    log.clear();
    ASSERT_TRUE(b1->requestFocus());
    EXPECT_EQ("3- 30+", log.str());
    EXPECT_FALSE(rowB->isFocused());
    EXPECT_EQ(b1, top->findFocus());

    // And taking the focus back unfocuses the branch below it first.
    log.clear();
    ASSERT_TRUE(rowB->requestFocus());
    EXPECT_EQ("30- 3+", log.str());
    EXPECT_EQ(nullptr, rowB->getFocusedWidget());
}

TEST_F(LayoutFocusTest, KeysTravelDownThePathOnly) {
    int clicks = 0;
    b1->addClickEventListener([&](engine::Ref*) { ++clicks; });
    EventKeyboard okUp(KeyCode::KEY_DPAD_CENTER, false);
    // The result says whether someone handled the key. It ends at a1, so b1's listener is not
    // reached although b1 is in the same tree.
    EXPECT_FALSE(top->dispatchKeyEvent(&okUp)) << "a1 has no click listener";
    ASSERT_TRUE(b1->requestFocus());
    EXPECT_TRUE(top->dispatchKeyEvent(&okUp));
    EXPECT_EQ(1, clicks);
    EXPECT_FALSE(rowA->dispatchKeyEvent(&okUp)) << "off the path: no focused child to ask";

    // A focused container clicks itself.
    int containerClicks = 0;
    rowA->setFocusEnabled(true);
    rowA->addClickEventListener([&](engine::Ref*) { ++containerClicks; });
    ASSERT_TRUE(rowA->requestFocus());
    EXPECT_TRUE(top->dispatchKeyEvent(&okUp));
    EXPECT_EQ(1, containerClicks);
    // The count for b1 stays at 1: a key handled by the focused container is not passed on to its
    // children.
    EXPECT_EQ(1, clicks);
}

TEST_F(LayoutFocusTest, UnFocusOnAContainerDropsItsBranchButNotItsParentsPointer) {
    ASSERT_TRUE(b1->requestFocus());
    log.clear();
    // Works downwards only: b1 is told of the loss and rowB's own link is cleared, but the parent
    // is not informed.
    rowB->unFocus();
    EXPECT_EQ("30-", log.str());
    EXPECT_EQ(nullptr, rowB->getFocusedWidget());
    EXPECT_EQ(rowB, top->getFocusedWidget());
    // top still links to rowB, yet the search ends there without a focused widget. A link that is
    // set is therefore no proof that something below has the focus.
    EXPECT_EQ(nullptr, top->findFocus());
}

TEST_F(LayoutFocusTest, ClearFocusClearsThePathAndRefocusesTheFirstFocusable) {
    ASSERT_TRUE(b2->requestFocus());
    log.clear();
    // Unlike unFocus, this clears the links up to the root and then looks for a new target from
    // the start of the screen, so the focus lands on a1 and not on b1 beside it.
    b2->clearFocus();
    EXPECT_EQ("31- 20+", log.str());
    EXPECT_EQ(a1, top->findFocus()) << where();
    EXPECT_EQ(nullptr, rowB->getFocusedWidget());

    // From the container: the same widget may end up focused again.
    log.clear();
    top->clearFocus();
    // The loss and the gain are both reported even though a1 ends up where it began, so listeners
    // see a full round and not silence.
    EXPECT_EQ("20- 20+", log.str());
    EXPECT_EQ(a1, top->findFocus());
    EXPECT_EQ(rowA, top->getFocusedWidget());
}

TEST_F(LayoutFocusTest, ClearFocusOutsideAScreenJustClears) {
    Layout* loose = box(5, Rect(0, 0, 100, 100));
    Widget* w = tile(50, Rect(0, 0, 10, 10));
    loose->addChild(w);
    // The request works without a scene or layer above the container. Refocusing after a clear
    // does not happen there, so w stays unfocused although it could take the focus.
    ASSERT_TRUE(w->requestFocus());
    loose->clearFocus();
    EXPECT_FALSE(w->isFocused());
    EXPECT_EQ(nullptr, loose->findFocus());
}

// How a branch is taken away, and where the focus must end up.
struct RemovalCase {
    const char* name;
    int focusTag;                                   // focused before the removal
    // The fixture comes in as an argument, so the lambdas capture nothing and use the pointers
    // stored by the latest SetUp. They need the fixture's members to be public.
    std::function<void(LayoutFocusTest&)> remove;
    int expectedTag;                                // -1: nothing focused
};

TEST_F(LayoutFocusTest, RemovingTheFocusedBranchRefocusesTheFirstFocusable) {
    const RemovalCase cases[] = {
        {"focused leaf", 31, [](LayoutFocusTest& t) { t.b2->removeFromParent(); }, 20},
        {"container holding the focus", 31, [](LayoutFocusTest& t) { t.top->removeChild(t.rowB); }, 20},
        {"all children of the holder", 31, [](LayoutFocusTest& t) { t.rowB->removeAllChildren(); }, 20},
        {"first row while it holds the focus", 20, [](LayoutFocusTest& t) { t.rowA->removeFromParent(); }, 30},
        {"a branch off the path", 31, [](LayoutFocusTest& t) { t.rowA->removeFromParent(); }, 31},
        {"an unfocused sibling", 31, [](LayoutFocusTest& t) { t.b1->removeFromParent(); }, 31},
        {"everything", 31, [](LayoutFocusTest& t) { t.top->removeAllChildren(); }, -1},
    };
    for (const auto& c : cases) {
        // The framework has already run this once; each case builds another tree because the one
        // before it was taken apart.
        SetUp();
        engine::Vector<Layout*> keep;  // the rows outlive their removal, so the check below can look at them
        keep.pushBack(rowA);
        keep.pushBack(rowB);
        // The row is found first, then the tile in it: focusTag 20 looks up child 2 and then child
        // 20.
        Widget* target = dynamic_cast<Widget*>(top->getChildByTag(c.focusTag / 10)->getChildByTag(c.focusTag));
        ASSERT_TRUE(target && target->requestFocus()) << c.name;
        c.remove(*this);
        Widget* focused = top->findFocus();
        // When rowA goes while a1 has the focus, b1 with tag 30 is the first one left. Removals
        // off the path must keep 31, and an emptied root gives -1.
        EXPECT_EQ(c.expectedTag, focused ? focused->getTag() : -1) << c.name << ": " << where();
        // The path must never point at a removed child.
        for (Layout* container : {top, rowA, rowB}) {
            // Rows already out of the tree are checked as well: a link may remain only if its
            // target is still a child of the container that holds it.
            Widget* link = container->getFocusedWidget();
            if (link) {
                EXPECT_EQ(container, link->getParent()) << c.name;
            }
        }
    }
}

TEST_F(LayoutFocusTest, RemovingAFocusedInternalChildRepairsThePath) {
    Widget* internal = tile(60, Rect(0, 0, 10, 10));
    // The last argument is the tag, kept for lookup through getProtectedChildByTag.
    rowB->addProtectedChild(internal, 0, 60);
    EXPECT_EQ(internal, rowB->getProtectedChildByTag(60));
    ASSERT_TRUE(internal->requestFocus());
    EXPECT_EQ(internal, rowB->getFocusedWidget());
    internal->removeFromParent();  // reaches removeProtectedChild
    // The replacement is the first focusable of the whole screen, a1, and not b1, which sits in
    // the same row as the removed tile.
    EXPECT_EQ(a1, top->findFocus()) << where();
    EXPECT_EQ(nullptr, rowB->getProtectedChildByTag(60));
    EXPECT_EQ(nullptr, internal->getParent());
}

TEST_F(LayoutFocusTest, RequestsOnRemovedOrHiddenWidgetsLeaveTheScreenFocusAlone) {
    ASSERT_TRUE(b1->requestFocus());
    Widget* removed = b2;
    // Removal gives up the parent's reference; holding one here keeps the widget valid for the
    // request made on it afterwards.
    engine::RetainScope keepRemoved(removed);
    removed->removeFromParent();
    // The result is left unchecked, since a detached widget may accept the focus for itself. What
    // matters is that the path on the screen still ends at b1.
    removed->requestFocus();  // focusable on its own, but no longer part of the screen
    EXPECT_EQ(b1, top->findFocus()) << where();
    EXPECT_EQ(b1, rowB->getFocusedWidget());

    a2->setVisible(false);
    EXPECT_FALSE(a2->requestFocus());
    EXPECT_EQ(b1, top->findFocus()) << where();
}

TEST_F(LayoutFocusTest, ListenerRemovingItsOwnWidgetLeavesOneConsistentFocus) {
    // Losing: a1's listener removes a1 while the focus moves to b1.
    a1->setOnFocusChangeListener([](Widget* w, bool gained) {
        if (!gained) w->removeFromParent();
    });
    // a1 is removed in the middle of this request. The repair that normally follows the removal of
    // a focused widget must not send the focus elsewhere and override b1.
    ASSERT_TRUE(b1->requestFocus());
    EXPECT_EQ(b1, top->findFocus()) << where();
    EXPECT_EQ(nullptr, rowA->getFocusedWidget());
    EXPECT_EQ(nullptr, rowA->getChildByTag(20));

    // Gaining: b2's listener removes b2 as soon as it gets the focus.
    b2->setOnFocusChangeListener([](Widget* w, bool gained) {
        if (gained) w->removeFromParent();
    });
    // The result is not checked, because b2 has already left the tree when the call returns. The
    // test leaves open which widget takes over.
    b2->requestFocus();
    Widget* focused = top->findFocus();
    ASSERT_NE(nullptr, focused) << where();
    EXPECT_NE(31, focused->getTag()) << where();
    int flagged = 0;
    // Only a2 and b1 are asked: a1 and b2 were removed by their own listeners and may no longer
    // exist.
    for (Widget* w : {a2, b1}) flagged += w->isFocused() ? 1 : 0;
    EXPECT_EQ(1, flagged) << "exactly one focused widget: " << where();
}

TEST_F(LayoutFocusTest, LosingListenerThatRequestsFocusElsewhereLeavesOneFocus) {
    // a1's listener, on losing, sends the focus to a2: the path must end on a2 only.
    ASSERT_EQ(a1, top->findFocus());
    // Limits the listener to one nested request, so a further loss by a1 cannot start another
    // round.
    bool once = false;
    a1->setOnFocusChangeListener([&](Widget*, bool gained) {
        if (!gained && !once) {
            once = true;
            a2->requestFocus();
        }
    });
    // While this request is still under way, a1's listener starts a second one for a2. Both change
    // the same links, so a half-finished path or two set flags could be the result.
    b1->requestFocus();
    int flagged = 0;
    for (Widget* w : {a1, a2, b1, b2}) flagged += w->isFocused() ? 1 : 0;
    EXPECT_EQ(1, flagged) << where();
    Widget* focused = top->findFocus();
    ASSERT_NE(nullptr, focused);
    // Together with the count of one, this ties the two records of focus together: the widget at
    // the end of the path is the one whose flag is set.
    EXPECT_TRUE(focused->isFocused());
}

}  // namespace
