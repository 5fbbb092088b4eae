#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/FontRasterizer.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

// A text widget over a system-font Label centred in it.
//
// Size: by default the widget takes the laid-out text's size (content adaptation ignored); a text
// area size makes the label wrap and align inside that box and the widget take the box's size.
// With ignoreContentAdaptWithSize(false) the widget keeps the size set on it and the label is laid
// out in that box.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);
    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    // Bytes of the UTF-8 text.
    size_t getStringLength() const;

    // A family name ("宋体"); empty = the default face.
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    // (0, 0): as large as the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _textAreaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    Label* getLabelRenderer() const { return _labelRenderer; }
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Text();
    ~Text() override;

    void initRenderer() override;
    void onSizeChanged() override;
    // Applies the layout box to the label and the label's size to the widget.
    void updateSize();

    Label* _labelRenderer = nullptr;  // child, and retained
    Size _textAreaSize;
};

}  // namespace ui
}  // namespace engine
