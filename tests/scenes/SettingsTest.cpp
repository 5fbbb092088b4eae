// The settings screen under the remote: the two columns, the stored quality, the upgrade offer and
// its statistics page.

#include "scenes/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "entry/HostEntry.h"
#include "scenes/SettingsItem.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

using engine::EventKeyboard;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::tap;

namespace {

using Key = EventKeyboard::KeyCode;

// Drives the settings screen without a display: key presses go in through tap(), and the tests
// read back focus, panel visibility, stored values and the calls recorded by the host. Every test
// gets a key-value store in a temporary folder of its own. The screen reads the stored quality and
// versions when it is opened, so a test writes its values first and calls open() afterwards.
// Changes announced by the host take effect on a later frame, which is why app.frames() stands
// between such a call and its checks.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/nimbus-settings-XXXXXX";
        if (mkdtemp(dir)) _dir = dir;
        // The instance left by an earlier test goes before the path changes, so that the next
        // getInstance() works on this test's file.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(_dir + "/prefs.sqlite");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    }
    ~SettingsTest() override {
        // The screen is torn down before the store it reads from. This is done by hand because the
        // app member would otherwise be destroyed only after this body has run.
        app.reset();
        engine::UserDefault::destroyInstance();
        // SQLite can keep "-wal" and "-shm" files beside the database. rmdir removes only an empty
        // folder, so all three names are tried first; a name that does not exist does no harm.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((_dir + "/prefs.sqlite" + suffix).c_str());
        rmdir(_dir.c_str());
    }

    // Looked up on every call instead of being kept, because a test may destroy the instance
    // halfway and a saved pointer would then dangle.
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    // Runs a fresh settings screen as the only scene.
    Settings* open() {
        // Removes the screen of an earlier open(), so a test can call this repeatedly, once per
        // case. Any item pointer taken from the previous screen must not be used after this.
        app.reset();
        engine::Scene* scene = Settings::createScene();
        if (!scene) return nullptr;
        // The screen is expected as the scene's first child. Were another type there, the cast
        // would give null and the callers' ASSERT_NE(open(), nullptr) would stop the test.
        settings = dynamic_cast<Settings*>(scene->getChildren().at(0));
        app.runScene(scene);
        return settings;
    }
    // Focus is compared by tag, with -1 when no widget has it.
    int focusedTag() const {
        engine::ui::Widget* focused = focusedWidget();
        return focused ? focused->getTag() : -1;
    }
    // The tag of the quality choice that carries the check mark, -1 for none, 0 for several.
    int checkedTag() const {
        // The first selected item puts its tag here and any further one turns it into 0. With 103
        // and 105 both checked the value goes -1, 103, 0; with 104 alone it ends at 104.
        int tag = -1;
        for (SettingsItem* item : {settings->getAutoItem(), settings->getClarityItem(), settings->getSmoothItem()})
            if (item->isSelected()) tag = tag == -1 ? item->getTag() : 0;
        return tag;
    }
    // The picture's file name is how the tests tell a focused row from an unfocused one.
    static std::string background(SettingsItem* item) { return item->getBackGroundImageFile(); }

    std::string _dir;
    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    // Points into the scene made by the last open(), so it is good only until the next
    // app.reset().
    Settings* settings = nullptr;
};

