#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

// A square action button of the detail screen (play, episodes, collect): a focus shadow, a plate
// with an icon and a title, and optionally a second line that takes the icon's place.
class DetailButton : public engine::ui::Widget {
public:
    // shown: initial visibility; hasDesc: builds the second text line.
    DetailButton(bool shown, bool hasDesc);
    // A shown button without a second line.
    static DetailButton* create();
    static DetailButton* create(bool shown, bool hasDesc);

    ~DetailButton() override;
    bool init() override;

    // The focus look: shadow, z-order 100 and a 0.2 s scale to 1.2; back to z-order 0 and 1.0.
    void hasFocusChange(bool focused);
    // Icon picture from a local file.
    void setIcon(const std::string& path);
    void setTitle(const std::string& text);
    // Nothing happens on a button built without a second line.
    void setDesc(const std::string& text);
    // Shows the second line in the icon's place (title moved up, icon hidden) or goes back to icon
    // and title; the title and icon move even when the button has no second line.
    void setDescVisiable(bool visible);
    // Visible, touchable and focusable together.
    void setSelfVisiable(bool visible);
    void setShadowVisiable(bool visible);

    bool isShown() const { return _shown; }
    bool hasDescription() const { return _hasDesc; }
    engine::ui::ImageView* getShadowImage() const { return _shadow; }
    engine::ui::ImageView* getBackgroundImage() const { return _background; }
    engine::ui::ImageView* getIconImage() const { return _icon; }
    engine::ui::Text* getTitleText() const { return _title; }
    engine::ui::Text* getDescText() const { return _desc; }

    static constexpr float kFocusScale = 1.2f;
    static constexpr float kFocusTime = 0.2f;

protected:
    float _width = 260;
    float _height = 260;
    bool _shown;
    bool _hasDesc;
    // Children, owned by the scene graph.
    engine::ui::ImageView* _shadow = nullptr;
    engine::ui::ImageView* _background = nullptr;
    engine::ui::ImageView* _icon = nullptr;
    engine::ui::Text* _title = nullptr;
    engine::ui::Text* _desc = nullptr;  // null without the second line
};
