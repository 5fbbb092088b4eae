#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/FixedText.h"

class OnSharedPreferenceChangeListener;
class SettingsItem;
namespace engine {
class Ref;
class Scene;
namespace ui {
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine

// The settings screen: preferred video quality (stored for the host), the upgrade offer, and how
// to give feedback. Pushed by the home screen, closed with back.
class Settings : public UILayer {
public:
    enum ItemTag {
        kTagVideoQuality = 100,
        kTagUpgrade = 101,
        kTagContact = 102,
        kTagAuto = 103,
        kTagClarity = 104,
        kTagSmooth = 105,
    };
    // Stored under "setting_key_quality".
    enum Quality { kQualityAuto = 0, kQualityClarity = 1, kQualitySmooth = 2 };

    static engine::Scene* createScene();
    static Settings* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();
    bool init() override;

    void initVideo(int value);
    void updateUpgrade();
    void onClick(engine::Ref* sender);
    void onLeftFocusChange(engine::ui::Widget* sender, bool focused);
    void onRightFocusChange(engine::ui::Widget* sender, bool focused);
    void OnSharedPreferenceChange(const std::string& key);

    // The feedback chat group shown on the contact panel: the setting under kFeedbackGroupKey.
    static constexpr const char* kFeedbackGroupKey = "feedback_group_number";
    static constexpr const char* kDefaultFeedbackGroup = "100200300";
    static std::string feedbackGroupNumber();

    // Whether `offered` is a later version than `installed`. Dotted numbers compare part by part as
    // numbers (1.10.0 is later than 1.2.0; missing parts count as 0); when either string is not such
    // a version the two compare as byte strings.
    static bool isNewerVersion(const std::string& offered, const std::string& installed);

    SettingsItem* getVideoQualityItem() const { return videoQualityItem; }
    SettingsItem* getAutoItem() const { return autoItem; }
    SettingsItem* getClarityItem() const { return clarityItem; }
    SettingsItem* getSmoothItem() const { return smoothItem; }
    SettingsItem* getUpgradeItem() const { return upgradeItem; }
    SettingsItem* getContactItem() const { return contactItem; }
    engine::ui::Layout* getQualityPanel() const { return qualityPanel; }
    engine::ui::Layout* getContactPanel() const { return contactPanel; }
    bool isUpgradeAvailable() const { return upgradeAvailable; }

protected:
    friend class engine::Factory;
    Settings();
    ~Settings() override;

private:
    void buildLeftPanel(engine::ui::Layout* background);
    void buildQualityPanel(engine::ui::Layout* background);
    void buildContactPanel(engine::ui::Layout* background);

    // Children of the screen's tree, not retained.
    SettingsItem* videoQualityItem = nullptr;
    SettingsItem* autoItem = nullptr;
    SettingsItem* clarityItem = nullptr;
    SettingsItem* smoothItem = nullptr;
    SettingsItem* upgradeItem = nullptr;
    SettingsItem* contactItem = nullptr;
    engine::ui::Layout* qualityPanel = nullptr;
    engine::ui::Layout* contactPanel = nullptr;
    bool upgradeAvailable = false;
    std::string qualityKey;
    engine::RefPtr<OnSharedPreferenceChangeListener> prefListener;
};
