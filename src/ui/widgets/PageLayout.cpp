#include "ui/widgets/PageLayout.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/base/Vector.h"
#include "engine/core/EventKeyboard.h"
#include "ui/focus/FocusFinder.h"

using engine::EventKeyboard;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::ui::Widget;

PageLayout* PageLayout::create() {
    return engine::Factory::create<PageLayout>();
}

PageLayout* PageLayout::create(const Size& size) {
    return engine::Factory::create<PageLayout>(&PageLayout::initWithSize, size);
}

bool PageLayout::init() {
    return Layout::init();
}

bool PageLayout::initWithSize(const Size& size) {
    if (!init())
        return false;
    setContentSize(size);
    return true;
}

std::string PageLayout::getDescription() const {
    return "PageLayout(" + std::to_string(getTag()) + ")";
}

bool PageLayout::dispatchKeyEvent(EventKeyboard* event) {
    engine::RetainScope keep(this);  // handlers below may remove this container
    const bool consumed = Layout::dispatchKeyEvent(event);
    if (consumed || !event || !event->isPressed() || event->getKeyCode() != EventKeyboard::KeyCode::KEY_UP_ARROW)
        return consumed;
    Widget* focused = findFocus();
    if (!focused)
        return consumed;
    // The page is the root of this search: a tile above in the page beats a nearer tab outside it.
    if (Widget* next = FocusFinder::getInstance()->findNextFocus(this, focused, FocusDirection::UP))
        return next->requestFocus();
    return consumed;
}

void PageLayout::requestChildFocus(Widget* child, Widget* focused) {
    Layout::requestChildFocus(child, focused);
    engine::logTrace("PageLayout::requestChildFocus tag %d focused %d", getTag(), focused ? focused->getTag() : -1);
    if (!focused || focused->getParent() != this)
        return;
    // Renumbering in the current child order keeps the others' relative order; the focused tile
    // goes above all of them.
    const engine::Vector<Node*> children(getChildren());
    int order = 0;
    for (Node* node : children) node->setLocalZOrder(++order);
    focused->setLocalZOrder(order + 1);
}

bool PageLayout::onRequestFocusInDescendants(FocusDirection direction, const Rect& previouslyFocusedRect) {
    if (direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT) {
        // A thin probe beyond the edge the focus comes from, in the upper part of the page. It is
        // left in the page's own coordinates on purpose: a page turned to by the page view lies
        // wholly on the far side of it in world space too, so only the beam and distance matter.
        const Size& size = getContentSize();
        const float x = direction == FocusDirection::LEFT ? size.width + 100 : -100.0f;
        const Rect probe(x, 0.7f * size.height, 20, size.height);
        engine::logTrace("PageLayout::onRequestFocusInDescendants probe x %.1f y %.1f", probe.origin.x,
                         probe.origin.y);
        Widget* found = FocusFinder::getInstance()->findNextFocusFromRect(this, probe, direction);
        if (found && found->requestFocus())
            return true;
    }
    return Layout::onRequestFocusInDescendants(direction, previouslyFocusedRect);
}
