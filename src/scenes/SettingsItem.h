#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

// One 600 × 180 row of the settings screen: a nine-slice background, a title on the left, a
// description on the right, and an arrow or a check mark at the right end.
class SettingsItem : public engine::ui::Layout {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 180;

    static SettingsItem* create();
    static SettingsItem* create(bool showArrow);
    bool init() override;

    void setTitle(const std::string& text);
    void setDes(const std::string& text);
    void setDesColor(const engine::Color3B& color);
    void arrowVisiable(bool visible);
    // Shows or hides the check mark.
    void setSelected(bool selected);
    void setBg(const std::string& file);
    void setTitlePosition(const engine::Vec2& position);

    engine::ui::Text* getTitle() const { return title; }
    engine::ui::Text* getDes() const { return description; }
    engine::ui::ImageView* getArrow() const { return arrow; }
    engine::ui::ImageView* getCheck() const { return check; }
    bool isSelected() const;

protected:
    friend class engine::Factory;
    explicit SettingsItem(bool showArrow) : showArrow(showArrow) {}
    ~SettingsItem() override = default;

private:
    bool showArrow;
    // Children, owned by the tree.
    engine::ui::Text* title = nullptr;
    engine::ui::Text* description = nullptr;
    engine::ui::ImageView* arrow = nullptr;
    engine::ui::ImageView* check = nullptr;
};
