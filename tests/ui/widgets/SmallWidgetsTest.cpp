// The loading overlay, the text box, the filter's value button and the marquee, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "support/HeadlessApp.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/ScrollText.h"
#include "ui/widgets/SelectButton.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/TextView.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::HeadlessApp;

std::string rgb(const Color3B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
std::string rgba(const Color4B& c) { return rgb(Color3B(c.r, c.g, c.b)) + "," + std::to_string(c.a); }

// Starts every test on a new running scene. The virtual clock moves only when a test calls advance
// or frames, so angles and offsets can be worked out in advance.
class SmallWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The overlay's background names a sprite frame instead of a file, as the PLIST check
        // below shows, so the frames are loaded before a test builds a widget.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
        scene = engine::Scene::create();
        app.runScene(scene);
    }
    // Puts the widget on the running stage so that its actions and schedules run.
    template <typename T>
    T* stage(T* widget) {
        scene->addChild(widget);
        return widget;
    }
    // The angle may grow past a full turn, so it is reduced first: 450 degrees reads as 90.
    static float turn(const LoadingView* spinner) { return std::fmod(spinner->getRotation(), 360.0f); }

    HeadlessApp app;
    engine::Scene* scene = nullptr;
};

// --- LoadingUI / LoadingView ---

TEST_F(SmallWidgetsTest, LoadingOverlayIsBuiltCentredOnTheVisibleScreen) {
    LoadingUI* loading = stage(LoadingUI::create());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getContentSize(), Size(1920, 1080));
    EXPECT_EQ(loading->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Layout* background = loading->getBackground();
    EXPECT_EQ(background->getContentSize(), Size(1920, 1080));
    EXPECT_EQ(background->getPosition(), Vec2(960, 540));
    EXPECT_EQ(background->getBackGroundImageFile(), "main_bg.png");
    EXPECT_EQ(background->getBackGroundImageTexType(), Widget::TextureResType::PLIST);
    // Scaled about its centre, the 1920x1080 background covers 2880x1620 and so reaches past the
    // screen on all sides.
    EXPECT_FLOAT_EQ(background->getScale(), 1.5f);

    LoadingView* spinner = loading->getSpinner();
    EXPECT_EQ(spinner->getPosition(), Vec2(960, 540));
    EXPECT_FLOAT_EQ(spinner->getScale(), 1.5f);
    ASSERT_NE(spinner->getTexture(), nullptr) << "drawable/loading.png did not load";

    TextView* error = loading->getErrorText();
    EXPECT_EQ(error->getContentSize(), Size(600, 300));
    EXPECT_EQ(error->getPosition(), Vec2(960, 540));
    EXPECT_EQ(error->getTextWidget()->getString(), "数据加载失败，请重试");
}

// Each row applies one call to the same overlay and gives the look that follows it.
TEST_F(SmallWidgetsTest, LoadingStatesShowTheirLook) {
    // Tells how a step's value is read: as a state number for STATE, and as 0 or 1 for BACK_IMAGE.
    enum Call { STATE, BACK_IMAGE };
    // The order of the rows matters, as they all act on one overlay. States 0 and 4 are expected
    // to keep the look of the state 1 before them, and the states after BACK_IMAGE 0 depend on the
    // background having been switched off.
    struct Step {
        Call call;
        int value;
        bool background, spinner, error;
    } steps[] = {
        {STATE, 1, true, true, false},        // the initial state, set again
        {STATE, 3, true, false, true},        // failed
        {STATE, 2, false, false, false},      // done
        {STATE, 1, true, true, false},        // loading again after done
        {STATE, 0, true, true, false},        // unknown states change nothing
        {STATE, 4, true, true, false},
        {BACK_IMAGE, 0, false, true, false},  // hidden at once
        {STATE, 3, false, false, true},       // and stays hidden in later states
        {STATE, 1, false, true, false},
        {BACK_IMAGE, 1, true, true, false},
    };
    LoadingUI* loading = stage(LoadingUI::create());
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.call == STATE)
            loading->setLoadingState(s.value);
        else
            loading->setBackImageVisible(s.value != 0);
        const std::string where = "step " + std::to_string(i) + (s.call == STATE ? " state " : " back image ") +
                                  std::to_string(s.value);
        EXPECT_EQ(loading->getBackground()->isVisible(), s.background) << where;
        EXPECT_EQ(loading->getSpinner()->isVisible(), s.spinner) << where;
        // Counts the actions as well as the visibility: a hidden spinner must not keep turning
        // unseen, and setting state 1 again must not stack a second rotation on the first.
        EXPECT_EQ(loading->getSpinner()->getNumberOfRunningActions(), s.spinner ? 1 : 0) << where;
        EXPECT_EQ(loading->getErrorText()->isVisible(), s.error) << where;
    }
}

