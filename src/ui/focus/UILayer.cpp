#include "ui/focus/UILayer.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/Layout.h"
#include "ui/focus/FocusFinder.h"

using engine::EventKeyboard;
using engine::ui::Layout;
using engine::ui::Widget;

namespace {

// Writes direction only when it returns true; the caller must not read it otherwise.
bool directionOf(EventKeyboard::KeyCode keyCode, FocusDirection* direction) {
    switch (keyCode) {
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW: *direction = FocusDirection::LEFT; return true;
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW: *direction = FocusDirection::RIGHT; return true;
        case EventKeyboard::KeyCode::KEY_UP_ARROW: *direction = FocusDirection::UP; return true;
        case EventKeyboard::KeyCode::KEY_DOWN_ARROW: *direction = FocusDirection::DOWN; return true;
        default: return false;
    }
}

}  // namespace

UILayer* UILayer::create() {
    return engine::Factory::create<UILayer>();
}

UILayer::UILayer() {
    Widget::setFocusRootPredicate(&UILayer::isRootLayer);
    // From construction on, so that screens overriding init still hear the keys.
    setKeyboardEnabled(true);
}

bool UILayer::init() { return Layer::init(); }

bool UILayer::isRootLayer(const engine::Node* node) { return dynamic_cast<const UILayer*>(node) != nullptr; }

Widget* UILayer::getTopWidget() const {
    for (engine::Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) return widget;
    }
    return nullptr;
}

void UILayer::onEnter() {
    Layer::onEnter();
    if (!_firstEntry) return;
    // Cleared first: a focus listener that pushes a screen must not make us run this again.
    _firstEntry = false;
    engine::Vector<engine::Node*> children(getChildren());
    // The screen may have placed the focus before it entered (a reply handled during the
    // transition): that choice stands.
    for (engine::Node* child : children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->findFocus()) return;
    }
    for (engine::Node* child : children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->requestFocus()) break;
    }
}

void UILayer::onKeyPressed(EventKeyboard::KeyCode keyCode, engine::Event* event) {
    (void)keyCode;
    auto* keyEvent = dynamic_cast<EventKeyboard*>(event);
    if (keyEvent && dispatchKeyEvent(keyEvent)) event->stopPropagation();
}

void UILayer::onKeyReleased(EventKeyboard::KeyCode keyCode, engine::Event* event) {
    auto* keyEvent = dynamic_cast<EventKeyboard*>(event);
    if (keyEvent && dispatchKeyEvent(keyEvent)) {
        event->stopPropagation();
        return;
    }
    // Reached only when no widget consumed the release, so a widget can keep back for itself. The
    // press of back pops nothing.
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) engine::Director::getInstance()->popScene();
}

bool UILayer::dispatchKeyEvent(EventKeyboard* event) {
    if (!event) return false;
    Widget* top = getTopWidget();
    if (!top) return false;
    // Both stay alive through whatever the listeners do (a click may pop or rebuild the screen).
    engine::Vector<engine::Ref*> keep;
    keep.pushBack(this);
    keep.pushBack(top);
    bool consumed = top->dispatchKeyEvent(event);
    FocusDirection direction;
    // Only presses search, otherwise one key stroke would move the focus twice. directionOf has to
    // succeed before direction is used, and the top widget must be a Layout.
    if (!consumed && event->isPressed() && directionOf(event->getKeyCode(), &direction) &&
        dynamic_cast<Layout*>(top)) {
        // Read after the dispatch, so a focus change made by a listener is already the starting
        // point.
        Widget* current = top->findFocus();
        // With nothing focused the search starts from the zero rectangle at the screen's bottom-left.
        Widget* next = FocusFinder::getInstance()->findNextFocus(top, current, direction);
        engine::logTrace("UILayer: direction %d from %d to %d", static_cast<int>(direction),
                         current ? current->getTag() : -1, next ? next->getTag() : -1);
        // The key counts as consumed only if the focus really moves. A link leading back to the
        // current widget, or a refused requestFocus, leaves it unconsumed.
        if (next && next != current && next->requestFocus()) consumed = true;
    }
    return consumed;
}
