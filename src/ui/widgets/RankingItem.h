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

// The ranking screen's tall poster cell: a poster above a ladder-step information box (rank number,
// title, score). Focused, it shows a white frame with a glow and a mirrored, darkened copy of a
// focused box hanging below it. The owning screen calls hasFocusChange from its focus listener.
class RankingItem : public engine::ui::Widget {
public:
    static RankingItem* create();
    bool init() override;
    void reflectionLayout();

    // Redraws the box's slanted polygon in the colour; nothing without the draw node.
    void drawTrapezoid(const engine::Color4F& color);
    void hasFocusChange(bool focused);

    // The file of the poster's current picture.
    std::string getImageUrl();
    void setImage(std::string url);
    // Each sets the box's text and its reflected copy.
    void setTitle(std::string text);
    void setScore(std::string text);
    void setNumber(std::string text);
    // Covers the cell with a tile inviting to enter the category's channel; for good.
    void setEntranceVisible(int category);

    engine::ui::Layout* getInfoBox() const { return _infoBox; }
    engine::ui::Layout* getFocusFrame() const { return _focusFrame; }
    engine::ui::ImageView* getPoster() const { return _poster; }
    engine::DrawNode* getPolygon() const { return _polygon; }
    engine::ui::Text* getNumberText() const { return _numberText; }
    engine::ui::Text* getTitleText() const { return _titleText; }
    engine::ui::Text* getScoreText() const { return _scoreText; }
    engine::ui::Text* getReflectedNumberText() const { return _reflectedNumberText; }
    engine::ui::Text* getReflectedTitleText() const { return _reflectedTitleText; }
    engine::ui::Text* getReflectedScoreText() const { return _reflectedScoreText; }
    engine::ui::Layout* getReflection() const { return _reflection; }
    engine::ui::Layout* getEntranceTile() const { return _entrance; }

protected:
    friend class engine::Factory;
    RankingItem();
    ~RankingItem() override;

    ImageLoader* _imageLoader = nullptr;  // shared, not owned
    int32_t _width;
    int32_t _height;
    // All children of this item or of each other; none retained here.
    engine::ui::Layout* _infoBox = nullptr;
    engine::ui::Layout* _focusFrame = nullptr;
    engine::ui::ImageView* _poster = nullptr;
    engine::DrawNode* _polygon = nullptr;
    engine::ui::Text* _numberText = nullptr;
    engine::ui::Text* _titleText = nullptr;
    engine::ui::Text* _scoreText = nullptr;
    engine::ui::Text* _reflectedNumberText = nullptr;
    engine::ui::Text* _reflectedTitleText = nullptr;
    engine::ui::Text* _reflectedScoreText = nullptr;
    engine::ui::Layout* _reflection = nullptr;
    engine::ui::Layout* _entrance = nullptr;
};