TEST_F(SmallWidgetsTest, SpinnerTurnsOnceASecondAndStopsWhenDone) {
    LoadingUI* loading = stage(LoadingUI::create());
    LoadingView* spinner = loading->getSpinner();
    // A new overlay is already loading, so no state has to be set. A quarter of a second at 360
    // degrees a second gives 90.
    app.advance(0.25f);
    EXPECT_NEAR(turn(spinner), 90, 1.0f);

    loading->setLoadingState(2);
    // Taken after the stop, so the comparison covers just the half second that follows.
    const float stopped = spinner->getRotation();
    app.advance(0.5f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), stopped) << "a done overlay still turns its spinner";

    // Loading again turns it again, at the same speed even when loading is set twice.
    loading->setLoadingState(1);
    loading->setLoadingState(1);
    // Measured as a difference, so the angle at which the spinner resumes does not matter. Half a
    // second gives 180; two rotations running at once would give 360.
    const float start = spinner->getRotation();
    app.advance(0.5f);
    EXPECT_NEAR(spinner->getRotation() - start, 180, 1.0f);
}

TEST_F(SmallWidgetsTest, OverlayDoesNotTakeTheFocusWhileLoadingOrDone) {
    LoadingUI* loading = stage(LoadingUI::create());
    // The failed state is left out on purpose: there the text box can take the focus, as
    // HiddenFailureTextGivesUpTheFocus shows.
    for (int state : {1, 2}) {
        loading->setLoadingState(state);
        EXPECT_FALSE(loading->requestFocus()) << "state " << state;
        std::vector<Widget*> candidates;
        // A refused requestFocus is not enough, because key navigation picks from this list and
        // could still reach something inside the overlay.
        loading->addFocusables(candidates, engine::ui::FocusDirection::RIGHT);
        EXPECT_TRUE(candidates.empty()) << "state " << state << ": " << candidates.size() << " candidates";
    }
}

// A filter row of three value buttons under a screen's root, with the overlay above the root as the
// screens place it. In no state does the overlay take keys or the focus from the content.
TEST_F(SmallWidgetsTest, KeysPassTheOverlayByInEveryState) {
    using KeyCode = engine::EventKeyboard::KeyCode;
    struct Key {
        KeyCode key;
        int focused;  // tag after the key
    };
    // Right at the last button and down with nothing below must leave the focus where it is. The
    // keys then lead back to button 1.
    const Key script[] = {{KeyCode::KEY_RIGHT_ARROW, 2}, {KeyCode::KEY_RIGHT_ARROW, 3}, {KeyCode::KEY_RIGHT_ARROW, 3},
                          {KeyCode::KEY_DOWN_ARROW, 3},  {KeyCode::KEY_LEFT_ARROW, 2},  {KeyCode::KEY_LEFT_ARROW, 1}};
    // Each state gets its own screen, so neither the focus nor the overlay's look carries over to
    // the next round.
    for (int state : {1, 3, 2}) {
        engine::Scene* screen = engine::Scene::create();
        UILayer* layer = UILayer::create();
        Layout* root = Layout::create();
        root->setContentSize(Size(1920, 1080));
        for (int i = 0; i < 3; ++i) {
            SelectButton* button = SelectButton::create(Size(160, 80));
            button->setTag(i + 1);
            // Left to right at x 200, 370 and 540: a step of 170 for buttons 160 wide.
            button->setPosition(Vec2(200 + 170.0f * i, 800));
            root->addChild(button);
        }
        layer->addChild(root);
        LoadingUI* loading = LoadingUI::create();
        loading->setPosition(Vec2(960, 540));
        // The overlay becomes a sibling of the root, added after it and so drawn on top, and stays
        // outside the tree that holds the buttons.
        layer->addChild(loading);
        screen->addChild(layer);
        app.runScene(screen);
        loading->setLoadingState(state);

        // Ends the test with a clear message when nothing is focused; the next line would
        // otherwise dereference null.
        ASSERT_NE(nimbus_test::focusedWidget(), nullptr) << "state " << state << ": no first focus";
        EXPECT_EQ(nimbus_test::focusedWidget()->getTag(), 1) << "state " << state << ": " << nimbus_test::focusDump();
        for (size_t i = 0; i < std::size(script); ++i) {
            nimbus_test::tap(script[i].key);
            Widget* focused = nimbus_test::focusedWidget();
            EXPECT_EQ(focused ? focused->getTag() : -1, script[i].focused)
                << "state " << state << " key " << i << ": focus at " << nimbus_test::focusDump();
        }
        EXPECT_FALSE(loading->getErrorText()->isFocused()) << "state " << state;
    }
}