// Checks items on their own, outside any screen, so the values here are the defaults before
// Settings changes them.
TEST_F(SettingsTest, ItemsHaveTheirSizeTitlesAndPictures) {
    SettingsItem* item = SettingsItem::create();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), engine::Size(600, 180));
    EXPECT_EQ(item->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(item->isFocusEnabled());
    EXPECT_EQ(background(item), "drawable/settings_left_normal.png");
    EXPECT_TRUE(item->isBackGroundImageScale9Enabled());
    EXPECT_EQ(item->getTitle()->getString(), "视频清晰度");
    EXPECT_EQ(item->getTitle()->getFontName(), "宋体");
    EXPECT_FLOAT_EQ(item->getTitle()->getFontSize(), 54);
    EXPECT_EQ(item->getTitle()->getPosition(), engine::Vec2(60, 90));
    EXPECT_EQ(item->getDes()->getString(), "");
    EXPECT_EQ(item->getDes()->getTextColor(), engine::Color4B(249, 100, 66, 255));
    // Anchored at its right edge, the text ends at x 580, 20 short of the item's 600 width, and a
    // longer text grows to the left.
    EXPECT_EQ(item->getDes()->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(item->getDes()->getPosition(), engine::Vec2(580, 90));
    EXPECT_EQ(item->getArrow()->getContentSize(), engine::Size(42, 42)) << "the arrow keeps its fixed size";
    EXPECT_EQ(item->getArrow()->getPosition(), engine::Vec2(532, 90));
    EXPECT_FALSE(item->getArrow()->isVisible());
    EXPECT_EQ(item->getCheck()->getContentSize(), engine::Size(48, 48));
    EXPECT_EQ(item->getCheck()->getPosition(), engine::Vec2(523, 90));
    EXPECT_FALSE(item->isSelected());

    SettingsItem* withArrow = SettingsItem::create(true);
    ASSERT_NE(withArrow, nullptr);
    EXPECT_TRUE(withArrow->getArrow()->isVisible());
    // The three setters are applied together and then read back, which shows that hiding the arrow
    // does not undo the selection or the title's move.
    withArrow->arrowVisiable(false);
    withArrow->setSelected(true);
    withArrow->setTitlePosition(engine::Vec2(105, 90));
    EXPECT_FALSE(withArrow->getArrow()->isVisible());
    EXPECT_TRUE(withArrow->isSelected());
    EXPECT_EQ(withArrow->getTitle()->getPosition(), engine::Vec2(105, 90));
}

TEST_F(SettingsTest, ScreenPlacesTheColumnsAndTheContactPanel) {
    ASSERT_NE(open(), nullptr);
    struct Row {
        SettingsItem* item;
        int tag;
        const char* title;
        engine::Vec2 position;
        const char* picture;
    };
    // Three rows of height 180 fill a panel of 540. Positions are item centres, so from the top
    // they are 450, 270 and 90 in both columns. The quality row already has the focus picture
    // because opening the screen focuses it.
    const Row rows[] = {
        {settings->getVideoQualityItem(), 100, "视频清晰度", {300, 450}, "drawable/settings_focus.png"},
        {settings->getUpgradeItem(), 101, "软件升级", {300, 270}, "drawable/settings_left_normal.png"},
        {settings->getContactItem(), 102, "联系我们", {300, 90}, "drawable/settings_left_normal.png"},
        {settings->getAutoItem(), 103, "自动", {300, 450}, "drawable/settings_right_normal.png"},
        {settings->getClarityItem(), 104, "画质清晰优先", {300, 270}, "drawable/settings_right_normal.png"},
        {settings->getSmoothItem(), 105, "播放流畅优先", {300, 90}, "drawable/settings_right_normal.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->getTag(), row.tag);
        EXPECT_EQ(row.item->getTitle()->getString(), row.title);
        EXPECT_EQ(row.item->getPosition(), row.position);
        EXPECT_EQ(background(row.item), row.picture);
        // Titles in the right column start at 105 instead of the item's default 60.
        if (row.tag >= 103) {
            EXPECT_EQ(row.item->getTitle()->getPosition(), engine::Vec2(105, 90));
        }
    }
    // The left panel is reached through one of its rows, and its own parent further down is the
    // layout that carries the screen background.
    engine::ui::Layout* left = settings->getVideoQualityItem()->getParentLayout();
    for (engine::ui::Layout* panel : {left, settings->getQualityPanel(), settings->getContactPanel()}) {
        EXPECT_EQ(panel->getContentSize(), engine::Size(600, 540));
        EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    }
    // The centres lie 600 apart, exactly one panel width: the left panel covers x 360 to 960 and
    // the right one 960 to 1560. The quality and contact panels share the same place, so only one
    // of them may show at a time.
    EXPECT_EQ(left->getPosition(), engine::Vec2(660, 540));
    EXPECT_EQ(settings->getQualityPanel()->getPosition(), engine::Vec2(1260, 540));
    EXPECT_EQ(settings->getContactPanel()->getPosition(), engine::Vec2(1260, 540));
    EXPECT_EQ(left->getParentLayout()->getBackGroundImageFile(), "drawable/main_bg.jpg");

    std::vector<std::string> texts;
    bool qrCode = false;
    // The labels and the QR picture are found by walking the children; the labels must come in the
    // expected order, while the picture is recognised by its size and position alone.
    for (engine::Node* child : settings->getContactPanel()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        if (auto* picture = dynamic_cast<engine::ui::Scale9Sprite*>(child))
            qrCode = qrCode || (picture->getContentSize() == engine::Size(380, 380) &&
                                picture->getPosition() == engine::Vec2(300, 220));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"意见反馈QQ群：" + Settings::feedbackGroupNumber(),
                                               "扫描二维码可添加微信账号"}));
    EXPECT_TRUE(qrCode) << "no 380 × 380 QR code at (300, 220)";
}

