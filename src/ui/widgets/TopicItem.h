#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

class ImageLoader;
namespace engine {
class DrawNode;
namespace ui {
class ImageView;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// The topic screen's tall poster cell: a poster above a ladder-step information box (title, score).
// Focused, its glow, poster and box slide up and the introduction shows; losing the focus slides
// them back by the same amounts. The owning screen calls hasFocusChange from its focus listener.
class TopicItem : public engine::ui::Widget {
public:
    static TopicItem* create();
    bool init() override;

    // Redraws the box's slanted polygon in the colour; nothing without the draw node.
    void drawTrapezoid(const engine::Color4F& color);
    void hasFocusChange(bool focused);

    void setImage(std::string url);
    void setTitle(std::string text);
    void setScore(std::string text);
    // The introduction shown while focused.
    void setWord(std::string text);

    engine::ui::Layout* getInfoBox() const { return _infoBox; }
    engine::ui::ImageView* getFocusGlow() const { return _focusGlow; }
    engine::ui::ImageView* getPoster() const { return _poster; }
    engine::DrawNode* getPolygon() const { return _polygon; }
    engine::ui::Text* getTitleText() const { return _titleText; }
    engine::ui::Text* getScoreText() const { return _scoreText; }
    engine::ui::Text* getWordText() const { return _wordText; }

protected:
    friend class engine::Factory;
    TopicItem() = default;
    ~TopicItem() override;

    ImageLoader* _imageLoader = nullptr;  // shared, not owned
    int32_t _width = 0;
    int32_t _height = 0;
    // All children of this item or of the info box; none retained here.
    engine::ui::Layout* _infoBox = nullptr;
    engine::ui::ImageView* _focusGlow = nullptr;
    engine::ui::ImageView* _poster = nullptr;
    engine::DrawNode* _polygon = nullptr;
    engine::ui::Text* _titleText = nullptr;
    engine::ui::Text* _scoreText = nullptr;
    engine::ui::Text* _wordText = nullptr;
};
