/*
 * Builds a tall poster card and animates its focus look. init creates the glow, the poster and the
 * information box in drawing order, then fills the box with a slanted polygon, two shades and
 * three texts. hasFocusChange recolours the texts, redraws the polygon and slides the three
 * top-level parts, whose children move along. The children are used unchecked after init, so the
 * other methods, apart from drawTrapezoid, rely on init having succeeded.
 */
#include "ui/widgets/TopicItem.h"

#include "bridge/ImageLoader.h"
#include "engine/action/MoveBy.h"
#include "engine/base/Factory.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/PosterItemParts.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using poster_parts::fixedImage;
using poster_parts::fixedText;
using poster_parts::kAccent;

namespace {

constexpr int32_t kWidth = 460;
constexpr int32_t kHeight = 1000;
constexpr const char* kFont = "宋体";
const engine::Color4F kFocusedPolygon(255 / 255.0f, 101 / 255.0f, 67 / 255.0f, 1.0f);
const Vec2 kTopLeft(0, 1);

// Slide of the focus look, units up on gain and down on loss.
constexpr float kGlowRise = 30, kGlowSeconds = 0.15f;
constexpr float kPosterRise = 30, kPosterSeconds = 0.15f;
// The box climbs 120 while the poster climbs 30, so on focus it covers 90 more units of the
// poster.
constexpr float kBoxRise = 120, kBoxSeconds = 0.25f;

}  // namespace

TopicItem* TopicItem::create() {
    return engine::Factory::create<TopicItem>();
}

TopicItem::~TopicItem() = default;

bool TopicItem::init() {
    if (!Widget::init())
        return false;
    _imageLoader = ImageLoader::getInstance();
    _width = kWidth;
    _height = kHeight;
    const float w = static_cast<float>(_width);
    const float h = static_cast<float>(_height);
    setFocusEnabled(true);
    setTouchEnabled(true);
    setAnchorPoint(kTopLeft);
    setContentSize(Size(w, h));

    // From the top left anchor, the glow spans x from -90 to 550 and y from 1090 down to 90: 90
    // units past the 460 wide card on the left, right and top.
    _focusGlow = fixedImage(this, "drawable/focused.png", true, Size(640, 1000), kTopLeft, Vec2(-90, h + 90));
    _poster = fixedImage(this, "drawable/topic_default_background.png", false, Size(w, 710), kTopLeft, Vec2(0, h));
    // The box is 1000 - 570 = 430 high and sits at the card's bottom, while the poster reaches
    // down to 290. They overlap, and the box, added later, is drawn over the poster.
    _infoBox = poster_parts::box(this, Size(w, h - 570), kTopLeft, Vec2(0, h - 570));
    _polygon = engine::DrawNode::create();
    if (!_focusGlow || !_poster || !_infoBox || !_polygon)
        return false;
    _focusGlow->setVisible(false);
    _polygon->setPosition(Vec2::ZERO);
    // Added before the shades and texts, so the polygon lies beneath them as their background.
    _infoBox->addChild(_polygon);
    fixedImage(_infoBox, "drawable/ladder_top_shade.png", false, Size(w, 120), Vec2(0, 0.5f), Vec2(0, h - 630));
    fixedImage(_infoBox, "drawable/ladder_right_shade.png", false, Size(82, h - 650), kTopLeft,
               Vec2(w - 82, h - 650));
    _titleText = fixedText(_infoBox, "影片名称", kFont, 48, Color3B::BLACK, Size(400, 60), kTopLeft, Vec2(30, h - 680));
    _scoreText = fixedText(_infoBox, "分数", kFont, 30, kAccent, Size(100, 50), kTopLeft, Vec2(30, h - 750));
    // Spans y from 210 down to 10 inside the box, under the title at 320 and the score at 250.
    _wordText = fixedText(_infoBox, "影片介绍", kFont, 30, Color3B::BLACK, Size(400, 200), kTopLeft, Vec2(30, h - 790));
    if (!_titleText || !_scoreText || !_wordText)
        return false;
    _wordText->setVisible(false);

    drawTrapezoid(engine::Color4F::WHITE);
    return true;
}

void TopicItem::drawTrapezoid(const engine::Color4F& color) {
    if (!_polygon)
        return;
    const float w = static_cast<float>(_width);
    const float h = static_cast<float>(_height);
    // The top edge falls 40 units from left to right: the ladder step.
    const Vec2 corners[] = {Vec2(0, h - 650), Vec2(w, h - 690), Vec2(w, 0), Vec2(0, 0)};
    // A draw node accumulates shapes, so without clearing, each focus change would add another
    // polygon on top of the old ones.
    _polygon->clear();
    _polygon->drawPolygon(corners, 4, color, 1, color);
}

void TopicItem::hasFocusChange(bool focused) {
    // Relative moves, neither stopped nor clamped: a loss during the rise folds into it, so the parts
    // still end where they started.
    const float sign = focused ? 1.0f : -1.0f;
    _titleText->setTextColor(focused ? engine::Color4B::WHITE : engine::Color4B::BLACK);
    _scoreText->setTextColor(focused ? engine::Color4B::WHITE : poster_parts::opaque(kAccent));
    drawTrapezoid(focused ? kFocusedPolygon : engine::Color4F::WHITE);
    _wordText->setVisible(focused);
    _focusGlow->setVisible(focused);
    _focusGlow->runAction(engine::MoveBy::create(kGlowSeconds, Vec2(0, sign * kGlowRise)));
    _poster->runAction(engine::MoveBy::create(kPosterSeconds, Vec2(0, sign * kPosterRise)));
    _infoBox->runAction(engine::MoveBy::create(kBoxSeconds, Vec2(0, sign * kBoxRise)));
}

void TopicItem::setImage(std::string url) { _imageLoader->display(_poster, url); }

void TopicItem::setTitle(std::string text) { _titleText->setString(text); }

void TopicItem::setScore(std::string text) { _scoreText->setString(text); }

void TopicItem::setWord(std::string text) { _wordText->setString(text); }
