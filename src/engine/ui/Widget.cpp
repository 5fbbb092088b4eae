/*
 * Gives UI elements their shared behaviour: size, visual state, clicks and keyboard focus. State
 * setters record a value and then run a press-state hook that does the restyling. A focus change
 * flips _focused first, then informs the parent Layout, then reports through onFocusChanged(),
 * which calls the listener and restyles. Listeners may alter the tree or the focus at those
 * points, so the code holds references and checks its state again. Clearing the focus can end with
 * a walk up the ancestors that offers it elsewhere.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// Shared by all widgets. While it is null, rootViewRequestFocus() does nothing.
Widget::FocusRootPredicate focusRootPredicate = nullptr;

}  // namespace

Widget* Widget::create() {
    return Factory::create<Widget>();
}

// Widgets sit on their centre by default; containers on their bottom-left corner (Layout).
Widget::Widget() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Widget::~Widget() { ENGINE_SAFE_RELEASE_NULL(_layoutParameter); }

bool Widget::init() {
    if (!Node::init()) return false;
    // The renderer comes first because setBright() immediately runs a press-state hook.
    initRenderer();
    setBright(true);
    return true;
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Disabling leaves _brightStyle as it was, often NORMAL. Without this reset
        // setBrightStyle() would see no change and the disabled look would stay. A highlighted
        // widget also returns to NORMAL here.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (_brightStyle) {
        case BrightStyle::NORMAL: onPressStateChangedToNormal(); break;
        case BrightStyle::HIGHLIGHT: onPressStateChangedToHighlighted(); break;
        case BrightStyle::NONE: break;
    }
}

void Widget::setHighlighted(bool highlighted) {
    setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::setTouchEnabled(bool enabled) { _touchEnabled = enabled; }

void Widget::addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventListener = callback; }

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    // Re-applies the last requested size under the new flag, so a size asked for while it was
    // ignored takes effect now.
    setContentSize(_customSize);
}

// The request is remembered even when it is not used: with _ignoreSize true, asking for 300 x 50
// around a 120 x 24 renderer gives a node of 120 x 24 and a _customSize of 300 x 50.
// onSizeChanged() runs even if the size stays the same.
void Widget::setContentSize(const Size& contentSize) {
    _customSize = contentSize;
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : contentSize);
    onSizeChanged();
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == _layoutParameter) return;
    // Retaining before releasing matters if the old parameter holds the last reference to the new
    // one. The parent is asked for a layout only after the swap, so it finds the new parameter.
    ENGINE_SAFE_RETAIN(parameter);
    ENGINE_SAFE_RELEASE(_layoutParameter);
    _layoutParameter = parameter;
    if (Layout* parent = getParentLayout()) parent->requestDoLayout();
}

std::string Widget::getDescription() const { return "Widget(" + std::to_string(getTag()) + ")"; }

// Null when there is no parent or the parent is not a Layout; callers test for it and then skip
// the notification.
Layout* Widget::getParentLayout() const { return dynamic_cast<Layout*>(getParent()); }

Node* Widget::getVirtualRenderer() { return this; }

Size Widget::getVirtualRendererSize() const { return getContentSize(); }

void Widget::callClickListener() {
    // A copy: the listener may replace itself or remove this widget while it runs.
    ccWidgetClickCallback listener = _clickEventListener;
    if (listener) listener(this);
}

bool Widget::dispatchKeyEvent(EventKeyboard* event) {
    logTrace("Widget::dispatchKeyEvent tag %d", getTag());
    if (!event) return false;
    // The click fires on release, not on press. Without a listener the event is reported as
    // unhandled.
    if (!event->isPressed() && event->getKeyCode() == EventKeyboard::KeyCode::KEY_DPAD_CENTER &&
        _clickEventListener) {
        // The listener may remove this widget from its parent, which could otherwise destroy it
        // before the call returns.
        RetainScope keep(this);
        callClickListener();
        return true;
    }
    return false;
}

bool Widget::requestFocus() {
    logTrace("Widget::requestFocus() tag %d", getTag());
    return requestFocus(FocusDirection::DOWN, INVALID_RECT);
}

bool Widget::requestFocus(FocusDirection direction, const Rect& previouslyFocusedRect) {
    logTrace("Widget::requestFocus tag %d direction %d", getTag(), static_cast<int>(direction));
    // Only the widget's own visibility: a hidden ancestor is the containers' business.
    if (!_focusEnabled || !isVisible()) return false;
    // True means the request was accepted: it is also returned when the widget already had the
    // focus or a listener took it away again during the call.
    handleFocusGainInternal(direction, previouslyFocusedRect);
    return true;
}

Widget* Widget::findFocus() { return _focused ? this : nullptr; }

void Widget::handleFocusGainInternal(FocusDirection direction, const Rect& previouslyFocusedRect) {
    logTrace("Widget::handleFocusGainInternal tag %d", getTag());
    if (_focused) return;
    // Set before the parent is told, so a nested request for the same widget stops at the check
    // above and does not recurse.
    _focused = true;
    RetainScope keep(this);
    // Unfocuses the old branch first, so its listeners run (false) before ours (true).
    if (Layout* parent = getParentLayout()) parent->requestChildFocus(this, this);
    // A listener of the old branch may have taken the focus away again; then there is no gain to report.
    if (!_focused) return;
    onFocusChanged(true, direction, previouslyFocusedRect);
}

void Widget::onFocusChanged(bool gainFocus, FocusDirection direction, const Rect& previouslyFocusedRect) {
    (void)direction;
    (void)previouslyFocusedRect;
    logTrace("Widget::onFocusChanged tag %d gained %d", getTag(), gainFocus ? 1 : 0);
    // Held until after the restyle: the listener may drop the last outside reference.
    RetainScope keep(this);
    if (_focusChangeListener) {
        // A copy, so the listener can replace itself while it is running.
        FocusChangeCallback listener = _focusChangeListener;
        listener(this, gainFocus);
    }
    setBrightStyle(gainFocus ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::addFocusables(std::vector<Widget*>& views, FocusDirection direction) {
    addFocusables(views, direction, 0);
}

void Widget::addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) {
    (void)direction;
    (void)mode;
    // Visibility is not considered here, whereas requestFocus() refuses a hidden widget.
    if (_focusEnabled) views.push_back(this);
}

// Tells the parent and then looks for a new focus. unFocus() does neither, but the listener still
// hears of the loss and the style still returns to NORMAL.
void Widget::clearFocus() { clearFocusInternal(true, true); }

void Widget::unFocus() { clearFocusInternal(false, false); }

void Widget::clearFocusInternal(bool propagate, bool refocus) {
    if (!_focused) return;
    // Cleared first, so a nested clear from the parent or the listener returns at once and the
    // loss is reported once.
    _focused = false;
    RetainScope keep(this);
    if (propagate) {
        if (Layout* parent = getParentLayout()) parent->clearChildFocus(this);
    }
    onFocusChanged(false, FocusDirection::DOWN, Rect(0, 0, 0, 0));
    // Last, so the listener hears of the loss before any new gain. The search may give the focus
    // back to this same widget.
    if (refocus) rootViewRequestFocus();
}

void Widget::setOnFocusChangeListener(const FocusChangeCallback& listener) { _focusChangeListener = listener; }

Widget* Widget::findUserSetNextFocus(Widget* root, FocusDirection direction) const {
    (void)root;
    switch (direction) {
        case FocusDirection::LEFT: return _nextFocusLeft;
        case FocusDirection::RIGHT: return _nextFocusRight;
        case FocusDirection::UP: return _nextFocusUp;
        case FocusDirection::DOWN: return _nextFocusBottom;
    }
    return nullptr;
}

// Confirms that target is among the focusables root currently offers for this direction. The
// target is compared by address and not dereferenced.
Widget* Widget::findViewInsideOutShouldExist(Widget* root, Widget* target, FocusDirection direction) const {
    if (!root || !target) return nullptr;
    std::vector<Widget*> candidates;
    root->addFocusables(candidates, direction);
    return std::find(candidates.begin(), candidates.end(), target) != candidates.end() ? target : nullptr;
}

void Widget::setFocusRootPredicate(FocusRootPredicate predicate) { focusRootPredicate = predicate; }

// Climbs to the top of the tree, with below one step behind ancestor. Where the predicate accepts
// an ancestor, the child on our path is asked to take the focus: for root > panel > button, a
// clear on the button asks the panel. The climb goes on after a match, so further accepted
// ancestors get their turn too.
void Widget::rootViewRequestFocus() {
    logTrace("Widget::rootViewRequestFocus tag %d", getTag());
    if (!focusRootPredicate) return;
    RetainScope keepSelf(this);
    Node* below = this;
    Node* ancestor = getParent();
    while (ancestor) {
        if (focusRootPredicate(ancestor)) {
            // The focus request may rebuild the tree; keep the walk's next step alive.
            RetainScope keepAncestor(ancestor);
            // A child on the path that is not a Widget cannot take the focus and is passed over.
            if (auto* top = dynamic_cast<Widget*>(below)) top->requestFocus();
            below = ancestor;
            // Read after the request, so the walk follows the tree as the focus listeners left it.
            ancestor = ancestor->getParent();
            continue;
        }
        below = ancestor;
        ancestor = ancestor->getParent();
    }
}

}  // namespace ui
}  // namespace engine
