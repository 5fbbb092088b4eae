/*
 * Keeps a tab's title colour and left icon in step with its focused and selected states. Setters
 * and press-state hooks store or forward their change and then call restyle, the one place where
 * the look is decided. The icon is a single sprite whose picture is replaced in place, and
 * _iconShown remembers which picture it holds.
 */
#include "ui/widgets/SelectedButton.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::Scale9Sprite;

namespace {

// Picture names without a directory are frames of the drawable atlas; the others are files.
bool isAtlasFrame(const std::string& name) {
    return name.find('/') == std::string::npos;
}

Scale9Sprite* createIcon(const std::string& name) {
    if (isAtlasFrame(name))
        return Scale9Sprite::createWithSpriteFrameName(name);
    return Scale9Sprite::create(name);
}

// Changes the picture of an existing icon and reports success. A frame missing from the cache
// leaves the sprite as it was.
bool loadIcon(Scale9Sprite* icon, const std::string& name) {
    if (isAtlasFrame(name)) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame)
            icon->setSpriteFrame(frame);
        return frame != nullptr;
    }
    return icon->initWithFile(name);
}

}  // namespace

SelectedButton* SelectedButton::create() {
    return engine::Factory::create<SelectedButton>();
}

std::string SelectedButton::getDescription() const {
    return "SelectedButton(" + std::to_string(getTag()) + ")";
}

void SelectedButton::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    restyle();
}

// Restyles at once, so a new colour shows without waiting for a state change.
void SelectedButton::setNormalColor(const Color3B& color) {
    _normalColor = color;
    restyle();
}

void SelectedButton::setFocusColor(const Color3B& color) {
    _focusColor = color;
    restyle();
}

void SelectedButton::setSelectedColor(const Color3B& color) {
    _selectedColor = color;
    restyle();
}

void SelectedButton::setTitlePosition(const Vec2& position) {
    _titlePosition = position;
    // Screens set the title position after the size; waiting for another size change would leave
    // the title at the button's corner.
    if (_titleRenderer)
        _titleRenderer->setPosition(_titlePosition);
}

void SelectedButton::setLeftIcon(const std::string& normal, const std::string& focused) {
    // The test is on the sprite, not on the names: if creation failed, a later call may still
    // supply an icon.
    if (_leftIcon)
        return;
    _iconNormal = normal;
    _iconFocused = focused;
    _leftIcon = createIcon(normal);
    if (!_leftIcon) {
        engine::log("SelectedButton(%d): no left icon picture \"%s\"", getTag(), normal.c_str());
        return;
    }
    // Recorded before restyle, which then loads nothing for an unfocused tab and switches straight
    // to the focused picture for a focused one.
    _iconShown = normal;
    _leftIcon->setAnchorPoint(Vec2(0.0f, 0.5f));
    _leftIcon->setPosition(Vec2(10.0f, getContentSize().height / 2));
    addChild(_leftIcon);
    restyle();
}

void SelectedButton::setLeftIconSize(const Size& /*size*/) {}

void SelectedButton::onSizeChanged() {
    // The base class goes first because it places the title itself; the stored position must be
    // applied after that to win.
    Button::onSizeChanged();
    if (_titleRenderer)
        _titleRenderer->setPosition(_titlePosition);
}

void SelectedButton::onPressStateChangedToNormal() {
    Button::onPressStateChangedToNormal();
    restyle();
}

void SelectedButton::onPressStateChangedToHighlighted() {
    Button::onPressStateChangedToHighlighted();
    restyle();
}

void SelectedButton::restyle() {
    const bool focused = isFocused();
    // A tab that is both selected and focused gets the focus colour, and returns to the selected
    // colour when the focus leaves.
    setTitleColor(focused ? _focusColor : _selected ? _selectedColor : _normalColor);
    if (!_leftIcon)
        return;
    // Selection doesn't affect the icon, just the title.
    const std::string& wanted = focused ? _iconFocused : _iconNormal;
    // An empty name means there is no picture for this look, so the current one stays.
    if (wanted == _iconShown || wanted.empty())
        return;
    // The name is recorded only on success, so a picture that failed to load is tried again at the
    // next restyle.
    if (loadIcon(_leftIcon, wanted))
        _iconShown = wanted;
    else
        engine::log("SelectedButton(%d): no left icon picture \"%s\"", getTag(), wanted.c_str());
}
