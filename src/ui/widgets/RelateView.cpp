/*
 * Builds a poster cell once and afterwards only changes its parts. init creates the four children
 * and lays them out from the cell's size, with top-left anchors and y growing upwards, so each
 * position gives a top edge. The setters then swap text, colour or picture, and setSubTitle
 * measures the title again because its height depends on how it wraps. Focus changes touch the
 * shadow, the z-order and the scale.
 */
#include "ui/widgets/RelateView.h"

#include "bridge/ImageLoader.h"
#include "engine/action/ScaleTo.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

// The shadow leaves a 50-unit strip at the bottom for the texts; the poster is inset 40 into it.
constexpr int kTextStrip = 50;
constexpr int kPosterInset = 40;
constexpr int kTitleRaise = 30;
// The title leaves 50 units of the cell free on the right, past its 40-unit left margin.
constexpr int kTitleRightMargin = 50;

}  // namespace

RelateView::~RelateView() = default;

RelateView* RelateView::create() {
    return engine::Factory::create<RelateView>();
}

bool RelateView::init() {
    if (!Widget::init()) return false;
    _imageLoader = ImageLoader::getInstance();
    const float width = static_cast<float>(_width);
    const float height = static_cast<float>(_height);
    setContentSize(Size(width, height));
    setTouchEnabled(true);
    setFocusEnabled(true);

    // For the 450 × 640 cell this is 450 × 590, which puts the shadow's bottom edge at y 50.
    const Size shadowSize(width, height - kTextStrip);
    _shadow = ImageView::create("drawable/detail_button_shadow.png");
    _poster = ImageView::create("loadimg_435_604.png", engine::ui::Widget::TextureResType::PLIST);
    const float wrapWidth = width - kPosterInset - kTitleRightMargin;
    // Wraps at 450 - 40 - 50 = 360 units; the zero height lets the label grow with its lines.
    _title = engine::Label::createWithSystemFont("Title", "", 38, Size(wrapWidth, 0));
    // Left empty until a category that has one sets it: no placeholder for a viewer to read.
    _subTitle = Text::create("", "", 28);
    if (!_shadow || !_poster || !_title || !_subTitle) return false;

    _shadow->ignoreContentAdaptWithSize(false);
    _shadow->setContentSize(shadowSize);
    _shadow->setAnchorPoint(Vec2(0, 1));
    _shadow->setPosition(Vec2(0, height));
    addChild(_shadow);

    // The size must hold for the placeholder and for covers loaded later, so the widget may not
    // follow its picture: 370 × 510, with the bottom edge at y 90.
    _poster->ignoreContentAdaptWithSize(false);
    _poster->setContentSize(Size(width - 2 * kPosterInset, shadowSize.height - 2 * kPosterInset));
    _poster->setAnchorPoint(Vec2(0, 1));
    _poster->setPosition(Vec2(kPosterInset, height - kPosterInset));
    addChild(_poster);

    _title->setLineBreakWithoutSpace(true);
    _title->setTextColor(engine::Color4B::WHITE);
    _title->setAnchorPoint(Vec2(0, 1));
    _title->setPosition(Vec2(kPosterInset, titleTop()));
    addChild(_title);

    _subTitle->setTextColor(engine::Color4B::WHITE);
    _subTitle->setAnchorPoint(Vec2(0, 1));
    _subTitle->setPosition(Vec2(kPosterInset, titleTop() - _title->getContentSize().height));
    addChild(_subTitle);
    return true;
}

// 640 - 590 + 30 = 80, ten units below the poster; without a shadow the fallback height gives the
// same value.
float RelateView::titleTop() const {
    const float shadowHeight = _shadow ? _shadow->getContentSize().height : static_cast<float>(_height - kTextStrip);
    return static_cast<float>(_height) - shadowHeight + kTitleRaise;
}

void RelateView::hasFocusChange(bool focused) {
    setShadowVisiable(focused);
    // Earlier scale actions are left running: the newest one simply overrides them frame by frame.
    if (focused) {
        engine::log("RelateView tag : %d", getTag());
        // Lifts the cell over its siblings, since at scale 1.15 it measures 517.5 × 736 and
        // reaches past its own bounds.
        setLocalZOrder(100);
        runAction(engine::ScaleTo::create(kFocusTime, kFocusScale));
    } else {
        setLocalZOrder(0);
        runAction(engine::ScaleTo::create(kFocusTime, 1.0f));
    }
}

void RelateView::setShadowVisiable(bool visible) {
    if (_shadow) _shadow->setVisible(visible);
}

void RelateView::setTitle(const std::string& text) {
    if (_title) _title->setString(text);
}

void RelateView::setSubTitle(const std::string& text) {
    if (!_subTitle) return;
    _subTitle->setString(text);
    // A title 46 units high puts the sub-title's top at 80 - 46 = 34; one higher than 80 pushes it
    // below the cell's bottom edge.
    const float titleHeight = _title ? _title->getContentSize().height : 0;
    _subTitle->setPosition(Vec2(kPosterInset, titleTop() - titleHeight));
}

void RelateView::setSubTitleColor(engine::Color3B color) {
    if (_subTitle) _subTitle->setTextColor(engine::Color4B(color));
}

void RelateView::setCover(const std::string& url) {
    if (!_poster || !_imageLoader) return;
    _imageLoader->display(_poster, url);
}