// One continuous walk with the remote: each step starts from the focus the step before it left, so
// inserting or reordering steps changes what the later ones should expect.
TEST_F(SettingsTest, KeysMoveBetweenTheColumnsAndSwitchThePanels) {
    ASSERT_NE(open(), nullptr);
    struct Step {
        Key key;
        int focused;
        bool qualityPanel, contactPanel, qualityArrow, contactArrow;
    };
    // The arrow marks the row whose panel is open, not the focused row: it stays on the quality
    // row while focus is on 103 to 105. On the upgrade row, 101, both panels and both arrows are
    // hidden.
    const Step steps[] = {
        {Key::KEY_NONE, 100, true, false, true, false},  // the first entry focuses the quality row
        {Key::KEY_UP_ARROW, 100, true, false, true, false},
        {Key::KEY_DOWN_ARROW, 101, false, false, false, false},
        {Key::KEY_DOWN_ARROW, 102, false, true, false, true},
        {Key::KEY_RIGHT_ARROW, 102, false, true, false, true},  // nothing focusable on the contact panel
        {Key::KEY_DOWN_ARROW, 102, false, true, false, true},
        {Key::KEY_UP_ARROW, 101, false, false, false, false},
        {Key::KEY_UP_ARROW, 100, true, false, true, false},
        {Key::KEY_RIGHT_ARROW, 103, true, false, true, false},
        {Key::KEY_DOWN_ARROW, 104, true, false, true, false},
        {Key::KEY_DOWN_ARROW, 105, true, false, true, false},
        {Key::KEY_LEFT_ARROW, 100, true, false, true, false},  // back to the quality row, not the one beside
    };
    for (const Step& step : steps) {
        // The KEY_NONE step sends nothing and so checks the state straight after opening.
        if (step.key != Key::KEY_NONE) tap(step.key);
        app.frames(1);
        SCOPED_TRACE("after key " + std::to_string(static_cast<int>(step.key)) + ", focus at " + focusDump());
        EXPECT_EQ(focusedTag(), step.focused);
        EXPECT_EQ(settings->getQualityPanel()->isVisible(), step.qualityPanel);
        EXPECT_EQ(settings->getContactPanel()->isVisible(), step.contactPanel);
        EXPECT_EQ(settings->getVideoQualityItem()->getArrow()->isVisible(), step.qualityArrow);
        EXPECT_EQ(settings->getContactItem()->getArrow()->isVisible(), step.contactArrow);
        // Only the focused row shows the focus background.
        for (SettingsItem* item : {settings->getVideoQualityItem(), settings->getUpgradeItem(), settings->getContactItem(),
                                   settings->getAutoItem(), settings->getClarityItem(), settings->getSmoothItem()}) {
            const bool focused = item->getTag() == step.focused;
            const char* normal = item->getTag() >= 103 ? "drawable/settings_right_normal.png"
                                                       : "drawable/settings_left_normal.png";
            EXPECT_EQ(background(item), focused ? "drawable/settings_focus.png" : normal) << "tag " << item->getTag();
        }
        // The version text turns white while its row is focused and is orange otherwise.
        const engine::Color4B upgradeColour = step.focused == 101 ? engine::Color4B(255, 255, 255, 255)
                                                                  : engine::Color4B(249, 100, 66, 255);
        EXPECT_EQ(settings->getUpgradeItem()->getDes()->getTextColor(), upgradeColour);
    }
}

