#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

class ImageLoader;
namespace engine {
class Label;
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

// A related-video cell of the detail screen (450 × 640): a focus shadow, the poster, a title that
// wraps between any two characters within 360 units, and a coloured sub-title under its last line.
class RelateView : public engine::ui::Widget {
public:
    static RelateView* create();

    ~RelateView() override;
    bool init() override;

    // The focus look: shadow, z-order 100 and a 0.2 s scale to 1.15; back to z-order 0 and 1.0.
    void hasFocusChange(bool focused);
    void setShadowVisiable(bool visible);
    // The sub-title is not moved: set the title first, then the sub-title.
    void setTitle(const std::string& text);
    // Sets the text and places the sub-title directly under the title's last line.
    void setSubTitle(const std::string& text);
    void setSubTitleColor(engine::Color3B color);
    // Asks the image loader for the picture; the atlas placeholder stays until it arrives.
    void setCover(const std::string& url);

    engine::ui::ImageView* getShadowImage() const { return _shadow; }
    engine::ui::ImageView* getPosterImage() const { return _poster; }
    engine::Label* getTitleLabel() const { return _title; }
    engine::ui::Text* getSubTitleText() const { return _subTitle; }

    static constexpr float kFocusScale = 1.15f;
    static constexpr float kFocusTime = 0.2f;

protected:
    friend class engine::Factory;
    RelateView() = default;

    // Where the title's top sits: 30 units above the shadow's bottom edge.
    float titleTop() const;

    ImageLoader* _imageLoader = nullptr;  // the shared loader, not owned
    int32_t _width = 450;
    int32_t _height = 640;
    // Children, owned by the scene graph.
    engine::ui::ImageView* _shadow = nullptr;
    engine::ui::ImageView* _poster = nullptr;
    engine::Label* _title = nullptr;
    engine::ui::Text* _subTitle = nullptr;
};
