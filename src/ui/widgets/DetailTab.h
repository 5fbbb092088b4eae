#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class EventKeyboard;
class LayerColor;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// A text tab of the detail screen ("详细", "相关"): grey when normal, accent with an underline when
// focused, white when it is the section being shown. The tab's own size stays 0 × 0; its title and
// underline are children of a 120 × 80 holder.
class DetailTab : public engine::ui::Widget {
public:
    // A fixed underlying type: owners may store values outside the three looks.
    enum StateType : int { STATE_NORMAL = 0, STATE_FOCUSED = 1, STATE_SELECTED = 2 };

    DetailTab();
    explicit DetailTab(StateType state);
    static DetailTab* create();
    static DetailTab* create(StateType state);

    ~DetailTab() override;
    bool init() override;
    // A down press while focused makes the tab the selected section before the key moves on.
    bool dispatchKeyEvent(engine::EventKeyboard* event) override;

    // Stores the state and applies its look; a value outside the three states is only stored.
    void onTabStateChange(StateType state);
    StateType getState() const { return _state; }
    void setTitle(const std::string& text);
    // Focusable, touchable and visible together.
    void setSelfVisible(bool visible);

    engine::ui::Layout* getHolder() const { return _holder; }
    engine::ui::Text* getTitleText() const { return _title; }
    engine::LayerColor* getUnderline() const { return _underline; }

protected:
    StateType _state;
    // Children, owned by the scene graph.
    engine::ui::Layout* _holder = nullptr;
    engine::ui::Text* _title = nullptr;
    engine::LayerColor* _underline = nullptr;
};
