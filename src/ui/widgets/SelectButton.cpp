/*
 * Shows a centred label on a stretchable background and swaps the background picture on focus
 * changes. The size is fixed at creation and passed through the factory to the constructor, so
 * init can already use it. init also registers the focus listener that leads to onFocusChange,
 * which picks one of the two stored picture names. The text methods use the label unchecked and
 * need a successful init.
 */
#include "ui/widgets/SelectButton.h"

#include "engine/base/Factory.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kFontSize = 30;

}  // namespace

SelectButton* SelectButton::create(const engine::Size& size) {
    return engine::Factory::create<SelectButton>(engine::Factory::constructWith(size));
}

bool SelectButton::init() {
    if (!Layout::init())
        return false;
    setFocusEnabled(true);
    setTouchEnabled(true);
    setBackGroundImageScale9Enabled(true);
    setBackGroundImage(_normalImage);
    setContentSize(_size);

    _text = engine::ui::Text::create("TextView", "", kFontSize);
    if (!_text)
        return false;
    _text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _text->setPosition(engine::Vec2(_size.width / 2, _size.height / 2));
    _text->setTextColor(engine::Color4B::WHITE);
    addChild(_text);

    // The listener is held by the button itself, so the captured pointer refers to the listener's
    // own holder.
    setOnFocusChangeListener([this](engine::ui::Widget* widget, bool gained) { onFocusChange(widget, gained); });
    return true;
}

void SelectButton::setText(const std::string& text) { _text->setString(text); }

const std::string& SelectButton::getText() const { return _text->getString(); }

void SelectButton::setTextColor(const engine::Color4B& color) { _text->setTextColor(color); }

void SelectButton::setBackgroundImage(const std::string& normal, const std::string& focused) {
    _normalImage = normal;
    // Just stored here; it is displayed when onFocusChange next reports a gain.
    _focusedImage = focused;
    setBackGroundImage(normal);
}

void SelectButton::setFontSize(int size) { _text->setFontSize(static_cast<float>(size)); }

void SelectButton::onFocusChange(engine::ui::Widget* /*widget*/, bool gained) {
    setBackGroundImage(gained ? _focusedImage : _normalImage);
}
