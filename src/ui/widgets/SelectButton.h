#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {
class Text;
}
}  // namespace engine

// The filter screen's focusable value button: a centred label on a nine-slice picture that switches
// with the focus. It carries a caller-defined value name (setName/getName) that is kept apart from
// the node's own name, so looking children up by name is not affected.
class SelectButton : public engine::ui::Layout {
public:
    static SelectButton* create(const engine::Size& size);
    bool init() override;

    void setName(const std::string& name) override { _valueName = name; }
    const std::string& getName() const override { return _valueName; }

    void setText(const std::string& text);
    const std::string& getText() const;
    // The label's colour; the focus does not change it.
    void setTextColor(const engine::Color4B& color);
    // Picture files; the normal one applies at once.
    void setBackgroundImage(const std::string& normal, const std::string& focused);
    void setFontSize(int size);

    void onFocusChange(engine::ui::Widget* widget, bool gained);

    engine::ui::Text* getTextWidget() const { return _text; }
    const std::string& getNormalImage() const { return _normalImage; }
    const std::string& getFocusedImage() const { return _focusedImage; }

protected:
    friend class engine::Factory;
    explicit SelectButton(const engine::Size& size) : _size(size) {}
    ~SelectButton() override = default;

    engine::ui::Text* _text = nullptr;  // child
    engine::Size _size;
    std::string _normalImage = "drawable/select_normal.png";
    std::string _focusedImage = "drawable/select_focus.png";
    std::string _valueName;
};
