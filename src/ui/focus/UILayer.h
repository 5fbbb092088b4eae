#pragma once

#include "engine/core/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "ui/focus/FocusTypes.h"

namespace engine {
class Event;
namespace ui {
class Widget;
}
}  // namespace engine

// Root layer of every screen. Its first widget child is the screen's top widget: keys go down the
// focus path from there, and direction presses nobody consumed move the focus by a screen-wide search.
class UILayer : public engine::Layer {
public:
    static UILayer* create();
    bool init() override;

    // The first time only, and only when no widget of the layer holds the focus yet: focus goes
    // to the first child widget that takes it.
    void onEnter() override;

    void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // A back release nobody consumed pops the screen.
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // True when the key was consumed.
    virtual bool dispatchKeyEvent(engine::EventKeyboard* event);

    // The first child (in child order) that is a widget, or null.
    engine::ui::Widget* getTopWidget() const;

    // For Widget::rootViewRequestFocus: is the node a screen's root layer?
    static bool isRootLayer(const engine::Node* node);

protected:
    friend class engine::Factory;
    UILayer();

    bool _firstEntry = true;
};
