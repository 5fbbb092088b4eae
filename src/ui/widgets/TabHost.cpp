#include "ui/widgets/TabHost.h"

#include "engine/core/EventKeyboard.h"
#include "ui/widgets/TabWidget.h"

using engine::EventKeyboard;
using engine::ui::Layout;

namespace {

// Keeps a node alive for the rest of a call that may run listeners able to remove it.
class KeepAlive {
public:
    explicit KeepAlive(engine::Ref* ref) : _ref(ref) { _ref->retain(); }
    ~KeepAlive() { _ref->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    engine::Ref* _ref;
};

}  // namespace

TabHost* TabHost::create() {
    auto* host = new TabHost();
    if (host->init()) {
        host->autorelease();
        return host;
    }
    delete host;
    return nullptr;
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
    KeepAlive keep(this);  // handlers below may remove this container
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