// Inside a screen's top widget (as the channel screens place it) the failure text is a focus
// candidate; when the failure look goes, the focus goes back to the screen's first widget.
TEST_F(SmallWidgetsTest, HiddenFailureTextGivesUpTheFocus) {
    // Loading and done are the two ways out of the failure look, and both must release the focus.
    for (int state : {1, 2}) {
        engine::Scene* screen = engine::Scene::create();
        UILayer* layer = UILayer::create();
        Layout* root = Layout::create();
        root->setContentSize(Size(1920, 1080));
        SelectButton* button = SelectButton::create(Size(160, 80));
        button->setTag(1);
        button->setPosition(Vec2(200, 900));
        root->addChild(button);
        LoadingUI* loading = LoadingUI::create();
        loading->setPosition(Vec2(960, 540));
        // Here the overlay is a child of the root, next to the button, unlike the previous test
        // where it lay beside the root.
        root->addChild(loading);
        layer->addChild(root);
        screen->addChild(layer);
        app.runScene(screen);
        loading->setLoadingState(LoadingUI::kFailed);
        // The text must really hold the focus first; otherwise the check that it is no longer
        // focused would pass without proving anything.
        ASSERT_TRUE(loading->getErrorText()->requestFocus()) << "state " << state;

        loading->setLoadingState(state);
        EXPECT_FALSE(loading->getErrorText()->isFocused()) << "state " << state;
        Widget* focused = nimbus_test::focusedWidget();
        // Losing the focus is not enough: it has to land on the button, so that the keys still
        // have a starting point. With no focused widget the value is -1 and fails.
        EXPECT_EQ(focused ? focused->getTag() : -1, 1) << "state " << state << ": " << nimbus_test::focusDump();
    }
}

// --- TextView ---

