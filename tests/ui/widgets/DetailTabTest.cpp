/*
 * Checks the detail screen's tab: its parts, the look that goes with each state, and the way a
 * down press turns a focused tab into a selected one. A tab changes its own state in
 * dispatchKeyEvent but does not consume the press, so the focus search still runs and moves on to
 * the content below. The screen test adds focus listeners that set the other states, and records
 * the order in which tab and content see the change. The last test covers hiding a tab and showing
 * it again.
 */
#include <gtest/gtest.h>

#include "DetailTestScreen.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailTab.h"

namespace {

using detail_test::DetailWidgetTest;
using detail_test::focusedTag;
using detail_test::LogCapture;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using nimbus_test::focusDump;
using nimbus_test::press;
using nimbus_test::release;
using KeyCode = engine::EventKeyboard::KeyCode;

using DetailTabTest = DetailWidgetTest;

const Color4B kAccent(249, 100, 66, 255);
const Color4B kGrey(166, 166, 166, 255);

// Looks only at the text colour and the underline, not at the state, so it can also show that a
// look stayed the same while the state changed.
void expectLook(DetailTab* tab, const Color4B& colour, bool underline) {
    EXPECT_EQ(colour, tab->getTitleText()->getTextColor());
    EXPECT_EQ(underline, tab->getUnderline()->isVisible());
}

TEST_F(DetailTabTest, BuildsHolderTitleAndOnePixelUnderline) {
    DetailTab* tab = DetailTab::create();
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(Size(0, 0), tab->getContentSize()) << "the tab's visible parts are its children";
    EXPECT_TRUE(tab->isTouchEnabled());
    EXPECT_TRUE(tab->isFocusEnabled());
    EXPECT_EQ(DetailTab::STATE_NORMAL, tab->getState());

    engine::ui::Layout* holder = tab->getHolder();
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(tab, holder->getParent());
    EXPECT_EQ(Size(120, 80), holder->getContentSize());
    EXPECT_EQ(Vec2(0, 0), holder->getAnchorPoint());
    EXPECT_EQ(Vec2(0, 0), holder->getPosition());

    engine::ui::Text* title = tab->getTitleText();
    EXPECT_EQ(holder, title->getParent());
    EXPECT_EQ("详细", title->getString());
    EXPECT_EQ(50, title->getFontSize());
    EXPECT_EQ(Vec2(0, 0), title->getAnchorPoint());
    EXPECT_EQ(Vec2(0, 10), title->getPosition());

    engine::LayerColor* bar = tab->getUnderline();
    EXPECT_EQ(holder, bar->getParent());
    EXPECT_EQ(Size(100, 1), bar->getContentSize()) << "1920 × 1080 design on a 1920 × 1080 frame";
    // The bar lies on the holder's bottom edge, and the title starts 10 units above it.
    EXPECT_EQ(Vec2(0, 0), bar->getPosition());
    EXPECT_EQ(Color4B(249, 100, 66, 255), bar->getDisplayedColor4B());

    // On a 720-line panel one physical pixel is 1.5 design units.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(1280, 720);
    // The height is 1080 / 720 = 1.5 and is worked out when a tab is built, so a new tab is needed
    // after the frame size changes.
    EXPECT_FLOAT_EQ(1.5f, DetailTab::create()->getUnderline()->getContentSize().height);

    tab->setTitle("相关");
    // The title node fetched earlier shows the new text, so setTitle updates that node and does
    // not replace it. An empty title is accepted as well.
    EXPECT_EQ("相关", title->getString());
    tab->setTitle("");
    EXPECT_EQ("", title->getString());
}

TEST_F(DetailTabTest, EachStateHasItsLookAndUnknownValuesAreOnlyStored) {
    struct Case {
        DetailTab::StateType state;
        Color4B colour;
        bool underline;
    };
    const Case cases[] = {
        {DetailTab::STATE_NORMAL, kGrey, false},
        {DetailTab::STATE_FOCUSED, kAccent, true},
        {DetailTab::STATE_SELECTED, Color4B::WHITE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A state can come in through create or through a later onTabStateChange, and both ways
        // must lead to the same look.
        DetailTab* built = DetailTab::create(c.state);
        EXPECT_EQ(c.state, built->getState());
        expectLook(built, c.colour, c.underline);  // the constructor's state is applied by init

        DetailTab* changed = DetailTab::create();
        changed->onTabStateChange(c.state);
        EXPECT_EQ(c.state, changed->getState());
        expectLook(changed, c.colour, c.underline);

        // No state has the value 7. It is stored as it is, while the colour and underline of the
        // previous state remain.
        changed->onTabStateChange(static_cast<DetailTab::StateType>(7));
        EXPECT_EQ(7, static_cast<int>(changed->getState()));
        expectLook(changed, c.colour, c.underline);
    }
}

TEST_F(DetailTabTest, OnlyAFocusedTabSelectsItselfAndOnlyOnADownPress) {
    struct Case {
        DetailTab::StateType before;
        KeyCode key;
        bool pressed;
        DetailTab::StateType after;
    };
    // Only the first row changes state; each other row differs from it in the key, in press or
    // release, or in the starting state.
    const Case cases[] = {
        {DetailTab::STATE_FOCUSED, KeyCode::KEY_DOWN_ARROW, true, DetailTab::STATE_SELECTED},
        {DetailTab::STATE_FOCUSED, KeyCode::KEY_DOWN_ARROW, false, DetailTab::STATE_FOCUSED},
        {DetailTab::STATE_FOCUSED, KeyCode::KEY_UP_ARROW, true, DetailTab::STATE_FOCUSED},
        {DetailTab::STATE_FOCUSED, KeyCode::KEY_RIGHT_ARROW, true, DetailTab::STATE_FOCUSED},
        {DetailTab::STATE_FOCUSED, KeyCode::KEY_DPAD_CENTER, false, DetailTab::STATE_FOCUSED},
        {DetailTab::STATE_NORMAL, KeyCode::KEY_DOWN_ARROW, true, DetailTab::STATE_NORMAL},
        {DetailTab::STATE_SELECTED, KeyCode::KEY_DOWN_ARROW, true, DetailTab::STATE_SELECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.before << " key " << static_cast<int>(c.key)
                                        << (c.pressed ? " press" : " release"));
        DetailTab* tab = DetailTab::create(c.before);
        // Made anew for each case, so a line logged for an earlier case cannot satisfy the check
        // below.
        LogCapture log;
        engine::EventKeyboard event(c.key, c.pressed);
        // This holds even for the row that selects the tab. If the tab consumed that press, the
        // focus would not move down to the content.
        EXPECT_FALSE(tab->dispatchKeyEvent(&event)) << "the tab consumes nothing itself";
        EXPECT_TRUE(log.contains("DetailTab::dispatchKeyEvent"));
        EXPECT_EQ(c.after, tab->getState());
    }

    DetailTab* clickable = DetailTab::create(DetailTab::STATE_FOCUSED);
    int clicks = 0;
    clickable->addClickEventListener([&](engine::Ref*) { ++clicks; });
    engine::EventKeyboard ok(KeyCode::KEY_DPAD_CENTER, false);
    // In the table above the same OK release returned false, as no click listener was set. With
    // one, the click makes it consumed.
    EXPECT_TRUE(clickable->dispatchKeyEvent(&ok)) << "the widget's own click still runs";
    EXPECT_EQ(1, clicks);
}

// The two tabs above a button, with the screen's listeners reduced to the tab looks.
TEST_F(DetailTabTest, DownFromAFocusedTabShowsItSelectedBeforeTheContentGainsFocus) {
    detail_test::Screen s = detail_test::makeScreen();
    DetailButton* play = DetailButton::create();
    play->setTag(100);
    play->setAnchorPoint(Vec2(0.5f, 0.5f));
    play->setPosition(Vec2(1535, 690));
    s.root->addChild(play);
    // The tab starts out selected, matching a screen whose focus is on the content below it.
    DetailTab* detail = DetailTab::create(DetailTab::STATE_SELECTED);
    detail->setTag(10);
    DetailTab* relate = DetailTab::create();
    relate->setTag(20);
    relate->setTitle("相关");
    detail->setAnchorPoint(Vec2(0, 0));
    detail->setPosition(Vec2(200, 868));
    relate->setAnchorPoint(Vec2(0, 0));
    relate->setPosition(Vec2(387, 868));
    s.root->addChild(detail);
    s.root->addChild(relate);
    // A link to itself ends the row. Without it, a right press could find the play button, which
    // lies further right at x = 1535.
    relate->setNextFocusRightWidget(relate);
    // Up from the button leads to this tab by link and not by distance; the other tab, at x = 387,
    // is the nearer one.
    play->setNextFocusUpWidget(detail);

    auto onTab = [&](engine::ui::Widget* w, bool gained) {
        // Losing the focus is ignored on purpose of the states: a tab left by a down press has
        // just become selected and must keep that look.
        if (!gained) return;
        DetailTab* other = w == detail ? relate : detail;
        // The cast holds because this listener is set on the two tabs only.
        static_cast<DetailTab*>(w)->onTabStateChange(DetailTab::STATE_FOCUSED);
        other->onTabStateChange(DetailTab::STATE_NORMAL);
    };
    detail->setOnFocusChangeListener(onTab);
    relate->setOnFocusChangeListener(onTab);
    DetailTab::StateType seenByPlay = DetailTab::STATE_NORMAL;
    play->setOnFocusChangeListener([&](engine::ui::Widget*, bool gained) {
        // Overwritten each time the button gains the focus, so the check at the end sees the value
        // from the last step.
        if (gained) seenByPlay = detail->getState();
    });

    app.runScene(s.scene);
    ASSERT_EQ(100, focusedTag()) << focusDump();

    struct Step {
        const char* what;
        KeyCode key;
        bool pressed;
        int focusAfter;
        DetailTab::StateType detailAfter;
        DetailTab::StateType relateAfter;
    };
    // Each step starts from the focus and states the one before it left. Moving between the tabs
    // swaps focused and normal; only the final down press produces the selected state.
    const Step script[] = {
        {"up follows the link to 详细", KeyCode::KEY_UP_ARROW, true, 10, DetailTab::STATE_FOCUSED,
         DetailTab::STATE_NORMAL},
        {"right to 相关", KeyCode::KEY_RIGHT_ARROW, true, 20, DetailTab::STATE_NORMAL, DetailTab::STATE_FOCUSED},
        {"right stays on 相关", KeyCode::KEY_RIGHT_ARROW, true, 20, DetailTab::STATE_NORMAL,
         DetailTab::STATE_FOCUSED},
        {"left back to 详细", KeyCode::KEY_LEFT_ARROW, true, 10, DetailTab::STATE_FOCUSED, DetailTab::STATE_NORMAL},
        {"a down release changes nothing", KeyCode::KEY_DOWN_ARROW, false, 10, DetailTab::STATE_FOCUSED,
         DetailTab::STATE_NORMAL},
        {"down: selected, focus on play", KeyCode::KEY_DOWN_ARROW, true, 100, DetailTab::STATE_SELECTED,
         DetailTab::STATE_NORMAL},
    };
    for (const Step& step : script) {
        if (step.pressed) press(step.key);
        else release(step.key);
        EXPECT_EQ(step.focusAfter, focusedTag()) << step.what << "; focus is on " << focusDump();
        EXPECT_EQ(step.detailAfter, detail->getState()) << step.what;
        EXPECT_EQ(step.relateAfter, relate->getState()) << step.what;
    }
    // The order is fixed by the key's path: the tab handles the press first, and the focus moves
    // afterwards. The other way round, the button's listener would still have read the focused
    // state.
    EXPECT_EQ(DetailTab::STATE_SELECTED, seenByPlay) << "the tab was selected before the button's listener ran";
}

TEST_F(DetailTabTest, HiddenTabCannotTakeTheFocus) {
    detail_test::Screen s = detail_test::makeScreen();
    DetailTab* detail = DetailTab::create(DetailTab::STATE_FOCUSED);
    detail->setTag(10);
    detail->setPosition(Vec2(200, 868));
    DetailTab* relate = DetailTab::create();
    relate->setTag(20);
    relate->setPosition(Vec2(387, 868));
    s.root->addChild(detail);
    s.root->addChild(relate);
    // One call switches visibility, focus and touch together, so a hidden tab leaves no invisible
    // stop in the focus path.
    relate->setSelfVisible(false);
    EXPECT_FALSE(relate->isVisible());
    EXPECT_FALSE(relate->isFocusEnabled());
    EXPECT_FALSE(relate->isTouchEnabled());
    app.runScene(s.scene);
    ASSERT_EQ(10, focusedTag()) << focusDump();
    // No focus links are set here, so the search goes by position. With its only neighbour hidden
    // it finds nothing, and the press stays unconsumed.
    EXPECT_FALSE(press(KeyCode::KEY_RIGHT_ARROW));
    EXPECT_EQ(10, focusedTag()) << focusDump();
    // Asking for the focus directly is refused too, not just the search by keys.
    EXPECT_FALSE(relate->requestFocus());

    // Showing the tab brings back its focus flag as well, so the same key press now reaches it.
    relate->setSelfVisible(true);
    EXPECT_TRUE(press(KeyCode::KEY_RIGHT_ARROW));
    EXPECT_EQ(20, focusedTag()) << focusDump();
}

}  // namespace