TEST_F(SettingsTest, TheQualityChoiceIsStoredAndShownAgain) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(checkedTag(), Settings::kTagAuto) << "with nothing stored the automatic choice is checked";

    // Right, down, OK: "画质清晰优先".
    tap(Key::KEY_RIGHT_ARROW);
    tap(Key::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedTag(), Settings::kTagClarity) << focusDump();
    tap(Key::KEY_DPAD_CENTER);
    // The stored number is the choice's tag minus 103: 0 automatic, 1 clarity, 2 smooth. The
    // default of -1 keeps a missing entry apart from a stored 0.
    EXPECT_EQ(store()->getIntegerForKey("setting_key_quality", -1), 1);
    EXPECT_EQ(checkedTag(), Settings::kTagClarity);

    // Reopened with the store read afresh.
    engine::UserDefault::destroyInstance();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(checkedTag(), Settings::kTagClarity);

    // The reopened screen starts on the quality row again, so one step right reaches the automatic
    // choice.
    tap(Key::KEY_RIGHT_ARROW);
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_EQ(store()->getIntegerForKey("setting_key_quality", -1), 0);
    EXPECT_EQ(checkedTag(), Settings::kTagAuto);
    // OK on the left column stores nothing.
    tap(Key::KEY_LEFT_ARROW);
    // The 2 differs from the 0 stored just before, so a write caused by OK on the quality row
    // would show up in the check below.
    store()->setIntegerForKey("setting_key_quality", 2);
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_EQ(store()->getIntegerForKey("setting_key_quality", -1), 2);
}

TEST_F(SettingsTest, StoredQualityValuesOutsideTheChoicesCheckNothing) {
    struct Case {
        const char* stored;
        int checked;
    };
    // An unreadable value reads as 0, the automatic choice.
    for (const Case& c : {Case{"2", Settings::kTagSmooth}, Case{"3", -1}, Case{"-1", -1},
                          Case{"high", Settings::kTagAuto}}) {
        SCOPED_TRACE(c.stored);
        store()->setStringForKey("setting_key_quality", c.stored);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(checkedTag(), c.checked);
    }
}

TEST_F(SettingsTest, VersionsCompareAsDottedNumbers) {
    struct Case {
        const char* offered;
        const char* installed;
        bool newer;
    };
    // Parts compare as numbers, so 1.10.0 is newer than 1.2.0. Missing parts count as zero and
    // leading zeros do not matter, so neither 1.2 against 1.2.0 nor 01.002 against 1.2 is newer.
    // The twenty-digit part does not fit a 64-bit integer and must still compare correctly. In the
    // byte order cases, "1..2" loses to "1.1" because a dot sorts before the digit 1.
    const Case cases[] = {
        {"1.10.0", "1.2.0", true},  {"1.2.0", "1.10.0", false}, {"1.2.0", "1.2.0", false}, {"1.2.1", "1.2.0", true},
        {"1.2", "1.2.0", false},    {"1.2.0.1", "1.2", true},   {"2", "1.99.99", true},    {"01.002", "1.2", false},
        {"1.0.10", "1.0.9", true},  {"99999999999999999999.0", "9999999999999999999.9", true},
        // Not versions: compared as byte strings.
        {"", "", false},            {"1.2.0", "", true},        {"", "1.2.0", false},      {"1..2", "1.1", false},
        {"v2", "1.0", true},        {"1.0-beta", "1.0", true},  {"abc", "abd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::isNewerVersion(c.offered, c.installed), c.newer)
            << "\"" << c.offered << "\" after \"" << c.installed << "\"";
    }
}

TEST_F(SettingsTest, TheUpgradeRowOffersOnlyANewerVersionAndOkStartsIt) {
    struct Case {
        const char* installed;
        const char* offered;
        bool available;
    };
    // The first pair would come out the other way round in a plain string comparison, since "1"
    // sorts before "2" in the second part.
    for (const Case& c : {Case{"1.2.0", "1.10.0", true}, Case{"1.2.0", "1.2.0", false}, Case{"1.3.0", "1.2.9", false},
                          Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.installed) + " → " + c.offered);
        store()->setStringForKey("soft_version", c.installed);
        store()->setStringForKey("update_version", c.offered);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(settings->isUpgradeAvailable(), c.available);
        EXPECT_EQ(settings->getUpgradeItem()->getDes()->getString(), c.available ? "发现新版本" : "已经是最新版");
        // Empties the record of calls made while opening and in earlier rounds, so the count below
        // belongs to this key press alone.
        host.take();
        tap(Key::KEY_DOWN_ARROW);
        ASSERT_EQ(focusedTag(), Settings::kTagUpgrade) << focusDump();
        tap(Key::KEY_DPAD_CENTER);
        EXPECT_EQ(host.callsOf("upgrade").size(), c.available ? 1u : 0u);
    }
}

