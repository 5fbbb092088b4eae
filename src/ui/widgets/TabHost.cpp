#include "ui/widgets/TabHost.h"

#include "engine/base/Factory.h"
#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "ui/widgets/TabWidget.h"

using engine::EventKeyboard;
using engine::ui::Layout;

TabHost* TabHost::create() {
    return engine::Factory::create<TabHost>();
}

bool TabHost::init() {
    return Layout::init();
}

std::string TabHost::getDescription() const {
    return "TabHost(" + std::to_string(getTag()) + ")";
}

void TabHost::onEnter() {
    Layout::onEnter();
    _tabWidget = dynamic_cast<TabWidget*>(getChildByTag(kTabWidgetTag));
    _content = dynamic_cast<Layout*>(getChildByTag(kContentTag));
}

bool TabHost::dispatchKeyEvent(EventKeyboard* event) {
    engine::RetainScope keep(this);  // handlers below may remove this container
    if (Layout::dispatchKeyEvent(event))
        return true;
    if (!event || !event->isPressed() || event->getKeyCode() != EventKeyboard::KeyCode::KEY_UP_ARROW)
        return false;
    // The parts are looked up on entry; one removed since then (maybe destroyed) no longer counts,
    // so the stored pointers are only compared before they are used.
    if (!_content || !_tabWidget || getChildByTag(kContentTag) != _content ||
        getChildByTag(kTabWidgetTag) != _tabWidget)
        return false;
    if (!_content->findFocus() || _tabWidget->findFocus())
        return false;
    return _tabWidget->requestFocus();
}
