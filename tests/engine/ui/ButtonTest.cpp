/*
 * Drives a button through its public calls and checks which of its three pictures is visible, how
 * large it is and where its title stands. Small pictures are written as PNG files first, and the
 * button loads them by path for its normal, pressed and disabled looks. Focus, highlight,
 * brightness and the enabled flag all end in a choice between these looks. Two subclasses override
 * the button's hooks: one records the order in which they run, the other moves the title after a
 * size change.
 */
#include <unistd.h>

#include "engine/base/RetainScope.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::Scale9Sprite;
using engine::ui::Widget;

namespace {

// Writes a picture with one uniform pixel value, since the tests depend on its size and not on its
// content. The write is checked with EXPECT because googletest's ASSERT macros return without a
// value and cannot be used in a function that returns one.
std::string writePicture(const std::string& name, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 120);
    // Per process: ctest runs tests in parallel processes that would overwrite each other's files.
    const std::string path = ::testing::TempDir() + "nimbus_button_" + std::to_string(getpid()) + "_" + name;
    EXPECT_TRUE(engine::Image::saveRGBAToPNG(path, rgba.data(), width, height));
    return path;
}

// Which picture is showing: "normal", "pressed", "disabled", "none" or "several".
std::string shownPicture(Button* button) {
    const bool n = button->getRendererNormal()->isVisible();
    const bool p = button->getRendererClicked()->isVisible();
    const bool d = button->getRendererDisabled()->isVisible();
    // The three flags add up as integers. This has to come first, or two pictures visible at once
    // would be reported as the first one found and hide a failed switch.
    if (n + p + d > 1)
        return "several";
    if (n)
        return "normal";
    if (p)
        return "pressed";
    if (d)
        return "disabled";
    return "none";
}

// Records the hooks a restyling subclass (a tab) relies on.
class HookedButton : public Button {
public:
    static HookedButton* create() { return engine::Factory::create<HookedButton>(); }
    std::vector<std::string> calls;

protected:
    // The base version runs first, so an entry describes the button after its look has changed.
    // Recording `isFocused()` shows whether the focus flag was already updated when the hook was
    // called.
    void onPressStateChangedToNormal() override {
        Button::onPressStateChangedToNormal();
        calls.push_back(std::string("normal focused=") + (isFocused() ? "1" : "0"));
    }
    void onPressStateChangedToHighlighted() override {
        Button::onPressStateChangedToHighlighted();
        calls.push_back(std::string("pressed focused=") + (isFocused() ? "1" : "0"));
    }
    void onSizeChanged() override {
        Button::onSizeChanged();
        calls.push_back("size");
    }
};

// All three pictures measure 40 × 20, so a change of look cannot change the button's size. `app`
// is a member and so exists before SetUp runs and until the test is over.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        normal = writePicture("normal.png", 40, 20);
        pressed = writePicture("pressed.png", 40, 20);
        disabled = writePicture("disabled.png", 40, 20);
    }
    nimbus_test::HeadlessApp app;
    std::string normal, pressed, disabled;
};

TEST_F(ButtonTest, FocusEnabledAndTouchEnabledFromConstruction) {
    Button* button = Button::create();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isFocusEnabled());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(Widget::create()->isFocusEnabled()) << "only buttons start focusable";
}

TEST_F(ButtonTest, BrightStyleSwitchesBetweenThePictures) {
    Button* button = Button::create(normal, pressed, disabled);
    struct Step {
        const char* what;
        void (*apply)(Button*);
        const char* shown;
    };
    // The steps run on one button, each starting from the state the last one left, so their order
    // matters. Brightness and the enabled flag are separate switches that both lead to the
    // disabled picture, and turning either back on must return to normal.
    const Step steps[] = {
        {"created", [](Button*) {}, "normal"},
        {"highlighted", [](Button* b) { b->setHighlighted(true); }, "pressed"},
        {"normal again", [](Button* b) { b->setHighlighted(false); }, "normal"},
        {"not bright", [](Button* b) { b->setBright(false); }, "disabled"},
        {"bright again", [](Button* b) { b->setBright(true); }, "normal"},
        {"disabled", [](Button* b) { b->setEnabled(false); }, "disabled"},
        {"enabled", [](Button* b) { b->setEnabled(true); }, "normal"},
    };
    for (const Step& step : steps) {
        step.apply(button);
        EXPECT_EQ(shownPicture(button), step.shown) << step.what;
    }
}

