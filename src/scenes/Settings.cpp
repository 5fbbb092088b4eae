/*
 * Builds a two-column screen: three rows on the left, and on the right either the quality choices
 * or the contact information. Focus on a left row decides which right panel shows, while clicks
 * store a quality choice or start an upgrade. init() builds the left column first, because the
 * upgrade text and the focus links of the right column need its rows. A preference listener,
 * registered in the constructor and detached in the destructor, repeats the version comparison
 * when the offered version changes. The item and panel pointers filled in by the builders are
 * shared by the focus, click and update handlers.
 */
#include "scenes/Settings.h"

#include <vector>

#include "bridge/JumpJni.h"
#include "bridge/OnSharedPreferenceChangeListener.h"
#include "bridge/SharedPreferences.h"
#include "bridge/Statistics.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "scenes/SceneFactory.h"
#include "scenes/SettingsItem.h"
#include "ui/widgets/Palette.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Layout;

namespace {

const char* const kPageName = "Settings";
const char* const kFont = "宋体";
const char* const kFocusBackground = "drawable/settings_focus.png";
const char* const kLeftBackground = "drawable/settings_left_normal.png";
const char* const kRightBackground = "drawable/settings_right_normal.png";
using palette::kAccent;
// Three rows of SettingsItem::kHeight fill the height exactly, 3 × 180 = 540, which puts the row
// centres at 450, 270 and 90.
const Size kPanelSize(600, 540);

// The rows of the two columns, top to bottom: position inside the panel, tag and title.
struct ItemRow {
    float x, y;
    int tag;
    const char* title;
};
constexpr ItemRow kLeftRows[] = {
    {300, 450, Settings::kTagVideoQuality, "视频清晰度"},
    {300, 270, Settings::kTagUpgrade, "软件升级"},
    {300, 90, Settings::kTagContact, "联系我们"},
};
// The order must match the slots in buildQualityPanel(), and the tags must stay consecutive,
// because onClick() derives the stored value from the distance to kTagAuto.
constexpr ItemRow kQualityRows[] = {
    {300, 450, Settings::kTagAuto, "自动"},
    {300, 270, Settings::kTagClarity, "画质清晰优先"},
    {300, 90, Settings::kTagSmooth, "播放流畅优先"},
};

// x and y give the panel's centre. On a background 1920 wide the columns are centred at 960 - 300
// = 660 and 960 + 300 = 1260, so they span 360 to 960 and 960 to 1560 and meet in the middle.
Layout* panelAt(float x, float y) {
    Layout* panel = Layout::create();
    panel->setContentSize(kPanelSize);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(Vec2(x, y));
    return panel;
}

// A version of dotted decimal numbers ("1.10.0"), each part without its leading zeros; false for
// anything else.
bool splitVersion(const std::string& text, std::vector<std::string>* parts) {
    parts->clear();
    std::string part;
    bool digits = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            // No digit since the last dot means an empty part, so an empty text, "1..2" and "1."
            // are all refused.
            if (!digits) return false;
            parts->push_back(part.empty() ? "0" : part);
            part.clear();
            digits = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
            // Zeros are dropped while the part is still empty, so "010" becomes "10". A part of
            // zeros alone stays empty and is pushed as "0" above; the digits flag tells it from a
            // missing part.
            if (!(part.empty() && text[i] == '0')) part += text[i];
        } else {
            return false;
        }
    }
    return true;
}

