/*
 * Builds a fixed 370 × 700 cell out of nested child nodes and switches their look with the focus.
 * init creates the hidden focus frame, the poster and the information box, draws the box's slanted
 * shape, then adds the hidden reflection. The setters write each text twice, to the box and to its
 * reflected copy, so hasFocusChange just toggles visibility and recolours. setImage hands the
 * poster to the shared image loader. setEntranceVisible lays a tile over the finished cell and
 * blanks the reflected texts, so it belongs after the text setters.
 */
#include "ui/widgets/RankingItem.h"

#include "bridge/ImageLoader.h"
#include "engine/base/Factory.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerGradient.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/EpisodeLine.h"
#include "ui/widgets/PosterItemParts.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using poster_parts::fixedImage;
using poster_parts::fixedText;
using poster_parts::kAccent;

namespace {

constexpr int32_t kWidth = 370;
constexpr int32_t kHeight = 700;
constexpr float kBoxHeight = 200;
constexpr int kReflectionZ = 10;

const Color3B kGrey(132, 132, 132);
const Color3B kDarkGrey(51, 51, 51);
// Components run from 0 to 1 here, hence the divisions: 101 / 255 gives about 0.396.
const engine::Color4F kFocusedPolygon(255 / 255.0f, 101 / 255.0f, 67 / 255.0f, 1.0f);

// With this anchor a position names the node's top-left corner while y still grows upwards: the
// 200-unit box placed at (0, 200) covers y 0 to 200.
const Vec2 kTopLeft(0, 1);
const Vec2 kBottomLeft(0, 0);

}  // namespace

RankingItem* RankingItem::create() {
    return engine::Factory::create<RankingItem>();
}

RankingItem::RankingItem() : _width(kWidth), _height(kHeight) {}

RankingItem::~RankingItem() = default;

bool RankingItem::init() {
    if (!Widget::init())
        return false;
    _imageLoader = ImageLoader::getInstance();
    const float w = static_cast<float>(_width);
    const float h = static_cast<float>(_height);
    setFocusEnabled(true);
    setTouchEnabled(true);
    setAnchorPoint(kTopLeft);
    setContentSize(Size(w, h));

    // The frame lies under the poster and shows as a 4-unit white border around the cell.
    _focusFrame = poster_parts::solidBox(this, Color3B::WHITE, Size(w + 8, h + 8), kTopLeft, Vec2(-4, h + 4));
    if (!_focusFrame)
        return false;
    // Hidden until hasFocusChange(true).
    _focusFrame->setVisible(false);
    // The glow is a child of the frame, so it shows and hides with it. In the frame's own
    // coordinates (378 × 708) it reaches 90 units past each side: x from -90 to 468, y from 798
    // down to -90.
    fixedImage(_focusFrame, "drawable/focused.png", true, Size(w + 188, h + 188), kTopLeft, Vec2(-90, h + 98));

    // The poster covers y 700 down to 160, while the box below starts at 200. The 40-unit overlap
    // lets the picture fill the wedge above the box's slanted top edge; a shorter poster would
    // leave a gap there.
    _poster = fixedImage(this, "drawable/topic_default_background.png", false, Size(w, h - 160), kTopLeft,
                         Vec2(0, h));
    _infoBox = poster_parts::box(this, Size(w, kBoxHeight), kTopLeft, Vec2(0, kBoxHeight));
    _polygon = engine::DrawNode::create();
    if (!_poster || !_infoBox || !_polygon)
        return false;
    _polygon->setPosition(Vec2::ZERO);
    _infoBox->addChild(_polygon);
    // Anchored at half its height, this 120-unit shade spans y 160 to 280 and so straddles the
    // box's top edge.
    fixedImage(_infoBox, "drawable/ladder_top_shade.png", false, Size(w, 120), Vec2(0, 0.5f), Vec2(0, 220));
    fixedImage(_infoBox, "drawable/ladder_right_shade.png", false, Size(82, kBoxHeight), kTopLeft,
               Vec2(w - 80, 180));
    // The texts start empty and are filled by the setters. Their sizes and positions are repeated
    // in reflectionLayout, so a change here needs the same change there or the mirrored copy no
    // longer matches.
    _numberText = fixedText(_infoBox, "", "", 60, kGrey, Size(w, 80), kTopLeft, Vec2(14, 200));
    _titleText = fixedText(_infoBox, "", "", 48, kDarkGrey, Size(300, 60), kTopLeft, Vec2(60, 130));
    _scoreText = fixedText(_infoBox, "", "", 30, kAccent, Size(w, 50), kTopLeft, Vec2(60, 68));
    if (!_numberText || !_titleText || !_scoreText)
        return false;

    // Gives the box its unfocused colour; the draw node has no shape before this call.
    drawTrapezoid(engine::Color4F::WHITE);
    reflectionLayout();
    return _reflection != nullptr;
}

