#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/FontRasterizer.h"
#include "engine/scene/Node.h"

namespace engine {

// A system-font text. The content size is the laid-out text (FontRasterizer::measure), recomputed
// only when the text, font, size or box change; colours are tints and change no layout. Anchor
// (0.5, 0.5). The renderer re-rasterises when getDefinitionRevision() changes.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    bool init() override;

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _definition.text; }

    // The fill colour of the glyphs (white by default), multiplied by the node's displayed colour.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _definition.fontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _definition.fontSize; }

    // (0, 0): as large as the text. Otherwise the box the text is wrapped and aligned in.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _definition.dimensions; }
    void setWidth(float width);
    float getWidth() const { return _definition.dimensions.width; }
    void setHeight(float height);
    float getHeight() const { return _definition.dimensions.height; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _definition.maxLineWidth; }
    // Wrap between any two characters, not only at spaces.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _definition.lineBreakWithoutSpace; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _definition.hAlign; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _definition.vAlign; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    int getStringNumLines() const;
    size_t getStringLength() const { return _definition.text.size(); }

    // What the renderer rasterises, and a counter bumped whenever it changes.
    const TextDefinition& getTextDefinition() const { return _definition; }
    uint32_t getDefinitionRevision() const { return _revision; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Label();
    ~Label() override = default;
    // Bumps the revision and re-measures.
    void definitionChanged();

    TextDefinition _definition;
    Color4B _textColor = Color4B::WHITE;
    uint32_t _revision = 0;
};

}  // namespace engine
