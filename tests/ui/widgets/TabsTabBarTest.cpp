// The tab bar under the remote: focus selects tabs, left and right stay in the strip, up from the
// content returns to the selected tab. Keys go through the real path on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/TabWidget.h"

namespace {

using engine::Color3B;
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
using KeyCode = engine::EventKeyboard::KeyCode;

const Color3B kNormal(176, 176, 176);
const Color3B kFocus(249, 100, 66);
const Color3B kSelected = Color3B::WHITE;

int focusedTag() {
    Widget* w = focusedWidget();
    return w ? w->getTag() : -1;
}

// A tab as the screens build it: no normal picture, 80 × 140, title at (40, 33).
SelectedButton* makeTab(int tag, const std::string& title, float x) {
    SelectedButton* tab = SelectedButton::create();
    tab->setTag(tag);
    tab->setScale9Enabled(true);
    tab->setPosition(Vec2(x, 0));
    tab->setAnchorPoint(Vec2::ZERO);
    tab->setContentSize(Size(80, 140));
    tab->setTitleText(title);
    tab->setTitleFontSize(40);
    tab->setTitlePosition(Vec2(40, 33));
    tab->setNormalColor(kNormal);
    tab->setFocusColor(kFocus);
    tab->setSelectedColor(kSelected);
    return tab;
}

// The home screen's shape: a tab host with tabs 11 12 13 at the top (strip at (218, 936)) and a
// content container 2 below holding two rows of tiles:
//   y 600: 21 (100)  22 (600)  23 (1500)
//   y 200: 31 (100)
// Tile 23 lies far right of every tab: the screen-wide rule would pick the rightmost tab.
struct TabScreen {
    engine::Scene* scene = nullptr;
    UILayer* layer = nullptr;
    TabHost* host = nullptr;
    TabWidget* strip = nullptr;
    Layout* content = nullptr;
    std::vector<SelectedButton*> tabs;
    std::vector<int> changes;  // indexes the tab-change listener heard
};

void build(TabScreen& s, int tabCount = 3, bool tagParts = true) {
    s.scene = engine::Scene::create();
    s.layer = UILayer::create();
    s.scene->addChild(s.layer);
    s.host = TabHost::create();
    s.host->setContentSize(Size(1920, 1080));
    s.host->setTag(1);
    s.layer->addChild(s.host);

    s.strip = TabWidget::create();
    s.strip->setPosition(Vec2(218, 936));
    s.strip->setAnchorPoint(Vec2::ZERO);
    s.strip->setTag(tagParts ? TabHost::kTabWidgetTag : 5);
    s.strip->setOnTabChangeListener([&s](TabWidget* sender, int index) {
        EXPECT_EQ(sender, s.strip);
        s.changes.push_back(index);
    });
    s.host->addChild(s.strip);
    const char* titles[] = {"推荐", "分类", "我的", "更多"};
    for (int i = 0; i < tabCount; ++i) {
        s.tabs.push_back(makeTab(11 + i, titles[i % 4], 185.0f * i));
        s.strip->addChild(s.tabs.back());
    }

    s.content = box(2, Rect(0, 0, 1920, 900));
    s.content->setTag(tagParts ? TabHost::kContentTag : 6);
    s.host->addChild(s.content);
    s.content->addChild(tile(21, Rect(100, 600, 300, 200)));
    s.content->addChild(tile(22, Rect(600, 600, 300, 200)));
    s.content->addChild(tile(23, Rect(1500, 600, 300, 200)));
    s.content->addChild(tile(31, Rect(100, 200, 300, 200)));
}

// One letter per tab: F focus colour, S selected colour, N normal colour, ? anything else.
std::string looks(const TabScreen& s) {
    std::string out;
    for (SelectedButton* tab : s.tabs) {
        const Color3B c = tab->getTitleColor();
        out += c == kFocus ? 'F' : c == kSelected ? 'S' : c == kNormal ? 'N' : '?';
    }
    return out;
}

std::string joined(const std::vector<int>& v) {
    std::string out;
    for (int i : v) out += (out.empty() ? "" : " ") + std::to_string(i);
    return out;
}

struct Step {
    KeyCode key;
    bool consumed;
    int focused;
    const char* looks;
    const char* changes;  // every index the listener heard so far
};

void runScript(TabScreen& s, const std::vector<Step>& script) {
    for (size_t i = 0; i < script.size(); ++i) {
        const Step& step = script[i];
        const bool consumed = press(step.key);
        release(step.key);
        EXPECT_EQ(consumed, step.consumed) << "step " << i;
        EXPECT_EQ(focusedTag(), step.focused) << "step " << i << ": focus is at " << focusDump();
        EXPECT_EQ(looks(s), step.looks) << "step " << i << ": focus is at " << focusDump();
        EXPECT_EQ(joined(s.changes), step.changes) << "step " << i;
    }
}

class TabBarTest : public nimbus_test::HeadlessTest {};

TEST_F(TabBarTest, FocusSelectsTabsAndTheKeysStayInTheStrip) {
    TabScreen s;
    build(s);
    s.strip->setCurrentTab(0);
    app.runScene(s.scene);
    // First entry: the host hands the focus to the strip, which gives it to the current tab.
    ASSERT_EQ(focusedTag(), 11) << focusDump();
    EXPECT_EQ(looks(s), "FNN");
    EXPECT_EQ(joined(s.changes), "") << "focusing the current tab is no change";

    runScript(s, {
                     {KeyCode::KEY_RIGHT_ARROW, true, 12, "NFN", "1"},
                     {KeyCode::KEY_RIGHT_ARROW, true, 13, "NNF", "1 2"},
                     {KeyCode::KEY_RIGHT_ARROW, true, 13, "NNF", "1 2"},  // last tab: kept, consumed
                     {KeyCode::KEY_LEFT_ARROW, true, 12, "NFN", "1 2 1"},
                     {KeyCode::KEY_LEFT_ARROW, true, 11, "FNN", "1 2 1 0"},
                     {KeyCode::KEY_LEFT_ARROW, true, 11, "FNN", "1 2 1 0"},  // first tab: kept, consumed
                     {KeyCode::KEY_RIGHT_ARROW, true, 12, "NFN", "1 2 1 0 1"},
                     // Down is not the strip's: the screen-wide search moves into the content.
                     {KeyCode::KEY_DOWN_ARROW, true, 21, "NSN", "1 2 1 0 1"},
                     {KeyCode::KEY_RIGHT_ARROW, true, 22, "NSN", "1 2 1 0 1"},
                     {KeyCode::KEY_RIGHT_ARROW, true, 23, "NSN", "1 2 1 0 1"},
                     // Up from the content: the selected tab, not the nearest (13).
                     {KeyCode::KEY_UP_ARROW, true, 12, "NFN", "1 2 1 0 1"},
                     {KeyCode::KEY_DOWN_ARROW, true, 21, "NSN", "1 2 1 0 1"},
                     {KeyCode::KEY_DOWN_ARROW, true, 31, "NSN", "1 2 1 0 1"},
                     // From the lower row too: the host sends up to the tab, not to tile 21.
                     {KeyCode::KEY_UP_ARROW, true, 12, "NFN", "1 2 1 0 1"},
                     // Up from the strip: nothing above, the host does not handle the strip's keys.
                     {KeyCode::KEY_UP_ARROW, false, 12, "NFN", "1 2 1 0 1"},
                 });
}

TEST_F(TabBarTest, SetCurrentTabSelectsWithoutFocusOrListener) {
    TabScreen s;
    build(s);
    s.strip->setCurrentTab(0);
    app.runScene(s.scene);
    ASSERT_TRUE(s.content->getChildByTag(23) != nullptr);
    ASSERT_TRUE(static_cast<Widget*>(s.content->getChildByTag(23))->requestFocus());
    EXPECT_EQ(looks(s), "SNN");

    s.strip->setCurrentTab(2);
    EXPECT_EQ(s.strip->getCurrentTab(), 2);
    EXPECT_EQ(looks(s), "NNS");
    EXPECT_EQ(focusedTag(), 23) << focusDump();
    s.strip->setCurrentTab(2);
    EXPECT_EQ(joined(s.changes), "");

    // The focus arriving on the selected tab is no change either.
    press(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focusedTag(), 13) << focusDump();
    EXPECT_EQ(looks(s), "NNF");
    EXPECT_EQ(joined(s.changes), "");
}

TEST_F(TabBarTest, IndexOutsideTheTabsSelectsNoneAndFocusFallsBackToTheFirstTab) {
    TabScreen s;
    build(s);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    s.strip->setCurrentTab(7);
    engine::setLogSink(nullptr);
    EXPECT_EQ(looks(s), "NNN");
    ASSERT_FALSE(lines.empty()) << "an index outside the tabs is logged";
    EXPECT_NE(lines.front().find("7"), std::string::npos) << lines.front();

    app.runScene(s.scene);
    // Entering the strip with index 7 falls back to its first tab that takes the focus; that is a
    // change from 7 to 0.
    EXPECT_EQ(focusedTag(), 11) << focusDump();
    EXPECT_EQ(looks(s), "FNN");
    EXPECT_EQ(joined(s.changes), "0");
}

TEST_F(TabBarTest, StripWithoutTabsTakesNoFocusAndUpStaysInTheContent) {
    TabScreen s;
    build(s, 0);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    s.strip->setCurrentTab(0);
    engine::setLogSink(nullptr);
    EXPECT_FALSE(lines.empty()) << "a tab that does not exist is logged";
    EXPECT_FALSE(s.strip->requestFocus());

    app.runScene(s.scene);
    EXPECT_EQ(focusedTag(), 21) << focusDump();
    EXPECT_FALSE(press(KeyCode::KEY_UP_ARROW));
    EXPECT_EQ(focusedTag(), 21) << focusDump();
    EXPECT_TRUE(s.changes.empty());
}

TEST_F(TabBarTest, HostWithoutTaggedPartsNeverRedirectsUp) {
    TabScreen s;
    build(s, 3, /*tagParts=*/false);
    s.strip->setCurrentTab(0);
    app.runScene(s.scene);
    EXPECT_EQ(s.host->getTabWidget(), nullptr);
    EXPECT_EQ(s.host->getContent(), nullptr);
    ASSERT_TRUE(static_cast<Widget*>(s.content->getChildByTag(23))->requestFocus());
    // The screen-wide rule decides: the rightmost tab is the nearest.
    EXPECT_TRUE(press(KeyCode::KEY_UP_ARROW));
    EXPECT_EQ(focusedTag(), 13) << focusDump();
}

TEST_F(TabBarTest, RemovingTabsKeepsTheSelectedTabAndRemovingItSelectsNone) {
    TabScreen s;
    build(s, 4);
    s.strip->setCurrentTab(2);  // tab 13
    app.runScene(s.scene);
    ASSERT_EQ(focusedTag(), 13) << focusDump();
    ASSERT_TRUE(static_cast<Widget*>(s.content->getChildByTag(23))->requestFocus());

    // A tab before the selected one goes: the same tab stays selected, now at index 1.
    s.strip->removeChild(s.tabs[0]);
    s.tabs.erase(s.tabs.begin());
    EXPECT_EQ(s.strip->getCurrentTab(), 1);
    EXPECT_EQ(looks(s), "NSN");
    press(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focusedTag(), 13) << focusDump();

    // The selected and focused tab goes: none is selected, and the screen's focus returns to its
    // first focusable widget, the strip's first tab, which becomes current (a change).
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    s.strip->removeChild(s.tabs[1]);
    engine::setLogSink(nullptr);
    s.tabs.erase(s.tabs.begin() + 1);
    EXPECT_FALSE(lines.empty()) << "removing the selected tab is logged";
    EXPECT_EQ(focusedTag(), 12) << focusDump();
    EXPECT_EQ(s.strip->getCurrentTab(), 0);
    EXPECT_EQ(looks(s), "FN");
    EXPECT_EQ(joined(s.changes), "0");

    s.strip->removeAllChildren();
    s.tabs.clear();
    EXPECT_EQ(s.strip->getCurrentTab(), -1);
    EXPECT_NE(focusedTag(), -1) << "the screen keeps a focus: " << focusDump();
}

TEST_F(TabBarTest, ListenerThatRemovesTheStripDoesNotCrash) {
    TabScreen s;
    build(s);
    s.strip->setCurrentTab(0);
    app.runScene(s.scene);
    s.strip->setOnTabChangeListener([&s](TabWidget* sender, int) { s.host->removeChild(sender); });
    EXPECT_TRUE(press(KeyCode::KEY_RIGHT_ARROW));
    app.frames(2);
    EXPECT_EQ(s.host->getChildByTag(TabHost::kTabWidgetTag), nullptr);
    // The host no longer has its strip: up is not redirected and nothing crashes.
    ASSERT_TRUE(static_cast<Widget*>(s.content->getChildByTag(31))->requestFocus());
    press(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focusedTag(), 21) << focusDump();
}

TEST_F(TabBarTest, ClickThatRemovesTheStripDoesNotCrash) {
    TabScreen s;
    build(s);
    s.strip->setCurrentTab(0);
    app.runScene(s.scene);
    s.tabs[0]->addClickEventListener([&s](engine::Ref*) { s.host->removeChild(s.strip); });
    s.tabs.clear();  // they go with the strip
    press(KeyCode::KEY_DPAD_CENTER);
    EXPECT_TRUE(release(KeyCode::KEY_DPAD_CENTER));
    app.frames(2);
    EXPECT_EQ(s.host->getChildByTag(TabHost::kTabWidgetTag), nullptr);
    EXPECT_EQ(focusedTag(), 21) << focusDump();
}

TEST_F(TabBarTest, StripWiderThanItsViewScrollsTheFocusedTabIntoView) {
    // Twelve tabs 180 apart in a 1500-wide strip: the content is 2160 wide.
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Layout* top = box(1, Rect(0, 0, 1920, 1080));
    layer->addChild(top);
    TabWidget* strip = TabWidget::create();
    strip->setAnchorPoint(Vec2::ZERO);
    strip->setPosition(Vec2(118, 950));
    top->addChild(strip);
    for (int i = 0; i < 12; ++i) strip->addChild(makeTab(100 + i, "tab", 180.0f * i));
    strip->setInnerContainerSize(Size(12 * 180, 0));
    std::vector<int> changes;
    strip->setOnTabChangeListener([&changes](TabWidget*, int index) { changes.push_back(index); });
    strip->setCurrentTab(0);
    app.runScene(scene);
    ASSERT_EQ(focusedTag(), 100) << focusDump();

    struct Step {
        KeyCode key;
        int presses;
        int focused;
        float innerX;  // the inner container's x once the scroll is over
    } script[] = {
        {KeyCode::KEY_RIGHT_ARROW, 7, 107, 0},      // 107 ends at 1340: visible
        {KeyCode::KEY_RIGHT_ARROW, 1, 108, -20},    // 108 ends at 1520: its right edge to 1500
        {KeyCode::KEY_RIGHT_ARROW, 3, 111, -560},   // the last tab ends at 2060
        {KeyCode::KEY_RIGHT_ARROW, 2, 111, -560},   // at the end: kept
        {KeyCode::KEY_LEFT_ARROW, 8, 103, -540},    // 103 starts at 540: its left edge to 0
        {KeyCode::KEY_LEFT_ARROW, 5, 100, 0},
    };
    for (size_t i = 0; i < sizeof(script) / sizeof(script[0]); ++i) {
        const Step& step = script[i];
        for (int n = 0; n < step.presses; ++n) {
            EXPECT_TRUE(press(step.key)) << "step " << i << " press " << n;
            release(step.key);
            app.advance(0.5f);
        }
        EXPECT_EQ(focusedTag(), step.focused) << "step " << i << ": focus is at " << focusDump();
        EXPECT_NEAR(strip->getInnerContainerPosition().x, step.innerX, 0.5) << "step " << i;
        EXPECT_EQ(strip->getCurrentTab(), step.focused - 100) << "step " << i;
    }
    // One change per tab the focus moved to, none at the ends.
    EXPECT_EQ(changes.size(), 11u + 11u);
}

// --- SelectedButton on its own ---

class SelectedButtonTest : public nimbus_test::HeadlessTest {};

TEST_F(SelectedButtonTest, TitleColourFollowsFocusThenSelection) {
    SelectedButton* tab = makeTab(1, "推荐", 0);
    struct Case {
        bool selected;
        bool focused;
        Color3B colour;
    } cases[] = {
        {false, false, kNormal},
        {true, false, kSelected},
        {false, true, kFocus},
        {true, true, kFocus},  // focus wins over selection
        {true, false, kSelected},
    };
    for (const Case& c : cases) {
        tab->setSelected(c.selected);
        if (c.focused)
            tab->requestFocus();
        else
            tab->unFocus();
        EXPECT_EQ(tab->isSelected(), c.selected);
        const Color3B got = tab->getTitleColor();
        EXPECT_TRUE(got == c.colour) << "selected " << c.selected << " focused " << c.focused << ": got "
                                     << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // A colour setter restyles at once.
    tab->setSelectedColor(Color3B(1, 2, 3));
    EXPECT_TRUE(tab->getTitleColor() == Color3B(1, 2, 3));
}

TEST_F(SelectedButtonTest, TitleSitsAtItsPositionAfterSizeChanges) {
    SelectedButton* tab = makeTab(1, "推荐", 0);
    EXPECT_EQ(tab->getTitleRenderer()->getPosition(), Vec2(40, 33));
    tab->setContentSize(Size(200, 60));
    EXPECT_EQ(tab->getTitleRenderer()->getPosition(), Vec2(40, 33)) << "not re-centred by the button";
    tab->setTitlePosition(Vec2(90, 32));
    tab->setContentSize(Size(160, 60));
    EXPECT_EQ(tab->getTitleRenderer()->getPosition(), Vec2(90, 32));
}

TEST_F(SelectedButtonTest, LeftIconKeepsTheFirstPicturesAndSwitchesWithFocus) {
    SelectedButton* button = makeTab(100, "随机播放", 0);
    button->setContentSize(Size(244, 56));
    const std::string normal = "drawable/short_video_random_n.png";
    const std::string focused = "drawable/short_video_random_f.png";
    button->setLeftIcon(normal, focused);
    engine::ui::Scale9Sprite* icon = button->getLeftIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), button);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(icon->getPosition(), Vec2(10, 28));