// -1, 0, 1 for decimal numbers of any length without leading zeros.
int compareNumbers(const std::string& a, const std::string& b) {
    // Without leading zeros the longer number is the larger: "9" is below "10" by length alone. At
    // equal length byte order is numeric order, so no conversion is needed that could overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

engine::Scene* Settings::createScene() {
    return sceneHolding(Settings::create());
}

Settings* Settings::create() {
    return engine::Factory::create<Settings>();
}

Settings::Settings() : qualityKey(PreferenceKey::SettingKeyQuality) {
    prefListener.reset(OnSharedPreferenceChangeListener::create());
    prefListener->setCallback([this](const std::string& key) { OnSharedPreferenceChange(key); });
    // Registration comes before init() has built any row, so a notification may find upgradeItem
    // still null; updateUpgrade() allows for that.
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(prefListener.get());
}

Settings::~Settings() {
    // A notification already queued may still reach the listener; it must find nothing to call.
    prefListener->setCallback(nullptr);
    // Members are destroyed only after this body has run, so prefListener still holds the
    // registered pointer here.
    SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(prefListener.get());
}

std::string Settings::feedbackGroupNumber() {
    return engine::UserDefault::getInstance()->getStringForKey(kFeedbackGroupKey, kDefaultFeedbackGroup);
}

bool Settings::init() {
    if (!UILayer::init()) return false;
    setOnEnterCallback([] { Statistics::onPageStart(kPageName); });
    setOnExitCallback([] { Statistics::onPageEnd(kPageName); });

    const Size visible = engine::Director::getInstance()->getVisibleSize();
    Layout* background = Layout::create();
    background->setContentSize(visible);
    background->setPosition(Vec2(0, 0));
    background->setBackGroundImage("drawable/main_bg.jpg");
    addChild(background);

    // The builders stop at the first row that cannot be created and leave the remaining item
    // pointers null. The steps in between tolerate those nulls, and the failure is reported by the
    // check of all six items at the end.
    buildLeftPanel(background);
    updateUpgrade();
    buildQualityPanel(background);
    // Only shows the stored choice, or automatic when none is stored; nothing is written back
    // until the user clicks a row.
    initVideo(engine::UserDefault::getInstance()->getIntegerForKey(qualityKey, kQualityAuto));
    buildContactPanel(background);
    return videoQualityItem && upgradeItem && contactItem && autoItem && clarityItem && smoothItem;
}

void Settings::buildLeftPanel(Layout* background) {
    const Size visible = background->getContentSize();
    Layout* panel = panelAt(visible.width / 2 - 300, visible.height / 2);
    background->addChild(panel);
    // Parallel to kLeftRows: row i is stored through slots[i], so a reordering must change both
    // lists.
    SettingsItem** slots[] = {&videoQualityItem, &upgradeItem, &contactItem};
    for (size_t i = 0; i < 3; ++i) {
        const ItemRow& row = kLeftRows[i];
        // Only the video quality row starts with its arrow showing; the contact row gets its arrow
        // when it is focused.
        SettingsItem* item = SettingsItem::create(row.tag == kTagVideoQuality);
        if (!item) return;
        item->setTag(row.tag);
        item->setTitle(row.title);
        item->setPosition(Vec2(row.x, row.y));
        item->addClickEventListener([this](engine::Ref* sender) { onClick(sender); });
        item->setOnFocusChangeListener(
            [this](engine::ui::Widget* sender, bool focused) { onLeftFocusChange(sender, focused); });
        panel->addChild(item);
        *slots[i] = item;
    }
    // Reached only when all three rows exist, so no null check is needed. Naming the top row as
    // its own upper neighbour keeps the focus there when the user presses up.
    videoQualityItem->setNextFocusUpWidget(videoQualityItem);
}

void Settings::buildQualityPanel(Layout* background) {
    const Size visible = background->getContentSize();
    qualityPanel = panelAt(visible.width / 2 + 300, visible.height / 2);
    background->addChild(qualityPanel);
    SettingsItem** slots[] = {&autoItem, &clarityItem, &smoothItem};
    for (size_t i = 0; i < 3; ++i) {
        const ItemRow& row = kQualityRows[i];
        SettingsItem* item = SettingsItem::create();
        if (!item) return;
        item->setTag(row.tag);
        item->setTitle(row.title);
        item->setContentSize(Size(SettingsItem::kWidth, SettingsItem::kHeight));
        // Replaces the left column's background, which SettingsItem::init() sets for every row.
        item->setBg(kRightBackground);
        item->setTitlePosition(Vec2(105, 90));
        item->setPosition(Vec2(row.x, row.y));
        item->addClickEventListener([this](engine::Ref* sender) { onClick(sender); });
        item->setOnFocusChangeListener(
            [this](engine::ui::Widget* sender, bool focused) { onRightFocusChange(sender, focused); });
        // Left leads back to the video quality row from each of the three choices, not to the left
        // row at the same height, which would hide this panel on gaining focus.
        item->setNextFocusLeftWidget(videoQualityItem);
        qualityPanel->addChild(item);
        *slots[i] = item;
    }
    // Right enters the column at the automatic row, whichever choice is selected. The check is
    // needed because a failed left column does not stop this builder.
    if (videoQualityItem) videoQualityItem->setNextFocusRightWidget(autoItem);
}

void Settings::buildContactPanel(Layout* background) {
    const Size visible = background->getContentSize();
    // Same centre as the quality panel, so the two overlap; onLeftFocusChange() shows at most one
    // of them.
    contactPanel = panelAt(visible.width / 2 + 300, visible.height / 2);
    background->addChild(contactPanel);

    if (auto* frame = engine::ui::Scale9Sprite::create(kRightBackground)) {
        frame->setContentSize(kPanelSize);
        frame->setAnchorPoint(Vec2(0, 0));
        frame->setPosition(Vec2(0, 0));
        contactPanel->addChild(frame);
    }
    engine::Label* group = engine::Label::createWithSystemFont("意见反馈QQ群：" + feedbackGroupNumber(), kFont, 36);
    // Anchored at its top edge, so the text hangs down from y = 520, which is 20 below the top of
    // the 540 high panel.
    group->setAnchorPoint(Vec2(0.5f, 1));
    group->setPosition(Vec2(300, 520));
    contactPanel->addChild(group);

    engine::Label* scanHint = engine::Label::createWithSystemFont("扫描二维码可添加微信账号", kFont, 36);
    scanHint->setPosition(Vec2(300, 445));
    contactPanel->addChild(scanHint);

    if (auto* code = engine::ui::Scale9Sprite::createWithSpriteFrameName("settings_erweima.png",
                                                                        engine::Rect(0, 0, 380, 380))) {
        code->setContentSize(Size(380, 380));
        // Centred at 220 with a height of 380, the picture covers y from 30 to 410 and stays below
        // the centre line of the hint at 445.
        code->setPosition(Vec2(300, 220));
        contactPanel->addChild(code);
    }
}

// Moves the check mark without storing anything. The value is also the index into choices, so 1
// marks clarityItem and clears the other two. A value outside the enum leaves the marks as they
// are, and rows that were not created are skipped.
void Settings::initVideo(int value) {
    SettingsItem* choices[] = {autoItem, clarityItem, smoothItem};
    if (value < kQualityAuto || value > kQualitySmooth) return;
    for (int i = 0; i < 3; ++i) {
        if (choices[i]) choices[i]->setSelected(i == value);
    }
}

void Settings::onClick(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kTagUpgrade:
            // Without a newer version the row can still be clicked, but the click does nothing.
            if (upgradeAvailable) JumpJni::startUpgrade();
            break;
        case kTagAuto:
        case kTagClarity:
        case kTagSmooth: {
            // Relies on the three tags and the Quality values running in the same order:
            // kTagSmooth gives 105 - 103 = 2, which is kQualitySmooth.
            const int value = node->getTag() - kTagAuto;
            engine::UserDefault::getInstance()->setIntegerForKey(qualityKey, value);
            initVideo(value);
            break;
        }
        // The video quality and contact rows end up here: they act through focus, not through
        // clicks.
        default:
            break;
    }
}