TEST_F(ButtonTest, FocusedButtonShowsItsPressedPicture) {
    Layout* row = nimbus_test::box(1, Rect(0, 0, 400, 100));
    // Nothing in this test adds the row to a parent, so a reference is held here for as long as
    // the buttons are in use.
    engine::RetainScope keepRow(row);
    Button* a = Button::create(normal, pressed);
    Button* b = Button::create(normal, pressed);
    row->addChild(a);
    row->addChild(b);
    ASSERT_TRUE(a->requestFocus());
    EXPECT_EQ(shownPicture(a), "pressed");
    // `a` is not told to give up the focus; asking for it on `b` must take it away and restore the
    // look of `a`.
    ASSERT_TRUE(b->requestFocus());
    EXPECT_EQ(shownPicture(a), "normal") << "the look returns to normal when the focus leaves";
    EXPECT_EQ(shownPicture(b), "pressed");
}

TEST_F(ButtonTest, MissingLooksFallBackToTheNormalPicture) {
    Button* button = Button::create(normal);
    // Just one picture is loaded, so neither the highlight nor the disabled look has its own. The
    // normal picture must stay visible, or the button would vanish when focused.
    button->setHighlighted(true);
    EXPECT_EQ(shownPicture(button), "normal");
    button->setBright(false);
    EXPECT_EQ(shownPicture(button), "normal");

    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it is removed straight after the one call under
    // test, before the vector can go out of scope.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    Button* broken = Button::create(::testing::TempDir() + "nimbus_button_missing.png");
    engine::setLogSink(nullptr);
    // A picture that cannot be loaded still yields a usable button: not null, with no picture
    // showing and a size of zero.
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->isNormalTextureLoaded());
    EXPECT_EQ(shownPicture(broken), "none");
    EXPECT_EQ(broken->getContentSize(), Size::ZERO);
    bool named = false;
    for (const std::string& line : lines)
        named = named || line.find("nimbus_button_missing.png") != std::string::npos;
    EXPECT_TRUE(named) << "the failure names the picture";
}

TEST_F(ButtonTest, PressStateAndSizeHooksRunForSubclassesWithTheFocusAlreadySet) {
    Layout* row = nimbus_test::box(1, Rect(0, 0, 400, 100));
    engine::RetainScope keepRow(row);
    HookedButton* tab = HookedButton::create();
    row->addChild(tab);
    // Creating the button and adding it to the row may already have run hooks; clearing leaves
    // just the calls made by the three steps below.
    tab->calls.clear();
    tab->setContentSize(Size(180, 60));
    ASSERT_TRUE(tab->requestFocus());
    tab->unFocus();
    // Exactly one call per step, in this order. The focus flag reads 1 inside the pressed hook and
    // 0 inside the normal one, so a subclass can use `isFocused()` there to choose its style.
    EXPECT_EQ(tab->calls, (std::vector<std::string>{"size", "pressed focused=1", "normal focused=0"}));
}

// A tab places its title at its own position whenever its size changes; loading the other looks
// later must not move the title back to the centre.
class TitlePlacingButton : public Button {
public:
    static TitlePlacingButton* create() { return engine::Factory::create<TitlePlacingButton>(); }

protected:
    // The base version places the title as well, so it must run first; called last, it would
    // overwrite the position set here.
    void onSizeChanged() override {
        Button::onSizeChanged();
        getTitleRenderer()->setPosition(Vec2(7, 3));
    }
};

