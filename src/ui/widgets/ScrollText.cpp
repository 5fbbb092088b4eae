#include "ui/widgets/ScrollText.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

namespace {

constexpr const char* kMaskFrame = "settings_erweima.png";
const engine::Size kWindow(350, 50);
const engine::Vec2 kStart(0, 25);
constexpr float kAlphaThreshold = 0.1f;
// Per frame, not per second: the marquee keeps its pace in frames whatever the frame time.
constexpr float kStepPerFrame = 2;

}  // namespace

ScrollText* ScrollText::create() {
    return engine::Factory::create<ScrollText>();
}

bool ScrollText::init() {
    if (!Layout::init())
        return false;
    setAnchorPoint(engine::Vec2(0, 0.5f));
    // The window's size, so that "wider than the widget" means wider than what can be seen; callers
    // may set another size.
    setContentSize(kWindow);

    _mask = engine::ui::Scale9Sprite::createWithSpriteFrameName(kMaskFrame);
    if (!_mask) {
        // Without the frame the mask is an empty nine-slice sprite of the window's size.
        engine::log("ScrollText: frame \"%s\" not found; load the drawable atlas first", kMaskFrame);
        _mask = engine::ui::Scale9Sprite::create();
    }
    _clipper = engine::ClippingNode::create(_mask);
    _label = engine::Label::create();
    if (!_mask || !_clipper || !_label)
        return false;
    _mask->setContentSize(kWindow);
    _mask->setAnchorPoint(engine::Vec2(0, 0.5f));
    _mask->setPosition(kStart);

    _clipper->setContentSize(kWindow);
    _clipper->setAnchorPoint(engine::Vec2(0, 0.5f));
    _clipper->setAlphaThreshold(kAlphaThreshold);
    _clipper->setPosition(kStart);
    addChild(_clipper);

    _label->setAnchorPoint(engine::Vec2(0, 0.5f));
    _label->setPosition(kStart);
    _clipper->addChild(_label, 1);
    return true;
}

void ScrollText::setText(const std::string& text) { _label->setString(text); }

void ScrollText::setFontSize(float size) { _label->setSystemFontSize(size); }

void ScrollText::autoScroll(bool on) {
    if (on) {
        if (_label->getContentSize().width <= getContentSize().width)
            return;
        unscheduleUpdate();
        scheduleUpdate();
        return;
    }
    // Stopping is not limited to wide texts: a text shortened while it ran must not keep running.
    unscheduleUpdate();
    _label->setPosition(kStart);
}

void ScrollText::update(float /*dt*/) {
    const float x = _label->getPositionX();
    engine::logTrace("ScrollText: label x %.1f", x);
    if (x > -_label->getContentSize().width)
        _label->setPositionX(x - kStepPerFrame);
    else
        _label->setPositionX(getContentSize().width);
}