TEST_F(SmallWidgetsTest, TextViewStartsAsAHalfDarkBoxWithACentredLabel) {
    TextView* view = TextView::create(Size(600, 300));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isFocusEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_EQ(view->getContentSize(), Size(600, 300));
    EXPECT_EQ(view->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(rgb(view->getBackGroundColor()), "0,0,0");
    // 77 of 255 is about 30 percent, so what lies behind the box still shows through.
    EXPECT_EQ(view->getBackGroundColorOpacity(), 77);
    engine::ui::Text* label = view->getTextWidget();
    EXPECT_EQ(label->getString(), "TextView");
    EXPECT_FLOAT_EQ(label->getFontSize(), 50);
    // The middle of the 600x300 box; together with the centred anchor this keeps the label centred
    // whatever its text.
    EXPECT_EQ(label->getPosition(), Vec2(300, 150));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(rgba(label->getTextColor()), "255,255,255,255");
}

// Two text boxes side by side; the focus moves a → b → a and each step restyles both.
TEST_F(SmallWidgetsTest, TextViewColoursAndPicturesFollowTheFocus) {
    // The flags choose which setters are called. Where one is skipped, the normal and focused
    // columns hold the same default, so the focus must not change that part.
    struct Case {
        const char* name;
        bool colours, images;
        const char* normalText;
        const char* focusedText;
        const char* normalBack;
        const char* focusedBack;
        const char* normalImage;
        const char* focusedImage;
    } cases[] = {
        {"never set", false, false, "255,255,255,255", "255,255,255,255", "0,0,0", "0,0,0", "", ""},
        {"colours set", true, false, "132,132,132,255", "249,100,66,255", "10,20,30", "40,50,60", "", ""},
        {"pictures set", false, true, "255,255,255,255", "255,255,255,255", "0,0,0", "0,0,0",
         "drawable/select_normal.png", "drawable/select_focus.png"},
    };
    for (const Case& c : cases) {
        Layout* row = stage(Layout::create());
        TextView* views[2] = {TextView::create(Size(200, 80)), TextView::create(Size(200, 80))};
        for (TextView* v : views) {
            if (c.colours) {
                v->setTextColor(Color4B(132, 132, 132, 255), Color4B(249, 100, 66, 255));
                v->setBackgroundColor(Color3B(10, 20, 30), Color3B(40, 50, 60));
            }
            if (c.images)
                v->setBackgroundImage("drawable/select_normal.png", "drawable/select_focus.png");
            row->addChild(v);
        }
        // Captures the current case by reference and is used only within this round of the loop.
        // It holds the complete look, so a change that spills into another property fails too.
        auto expectLook = [&](TextView* v, bool focused, const std::string& where) {
            EXPECT_EQ(rgba(v->getTextWidget()->getTextColor()), focused ? c.focusedText : c.normalText) << where;
            EXPECT_EQ(rgb(v->getBackGroundColor()), focused ? c.focusedBack : c.normalBack) << where;
            EXPECT_EQ(v->getBackGroundImageFile(), focused ? c.focusedImage : c.normalImage) << where;
            // Checked in both looks, because changing the background colour must leave its opacity
            // alone.
            EXPECT_EQ(v->getBackGroundColorOpacity(), 77) << where;
        };
        // Runs before any focus change, so the setters have to apply the normal look at once and
        // not wait for the next change.
        expectLook(views[0], false, std::string(c.name) + ": before any focus");
        // Going back to box 0 checks that a box which has lost the focus takes on the focused look
        // again. With two boxes, 1 - target is the other one.
        const int script[] = {0, 1, 0};
        for (int target : script) {
            ASSERT_TRUE(views[target]->requestFocus());
            const std::string where = std::string(c.name) + ": after focusing " + std::to_string(target);
            expectLook(views[target], true, where + " (focused one)");
            expectLook(views[1 - target], false, where + " (other one)");
        }
        row->removeFromParent();
    }
}

// --- SelectButton ---

TEST_F(SmallWidgetsTest, SelectButtonPictureFollowsTheFocusAndItsLabelColourDoesNot) {
    // When custom is false no picture is set at all, so the first row checks the button's own
    // defaults.
    struct Case {
        const char* name;
        bool custom;
        const char* normal;
        const char* focused;
    } cases[] = {
        {"default pictures", false, "drawable/select_normal.png", "drawable/select_focus.png"},
        {"pictures set", true, "drawable/settings_left_normal.png", "drawable/settings_focus.png"},
    };
    for (const Case& c : cases) {
        Layout* row = stage(Layout::create());
        SelectButton* a = SelectButton::create(Size(160, 80));
        SelectButton* b = SelectButton::create(Size(160, 80));
        ASSERT_TRUE(a && b);
        for (SelectButton* s : {a, b}) {
            if (c.custom)
                s->setBackgroundImage(c.normal, c.focused);
            // A single colour is given here, in contrast to the normal and focused pair that
            // TextView takes in the test above.
            s->setTextColor(Color4B(249, 100, 66, 255));
            row->addChild(s);
        }
        EXPECT_TRUE(a->isBackGroundImageScale9Enabled()) << c.name;
        EXPECT_EQ(a->getBackGroundImageFile(), c.normal) << c.name << ": before focus";
        ASSERT_TRUE(a->requestFocus());
        EXPECT_EQ(a->getBackGroundImageFile(), c.focused) << c.name << ": focused";
        ASSERT_TRUE(b->requestFocus());
        // Nothing is called on the first button here; it must drop its picture because the focus
        // moved to the second.
        EXPECT_EQ(a->getBackGroundImageFile(), c.normal) << c.name << ": after losing the focus";
        EXPECT_EQ(b->getBackGroundImageFile(), c.focused) << c.name << ": the other focused";
        EXPECT_EQ(rgba(b->getTextWidget()->getTextColor()), "249,100,66,255") << c.name << ": focus recoloured the label";
        row->removeFromParent();
    }
}

TEST_F(SmallWidgetsTest, SelectButtonKeepsItsValueNameApartFromTheNodeName) {
    Layout* row = Layout::create();
    SelectButton* button = SelectButton::create(Size(160, 80));
    ASSERT_NE(button, nullptr);
    // The button starts with the same default text as a plain text box, but with font size 30
    // instead of 50.
    EXPECT_EQ(button->getText(), "TextView");
    EXPECT_FLOAT_EQ(button->getTextWidget()->getFontSize(), 30);
    EXPECT_EQ(button->getTextWidget()->getPosition(), Vec2(80, 40));
    EXPECT_EQ(button->getContentSize(), Size(160, 80));
    row->addChild(button);

    button->setName("动作_7");
    button->setText("动作");
    // Read after both setters, so a text stored over the name, or a name over the text, would be
    // noticed.
    EXPECT_EQ(button->getName(), "动作_7");
    EXPECT_EQ(button->getText(), "动作");
    // The value name is the filter's key, not a child name: lookups by name do not find the button.
    EXPECT_EQ(row->getChildByName("动作_7"), nullptr);

    // Empty values are kept as given.
    button->setName("");
    button->setText("");
    EXPECT_EQ(button->getName(), "");
    EXPECT_EQ(button->getText(), "");
}

// Boxes of no or negative size and pictures that are missing: defined looks, no crash, and the focus
// still restyles what there is.
TEST_F(SmallWidgetsTest, TextBoxesSurviveBadSizesAndMissingPictures) {
    // No area, negative sides, and the smallest box that has an area at all.
    const Size sizes[] = {Size(0, 0), Size(-40, -10), Size(1, 1)};
    for (const Size& size : sizes) {
        const std::string where = "size " + std::to_string(size.width) + "x" + std::to_string(size.height);
        Layout* row = stage(Layout::create());
        TextView* view = TextView::create(size);
        SelectButton* button = SelectButton::create(size);
        ASSERT_TRUE(view && button) << where;
        row->addChild(view);
        row->addChild(button);
        // The two widgets get opposite pairs, so a missing file and an empty name are each tried
        // as normal and as focused picture.
        view->setBackgroundImage("drawable/no_such_picture.png", "");
        view->setText("");
        button->setBackgroundImage("", "drawable/no_such_picture.png");
        button->setText("");
        // The size is used as given and not clamped: -40x-10 puts the label at (-20,-5).
        EXPECT_EQ(view->getTextWidget()->getPosition(), Vec2(size.width / 2, size.height / 2)) << where;

        ASSERT_TRUE(view->requestFocus()) << where;
        EXPECT_EQ(view->getBackGroundImageFile(), "") << where;
        ASSERT_TRUE(button->requestFocus()) << where;
        EXPECT_EQ(button->getBackGroundImageFile(), "drawable/no_such_picture.png") << where;
        // The box has gone back to its normal picture. The name is kept although no such file
        // exists.
        EXPECT_EQ(view->getBackGroundImageFile(), "drawable/no_such_picture.png") << where;
        // Lets the odd sizes and missing pictures go through two frames while the widgets are
        // still staged.
        app.frames(2);
        row->removeFromParent();
    }
}

// --- ScrollText ---

TEST_F(SmallWidgetsTest, ScrollTextClipsItsLabelToTheWindow) {
    ScrollText* marquee = ScrollText::create();
    ASSERT_NE(marquee, nullptr);
    EXPECT_EQ(marquee->getAnchorPoint(), Vec2(0, 0.5f));
    engine::ClippingNode* clipper = marquee->getClippingNode();
    EXPECT_EQ(clipper->getContentSize(), Size(350, 50));
    EXPECT_EQ(clipper->getPosition(), Vec2(0, 25));
    // Only stencil pixels with an alpha above 0.1 let the label show, so a stencil that is nearly
    // transparent would hide the text.
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.1f);
    ASSERT_NE(clipper->getStencil(), nullptr);
    EXPECT_EQ(clipper->getStencil()->getContentSize(), Size(350, 50));
    EXPECT_EQ(clipper->getStencil()->getPosition(), Vec2(0, 25));
    engine::Label* label = marquee->getLabel();
    // Clipping applies to the clipper's children, so a label hung directly on the marquee would
    // run on past the window.
    EXPECT_EQ(label->getParent(), clipper);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(0, 25));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0.5f));
}