TEST_F(ButtonTest, TitlePlacedBySubclassStaysWhenOtherLooksLoad) {
    TitlePlacingButton* tab = TitlePlacingButton::create();
    tab->setTitleText("分类");
    // Each of these calls may change the size or the visible picture after the title has been
    // placed. The position is read once at the end, so any of them moving the title back would
    // show.
    tab->loadTextures(normal, pressed, disabled);
    tab->setScale9Enabled(true);
    tab->setHighlighted(true);
    EXPECT_EQ(tab->getTitleRenderer()->getPosition(), Vec2(7, 3));
}

TEST_F(ButtonTest, SizeFollowsTheNormalPictureOrTheSizeSet) {
    Button* button = Button::create(normal, pressed);
    button->setTitleText("OK");
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    // The title sits at the centre of the button: (20, 10) for 40 × 20, and (130, 50) after the
    // size becomes 260 × 100.
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(20, 10));

    // Has to come before the size is set: it stops the button from following its picture, so that
    // 260 × 100 stays.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(260, 100));
    EXPECT_EQ(button->getContentSize(), Size(260, 100));
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(260, 100));
    // The hidden pressed picture is resized too, so that the button does not jump to another size
    // when it is highlighted.
    EXPECT_EQ(button->getRendererClicked()->getContentSize(), Size(260, 100));
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(130, 50));

    Button* textOnly = Button::create();
    textOnly->setTitleFontSize(30);
    textOnly->setTitleText("推荐");
    // Without a picture the title determines the size, so a button with text alone still covers an
    // area.
    EXPECT_EQ(textOnly->getContentSize(), textOnly->getTitleRenderer()->getContentSize());
    EXPECT_GT(textOnly->getContentSize().width, 0.0f);
}

TEST_F(ButtonTest, NineSliceAndCapInsetsReachEveryPicture) {
    Button* button = Button::create(normal, pressed, disabled);
    button->setScale9Enabled(true);
    // Inside the 40 × 20 picture this leaves a border of 5 on each side: 40 - 5 - 30 = 5 and 20 -
    // 5 - 10 = 5.
    button->setCapInsets(Rect(5, 5, 30, 10));
    // Turning nine-slice on also stops the button from following its picture, so the size set next
    // holds without a separate call. Turning it off brings back the picture's own 40 × 20.
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->setContentSize(Size(300, 80));
    for (Scale9Sprite* picture :
         {button->getRendererNormal(), button->getRendererClicked(), button->getRendererDisabled()}) {
        EXPECT_TRUE(picture->isScale9Enabled());
        EXPECT_EQ(picture->getCapInsets(), Rect(5, 5, 30, 10));
        EXPECT_EQ(picture->getContentSize(), Size(300, 80));
    }
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
}

TEST_F(ButtonTest, TitleSettersReachTheLabel) {
    Button* button = Button::create();
    button->setTitleText("设置");
    button->setTitleFontSize(36);
    // The font name is set after the text and the size, and the checks below make sure that it
    // resets neither of them.
    button->setTitleFontName("宋体");
    button->setTitleColor(engine::Color3B(249, 100, 66));
    EXPECT_EQ(button->getTitleText(), "设置");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 36.0f);
    EXPECT_EQ(button->getTitleFontName(), "宋体");
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(249, 100, 66));
    EXPECT_EQ(button->getTitleRenderer()->getString(), "设置");
}

TEST_F(ButtonTest, ClearedChildrenDoNotBreakLaterCalls) {
    Button* button = Button::create(normal, pressed);
    // Takes every child away, which may include the nodes that draw the pictures and the title.
    // The calls after it must still work, and a newly loaded normal picture must be reported as
    // loaded.
    button->removeAllChildren();
    button->loadTextureNormal(disabled);
    button->setTitleText("x");
    button->setHighlighted(true);
    EXPECT_TRUE(button->isNormalTextureLoaded());
}

}  // namespace
