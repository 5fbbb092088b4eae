#include "ui/widgets/DetailScrollView.h"

#include "engine/base/Factory.h"

DetailScrollView* DetailScrollView::create() {
    return engine::Factory::create<DetailScrollView>();
}

DetailScrollView::~DetailScrollView() = default;

bool DetailScrollView::init() {
    if (!ScrollView::init()) return false;
    setFocusEnabled(false);
    setTouchEnabled(false);
    return true;
}

void DetailScrollView::onEnter() {
    ScrollView::onEnter();
    // A scroll cut short by the exit would resume from its old place and undo the restore; the
    // saved point is already where it was headed.
    stopAutoScroll();
    setInnerContainerPosition(_savedPosition);
}

void DetailScrollView::onExit() {
    ScrollView::onExit();
    // The destination rather than the current place: a scroll still running when the screen is
    // covered would otherwise be restored half-way.
    _savedPosition = getAutoScrollDestination();
}