class ScrollTextTest : public SmallWidgetsTest {
protected:
    // Stages the marquee first, so that its frame updates run once scrolling starts. Scrolling
    // itself is left to the caller, who can measure or resize before that.
    ScrollText* marquee(const std::string& text) {
        ScrollText* m = stage(ScrollText::create());
        m->setFontSize(30);
        m->setText(text);
        return m;
    }
    // Position of the label, not of the widget: 0 at rest and falling as the text moves left.
    static float x(ScrollText* m) { return m->getLabel()->getPositionX(); }
    const std::string kLong = "这是一条很长很长很长很长很长很长的滚动字幕文字";
};

TEST_F(ScrollTextTest, WideTextRunsTwoPointsAFrameAndReentersFromTheRight) {
    ScrollText* m = marquee(kLong);
    const float width = m->getLabel()->getContentSize().width;
    // A text that fits never moves, so with a narrower one the loop below would run out without
    // showing anything about scrolling.
    ASSERT_GT(width, 350) << "the test text must be wider than the window";
    m->autoScroll(true);
    app.frames(10);
    // Ten frames of 2 points each.
    EXPECT_FLOAT_EQ(x(m), -20);

    // Frame time does not change the step.
    m->update(0.5f);
    // One update call moves the label by one step, even when it reports half a second: from -20 to
    // -22.
    EXPECT_FLOAT_EQ(x(m), -22);

    // Run until the label has fully left on the left; the next frame puts it at the right edge.
    int guard = 0;
    while (x(m) > -width && guard++ < 2000) app.frames(1);
    // The loop also ends when its limit of 2000 frames runs out, so this tells a real exit from a
    // label that never got there.
    ASSERT_LE(x(m), -width) << "never left the window";
    // The loop stops at the first position at or past the left end, so the overshoot stays below
    // one step. With a width of 701 it goes from -700 to -702, which is still above -703.
    EXPECT_GT(x(m), -width - 2);
    app.frames(1);
    EXPECT_FLOAT_EQ(x(m), 350) << "re-entry is at the widget's width";
    app.frames(1);
    // After re-entry the label carries on at the same pace, from 350 to 348.
    EXPECT_FLOAT_EQ(x(m), 348);
}

