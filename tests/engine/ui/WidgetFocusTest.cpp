// Focus state of a single widget and between siblings.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Factory.h"
#include "engine/base/RefPtr.h"
#include "engine/core/EventKeyboard.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"
#include "support/FocusTree.h"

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

// Two focusable siblings side by side under one root, with tags 10 and 11. Both are watched, so
// every test starts with an empty log and nothing focused.
class WidgetFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The RefPtr keeps root alive when a test clears the autorelease pool halfway through.
        root.reset(box(1, Rect(0, 0, 1920, 1080)));
        a = tile(10, Rect(100, 100, 200, 100));
        b = tile(11, Rect(400, 100, 200, 100));
        root->addChild(a);
        root->addChild(b);
        log.watch(a);
        log.watch(b);
    }
    // Root is let go before the pool is cleared, so widgets that a test left autoreleased do not
    // carry over into the next test.
    void TearDown() override {
        root = nullptr;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    engine::RefPtr<Layout> root;
    // Raw pointers, kept valid by root's hold on its children. Once a test removes one of them and
    // has cleared the pool, that pointer must not be used again.
    Widget* a = nullptr;
    Widget* b = nullptr;
    // Writes the tag with + for a gain and - for a loss, in call order, and "(none)" when nothing
    // was recorded.
    FocusLog log;
};

TEST_F(WidgetFocusTest, StartsUnfocusedUnfocusableAndUnlinked) {
    Widget* w = Widget::create();
    EXPECT_FALSE(w->isFocused());
    EXPECT_FALSE(w->isFocusEnabled());
    EXPECT_EQ(nullptr, w->getNextFocusLeftWidget());
    EXPECT_EQ(nullptr, w->getNextFocusRightWidget());
    EXPECT_EQ(nullptr, w->getNextFocusUpWidget());
    EXPECT_EQ(nullptr, w->getNextFocusBottomWidget());
    EXPECT_EQ(Widget::BrightStyle::NORMAL, w->getBrightStyle());
    EXPECT_EQ(engine::Vec2(0.5f, 0.5f), w->getAnchorPoint()) << "widgets sit on their centre";
    // Refused because focus is not enabled on a fresh widget.
    EXPECT_FALSE(w->requestFocus());
    EXPECT_EQ(nullptr, w->findFocus());
    Layout* layout = Layout::create();
    EXPECT_EQ(nullptr, layout->getFocusedWidget());
    EXPECT_FALSE(layout->isFocusEnabled());
}

TEST_F(WidgetFocusTest, RequestFocusNeedsFocusEnabledAndOwnVisibility) {
    b->setFocusEnabled(false);
    EXPECT_FALSE(b->requestFocus());
    b->setFocusEnabled(true);
    b->setVisible(false);
    // The overload with a direction and a rectangle applies the same visibility check as the plain
    // call.
    EXPECT_FALSE(b->requestFocus(FocusDirection::RIGHT, engine::ui::INVALID_RECT));
    EXPECT_FALSE(b->isFocused());
    EXPECT_EQ("(none)", log.str());

    // Only the widget's own flag counts: a hidden parent does not stop an explicit request.
    b->setVisible(true);
    root->setVisible(false);
    EXPECT_TRUE(b->requestFocus());
    EXPECT_TRUE(b->isFocused());
}

// Pins the order inside a focus move: b's flag goes up, then a's listener hears of the loss. A
// listener may therefore already ask who the new holder is.
TEST_F(WidgetFocusTest, MovingBetweenSiblingsNotifiesLoserFirstWithGainerAlreadyFlagged) {
    ASSERT_TRUE(a->requestFocus());
    bool bFlagSeenByA = false;
    a->setOnFocusChangeListener([&](Widget* w, bool gained) {
        log.watch(a);  // keep recording after this one-off check
        if (!gained) bFlagSeenByA = b->isFocused();
        (void)w;
    });
    // Drops the gain that a's first request recorded.
    log.clear();
    log.watch(b);
    ASSERT_TRUE(b->requestFocus());
    EXPECT_TRUE(bFlagSeenByA) << "the gainer's flag is set before the loser's listener runs";
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(b, root->getFocusedWidget());
    EXPECT_EQ(Widget::BrightStyle::NORMAL, a->getBrightStyle());
    EXPECT_EQ(Widget::BrightStyle::HIGHLIGHT, b->getBrightStyle());
}

TEST_F(WidgetFocusTest, ListenerOrderFalseThenTrue) {
    ASSERT_TRUE(a->requestFocus());
    ASSERT_TRUE(b->requestFocus());
    // The first request gives 10+, the second gives 10- and then 11+, so a loss is reported before
    // the matching gain.
    EXPECT_EQ("10+ 10- 11+", log.str());
}

