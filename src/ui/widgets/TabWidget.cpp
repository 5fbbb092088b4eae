/*
 * Keeps one current tab in a row of tabs and ties it to the focus. A tab that gains the focus
 * reaches requestChildFocus, which stores its index, restyles the tabs through updateSelected and
 * then tells the listener. setCurrentTab takes the same path without focus or listener. Focus
 * requested on the strip is steered to the current tab, and the removal methods adjust the index
 * before the children go, since focus may move during a removal.
 */
#include "ui/widgets/TabWidget.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "ui/focus/FocusFinder.h"
#include "ui/widgets/SelectedButton.h"

using engine::EventKeyboard;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::ui::Widget;

TabWidget* TabWidget::create() {
    return engine::Factory::create<TabWidget>();
}

bool TabWidget::init() {
    // Not ScrollView::init: that turns clipping on, and a focused tab may reach past the strip.
    if (!Layout::init())
        return false;
    setContentSize(Size(1500, 0));
    setDirection(Direction::HORIZONTAL);
    return true;
}

std::string TabWidget::getDescription() const {
    return "TabWidget(" + std::to_string(getTag()) + ")";
}

int TabWidget::indexOfTab(const Node* node) const {
    if (!node)
        return -1;
    const auto& tabs = getChildren();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs.at(i) == node)
            return static_cast<int>(i);
    }
    return -1;
}

void TabWidget::setCurrentTab(int index) {
    engine::logTrace("TabWidget::setCurrentTab %d (current %d)", index, _currentIndex);
    const int count = static_cast<int>(getChildrenCount());
    // An index outside the tabs is logged but still stored. With 3 tabs, index 5 matches none in
    // updateSelected, and requestFocus rejects it by its range check and falls back to the base
    // search.
    if (index != -1 && (index < 0 || index >= count))
        engine::log("TabWidget(%d): tab %d is not among its %d tabs (add the tabs first); none shows selected",
                    getTag(), index, count);
    if (index == _currentIndex)
        return;
    _currentIndex = index;
    engine::logTrace("TabWidget::setCurrentTab now %d", _currentIndex);
    updateSelected();
}

void TabWidget::updateSelected() {
    const engine::Vector<Node*> tabs(getChildren());  // restyling must not disturb the walk
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (auto* tab = dynamic_cast<SelectedButton*>(tabs.at(i)))
            tab->setSelected(static_cast<int>(i) == _currentIndex);
    }
}

bool TabWidget::requestFocus(FocusDirection direction, const Rect& previouslyFocusedRect) {
    engine::logTrace("TabWidget::requestFocus current %d", _currentIndex);
    const auto& tabs = getChildren();
    // The index may be -1 or lie past the last tab, so it is checked before use. A current tab
    // that refuses the focus also ends in the base search below.
    if (_currentIndex >= 0 && _currentIndex < static_cast<int>(tabs.size())) {
        if (auto* tab = dynamic_cast<Widget*>(tabs.at(static_cast<size_t>(_currentIndex)))) {
            if (tab->requestFocus())
                return true;
        }
    }
    return ScrollView::requestFocus(direction, previouslyFocusedRect);
}

void TabWidget::requestChildFocus(Widget* child, Widget* focused) {
    ScrollView::requestChildFocus(child, focused);
    // Only a direct tab has an index. Focus on something nested deeper in a tab, or elsewhere,
    // gives -1 and leaves the current tab as it was.
    const int index = indexOfTab(focused);
    engine::logTrace("TabWidget::requestChildFocus tab %d (current %d)", index, _currentIndex);
    if (index < 0)
        return;
    const int old = _currentIndex;
    // The index and the styles are settled before the listener runs, so a listener that calls
    // getCurrentTab reads the new tab.
    _currentIndex = index;
    updateSelected();
    if (index != old && _tabChangeListener) {
        // The listener may rebuild the screen around the strip.
        engine::RetainScope keep(this);
        // The call goes through a local copy because the listener may install another one, which
        // would otherwise destroy the function while it is running.
        OnTabChangeListener listener = _tabChangeListener;
        listener(this, index);
    }
}

bool TabWidget::dispatchKeyEvent(EventKeyboard* event) {
    engine::RetainScope keep(this);  // a tab's key handler may remove the strip
    // The base class gets the key first; only a left or right press that it leaves unconsumed
    // moves the focus here. Releases and other keys are passed on with the base result.
    const bool consumed = ScrollView::dispatchKeyEvent(event);
    if (consumed || !event || !event->isPressed())
        return consumed;
    FocusDirection direction;
    switch (event->getKeyCode()) {
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW:
            direction = FocusDirection::LEFT;
            break;
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW:
            direction = FocusDirection::RIGHT;
            break;
        default:
            return consumed;
    }
    if (Widget* focused = findFocus()) {
        // The search is rooted at the strip, so it can yield only tabs or nothing. The key counts
        // as consumed either way, which keeps left and right from leaving the strip.
        if (Widget* next = FocusFinder::getInstance()->findNextFocus(this, focused, direction))
            next->requestFocus();
    }
    // At the strip's ends the focus stays on the first or last tab.
    return true;
}

void TabWidget::removeChild(Node* child, bool cleanup) {
    // The index has to be found while the child is still present. With tab 3 current, removing tab
    // 1 makes the index 2, still the same tab; removing tab 4 changes nothing.
    const int index = indexOfTab(child);
    if (index >= 0 && _currentIndex >= 0) {
        if (index == _currentIndex) {
            engine::log("TabWidget(%d): the current tab %d is removed; no tab is selected", getTag(), index);
            _currentIndex = -1;
        } else if (index < _currentIndex) {
            --_currentIndex;
        }
    }
    // Set before the removal: removing the focused tab refocuses the screen, maybe into this strip.
    ScrollView::removeChild(child, cleanup);
}

void TabWidget::removeAllChildren() {
    // Cleared first, so that focus handling during the removal does not start from the index of a
    // tab that is going away.
    _currentIndex = -1;
    ScrollView::removeAllChildren();
}

void TabWidget::removeAllChildrenWithCleanup(bool cleanup) {
    _currentIndex = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
}
