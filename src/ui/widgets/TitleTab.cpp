#include "ui/widgets/TitleTab.h"

#include "engine/base/Color.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SelectedButton.h"

SelectedButton* TitleTab::create(const std::string& title, const engine::Vec2& position) {
    SelectedButton* tab = SelectedButton::create();
    if (!tab) return nullptr;
    tab->setScale9Enabled(true);
    tab->setPosition(position);
    tab->loadTextures("", "main_title_bar_focused.png", "", engine::ui::Widget::TextureResType::PLIST);
    tab->setContentSize(engine::Size(80, 140));
    // The size first: the title is laid out once, at the size it is drawn in.
    tab->setTitleFontSize(40);
    tab->setTitleText(title);
    tab->setTitlePosition(engine::Vec2(40, 33));
    tab->setNormalColor(engine::Color3B(176, 176, 176));
    tab->setFocusColor(palette::kAccent);
    tab->setSelectedColor(engine::Color3B::WHITE);
    return tab;
}