TEST_F(WidgetFocusTest, ListenerRunsBeforeRestyle) {
    Widget::BrightStyle seen = Widget::BrightStyle::NONE;
    a->setOnFocusChangeListener([&](Widget* w, bool) { seen = w->getBrightStyle(); });
    ASSERT_TRUE(a->requestFocus());
    // During the callback the widget still has its old look, so a listener can't read the new
    // focus state from the bright style.
    EXPECT_EQ(Widget::BrightStyle::NORMAL, seen);
    EXPECT_EQ(Widget::BrightStyle::HIGHLIGHT, a->getBrightStyle());
}

// A repeated request succeeds without doing anything, whatever direction or rectangle comes with
// it. Callers can't take a true result to mean that focus moved.
TEST_F(WidgetFocusTest, RequestingTheFocusedWidgetAgainNotifiesNobody) {
    ASSERT_TRUE(a->requestFocus());
    log.clear();
    EXPECT_TRUE(a->requestFocus());
    EXPECT_TRUE(a->requestFocus(FocusDirection::LEFT, Rect(0, 0, 5, 5)));
    EXPECT_EQ("(none)", log.str());
    EXPECT_TRUE(a->isFocused());
}

TEST_F(WidgetFocusTest, UnFocusLeavesThePathClearFocusInternalWithoutRefocusClearsIt) {
    ASSERT_TRUE(a->requestFocus());
    log.clear();
    a->unFocus();
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ("10-", log.str());
    // The flag and the path are separate state: after unFocus the root still names a, although
    // a->isFocused() is false.
    EXPECT_EQ(a, root->getFocusedWidget()) << "unFocus does not touch the containers";
    EXPECT_EQ(Widget::BrightStyle::NORMAL, a->getBrightStyle());

    a->unFocus();  // not focused: nothing
    EXPECT_EQ("10-", log.str());

    // Focus is taken again first, so that the clear below starts from a widget that really holds
    // it. The stale path does not block this request.
    ASSERT_TRUE(a->requestFocus());
    a->clearFocusInternal(true, false);
    EXPECT_EQ(nullptr, root->getFocusedWidget());
    EXPECT_EQ(nullptr, root->findFocus());
}

// The four link targets are never added to root, and the root argument is null in three of the
// calls, so the result can come only from the links stored on the widget.
TEST_F(WidgetFocusTest, FindUserSetNextFocusMapsEachDirectionToItsLink) {
    Widget* l = tile(1, Rect());
    Widget* r = tile(2, Rect());
    Widget* u = tile(3, Rect());
    Widget* d = tile(4, Rect());
    a->setNextFocusLeftWidget(l);
    a->setNextFocusRightWidget(r);
    a->setNextFocusUpWidget(u);
    a->setNextFocusBottomWidget(d);
    EXPECT_EQ(l, a->findUserSetNextFocus(nullptr, FocusDirection::LEFT));
    EXPECT_EQ(r, a->findUserSetNextFocus(root.get(), FocusDirection::RIGHT));
    EXPECT_EQ(u, a->findUserSetNextFocus(nullptr, FocusDirection::UP));
    EXPECT_EQ(d, a->findUserSetNextFocus(nullptr, FocusDirection::DOWN));
}

// A proposed target is passed through when it can be used; a hidden or null one becomes null.
TEST_F(WidgetFocusTest, FindViewInsideOutShouldExistChecksTheCandidates) {
    Widget* hidden = tile(12, Rect(0, 0, 10, 10));
    hidden->setVisible(false);
    root->addChild(hidden);
    EXPECT_EQ(b, a->findViewInsideOutShouldExist(root.get(), b, FocusDirection::RIGHT));
    EXPECT_EQ(nullptr, a->findViewInsideOutShouldExist(root.get(), hidden, FocusDirection::RIGHT));
    EXPECT_EQ(nullptr, a->findViewInsideOutShouldExist(root.get(), nullptr, FocusDirection::RIGHT));
}

// One row per key event. The consumed field serves twice: it is the expected return value and, as
// 1 or 0, the expected number of clicks.
struct KeyCase {
    KeyCode key;
    bool pressed;
    bool withListener;
    bool consumed;
    const char* why;
};

