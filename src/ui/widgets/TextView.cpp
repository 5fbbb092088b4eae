/*
 * Draws a centred label on a translucent box and switches both between a normal and a focused
 * look. The setters store a pair of values and apply the normal one; onFocusChange, installed as
 * the focus listener in init, later picks from the stored pairs. The label is created in init, so
 * the setters need an initialised view.
 */
#include "ui/widgets/TextView.h"

#include "engine/base/Factory.h"
#include "engine/ui/Text.h"

namespace {

// Out of 255, so the background is about 30 % opaque.
constexpr uint8_t kBackgroundOpacity = 77;
constexpr float kFontSize = 50;

}  // namespace

TextView* TextView::create(const engine::Size& size) {
    // The size goes through the constructor because init already needs _size for the box and for
    // centring the label: 400 × 100 puts it at (200, 50).
    return engine::Factory::create<TextView>(engine::Factory::constructWith(size));
}

bool TextView::init() {
    if (!Layout::init())
        return false;
    setFocusEnabled(true);
    setTouchEnabled(true);
    setBackGroundColorType(BackGroundColorType::SOLID);
    setBackGroundColor(engine::Color3B::BLACK);
    setBackGroundColorOpacity(kBackgroundOpacity);
    setContentSize(_size);

    _text = engine::ui::Text::create("TextView", "", kFontSize);
    if (!_text)
        return false;
    _text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _text->setPosition(engine::Vec2(_size.width / 2, _size.height / 2));
    _text->setTextColor(engine::Color4B::WHITE);
    addChild(_text);

    setOnFocusChangeListener([this](engine::ui::Widget* widget, bool gained) { onFocusChange(widget, gained); });
    return true;
}

void TextView::setText(const std::string& text) { _text->setString(text); }

void TextView::setTextColor(const engine::Color4B& normal, const engine::Color4B& focused) {
    _normalTextColor = normal;
    _focusedTextColor = focused;
    _text->setTextColor(normal);
}

void TextView::setBackgroundColor(const engine::Color3B& normal, const engine::Color3B& focused) {
    _normalBackgroundColor = normal;
    _focusedBackgroundColor = focused;
    setBackGroundColor(normal);
}

void TextView::setBackgroundImage(const std::string& normal, const std::string& focused) {
    _normalImage = normal;
    _focusedImage = focused;
    // Until a pair of pictures has been given, onFocusChange leaves the background image alone and
    // changes colours only.
    _imagesSet = true;
    setBackGroundImage(normal);
}

void TextView::setFontSize(int size) { _text->setFontSize(static_cast<float>(size)); }

void TextView::onFocusChange(engine::ui::Widget* /*widget*/, bool gained) {
    // A pair that was never set holds the same default for both states, white text or black
    // background, so that part looks the same with and without focus.
    setBackGroundColor(gained ? _focusedBackgroundColor : _normalBackgroundColor);
    _text->setTextColor(gained ? _focusedTextColor : _normalTextColor);
    if (_imagesSet)
        setBackGroundImage(gained ? _focusedImage : _normalImage);
}
