#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Button.h"

namespace engine {
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

// One tab of a tab bar: a button whose title colour and optional left icon follow three looks.
// Focused wins over selected, selected over normal. The focus model sets the focused flag before
// it changes the bright style, so the press-state hooks always restyle with the new focus state.
class SelectedButton : public engine::ui::Button {
public:
    static SelectedButton* create();

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

    void setNormalColor(const engine::Color3B& color);
    void setFocusColor(const engine::Color3B& color);
    void setSelectedColor(const engine::Color3B& color);
    const engine::Color3B& getNormalColor() const { return _normalColor; }
    const engine::Color3B& getFocusColor() const { return _focusColor; }
    const engine::Color3B& getSelectedColor() const { return _selectedColor; }

    // Applied at the next size change (the button centres its title until then).
    virtual void setTitlePosition(const engine::Vec2& position);
    const engine::Vec2& getTitlePosition() const { return _titlePosition; }

    // Pictures (files, or atlas frames) for the icon's normal and focused looks. Only the first
    // call takes effect: a tab keeps the icon it was built with.
    void setLeftIcon(const std::string& normal, const std::string& focused);
    // Accepted for callers that size icons; the icon keeps its picture's size.
    void setLeftIconSize(const engine::Size& size);
    engine::ui::Scale9Sprite* getLeftIcon() const { return _leftIcon; }
    const std::string& getLeftIconNormal() const { return _iconNormal; }
    const std::string& getLeftIconFocused() const { return _iconFocused; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    SelectedButton() = default;
    ~SelectedButton() override = default;

    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToHighlighted() override;

    void restyle();

private:
    bool _selected = false;
    engine::Vec2 _titlePosition;
    engine::Color3B _normalColor = engine::Color3B::WHITE;
    engine::Color3B _focusColor = engine::Color3B::WHITE;
    engine::Color3B _selectedColor = engine::Color3B::WHITE;
    engine::ui::Scale9Sprite* _leftIcon = nullptr;  // child; kept alive by the scene graph
    std::string _iconNormal;
    std::string _iconFocused;
    std::string _iconShown;  // the picture the icon shows now, so restyles do not reload it
};