    const ssize_t children = button->getChildrenCount();
    button->setLeftIcon("drawable/select_focus.png", "drawable/select_focus.png");
    EXPECT_EQ(button->getLeftIcon(), icon);
    EXPECT_EQ(button->getLeftIconNormal(), normal);
    EXPECT_EQ(button->getLeftIconFocused(), focused);
    EXPECT_EQ(button->getChildrenCount(), children);

    auto* cache = engine::Director::getInstance()->getTextureCache();
    EXPECT_EQ(icon->getSpriteFrame()->getTexture(), cache->addImage(normal));
    button->requestFocus();
    EXPECT_EQ(icon->getSpriteFrame()->getTexture(), cache->addImage(focused));
    button->unFocus();
    EXPECT_EQ(icon->getSpriteFrame()->getTexture(), cache->addImage(normal));
}

TEST_F(SelectedButtonTest, MissingIconPictureIsLoggedAndLeavesNoIcon) {
    SelectedButton* button = makeTab(100, "x", 0);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    button->setLeftIcon("drawable/no_such_icon.png", "drawable/no_such_icon_f.png");
    engine::setLogSink(nullptr);
    EXPECT_EQ(button->getLeftIcon(), nullptr);
    EXPECT_FALSE(lines.empty());
    button->requestFocus();  // restyles without an icon
    EXPECT_TRUE(button->getTitleColor() == kFocus);
}

}  // namespace
