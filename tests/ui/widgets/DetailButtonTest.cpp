/*
 * Checks the detail button's parts, setters and visibility on loose buttons without a scene, then
 * drives a column of three with keys in a running screen. Two helpers check where a child is
 * placed and how many text lines a node holds. The column test hides and shows buttons between
 * keys, and each of its steps starts from the focus the previous step left, so the first button is
 * given the focus before the script runs.
 */
#include <gtest/gtest.h>

#include "DetailTestScreen.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailButton.h"

namespace {

using detail_test::DetailWidgetTest;
using detail_test::focusedTag;
using engine::Size;
using engine::Vec2;
using nimbus_test::focusDump;
using nimbus_test::press;
using KeyCode = engine::EventKeyboard::KeyCode;

using DetailButtonTest = DetailWidgetTest;

// Returns void because the ASSERT macros require it. A null node ends this helper before it is
// dereferenced, but the calling test carries on.
void expectPlaced(engine::Node* node, const Size& size, const Vec2& anchor, const Vec2& position,
                  const char* what) {
    ASSERT_NE(nullptr, node) << what;
    EXPECT_EQ(size, node->getContentSize()) << what;
    EXPECT_EQ(anchor, node->getAnchorPoint()) << what;
    EXPECT_EQ(position, node->getPosition()) << what;
}

// Counts the direct children that are texts, whether visible or not. This finds a second line that
// was built even when getDescText() returns null.
int textsOn(engine::Node* node) {
    int texts = 0;
    for (engine::Node* child : node->getChildren()) texts += dynamic_cast<engine::ui::Text*>(child) ? 1 : 0;
    return texts;
}

TEST_F(DetailButtonTest, BuildsShadowPlateIconTitleAndOptionalSecondLine) {
    for (bool hasDesc : {false, true}) {
        SCOPED_TRACE(hasDesc ? "with second line" : "without second line");
        DetailButton* button = DetailButton::create(true, hasDesc);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(Size(260, 260), button->getContentSize());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isTouchEnabled());
        EXPECT_TRUE(button->isFocusEnabled());
        // The left link points at the button itself, which is what holds the focus in the column
        // when left is pressed; the last test relies on it.
        EXPECT_EQ(button, button->getNextFocusLeftWidget());

        engine::ui::ImageView* shadow = button->getShadowImage();
        expectPlaced(shadow, Size(260, 260), Vec2(0, 0), Vec2(0, 0), "shadow");
        EXPECT_EQ(button, shadow->getParent());
        EXPECT_EQ("drawable/detail_button_shadow.png", shadow->getTextureFile());
        EXPECT_FALSE(shadow->isIgnoreContentAdaptWithSize()) << "the picture is stretched to the size";
        EXPECT_TRUE(shadow->isVisible()) << "the shadow shows until the first focus change";

        engine::ui::ImageView* plate = button->getBackgroundImage();
        // The plate sits centred in the button: 40 + 180 + 40 = 260 in both directions, which
        // leaves the shadow a rim of 40.
        expectPlaced(plate, Size(180, 180), Vec2(0, 0), Vec2(40, 40), "plate");
        EXPECT_EQ("drawable/detail_button_bg.png", plate->getTextureFile());
        EXPECT_FALSE(plate->isIgnoreContentAdaptWithSize());

        engine::ui::ImageView* icon = button->getIconImage();
        // The anchor is the icon's middle, so it covers x 50 to 130 and y 70 to 150 of the plate;
        // x 90 is half the plate's width of 180.
        expectPlaced(icon, Size(80, 80), Vec2(0.5f, 0.5f), Vec2(90, 110), "icon");
        EXPECT_EQ(plate, icon->getParent());
        EXPECT_EQ("drawable/detail_play_icon.png", icon->getTextureFile());

        engine::ui::Text* title = button->getTitleText();
        ASSERT_NE(nullptr, title);
        EXPECT_EQ(plate, title->getParent());
        EXPECT_EQ("播放", title->getString());
        EXPECT_EQ(38, title->getFontSize());
        EXPECT_EQ(engine::Color4B::WHITE, title->getTextColor());
        EXPECT_EQ(Vec2(0.5f, 0), title->getAnchorPoint());
        // The anchor is the middle of the bottom edge, so the title stays centred on x 90 whatever
        // its length, and 18 is the height of its lower edge.
        EXPECT_EQ(Vec2(90, 18), title->getPosition());

        engine::ui::Text* desc = button->getDescText();
        EXPECT_EQ(hasDesc, desc != nullptr);
        // The count catches a line that was built but not returned by the getter, as well as one
        // added twice.
        EXPECT_EQ(hasDesc ? 2 : 1, textsOn(plate));
        if (desc) {
            EXPECT_EQ(plate, desc->getParent());
            EXPECT_EQ("播放至0:10:20", desc->getString());
            EXPECT_EQ(32, desc->getFontSize());
            EXPECT_EQ(Vec2(0.5f, 0), desc->getAnchorPoint());
            // This is the same spot as the title's. The two share the plate because switching the
            // description on moves the title up to y 110.
            EXPECT_EQ(Vec2(90, 18), desc->getPosition());
        }
    }
}