void Settings::onLeftFocusChange(engine::ui::Widget* sender, bool focused) {
    if (!sender) return;
    engine::log("foucs , hasFoucs: %d tag : %d ", focused ? 1 : 0, sender->getTag());
    // Only a gain of focus switches panels. A loss changes just the row's background, so the
    // quality panel stays visible when focus moves from the left column into it.
    if (focused) {
        // The description takes the accent colour whichever left row gains focus; the upgrade case
        // below then turns it white for its own focused background.
        upgradeItem->setDesColor(kAccent);
        switch (sender->getTag()) {
            case kTagVideoQuality:
                contactPanel->setVisible(false);
                qualityPanel->setVisible(true);
                videoQualityItem->arrowVisiable(true);
                contactItem->arrowVisiable(false);
                break;
            case kTagUpgrade:
                qualityPanel->setVisible(false);
                contactPanel->setVisible(false);
                upgradeItem->setDesColor(engine::Color3B::WHITE);
                videoQualityItem->arrowVisiable(false);
                contactItem->arrowVisiable(false);
                break;
            case kTagContact:
                qualityPanel->setVisible(false);
                contactPanel->setVisible(true);
                videoQualityItem->arrowVisiable(false);
                contactItem->arrowVisiable(true);
                break;
            default:
                break;
        }
    }
    if (auto* item = dynamic_cast<SettingsItem*>(sender)) item->setBg(focused ? kFocusBackground : kLeftBackground);
}