TEST_F(WidgetFocusTest, DispatchKeyEventClicksOnlyOnOkRelease) {
    const KeyCase cases[] = {
        {KeyCode::KEY_DPAD_CENTER, false, true, true, "OK release clicks"},
        {KeyCode::KEY_DPAD_CENTER, true, true, false, "OK press never clicks"},
        {KeyCode::KEY_ENTER, false, true, false, "enter does not click"},
        {KeyCode::KEY_DPAD_CENTER, false, false, false, "no listener: not consumed"},
        {KeyCode::KEY_RIGHT_ARROW, true, true, false, "direction keys are not the widget's"},
        {KeyCode::KEY_BACK, false, true, false, "back is not the widget's"},
    };
    for (const auto& c : cases) {
        // A new widget for each row, so a listener from one row can't answer the next.
        Widget* w = tile(5, Rect(0, 0, 10, 10));
        int clicks = 0;
        if (c.withListener) w->addClickEventListener([&](engine::Ref* sender) {
            // The sender handed to the listener is the clicked widget itself.
            EXPECT_EQ(w, sender);
            ++clicks;
        });
        EventKeyboard event(c.key, c.pressed);
        EXPECT_EQ(c.consumed, w->dispatchKeyEvent(&event)) << c.why;
        EXPECT_EQ(c.consumed ? 1 : 0, clicks) << c.why;
    }
}

TEST_F(WidgetFocusTest, ClickListenerMayRemoveAndDropTheWidget) {
    Widget* w = tile(6, Rect(0, 0, 10, 10));
    root->addChild(w);
    // Without this the pool would keep w alive through the removal, and the test would no longer
    // cover destruction during the click.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();  // only the parent holds w now
    int clicks = 0;
    w->addClickEventListener([&](engine::Ref*) {
        ++clicks;
        // The next line still reads the captured w, so the dispatch has to keep the running
        // closure alive after it has been replaced.
        w->addClickEventListener(nullptr);  // replaces the running listener
        // Gives up the last outside reference while dispatchKeyEvent is still on the stack. From
        // here on the test looks w up by tag and does not touch the pointer.
        w->removeFromParent();
    });
    EventKeyboard release(KeyCode::KEY_DPAD_CENTER, false);
    EXPECT_TRUE(w->dispatchKeyEvent(&release));
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(nullptr, root->getChildByTag(6));
}

TEST_F(WidgetFocusTest, FocusListenerMayRemoveTheWidgetItNotifies) {
    ASSERT_TRUE(a->requestFocus());
    // Leaves root as the only holder of a, so the removal in the listener can really destroy it.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    a->setOnFocusChangeListener([&](Widget* w, bool gained) {
        // Runs on the loss, in the middle of b's request, which must still finish and leave the
        // root's path on b.
        if (!gained) w->removeFromParent();
    });
    ASSERT_TRUE(b->requestFocus());
    // Looked up by tag because a may already be destroyed.
    EXPECT_EQ(nullptr, root->getChildByTag(10));
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(b, root->getFocusedWidget()) << describeFocus(root.get());
}

// Records the restyling hooks and the focus flag each one saw.
class StyledWidget : public Widget {
public:
    static StyledWidget* create() { return engine::Factory::create<StyledWidget>(); }
    // One token per hook call, in order: N normal, H highlighted, D disabled. A trailing (f) on N
    // or H means the focus flag was set at that moment.
    std::string hooks;

protected:
    void onPressStateChangedToNormal() override { hooks += isFocused() ? "N(f) " : "N "; }
    void onPressStateChangedToHighlighted() override { hooks += isFocused() ? "H(f) " : "H "; }
    void onPressStateChangedToDisabled() override { hooks += "D "; }
};

TEST_F(WidgetFocusTest, RestyleHooksFollowFocusAndSeeTheNewFlag) {
    StyledWidget* w = StyledWidget::create();
    EXPECT_EQ("N ", w->hooks) << "init shows the normal look";
    w->setFocusEnabled(true);
    root->addChild(w);
    w->hooks.clear();
    ASSERT_TRUE(w->requestFocus());
    // The (f) shows that the flag is set before the highlight hook runs.
    EXPECT_EQ("H(f) ", w->hooks);
    ASSERT_TRUE(a->requestFocus());
    // Plain N on losing focus: the flag was already cleared when the hook ran.
    EXPECT_EQ("H(f) N ", w->hooks);

    w->hooks.clear();
    // The widget is unfocused by now, so enabling it again brings back N and not H.
    w->setEnabled(false);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ("D ", w->hooks);
    w->setEnabled(true);
    EXPECT_EQ("D N ", w->hooks);
    w->setBrightStyle(Widget::BrightStyle::NORMAL);  // unchanged: no hook
    EXPECT_EQ("D N ", w->hooks);
}

}  // namespace
