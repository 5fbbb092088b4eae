/*
 * Checks the episode overlay first by itself and then inside a small screen that opens and closes
 * it. Two tests build it directly: one reads back the backdrop, title and episode area, the other
 * hands it key events. The last test joins a button, the overlay and an owning layer: the button's
 * click shows the overlay and requests the focus for it, keys are then swallowed, and the owner's
 * release handler hides it and gives the focus back. Whether a key is swallowed depends on the
 * overlay's visible flag, so that flag has to be right before a key is sent.
 */
#include <gtest/gtest.h>

#include "DetailTestScreen.h"
#include "bridge/NativePlayInfo.h"
#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/EpisodeView.h"

namespace {

using detail_test::DetailWidgetTest;
using detail_test::focusedTag;
using engine::Size;
using engine::Vec2;
using nimbus_test::focusDump;
using nimbus_test::press;
using nimbus_test::release;
using KeyCode = engine::EventKeyboard::KeyCode;

using DetailEpisodeViewTest = DetailWidgetTest;

TEST_F(DetailEpisodeViewTest, BuildsBackdropTitleAndEmptyEpisodeArea) {
    NativePlayInfo* info = NativePlayInfo::create();
    EpisodeView* overlay = EpisodeView::create(info);
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(info, overlay->getPlayInfo());
    // A null play info is accepted: an overlay is still built and reports null.
    EXPECT_EQ(nullptr, EpisodeView::create(nullptr)->getPlayInfo());
    // The overlay has no area of its own, yet it can hold the focus; what covers the screen is its
    // backdrop child.
    EXPECT_EQ(Size(0, 0), overlay->getContentSize());
    EXPECT_TRUE(overlay->isFocusEnabled());
    EXPECT_TRUE(overlay->isTouchEnabled());

    engine::ui::Layout* backdrop = overlay->getBackdrop();
    EXPECT_EQ(overlay, backdrop->getParent());
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), backdrop->getContentSize());
    EXPECT_EQ(Vec2(0, 0), backdrop->getAnchorPoint());
    EXPECT_EQ(Vec2(0, 0), backdrop->getPosition());
    EXPECT_EQ(engine::ui::Layout::BackGroundColorType::SOLID, backdrop->getBackGroundColorType());
    EXPECT_EQ(engine::Color3B::BLACK, backdrop->getBackGroundColor());
    EXPECT_EQ(180, backdrop->getOpacity());
    ASSERT_NE(nullptr, backdrop->getBackGroundColorNode());
    // The opacity is set on the layout, but the fill is drawn by a separate node. Reading the
    // displayed value there shows that 180 of 255, about 71 percent, reaches it.
    EXPECT_EQ(180, backdrop->getBackGroundColorNode()->getDisplayedOpacity()) << "the fill is see-through";

    engine::ui::Text* title = overlay->getTitleText();
    EXPECT_EQ(backdrop, title->getParent());
    EXPECT_EQ(50, title->getFontSize());
    EXPECT_EQ(engine::Color4B::WHITE, title->getTextColor());
    EXPECT_EQ(Vec2(0, 1), title->getAnchorPoint());
    // With anchor (0, 1) the title hangs down from y = 900. The area below is anchored at its
    // bottom left and spans y = 200 to 850, so its top edge lies 50 units under the title's.
    EXPECT_EQ(Vec2(200, 900), title->getPosition());
    overlay->setTitle("琅琊榜");
    EXPECT_EQ("琅琊榜", title->getString());

    DetailScrollView* area = overlay->getEpisodeArea();
    EXPECT_EQ(backdrop, area->getParent());
    EXPECT_EQ(engine::ui::ScrollView::Direction::VERTICAL, area->getDirection());
    EXPECT_EQ(Size(300, 650), area->getContentSize());
    EXPECT_EQ(Vec2(0, 0), area->getAnchorPoint());
    EXPECT_EQ(Vec2(200, 200), area->getPosition());
    EXPECT_EQ(engine::Color3B::WHITE, area->getBackGroundColor());
    EXPECT_EQ(20, area->getBackGroundColorOpacity());
    EXPECT_EQ(0, area->getChildrenCount()) << "no episode entries";
}

TEST_F(DetailEpisodeViewTest, VisibleOverlayHandlesEveryKeyHiddenOneOnlyItsClick) {
    EpisodeView* overlay = EpisodeView::create(nullptr);
    int clicks = 0;
    overlay->addClickEventListener([&](engine::Ref*) { ++clicks; });
    const KeyCode keys[] = {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_UP_ARROW,
                            KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_DPAD_CENTER, KeyCode::KEY_ENTER,
                            KeyCode::KEY_BACK,       KeyCode::KEY_MENU,        KeyCode::KEY_PLAY};
    // Nine keys, each pressed and released, give 18 events. Each event goes first to the visible
    // overlay and then to the hidden one.
    for (KeyCode key : keys) {
        for (bool pressed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key) << (pressed ? " press" : " release"));
            engine::EventKeyboard event(key, pressed);
            overlay->setVisible(true);
            EXPECT_TRUE(overlay->dispatchKeyEvent(&event));
            overlay->setVisible(false);
            // Hidden, the overlay acts as an ordinary clickable widget, and only the release of
            // KEY_DPAD_CENTER counts as a click; KEY_ENTER does not.
            const bool click = key == KeyCode::KEY_DPAD_CENTER && !pressed;
            EXPECT_EQ(click, overlay->dispatchKeyEvent(&event));
        }
    }
    // The visible overlay received the same OK release and consumed it without a click, otherwise
    // the count would be 2.
    EXPECT_EQ(1, clicks) << "only the hidden overlay's OK release clicked";
}