void Settings::onRightFocusChange(engine::ui::Widget* sender, bool focused) {
    if (auto* item = dynamic_cast<SettingsItem*>(sender)) item->setBg(focused ? kFocusBackground : kRightBackground);
}

// Runs from init() and again from the preference listener. It sets the flag that onClick()
// consults together with the text, so what the row says and what a click does agree.
void Settings::updateUpgrade() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string installed = store->getStringForKey(PreferenceKey::SoftVersion, "");
    const std::string offered = store->getStringForKey(PreferenceKey::UpdateVersion, "");
    upgradeAvailable = isNewerVersion(offered, installed);
    if (upgradeItem) upgradeItem->setDes(upgradeAvailable ? "发现新版本" : "已经是最新版");
}

void Settings::OnSharedPreferenceChange(const std::string& key) {
    if (key == PreferenceKey::UpdateVersion) updateUpgrade();
}

bool Settings::isNewerVersion(const std::string& offered, const std::string& installed) {
    std::vector<std::string> a;
    std::vector<std::string> b;
    if (!splitVersion(offered, &a) || !splitVersion(installed, &b)) {
        // Two empty strings are not worth a log line; they compare as equal, so the result is
        // false.
        if (!offered.empty() || !installed.empty())
            engine::log("Settings: \"%s\" or \"%s\" is not a dotted version; comparing them as text",
                        offered.c_str(), installed.c_str());
        return offered > installed;
    }
    // Runs to the longer list and fills in "0" for missing parts. "2.1" against "2.0.9" is decided
    // at the second part, 1 over 0, and gives true; "1.2" against "1.2.0" finds no difference and
    // gives false.
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const int order = compareNumbers(i < a.size() ? a[i] : "0", i < b.size() ? b[i] : "0");
        if (order != 0) return order > 0;
    }
    return false;
}

// Must be kept in step with the strings, fonts and sizes used by the row tables, the builders and
// SettingsItem: 54 for titles, 36 for descriptions and labels. The group number is a setting, so
// its entry lists all ten digits instead of one number. The table is built on the first call and
// lives until the program ends.
const FixedTexts& Settings::fixedTexts() {
    static const FixedTexts texts = {
        {"视频清晰度", "宋体", 54},
        {"软件升级", "宋体", 54},
        {"联系我们", "宋体", 54},
        {"自动", "宋体", 54},
        {"画质清晰优先", "宋体", 54},
        {"播放流畅优先", "宋体", 54},
        {"发现新版本", "宋体", 36},
        {"已经是最新版", "宋体", 36},
        {"意见反馈QQ群：0123456789", "宋体", 36},
        {"扫描二维码可添加微信账号", "宋体", 36},
    };
    return texts;
}
