/*
 * Wraps a label in a widget and keeps the two sizes in step. Setters that affect the layout change
 * the label and then call updateSize(), which goes through Widget::setContentSize(); that reads
 * the label's size back through getVirtualRendererSize() and ends in onSizeChanged(), where the
 * label is centred. _ignoreSize decides the direction: true means the widget takes the label's
 * size, false means the label is laid out in the widget's. If the label could not be created,
 * setters skip it and getters return fallbacks.
 */
#include "engine/ui/Text.h"

#include "engine/base/Factory.h"
#include "engine/scene/Label.h"

namespace engine {
namespace ui {

namespace {

constexpr float kDefaultFontSize = 10;
constexpr int kLabelZ = -1;

}  // namespace

Text* Text::create() {
    return Factory::create<Text>();
}

Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize) {
    return Factory::create<Text>([&](Text* text) { return text->init(textContent, fontName, fontSize); });
}

Text::Text() {
    _ignoreSize = true;
}

Text::~Text() {
    ENGINE_SAFE_RELEASE_NULL(_labelRenderer);
}

// Widget::init() calls the virtual initRenderer(), so the label already exists when updateSize()
// measures it here.
bool Text::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    updateSize();
    return true;
}

bool Text::init(const std::string& textContent, const std::string& fontName, float fontSize) {
    if (!init())
        return false;
    setFontName(fontName);
    setFontSize(fontSize);
    setString(textContent);
    return true;
}

void Text::initRenderer() {
    Widget::initRenderer();
    // A repeated call keeps the existing label, so there is one child and one extra reference for
    // the destructor to release.
    if (_labelRenderer)
        return;
    _labelRenderer = Label::createWithSystemFont("", "", kDefaultFontSize);
    if (!_labelRenderer)
        return;
    // Our own reference: a screen clearing the widget's children must not leave us pointing at a
    // freed label.
    _labelRenderer->retain();
    addChild(_labelRenderer, kLabelZ, -1);
}

std::string Text::getDescription() const {
    return "Text(" + std::to_string(getTag()) + ")";
}

void Text::setString(const std::string& text) {
    // Unchanged text skips the layout pass. This includes setting an empty string on a new label,
    // whose size init() has already applied.
    if (!_labelRenderer || text == _labelRenderer->getString())
        return;
    _labelRenderer->setString(text);
    updateSize();
}

const std::string& Text::getString() const {
    // The getter returns a reference, so the fallback has to outlive the call.
    static const std::string none;
    return _labelRenderer ? _labelRenderer->getString() : none;
}

size_t Text::getStringLength() const {
    return _labelRenderer ? _labelRenderer->getStringLength() : 0;
}

void Text::setFontName(const std::string& name) {
    if (!_labelRenderer)
        return;
    _labelRenderer->setSystemFontName(name);
    updateSize();
}

const std::string& Text::getFontName() const {
    static const std::string none;
    return _labelRenderer ? _labelRenderer->getSystemFontName() : none;
}

void Text::setFontSize(float size) {
    if (!_labelRenderer)
        return;
    _labelRenderer->setSystemFontSize(size);
    updateSize();
}

float Text::getFontSize() const {
    return _labelRenderer ? _labelRenderer->getSystemFontSize() : 0.0f;
}

// Colour does not affect the layout, so no updateSize() follows.
void Text::setTextColor(const Color4B& color) {
    if (_labelRenderer)
        _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    static const Color4B white = Color4B::WHITE;
    return _labelRenderer ? _labelRenderer->getTextColor() : white;
}

// With adaptation ignored, an area of 200 x 0 goes to the label alone and _customSize keeps the
// size last set on the widget. Otherwise the area replaces _customSize, and updateSize() applies
// it to the widget and, through onSizeChanged(), to the label.
void Text::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    // Without adaptation the area is the size asked for.
    if (!_ignoreSize)
        _customSize = size;
    updateSize();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    if (_labelRenderer)
        _labelRenderer->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _labelRenderer ? _labelRenderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    if (_labelRenderer)
        _labelRenderer->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _labelRenderer ? _labelRenderer->getVerticalAlignment() : TextVAlignment::TOP;
}

// Widget::setContentSize() takes this as the widget's size while _ignoreSize is true.
Size Text::getVirtualRendererSize() const {
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

Node* Text::getVirtualRenderer() {
    return _labelRenderer ? static_cast<Node*>(_labelRenderer) : this;
}

void Text::updateSize() {
    if (!_labelRenderer)
        return;
    // The dimensions must be set before setContentSize(), which measures the label; the other way
    // round the widget would take the size of the previous layout.
    if (_ignoreSize)
        _labelRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    // Re-apply the size asked for: while adapting it becomes the label's size.
    setContentSize(_customSize);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == _ignoreSize)
        return;
    // The base call already resizes the widget, but when adaptation becomes ignored it measures a
    // label still laid out in the old widget box. updateSize() then gives the label its text area
    // and measures again.
    Widget::ignoreContentAdaptWithSize(ignore);
    // The label's box changes owner: the text area while adapting, the widget's size otherwise.
    updateSize();
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_labelRenderer)
        return;
    const Size& size = getContentSize();
    // Only for a size imposed on the widget. While _ignoreSize is true the size came from the
    // label, and feeding it back would replace the text area as its layout box.
    if (!_ignoreSize)
        _labelRenderer->setDimensions(size.width, size.height);
    _labelRenderer->setPosition(Vec2(size.width / 2, size.height / 2));
}

}  // namespace ui
}  // namespace engine
