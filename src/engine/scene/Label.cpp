/*
 * Keeps a text definition together with the content size measured from it. Setters that can affect
 * layout return early on an equal value; otherwise they store it and go through definitionChanged,
 * which raises the revision, marks the node dirty and measures again. Colour and alignment take
 * shorter paths because they leave the size alone.
 */
#include "engine/scene/Label.h"

#include "engine/base/Factory.h"

namespace engine {

Label::Label() {
    _drawKind = DrawKind::Label;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label* Label::create() {
    return Factory::create<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = Factory::create<Label>();
    if (!label) return nullptr;
    // Written straight into the definition rather than through the setters, so a new label is
    // measured once here and not once per property.
    label->_definition.text = text;
    label->_definition.fontName = font;
    label->_definition.fontSize = fontSize;
    label->_definition.dimensions = dimensions;
    label->_definition.hAlign = hAlignment;
    label->_definition.vAlign = vAlignment;
    label->definitionChanged();
    return label;
}

bool Label::init() {
    return Node::init();
}

void Label::definitionChanged() {
    ++_revision;
    markDrawDirty();
    // Measured at once, not at the next draw, so the content size is up to date when a setter
    // returns. Changing three properties one after another measures three times.
    setContentSize(FontRasterizer::getInstance()->measure(_definition));
}

void Label::setString(const std::string& text) {
    if (text == _definition.text)
        return;
    _definition.text = text;
    definitionChanged();
}

void Label::setTextColor(const Color4B& color) {
    if (_textColor == color)
        return;
    _textColor = color;
    // The revision stays put: the glyphs already rasterised still fit, and only the drawing is out
    // of date.
    markDrawDirty();
}

void Label::setSystemFontName(const std::string& fontName) {
    if (fontName == _definition.fontName)
        return;
    _definition.fontName = fontName;
    definitionChanged();
}

void Label::setSystemFontSize(float fontSize) {
    // Exact comparison is enough for floats here, since a tiny difference costs no more than one
    // extra measure.
    if (fontSize == _definition.fontSize)
        return;
    _definition.fontSize = fontSize;
    definitionChanged();
}

void Label::setDimensions(float width, float height) {
    Size dimensions(width, height);
    if (dimensions == _definition.dimensions)
        return;
    _definition.dimensions = dimensions;
    definitionChanged();
}

void Label::setWidth(float width) {
    // The other side is passed through unchanged: setWidth(120) on a 200 x 50 box gives 120 x 50.
    setDimensions(width, _definition.dimensions.height);
}

void Label::setHeight(float height) {
    setDimensions(_definition.dimensions.width, height);
}

void Label::setMaxLineWidth(float maxLineWidth) {
    if (maxLineWidth == _definition.maxLineWidth)
        return;
    _definition.maxLineWidth = maxLineWidth;
    definitionChanged();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _definition.lineBreakWithoutSpace)
        return;
    _definition.lineBreakWithoutSpace = breakWithoutSpace;
    definitionChanged();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    setAlignment(alignment, _definition.vAlign);
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    setAlignment(_definition.hAlign, alignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // A change on one axis alone is enough to go on.
    if (hAlignment == _definition.hAlign && vAlignment == _definition.vAlign)
        return;
    _definition.hAlign = hAlignment;
    _definition.vAlign = vAlignment;
    // Alignment moves glyphs inside the box but never changes its size: no re-measure.
    ++_revision;
    markDrawDirty();
}

int Label::getStringNumLines() const {
    return FontRasterizer::getInstance()->countLines(_definition);
}

std::string Label::getDescription() const {
    return "Label(" + std::to_string(_tag) + ", \"" + _definition.text + "\")";
}

}  // namespace engine
