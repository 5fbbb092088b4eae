#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {
class Text;
}
}  // namespace engine

// A focusable text box: a centred label on a solid background (and, once set, a picture) whose
// colours follow the focus. It is its own focus-change listener; a screen that installs another
// listener takes the restyling over.
class TextView : public engine::ui::Layout {
public:
    static TextView* create(const engine::Size& size);
    bool init() override;

    void setText(const std::string& text);
    // The normal colour applies at once; the focused one from the next focus gain.
    void setTextColor(const engine::Color4B& normal, const engine::Color4B& focused);
    void setBackgroundColor(const engine::Color3B& normal, const engine::Color3B& focused);
    // Picture files; from now on the focus switches between them.
    void setBackgroundImage(const std::string& normal, const std::string& focused);
    void setFontSize(int size);

    void onFocusChange(engine::ui::Widget* widget, bool gained);

    engine::ui::Text* getTextWidget() const { return _text; }

protected:
    friend class engine::Factory;
    explicit TextView(const engine::Size& size) : _size(size) {}
    ~TextView() override = default;

    engine::ui::Text* _text = nullptr;  // child
    engine::Size _size;
    engine::Color4B _normalTextColor = engine::Color4B::WHITE;
    engine::Color4B _focusedTextColor = engine::Color4B::WHITE;
    engine::Color3B _normalBackgroundColor = engine::Color3B::BLACK;
    engine::Color3B _focusedBackgroundColor = engine::Color3B::BLACK;
    std::string _normalImage;
    std::string _focusedImage;
    bool _imagesSet = false;
};