// The overlay's owner as the detail screen behaves: the episodes button opens it, releases are not
// dispatched while it shows, and back closes it and returns the focus to the button.
class OverlayOwner : public UILayer {
public:
    static OverlayOwner* create() { return engine::Factory::create<OverlayOwner>(); }
    // While the overlay is hidden, releases take the normal UILayer path, which is how OK reaches
    // the episodes button. While it shows, that path is skipped, so neither the overlay nor a
    // button can be clicked.
    void onKeyReleased(KeyCode code, engine::Event* event) override {
        if (!overlay->isVisible()) {
            UILayer::onKeyReleased(code, event);
            return;
        }
        event->stopPropagation();
        if (code != KeyCode::KEY_BACK) return;
        // Once the flag is off, the next release goes to UILayer again. That is why a second back
        // is no longer held here.
        overlay->setVisible(false);
        episodes->requestFocus();
    }
    // Both pointers must be set before the first release arrives, as the handler uses them without
    // a null check.
    EpisodeView* overlay = nullptr;
    DetailButton* episodes = nullptr;
};

TEST_F(DetailEpisodeViewTest, OpenOverlaySwallowsKeysUntilBackClosesIt) {
    engine::Scene* below = engine::Scene::create();
    app.runScene(below);
    OverlayOwner* owner = OverlayOwner::create();
    // The owner takes the place of the plain UILayer that makeScreen would create, so releases on
    // this screen pass through its handler.
    detail_test::Screen s = detail_test::makeScreen(owner);
    // A column 190 units apart, tagged 100 to 102 from the top. The middle one, 101, is the
    // episodes button.
    const float ys[] = {690, 500, 310};
    DetailButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = DetailButton::create();
        buttons[i]->setTag(100 + i);
        buttons[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
        buttons[i]->setPosition(Vec2(1535, ys[i]));
        s.root->addChild(buttons[i]);
    }
    int clicks = 0;
    owner->episodes = buttons[1];
    owner->overlay = EpisodeView::create(nullptr);
    owner->overlay->setTag(900);
    // Hidden before the screen is entered, so the first focus goes to the top button and not to
    // the overlay.
    owner->overlay->setVisible(false);
    s.root->addChild(owner->overlay);
    buttons[1]->addClickEventListener([&](engine::Ref*) {
        ++clicks;
        owner->overlay->setVisible(true);
        owner->overlay->requestFocus();
    });
    // Pushed on top of the first scene, so that leaving the screen at the end has a scene to
    // return to.
    engine::Director::getInstance()->pushScene(s.scene);
    app.frames(1);
    ASSERT_EQ(s.scene, engine::Director::getInstance()->getRunningScene());
    ASSERT_EQ(100, focusedTag()) << "the hidden overlay is no candidate: " << focusDump();

    struct Step {
        const char* what;
        KeyCode key;
        bool pressed;
        bool consumed;
        int focusAfter;
        bool overlayShown;
    };
    // The steps build on each other, so their order matters. OK opens the overlay by a release
    // alone, because the click comes on release; the later OK release finds the overlay open and
    // must leave the count at 1.
    const Step script[] = {
        {"down to the episodes button", KeyCode::KEY_DOWN_ARROW, true, true, 101, false},
        {"OK opens the overlay", KeyCode::KEY_DPAD_CENTER, false, true, 900, true},
        {"down is swallowed", KeyCode::KEY_DOWN_ARROW, true, true, 900, true},
        {"up is swallowed", KeyCode::KEY_UP_ARROW, true, true, 900, true},
        {"left is swallowed", KeyCode::KEY_LEFT_ARROW, true, true, 900, true},
        {"right is swallowed", KeyCode::KEY_RIGHT_ARROW, true, true, 900, true},
        {"OK press is swallowed", KeyCode::KEY_DPAD_CENTER, true, true, 900, true},
        {"OK release clicks nothing", KeyCode::KEY_DPAD_CENTER, false, true, 900, true},
        {"back press is swallowed", KeyCode::KEY_BACK, true, true, 900, true},
        {"back release closes it", KeyCode::KEY_BACK, false, true, 101, false},
        {"keys flow again", KeyCode::KEY_DOWN_ARROW, true, true, 102, false},
        {"and back up", KeyCode::KEY_UP_ARROW, true, true, 101, false},
    };
    for (const Step& step : script) {
        const bool consumed = step.pressed ? press(step.key) : release(step.key);
        EXPECT_EQ(step.consumed, consumed) << step.what;
        EXPECT_EQ(step.focusAfter, focusedTag()) << step.what << "; focus is on " << focusDump();
        EXPECT_EQ(step.overlayShown, owner->overlay->isVisible()) << step.what;
    }
    EXPECT_EQ(1, clicks);

    // With the overlay hidden the release is not consumed by any widget. The scene underneath is
    // running again one frame later.
    EXPECT_FALSE(release(KeyCode::KEY_BACK)) << "a second back is nobody's";
    app.frames(1);
    EXPECT_EQ(below, engine::Director::getInstance()->getRunningScene()) << "and leaves the screen";
}

}  // namespace