TEST_F(SettingsTest, ANewerVersionArrivingWhileOpenEnablesTheUpgradeAtOnce) {
    store()->setStringForKey("soft_version", "1.2.0");
    store()->setStringForKey("update_version", "1.2.0");
    ASSERT_NE(open(), nullptr);
    tap(Key::KEY_DOWN_ARROW);
    tap(Key::KEY_DPAD_CENTER);
    // With equal versions OK must do nothing; this also sets the base for the count at the end of
    // the test.
    EXPECT_TRUE(host.callsOf("upgrade").empty());

    // A write of another key is ignored, even when the value behind "update_version" changed.
    store()->setStringForKey("update_version", "1.3.0");
    hostPreferenceChanged("soft_version");
    app.frames(1);
    EXPECT_EQ(settings->getUpgradeItem()->getDes()->getString(), "已经是最新版");

    // The same stored value now takes effect because its own key is announced.
    hostPreferenceChanged("update_version");
    app.frames(1);
    EXPECT_EQ(settings->getUpgradeItem()->getDes()->getString(), "发现新版本");
    // Focus is still on the upgrade row, so OK works without moving or reopening. The record was
    // not emptied since the first press, so a count of one covers both presses.
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_EQ(host.callsOf("upgrade").size(), 1u);
}

TEST_F(SettingsTest, ReportsItsPageAndBackPopsIt) {
    // A scene underneath gives the back key something to return to.
    engine::Scene* below = engine::Scene::create();
    app.runScene(below);
    engine::Scene* scene = Settings::createScene();
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->pushScene(scene);
    app.frames(1);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    // take() also clears the record, so the check after leaving sees only the page end.
    EXPECT_EQ(host.take(), std::vector<std::string>{"pageStart|Settings"});

    // Press and release are sent separately, with a frame after each, to show which of the two
    // leaves the screen.
    nimbus_test::press(Key::KEY_BACK);
    app.frames(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << "back acts on the release";
    nimbus_test::release(Key::KEY_BACK);
    app.frames(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(host.take(), std::vector<std::string>{"pageEnd|Settings"});
}

// There is nothing to compare here: the test passes when both changes run through without touching
// the destroyed screen. The first is queued while the screen exists and delivered after it is
// gone; the second is sent when no screen is left.
TEST_F(SettingsTest, APreferenceChangeAfterTheScreenIsGoneReachesNothing) {
    ASSERT_NE(open(), nullptr);
    store()->setStringForKey("update_version", "9.0");
    hostPreferenceChanged("update_version");  // queued; the screen goes first
    app.reset();
    app.frames(2);
    hostPreferenceChanged("update_version");
    app.frames(2);
}

}  // namespace