// Builds the mirrored panel as a child of the cell and stores it in _reflection, which is also the
// built-already flag. If the panel can't be created the member stays null, and init reports
// failure because of it.
void RankingItem::reflectionLayout() {
    if (_reflection)
        return;  // built once; a second call would stack another copy
    const float w = static_cast<float>(_width);
    // Mirrored about its own bottom edge, so it hangs below the cell upside down.
    _reflection = poster_parts::solidBox(this, Color3B::WHITE, Size(w + 8, kBoxHeight), kBottomLeft, Vec2(-4, -10),
                                         kReflectionZ);
    if (!_reflection)
        return;
    _reflection->setRotationSkewX(180);
    _reflection->setVisible(false);
    // Offset by 4 inside a panel 8 units wider, the coloured area leaves a 4-unit white strip at
    // the left, the right and the edge nearest the cell, matching the focus frame's border.
    poster_parts::solidBox(_reflection, kAccent, Size(w, kBoxHeight), kBottomLeft, Vec2(4, 4));
    _reflectedNumberText = fixedText(_reflection, "", "", 60, Color3B::WHITE, Size(w, 80), kTopLeft, Vec2(14, 200));
    _reflectedTitleText = fixedText(_reflection, "", "", 48, Color3B::WHITE, Size(300, 60), kTopLeft, Vec2(60, 130));
    _reflectedScoreText = fixedText(_reflection, "", "", 30, Color3B::WHITE, Size(w, 50), kTopLeft, Vec2(60, 68));

    // Added after the coloured area and the texts so that it darkens them too. Its opacity runs
    // from 240 to 250 out of 255, leaving just a faint image.
    auto* dimmer = engine::LayerGradient::create(engine::Color4B(50, 50, 50, 240), engine::Color4B(50, 50, 50, 250),
                                                 Vec2(0, 1));
    if (dimmer) {
        dimmer->setContentSize(Size(w + 8, kBoxHeight));
        dimmer->setAnchorPoint(kBottomLeft);
        dimmer->setPosition(Vec2::ZERO);
        _reflection->addChild(dimmer);
    }
    // The second half turn cancels the one inherited from the panel, so this picture isn't shown
    // mirrored.
    if (auto* shade = fixedImage(_reflection, "drawable/rank_item_shade.png", false, Size(588, 221), kBottomLeft,
                                 Vec2(-110, 156)))
        shade->setRotationSkewX(180);
}

void RankingItem::drawTrapezoid(const engine::Color4F& color) {
    if (!_polygon)
        return;
    const float w = static_cast<float>(_width);
    // The top edge falls 40 units from left to right: the ladder step.
    const Vec2 corners[] = {Vec2(1, 200), Vec2(w - 1, 160), Vec2(w - 1, 0), Vec2(1, 0)};
    // A draw node keeps what was drawn before, so without clearing, each focus change would add
    // another polygon on top of the old ones.
    _polygon->clear();
    // At width 370 the corners are (1, 200), (369, 160), (369, 0) and (1, 0), with an outline of
    // width 1 in the fill colour.
    _polygon->drawPolygon(corners, 4, color, 1, color);
}

// Needs a successful init, because the children are used without null checks. The reflected texts
// keep their white colour, as they are seen in the focused look alone.
void RankingItem::hasFocusChange(bool focused) {
    _focusFrame->setVisible(focused);
    _reflection->setVisible(focused);
    if (focused) {
        _numberText->setTextColor(engine::Color4B::WHITE);
        _titleText->setTextColor(engine::Color4B::WHITE);
        _scoreText->setTextColor(engine::Color4B::WHITE);
        drawTrapezoid(kFocusedPolygon);
    } else {
        _numberText->setTextColor(poster_parts::opaque(kGrey));
        _titleText->setTextColor(engine::Color4B::BLACK);
        _scoreText->setTextColor(poster_parts::opaque(kAccent));
        drawTrapezoid(engine::Color4F::WHITE);
    }
}

// Asks the poster widget itself; the url given to setImage isn't stored in this class.
std::string RankingItem::getImageUrl() { return _poster->getTextureFile(); }

void RankingItem::setImage(std::string url) { _imageLoader->display(_poster, url); }

void RankingItem::setTitle(std::string text) {
    _titleText->setString(text);
    _reflectedTitleText->setString(text);
}

void RankingItem::setScore(std::string text) {
    _scoreText->setString(text);
    _reflectedScoreText->setString(text);
}

void RankingItem::setNumber(std::string text) {
    _numberText->setString(text);
    _reflectedNumberText->setString(text);
}

// Call it once per item, since each call adds another tile and _entrance refers to the latest.
// Setting a title, score or number afterwards would bring that text back into the reflection.
void RankingItem::setEntranceVisible(int category) {
    const float w = static_cast<float>(_width);
    const int halfW = _width / 2;
    const int halfH = _height / 2;
    // Two units taller than the cell and starting 2 below it, so the tile spans y -2 to 700.
    _entrance = poster_parts::box(this, Size(w, static_cast<float>(_height + 2)), kBottomLeft, Vec2(0, -2));
    if (!_entrance)
        return;
    _entrance->setBackGroundImageScale9Enabled(true);
    _entrance->setBackGroundImage("drawable/rank_entrance_bg.png");

    if (auto* movies = engine::ui::ImageView::create("drawable/rank_movies.png")) {
        movies->setAnchorPoint(Vec2(0.5f, 0.5f));
        movies->setPosition(Vec2(static_cast<float>(halfW), static_cast<float>(halfH + 50)));
        _entrance->addChild(movies);
    }
    // Stays 0 if the text can't be created, which puts the arrow at x 90.
    float textWidth = 0;
    if (auto* text = engine::ui::Text::create(std::string("进入") + categoryName(category), "", 48)) {
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setPosition(Vec2(80, static_cast<float>(halfH - 50)));
        _entrance->addChild(text);
        textWidth = text->getContentSize().width;
    }
    if (auto* arrow = engine::ui::ImageView::create("drawable/rank_arrow.png")) {
        arrow->setAnchorPoint(Vec2(0, 0.5f));
        // The text starts at x 80, so adding 90 leaves a 10-unit gap: a text 200 wide ends at 280
        // and the arrow begins at 290.
        arrow->setPosition(Vec2(textWidth + 90, static_cast<float>(halfH - 52)));
        _entrance->addChild(arrow);
    }
    // The reflection of an entrance tile must not repeat a video's texts.
    _reflectedTitleText->setString("");
    _reflectedScoreText->setString("");
    _reflectedNumberText->setString("");
}