TEST_F(ScrollTextTest, StoppingPutsTheLabelBackAndRestartingDoesNotDoubleTheSpeed) {
    ScrollText* m = marquee(kLong);
    m->autoScroll(true);
    app.frames(5);
    m->autoScroll(false);
    // Checked without running a frame, so the label must be put back by the call itself.
    EXPECT_EQ(m->getLabel()->getPosition(), Vec2(0, 25));
    app.frames(5);
    EXPECT_FLOAT_EQ(x(m), 0) << "still running after autoScroll(false)";

    m->autoScroll(true);
    // The second call meets a marquee that is already running. Two updates a frame would bring it
    // to -20 after five frames instead of -10.
    m->autoScroll(true);
    app.frames(5);
    EXPECT_FLOAT_EQ(x(m), -10);
}

TEST_F(ScrollTextTest, TextsThatFitNeverMove) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"short", "短标题"}, {"empty", ""}};
    for (const Case& c : cases) {
        ScrollText* m = marquee(c.text);
        m->autoScroll(true);
        // At 2 points a frame, a text that moved would be at -60 by now.
        app.frames(30);
        EXPECT_FLOAT_EQ(x(m), 0) << c.name;
        m->removeFromParent();
    }

    // A text shortened while it ran stops with autoScroll(false) all the same.
    ScrollText* m = marquee(kLong);
    m->autoScroll(true);
    app.frames(3);
    // The text now fits the window although scrolling is still on. Stopping must depend on the
    // running state and not on the text's width, or the label would stay at -6.
    m->setText("短");
    m->autoScroll(false);
    app.frames(3);
    EXPECT_FLOAT_EQ(x(m), 0);
}

TEST_F(ScrollTextTest, ACallerSizedWidgetReentersAtItsOwnWidth) {
    ScrollText* m = marquee("中等长度的文字");
    const float width = m->getLabel()->getContentSize().width;
    // Half the measured text width makes the text too wide for its widget whatever the font's
    // metrics are, so it is sure to scroll.
    m->setContentSize(Size(width / 2, 50));
    m->autoScroll(true);
    // Limits the wait to 2000 frames, so a label that never moves fails the check below instead of
    // looping forever.
    int guard = 0;
    while (x(m) > -width && guard++ < 2000) app.frames(1);
    app.frames(1);
    // Re-entry follows the widget's current width, not the default window of 350.
    EXPECT_FLOAT_EQ(x(m), width / 2);
}

}  // namespace