TEST_F(DetailButtonTest, PlainCreateIsShownWithoutSecondLineAndIgnoresSetDesc) {
    DetailButton* button = DetailButton::create();
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->isShown());
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->hasDescription());
    // Without a second line the call has no text to write to. It must neither build one nor put
    // the words into the title, which the next checks confirm.
    button->setDesc("播放至第3集");
    EXPECT_EQ(nullptr, button->getDescText());
    EXPECT_EQ(1, textsOn(button->getBackgroundImage())) << "setDesc must not build a line";
    EXPECT_EQ("播放", button->getTitleText()->getString());

    // The first argument decides whether the button starts out shown, the second whether it has a
    // second line.
    DetailButton* hidden = DetailButton::create(false, false);
    ASSERT_NE(nullptr, hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->isShown());
}

TEST_F(DetailButtonTest, DescriptionSwitchMovesTitleAndIconWithOrWithoutSecondLine) {
    struct Case {
        bool hasDesc;
        bool visible;
        Vec2 title;
        bool iconVisible;
    };
    // The switch alone decides the title's place and the icon's visibility; hasDesc matters only
    // for whether there is a line to show or hide. The title moves to (90, 110), exactly the
    // icon's centre, so the two are not shown together.
    const Case cases[] = {
        {false, true, Vec2(90, 110), false},  // no line to show, the title still takes the icon's place
        {false, false, Vec2(90, 18), true},
        {true, true, Vec2(90, 110), false},
        {true, false, Vec2(90, 18), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hasDesc " << c.hasDesc << " visible " << c.visible);
        DetailButton* button = DetailButton::create(true, c.hasDesc);
        button->setDescVisiable(!c.visible);  // from the opposite state, so both moves are seen
        button->setDescVisiable(c.visible);
        EXPECT_EQ(c.title, button->getTitleText()->getPosition());
        EXPECT_EQ(c.iconVisible, button->getIconImage()->isVisible());
        // Without a second line getDescText() is null, so its visibility can be read only in the
        // other two cases.
        if (c.hasDesc) {
            EXPECT_EQ(c.visible, button->getDescText()->isVisible());
        }
    }
}

TEST_F(DetailButtonTest, SettersChangeTheirChild) {
    DetailButton* button = DetailButton::create(true, true);
    button->setTitle("选集");
    button->setDesc("播放至第3集");
    button->setIcon("drawable/detail_episode_icon.png");
    EXPECT_EQ("选集", button->getTitleText()->getString());
    EXPECT_EQ("播放至第3集", button->getDescText()->getString());
    EXPECT_EQ("drawable/detail_episode_icon.png", button->getIconImage()->getTextureFile());
    // Checks that the new picture was really loaded, not just that its name was stored.
    EXPECT_TRUE(button->getIconImage()->isTextureLoaded());

    button->setIcon("");  // no picture named: the icon stays
    EXPECT_EQ("drawable/detail_episode_icon.png", button->getIconImage()->getTextureFile());
    button->setIcon("drawable/no_such_icon.png");  // a missing file leaves the icon shown, not a crash
    EXPECT_TRUE(button->getIconImage()->isTextureLoaded());
    EXPECT_EQ("drawable/detail_episode_icon.png", button->getIconImage()->getTextureFile());
    button->setTitle("");
    EXPECT_EQ("", button->getTitleText()->getString());
}

TEST_F(DetailButtonTest, SelfVisibilitySetsTouchFocusAndVisibilityTogether) {
    DetailButton* button = DetailButton::create();
    button->setSelfVisiable(false);
    EXPECT_FALSE(button->isShown());
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_FALSE(button->isFocusEnabled());
    // A hidden button refuses the focus even when asked directly. This is also why a key search
    // passes over it in the column.
    EXPECT_FALSE(button->requestFocus());
    button->setSelfVisiable(true);
    EXPECT_TRUE(button->isShown());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(button->isFocusEnabled());
}

// The detail screen's column of buttons, with a focusable tile to their left.
struct ButtonColumn {
    detail_test::Screen screen;
    DetailButton* buttons[3];
};

ButtonColumn makeColumn() {
    ButtonColumn c{detail_test::makeScreen(), {}};
    // The tile covers x 200 to 500 and y 400 to 700, to the left of the buttons, which start at x
    // 1405. A search by position would thus have a target for left, and only the self link
    // prevents the move.
    c.screen.root->addChild(nimbus_test::tile(5, engine::Rect(200, 400, 300, 300)));
    const float ys[] = {690, 500, 310};
    for (int i = 0; i < 3; ++i) {
        DetailButton* b = DetailButton::create(true, false);
        b->setTag(100 + i);
        // With the anchor in the middle, the position is the button's centre. The centres are 190
        // apart and the buttons 260 high, so neighbours overlap by 70, but only with their rims:
        // the plates of 180 keep a gap of 10.
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setPosition(Vec2(1535, ys[i]));
        c.screen.root->addChild(b);
        c.buttons[i] = b;
    }
    return c;
}

TEST_F(DetailButtonTest, ColumnUnderTheKeysSkipsHiddenButtonsAndNeverLeavesLeft) {
    ButtonColumn c = makeColumn();
    app.runScene(c.screen.scene);
    // The tile was added before the buttons, so the script does not depend on the entry focus and
    // asks for the top button explicitly.
    ASSERT_TRUE(c.buttons[0]->requestFocus());

    struct Step {
        const char* what;
        int hide;  // index of a button to hide before the key, or -1; 10 + i shows button i again
        KeyCode key;
        bool consumed;
        int focusAfter;
    };
    const Step script[] = {
        // The link to itself: the search ends on the button, the key is not consumed.
        {"left stays on the button although a tile lies to its left", -1, KeyCode::KEY_LEFT_ARROW, false, 100},
        {"down skips the hidden middle button", 1, KeyCode::KEY_DOWN_ARROW, true, 102},
        {"left from the bottom button stays too", -1, KeyCode::KEY_LEFT_ARROW, false, 102},
        {"up skips it again", -1, KeyCode::KEY_UP_ARROW, true, 100},
        {"shown again, it is found", 11, KeyCode::KEY_DOWN_ARROW, true, 101},
        {"down from it", -1, KeyCode::KEY_DOWN_ARROW, true, 102},
        {"nothing below the column", -1, KeyCode::KEY_DOWN_ARROW, false, 102},
    };
    for (const Step& s : script) {
        // The test for 10 and above has to come first, because 11 is also at least 0. The value 11
        // shows button 1 again, 1 hides it, and -1 changes nothing.
        if (s.hide >= 10) c.buttons[s.hide - 10]->setSelfVisiable(true);
        else if (s.hide >= 0) c.buttons[s.hide]->setSelfVisiable(false);
        EXPECT_EQ(s.consumed, press(s.key)) << s.what;
        EXPECT_EQ(s.focusAfter, focusedTag()) << s.what << "; focus is on " << focusDump();
    }
}

}  // namespace
