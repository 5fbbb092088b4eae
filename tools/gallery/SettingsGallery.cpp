// The settings screen's rows and the whole screen.
#include "Gallery.h"
#include "engine/director/Director.h"
#include "scenes/Settings.h"
#include "scenes/SettingsItem.h"

namespace {

using engine::Node;
using engine::Vec2;

Node* centred(SettingsItem* item) {
    if (item) item->setPosition(Vec2(360, 120));
    return item;
}

// A left-column row; focused it takes the focus background the screen gives it.
GalleryRegistration leftRow({"SettingsItem", 720, 240,
                             [] {
                                 SettingsItem* item = SettingsItem::create();
                                 if (item) {
                                     item->setTitle("软件升级");
                                     item->setDes("发现新版本");
                                 }
                                 return centred(item);
                             },
                             [](Node* node) {
                                 auto* item = static_cast<SettingsItem*>(node);
                                 item->setBg("drawable/settings_focus.png");
                                 item->setDesColor(engine::Color3B::WHITE);
                             }});

// A quality choice; focused it is also the checked one.
GalleryRegistration choiceRow({"SettingsItemChoice", 720, 240,
                               [] {
                                   SettingsItem* item = SettingsItem::create();
                                   if (item) {
                                       item->setTitle("画质清晰优先");
                                       item->setBg("drawable/settings_right_normal.png");
                                       item->setTitlePosition(Vec2(105, 90));
                                   }
                                   return centred(item);
                               },
                               [](Node* node) {
                                   auto* item = static_cast<SettingsItem*>(node);
                                   item->setBg("drawable/settings_focus.png");
                                   item->setSelected(true);
                               }});

// The screen as it opens (quality row focused), then with the contact row focused.
GalleryRegistration screen({"Settings", 1920, 1080, [] { return static_cast<Node*>(Settings::create()); },
                            [](Node* node) {
                                auto* settings = static_cast<Settings*>(node);
                                settings->getContactItem()->requestFocus();
                            }});

}  // namespace
